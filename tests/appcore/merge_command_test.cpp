// The Merge command's merging through the mail editor in a test window: files in list order, the
// messages of the uuencoded and compressed merges, an unreadable file ending the command, and the
// compressed merge through the built kvrun and the real zip.
#include "appcore/merge_command.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "appcore/kvrun_compress_runner.h"
#include "editor/big_editor_fixture.h"
#include "editor/compress_runner.h"
#include "editor/mail_editor.h"
#include "support/temp_dir.h"
#include "support/test_message_dialog.h"
#include "uucodec/uu_decoder.h"

namespace {

// Gives each test an editor holding "[]" with the caret between the brackets, so the text
// afterwards shows both what was merged and where it went.
class MergeCommandTest : public ::testing::Test {
 protected:
  // The font size is set while host is being initialised, before the host receives the editor.
  // This needs editor to be declared before host.
  MergeCommandTest() : host(Prepared(editor)) {
    editor.SetTextStore(EditStoreOf("[]"));
    LayOutFully(editor);
    editor.MoveCaretToOffset(1, false);
    // The indexes do not follow the order of adding: "zip" is added first but is entry 1.
    utilities.AddUtility("zip", "zip", "zip -j -q &Z &F");
    utilities.AddUtility("broken", "brk", "zip -j -q &F");
  }
  static TMailEditor& Prepared(TMailEditor& Editor) {
    Editor.Font().SetSize(12);
    return Editor;
  }
  // The string gets its full size first, because ReadText writes straight into its buffer.
  std::string Text() {
    TEditStream& store = *editor.EditStore();
    std::string text(static_cast<std::size_t>(store.Size()), '\0');
    store.ReadText(text.data(), 0, store.Size());
    return text;
  }
  // A Compressor of -1 stands for no utility chosen.
  TMergeRequest Request(std::vector<std::string> Files, int Transform, int Compressor = -1) {
    return {dir.Dir(), std::move(Files), Transform, Compressor};
  }

  TTempDir dir;
  TTestApplication app;
  TScopedTestClipboard clipboard;
  TTestMessageDialog messages;
  TMailEditor editor;
  TTestHost host;
  TCompressUtilityList utilities;  // "broken" (0), "zip" (1)
};

TEST_F(MergeCommandTest, FilesAreMergedInListOrderAndAnUnreadableOneEndsTheCommand) {
  // Each file holds its name twice, so "a" contains "aa" and the merged text reveals the order.
  for (const char* name : {"a", "b", "c"}) TTempDir::Put(dir.Path(name), std::string(name) + name);
  RunMerge(editor, Request({"c", "a", "b"}, mtNone), utilities);
  EXPECT_EQ(Text(), "[ccaabb]");
  try {
    RunMerge(editor, Request({"a", "gone", "b"}, mtNone), utilities);
    ADD_FAILURE() << "a missing file was merged";
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("gone"), std::string::npos) << e.what();
  }
  // "a" was merged before the failure and stays, while "b" was never reached. The new text follows
  // the earlier merge because the caret had moved behind it.
  EXPECT_EQ(Text(), "[ccaabbaa]");
}

TEST_F(MergeCommandTest, EachResultShowsItsMessage) {
  TTempDir::Put(dir.Path("empty"), "");
  TTempDir::Put(dir.Path("f.txt"), "data");
  RunMerge(editor, Request({"empty"}, mtUUEncode), utilities);
  RunMerge(editor, Request({"f.txt"}, mtCompress, 0), utilities);  // "broken": no "&Z"
  // Nothing ran without a utility: said once for all the files, not as a failed compression.
  RunMerge(editor, Request({"f.txt", "empty"}, mtCompress, -1), utilities);
  ASSERT_EQ(messages.Shown.size(), 3u);
  EXPECT_EQ(messages.Shown[0].Msg, "File is Empty! - not encoded");
  EXPECT_EQ(messages.Shown[0].Type, mtError);
  EXPECT_EQ(messages.Shown[0].Buttons, static_cast<TMsgDlgButtons>(mbYes));
  EXPECT_EQ(messages.Shown[1].Msg, "Error compressing f.txt");
  EXPECT_EQ(messages.Shown[2].Msg, "No compression utility is selected");
  EXPECT_EQ(messages.Shown[2].Type, mtError);
  EXPECT_EQ(Text(), "[]");

  editor.OnProgressEvent = [](TLinesViewer&, Longint, Longint, bool& Cancel) { Cancel = true; };
  RunMerge(editor, Request({"f.txt"}, mtUUEncode), utilities);
  ASSERT_EQ(messages.Shown.size(), 4u);
  EXPECT_EQ(messages.Shown[3].Msg, "Cancelled on user request");
  EXPECT_EQ(messages.Shown[3].Type, mtConfirmation);
  EXPECT_EQ(Text(), "[]");
}

