#include "uucodec/uu_decoder.h"

#include <unistd.h>

#include <algorithm>

#include "textstore/text_store_errors.h"
#include "uucodec/uu_line_reader.h"
#include "uucodec/uu_output_file.h"

namespace {

bool StartsWith(std::string_view Line, std::string_view Word) {
  return Line.substr(0, Word.size()) == Word;
}

bool IsDigits(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The name of a begin line: the whole rest after the mode, as common decoders read it, so that
// "my file.txt" keeps its blank; trailing blanks and CRs (of CR CR LF line ends) are no part of it.
std::string_view BeginLineName(std::string_view Rest) {
  const auto first = Rest.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  Rest.remove_prefix(first);
  const auto last = Rest.find_last_not_of(" \t\r");
  return Rest.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

}  // namespace

TUUDecoder::TUUDecoder() = default;
TUUDecoder::~TUUDecoder() = default;

std::string TUUDecoder::OutputPath() const {
  return FOutput ? FOutput->Path() : std::string();
}

std::string_view TUUDecoder::GetWord(std::string_view& S) {
  const auto start = S.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    S = {};
    return {};
  }
  S.remove_prefix(start);
  const auto blank = S.find(' ');
  const std::string_view word = S.substr(0, blank);
  S.remove_prefix(blank == std::string_view::npos ? S.size() : blank + 1);
  return word;
}

void TUUDecoder::Decode(TTextBuffer& Source, Longint StartPos) {
  // A decoder may be used again: each Decode starts afresh.
  DiscardFile();
  FState = udSearching;
  FError = ueNone;
  FDamagedLines = 0;
  FEndSeen = false;
  Longint pos = std::max<Longint>(0, StartPos);
  Longint done = 0;
  bool cancelled = false;
  std::string line;
  // The text's own lines, however its window wraps them: a wrapped data line is still one line.
  TUULineReader reader(Source);
  try {
    while (!cancelled && pos < Source.Size()) {
      Longint next = pos;
      Longint count = 0;
      reader.ReadLine(pos, next, count, line, MaxLineChars);
      // A begin line is read whole, so that a long name keeps its end (and its extension).
      if (count > static_cast<Longint>(MaxLineChars) && StartsWith(line, "begin ")) {
        reader.ReadLine(pos, next, count, line, MaxBeginLineChars);
      }
      if (next <= pos) InternalError("Line reading made no progress while decoding");
      done += next - pos;
      FState = HandleLine(line);
      if (OnBlockDecode) OnBlockDecode(*this, done, cancelled);
      pos = next;
    }
    if (cancelled) {
      FState = udCancelled;
      DiscardFile();
    } else {
      CommitFile();
      if (FState != udSearching) SettleError();
    }
  } catch (...) {
    DiscardFile();
    throw;
  }
  if (FState != udSearching && OnEndDecode) OnEndDecode(*this, FState, FError, FFileName);
}

TUdStates TUUDecoder::HandleLine(std::string_view Line) {
  switch (FState) {
    case udSearching:
    case udComplete:
      return ProcessBegin(Line);
    case udDecoding:
    case udGap:
    case udSumInBody:
      return ProcessBodyLine(Line);
    case udEnd:
      return ProcessAfterEnd(Line);
    case udSectionSum:
      return ProcessAfterSectionSum(Line);
    case udCancelled:
      break;
  }
  return FState;
}

TUdStates TUUDecoder::ProcessBegin(std::string_view Line) {
  if (!StartsWith(Line, "begin ")) return FState;
  if (FState != udSearching) {
    // The previous file ends here; it takes its name before it is reported.
    CommitFile();
    SettleError();
    if (OnEndDecode) OnEndDecode(*this, FState, FError, FFileName);
  }
  std::string_view words = Line;
  GetWord(words);  // "begin"
  const std::string_view mode = GetWord(words);
  const std::string_view name = BeginLineName(words);
  if (!IsDigits(mode)) return udSearching;
  // The name comes from outside: it may only ever name a file, never a directory path, and it must
  // be one the output directory can hold.
  FFileName = StorableFileName(PlainFileName(name), NameLimit(OutputDirectory));
  FError = ueNone;
  FDamagedLines = 0;
  FEndSeen = false;
  if (FFileName.empty()) {
    // Said, not skipped in silence: the user would otherwise never learn that a file was sent. No
    // file was started, so nothing of it stays for a later report.
    if (OnEndDecode) {
      OnEndDecode(*this, udSearching, ueNoFileName, std::string(name.substr(0, MaxFileNameLength)));
    }
    return udSearching;
  }
  bool cancel = false;
  if (OnStartDecode) {
    OnStartDecode(*this, FFileName, cancel);
    FFileName = StorableName(FFileName);
  }
  if (cancel || FFileName.empty()) return udSearching;
  FOutput = std::make_unique<TUUOutputFile>(ResolvePath(FFileName));
  FSectionSum.Reset();
  FSectionSum.AddLine(Line);
  FFileSum.Reset();
  return udDecoding;
}

TUdStates TUUDecoder::ProcessBodyLine(std::string_view Line) {
  if (Line.empty()) return FState;
  Byte bytes[MaxLineBytes];
  bool isShort = false;
  if (const int n = DecodeLine(Line, bytes, FFileSum, FSectionSum, &isShort); n >= 0) {
    if (isShort) ++FDamagedLines;
    FOutput->Write(bytes, n);
    return udDecoding;
  }
  if (StartsWith(Line, "end")) {
    FSectionSum.AddLine(Line);
    FEndSeen = true;
    return udEnd;
  }
  if (StartsWith(Line, "sum ")) {
    if (!SumMatches(Line, FSectionSum)) FError = ueSectionSum;
    return udSumInBody;
  }
  if (StartsWith(Line, "begin ")) return ProcessBegin(Line);
  // An undecodable line between data lines is skipped, and counted: without a file checksum only
  // the count tells that data was lost.
  ++FDamagedLines;
  return FState == udSumInBody ? udSumInBody : udGap;
}

TUdStates TUUDecoder::ProcessAfterEnd(std::string_view Line) {
  if (StartsWith(Line, "sum ")) {
    if (!SumMatches(Line, FSectionSum)) FError = ueSectionSum;
    return udSectionSum;
  }
  if (StartsWith(Line, "begin ")) return ProcessBegin(Line);
  FSectionSum.AddLine(Line);
  return udEnd;
}

TUdStates TUUDecoder::ProcessAfterSectionSum(std::string_view Line) {
  if (StartsWith(Line, "sum ")) {
    if (!SumMatches(Line, FFileSum)) FError = ueFileSum;
    return udComplete;
  }
  return ProcessBegin(Line);
}

void TUUDecoder::SettleError() {
  // A matching file checksum proves the bytes whole, whatever the lines looked like.
  const bool proven = FState == udComplete && FError != ueFileSum;
  if (proven || FError == ueFileSum) return;
  if (!FEndSeen) {
    FError = ueIncomplete;
  } else if (FDamagedLines > 0) {
    FError = ueDamaged;
  }
}

bool TUUDecoder::SumMatches(std::string_view Line, const TSumCheck& Sum) {
  GetWord(Line);  // "sum"
  GetWord(Line);  // "-r/size", not examined
  return GetWord(Line) == Sum.AsText();
}

std::size_t TUUDecoder::NameLimit(const std::string& Directory) {
  const long limit = ::pathconf(Directory.empty() ? "." : Directory.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : DefaultNameLimit;
}

std::string TUUDecoder::StorableName(const std::string& Name) const {
  // A name with a directory is the user's choice: only its last part is made storable.
  const auto slash = Name.rfind('/');
  if (slash == std::string::npos) return StorableFileName(Name, NameLimit(OutputDirectory));
  const std::string directory = Name.substr(0, slash + 1);
  return directory +
         StorableFileName(std::string_view(Name).substr(slash + 1), NameLimit(ResolvePath(directory)));
}

std::string TUUDecoder::ResolvePath(const std::string& Name) const {
  if (Name.front() == '/' || OutputDirectory.empty()) return Name;
  if (OutputDirectory.back() == '/') return OutputDirectory + Name;
  return OutputDirectory + "/" + Name;
}

void TUUDecoder::CommitFile() {
  if (!FOutput) return;
  std::unique_ptr<TUUOutputFile> output = std::move(FOutput);
  output->Commit();
}

void TUUDecoder::DiscardFile() noexcept {
  FOutput.reset();
}
