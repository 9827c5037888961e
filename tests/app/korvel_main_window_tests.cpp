// The main window as a user meets it, in a real (offscreen) Qt window: the menus and their hints, the
// command-enabling table, the status bar panels, Find through its dialog, printing to PDF through the
// print command, the recent files and file names shown through the file system's encoding, the help
// pages, and the focus coming back to the text after a dialog. Message boxes are answered from a script.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <array>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "app/about_box.h"
#include "app/find_dialog.h"
#include "app/help_window.h"
#include "app/korvel_window.h"
#include "app/print_status.h"
#include "app/uudecode_dialog.h"
#include "appcore/command_line.h"
#include "editor/progress_meter.h"
#include "platform/printer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_control_host.h"
#include "platform/qt/qt_primary_selection.h"
#include "platform/qt/qt_printer.h"
#include "support/temp_dir.h"
#include "uucodec/uu_encoder.h"
#include "support/test_message_dialog.h"
#include "view/view_state.h"

namespace {

QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "korvel_main_window_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* app = new QApplication(argc, argv);
    static TQtApplicationBackend backend;
    static TQtClipboard clipboard;
    return app;
  }();
  return *application;
}

class KorvelMainWindowTest : public ::testing::Test {
 protected:
  KorvelMainWindowTest() {
    window.HelpDirectory = KORVEL_HELP_DIR;
    window.resize(720, 360);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    window.ViewerHost().setFocus();
    QCoreApplication::processEvents();
  }
  QWidget& Host() { return window.ViewerHost(); }
  void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) { QTest::keyClick(&Host(), K, Modifiers); }
  std::string Open(const std::string& Bytes, const std::string& Name = "letter.txt") {
    const std::string path = temp.Path(Name);
    TTempDir::Put(path, Bytes);
    EXPECT_TRUE(window.OpenFile(path));
    Idle();
    return path;
  }
  // Lays the whole text out, as idle time does.
  void Idle() {
    bool done = false;
    while (!done) window.Editor().IdleHandler(Application(), done);
    QCoreApplication::processEvents();
  }
  bool Enabled(const char* Name) {
    QAction* action = window.Command(Name);
    EXPECT_NE(action, nullptr) << Name;
    return action != nullptr && action->isEnabled();
  }
  std::string Text() {
    TEditStream& store = *window.Editor().EditStore();
    std::string text(static_cast<size_t>(store.Size()), '\0');
    store.ReadText(text.data(), 0, store.Size());
    return text;
  }
  void Screenshot(QWidget& Widget, const char* Name) {
    if (const char* dir = std::getenv("KORVEL_SCREENSHOT_DIR")) Widget.grab().save(QString::fromLocal8Bit(dir) + "/" + Name);
  }

  QApplication& application = TestApplication();
  TTempDir temp;
  TTestMessageDialog dialogs;
  TKorvel window;
};

struct TMenuItemCase {
  const char* Name;
  const char* Caption;
  const char* Shortcut;
  const char* Hint;
};

