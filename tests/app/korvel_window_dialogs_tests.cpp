// The main window's dialogs and long commands: Find and Replace through their dialogs, printing to
// PDF through the print command and the print status window, the help window, the mail commands and
// a uudecode of a mail with two files through the start and end dialogs.
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QTabWidget>

#include <chrono>
#include <thread>

#include "app/page_setup_form.h"
#include "main_window_fixture.h"

namespace {

// Message boxes go through the fixture's dialogs: Answers has to be filled before the action that
// raises a box, and Shown keeps the boxes of the whole test, so the sizes checked below grow from
// 1 to 2.
TEST_F(KorvelMainWindowTest, FindRunsThroughItsDialogAndReportsTextNotFound) {
  Open("apple pear apple plum\n");
  Key(Qt::Key_F, Qt::ControlModifier);
  TFindDialog* dialog = window.FindDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Find");
  EXPECT_EQ(dialog->FindText(), "apple");  // the word at the caret
  Screenshot(*dialog, "find_dialog.png");
  // The search starts at the caret itself, so the match under it counts: the first click selects
  // columns 0 to 5. The second goes on from there to the next "apple", which starts at 11, after
  // "apple " (6) and "pear " (5).
  QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(window.Editor().GetSelStart().Col, 0);
  EXPECT_EQ(window.Editor().GetSelEnd().Col, 5);
  QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(window.Editor().GetSelStart().Col, 11);
  EXPECT_EQ(window.Editor().GetSelEnd().Col, 16);
  EXPECT_TRUE(dialog->isVisible());
  // Find Again (F3) from the text: no further match.
  window.ViewerHost().setFocus();
  EXPECT_TRUE(Enabled("FindAgain1"));
  // The selection stands on the last "apple" at 11 to 16 and only " plum" follows, so F3 fails
  // instead of wrapping round to column 0.
  dialogs.Answers = {mrOk};
  Key(Qt::Key_F3);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Text not found");
  EXPECT_EQ(dialogs.Shown[0].Type, mtError);
  // Upwards, with the case to match.
  dialog->FindEdit().setText("Apple");
  dialog->UpButton().setChecked(true);
  dialog->MatchCaseBox().setChecked(true);
  // Neither "apple" has a capital A, so this search fails and raises the second box.
  dialogs.Answers = {mrOk};
  QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(dialogs.Shown.size(), 2u);
  dialog->MatchCaseBox().setChecked(false);
  // The failed search left the selection at column 11. With the case ignored again, the upward
  // search from there reaches the match at 0.
  QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(window.Editor().GetSelStart().Col, 0);
  // Find again while the dialog is open: it opens anew with the word at the caret.
  window.ViewerHost().setFocus();
  // End goes to column 21, behind the last letter. Left then puts the caret at 20, inside "plum",
  // so that is the word proposed.
  Key(Qt::Key_End);
  Key(Qt::Key_Left);
  window.Command("Find1")->trigger();
  EXPECT_EQ(window.FindDialog()->FindText(), "plum");
  // The proposed text is selected, so what the user types replaces it.
  EXPECT_EQ(window.FindDialog()->FindEdit().selectedText().toStdString(), "plum");
  QTest::keyClicks(&window.FindDialog()->FindEdit(), "pear");
  EXPECT_EQ(window.FindDialog()->FindText(), "pear");
}

// Unlike Find, a second Replace command leaves an open dialog's fields alone: the caret stands at
// "one", yet the typed "two" and "three" survive. The rest goes through Replace and Replace All,
// which both work from the selection or caret onwards.
TEST_F(KorvelMainWindowTest, TheReplaceDialogFindsAndIsOnlyBroughtForwardWhenOpen) {
  Open("one two one\n");
  window.Command("Replace1")->trigger();
  TFindDialog* dialog = window.ReplaceDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Replace");
  EXPECT_EQ(dialog->FindText(), "one");
  Screenshot(*dialog, "replace_dialog.png");
  dialog->ReplaceEdit().setText("three");
  QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(window.Editor().GetSelStart().Col, 0);
  QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(window.Editor().GetSelStart().Col, 8);
  // A text that differs from the word in the selection, so a dialog filled anew would show "one"
  // here and fail the check below.
  dialog->FindEdit().setText("two");
  window.Command("Replace1")->trigger();
  EXPECT_EQ(dialog->FindText(), "two");
  EXPECT_EQ(dialog->ReplaceText(), "three");
  // Replace: the selection is not "two", so the next "two"... there is none after the caret.
  dialogs.Answers = {mrOk};
  // The selection is the second "one" at column 8, which doesn't match "two". Nothing is replaced;
  // the button searches on from there, and the only "two" lies before it at column 4.
  QTest::mouseClick(&dialog->ReplaceButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Text not found");
  // Replace All from the start replaces every "one" and tells the count.
  dialog->FindEdit().setText("one");
  window.ViewerHost().setFocus();
  // Replace All starts at the caret, which still stands at the second "one". Without Home the
  // first one would be left out and the count would be 1.
  Key(Qt::Key_Home);
  dialogs.Answers = {mrOk};
  QTest::mouseClick(&dialog->ReplaceAllButton(), Qt::LeftButton);
  EXPECT_EQ(Text(), "three two three\n");
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[1].Msg, "2 items replaced");
  // Replace: the found match is replaced, then the next is found.
  dialog->FindEdit().setText("three");
  dialog->ReplaceEdit().setText("3");
  window.ViewerHost().setFocus();
  Key(Qt::Key_Home);
  QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
  // Find Next has selected the "three" at column 0, so this click replaces it. The text becomes "3
  // two three", and the search goes on to the remaining "three", now at column 6 because the line
  // is four characters shorter.
  QTest::mouseClick(&dialog->ReplaceButton(), Qt::LeftButton);
  EXPECT_EQ(Text(), "3 two three\n");
  EXPECT_EQ(window.Editor().GetSelStart().Col, 6);
}

// Find Again repeats the search only, whatever the Replace dialog's buttons did before it.
TEST_F(KorvelMainWindowTest, FindAgainAfterReplaceAllOnlySearches) {
  // The replacement contains the search text, so a repeated replace would show at once: F3 would
  // turn "cats" into "catss".
  Open("cat cat\n");
  window.Command("Replace1")->trigger();
  TFindDialog& dialog = *window.ReplaceDialog();
  dialog.FindEdit().setText("cat");
  dialog.ReplaceEdit().setText("cats");
  dialogs.Answers = {mrOk};
  QTest::mouseClick(&dialog.ReplaceAllButton(), Qt::LeftButton);
  ASSERT_EQ(Text(), "cats cats\n");
  // Back in the text, where F3 belongs.
  window.activateWindow();
  window.ViewerHost().setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.ViewerHost().hasFocus());
  // From the start of the text, the two F3 presses select the "cat" at column 0 and then the one
  // at 5, behind "cats ". A third press finds nothing more.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_F3);
  Key(Qt::Key_F3);
  EXPECT_EQ(Text(), "cats cats\n");
  EXPECT_EQ(window.Editor().GetSelStart().Col, 5);
  dialogs.Answers = {mrOk};
  Key(Qt::Key_F3);
  // The first box was the count from Replace All, the second comes from the third F3.
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[1].Msg, "Text not found");
  EXPECT_EQ(Text(), "cats cats\n");
}

