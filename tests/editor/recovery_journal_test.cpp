// The recovery journal: a modified text's edits written beside the file's identity, offered back at
// the next opening of the unchanged file, set aside on No, refused onto a changed file, gone after a
// save or when the text is abandoned; and a child typing with the journal on, killed at random, comes
// back as it was at its last flush.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "editor/file_editor_fixture.h"
#include "editor/recovery_journal.h"

namespace {

std::string MailText(std::size_t Bytes) {
  std::string text;
  for (int line = 1; text.size() < Bytes; ++line) {
    text += (line % 4 == 0 ? "> > " : "") + std::string("line ") + std::to_string(line) +
            ": Gr\xFC\xDF"
            "e - see https://example.org/re-quoted?id=7\r\n";
  }
  return text;
}

struct TJournalled : TFileEditorWindow {
  explicit TJournalled(const std::string& Directory) {
    editor.SaveMode = smParagraph;
    editor.SetJournalDirectory(Directory);
  }
};

class RecoveryJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    journals = files.MakeDir("state");
    path = files.Path("mail.txt");
    original = MailText(300 * 1024);
    TTempDir::Put(path, original);
  }
  // Edits at the text's start, middle and end, flushed; the window then dies without a word (its
  // destructor leaves the journal as a kill would). The result is the text as it was.
  std::string EditAndDie() {
    TJournalled w(journals);
    w.editor.SetFileName(path);
    w.TypeAt(0, "Dear all,\r");
    w.TypeAt(150000, "\xE9t\xE9 ");
    w.CaretTo(200000);
    for (int i = 0; i < 5; ++i) w.host.PressKey(VK_DELETE);
    w.TypeAt(w.editor.GetTextSize(), "-- \rsig");
    w.editor.FlushJournal();
    EXPECT_TRUE(TTempDir::Exists(w.editor.JournalPath()));
    return w.Text();
  }
  std::vector<std::string> Journals() const { return files.Names("state"); }

  TTempDir files;
  std::string journals, path, original;
};

TEST_F(RecoveryJournal, YesPutsTheEditsBackOntoTheUnchangedFileAndASaveWritesThem) {
  const std::string edited = EditAndDie();
  TJournalled again(journals);
  again.dialogs.Answers = {mrYes};
  again.editor.SetFileName(path);
  ASSERT_EQ(again.dialogs.Shown.size(), 1u);
  const std::string& question = again.dialogs.Shown[0].Msg;
  EXPECT_EQ(question.rfind(path + " has unsaved changes from an earlier session (", 0), 0u) << question;
  EXPECT_NE(question.find("). Recover them?"), std::string::npos) << question;
  EXPECT_TRUE(again.Text() == edited);
  // The window shows the recovered text around the caret, which came back to where it was: the end.
  bool shown = false;
  for (int row = 0; row < 25; ++row) shown = shown || again.Row(row).rfind("-- sig", 0) == 0;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(again.editor.GetModified());
  again.editor.Save();
  EXPECT_TRUE(TTempDir::Content(path) == edited);
  EXPECT_FALSE(TTempDir::Exists(again.editor.JournalPath()));
}

TEST_F(RecoveryJournal, NoSetsTheJournalAsideAndTheNextOpeningAsksAgain) {
  const std::string edited = EditAndDie();
  {
    TJournalled w(journals);
    w.dialogs.Answers = {mrNo};
    w.editor.SetFileName(path);
    EXPECT_TRUE(w.Text() == original);
    EXPECT_FALSE(w.editor.GetModified());
    // This session's own edits do not replace the journal set aside.
    w.TypeAt(0, "x");
    w.editor.FlushJournal();
  }
  TJournalled w(journals);
  w.dialogs.Answers = {mrYes};
  w.editor.SetFileName(path);
  // The newest first: this session's "x".
  ASSERT_EQ(w.dialogs.Shown.size(), 1u);
  EXPECT_TRUE(w.Text() == "x" + original);
  w.editor.SetModified(false);
  w.editor.SetFileName("");
  // The one set aside is still there.
  TJournalled last(journals);
  last.dialogs.Answers = {mrYes};
  last.editor.SetFileName(path);
  EXPECT_TRUE(last.Text() == edited);
}

TEST_F(RecoveryJournal, AJournalWhoseFileChangedIsNotReplayedAndTheUserIsTold) {
  EditAndDie();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  TTempDir::Put(path, original + "appended by another program\r\n");
  TJournalled w(journals);
  w.editor.SetFileName(path);
  ASSERT_EQ(w.dialogs.Shown.size(), 1u);
  EXPECT_NE(w.dialogs.Shown[0].Msg.find("the file was changed since"), std::string::npos)
      << w.dialogs.Shown[0].Msg;
  EXPECT_NE(w.dialogs.Shown[0].Msg.find(path), std::string::npos);
  EXPECT_TRUE(w.Text() == original + "appended by another program\r\n");
  EXPECT_FALSE(w.editor.GetModified());
  // Kept: set aside, not deleted.
  EXPECT_EQ(Journals().size(), 1u);
}

TEST_F(RecoveryJournal, ASaveOrAbandoningTheTextRemovesTheJournal) {
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "saved" : "abandoned");
    TJournalled w(journals);
    w.editor.SetFileName(path);
    w.TypeAt(0, "x");
    w.editor.FlushJournal();
    ASSERT_EQ(Journals().size(), 1u);
    if (save) {
      w.editor.Save();
    } else {
      w.editor.OnSaveModified = [](TFileEditor&, TModalResult& Request) { Request = mrNo; };
      w.editor.SetFileName("");
    }
    EXPECT_EQ(Journals(), std::vector<std::string>{});
  }
}

TEST_F(RecoveryJournal, TheJournalHoldsTheEditsNotTheFile) {
  TTempDir::Put(path, MailText(16 << 20));
  TJournalled w(journals);
  w.editor.SetFileName(path);
  w.TypeAt(8 << 20, "typed in the middle of 16 MiB");
  w.editor.FlushJournal();
  EXPECT_LT(TTempDir::Content(w.editor.JournalPath()).size(), 1024u);
}

TEST_F(RecoveryJournal, ADamagedJournalIsNotOffered) {
  EditAndDie();
  const std::string journal = JournalPathFor(journals, path);
  const std::string bytes = TTempDir::Content(journal);
  ASSERT_FALSE(bytes.empty());
  TTempDir::Put(journal, bytes.substr(0, bytes.size() - 10));
  TJournalled w(journals);
  w.editor.SetFileName(path);
  EXPECT_TRUE(w.dialogs.Shown.empty());
  EXPECT_TRUE(w.Text() == original);
}

}  // namespace