TEST_F(KorvelMainWindowTest, MenuItemsCarryTheirCaptionsShortcutsAndHints) {
  const TMenuItemCase cases[] = {
      {"OpenItem", "&Open...", "Ctrl+O", "Open a file"},
      {"RevertItem", "&Revert", "", "Reverts to orginal version of file"},
      {"ExitItem", "E&xit", "Alt+X", "Exit application"},
      {"Undo1", "&Undo", "", "Undo last edit"},
      {"Redo1", "&Redo", "Ctrl+R", "Undoes the last Undo"},
      {"PasteQuote1", "Paste &Quote", "F6", "Paste with Mail Quotes"},
      {"ReformatQuotedText1", "Ref&ormat Quoted Text", "Ctrl+F5", "Reformats select text into quoted paragraphs"},
      {"ZoomOut1", "Zoom &Out", "Ctrl+Z", "Zooms out by x2"},
      {"FindAgain1", "Find &Again", "F3", "Repeat last search"},
      {"ToggleWrapMode1", "To&ggle Wrap Mode", "F8", "Toggles the wrap mode"},
      {"WPMode1", "&WPMode\tCtrl+F5", "", "Toggles WP Mode on/off"},
      {"Introduction1", "&Introduction", "", "Shows Korvel Introductino"},
      {"FlowText2", "Flo&w Text", "", "Flow Text into Paragraphs"},
      {"SaveBtn", "Save", "", ""},
      {"FlowTextBtn", "Flow Text", "", "Flow Text"},
  };
  for (const TMenuItemCase& c : cases) {
    QAction* action = window.Command(c.Name);
    ASSERT_NE(action, nullptr) << c.Name;
    EXPECT_EQ(action->text().toStdString(), c.Caption) << c.Name;
    EXPECT_EQ(action->shortcut().toString().toStdString(), c.Shortcut) << c.Name;
    EXPECT_EQ(action->statusTip().toStdString(), c.Hint) << c.Name;
  }
  // The main menu's titles in order, and the pop-up menu's items.
  QStringList titles;
  for (QAction* menu : window.menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles.join(','), "&File,&Edit,&View,&Search,Forma&t,Set&up,&Help");
  QStringList local;
  for (QAction* item : window.LocalMenu().actions()) local << (item->isSeparator() ? "-" : item->objectName());
  EXPECT_EQ(local.join(','), "Find2,-,Cut2,Copy2,Paste2,PasteQuote2,-,FlowText2,SelectAll2,ReplaceBlock2");
  // Reformat Quoted Text waits for its dialog.
  for (const char* name : {"ReformatQuotedText1", "ReformatBtn"}) EXPECT_FALSE(Enabled(name)) << name;
  // The dialogs of other work are present and disabled.
  for (const char* name : {"Merge1", "Goto1", "AddBookmark1", "PageSetup1", "TabStops1", "LineWrap1", "MailQuotes1",
                           "FileInformation1", "Compression1"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  // A highlighted item's hint shows in the status bar.
  window.Command("Find1")->showStatusText(&window);
  EXPECT_EQ(window.StatusText().toStdString(), "Search for text");
  Screenshot(window, "main_window_empty.png");
  if (std::getenv("KORVEL_SCREENSHOT_DIR") != nullptr) {
    for (QAction* title : window.menuBar()->actions()) {
      QMenu* menu = title->menu();
      menu->popup(window.mapToGlobal(QPoint(0, 0)));
      QTest::qWait(10);
      Screenshot(*menu, ("menu_" + title->text().remove('&').toStdString() + ".png").c_str());
      menu->close();
    }
  }
}

TEST_F(KorvelMainWindowTest, TheEnablingTableFollowsTheText) {
  Host().setFocus();
  // Empty text: nothing to search, print, select or save.
  window.MailEditor1StateChange();
  for (const char* name : {"Find1", "Print1", "PrintBtn", "SelectAll1", "Copy1", "Save1", "RevertItem", "FindAgain1"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  const std::string path = Open("alpha beta\ngamma\n");
  for (const char* name : {"Find1", "Find2", "FindBtn", "Print1", "SaveItem", "SelectAll2", "ZoomIn1"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
  EXPECT_FALSE(Enabled("Cut1"));
  EXPECT_FALSE(Enabled("Save1"));
  EXPECT_EQ(window.ModifiedText().toStdString(), "");
  // A selection.
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  for (const char* name : {"Cut1", "Copy2", "CutBtn", "SaveSelection1"}) EXPECT_TRUE(Enabled(name)) << name;
  EXPECT_FALSE(Enabled("ReplaceBlock1"));
  // Modified: Save, Revert and Undo.
  QTest::keyClicks(&Host(), "X");
  for (const char* name : {"Save1", "SaveBtn", "RevertItem", "Undo1"}) EXPECT_TRUE(Enabled(name)) << name;
  EXPECT_FALSE(Enabled("Cut1"));
  EXPECT_EQ(window.ModifiedText().toStdString(), "Modified");
  // A column block allows Replace Block.
  window.Editor().SetSelection(TTextPos{0, 0}, TTextPos{2, 1}, slColumn);
  ASSERT_EQ(window.Editor().GetSelMode(), slColumn);
  EXPECT_TRUE(Enabled("ReplaceBlock1"));
  EXPECT_TRUE(Enabled("ReplaceBlock2"));
  Screenshot(window, "main_window_column_block.png");
}

TEST_F(KorvelMainWindowTest, StatusPanelsShowCaretInsertModeAndWrapMode) {
  Open("one\ntwo\n\fthree\n");
  // Part of the settings' defaults.
  window.Editor().SetWrapMode(opNone);
  window.Editor().SetMaxLineLength(76);
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  Idle();
  EXPECT_EQ(window.PositionText().toStdString(), "Ln 2 Ch 1 Pg 1/2");
  EXPECT_EQ(window.InsertText().toStdString(), "Insert");
  Key(Qt::Key_Insert);
  EXPECT_EQ(window.InsertText().toStdString(), "Overwrite");

  EXPECT_EQ(window.WrapInfoText().toStdString(), "Wrap on Line Breaks");
  EXPECT_TRUE(window.Command("WrapNoneBtn")->isChecked());
  const struct {
    const char* Text;
    const char* Button;
  } steps[] = {{"Wrap on Window boundaries", "WrapScreenBtn"},
               {"76 Characters Max. Line Length", "WrapAbsBtn"},
               {"Wrap on Printer Page Width", "WrapPrinterBtn"},
               {"Wrap on Line Breaks", "WrapNoneBtn"}};
  for (const auto& step : steps) {
    Key(Qt::Key_F8);  // Toggle Wrap Mode; four times return to the first mode
    EXPECT_EQ(window.WrapInfoText().toStdString(), step.Text);
    EXPECT_TRUE(window.Command(step.Button)->isChecked()) << step.Button;
  }
  window.Command("WrapScreenBtn")->trigger();
  EXPECT_EQ(window.Editor().GetWrapMode(), opWrapScreenWidth);
}

TEST_F(KorvelMainWindowTest, ALongOperationShowsTheProgressMeterAndEscToCancel) {
  Open("text\n");
  window.Command("Find1")->showStatusText(&window);
  window.Editor().SetState(stBusy, true);
  EXPECT_TRUE(window.ProgressVisible());
  EXPECT_EQ(window.StatusText().toStdString(), "ESC to Cancel");
  bool cancel = true;
  window.Editor().OnProgressEvent(window.Editor(), 30, 40, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(window.ProgressMeter().GetPercent(), 75);
  Screenshot(window, "main_window_progress.png");
  window.Editor().SetState(stBusy, false);
  EXPECT_FALSE(window.ProgressVisible());
  EXPECT_EQ(window.StatusText().toStdString(), "Search for text");
  // The abort question.
  dialogs.Answers = {mrYes};
  int response = 0;
  window.Editor().OnAbortRequest(window.Editor(), response);
  EXPECT_EQ(response, mrYes);
  EXPECT_EQ(dialogs.Shown.back().Msg, "Abandon Operation?");
}

TEST_F(KorvelMainWindowTest, FindRunsThroughItsDialogAndReportsTextNotFound) {
  Open("apple pear apple plum\n");
  Key(Qt::Key_F, Qt::ControlModifier);
  TFindDialog* dialog = window.FindDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Find");
  EXPECT_EQ(dialog->FindText(), "apple");  // the word at the caret
  Screenshot(*dialog, "find_dialog.png");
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
  dialogs.Answers = {mrOk};
  Key(Qt::Key_F3);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Text not found");
  EXPECT_EQ(dialogs.Shown[0].Type, mtError);
  // Upwards, with the case to match.
  dialog->FindEdit().setText("Apple");
  dialog->UpButton().setChecked(true);
  dialog->MatchCaseBox().setChecked(true);
  dialogs.Answers = {mrOk};
  QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(dialogs.Shown.size(), 2u);
  dialog->MatchCaseBox().setChecked(false);
  QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(window.Editor().GetSelStart().Col, 0);
  // Find again while the dialog is open: it opens anew with the word at the caret.
  window.ViewerHost().setFocus();
  Key(Qt::Key_End);
  Key(Qt::Key_Left);
  window.Command("Find1")->trigger();
  EXPECT_EQ(window.FindDialog()->FindText(), "plum");
}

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
  dialog->FindEdit().setText("two");
  window.Command("Replace1")->trigger();
  EXPECT_EQ(dialog->FindText(), "two");
  EXPECT_EQ(dialog->ReplaceText(), "three");
  // Replace: the selection is not "two", so the next "two"... there is none after the caret.
  dialogs.Answers = {mrOk};
  QTest::mouseClick(&dialog->ReplaceButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Text not found");
  // Replace All from the start replaces every "one" and tells the count.
  dialog->FindEdit().setText("one");
  window.ViewerHost().setFocus();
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
  QTest::mouseClick(&dialog->ReplaceButton(), Qt::LeftButton);
  EXPECT_EQ(Text(), "3 two three\n");
  EXPECT_EQ(window.Editor().GetSelStart().Col, 6);
}

TEST_F(KorvelMainWindowTest, PrintWritesAPdfThroughThePrintCommand) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  TQtPrinter printer;
  SetPrinter(&printer);
  if (!printer.PrintsToFile()) {
    SetPrinter(nullptr);
    GTEST_SKIP() << "a printer is installed";
  }
  const std::string path = Open("First page line\n\fSecond page line\n", "printed.txt");
  bool asked = false;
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
  SetPrinter(nullptr);
  EXPECT_TRUE(asked);
  ASSERT_FALSE(dialogs.Shown.empty());
  EXPECT_EQ(dialogs.Shown[0].Msg, "Wrap text to printer width?");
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
  EXPECT_EQ(window.PrintStatus()->StatusLine().toStdString(), "Page 1 of 1");
}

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
  Key(Qt::Key_Right);
  answerDialog();
  window.Command("Print1")->trigger();
  SetPrinter(nullptr);
  EXPECT_EQ(offered, (std::vector<bool>{true, false}));
  EXPECT_TRUE(dialogs.Shown.empty());  // cancelled: nothing printed, nothing asked
}

TEST_F(KorvelMainWindowTest, PrintingWithoutAPrinterSaysSo) {
  ASSERT_EQ(Printer(), nullptr);
  Open("text\n");
  window.PrintBtnClick();
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Unable to access Printer - Please check your printer setup");
}

TEST_F(KorvelMainWindowTest, FileNamesShowThroughTheFileSystemsEncoding) {
  const std::string name = "f\xC3\xA4 \xC3\xBF name.txt";  // "fä ÿ name.txt" in UTF-8, as on disk
  const std::string path = Open("caf\xE9\n", name);       // the text itself is Windows-1252
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Korvel - f\xC3\xA4 \xC3\xBF name.txt"));
  const QString recent = window.Command("FileName1")->text();
  EXPECT_TRUE(recent.startsWith("&1 ")) << recent.toStdString();
  EXPECT_TRUE(recent.endsWith(QString::fromUtf8("f\xC3\xA4 \xC3\xBF name.txt"))) << recent.toStdString();
  EXPECT_TRUE(window.Command("FileName1")->isVisible());
  EXPECT_EQ(Text(), "caf\xE9\n");
  // The save question names it the same way.
  EXPECT_EQ(TKorvel::SaveQuestion(path), name + " has changed. Save File?");
}

TEST_F(KorvelMainWindowTest, AFifoOrADeviceIsRefusedWithAMessageInsteadOfHanging) {
  const std::string fifo = temp.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero")}) {
    dialogs.Shown.clear();
    EXPECT_FALSE(window.OpenFile(name));
    ASSERT_EQ(dialogs.Shown.size(), 1u) << name;
    EXPECT_EQ(dialogs.Shown[0].Msg, "Cannot open " + name + ": not a regular file");
  }
  EXPECT_EQ(window.windowTitle().toStdString(), "Korvel");
}

TEST_F(KorvelMainWindowTest, RecentFilesMoveToTheTopAndReopen) {
  std::array<std::string, 4> paths;
  for (int i = 0; i < 4; ++i) paths[i] = Open("file " + std::to_string(i) + "\n", "r" + std::to_string(i) + ".txt");
  EXPECT_EQ(window.RecentFiles().Count(), 4);
  EXPECT_EQ(window.RecentFiles().File(0), paths[3]);
  EXPECT_EQ(window.RecentFiles().File(2), paths[1]);
  // Entry 3 becomes entry 1; entries 1 and 2 move down; the count stays.
  window.Command("FileName3")->trigger();
  EXPECT_EQ(window.FileName(), paths[1]);
  const std::array<std::string, 4> expected = {paths[1], paths[3], paths[2], paths[0]};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(window.RecentFiles().File(i), expected[i]) << i;
  EXPECT_EQ(window.RecentFiles().Count(), 4);
  // A fifth file pushes the oldest out.
  const std::string fifth = Open("five\n", "r4.txt");
  EXPECT_EQ(window.RecentFiles().File(0), fifth);
  EXPECT_EQ(window.RecentFiles().File(3), paths[2]);
  // A long path is shortened in the menu with the "/.../" marker.
  const std::string deep = temp.Path("a-long-directory-name/another-long-directory/third-level");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(deep)));
  Open("deep\n", "a-long-directory-name/another-long-directory/third-level/note.txt");
  const std::string caption = window.Command("FileName1")->text().toStdString();
  EXPECT_NE(caption.find("/.../note.txt"), std::string::npos) << caption;
  EXPECT_LE(caption.size(), 3u + 40u + 5u) << caption;
}

TEST_F(KorvelMainWindowTest, FocusIsBackInTheTextAfterTheSaveQuestion) {
  const std::string path = Open("abc");
  window.Editor().SetWrapMode(opWrapScreenWidth);
  QTest::keyClicks(&Host(), "x");
  dialogs.Answers = {mrNo};
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Host().hasFocus());
  QTest::keyClicks(&Host(), "y");
  dialogs.Answers = {mrNo};
  Key(Qt::Key_S, Qt::ControlModifier);  // still reaches the window's Save
  EXPECT_EQ(TTempDir::Content(path), "xyabc");
  EXPECT_EQ(dialogs.Shown.size(), 2u);
}

TEST_F(KorvelMainWindowTest, OptionsAnswerTheSaveQuestions) {
  const std::string path = Open("abc");
  window.Editor().SetMaxLineLength(2);
  window.Editor().SetWrapMode(opAbsoluteWrap);
  window.AutoSave = true;
  window.ForceLineBreaks = true;
  QTest::keyClicks(&Host(), "x");
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_EQ(TTempDir::Content(path), "xa\r\nbc");
}

TEST_F(KorvelMainWindowTest, EveryHelpContextHasAPageAndTheSearchFindsPages) {
  const std::vector<THelpPage> pages = ReadHelpContents(KORVEL_HELP_DIR);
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
  window.ShowHelpContext(999);
  EXPECT_EQ(window.HelpWindow()->CurrentPage(), "index.html");
  const std::vector<std::string> found = window.HelpWindow()->Search("XDG_CONFIG_HOME korvel.ini");
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), "settings.html");
  EXPECT_TRUE(window.HelpWindow()->Search("nosuchwordanywhere").empty());
  TAboutBox about(&window);
  EXPECT_EQ(about.findChild<QLabel*>("Version")->text().toStdString(), "Issue 2.2c");
}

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
    window.AskSaveFileName = [&](const std::string&, const std::string& Suggested) {
      suggested = Suggested;
      return c.Chosen;
    };
    std::string name = "found.zip";
    bool cancel = !c.Cancel;
    window.MailEditor1StartDecode(name, cancel);
    EXPECT_EQ(name, c.Expected);
    EXPECT_EQ(cancel, c.Cancel);
    if (c.Save) EXPECT_EQ(suggested, "found.zip");
    EXPECT_TRUE(Host().hasFocus());
  }
}

