// Fuzz target of the settings reader: a settings file of arbitrary bytes must never crash the reader or
// make it touch memory outside its buffers (AddressSanitizer watches), every value it hands the program
// must lie in its range, and what it read must survive being written and read again unchanged.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "appcore/korvel_settings.h"
#include "platform/file_stream.h"
#include "support/temp_dir.h"

namespace {

[[noreturn]] void Fail(const std::string& What) {
  std::fprintf(stderr, "settings_reader_fuzz: %s\n", What.c_str());
  std::abort();
}

// The scratch files need no trip to the disk: without the flushes the target runs a hundred times
// faster and looks at as many more inputs.
class TScratchFileSystem : public TSafeSaveFileSystem {
 public:
  class TUnflushedStream : public TFileStream {
   public:
    using TFileStream::TFileStream;
    void Flush() override {}
  };
  std::unique_ptr<TStream> OpenForWriting(const std::string& Path) override {
    return std::make_unique<TUnflushedStream>(Path, fmOpenReadWrite);
  }
  int SyncFile(const std::string&) override { return 0; }
  int SyncDirectory(const std::string&) override { return 0; }
};

void Check(bool Condition, const char* What) {
  if (!Condition) Fail(What);
}

void CheckRanges(const TKorvelSettings& S) {
  Check(S.WindowState >= wsNormal && S.WindowState <= wsMaximized, "window state");
  Check(S.RecentFiles.Count() >= 0 && S.RecentFiles.Count() <= TRecentFiles::MaxCount, "recent count");
  Check(S.WrapMode >= opNone && S.WrapMode <= opPrinter, "wrap mode");
  Check(S.SaveMode >= smParagraph && S.SaveMode <= smPrompt, "save mode");
  for (const double m : {S.PrintTop, S.PrintBottom, S.PrintLeft, S.PrintRight, S.PrintHeader, S.PrintFooter}) {
    Check(IsValidMeasure(m), "margin");
  }
  Check(S.TabStops.size() <= static_cast<size_t>(TLinesBuffer::MaxTabStops), "tab count");
  for (const double t : S.TabStops) Check(IsValidMeasure(t), "tab stop");
  for (const TCompressUtilityEntry& e : S.CompressUtilities) {
    Check(!e.Name.empty() && e.Extension.size() <= 3, "utility");
  }
  Check(S.Font.GetSize() >= TKVIniFile::MinFontSize && S.Font.GetSize() <= TKVIniFile::MaxFontSize, "font size");
  Check(S.MailQuote.size() <= MaxSettingsText && S.BlockReplaceStr.size() <= MaxSettingsText, "text length");
  Check(S.ShowPageBreaks >= pbNever && S.ShowPageBreaks <= pbWYSIWYG, "page breaks");
  Check(S.LineNumberMode >= lnFileRelative && S.LineNumberMode <= lnPageRelative, "line numbers");
  Check(S.DoubleClickMode >= dcWordOnly && S.DoubleClickMode <= dcWordAndSpaces, "double click");
  Check(S.StartupOption >= 0 && S.StartupOption <= 2, "start-up option");
}

std::string Saved(const TKorvelSettings& S, const std::string& Path) {
  static TScratchFileSystem fileSystem;
  ::unlink(Path.c_str());
  TKVIniFile ini(Path, fileSystem);
  SaveSettings(S, ini);
  ini.UpdateFile();
  return TTempDir::Content(Path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
  static TTempDir temp;
  const std::string input = temp.Path("input.ini");
  const std::string output = temp.Path("output.ini");
  TTempDir::Put(input, std::string(reinterpret_cast<const char*>(Data), Size));

  const TKVIniFile ini(input);
  // Every key of the file read in every form.
  const TFont fallback;
  for (const std::string& section : ini.ReadSections()) {
    for (const std::string& key : ini.ReadSection(section)) {
      (void)ini.ReadFont(section, key, fallback);
      const double value = ini.ReadFloat(section, key, 0.5);
      Check(std::isfinite(value), "float not finite");
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
    }
  }
  const TKorvelSettings settings = LoadSettings(ini);
  CheckRanges(settings);

  const std::string first = Saved(settings, output);
  const TKorvelSettings again = LoadSettings(TKVIniFile(output));
  if (Saved(again, output) != first) Fail("settings changed on the way through the file:\n" + first);
  return 0;
}