// A Replace All started from the dialog, which keeps the focus, shows its progress and how to cancel.
TEST_F(KorvelMainWindowTest, AReplaceAllFromTheDialogShowsTheProgressMeter) {
  // Every line holds "menu" once, which gives the 2000 in the message, and the run is long enough
  // to report progress. The lone byte E9 before a space is not valid UTF-8, so the text cannot be
  // taken for that encoding.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + " of the caf\xe9 menu -- see it\n";
  Open(text);
  window.Command("Replace1")->trigger();
  TFindDialog& dialog = *window.ReplaceDialog();
  dialog.FindEdit().setText("menu");
  dialog.ReplaceEdit().setText("card");
  dialog.activateWindow();
  dialog.FindEdit().setFocus();
  QCoreApplication::processEvents();
  // The case depends on the text not having the focus; with the focus in the text this would test
  // the ordinary path.
  ASSERT_FALSE(window.ViewerHost().hasFocus());
  bool meterSeen = false;
  QString statusSeen;
  // The window's own handler is kept and called from the wrappers below, since they replace it and
  // the meter and the status text depend on it.
  const auto progress = window.Editor().OnProgressEvent;
  window.Editor().OnProgressEvent = [&](TLinesViewer& Sender, Longint Done, Longint Total, bool& Cancel) {
    // The window's handler runs first, so that the meter and status are looked at after it has
    // reacted to this report. The values are noted during the run because both are gone again once
    // the command returns.
    progress(Sender, Done, Total, Cancel);
    if (!meterSeen && window.ProgressVisible()) Screenshot(window, "replace_all_from_dialog.png");
    meterSeen = meterSeen || window.ProgressVisible();
    if (statusSeen.isEmpty()) statusSeen = window.StatusText();
  };
  dialogs.Answers = {mrOk};
  QTest::mouseClick(&dialog.ReplaceAllButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "2000 items replaced");
  EXPECT_TRUE(meterSeen);
  EXPECT_EQ(statusSeen.toStdString(), "ESC to Cancel");
  EXPECT_FALSE(window.ProgressVisible());
  EXPECT_NE(window.StatusText().toStdString(), "ESC to Cancel");
  // Esc typed into the dialog while it runs asks to abandon it, as in the text.
  window.Editor().CollapseSelection(TTextPos{});
  // The second run replaces from the caret too, so it has to start at the top again to have all
  // 2000 lines before it.
  window.Editor().MoveCaretToOffset(0, false);
  dialog.FindEdit().setText("card");
  dialog.ReplaceEdit().setText("menu");
  bool escaped = false;
  window.Editor().OnProgressEvent = [&](TLinesViewer& Sender, Longint Done, Longint Total, bool& Cancel) {
    progress(Sender, Done, Total, Cancel);
    // Esc is sent once, and not at the report with nothing done yet, so the operation is
    // interrupted in the middle of its work.
    if (escaped || Done == 0) return;
    escaped = true;
    // Typed while the operation looks at its input (timers run then), into the dialog.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog.FindEdit(), Qt::Key_Escape); });
    // Long enough for the operation to look at its input again at its next step.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  // Two boxes come up in this order: Yes to the question whether to abandon, then OK to the
  // closing message. With the box of the first run that makes three.
  dialogs.Answers = {mrYes, mrOk};
  QTest::mouseClick(&dialog.ReplaceAllButton(), Qt::LeftButton);
  // The wrapper refers to locals of this test, so the window's handler goes back before the
  // checks, where a failing ASSERT would leave the test at once.
  window.Editor().OnProgressEvent = progress;
  ASSERT_EQ(dialogs.Shown.size(), 3u);
  EXPECT_EQ(dialogs.Shown[1].Msg, "Abandon Operation?");
  // An abandoned run must not claim the full count.
  EXPECT_NE(dialogs.Shown[2].Msg, "2000 items replaced");
  // Esc closes a find dialog when nothing runs, as another test here shows; during the operation
  // it has to go to the operation instead.
  EXPECT_TRUE(dialog.isVisible());
}

// Installs Printer when it prints to a PDF that pdftotext can read back; else why not (nothing installed).
std::string PdfPrinterUnavailable(TQtPrinter& Printer) {
  // The shell's "command -v" returns a status other than zero when the program isn't found.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) return "pdftotext is not installed";
  if (!Printer.PrintsToFile()) return "a printer is installed";
  // SetPrinter is given the address of the caller's local object. A test that gets the empty
  // result therefore calls SetPrinter(nullptr) after printing, before that object goes out of
  // scope.
  SetPrinter(&Printer);
  return "";
}

// The form feed makes two pages of the text, and page 2 alone is chosen. The PDF is turned back
// into text to see which page was printed and that the header carries the file's path.
TEST_F(KorvelMainWindowTest, PrintWritesAPdfThroughThePrintCommand) {
  TQtPrinter printer;
  if (const std::string why = PdfPrinterUnavailable(printer); !why.empty()) GTEST_SKIP() << why;
  const std::string path = Open("First page line\n\fSecond page line\n", "printed.txt");
  bool asked = false;
  // AskPrint stands in for the print dialog: it gets the facts the dialog would offer, fills in
  // Choice and returns true to go on.
  window.AskPrint = [&](bool HasSelection, Longint PageCount, TKorvel::TPrintChoice& Choice) {
    asked = true;
    EXPECT_FALSE(HasSelection);
    EXPECT_EQ(PageCount, 2);
    Choice.Range = 2;
    Choice.FromPage = 2;
    Choice.ToPage = 2;
    return true;
  };
  dialogs.Answers = {mrNo};  // not wrapped to the printer's width
  window.Command("Print1")->trigger();
  // Taken out before the checks, since a failing ASSERT returns from the test and destroys the
  // local printer.
  SetPrinter(nullptr);
  EXPECT_TRUE(asked);
  ASSERT_FALSE(dialogs.Shown.empty());
  EXPECT_EQ(dialogs.Shown[0].Msg, "Wrap text to printer width?");
  // The output takes the text's name with the extension changed, in the same directory:
  // printed.txt gives printed.pdf.
  const std::string pdf = temp.Path("printed.pdf");
  ASSERT_EQ(printer.GetLastOutputFile(), pdf);
  const std::string text = temp.Path("printed-pdf.txt");
  ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + text + "'").c_str()), 0);
  const std::string printed = TTempDir::Content(text);
  EXPECT_NE(printed.find("Second page line"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("First page line"), std::string::npos) << printed;
  EXPECT_NE(printed.find(path), std::string::npos) << "the title is the file's name";
  ASSERT_NE(window.PrintStatus(), nullptr);
  EXPECT_FALSE(window.PrintStatus()->isVisible());
  // The status counts the pages being printed and not those of the text: the one page chosen out
  // of two is "Page 1 of 1".
  EXPECT_EQ(window.PrintStatus()->StatusLine().toStdString(), "Page 1 of 1");
}

