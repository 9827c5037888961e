// Another program changes the opened file under the text: rewritten in place, truncated, replaced or
// deleted, between reads and in the middle of a save. The editor reloads an unmodified text, asks about a
// modified one, names the file in every error and never saves a mix of the two versions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <thread>

#include "editor/file_editor_fixture.h"

namespace {

// A mail-like text of about Bytes bytes: quoted lines, hyphenated words, a URL and Windows-1252 letters.
std::string MailText(std::size_t Bytes, const std::string& Tag) {
  std::string text;
  for (int line = 1; text.size() < Bytes; ++line) {
    text += (line % 5 == 0 ? "> > " : "") + Tag + " line " + std::to_string(line) +
            ": Gr\xFC\xDF"
            "e, see https://example.org/a-b?c=d - well-known\r\n";
  }
  return text;
}

// The file's timestamps move on coarse ticks; a change right after opening must land on a later one.
void NextTimestampTick() {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

enum class TOther { RewriteInPlace, Truncate, Replace, Delete };

struct TOtherProgram {
  const char* name;
  TOther action;
  TFileChange change;
};

// What the other program leaves under the name (empty for a deletion).
std::string OtherVersion(const std::string& Old, TOther Action) {
  switch (Action) {
    case TOther::RewriteInPlace: {
      std::string upper = Old;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      return upper;
    }
    case TOther::Truncate:
      return Old.substr(0, Old.size() / 3);
    case TOther::Replace:
      return "replaced by sed -i\r\n" + Old.substr(0, Old.size() / 2);
    case TOther::Delete:
      break;
  }
  return {};
}

// Does to Path what the other program does; Old is its content now.
void ActOn(const std::string& Path, const std::string& Old, TOther Action) {
  NextTimestampTick();
  const std::string other = OtherVersion(Old, Action);
  switch (Action) {
    case TOther::RewriteInPlace: {
      // Same inode, same size: only the times tell.
      const int fd = ::open(Path.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
      ::close(fd);
      break;
    }
    case TOther::Truncate:
      ASSERT_EQ(::truncate(Path.c_str(), static_cast<off_t>(other.size())), 0);
      break;
    case TOther::Replace:
      TTempDir::Put(Path + ".sed", other);
      ASSERT_EQ(::rename((Path + ".sed").c_str(), Path.c_str()), 0);
      break;
    case TOther::Delete:
      ASSERT_EQ(::unlink(Path.c_str()), 0);
      break;
  }
}

const TOtherProgram kOthers[] = {
    {"RewriteInPlace", TOther::RewriteInPlace, TFileChange::ChangedInPlace},
    {"Truncate", TOther::Truncate, TFileChange::Truncated},
    {"Replace", TOther::Replace, TFileChange::Replaced},
    {"Delete", TOther::Delete, TFileChange::Deleted},
};

class FileWatch : public ::testing::TestWithParam<TOtherProgram> {
 protected:
  void SetUp() override {
    w.editor.SaveMode = smParagraph;
    w.editor.OnFileStatus = [this](TFileEditor&, const std::string& Text) { status.push_back(Text); };
  }
  // Opens a text larger than the file stream's read-ahead, so that later reads go to the file.
  void OpenText(std::size_t Bytes = 600 * 1024) {
    old = MailText(Bytes, "original");
    path = w.Open("mail.txt", old);
  }
  std::vector<std::string> TemporariesLeft() const {
    std::vector<std::string> left;
    for (const std::string& name : w.temp.Names()) {
      if (name.find(".$") != std::string::npos) left.push_back(name);
    }
    return left;
  }

  void SaveKeptText(const std::function<void()>& Edit, const std::function<std::string(const std::string&)>& Edited);

  TFileEditorWindow w;
  std::vector<std::string> status;
  std::string old, path;
};

INSTANTIATE_TEST_SUITE_P(Others, FileWatch, ::testing::ValuesIn(kOthers),
                         [](const auto& Info) { return std::string(Info.param.name); });

TEST_P(FileWatch, AnUnmodifiedTextIsReloadedOnItsLineOrKeptWhenDeleted) {
  OpenText();
  w.editor.GotoLineNumber(50);
  ActOn(path, old, GetParam().action);
  EXPECT_EQ(w.editor.FileChange(), GetParam().change);
  EXPECT_EQ(w.editor.CheckFile(), GetParam().change);
  EXPECT_TRUE(w.dialogs.Shown.empty());
  if (GetParam().action == TOther::Delete) {
    // The open file still holds the text, which now exists nowhere else.
    EXPECT_TRUE(w.Text() == old);
    EXPECT_TRUE(w.editor.GetModified());
    EXPECT_EQ(status, std::vector<std::string>{path + " was deleted by another program"});
    return;
  }
  EXPECT_TRUE(w.Text() == OtherVersion(old, GetParam().action));
  EXPECT_FALSE(w.editor.GetModified());
  EXPECT_EQ(w.editor.GetCaretLineNumber(), 49);
  EXPECT_EQ(status, std::vector<std::string>{"Reloaded: " + path + " was changed by another program"});
  // Seen once: nothing more happens until the file changes again.
  EXPECT_EQ(w.editor.CheckFile(), TFileChange::None);
}

TEST_P(FileWatch, AModifiedTextAsksOnceAndReloadsOnlyOnYes) {
  if (GetParam().action == TOther::Delete) GTEST_SKIP() << "a deleted file has nothing to reload";
  for (const TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    OpenText();
    w.TypeAt(0, "Hello ");
    ActOn(path, old, GetParam().action);
    w.dialogs.Answers = {answer};
    w.editor.CheckFile();
    ASSERT_EQ(w.dialogs.Shown.size(), 1u);
    const std::string& question = w.dialogs.Shown[0].Msg;
    EXPECT_NE(question.find(path), std::string::npos) << question;
    EXPECT_NE(
        question.find(std::string(" was ") + (GetParam().action == TOther::RewriteInPlace ? "changed in place"
                                              : GetParam().action == TOther::Truncate     ? "truncated"
                                                                                          : "replaced")),
        std::string::npos)
        << question;
    EXPECT_NE(question.find("Your edits are lost"), std::string::npos) << question;
    if (answer == mrYes) {
      EXPECT_TRUE(w.Text() == OtherVersion(old, GetParam().action));
      EXPECT_FALSE(w.editor.GetModified());
    } else {
      EXPECT_TRUE(w.editor.GetModified());
      w.editor.CheckFile();
      EXPECT_EQ(w.dialogs.Shown.size(), 1u) << "asked again about the same change";
    }
    w.dialogs.Shown.clear();
    w.editor.SetModified(false);
  }
}

// After "keep editing", Ctrl+S with Escape (No) to every question leaves the other program's version.
// Edit changes the text opened from the file, which it turns into Edited.
void FileWatch::SaveKeptText(const std::function<void()>& Edit, const std::function<std::string(const std::string&)>& Edited) {
  OpenText();
  Edit();
  ActOn(path, old, GetParam().action);
  w.dialogs.Answers = {mrNo, mrNo};
  w.editor.CheckFile();
  w.dialogs.Shown.clear();
  const std::string other = OtherVersion(old, GetParam().action);
  switch (GetParam().action) {
    case TOther::RewriteInPlace:
    case TOther::Truncate: {
      // The text's unedited parts would come from the changed file: refused, naming file and cause.
      try {
        w.editor.Save();
        FAIL() << "saved";
      } catch (const ESaveError& e) {
        EXPECT_NE(std::string(e.Message()).find(FileChangeMessage(path, GetParam().change)),
                  std::string::npos)
            << e.Message();
        EXPECT_NE(std::string(e.Message()).find("can no longer be saved whole"), std::string::npos);
      }
      EXPECT_TRUE(TTempDir::Content(path) == other);
      EXPECT_TRUE(w.editor.GetModified());
      // And every read of such bytes names the file and the cause.
      try {
        w.Text();
        FAIL() << "read changed bytes";
      } catch (const EFileChangedError& e) {
        EXPECT_EQ(e.Message(), FileChangeMessage(path, GetParam().change));
      }
      break;
    }
    case TOther::Replace:
      w.dialogs.Answers = {mrNo};
      w.editor.Save();
      ASSERT_EQ(w.dialogs.Shown.size(), 1u);
      EXPECT_EQ(w.dialogs.Shown[0].Msg,
                path + " was changed by another program since it was opened. Overwrite it?");
      EXPECT_TRUE(TTempDir::Content(path) == other);
      EXPECT_TRUE(w.editor.GetModified());
      // Yes writes the whole text as Korvel shows it, all of it from the file it opened.
      w.dialogs.Answers = {mrYes};
      w.editor.Save();
      EXPECT_TRUE(TTempDir::Content(path) == Edited(old));
      EXPECT_FALSE(w.editor.GetModified());
      break;
    case TOther::Delete:
      // Nothing to overwrite: the text is written again, whole.
      w.editor.Save();
      EXPECT_TRUE(w.dialogs.Shown.empty());
      EXPECT_TRUE(TTempDir::Content(path) == Edited(old));
      break;
  }
  EXPECT_EQ(TemporariesLeft(), std::vector<std::string>{});
}

TEST_P(FileWatch, SavingAKeptTextNeverOverwritesTheOtherVersionUnasked) {
  SaveKeptText([this] { w.TypeAt(0, "Hello "); }, [](const std::string& Old) { return "Hello " + Old; });
}

// A Replace All keeps the bytes between its matches where they lie in the file: the text needs the
// file as much as after typing, also when every piece of it is a run of replacements (the last
// replacement stands on its own, so the text from the one before it on is deleted).
TEST_P(FileWatch, AReplaceAllsTextNeedsTheFileItKeepsBytesOf) {
  const auto edited = [](std::string Text) {
    Text.resize(Text.rfind("original line ", Text.rfind("original line ") - 1) + 14);
    for (std::size_t at = Text.find("original line "); at != std::string::npos; at = Text.find("original line ", at))
      Text.replace(at, 14, "original row ");
    return Text;
  };
  SaveKeptText(
      [&] {
        w.editor.ReplaceNext(nullptr, "original line ", "original row ", frDown | frMatchCase | frReplaceAll);
        TEditStream& store = *w.editor.EditStore();
        const auto lastLine = static_cast<Longint>(edited(old).size());
        store.DeleteText(lastLine, store.Size() - lastLine);
      },
      edited);
}

// The other program strikes while the save reads the text: the result is one version or the other.
TEST_P(FileWatch, AChangeInTheMiddleOfASaveNeverWritesAMix) {
  // Saving copies the text a mebibyte at a time: the change comes between two reads.
  OpenText(3 << 20);
  w.TypeAt(0, "Hello ");
  bool acted = false;
  w.fileSystem.OnWritten = [&](Longint) {
    if (!acted) ActOn(path, old, GetParam().action);
    acted = true;
  };
  w.dialogs.Answers = {mrNo};
  std::string error;
  try {
    w.editor.Save();
  } catch (const Exception& e) {
    error = e.Message();
  }
  ASSERT_TRUE(acted);
  const std::string saved = TTempDir::Content(path);
  if (GetParam().action == TOther::Delete) {
    EXPECT_TRUE(saved == "Hello " + old);
  } else {
    EXPECT_TRUE(saved == OtherVersion(old, GetParam().action));
    if (GetParam().action == TOther::Replace) {
      ASSERT_EQ(w.dialogs.Shown.size(), 1u);
      EXPECT_NE(w.dialogs.Shown[0].Msg.find(path), std::string::npos);
    } else {
      EXPECT_NE(error.find(FileChangeMessage(path, GetParam().change)), std::string::npos) << error;
    }
    EXPECT_TRUE(w.editor.GetModified());
  }
  EXPECT_EQ(TemporariesLeft(), std::vector<std::string>{});
}

TEST(FileWatchSaveAs, ATextThatNoLongerReadsTheChangedFileCanBeSavedUnderAnotherName) {
  TFileEditorWindow w;
  w.editor.SaveMode = smParagraph;
  const std::string old = MailText(600 * 1024, "original");
  const std::string path = w.Open("mail.txt", old);
  w.TypeAt(0, "Hello ");
  ActOn(path, old, TOther::Truncate);
  w.dialogs.Answers = {mrNo};
  w.editor.CheckFile();
  const std::string copy = w.temp.Path("copy.txt");
  EXPECT_THROW(w.editor.SaveToFile(copy), ESaveError);
  EXPECT_FALSE(TTempDir::Exists(copy));
  // Once every byte of the text is the user's own, nothing needs the changed file.
  TEditStream& store = *w.editor.EditStore();
  store.DeleteText(0, store.Size());
  store.InsertText("x", 0, 1);
  EXPECT_FALSE(w.editor.TextNeedsFile());
  w.editor.SaveToFile(copy);
  EXPECT_EQ(TTempDir::Content(copy), "x");
}

TEST(FileWatchSaveAs, AFileAnotherEditorHoldsLockedIsRefusedAsOpenRefusesIt) {
  TFileEditorWindow w;
  w.Open("mine.txt", "mine\r\n");
  const std::string theirs = w.File("theirs.txt", "theirs\r\n");
  TFileStream otherEditor(theirs, fmOpenRead | fmShareExclusive);
  try {
    w.editor.SaveToFile(theirs);
    FAIL() << "saved over a locked file";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), FileErrorMessage("open", theirs, EWOULDBLOCK));
  }
  EXPECT_EQ(TTempDir::Content(theirs), "theirs\r\n");
  EXPECT_EQ(w.editor.GetFileName(), w.temp.Path("mine.txt"));
}

}  // namespace
