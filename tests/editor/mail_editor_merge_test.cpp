// TMailEditor's merge insertions through the test window: files in order, the OEM transform, quoting,
// uuencoding with its results and cancel, the compressed merge with the real zip, and files that cannot
// be read.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "editor/mail_editor_fixture.h"
#include "editor/unprivileged.h"
#include "platform/code_page.h"
#include "support/temp_dir.h"
#include "textstore/text_stream.h"
#include "uucodec/uu_decoder.h"

extern char** environ;

namespace {

// Runs a command line split at blanks directly (no shell), with names in the temporary directory.
class TSpawnRunner : public TCompressRunner {
 public:
  explicit TSpawnRunner(std::string Dir) : FDir(std::move(Dir)) {}
  std::string TempFileName() override { return FDir + "/~KVT000" + std::to_string(++Count) + ".TMP"; }
  bool FillTemplate(const std::string& Template, const std::string& Archive, const std::string& FileName,
                    std::string& CommandLine) override {
    const std::size_t z = Template.find("&Z");
    const std::size_t f = Template.find("&F");
    if (z == std::string::npos || f == std::string::npos) return false;
    std::string line = Template;
    // Replace the later one first so the earlier one's position holds.
    if (z > f) {
      line.replace(z, 2, Archive).replace(f, 2, FileName);
    } else {
      line.replace(f, 2, FileName).replace(z, 2, Archive);
    }
    CommandLine = line;
    return true;
  }
  TCompressRun Run(const std::string& CommandLine, const std::function<bool()>& Continue) override {
    Lines.push_back(CommandLine);
    std::istringstream in(CommandLine);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return TCompressRun::Failed;
    int status = 0;
    ::waitpid(child, &status, 0);
    // Asked after the program's end, so that an abandoned run still leaves an archive behind.
    if (Continue && !Continue()) return TCompressRun::Abandoned;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TCompressRun::Succeeded : TCompressRun::Failed;
  }
  int Count = 0;
  std::vector<std::string> Lines;

 private:
  std::string FDir;
};

bool HaveProgram(const char* Name) {
  return std::system((std::string("command -v ") + Name + " >/dev/null 2>&1").c_str()) == 0;
}

class MailEditorMergeTest : public MailEditorFixture {
 protected:
  std::string File(const std::string& Name, const std::string& Bytes) {
    const std::string path = dir.Path(Name);
    TTempDir::Put(path, Bytes);
    return path;
  }
  // Decodes the text into Out and answers the bytes of the one file it holds.
  std::string DecodedFile(const std::string& Name) {
    const std::string out = dir.MakeDir("decoded");
    TUUDecoder decoder;
    decoder.OutputDirectory = out;
    decoder.Decode(Store(), 0);
    EXPECT_EQ(decoder.State(), udComplete);
    EXPECT_EQ(decoder.Error(), ueNone);
    return TTempDir::Content(out + "/" + Name);
  }
  // Every progress report cancels.
  void CancelAtFirstReport() {
    editor.OnProgressEvent = [](TLinesViewer&, Longint, Longint, bool& Cancel) { Cancel = true; };
  }

  TTempDir dir;
};

TEST_F(MailEditorMergeTest, ThreeFilesGoInOneAfterAnotherAtTheCaret) {
  Load("head\r\ntail");
  editor.MoveCaretToOffset(6, false);  // the start of "tail"
  // The middle file spans several read blocks.
  const std::string big(8192 * 2 + 5, 'b');
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"a.txt", "first\r\n"}, {"b.txt", big}, {"c.txt", "third\r\n"}}) {
    editor.InsertFile(File(name, bytes), false);
  }
  EXPECT_EQ(Text(), "head\r\nfirst\r\n" + big + "third\r\ntail");
  EXPECT_EQ(editor.GetCaretOffset(), static_cast<Longint>(6 + 7 + big.size() + 7));
  while (Text() != "head\r\ntail" && editor.GetState() & stUndoPossible) editor.Undo();
  EXPECT_EQ(Text(), "head\r\ntail");
}