TEST_F(KorvelMainWindowTest, SettingsStartWithTheDefaultsAndComeBackFromTheFile) {
  const std::string ini = temp.Path("config/korvel/korvel.ini");
  window.SettingsFile = ini;
  window.LoadSettingsFile();  // no file yet
  EXPECT_EQ(window.Editor().GetWrapMode(), opNone);
  EXPECT_EQ(window.Editor().GetMaxLineLength(), 76);
  EXPECT_EQ(window.Settings().StartupOption, 1);
  EXPECT_EQ(window.width(), 600);
  EXPECT_EQ(window.height(), 273);
  EXPECT_TRUE(window.Command("WPMode1")->isChecked());
  const std::string path = Open("text\n");
  window.Command("WrapPrinterBtn")->trigger();
  window.Command("WPMode1")->trigger();
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(dialogs.Shown.empty());

  TKorvel again;
  again.SettingsFile = ini;
  again.LoadSettingsFile();
  again.show();
  EXPECT_EQ(again.Editor().GetWrapMode(), opPrinter);
  EXPECT_EQ(again.WrapInfoText().toStdString(), "Wrap on Printer Page Width");
  EXPECT_FALSE(again.Command("WPMode1")->isChecked());
  EXPECT_EQ(again.RecentFiles().File(0), path);
  EXPECT_TRUE(again.Command("FileName1")->isVisible());
}