// A runner that records what the utility would be given and where it would run, and fails.
class TRecordingRunner : public TCompressRunner {
 public:
  std::string TempFileName() override { return "archive.tmp"; }
  bool FillTemplate(const std::string&, const std::string&, const std::string& FileName, std::string& CommandLine) override {
    File = FileName;
    CommandLine = "utility";
    return true;
  }
  TCompressRun Run(const std::string&, const std::function<bool()>&) override {
    Directory = std::filesystem::current_path().string();
    return TCompressRun::Failed;
  }
  std::string File;
  std::string Directory;
};

// The mailed archive must not hold the sender's directories: the utility gets the name alone and runs
// in the file's directory; the program's own directory comes back afterwards.
TEST_F(MergeCommandTest, TheUtilityRunsInTheFilesDirectoryOnTheNameAlone) {
  TTempDir::Put(dir.Path("f.txt"), "data");
  TRecordingRunner runner;
  editor.CompressRunner = &runner;
  const std::filesystem::path here = std::filesystem::current_path();
  RunMerge(editor, Request({"f.txt"}, mtCompress, 1), utilities);
  EXPECT_EQ(runner.File, "f.txt");
  // The temporary directory may be reached through a symbolic link, whereas current_path gives the
  // resolved path; canonical makes the two comparable.
  EXPECT_EQ(runner.Directory, std::filesystem::canonical(dir.Dir()).string());
  EXPECT_EQ(std::filesystem::current_path(), here);
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0].Msg, "Error compressing f.txt");
}

TEST_F(MergeCommandTest, ACompressedMergeRunsZipThroughKvrun) {
  if (std::system("command -v zip >/dev/null 2>&1 && command -v unzip >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "zip and unzip are not installed";
  }
  TRunSetup setup;
  setup.Runner = KORVEL_KVRUN;
  TKvrunCompressRunner runner(setup);
  editor.CompressRunner = &runner;
  TTempDir::Put(dir.Path("notes file.txt"), "Some notes.\r\nMore notes.\r\n");
  RunMerge(editor, Request({"notes file.txt"}, mtCompress, 1), utilities);
  EXPECT_TRUE(messages.Shown.empty()) << messages.Shown[0].Msg;
  EXPECT_NE(Text().find("begin 644 notes file.zip\n"), std::string::npos);

  const std::string out = dir.MakeDir("out");
  TUUDecoder decoder;
  decoder.OutputDirectory = out;
  decoder.Decode(*editor.EditStore(), 0);
  EXPECT_EQ(decoder.State(), udComplete);
  EXPECT_EQ(decoder.Error(), ueNone);
  EXPECT_EQ(std::system(("unzip -tqq '" + out + "/notes file.zip'").c_str()), 0);
}

// A utility that fails: no terminal window by default, and the message shows the command, its exit
// code and the last lines of what it said; a utility marked for a terminal runs in one.
TEST_F(MergeCommandTest, AFailingUtilityShowsItsCommandExitCodeAndLastOutputLines) {
  const std::string tool = dir.Path("packer");
  TTempDir::Put(tool, "#!/bin/sh\necho \"packer: cannot read $2\" >&2\nexit 3\n");
  ::chmod(tool.c_str(), 0755);
  const std::string terminalLog = dir.Path("terminal.log");
  const std::string terminal = dir.Path("terminal");
  TTempDir::Put(terminal, "#!/bin/sh\necho \"$@\" >> '" + terminalLog + "'\nshift\nexec \"$@\"\n");
  ::chmod(terminal.c_str(), 0755);
  TRunSetup setup;
  setup.Runner = KORVEL_KVRUN;
  setup.Terminal = terminal;
  TKvrunCompressRunner runner(setup);
  editor.CompressRunner = &runner;
  const int packer = utilities.AddUtility("packer", "pak", tool + " &Z &F");
  TTempDir::Put(dir.Path("notes.txt"), "Some notes.\n");

  RunMerge(editor, Request({"notes.txt"}, mtCompress, packer), utilities);
  ASSERT_EQ(messages.Shown.size(), 1u);
  const std::string& shown = messages.Shown[0].Msg;
  EXPECT_EQ(shown.rfind(MergeCompressErrorMessage + std::string("notes.txt\n\nCommand: ") + tool + " ", 0), 0u) << shown;
  EXPECT_NE(shown.find("\nExit code: 3\npacker: cannot read notes.txt"), std::string::npos) << shown;
  EXPECT_FALSE(TTempDir::Exists(terminalLog)) << "ran in a terminal";
  EXPECT_EQ(Text(), "[]");

  utilities.SetTerminal(packer, true);
  messages.Shown.clear();
  RunMerge(editor, Request({"notes.txt"}, mtCompress, packer), utilities);
  EXPECT_TRUE(TTempDir::Exists(terminalLog)) << "no terminal";
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_NE(messages.Shown[0].Msg.find("Exit code: 3"), std::string::npos) << messages.Shown[0].Msg;
}

}  // namespace