// A UTF-8 text: the Page Setup title reaches the page header as its characters, and Replace Block puts
// in characters Windows-1252 lacks.
TEST_F(KorvelMainWindowTest, AUtf8TextsPageTitleIsPrintedAndItsBlockReplacedWithItsCharacters) {
  TQtPrinter printer;
  if (const std::string why = PdfPrinterUnavailable(printer); !why.empty()) GTEST_SKIP() << why;
  // The literals are split because a hex escape takes in all the hex digits that follow: without
  // the break, "\xA4b" and "\x9Fe" would each be read as one number too large for a byte.
  Open("\xC3\xA4" "b Stra\xC3\x9F" "e\n\xC3\xA4" "b Weg\n", "bericht.txt");
  ASSERT_EQ(window.Editor().GetTextEncoding(), teUtf8);
  const QString title = QString::fromUtf8("Bericht \xE2\x80\x93 M\xC3\xA4rz");  // "Bericht – März"
  // A modal dialog blocks the command that opens it, so its answer is queued beforehand and runs
  // in the dialog's own event loop. Answer is captured by copy because the function passed in is
  // gone by the time the timer fires.
  const auto answerModal = [](const std::function<void(QWidget&)>& Answer) {
    QTimer::singleShot(0, [Answer] {
      if (QWidget* modal = QApplication::activeModalWidget()) Answer(*modal);
    });
  };
  answerModal([&](QWidget& Modal) {
    auto* setup = dynamic_cast<TPageSetupDlg*>(&Modal);
    ASSERT_NE(setup, nullptr);
    setup->TitleEdit().setText(title);
    setup->accept();
  });
  window.Command("PageSetup1")->trigger();
  window.AskPrint = [](bool, Longint, TKorvel::TPrintChoice&) { return true; };
  dialogs.Answers = {mrNo};
  window.Command("Print1")->trigger();
  SetPrinter(nullptr);
  const std::string text = temp.Path("bericht-pdf.txt");
  ASSERT_EQ(std::system(("pdftotext '" + temp.Path("bericht.pdf") + "' '" + text + "'").c_str()), 0);
  const std::string printed = TTempDir::Content(text);
  EXPECT_NE(printed.find(title.toUtf8().toStdString()), std::string::npos) << printed;
  EXPECT_NE(printed.find("Stra\xC3\x9F" "e"), std::string::npos) << printed;

  // The column block over "ä" of both lines, two bytes each.
  window.Editor().SetSelection(TTextPos{0, 0}, TTextPos{2, 1}, slColumn);
  // Pending events run before the state of the Replace Block command is looked at.
  QCoreApplication::processEvents();
  ASSERT_EQ(window.Editor().GetSelMode(), slColumn);
  ASSERT_TRUE(Enabled("ReplaceBlock1")) << window.Editor().GetState();
  answerModal([](QWidget& Modal) {
    auto* input = dynamic_cast<QInputDialog*>(&Modal);
    ASSERT_NE(input, nullptr);
    input->setTextValue(QString::fromUtf8("\xE2\x9C\x93"));  // "✓"
    input->accept();
  });
  window.Command("ReplaceBlock1")->trigger();
  // In both lines the two bytes of the "ä" give way to the three bytes of the "✓", and the "b"
  // after them stays whole. A block cut at one byte would have left half a character behind.
  EXPECT_EQ(Text(), "\xE2\x9C\x93" "b Stra\xC3\x9F" "e\n\xE2\x9C\x93" "b Weg\n");
}