TEST_F(KorvelMainWindowTest, AnUnwritableSettingsDirectoryIsSaidOnceAtExit) {
  const std::string blocked = temp.Path("not-a-directory");
  TTempDir::Put(blocked, "a file where the directory should be");
  window.SettingsFile = blocked + "/korvel/korvel.ini";
  window.LoadSettingsFile();
  dialogs.Answers = {mrOk};
  EXPECT_TRUE(window.close());
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_NE(dialogs.Shown[0].Msg.find("korvel.ini"), std::string::npos) << dialogs.Shown[0].Msg;
  EXPECT_EQ(TTempDir::Content(blocked), "a file where the directory should be");
}

TEST_F(KorvelMainWindowTest, AFileOnTheCommandLineIsEditedSavedAndClosedWithTheQuestions) {
  const std::string path = temp.Path("mail.txt");
  TTempDir::Put(path, "Dear all,\n");
  ASSERT_TRUE(window.ApplyCommandLine(ParseCommandLine({"-W", "SCREEN", path})));
  EXPECT_EQ(window.FileName(), path);
  EXPECT_EQ(window.Editor().GetWrapMode(), opWrapScreenWidth);
  Key(Qt::Key_End);
  QTest::keyClicks(&Host(), " hello");
  dialogs.Answers = {mrNo};  // the save-mode question: as paragraphs
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Convert soft Line Breaks to hard Line Breaks?");
  EXPECT_EQ(TTempDir::Content(path), "Dear all, hello\n");
  QTest::keyClicks(&Host(), "!");
  dialogs.Answers = {mrYes, mrNo};  // save it, as paragraphs
  EXPECT_TRUE(window.close());
  ASSERT_EQ(dialogs.Shown.size(), 3u);
  EXPECT_EQ(dialogs.Shown[1].Msg, "mail.txt has changed. Save File?");
  EXPECT_EQ(TTempDir::Content(path), "Dear all, hello!\n");
}

