// Preferences, File Information and Reformat Quoted Text.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "appcore/file_info_dialog.h"
#include "appcore/preferences_dialog.h"
#include "appcore/reformat_dialog.h"
#include "editor/file_editor_fixture.h"
#include "support/test_message_dialog.h"

namespace {

// The window and the message recorder are new for each test, so the counts of shown messages start
// at zero.
struct PreferenceDialogsTest : ::testing::Test {
  TFileEditorWindow window;
  TTestMessageDialog messages;
};

TEST_F(PreferenceDialogsTest, PreferencesGoBackAsFilled) {
  TKorvelSettings settings;
  settings.MailQuote = "> ";
  settings.StartupOption = 2;
  window.editor.SetMaxUndoLevels(25);
  window.editor.DoubleClickMode = dcWordAndSpaces;
  // Fill gathers from two places: undo levels and double-click mode come from the editor, the
  // quote and the startup option from the settings. dcWordAndSpaces shows up as the ticked
  // ExtendedDoubleClick.
  TPreferencesFields f = TPreferencesLogic::Fill(window.editor, settings);
  EXPECT_EQ(f.MailQuote, "> ");
  EXPECT_EQ(f.MaxUndoLevels, "25");
  EXPECT_EQ(f.StartupOption, 2);
  EXPECT_TRUE(f.ExtendedDoubleClick);
  EXPECT_TRUE(f.LeaveOutSignature);

  f.LeaveOutSignature = false;
  // Check lets this overlong quote pass without a message; Apply cuts it to 255 characters.
  f.MailQuote = std::string(300, '|');
  f.MaxUndoLevels = "7";
  f.ShowLineBreaks = false;
  f.HorzTracking = false;
  f.SoftPageBreaks = pbNever;
  f.LineNumbers = lnPageRelative;
  f.BackupFiles = false;
  f.StartupOption = 0;
  f.UseSaveDir = true;
  f.ExtendedDoubleClick = false;
  f.TripleClickParagraph = false;
  ASSERT_TRUE(TPreferencesLogic::Check(f));
  // Apply splits the fields again: quote, startup option, save directory and signature choice go
  // to the settings, the others checked below to the editor.
  TPreferencesLogic::Apply(f, window.editor, settings);
  EXPECT_EQ(settings.MailQuote, std::string(255, '|'));
  EXPECT_EQ(window.editor.GetMaxUndoLevels(), 7);
  EXPECT_FALSE(window.editor.GetShowLineBreaks());
  EXPECT_FALSE(window.editor.HorzScrollBar().Tracking);
  EXPECT_EQ(window.editor.GetShowPageBreaks(), pbNever);
  EXPECT_EQ(window.editor.GetLineNumberMode(), lnPageRelative);
  EXPECT_FALSE(window.editor.BackupFiles);
  EXPECT_EQ(settings.StartupOption, 0);
  EXPECT_TRUE(settings.UseSaveDir);
  EXPECT_EQ(window.editor.DoubleClickMode, dcWordOnly);
  EXPECT_FALSE(window.editor.TripleClickParagraph);
  EXPECT_FALSE(settings.LeaveOutSignature);
  EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(PreferenceDialogsTest, UndoLevelsMustBeANumberOfAtLeast0) {
  TKorvelSettings settings;
  TPreferencesFields f = TPreferencesLogic::Fill(window.editor, settings);
  // The four bad forms are a number with trailing text, nothing at all, a value too large for a
  // 32-bit int, and a negative one. Each has to add one message, which gives the count of 4.
  for (const char* bad : {"1x", "", "99999999999", "-5"}) {
    f.MaxUndoLevels = bad;
    EXPECT_FALSE(TPreferencesLogic::Check(f)) << bad;
  }
  ASSERT_EQ(messages.Shown.size(), 4u);
  EXPECT_EQ(messages.Shown[0].Msg, "Error in entered number");
  EXPECT_EQ(messages.Shown[0].Type, mtError);
  f.MaxUndoLevels = "0";  // no undo at all is a choice
  EXPECT_TRUE(TPreferencesLogic::Check(f));
}

TEST_F(PreferenceDialogsTest, FileInformationOfANamedFile) {
  // The date text depends on the time zone and the locale, which belong to the whole process, so
  // both are fixed for Fill and put back afterwards.
  const char* zone = std::getenv("TZ");
  // The value is copied into a string, because the pointer from getenv may no longer be valid
  // after setenv.
  const std::string previousZone = zone != nullptr ? zone : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const std::string path = window.Open("info.txt", std::string(1234567, 'x'));
  // The two typed characters are not saved, so the sizes below differ: 1,234,567 bytes on disk and
  // 1,234,569 in the editor.
  window.TypeAt(0, "ab");
  window.editor.FileAttributes = faHidden | faArchive;
  const char* saved = std::getenv("LC_ALL");
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("LC_ALL", "C", 1);
  // UTIME_OMIT leaves the access time alone, and only the modification time is set. This happens
  // after the file was opened, so Fill has to ask the file system for the date instead of using
  // one noted on opening.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1798243111, 0}};  // Fri, 25 Dec 2026 23:58:31 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  const TFileInfoFields f = TFileInfoLogic::Fill(window.editor);
  EXPECT_EQ(f.FileName, path);
  EXPECT_EQ(f.LastModified, "Fri, 25 December 2026 23:58:31");
  EXPECT_EQ(f.LastSavedSize, "1,234,567 bytes");
  EXPECT_EQ(f.CurrentSize, "1,234,569 bytes");
  EXPECT_FALSE(f.ReadOnly);
  EXPECT_TRUE(f.Hidden);
  EXPECT_FALSE(f.SystemFile);
  EXPECT_TRUE(f.Archived);
  // A variable that was not set before is removed again, as an empty value is not the same as
  // none.
  if (saved != nullptr) {
    ::setenv("LC_ALL", previous.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
  if (zone != nullptr) {
    ::setenv("TZ", previousZone.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  TFileInfoFields changed = f;
  changed.ReadOnly = true;
  changed.Archived = false;
  TFileInfoLogic::Apply(changed, window.editor);
  // Read-only is added and archive removed, while the untouched hidden flag survives.
  EXPECT_EQ(window.editor.FileAttributes, faReadOnly | faHidden);
}

TEST_F(PreferenceDialogsTest, FileInformationWithoutAFileOrAfterItVanished) {
  TFileInfoFields f = TFileInfoLogic::Fill(window.editor);
  EXPECT_EQ(f.FileName, "<Untitled>");
  EXPECT_EQ(f.LastModified, "<not saved>");
  EXPECT_EQ(f.LastSavedSize, "<not saved>");
  // The current size needs no file: it is given even for an untitled text.
  EXPECT_EQ(f.CurrentSize, "0 bytes");
  window.editor.FileLocking = false;
  const std::string path = window.Open("gone.txt", "text");
  // The editor still has the name while the file is gone, so Fill cannot read the file's details
  // and throws.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  try {
    TFileInfoLogic::Fill(window.editor);
    // Reached only if Fill returns normally; without this line a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot access " + path);
  }
  EXPECT_EQ(TFileInfoLogic::FormatBytes(999), "999 bytes");
  // 999 and 1000 are the two sides of the point where the first thousands separator appears.
  EXPECT_EQ(TFileInfoLogic::FormatBytes(1000), "1,000 bytes");
}

TEST_F(PreferenceDialogsTest, ReformatAsksOnlyWithoutASelection) {
  // The found prefix comes first, the wanted quote second. ">> " has two marks: the first is
  // replaced by "> " and the second stays as a nested level, giving "> > ".
  const TReformatFields f = TReformatLogic::Fill(">> ", "> ");
  EXPECT_EQ(f.OldQuote, ">> ");
  // The replacement keeps the found prefix's nested marks, so accepting both keeps the depth.
  EXPECT_EQ(f.NewQuote, "> > ");
  EXPECT_EQ(TReformatLogic::Fill("> ", "| ").NewQuote, "| ");
  EXPECT_EQ(TReformatLogic::Fill("> > ", "| ").NewQuote, "| > ");
  // The wanted quote has no blank of its own, yet the result is spaced and not ">> ".
  EXPECT_EQ(TReformatLogic::Fill("> > ", ">").NewQuote, "> > ");
  // Letters before the mark belong to the one level, so nothing nested is left to keep.
  EXPECT_EQ(TReformatLogic::Fill("ab> ", "| ").NewQuote, "| ");
  // Answers are used up in order. With a selection no question may be asked, so mrNo must still be
  // waiting for the first call without one, and mrYes for the second.
  messages.Answers = {mrNo, mrYes};
  EXPECT_TRUE(TReformatLogic::ConfirmFromHere(true));
  EXPECT_TRUE(messages.Shown.empty());
  EXPECT_FALSE(TReformatLogic::ConfirmFromHere(false));
  EXPECT_TRUE(TReformatLogic::ConfirmFromHere(false));
  ASSERT_EQ(messages.Shown.size(), 2u);
  EXPECT_EQ(messages.Shown[0].Msg, "Reformat text from this point onwards?");
  EXPECT_EQ(messages.Shown[0].Type, mtConfirmation);
  EXPECT_EQ(messages.Shown[0].Buttons, unsigned{mbYes | mbNo});
}

}  // namespace