// One printer serves both texts, so the second round shows that the proposed file follows the open
// text and doesn't stay at first.pdf.
TEST_F(KorvelMainWindowTest, ThePrintDialogProposesThePdfNamedAfterEachText) {
  TQtPrinter printer;
  SetPrinter(&printer);
  if (printer.QtPrinter().outputFormat() != QPrinter::PdfFormat) {
    SetPrinter(nullptr);
    GTEST_SKIP() << "a printer is installed";
  }
  // The real dialog, accepted as it stands, for two texts one after the other.
  for (const char* name : {"first.txt", "second.txt"}) {
    Open("some text\n", name);
    // The last three characters are exchanged: "first.txt" has 9, so positions 6 to 8 become "pdf"
    // and the result is "first.pdf".
    const std::string pdf = temp.Path(std::string(name).replace(std::string(name).size() - 3, 3, "pdf"));
    QString proposed;
    // Set before the command, which doesn't return until the dialog is closed; the timer fires
    // inside the dialog's event loop. The name is read from the printer before accept, so it is
    // the proposal and not the result.
    QTimer::singleShot(50, [&] {
      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        proposed = printer.QtPrinter().outputFileName();
        Screenshot(*dialog, "print_dialog.png");
        dialog->accept();
      }
    });
    dialogs.Answers = {mrNo};  // not wrapped to the printer's width
    window.Command("Print1")->trigger();
    EXPECT_EQ(proposed.toStdString(), pdf);
    EXPECT_EQ(printer.GetLastOutputFile(), pdf);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pdf))) << pdf;
  }
  SetPrinter(nullptr);
}

