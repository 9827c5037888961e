// Saves that fail: whatever step fails, the file keeps its previous content under its name (or, once
// the new file took the name, in the backup), the error names the file, and the editor keeps the text,
// its caret, selection, undo steps and Modified, so that the text can be saved elsewhere.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include "editor/file_editor.h"
#include "editor/file_editor_fixture.h"
#include "editor/unprivileged.h"
#include "view/view_state.h"

namespace {

using TStep = TFailingFileSystem::TStep;

const std::string kOld = "aaaa bbbb cccc\ndddd";
const std::string kEdited = "x" + kOld;

// Writes beyond Bytes fail in this process (EFBIG) while it lives, as on a full disk.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FSaved);
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FSaved;
    limit.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FSignal);
  }

 private:
  rlimit FSaved{};
  void (*FSignal)(int) = nullptr;
};

// An editor six characters wide on "notes.txt" holding kOld, edited to kEdited, with the caret and a
// selection on the third display line ("cccc").
struct TEditedFile {
  explicit TEditedFile(TSaveMode Mode) : w(8 * 7, 400) {
    w.editor.SaveMode = Mode;
    path = w.Open("notes.txt", kOld);
    w.TypeAt(0, "x");
    const TTextPos start = w.editor.OffsetToTextPos(11);
    const TTextPos end = w.editor.OffsetToTextPos(14);
    w.editor.SetSel(start, end, slStream);
    caret = w.editor.GetCaretOffset();
    selStart = w.editor.FSelStartOffset;
    selEnd = w.editor.FSelEndOffset;
    mark = w.editor.EditStore()->AddBookmark(kMarkPos);
  }
  ~TEditedFile() {
    if (lockFd >= 0) ::close(lockFd);
  }

  // The editor as it was before the failed save.
  void ExpectUnchanged() {
    EXPECT_EQ(w.Text(), kEdited);
    EXPECT_TRUE(w.editor.GetModified());
    EXPECT_GT(w.editor.EditStore()->UndoLevels(), 0);
    EXPECT_EQ(w.editor.GetCaretOffset(), caret);
    EXPECT_EQ(w.editor.FSelStartOffset, selStart);
    EXPECT_EQ(w.editor.FSelEndOffset, selEnd);
    EXPECT_EQ(w.editor.EditStore()->GetBookmark(mark), kMarkPos) << "a bookmark stays on its text";
    w.host.PaintPending();
    EXPECT_EQ(w.host.Screen.Row(0), "xaaaa");
    EXPECT_EQ(w.host.Screen.Row(2), "cccc");
    EXPECT_EQ(w.host.Screen.Row(3), "dddd");
  }
  // The text can still be saved under another name, in full.
  void ExpectSavedElsewhere() {
    w.fileSystem.Heal();
    w.fileSystem.WriteLimit = -1;
    w.fileSystem.BeforeStep = nullptr;
    w.fileSystem.AfterStep = nullptr;
    const std::string elsewhere = w.temp.MakeDir("elsewhere") + "/notes.txt";
    w.editor.SaveMode = smParagraph;
    w.editor.SaveToFile(elsewhere);
    EXPECT_EQ(TTempDir::Content(elsewhere), kEdited);
    EXPECT_EQ(w.editor.GetFileName(), elsewhere);
    EXPECT_FALSE(w.editor.GetModified());
  }

  TFileEditorWindow w;
  std::string path;
  Longint caret = 0;
  Longint selStart = 0;
  Longint selEnd = 0;
  static constexpr Longint kMarkPos = 17;  // in "dddd"
  int mark = 0;
  int lockFd = -1;  // another program's lock
};

struct TFailureCase {
  const char* name;
  TSaveMode mode;
  std::function<void(TEditedFile&)> arrange;
  const char* messageStart;  // the message starts so (and names the file)
  bool newFileInPlace;       // the failure came after the new file took the name
};

// The backup is renamed into place first; the renames after it fail.
void FailRenamesAfterTheBackup(TEditedFile& f) {
  f.w.fileSystem.AfterStep = [&f](TStep Step, const std::string&) {
    if (Step == TFailingFileSystem::fsRename) f.w.fileSystem.Fail(TFailingFileSystem::fsRename, EBUSY);
  };
}