TEST_F(KorvelMainWindowTest, CommandLineWrapValuesAndErrors) {
  const std::string path = temp.Path("w.txt");
  TTempDir::Put(path, "text\n");
  const struct {
    std::vector<std::string> Args;
    bool Runs;
    TWrapModes Mode;
    int Length;
    std::string Message;
  } cases[] = {
      {{"-w", "printer", path}, true, opPrinter, 76, ""},
      {{"-W", "70", path}, true, opAbsoluteWrap, 70, ""},
      {{"-W", "abc", path}, false, opAbsoluteWrap, 76, "Unrecognised wrap mode on command line"},
      {{path, "-L"}, false, opNone, 76, UsageText},
      {{"-X"}, false, opNone, 76, UsageText},
      {{temp.Path("missing.txt")}, false, opNone, 76, "Specified file does not exist"},
  };
  for (const auto& c : cases) {
    TKorvel other;
    other.show();
    other.Editor().SetWrapMode(opNone);
    other.Editor().SetMaxLineLength(76);
    dialogs.Shown.clear();
    dialogs.Answers = {mrOk};
    const TCommandLine options = ParseCommandLine(c.Args);
    EXPECT_EQ(other.ApplyCommandLine(options), c.Runs) << c.Args[0];
    EXPECT_EQ(other.isVisible(), c.Runs) << c.Args[0];
    if (c.Runs) {
      EXPECT_EQ(other.Editor().GetWrapMode(), c.Mode);
      EXPECT_EQ(other.Editor().GetMaxLineLength(), c.Length);
      EXPECT_TRUE(dialogs.Shown.empty());
      other.Editor().Clear();
    } else {
      ASSERT_EQ(dialogs.Shown.size(), 1u) << c.Args[0];
      EXPECT_EQ(dialogs.Shown[0].Msg, c.Message);
      EXPECT_EQ(dialogs.Shown[0].Type, mtError);
    }
  }
}