// The same command runs twice, first with "one" selected and then without a selection. The dialog
// is rejected both times, so only what it offers is tested.
TEST_F(KorvelMainWindowTest, ThePrintDialogOffersTheSelectionOnlyWithOne) {
  TQtPrinter printer;
  SetPrinter(&printer);
  Open("one\n\ftwo\n");
  std::vector<bool> offered;
  const auto answerDialog = [&] {
    QTimer::singleShot(50, [&] {
      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        offered.push_back(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_EQ(dialog->maxPage(), 2);
        dialog->reject();
      }
    });
  };
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  answerDialog();
  window.Command("Print1")->trigger();
  // Moving the caret without Shift drops the selection, so the second dialog must not offer it.
  Key(Qt::Key_Right);
  answerDialog();
  window.Command("Print1")->trigger();
  SetPrinter(nullptr);
  EXPECT_EQ(offered, (std::vector<bool>{true, false}));
  EXPECT_TRUE(dialogs.Shown.empty());  // cancelled: nothing printed, nothing asked
}

TEST_F(KorvelMainWindowTest, PrintingWithoutAPrinterSaysSo) {
  // The printer is shared by the whole program, so this holds only if the tests that install one
  // take it out again.
  ASSERT_EQ(Printer(), nullptr);
  Open("text\n");
  window.PrintBtnClick();
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Unable to access Printer - Please check your printer setup");
}

TEST_F(KorvelMainWindowTest, EveryHelpContextHasAPageAndTheSearchFindsPages) {
  const std::vector<THelpPage> pages = ReadHelpContents(KORVEL_HELP_DIR);
  // Gathers the context numbers of all the pages, so that each number in the list below can be
  // looked up whichever page serves it.
  std::set<int> contexts;
  for (const THelpPage& page : pages) {
    EXPECT_TRUE(QFile::exists(QString::fromStdString(std::string(KORVEL_HELP_DIR) + "/" + page.File))) << page.File;
    contexts.insert(page.Contexts.begin(), page.Contexts.end());
  }
  for (const int context : {3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
    EXPECT_EQ(contexts.count(context), 1u) << context;
  }
  window.Command("Introduction1")->trigger();
  ASSERT_NE(window.HelpWindow(), nullptr);
  EXPECT_EQ(window.HelpWindow()->CurrentPage(), "introduction.html");
  EXPECT_TRUE(window.HelpWindow()->Browser().toPlainText().contains("background"));
  Screenshot(*window.HelpWindow(), "help_window.png");
  window.ShowHelpContext(17);
  EXPECT_EQ(window.HelpWindow()->CurrentPage(), "uudecode.html");
  // A number no page is meant to have leads to the index page instead of leaving the last page
  // open.
  window.ShowHelpContext(999);
  EXPECT_EQ(window.HelpWindow()->CurrentPage(), "index.html");
  const std::vector<std::string> found = window.HelpWindow()->Search("XDG_CONFIG_HOME korvel.ini");
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), "settings.html");
  EXPECT_TRUE(window.HelpWindow()->Search("nosuchwordanywhere").empty());
  // Choosing the search tab with the mouse puts the typing into its field.
  auto* tabs = window.HelpWindow()->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  window.HelpWindow()->ShowContents();
  // QTabWidget reports a change only when the index really changes, which is why the contents tab
  // is shown first. The check asks the help window for its focus widget, so it doesn't depend on
  // the window being active.
  tabs->setCurrentIndex(1);
  EXPECT_NE(qobject_cast<QLineEdit*>(window.HelpWindow()->focusWidget()), nullptr);
  TAboutBox about(&window);
  EXPECT_EQ(about.findChild<QLabel*>("Version")->text().toStdString(), "Issue 2.2c");
}

// Calls the decoder's start handler directly with a name and a cancel flag, both of which it may
// change, and looks at what comes back for each of the three answers.
TEST_F(KorvelMainWindowTest, TheUUDecodeQuestionSavesUnderTheChosenNameOrTheTextsOwn) {
  // Save with a name chosen; Save with the Save dialog cancelled keeps the decoder's name; Ignore.
  const struct {
    bool Save;
    std::string Chosen;
    std::string Expected;
    bool Cancel;
  } cases[] = {{true, "/chosen/dir/out.zip", "/chosen/dir/out.zip", false},
               {true, "", "found.zip", false},
               {false, "unused", "found.zip", true}};
  for (const auto& c : cases) {
    std::string suggested;
    window.AskUUDecode = [&](TUUDecodeDlg& Dialog) {
      EXPECT_EQ(Dialog.Text().toStdString(), "uuencoding of found.zip detected");
      EXPECT_EQ(Dialog.windowTitle().toStdString(), "UUDecode File");
      Screenshot(Dialog, "uudecode_dialog.png");
      return c.Save;
    };
    // An empty result means that the Save dialog was cancelled. In the third case "unused" would
    // turn up in the name if the Save dialog were asked after Ignore.
    window.AskSaveFileName = [&](const std::string&, const std::string& Suggested) {
      suggested = Suggested;
      return c.Chosen;
    };
    std::string name = "found.zip";
    // Starts as the opposite of what is expected, so the check fails if the handler leaves the
    // flag untouched: the first case starts with true and must end with false.
    bool cancel = !c.Cancel;
    window.MailEditor1StartDecode(name, cancel);
    EXPECT_EQ(name, c.Expected);
    EXPECT_EQ(cancel, c.Cancel);
    if (c.Save) {
      EXPECT_EQ(suggested, "found.zip");
    }
    EXPECT_TRUE(Host().hasFocus());
  }
}

