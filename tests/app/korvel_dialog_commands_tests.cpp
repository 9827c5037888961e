// Each dialog opened from its command in the main window, one value changed and confirmed, and its
// effect on the editor or the settings. KORVEL_SCREENSHOT_DIR=DIR saves each dialog as it is shown.
#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

#include "app/bookmark_form.h"
#include "app/compress_dialog.h"
#include "app/file_info_form.h"
#include "app/goto_form.h"
#include "app/line_wrap_form.h"
#include "app/merge_dialog.h"
#include "app/page_setup_form.h"
#include "app/preferences_form.h"
#include "app/reformat_form.h"
#include "app/tab_stops_form.h"
#include "main_window_fixture.h"

namespace {

// Drives modal dialogs from inside their own event loop. Steps and checks that need the open
// dialog go into the function given to RunModal; the effect on the editor or settings is checked
// after it returns, once the dialog has closed. The Goto and Add Bookmark dialogs do not block, so
// their tests use the window's pointers to them directly.
class KorvelDialogCommandTest : public KorvelMainWindowTest {
 protected:
  // Runs Command; Step gets the modal dialog it opens (of type TDialog), then the dialog is left to
  // close as Step made it (Step presses OK or Cancel).
  template <typename TDialog>
  bool RunModal(const char* Command, const std::function<void(TDialog&)>& Step, const char* Shot) {
    bool seen = false;
    // Queued before the command is triggered, because trigger() does not return until the modal
    // dialog closes; the timer fires within the dialog's event loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        // An unexpected dialog is closed so that trigger() can return; seen stays false and the
        // caller's ASSERT_TRUE reports it.
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      seen = true;
      Screenshot(*dialog, Shot);
      Step(*dialog);
    });
    window.Command(Command)->trigger();
    return seen;
  }
};

TEST_F(KorvelDialogCommandTest, MergeInsertsTheSelectedFilesInListOrder) {
  Open("[]\n");
  // Puts the caret between the brackets, so the expected text also shows where the files were
  // inserted.
  window.Editor().MoveCaretToOffset(1, false);
  TTempDir files;
  TTempDir::Put(files.Path("a.txt"), "AA");
  TTempDir::Put(files.Path("b.txt"), "BB");
  TTempDir::Put(files.Path("c.txt"), "CC");
  ASSERT_TRUE(RunModal<TMergeDialog>("Merge1", [&](TMergeDialog& Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), "Merge File");
    Dialog.SetDirectory(files.Dir());
    // Leaving the name edit for the list takes its mask over, as a click into the list does.
    Dialog.FileNameExit();
    // Selected in reverse, c.txt before a.txt, and b.txt left out: the result AACC therefore
    // follows the list and not the order of selection.
    Dialog.FileListBox1->item(2)->setSelected(true);
    Dialog.FileListBox1->item(0)->setSelected(true);
    Dialog.Buttons.OKBtn->click();
  }, "merge_command.png"));
  EXPECT_EQ(Text(), "[AACC]\n");
  // The setting holds the resolved path, so a temporary directory reached through a symbolic link
  // has to be resolved here too.
  EXPECT_EQ(window.Settings().MergeDir, std::filesystem::canonical(files.Dir()).string());
}

TEST_F(KorvelDialogCommandTest, ToolsDeletesAUtilityOnOKAndKeepsItOnCancel) {
  // Reads the settings afresh on each call, so the same function gives the state before and after
  // a dialog.
  const auto names = [this] {
    std::vector<std::string> list;
    for (const auto& entry : window.Settings().CompressUtilities) list.push_back(entry.Name);
    return list;
  };
  const std::vector<std::string> before = names();
  // Without an lha entry to begin with, the checks for its removal would prove nothing.
  ASSERT_NE(std::find(before.begin(), before.end(), "lha"), before.end());
  const auto deleteLha = [](TCompressDlg& Dialog) {
    // value(0) yields a null pointer for an empty result, where indexing would go out of range.
    Dialog.List->setCurrentItem(Dialog.List->findItems("lha", Qt::MatchExactly).value(0));
    Dialog.DeleteBtn->click();
  };
  // The deletion takes place in the dialog first; Cancel has to leave the settings with the same
  // names in the same order.
  ASSERT_TRUE(RunModal<TCompressDlg>("Compression1", [&](TCompressDlg& Dialog) {
    deleteLha(Dialog);
    Dialog.Buttons.CancelBtn->click();
  }, "tools_command.png"));
  EXPECT_EQ(names(), before);
  ASSERT_TRUE(RunModal<TCompressDlg>("Compression1", [&](TCompressDlg& Dialog) {
    deleteLha(Dialog);
    Dialog.Buttons.OKBtn->click();
  }, "tools_command_ok.png"));
  const std::vector<std::string> after = names();
  // The size and the missing name together show that one entry went and that it was the chosen
  // one.
  EXPECT_EQ(after.size(), before.size() - 1);
  EXPECT_EQ(std::find(after.begin(), after.end(), "lha"), after.end());
}