TEST_F(KorvelMainWindowTest, TheSelectionIsThePrimarySelectionAndAMiddleClickPastesIt) {
  if (!PrimarySelectionSupported()) GTEST_SKIP() << "the platform has no primary selection (run under X)";
  Open("alpha beta\ngamma\n");
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection).toStdString(), "alpha");
  // Another program's primary selection, pasted where the middle button clicks: the start of line 2.
  QApplication::clipboard()->setText(QString::fromUtf8("caf\xC3\xA9 "), QClipboard::Selection);
  const QPoint at(window.Editor().GetLeftMargin() + 1, window.Editor().GetLineHeight() + 2);
  QTest::mouseClick(&Host(), Qt::MiddleButton, Qt::NoModifier, at);
  EXPECT_EQ(Text(), "alpha beta\ncaf\xE9 gamma\n");
  // The clipboard itself is left alone.
  EXPECT_NE(QApplication::clipboard()->text().toStdString(), "caf\xC3\xA9 ");
}

TEST_F(KorvelMainWindowTest, ARightClickOpensThePopUpMenu) {
  Open("text\n");
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(window.LocalMenu().isVisible());
    window.LocalMenu().close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), Host().mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(&Host(), &event);
  QTest::qWait(20);
  EXPECT_FALSE(window.LocalMenu().isVisible());
}