// No printer is needed here: the editor's busy and printing states are set by hand and its
// progress event is called as a print would call it.
TEST_F(KorvelMainWindowTest, PrintStatusShowsThePageAndCancelStopsAtTheNextReport) {
  Open("text\n");
  window.Editor().SetState(stBusy | stPrinting, true);
  ASSERT_NE(window.PrintStatus(), nullptr);
  EXPECT_TRUE(window.PrintStatus()->isVisible());
  EXPECT_FALSE(window.ProgressVisible());
  // Set to true so that the handler has to write false itself while nobody has pressed Cancel.
  bool cancel = true;
  window.Editor().OnProgressEvent(window.Editor(), 2, 5, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(window.PrintStatus()->StatusLine().toStdString(), "Page 2 of 5");
  Screenshot(*window.PrintStatus(), "print_status.png");
  EXPECT_TRUE(InputPassesWhileBusy(window.PrintStatus()->findChild<QPushButton*>("Button1")))
      << "Cancel is pressed while the print pumps the messages";
  // The click by itself stops nothing. It is remembered, and the next progress report hands it
  // back to the print through the cancel flag.
  window.PrintStatus()->findChild<QPushButton*>("Button1")->click();
  window.Editor().OnProgressEvent(window.Editor(), 3, 5, cancel);
  EXPECT_TRUE(cancel);
  window.Editor().SetState(stBusy | stPrinting, false);
  EXPECT_FALSE(window.PrintStatus()->isVisible());
  // The next print starts uncancelled.
  window.Editor().SetState(stBusy | stPrinting, true);
  // The flag still holds true from the cancelled run, so the false below shows that the new print
  // has forgotten the click.
  window.Editor().OnProgressEvent(window.Editor(), 1, 5, cancel);
  EXPECT_FALSE(cancel);
  window.Editor().SetState(stBusy | stPrinting, false);
}

TEST_F(KorvelMainWindowTest, TheFindDialogMovesOutOfTheWayOfTheMatch) {
  Open("one\ntwo\nthree target\n");
  window.Command("Find1")->trigger();
  TFindDialog& dialog = *window.FindDialog();
  dialog.FindEdit().setText("target");
  // Over the third line, where the match is.
  const int lineHeight = window.Editor().GetLineHeight();
  // The match starts at column 6, behind "three ", in the third line. The point is that column
  // times the character width behind the left margin, and one pixel below the top of the line, in
  // screen coordinates like the dialog's frame.
  const QPoint matchAt = Host().mapToGlobal(QPoint(window.Editor().GetLeftMargin() + 6 * window.Editor().GetCharWidth(), 2 * lineHeight + 1));
  // Puts the match 20 pixels right of and 5 below the dialog's corner, so that the dialog really
  // covers it before the search.
  dialog.move(matchAt - QPoint(20, 5));
  QCoreApplication::processEvents();
  QTest::mouseClick(&dialog.FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(window.Editor().GetSelStart().Col, 6);
  const TRect frame = dialog.GetWindowRect();
  // The right and bottom edges lie outside the frame, so a dialog that ends exactly at the match
  // doesn't count as covering it.
  const bool covers = matchAt.x() >= frame.Left && matchAt.x() < frame.Right && matchAt.y() >= frame.Top &&
                      matchAt.y() < frame.Bottom;
  EXPECT_FALSE(covers) << frame.Left << "," << frame.Top << " " << frame.Right << "," << frame.Bottom;
}

TEST_F(KorvelMainWindowTest, ClosingTheFindDialogGivesTheFocusBackToTheText) {
  Open("word\n");
  window.Command("Find1")->trigger();
  ASSERT_NE(window.FindDialog(), nullptr);
  QTest::keyClick(&window.FindDialog()->FindEdit(), Qt::Key_Escape);
  EXPECT_FALSE(window.FindDialog()->isVisible());
  EXPECT_TRUE(Host().hasFocus());
}

TEST_F(KorvelMainWindowTest, TheMailAndTextCommandsReachTheEditor) {
  Open("first line\nsecond line\n");
  window.Editor().SetWrapMode(opNone);
  QApplication::clipboard()->setText("quoted");
  QCoreApplication::processEvents();
  Key(Qt::Key_F6);  // Paste Quote
  // The clipboard text has no line end, yet the quotation gets one, so "first line" stays a line
  // of its own. The caret is then at its start, which is where Flow Text begins.
  EXPECT_EQ(Text(), ">quoted\nfirst line\nsecond line\n");
  // Flow Text without a selection asks first; No leaves the text.
  dialogs.Answers = {mrNo};
  Key(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Reformat text from this point onwards?");
  EXPECT_EQ(Text(), ">quoted\nfirst line\nsecond line\n");
  dialogs.Answers = {mrYes};
  Key(Qt::Key_F5, Qt::ShiftModifier);
  // The line ends after the caret become spaces, the last one too, hence the trailing space. The
  // quoted line above the caret is left out.
  EXPECT_EQ(Text(), ">quoted\nfirst line second line ");
  // Capitalise Words on the word at the caret.
  Key(Qt::Key_Home);
  // Flow Text has joined everything into one line, so the caret was sent back to its start first.
  // With no selection only "first" changes, not the words after it.
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Text(), ">quoted\nFirst line second line ");
  EXPECT_TRUE(Host().hasFocus());
}

TEST_F(KorvelMainWindowTest, AQuotationThatBringsTheScrollBarLeavesTheCaretAfterIt) {
  // The text fills the window without a scroll bar; the quotation at its end makes the bar appear,
  // and the window's resize that follows must not take the caret back to where the quotation began.
  std::string text;
  // One line fewer than fit, each with a line end, so the caret at the end of the text stands in
  // the last visible row.
  for (int i = 0; i < window.Editor().GetVisibleRows() - 1; ++i) text += "line " + std::to_string(i) + "\n";
  Open(text);
  window.Editor().SetWrapMode(opNone);
  Key(Qt::Key_End, Qt::ControlModifier);
  QApplication::clipboard()->setText("first\nsecond\nthird\n");
  QCoreApplication::processEvents();
  Key(Qt::Key_F6);  // Paste Quote
  const std::string quotation = ">first\n>second\n>third\n";
  // The quotation is three characters longer than the clipboard text, one ">" for each line, and
  // the caret has to be behind all of it.
  EXPECT_EQ(window.Editor().GetCaretOffset(), static_cast<Longint>(text.size() + quotation.size()));
  EXPECT_EQ(window.Editor().GetCaretLine(), window.Editor().GetVisibleRows() + 2);
  // What goes in at the caret follows the quotation.
  QTest::keyClicks(&Host(), "x");
  EXPECT_EQ(Text(), text + quotation + "x");
}

// The files differ on purpose: one has 3010 bytes of plain letters, the other is short and ends in
// bytes that are not text. Both must come back byte for byte.
TEST_F(KorvelMainWindowTest, AMailWithTwoFilesIsDecodedThroughTheStartAndEndDialogs) {
  const std::string first = temp.Path("first.bin");
  const std::string second = temp.Path("second.bin");
  TTempDir::Put(first, std::string(3000, 'a') + "first file");
  TTempDir::Put(second, "second file\n\x01\x02\xff");
  const std::string mail = Open("From: someone\n\nTwo files follow.\n");
  {
    bool cancel = false;
    TUUEncoder encoder;
    TEditStream& store = *window.Editor().EditStore();
    // The encoder writes straight into the open text's store. Size() is asked again for the second
    // file, so that it lands behind the first one and not on top of it.
    encoder.Encode(first, "first.bin", store, store.Size(), cancel);
    encoder.Encode(second, "second.bin", store, store.Size(), cancel);
  }
  const std::string out = temp.Path("out");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out)));
  std::vector<std::string> asked;
  window.AskUUDecode = [&](TUUDecodeDlg& Dialog) {
    asked.push_back(Dialog.Text().toStdString());
    return true;
  };
  // The first goes where the Save dialog says; the second's Save dialog is cancelled: its own name.
  int saves = 0;
  // Where a file goes that keeps its own name. The second one is found there, although its message
  // names it without a directory.
  window.Editor().DecodeDirectory = out;
  window.AskSaveFileName = [&](const std::string&, const std::string& Suggested) {
    return saves++ == 0 ? out + "/chosen-" + Suggested : std::string();
  };
  // One answer for each file, since each successful decode ends with a message of its own.
  dialogs.Answers = {mrOk, mrOk};
  window.Command("UUDecode1")->trigger();
  EXPECT_EQ(asked, (std::vector<std::string>{"uuencoding of first.bin detected", "uuencoding of second.bin detected"}));
  EXPECT_EQ(TTempDir::Content(out + "/chosen-first.bin"), TTempDir::Content(first));
  EXPECT_EQ(TTempDir::Content(out + "/second.bin"), TTempDir::Content(second));
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Successful Decode of " + out + "/chosen-first.bin - file and section checksums OK");
  EXPECT_EQ(dialogs.Shown[1].Msg, "Successful Decode of second.bin - file and section checksums OK");
  EXPECT_EQ(dialogs.Shown[1].Type, mtInformation);
}

