// The file editor: opening files, the save and read-only questions, saving over the file and under
// another name.
#include "editor/file_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/file_editor_fixture.h"
#include "editor/unprivileged.h"
#include "platform/memory_stream.h"
#include "textstore/text_store_errors.h"
#include "view/view_state.h"

namespace {

// Tells whether a second, exclusive open of Path succeeds. The probing stream is destroyed on
// return, so a successful probe leaves no lock behind. False covers every EFOpenError, not just a
// lock held elsewhere, so the answer speaks about locking only for a file that exists and can be
// read.
bool CanLockExclusively(const std::string& Path) {
  try {
    TFileStream other(Path, fmOpenRead | fmShareExclusive);
    return true;
  } catch (const EFOpenError&) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------------
// Opening

TEST(FileEditorOpen, TheFileStaysOpenLockedAndIsShown) {
  TFileEditorWindow w;
  const std::string path = w.Open("mail.txt", "Dear Sir,\r\nthanks.\r\n");
  EXPECT_EQ(w.editor.GetFileName(), path);
  EXPECT_EQ(w.Text(), "Dear Sir,\r\nthanks.\r\n");
  EXPECT_EQ(w.Row(0).substr(0, 9), "Dear Sir,");
  EXPECT_FALSE(w.editor.GetModified());
  EXPECT_EQ(w.editor.FileAttributes, 0);
  ASSERT_FALSE(w.newNames.empty());
  EXPECT_EQ(w.newNames.back(), path);
  EXPECT_FALSE(CanLockExclusively(path)) << "FileLocking keeps others out";

  // The text is read from the open file: it is no copy.
  EXPECT_NE(w.editor.EditStore()->PieceList().Count(), 0);
  // Switching FileLocking off does not release the lock already held; the tests see the change
  // after the file is opened again, here under its own name.
  w.editor.FileLocking = false;
  w.editor.SetFileName(path);
  EXPECT_EQ(w.Text(), "Dear Sir,\r\nthanks.\r\n");
  EXPECT_TRUE(CanLockExclusively(path));
}

TEST(FileEditorOpen, TheOpenFileCanBeOpenedAgainUnderItsOwnLock) {
  TFileEditorWindow w;
  const std::string path = w.Open("a.txt", "one");
  TTempDir::Put(path, "two");  // changed by another program meanwhile
  // The name is the same as before, yet the call must really read the file again. "two" shows that
  // it was neither skipped as no change nor stopped by the lock from the first open.
  w.editor.SetFileName(path);
  EXPECT_EQ(w.Text(), "two");
  EXPECT_EQ(w.editor.GetFileName(), path);
}

TEST(FileEditorOpen, ItsOwnNameGivenByReferenceReopensTheFile) {
  TFileEditorWindow w;
  const std::string path = w.Open("own.txt", "one");
  TTempDir::Put(path, "two");
  // Clearing the old text empties the name the reference points at; the file must still open.
  w.editor.SetFileName(w.editor.GetFileName());
  EXPECT_EQ(w.Text(), "two");
  EXPECT_EQ(w.editor.GetFileName(), path);
}

TEST(FileEditorOpen, NamesThatCannotBeOpenedRaiseNamingTheFileAndCostNothing) {
  TFileEditorWindow w;
  w.Open("kept.txt", "kept");
  w.TypeAt(0, "my ");
  int asked = 0;
  // mrNo would let the open go on and drop the typed "my ", so a question asked too early would
  // show both in the count and in the lost text.
  w.editor.OnSaveModified = [&](TFileEditor&, TModalResult& Answer) {
    ++asked;
    Answer = mrNo;
  };
  const std::string vanished = w.temp.Path("vanished.txt");
  // A directory can be opened for reading on Linux, so the system call alone does not refuse it.
  // The .txt ending makes sure the name gives no hint.
  const std::string directory = w.temp.MakeDir("folder.txt");
  for (const std::string& name : {vanished, directory}) {
    try {
      w.editor.SetFileName(name);
      ADD_FAILURE() << name << " opened";
    } catch (const EFOpenError& e) {
      EXPECT_NE(e.Message().find("\"" + name + "\""), std::string::npos) << e.Message();
    }
    EXPECT_EQ(w.Text(), "my kept");
    EXPECT_TRUE(w.editor.GetModified());
    EXPECT_EQ(w.editor.GetFileName(), w.temp.Path("kept.txt"));
  }
  // This fixes the order inside SetFileName: first the new file is opened, then the user is asked
  // about the old text. Asked the other way round, a user could discard edits for a file that then
  // fails to open.
  EXPECT_EQ(asked, 0) << "nothing to ask about before the file opens";
}

TEST(FileEditorOpen, AnythingButARegularFileIsRefusedAtOnceAndCostsNothing) {
  TFileEditorWindow w;
  w.Open("kept.txt", "kept");
  w.TypeAt(0, "my ");
  const std::string fifo = w.temp.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The check has to follow links: judged by itself, pipe.txt is a symbolic link and not a pipe.
  const std::string linkToFifo = w.temp.Path("pipe.txt");
  ASSERT_EQ(::symlink(fifo.c_str(), linkToFifo.c_str()), 0);
  // A pipe without a writer would block the open; a device would read as an endless or empty text.
  for (const std::string& name : {fifo, linkToFifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    try {
      w.editor.SetFileName(name);
      ADD_FAILURE() << name << " opened";
    } catch (const EFOpenError& e) {
      // The message carries the name as the caller gave it, so for the link it says pipe.txt and
      // not the pipe behind it.
      EXPECT_EQ(e.Message(), "Cannot open file \"" + name + "\": it is not a regular file");
    }
    EXPECT_EQ(w.Text(), "my kept");
    EXPECT_TRUE(w.editor.GetModified());
    EXPECT_EQ(w.editor.GetFileName(), w.temp.Path("kept.txt"));
  }
}

TEST(FileEditorOpen, AFileWithoutReadPermissionIsRefusedAndCostsNothing) {
  TFileEditorWindow w;
  w.Open("kept.txt", "kept");
  const std::string secret = w.File("secret.txt", "secret");
  ::chmod(secret.c_str(), 0200);
  // Permission bits do not stop root, so the checks run through RunUnprivileged. A non-empty
  // result is the reason they could not run, and the test is then skipped instead of passing
  // unproved.
  const std::string skipped = RunUnprivileged(w.temp.Dir(), [&] {
    EXPECT_THROW(w.editor.SetFileName(secret), EFOpenError);
    EXPECT_EQ(w.Text(), "kept");
    EXPECT_EQ(w.editor.GetFileName(), w.temp.Path("kept.txt"));
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(FileEditorOpen, AModifiedTextIsOfferedForSavingFirst) {
  // One row for each answer. With mrYes the text "my first" is written to the first file before
  // the second opens; mrNo opens the second and leaves "first" on disk; mrCancel opens nothing and
  // keeps the edit in the editor, unsaved.
  struct {
    TModalResult answer;
    bool opened;
    const char* savedFirst;  // the first file's content afterwards
  } const cases[] = {
      {mrCancel, false, "first"},
      {mrNo, true, "first"},
      {mrYes, true, "my first"},
  };
  for (const auto& c : cases) {
    TFileEditorWindow w;
    const std::string first = w.Open("first.txt", "first");
    const std::string second = w.File("second.txt", "second");
    w.TypeAt(0, "my ");
    int asked = 0;
    w.editor.OnSaveModified = [&](TFileEditor&, TModalResult& Answer) {
      ++asked;
      // The handler receives mrNone, so an answer left over from elsewhere cannot pass for a
      // decision.
      EXPECT_EQ(Answer, mrNone);
      Answer = c.answer;
    };
    w.editor.SetFileName(second);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.editor.GetFileName(), c.opened ? second : first) << c.answer;
    EXPECT_EQ(w.Text(), c.opened ? "second" : "my first") << c.answer;
    EXPECT_EQ(TTempDir::Content(first), c.savedFirst) << c.answer;
  }
}

TEST(FileEditorOpen, ClearingAModifiedTextAsksAndCancelKeepsIt) {
  TFileEditorWindow w;
  const std::string path = w.Open("a.txt", "abc");
  w.TypeAt(3, "d");
  w.editor.OnSaveModified = [](TFileEditor&, TModalResult& Answer) { Answer = mrCancel; };
  w.editor.Clear();
  EXPECT_EQ(w.Text(), "abcd");
  EXPECT_EQ(w.editor.GetFileName(), path);
  // The empty stream would leave an empty text if it were accepted, so "abcd" proves the refusal.
  w.editor.LoadFromStream(std::make_unique<TMemoryStream>());
  EXPECT_EQ(w.Text(), "abcd") << "a refused reset keeps the text for LoadFromStream too";

  w.editor.OnSaveModified = [](TFileEditor&, TModalResult& Answer) { Answer = mrNo; };
  // An empty name closes the file and leaves an unnamed, empty text. The handler answers mrNo, so
  // the pending "d" is dropped.
  w.editor.SetFileName("");
  EXPECT_EQ(w.Text(), "");
  EXPECT_EQ(w.editor.GetFileName(), "");
  EXPECT_EQ(w.newNames.back(), "");
  EXPECT_TRUE(CanLockExclusively(path)) << "the file is released";
}

TEST(FileEditorOpen, AReadOnlyFileAsksWhetherTheTextRefusesChanges) {
  // Cancel does not undo the open: the file is shown and named and its text can be edited, but
  // OnNewFileName is not told the name.
  struct {
    TModalResult answer;
    bool readOnly;
    bool named;  // OnNewFileName fired with the name
  } const cases[] = {{mrYes, true, true}, {mrNo, false, true}, {mrCancel, false, false}};
  for (const auto& c : cases) {
    TFileEditorWindow w;
    const std::string path = w.File("ro.txt", "fixed");
    ::chmod(path.c_str(), 0444);
    // The answer is queued beforehand because the question comes up inside SetFileName.
    w.dialogs.Answers.push_back(c.answer);
    w.newNames.clear();
    w.editor.SetFileName(path);
    ASSERT_EQ(w.dialogs.Shown.size(), 1u);
    EXPECT_EQ(w.dialogs.Shown[0].Msg, path + " is read only. Prevent changes to edited text?");
    EXPECT_EQ(w.dialogs.Shown[0].Buttons, mbYesNoCancel);
    EXPECT_EQ(w.editor.GetReadOnly(), c.readOnly) << c.answer;
    EXPECT_EQ(w.Text(), "fixed");
    EXPECT_EQ(w.editor.GetFileName(), path);
    // The attribute describes the file and is set whatever the answer, while GetReadOnly follows
    // the answer.
    EXPECT_EQ(w.editor.FileAttributes & faReadOnly, faReadOnly);
    EXPECT_EQ(!w.newNames.empty() && w.newNames.back() == path, c.named) << c.answer;
  }
}

TEST(FileEditorOpen, ATextMadeReadOnlyRefusesTypingAndItsSaveWritesNothing) {
  TFileEditorWindow w;
  const std::string path = w.File("ro.txt", "fixed");
  ::chmod(path.c_str(), 0444);
  w.dialogs.Answers.push_back(mrYes);
  w.editor.SetFileName(path);
  int refusals = 0;
  w.editor.SetOnWriteProtect([&](TTextBuffer&) { ++refusals; });
  w.TypeAt(0, "x");
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(w.Text(), "fixed");
  // Typing was refused, so the flag is set by hand; otherwise Save would meet an unmodified text
  // and writing nothing would prove little.
  w.editor.SetModified(true);
  w.editor.Save();
  // The flag stays set, so a save that was refused does not pass for one that worked.
  EXPECT_TRUE(w.editor.GetModified());
  EXPECT_EQ(w.temp.Names(), std::vector<std::string>{"ro.txt"});
}

TEST(FileEditorOpen, ATextTooBigForMaxTextSizeRaisesAndStaysEmpty) {
  TFileEditorWindow w;
  // The limit of 4 is below the 7 bytes of "too big".
  w.editor.SetMaxTextSize(4);
  const std::string path = w.File("big.txt", "too big");
  EXPECT_THROW(w.editor.SetFileName(path), EMaxText);
  EXPECT_EQ(w.Text(), "");
  // The name is empty as well, so the editor does not carry the name of a file whose text it
  // failed to load.
  EXPECT_EQ(w.editor.GetFileName(), "");
}

// ---------------------------------------------------------------------------------------------------
// Saving

TEST(FileEditorSave, OverTheFileKeepsTheOldOneAsBackupAndItsMode) {
  TFileEditorWindow w;
  w.editor.SaveMode = smParagraph;
  const std::string path = w.File("notes.txt", "old text\n");
  ::chmod(path.c_str(), 0640);
  w.editor.SetFileName(path);
  w.TypeAt(0, "new ");
  w.CaretTo(4);
  // The caret stands at offset 4, just after the typed "new ". The save writes those characters
  // into the file itself, so the same offset must still hold once the store reads from there.
  const int bookmark = w.editor.AddBookmark();
  // Opening the file has already reported its name; the list is emptied so that a report made by
  // Save would stand out.
  w.newNames.clear();

  w.editor.Save();
  EXPECT_EQ(TTempDir::Content(path), "new old text\n");
  // 0640 differs from the usual 0644 of a new file, so a match shows that the mode was carried
  // over.
  EXPECT_EQ(TTempDir::Mode(path), 0640u);
  EXPECT_EQ(TTempDir::Content(w.temp.Path("notes.BAK")), "old text\n");
  EXPECT_EQ(w.temp.Names(), (std::vector<std::string>{"notes.BAK", "notes.txt"}));
  EXPECT_FALSE(w.editor.GetModified());
  // Undo ends at the save, since the text is now read from the new file.
  EXPECT_EQ(w.editor.GetState() & stUndoPossible, 0);
  EXPECT_TRUE(w.newNames.empty()) << "the name did not change";
  EXPECT_EQ(w.editor.EditStore()->GetBookmark(bookmark), 4) << "bookmarks survive the re-attach";
  EXPECT_FALSE(CanLockExclusively(path)) << "the saved file is the one held open now";

  // The store reads the saved file: editing goes on from it.
  w.TypeAt(0, "x");
  EXPECT_EQ(w.Text(), "xnew old text\n");
}

TEST(FileEditorSave, WithoutBackupFilesNoBackupRemains) {
  TFileEditorWindow w;
  w.editor.SaveMode = smParagraph;
  w.editor.BackupFiles = false;
  // A backup from an earlier save is already there. With BackupFiles off it goes too, as the
  // directory listing after the save shows, so no stale version is left to be taken for the latest
  // one.
  w.File("notes.BAK", "an older backup");
  const std::string path = w.Open("notes.txt", "old");
  w.TypeAt(3, "!");
  w.editor.Save();
  EXPECT_EQ(TTempDir::Content(path), "old!");
  EXPECT_EQ(w.temp.Names(), std::vector<std::string>{"notes.txt"});
  // Looking at the directory alone would miss a backup that was made and then removed; the count
  // shows that no link was made at any time.
  EXPECT_EQ(w.fileSystem.Calls[TFailingFileSystem::fsLink], 0);
}

TEST(FileEditorSave, AFileThatIsABackupItselfIsReplacedWithoutOne) {
  TFileEditorWindow w;
  w.editor.SaveMode = smParagraph;
  // The lower-case ending counts as a backup name too. Were only "BAK" recognised, a second file
  // letter.BAK would appear where names are case-sensitive.
  const std::string path = w.Open("letter.bak", "old");
  w.TypeAt(0, "new ");
  w.editor.Save();
  EXPECT_EQ(TTempDir::Content(path), "new old");
  EXPECT_EQ(w.temp.Names(), std::vector<std::string>{"letter.bak"});
}

TEST(FileEditorSave, ThroughASymbolicLinkTheFileItNamesIsSaved) {
  TFileEditorWindow w;
  w.editor.SaveMode = smParagraph;
  w.temp.MakeDir("real");
  const std::string real = w.File("real/notes.txt", "old");
  const std::string link = w.temp.Path("link.txt");
  // The target is relative, so it has to be resolved from the link's directory and not from the
  // current one.
  ASSERT_EQ(::symlink("real/notes.txt", link.c_str()), 0);
  w.editor.SetFileName(link);
  w.TypeAt(3, " and new");
  w.editor.Save();
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report a regular file in either case.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(TTempDir::Content(real), "old and new");
  // The backup lies beside the real file, not beside the link.
  EXPECT_EQ(TTempDir::Content(w.temp.Path("real/notes.BAK")), "old");
  EXPECT_EQ(w.editor.GetFileName(), link);
}

TEST(FileEditorSave, LineBreakModeWritesTheWrappingAndTheTextReadsItBack) {
  TFileEditorWindow w(8 * 7, 400);  // at most six characters a line
  w.editor.SaveMode = smPrompt;
  int prompts = 0;
  w.editor.OnSaveModePrompt = [&](TTextViewer&, TSaveMode& Mode) {
    ++prompts;
    Mode = smLineBreaks;
  };
  const std::string path = w.Open("wrap.txt", "aaaa bbbb cccc dddd\neeee");
  w.TypeAt(0, "x");
  // Caret and selection in the third display line ("cccc dddd").
  const TTextPos start = w.editor.OffsetToTextPos(12);
  const TTextPos end = w.editor.OffsetToTextPos(15);
  ASSERT_EQ(start.Line, 2);
  w.editor.SetSel(start, end, slStream);
  const int mark = w.editor.EditStore()->AddBookmark(17);  // the second "d"
  w.editor.Save();
  EXPECT_EQ(prompts, 1);
  // An LF text: the breaks written are LF too.
  const std::string saved = "xaaaa \nbbbb \ncccc \ndddd\neeee";
  EXPECT_EQ(TTempDir::Content(path), saved);
  EXPECT_EQ(w.Text(), saved);
  // The selection moved into the saved file with its text.
  EXPECT_EQ(saved.substr(w.editor.FSelStartOffset, w.editor.FSelEndOffset - w.editor.FSelStartOffset), "ccc");
  // And so did the bookmark.
  EXPECT_EQ(saved.substr(static_cast<size_t>(w.editor.EditStore()->GetBookmark(mark)), 3), "ddd");
}

TEST(FileEditorSave, ANewTextAsksForANameAndWritesNothing) {
  TFileEditorWindow w;
  // Loading from an empty stream gives a text that has no file name, which is what sends Save to
  // OnSaveNewFile.
  w.editor.LoadFromStream(std::make_unique<TMemoryStream>());
  w.TypeAt(0, "draft");
  int asked = 0;
  // The handler counts the request but gives no name, as when the user cancels the dialog, so the
  // text has to stay modified.
  w.editor.OnSaveNewFile = [&](TLinesViewer&) { ++asked; };
  w.editor.Save();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(w.temp.Names().empty());
  EXPECT_TRUE(w.editor.GetModified());
}

TEST(FileEditorSave, OverAFileReplacedByAPipeNothingChanges) {
  TFileEditorWindow w;
  w.editor.SaveMode = smParagraph;
  w.editor.FileLocking = false;
  const std::string path = w.Open("t.txt", "text");
  w.TypeAt(0, "my ");
  // Removing the name does not end the open file: the editor can still read "text" from it, which
  // the check for "my text" after the failed save relies on.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  try {
    w.editor.Save();
    ADD_FAILURE() << "saved over a pipe";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot save file \"" + path + "\": it is not a regular file");
  }
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(w.temp.Names(), std::vector<std::string>{"t.txt"}) << "no backup, no temporary file";
  EXPECT_EQ(w.Text(), "my text");
  EXPECT_TRUE(w.editor.GetModified());

  // Nor is a pipe or a device replaced under another name.
  for (const std::string& other : {path, std::string("/dev/null")}) {
    w.editor.SetFileName("");  // the edited file is gone; its text becomes a new one
    w.TypeAt(0, "x");
    try {
      w.editor.SaveToFile(other);
      ADD_FAILURE() << "saved over " << other;
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot save file \"" + other + "\": it is not a regular file");
    }
    EXPECT_TRUE(w.editor.GetModified());
  }
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(w.temp.Names(), std::vector<std::string>{"t.txt"});
}

TEST(FileEditorSave, UnderAnotherNameTheEditorMovesToThatFile) {
  TFileEditorWindow w;
  w.editor.SaveMode = smParagraph;
  const std::string first = w.Open("first.txt", "text");
  const std::string other = w.File("other.txt", "to be replaced");
  ::chmod(other.c_str(), 0600);
  w.TypeAt(4, "!");
  // From here on the list holds just what SaveToFile reports, and the later comparison demands
  // exactly one entry.
  w.newNames.clear();
  w.editor.SaveToFile(other);
  EXPECT_EQ(TTempDir::Content(other), "text!");
  EXPECT_EQ(TTempDir::Mode(other), 0600u) << "a replaced file keeps its mode";
  // The typed "!" went to the other file only; the first keeps what it held when it was opened.
  EXPECT_EQ(TTempDir::Content(first), "text");
  EXPECT_EQ(w.editor.GetFileName(), other);
  EXPECT_EQ(w.newNames, std::vector<std::string>{other});
  EXPECT_FALSE(w.editor.GetModified());
  EXPECT_TRUE(CanLockExclusively(first)) << "the first file is released";
  EXPECT_FALSE(CanLockExclusively(other));
  // No other.BAK appears: replacing a different file makes no backup, unlike saving over the
  // edited one.
  EXPECT_EQ(w.temp.Names(), (std::vector<std::string>{"first.txt", "other.txt"}));

  // A new text saved under a new name.
  w.editor.SetFileName("");
  w.TypeAt(0, "fresh");
  const std::string fresh = w.temp.Path("fresh.txt");
  w.editor.SaveToFile(fresh);
  EXPECT_EQ(TTempDir::Content(fresh), "fresh");
  EXPECT_EQ(w.editor.GetFileName(), fresh);
}

TEST(FileEditorSave, AnotherNameOfTheEditedFileSavesOverItWithBackup) {
  TFileEditorWindow w;
  w.editor.SaveMode = smParagraph;
  const std::string path = w.Open("notes.txt", "old");
  const std::string alias = w.temp.Path("alias.txt");
  ASSERT_EQ(::symlink(path.c_str(), alias.c_str()), 0);
  w.TypeAt(3, "!");
  // The alias leads to the file being edited, so this counts as a plain save: the old content goes
  // to notes.BAK and the editor keeps the name it opened, not the alias.
  w.editor.SaveToFile(alias);
  EXPECT_EQ(TTempDir::Content(path), "old!");
  EXPECT_EQ(TTempDir::Content(w.temp.Path("notes.BAK")), "old");
  EXPECT_EQ(w.editor.GetFileName(), path);
}

TEST(FileEditorSave, TheSaveQuestionsYesSavesAndReportsWhetherItWorked) {
  TFileEditorWindow w;
  w.editor.SaveMode = smParagraph;
  const std::string path = w.Open("notes.txt", "old");
  w.TypeAt(3, "!");
  w.editor.OnSaveModified = [](TFileEditor&, TModalResult& Answer) { Answer = mrYes; };
  // True means that the caller may go on, for instance to close or replace the text. It does not
  // in itself mean that the text was saved.
  EXPECT_TRUE(w.editor.QuerySaveModified());
  EXPECT_EQ(TTempDir::Content(path), "old!");

  // A new text whose name the user does not give stays modified: the caller must not go on.
  w.editor.SetFileName("");
  w.TypeAt(0, "draft");
  // The handler still answers Yes, but nothing supplies a name, so the save leaves the text
  // modified and the result is false.
  EXPECT_FALSE(w.editor.QuerySaveModified());
  // Any other answer lets the caller go on with the text as it is.
  w.editor.OnSaveModified = [](TFileEditor&, TModalResult& Answer) { Answer = mrIgnore; };
  EXPECT_TRUE(w.editor.QuerySaveModified());
  // The result was true although nothing was written; a caller that needs the text on disk must
  // look at GetModified.
  EXPECT_TRUE(w.editor.GetModified());
}

}  // namespace