TEST_F(KorvelMainWindowTest, PrintStatusShowsThePageAndCancelStopsAtTheNextReport) {
  Open("text\n");
  window.Editor().SetState(stBusy | stPrinting, true);
  ASSERT_NE(window.PrintStatus(), nullptr);
  EXPECT_TRUE(window.PrintStatus()->isVisible());
  EXPECT_FALSE(window.ProgressVisible());
  bool cancel = true;
  window.Editor().OnProgressEvent(window.Editor(), 2, 5, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(window.PrintStatus()->StatusLine().toStdString(), "Page 2 of 5");
  Screenshot(*window.PrintStatus(), "print_status.png");
  window.PrintStatus()->findChild<QPushButton*>("Button1")->click();
  window.Editor().OnProgressEvent(window.Editor(), 3, 5, cancel);
  EXPECT_TRUE(cancel);
  window.Editor().SetState(stBusy | stPrinting, false);
  EXPECT_FALSE(window.PrintStatus()->isVisible());
  // The next print starts uncancelled.
  window.Editor().SetState(stBusy | stPrinting, true);
  window.Editor().OnProgressEvent(window.Editor(), 1, 5, cancel);
  EXPECT_FALSE(cancel);
  window.Editor().SetState(stBusy | stPrinting, false);
}

TEST_F(KorvelMainWindowTest, SaveAsSharesItsDirectoryWithOpenUnlessToldNotToAndSaveSelectionNever) {
  Open("some text\n");
  const std::string mail = temp.Path("mail");
  const std::string other = temp.Path("other");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mail)));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other)));
  std::string suggested;
  std::string answer;
  window.AskSaveFileName = [&](const std::string&, const std::string& Suggested) {
    suggested = Suggested;
    return answer;
  };
  window.Editor().SetWrapMode(opNone);
  answer = mail + "/saved.txt";
  window.Command("SaveItem")->trigger();
  EXPECT_EQ(window.FileName(), answer);
  EXPECT_EQ(window.Settings().OpenDir, mail);
  EXPECT_EQ(window.Settings().SaveDir, mail);
  // Save Selection: its own directory changes, the Open directory does not.
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  answer = other + "/part.txt";
  window.Command("SaveSelection1")->trigger();
  EXPECT_EQ(TTempDir::Content(answer), "some");
  EXPECT_EQ(window.Settings().SaveDir, other);
  EXPECT_EQ(window.Settings().OpenDir, mail);
}