TEST_F(KorvelMainWindowTest, TheSaveDialogProposesTheNameAsItStands) {
  // The real dialog: a decoded attachment or a text of another kind keeps its extension.
  const auto askReal = window.AskSaveFileName;
  // The two names that don't end in .txt would show an extension added or exchanged by the dialog;
  // letter.txt is the ordinary case.
  for (const char* name : {"att.bin", "notes.md", "letter.txt"}) {
    const std::string path = temp.Path(name);
    QString proposed;
    // The call below blocks until the dialog closes, so a repeating timer looks for the dialog
    // from inside its event loop and answers it once it is visible. The timer removes itself with
    // deleteLater, as it is still in its own handler at that point.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      auto* dialog = window.findChild<QFileDialog*>();
      if (dialog == nullptr || !dialog->isVisible()) return;
      poll->deleteLater();
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      proposed = edit->text();
      Screenshot(*dialog, "save_dialog.png");
      QTest::keyClick(edit, Qt::Key_Return);
    });
    poll->start(20);
    // Return accepts the proposal unchanged, so the path that went in has to come out again.
    EXPECT_EQ(askReal("Save", path), path) << name;
    EXPECT_EQ(proposed.toStdString(), name);
  }
}

TEST_F(KorvelMainWindowTest, AtStartTheOpenDialogProposesTheMostRecentFileWhereItIs) {
  // The last file came from the command line: the last Open directory is not its directory.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temp.Path("mail"))));
  const std::string recent = temp.Path("mail/letter.txt");
  TTempDir::Put(recent, "Dear all,\n");
  const std::string ini = temp.Path("korvel.ini");
  // A list of recent files with one entry, in a directory that the settings don't name as the last
  // Open directory.
  TTempDir::Put(ini, "[Filenames]\nFilename1=" + recent + "\nCount=1\n[Editor]\nStartUp=1\n");
  window.SettingsFile = ini;
  window.LoadSettingsFile();
  QString directory;
  QString proposed;
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    auto* dialog = window.findChild<QFileDialog*>();
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll->deleteLater();
    // Directory and name are both noted before Return, while they are still the dialog's proposal.
    directory = dialog->directory().absolutePath();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    proposed = name->text();
    QTest::keyClick(name, Qt::Key_Return);  // Open as proposed
    // If Return didn't close the dialog, it is rejected, so that the test fails at its checks
    // instead of waiting forever.
    if (dialog->isVisible()) dialog->reject();
  });
  poll->start(20);
  window.ApplyStartupOption();
  // The file may be opened after the call has returned, so the loop gives it up to 200 times 10
  // ms, about two seconds, and ends as soon as a name is there.
  for (int i = 0; i < 200 && window.FileName().empty(); ++i) QTest::qWait(10);
  EXPECT_EQ(directory.toStdString(), temp.Path("mail"));
  EXPECT_EQ(proposed.toStdString(), "letter.txt");
  EXPECT_EQ(window.FileName(), recent);
}