TEST_F(KorvelDialogCommandTest, GotoJumpsToALineAndStaysOpenUntilClosed) {
  Open("one\ntwo\nthree\nfour\n");
  // This dialog is not modal, so the key press returns at once and the test goes on while the
  // dialog is visible.
  Key(Qt::Key_G, Qt::ControlModifier);
  TGotoDialog* dialog = window.GotoDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Goto");
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dialog->GotoBookmarkEdit->text(), "1");  // the caret's page
  Screenshot(*dialog, "goto_dialog.png");
  dialog->Options->button(TGotoLogic::goLine)->click();
  dialog->GotoBookmarkEdit->setText("3");
  dialog->GotoBtn->click();
  EXPECT_EQ(window.Editor().GetCaretLine(), 2);
  EXPECT_EQ(dialog->OKBtn->text(), "Close");
  EXPECT_TRUE(dialog->isVisible());
  // A page that does not exist: the editor's message, and the dialog stays.
  dialog->Options->button(TGotoLogic::goPage)->click();
  dialog->GotoBookmarkEdit->setText("99");
  dialog->GotoBtn->click();
  // Has to be fatal, since back() on an empty list is undefined.
  ASSERT_FALSE(dialogs.Shown.empty());
  EXPECT_EQ(dialogs.Shown.back().Msg, "The specified page does not exist");
  EXPECT_TRUE(dialog->isVisible());
  // The edit still holds the refused 99, yet the button, now reading Close, dismisses the dialog.
  dialog->OKBtn->click();
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(KorvelDialogCommandTest, AddBookmarkThenGotoLastBookmark) {
  Open("one\ntwo\nthree\n");
  Key(Qt::Key_Down);
  EXPECT_FALSE(Enabled("GotoBookmark1"));
  window.Command("AddBookmark1")->trigger();
  TAddBookmarkDlg* dialog = window.BookmarkDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Add Bookmark");
  EXPECT_EQ(dialog->BookmarkEdit->text(), "Bookmark1");
  EXPECT_EQ(dialog->CloseBtn->text(), "Cancel");
  Screenshot(*dialog, "add_bookmark_dialog.png");
  dialog->OKBtn->click();  // OK right away adds the proposed bookmark
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(Enabled("GotoBookmark1"));
  Key(Qt::Key_Down);
  ASSERT_EQ(window.Editor().GetCaretLine(), 2);
  window.Command("GotoBookmark1")->trigger();
  EXPECT_EQ(window.Editor().GetCaretLine(), 1);
  // A new text takes the bookmarks with it.
  window.Command("New1")->trigger();
  EXPECT_FALSE(Enabled("GotoBookmark1"));
}

TEST_F(KorvelDialogCommandTest, PageSetupSetsTheTopMarginAndRefusesABadOne) {
  Open("text\n");
  ASSERT_TRUE(RunModal<TPageSetupDlg>("PageSetup1", [&](TPageSetupDlg& Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), "Page Setup");
    // Help is used while the dialog is still open, and the steps below go on working in that same
    // dialog.
    Dialog.Buttons.HelpBtn->click();
    ASSERT_NE(window.HelpWindow(), nullptr);
    EXPECT_EQ(window.HelpWindow()->CurrentPage(), "page_setup.html");  // context 14
    // Two decimal points make this no measurement, so the first OK is refused; the second, with a
    // valid value, closes the dialog and lets RunModal return.
    Dialog.Margins[TPageSetupLogic::pfTop]->setText("1.5.5");
    Dialog.Buttons.OKBtn->click();
    EXPECT_TRUE(Dialog.isVisible());  // "Syntax Error in Measurement" keeps it open
    Dialog.Margins[TPageSetupLogic::pfTop]->setText("1.5\"");
    Dialog.Buttons.OKBtn->click();
  }, "page_setup_dialog.png"));
  ASSERT_FALSE(dialogs.Shown.empty());
  EXPECT_EQ(dialogs.Shown[0].Msg, "Syntax Error in Measurement");
  // The editor's margin index 3 is the top margin, in inches. The refused entry must have left no
  // trace in it.
  EXPECT_DOUBLE_EQ(window.Editor().GetPrintMargin(3), 1.5);
}