TEST_F(KorvelMainWindowTest, RevertReloadsTheFileAfterItsQuestion) {
  const std::string path = Open("original\n");
  QTest::keyClicks(&Host(), "changed ");
  dialogs.Answers = {mrNo};
  window.Command("RevertItem")->trigger();
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Revert to Original Text and lose all Changes?");
  EXPECT_EQ(Text(), "changed original\n");
  dialogs.Answers = {mrYes};
  window.Command("RevertItem")->trigger();
  EXPECT_EQ(Text(), "original\n");
  EXPECT_FALSE(window.Editor().GetModified());
  EXPECT_EQ(dialogs.Shown.size(), 2u);  // no save question
  EXPECT_TRUE(Host().hasFocus());
}

TEST_F(KorvelMainWindowTest, TheFindDialogMovesOutOfTheWayOfTheMatch) {
  Open("one\ntwo\nthree target\n");
  window.Command("Find1")->trigger();
  TFindDialog& dialog = *window.FindDialog();
  dialog.FindEdit().setText("target");
  // Over the third line, where the match is.
  const int lineHeight = window.Editor().GetLineHeight();
  const QPoint matchAt = Host().mapToGlobal(QPoint(window.Editor().GetLeftMargin() + 6 * window.Editor().GetCharWidth(), 2 * lineHeight + 1));
  dialog.move(matchAt - QPoint(20, 5));
  QCoreApplication::processEvents();
  QTest::mouseClick(&dialog.FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(window.Editor().GetSelStart().Col, 6);
  const TRect frame = dialog.GetWindowRect();
  const bool covers = matchAt.x() >= frame.Left && matchAt.x() < frame.Right && matchAt.y() >= frame.Top &&
                      matchAt.y() < frame.Bottom;
  EXPECT_FALSE(covers) << frame.Left << "," << frame.Top << " " << frame.Right << "," << frame.Bottom;
}

TEST_F(KorvelMainWindowTest, ADamagedSettingsFileStartsWithTheDefaultsAndNoMessage) {
  const std::string ini = temp.Path("korvel.ini");
  std::string junk = "[Editor]\nWrap=banana\nMaxLineLength=99999999999999\nFont=Courier\n[Filenames]\nCount=7\n";
  for (int i = 0; i < 256; ++i) junk += static_cast<char>(i);
  TTempDir::Put(ini, junk);
  window.SettingsFile = ini;
  window.LoadSettingsFile();
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_EQ(window.Editor().GetWrapMode(), opNone);
  EXPECT_EQ(window.RecentFiles().Count(), 4);  // Count=7 is taken as 4
  EXPECT_FALSE(window.Command("FileName1")->isVisible());  // no file to open there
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
  EXPECT_EQ(Text(), ">quoted\nfirst line\nsecond line\n");
  // Flow Text without a selection asks first; No leaves the text.
  dialogs.Answers = {mrNo};
  Key(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Reformat text from this point onwards?");
  EXPECT_EQ(Text(), ">quoted\nfirst line\nsecond line\n");
  dialogs.Answers = {mrYes};
  Key(Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(Text(), ">quoted\nfirst line second line ");
  // Capitalise Words on the word at the caret.
  Key(Qt::Key_Home);
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Text(), ">quoted\nFirst line second line ");
  EXPECT_TRUE(Host().hasFocus());
}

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
  window.Editor().DecodeDirectory = out;
  window.AskSaveFileName = [&](const std::string&, const std::string& Suggested) {
    return saves++ == 0 ? out + "/chosen-" + Suggested : std::string();
  };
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

TEST_F(KorvelMainWindowTest, CtrlF5RunsReformatNotWPMode) {
  Open("> quoted\n");
  Key(Qt::Key_F5, Qt::ControlModifier);
  EXPECT_FALSE(window.Command("WPMode1")->isChecked());
  EXPECT_FALSE(window.Editor().WPMode);
  window.Command("WPMode1")->trigger();
  EXPECT_TRUE(window.Editor().WPMode);
}

TEST_F(KorvelMainWindowTest, InsertPageBreakAndZoom) {
  Open("ab\n");
  Key(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Text(), "\fab\n");
  const int zoom = window.Editor().GetZoom();
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(window.Editor().GetZoom(), zoom + 1);
  Key(Qt::Key_Z, Qt::ControlModifier);  // Ctrl+Z is Zoom Out
  EXPECT_EQ(window.Editor().GetZoom(), zoom);
  EXPECT_EQ(Text(), "\fab\n");
}

}  // namespace