TEST_F(MailEditorMergeTest, TheOemTransformConvertsTheBytes128To255) {
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  const std::string file = File("oem.txt", "ab" + high);
  Load("");
  editor.InsertFile(file, false);
  EXPECT_EQ(Text(), "ab" + high);  // no transform: the bytes as they are

  Load("");
  editor.InsertFile(file, true);
  const std::string text = Text();
  ASSERT_EQ(text.size(), 2 + high.size());
  EXPECT_EQ(text.substr(0, 2), "ab");
  // Code page 437 to Windows-1252: C cedilla, u umlaut, sharp s, the pound sign, the degree sign.
  EXPECT_EQ(static_cast<Byte>(text[2 + 0x80 - 0x80]), 0xC7);
  EXPECT_EQ(static_cast<Byte>(text[2 + 0x81 - 0x80]), 0xFC);
  EXPECT_EQ(static_cast<Byte>(text[2 + 0xE1 - 0x80]), 0xDF);
  EXPECT_EQ(static_cast<Byte>(text[2 + 0x9C - 0x80]), 0xA3);
  EXPECT_EQ(static_cast<Byte>(text[2 + 0xF8 - 0x80]), 0xB0);
  for (int b = 0x80; b <= 0xFF; ++b) {
    EXPECT_EQ(static_cast<Byte>(text[2 + b - 0x80]), OemToAnsiChar(static_cast<Byte>(b))) << b;
  }
}

TEST_F(MailEditorMergeTest, ACancelledMergeLeavesTheTextAsItWas) {
  const std::string file = File("big.txt", std::string(8192 * 4, 'x'));
  Load("keep\r\nthis", 0);
  editor.MoveCaretToOffset(2, false);
  CancelAtFirstReport();
  editor.InsertFile(file, false);
  EXPECT_EQ(Text(), "keep\r\nthis");
  EXPECT_EQ(editor.GetCaretOffset(), 2);
  // A cancel right after a merge that ended at the caret takes back only its own bytes.
  editor.OnProgressEvent = nullptr;
  editor.InsertFile(File("small.txt", "ab"), false);
  CancelAtFirstReport();
  editor.InsertFile(file, false);
  EXPECT_EQ(Text(), "keabep\r\nthis");
  EXPECT_EQ(editor.InsertUUEncodedFile(file, "big.txt"), TMailEditor::imCancelled);
  EXPECT_EQ(Text(), "keabep\r\nthis");
  Load("keep\r\nthis", 0);

  // The cancel key itself, pressed while the merge runs, with the abort question answered Yes.
  editor.OnProgressEvent = nullptr;
  int asked = 0;
  editor.OnAbortRequest = [&](TLinesViewer&, int& Response) {
    ++asked;
    Response = 6;
  };
  app.OnPeek = [&] {
    if (app.Queue.empty()) app.PostKey(&editor, VK_ESCAPE, 27);
    app.OnPeek = nullptr;
  };
  editor.InsertFile(file, false);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Text(), "keep\r\nthis");
  EXPECT_EQ(editor.GetState() & stBusy, 0);
  CancelAtFirstReport();

  // Without undo records the inserted bytes are taken back directly.
  editor.SetMaxUndoLevels(0);
  editor.InsertFile(file, false);
  EXPECT_EQ(Text(), "keep\r\nthis");
  EXPECT_EQ(editor.InsertUUEncodedFile(file, "big.txt"), TMailEditor::imCancelled);
  EXPECT_EQ(Text(), "keep\r\nthis");
}