TEST_F(KorvelMainWindowTest, TheOpenDialogOpensAFileReadOnlyWhenAsked) {
  const std::string path = temp.Path("letter.txt");
  TTempDir::Put(path, "keep me\n");
  // The hook runs the window's real dialog function after starting the timer that will answer it.
  // The file name comes back as the result, and the read-only choice through the reference.
  window.AskOpenFileName = [&](bool& ReadOnly) {
    // The window's own dialog, answered as a user would once it shows.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      auto* dialog = window.findChild<QFileDialog*>();
      if (dialog == nullptr || !dialog->isVisible()) return;
      poll->deleteLater();
      auto* box = dialog->findChild<QCheckBox*>("ReadOnlyBox");
      EXPECT_NE(box, nullptr);
      // A missing box is reported but doesn't end the handler, so the dialog still gets its name
      // and Return and the command can finish.
      if (box != nullptr) box->setChecked(true);
      Screenshot(*dialog, "open_dialog.png");
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      // The full path is entered, so the directory in which the dialog happened to open doesn't
      // matter. The command then has to remember the file's directory as the Open directory, which
      // is checked below.
      name->setText(QString::fromStdString(path));
      QTest::keyClick(name, Qt::Key_Return);
    });
    poll->start(20);
    return window.OpenDialogFileName(ReadOnly);
  };
  window.Command("OpenItem")->trigger();
  EXPECT_EQ(window.FileName(), path);
  EXPECT_EQ(window.Settings().OpenDir + "/letter.txt", path);
  EXPECT_TRUE(window.Editor().GetReadOnly());
  // Back in the text once the window is active again.
  for (int i = 0; i < 50 && !Host().hasFocus(); ++i) QTest::qWait(10);
  EXPECT_TRUE(Host().hasFocus());
}

}  // namespace