TEST(FileEditorSaveFailure, EveryFailingStepLeavesTheFileAndTheEditorAsTheyWere) {
  const TFailureCase cases[] = {
      {"temporary file not created", smParagraph,
       [](TEditedFile& f) { f.w.fileSystem.Fail(TFailingFileSystem::fsCreateExclusive, EACCES); }, "Cannot save file",
       false},
      {"disk full while writing", smParagraph, [](TEditedFile& f) { f.w.fileSystem.WriteLimit = 7; },
       "Cannot write file", false},
      {"flush fails", smParagraph, [](TEditedFile& f) { f.w.fileSystem.Fail(TFailingFileSystem::fsSyncFile, EIO); },
       "Cannot save file", false},
      {"backup fails", smParagraph, [](TEditedFile& f) { f.w.fileSystem.Fail(TFailingFileSystem::fsLink, EIO); },
       "Unable to rename current file to \".bak\" file", false},
      {"the backup's rename fails", smParagraph,
       [](TEditedFile& f) { f.w.fileSystem.Fail(TFailingFileSystem::fsRename, EBUSY); },
       "Unable to rename current file to \".bak\" file", false},
      {"rename fails", smParagraph, FailRenamesAfterTheBackup, "Unable to replace current file", false},
      {"rename fails after a line-break write", smLineBreaks, FailRenamesAfterTheBackup,
       "Unable to replace current file", false},
      {"saved file locked by another program before it is read back", smLineBreaks,
       [](TEditedFile& f) {
         f.w.fileSystem.AfterStep = [&f, old = TTempDir::Inode(f.path)](TStep Step, const std::string&) {
           if (Step != TFailingFileSystem::fsRename || f.lockFd >= 0 || TTempDir::Inode(f.path) == old) return;
           f.lockFd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
           ::flock(f.lockFd, LOCK_EX);
         };
       },
       "Cannot open file", true},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditedFile f(c.mode);
    c.arrange(f);
    try {
      f.w.editor.Save();
      ADD_FAILURE() << "the save succeeded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind(c.messageStart, 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(f.path), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find(".$$$"), std::string::npos) << e.Message();
    }
    if (c.newFileInPlace) {
      EXPECT_EQ(TTempDir::Content(f.w.temp.Path("notes.BAK")), kOld);
    } else {
      EXPECT_EQ(TTempDir::Content(f.path), kOld);
    }
    f.ExpectUnchanged();
    f.ExpectSavedElsewhere();
  }
}

TEST(FileEditorSaveFailure, ARealWriteLimitFailsTheLineBreakWriterCleanly) {
  TEditedFile f(smLineBreaks);
  {
    TFileSizeLimit limit(8);
    EXPECT_THROW(f.w.editor.Save(), EWriteError);
  }
  EXPECT_EQ(TTempDir::Content(f.path), kOld);
  EXPECT_EQ(f.w.temp.Names(), std::vector<std::string>{"notes.txt"}) << "no partial file is left";
  f.ExpectUnchanged();
  f.ExpectSavedElsewhere();
}

TEST(FileEditorSaveFailure, ARenameThatSucceedsOnARetryIsNoFailure) {
  TEditedFile f(smParagraph);
  f.w.fileSystem.Fail(TFailingFileSystem::fsRename, EBUSY, TSafeSave::Tries - 1);
  f.w.editor.Save();
  EXPECT_EQ(TTempDir::Content(f.path), kEdited);
  EXPECT_FALSE(f.w.editor.GetModified());
}

TEST(FileEditorSaveFailure, ADirectoryWithoutWritePermissionRefusesTheSave) {
  TEditedFile f(smParagraph);
  f.w.temp.MakeDir("elsewhere", 0777);
  ::chmod(f.w.temp.Dir().c_str(), 0555);
  const std::string skipped = RunUnprivileged(f.w.temp.Dir(), [&] {
    try {
      f.w.editor.Save();
      ADD_FAILURE() << "saved into a directory without write permission";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot save file \"" + f.path + "\": Permission denied");
    }
    EXPECT_EQ(TTempDir::Content(f.path), kOld);
    EXPECT_EQ(f.w.temp.Names(), (std::vector<std::string>{"elsewhere", "notes.txt"}));
    f.ExpectUnchanged();
    const std::string elsewhere = f.w.temp.Path("elsewhere/notes.txt");
    f.w.editor.SaveToFile(elsewhere);
    EXPECT_EQ(TTempDir::Content(elsewhere), kEdited);
  });
  ::chmod(f.w.temp.Dir().c_str(), 0755);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(FileEditorSaveFailure, ACancelledSaveWritesNothingAndKeepsTheText) {
  TEditedFile f(smLineBreaks);
  // The cancel key's character arrives while the writer pumps messages.
  f.w.app.OnPeek = [&f] {
    f.w.app.OnPeek = nullptr;
    f.w.app.Post(&f.w.editor, WM_CHAR, static_cast<WPARAM>(f.w.editor.GetKey(TLinesViewer::kiCancel)));
  };
  f.w.editor.OnAbortRequest = [](TLinesViewer&, int& Response) { Response = 6; };
  EXPECT_THROW(f.w.editor.Save(), ESaveCancelled);
  EXPECT_EQ(TTempDir::Content(f.path), kOld);
  EXPECT_EQ(f.w.temp.Names(), std::vector<std::string>{"notes.txt"});
  f.ExpectUnchanged();
}

}  // namespace