TEST_F(MailEditorMergeTest, FilesThatCannotBeReadAreNamedAndChangeNothing) {
  Load("text");
  const std::string gone = dir.Path("gone.txt");
  const std::string folder = dir.MakeDir("folder");
  const std::string fifo = dir.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it would wait for a writer
  for (const std::string& name : {gone, folder, fifo}) {
    for (int transform = 0; transform < 3; ++transform) {
      try {
        if (transform == 0) editor.InsertFile(name, true);
        if (transform == 1) editor.InsertQuotedFile(name);
        if (transform == 2) editor.InsertUUEncodedFile(name, "x");
        if (transform == 2 && name == gone) continue;  // a missing file is "empty" there
        ADD_FAILURE() << "no error for " << name << " with transform " << transform;
      } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
      }
      EXPECT_EQ(Text(), "text");
    }
  }
  EXPECT_EQ(editor.InsertUUEncodedFile(gone, "x"), TMailEditor::imEmpty);
  EXPECT_EQ(editor.InsertUUEncodedFile(File("empty", ""), "x"), TMailEditor::imEmpty);
  EXPECT_EQ(Text(), "text");

  const std::string locked = File("locked.txt", "secret");
  ::chmod(locked.c_str(), 0);
  const std::string skipped = RunUnprivileged(dir.Dir(), [&] {
    try {
      editor.InsertFile(locked, false);
      ADD_FAILURE() << "an unreadable file was merged";
    } catch (const EFOpenError& e) {
      EXPECT_NE(std::string(e.what()).find("locked.txt"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Text(), "text");
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST_F(MailEditorMergeTest, AFullTextKeepsWhatFittedAndBeeps) {
  Load("ab");
  editor.SetMaxTextSize(12);
  editor.MoveCaretToOffset(1, false);
  editor.InsertFile(File("big.txt", std::string(3 * 8192, 'x')), false);
  EXPECT_EQ(Text(), "a" + std::string(10, 'x') + "b");
  EXPECT_EQ(app.Beeps.size(), 1u);
}

TEST_F(MailEditorMergeTest, AQuotedFileIsWrappedToTheTextsWidthWithThePrefix) {
  editor.MailQuote = "> ";
  Load("start\nend", 12);
  editor.MoveCaretToOffset(7, false);  // inside "end": quoting goes to the start of the line
  editor.InsertQuotedFile(File("q.txt", "one two three four five\r\nsix\r\n"));
  EXPECT_EQ(Text(), "start\n> one two \n> three four \n> five\n> six\nend");
  editor.Undo();
  EXPECT_EQ(Text(), "start\nend");
}

TEST_F(MailEditorMergeTest, UUEncodingGoesToTheLineStartAndDecodesBack) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
  const std::string file = File("data.bin", bytes);
  Load("to: x\nbody\n");
  editor.MoveCaretToOffset(8, false);  // inside "body"
  ASSERT_EQ(editor.InsertUUEncodedFile(file, "data.bin"), TMailEditor::imDone);
  const std::string text = Text();
  EXPECT_EQ(text.rfind("to: x\nSection 1 of data.bin\nbegin 644 data.bin\n", 0), 0u) << text.substr(0, 60);
  EXPECT_EQ(text.find('\r'), std::string::npos);  // the LF text gets LF lines
  EXPECT_EQ(text.substr(text.size() - 5), "body\n");
  EXPECT_EQ(editor.GetCaretOffset(), static_cast<Longint>(text.size() - 5));
  EXPECT_EQ(DecodedFile("data.bin"), bytes);
}

TEST_F(MailEditorMergeTest, ACancelledEncodingOrQuotingBringsTheDeletedSelectionBack) {
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i) + "\r\n";
  const std::string file = File("data.txt", lines);
  CancelAtFirstReport();
  for (int quoting = 0; quoting < 2; ++quoting) {
    Load("alpha beta gamma");
    editor.SetSel(editor.OffsetToTextPos(6), editor.OffsetToTextPos(10), slStream);
    if (quoting == 1) {
      editor.InsertQuotedFile(file);
    } else {
      EXPECT_EQ(editor.InsertUUEncodedFile(file, "data.txt"), TMailEditor::imCancelled);
    }
    EXPECT_EQ(Text(), "alpha beta gamma") << quoting;
  }
  // Without a selection the quoted lines go and nothing else changes.
  Load("keep\r\nthis");
  editor.MoveCaretToOffset(7, false);
  editor.InsertQuotedFile(file);
  EXPECT_EQ(Text(), "keep\r\nthis");
}

TEST_F(MailEditorMergeTest, ACompressedMergeInsertsTheArchiveThatZipMade) {
  if (!HaveProgram("zip") || !HaveProgram("unzip")) GTEST_SKIP() << "zip and unzip are not installed";
  const std::string readme = File("README.TXT", "Read me first.\r\nThen the rest.\r\n");
  TSpawnRunner runner(dir.Dir());
  editor.CompressRunner = &runner;
  Load("Attached:\r\n");
  editor.MoveCaretToOffset(11, false);
  ASSERT_EQ(editor.InsertCompressedFile("zip -j -q &Z &F", "zip", readme), TMailEditor::imDone);
  ASSERT_EQ(runner.Lines.size(), 1u);
  EXPECT_EQ(runner.Lines[0], "zip -j -q " + dir.Path("~KVT0001.TMP") + " " + readme);
  EXPECT_EQ(Text().find("begin 644 README.zip\r\n"), Text().find("Section 1 of README.zip\r\n") + 25);
  // The temporary archive is gone; what the text holds is a sound zip archive of the file.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("~KVT0001.TMP")));
  const std::string archive = DecodedFile("README.zip");
  ASSERT_FALSE(archive.empty());
  EXPECT_EQ(std::system(("unzip -tqq " + dir.Path("decoded/README.zip")).c_str()), 0);

  // "&F" before "&Z" works as well; each placeholder is found by its own search.
  Load("");
  ASSERT_EQ(editor.InsertCompressedFile("cp &F &Z", "cpy", readme), TMailEditor::imDone);
  EXPECT_EQ(runner.Lines.back(), "cp " + readme + " " + dir.Path("~KVT0002.TMP"));
  std::filesystem::remove_all(dir.Path("decoded"));
  EXPECT_EQ(DecodedFile("README.cpy"), TTempDir::Content(readme));
}

TEST_F(MailEditorMergeTest, AMergeThatInsertsNothingLeavesModifiedAndTheUndoListAsTheyWere) {
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "> line " + std::to_string(i) + " of https://example.org/a-b \"ü\"\r\n";
  const std::string file = File("data.txt", lines);
  const std::string empty = File("empty.txt", "");
  const std::function<void()> merges[] = {
      [&] { EXPECT_EQ(editor.InsertUUEncodedFile(file, "data.txt"), TMailEditor::imCancelled); },
      [&] { editor.InsertQuotedFile(file); },
      [&] { editor.InsertFile(file, false); },
      [&] { EXPECT_EQ(editor.InsertUUEncodedFile(empty, "empty.txt"), TMailEditor::imEmpty); },
      [&] { editor.InsertQuotedFile(empty); },
  };
  for (std::size_t i = 0; i < std::size(merges); ++i) {
    for (const bool edited : {false, true}) {
      Load("keep\r\nthis");
      editor.MoveCaretToOffset(6, false);
      editor.OnProgressEvent = nullptr;
      if (edited) editor.InsertFile(File("small.txt", "ab"), false);
      const bool modified = Store().Modified();
      const int levels = Store().UndoLevels();
      CancelAtFirstReport();
      merges[i]();
      EXPECT_EQ(Text(), edited ? "keep\r\nabthis" : "keep\r\nthis") << i;
      EXPECT_EQ(Store().Modified(), modified) << i << edited;
      EXPECT_EQ(Store().UndoLevels(), levels) << i << edited;
      if (edited) {
        editor.Undo();
        EXPECT_EQ(Text(), "keep\r\nthis") << i;  // the step before the merge is still the one undone
      }
    }
  }
}

TEST_F(MailEditorMergeTest, ACompressedMergeAbandonedWithYesInsertsNothing) {
  const std::string file = File("readme.txt", "Read me first.\r\n");
  TSpawnRunner runner(dir.Dir());
  editor.CompressRunner = &runner;
  Load("Attached:\r\n");
  editor.MoveCaretToOffset(11, false);
  int asked = 0;
  editor.OnAbortRequest = [&](TLinesViewer&, int& Response) {
    ++asked;
    Response = 6;  // Yes
  };
  app.OnPeek = [&] {
    if (app.Queue.empty()) app.PostKey(&editor, VK_ESCAPE, 27);
    app.OnPeek = nullptr;
  };
  EXPECT_EQ(editor.InsertCompressedFile("cp &F &Z", "cpy", file), TMailEditor::imCancelled);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Text(), "Attached:\r\n");
  EXPECT_FALSE(Store().Modified());
  EXPECT_EQ(Store().UndoLevels(), 0);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"readme.txt"}));  // the archive went as well
}

TEST_F(MailEditorMergeTest, ACompressionThatCannotRunOrFailsIsReported) {
  const std::string file = File("a.txt", "abc");
  Load("text");
  EXPECT_EQ(editor.InsertCompressedFile("zip &Z &F", "zip", file), TMailEditor::imCompressFailed);  // no runner
  TSpawnRunner runner(dir.Dir());
  editor.CompressRunner = &runner;
  for (const char* tmpl : {"zip &F", "zip &Z", "", "false &Z &F", "no-such-program-here &Z &F"}) {
    EXPECT_EQ(editor.InsertCompressedFile(tmpl, "zip", file), TMailEditor::imCompressFailed) << tmpl;
  }
  EXPECT_EQ(runner.Lines.size(), 2u);  // the templates without a placeholder never ran
  EXPECT_EQ(Text(), "text");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.txt"}));  // no archive stays behind
}

}  // namespace