TEST_F(KorvelDialogCommandTest, TabStopsTakeTheListedStops) {
  Open("a\tb\n");
  ASSERT_TRUE(RunModal<TTabStopDialog>("TabStops1", [&](TTabStopDialog& Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), "Define Tab Stops");
    // Removes the stops already defined, so that the count of 1 checked below comes from the new
    // stop alone.
    Dialog.ClearAll->click();
    Dialog.TabStopEdit->setText("2");
    Dialog.SetBtn->click();
    EXPECT_EQ(Dialog.OKBtn->text(), "Close");
    // OK also adds whatever the edit holds, so it is emptied to leave the stop at 2 as the sole
    // one.
    Dialog.TabStopEdit->clear();
    Dialog.OKBtn->click();
  }, "tab_stops_dialog.png"));
  ASSERT_EQ(window.Editor().GetTabCount(), 1);
  EXPECT_DOUBLE_EQ(window.Editor().GetTabStop(0), 2.0);
}

TEST_F(KorvelDialogCommandTest, LineWrapSetsTheModeAndLength) {
  Open("text\n");
  ASSERT_TRUE(RunModal<TWrapOptionsDialog>("LineWrap1", [&](TWrapOptionsDialog& Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), "Line Wrap Options");
    Dialog.WrapOptions->button(opAbsoluteWrap)->click();
    // The length can be entered for this wrap mode, so the mode has to be chosen before the text
    // is set.
    EXPECT_TRUE(Dialog.LimitBox->isEnabled());
    Dialog.LimitBox->setText("40");
    // Return in the length box confirms the dialog, in place of a click on OK.
    QTest::keyClick(Dialog.LimitBox, Qt::Key_Return);
  }, "line_wrap_dialog.png"));
  EXPECT_EQ(window.Editor().GetWrapMode(), opAbsoluteWrap);
  EXPECT_EQ(window.Editor().GetMaxLineLength(), 40);
}

TEST_F(KorvelDialogCommandTest, PreferencesSetTheMailQuoteAndRefuseBadUndoLevels) {
  ASSERT_TRUE(RunModal<TPreferencesDlg>("MailQuotes1", [&](TPreferencesDlg& Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), "Preferences");
    Dialog.MailQuotes->setText("| ");
    // Starts with a digit but is not a number as a whole, so OK must refuse it and not take the
    // leading 1.
    Dialog.MaxUndoLevels->setText("1x");
    Dialog.Buttons.OKBtn->click();
    EXPECT_TRUE(Dialog.isVisible());
    Dialog.MaxUndoLevels->setText("25");
    Dialog.Buttons.OKBtn->click();
  }, "preferences_dialog.png"));
  ASSERT_FALSE(dialogs.Shown.empty());
  EXPECT_EQ(dialogs.Shown[0].Msg, "Error in entered number");
  // The quote was typed before the refused OK; it must survive the refusal and keep its trailing
  // blank.
  EXPECT_EQ(window.Editor().MailQuote, "| ");
  EXPECT_EQ(window.Editor().GetMaxUndoLevels(), 25);
}

TEST_F(KorvelDialogCommandTest, FileInformationSetsTheAttributes) {
  Open("some text\n");
  ASSERT_TRUE(RunModal<TFileInfo>("FileInformation1", [&](TFileInfo& Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), "File Information");
    EXPECT_EQ(Dialog.FileName->text().toStdString(), window.FileName());
    // Nine characters and the line feed.
    EXPECT_EQ(Dialog.CurrentSize->text(), "10 bytes");
    Dialog.Archived->setChecked(true);
    Dialog.OKBtn->click();
  }, "file_information_dialog.png"));
  // Masks the archive bit, so other attributes the file may have do not matter.
  EXPECT_EQ(window.Editor().FileAttributes & 32, 32);
}

TEST_F(KorvelDialogCommandTest, ReformatReplacesTheQuotePrefix) {
  Open("> one\n> two\n");
  // Queued beforehand: nothing is selected, so the command asks whether to reformat from the caret
  // onwards.
  dialogs.Answers = {mrYes};  // "Reformat text from this point onwards?"
  ASSERT_TRUE(RunModal<TReformatDlg>("ReformatQuotedText1", [&](TReformatDlg& Dialog) {
    EXPECT_EQ(Dialog.OldQuoteStr->text(), ">");
    // The proposed prefix lacks the blank; including it makes the blank part of what is replaced,
    // so it does not remain after the new prefix.
    Dialog.OldQuoteStr->setText("> ");
    Dialog.NewQuoteStr->setText(">> ");
    Dialog.OKBtn->click();
  }, "reformat_dialog.png"));
  // Both quoted lines are joined into one paragraph, which carries the new prefix once.
  EXPECT_EQ(Text(), ">> one two\n");
}

}  // namespace
