// The Goto, Add Bookmark, Page Setup, Tab Stops, Line Wrap Options, Preferences, File Information and
// Reformat Quoted Text dialogs, each opened from its command in the real (offscreen) window.
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include "app/bookmark_dialog.h"
#include "app/dialog_parts.h"
#include "app/file_info_form.h"
#include "app/goto_dialog.h"
#include "app/line_wrap_form.h"
#include "app/page_setup_form.h"
#include "app/preferences_form.h"
#include "app/reformat_form.h"
#include "app/tab_stops_form.h"
#include "main_window_fixture.h"
#include "platform/measurement_system.h"

namespace {

class DialogFormsTest : public KorvelMainWindowTest {
 protected:
  DialogFormsTest() { SetMeasurementSystem(msInches); }
  ~DialogFormsTest() override { ResetMeasurementSystem(); }

  // Triggers Command and, once its modal dialog of type D runs, hands it to Answer; the result is
  // whether that dialog ran. Answer must close it; a dialog of another type is closed unanswered.
  template <class D>
  bool RunDialog(const char* Command, const std::function<void(D&)>& Answer) {
    return RunDialog<D>(*window.Command(Command), Answer);
  }
  template <class D>
  bool RunDialog(QAction& Command, const std::function<void(D&)>& Answer) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* dialog = dynamic_cast<D*>(modal)) {
        ran = true;
        Answer(*dialog);
      }
      if (modal != nullptr && modal->isVisible()) modal->close();
    });
    Command.trigger();
    QCoreApplication::processEvents();
    return ran;
  }
  QPushButton& Button(QWidget& Dialog, const char* Name) {
    auto* button = Dialog.findChild<QPushButton*>(QString::fromLatin1(Name));
    EXPECT_NE(button, nullptr) << Name;
    return *button;
  }
  void Click(QWidget& Dialog, const char* Name) { QTest::mouseClick(&Button(Dialog, Name), Qt::LeftButton); }
  void Type(QLineEdit& Edit, const char* Text) {
    Edit.setFocus();
    Edit.selectAll();
    QTest::keyClicks(&Edit, QString::fromLatin1(Text));
  }
  void Choose(TRadioGroup& Group, int Index) {
    QTest::mouseClick(Group.Buttons()[Index], Qt::LeftButton);
  }
  bool FocusInText() { return QApplication::focusWidget() == &Host(); }
  std::vector<std::string> Items(QListWidget& List) {
    std::vector<std::string> items;
    for (int i = 0; i < List.count(); ++i) items.push_back(List.item(i)->text().toStdString());
    return items;
  }
  // Ten numbered lines, a page break before the sixth.
  void OpenTenLines() {
    std::string text;
    for (int i = 1; i <= 10; ++i) text += (i == 6 ? "\f" : "") + ("line " + std::to_string(i)) + "\n";
    Open(text);
  }
};

// ---- Goto and Add Bookmark

TEST_F(DialogFormsTest, GotoSwitchesItsOptionsAndJumpsToTheLineOnEnter) {
  OpenTenLines();
  window.Command("Goto1")->trigger();
  TGotoDialog& go = *window.GotoDialog();
  ASSERT_TRUE(go.isVisible());
  EXPECT_TRUE(go.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(go.isModal());
  EXPECT_EQ(go.Options().ItemIndex(), TGotoLogic::goPage);
  EXPECT_EQ(go.DestinationEdit().text().toStdString(), "1");
  Screenshot(go, "goto.png");

  // A click on Line Number shows the caret's line, counted from 1; a number typed keeps the option.
  Choose(go.Options(), TGotoLogic::goLine);
  EXPECT_EQ(go.DestinationEdit().text().toStdString(), "1");
  Type(go.DestinationEdit(), "8");
  EXPECT_EQ(go.Options().ItemIndex(), TGotoLogic::goLine);
  // Text that does not start with a digit chooses Bookmark; a digit again chooses Page.
  Type(go.DestinationEdit(), "x");
  EXPECT_EQ(go.Options().ItemIndex(), TGotoLogic::goBookmark);
  Type(go.DestinationEdit(), "2x");
  EXPECT_EQ(go.Options().ItemIndex(), TGotoLogic::goPage);

  // Not a number: the message, and the dialog stays as it was.
  Click(go, "GotoBtn");
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "The destination must be a number");
  EXPECT_TRUE(go.isVisible());
  EXPECT_EQ(go.DestinationEdit().text().toStdString(), "2x");
  EXPECT_EQ(go.OKButton().text().toStdString(), "OK");

  Choose(go.Options(), TGotoLogic::goLine);
  Type(go.DestinationEdit(), "8");
  QTest::keyClick(&go.DestinationEdit(), Qt::Key_Return);
  EXPECT_FALSE(go.isVisible());
  EXPECT_EQ(window.Viewer().GetCaretLineNumber(), 7);
  EXPECT_TRUE(FocusInText());

  // Goto with a page keeps the dialog open and makes OK a Close button, which then only closes.
  window.Command("Goto1")->trigger();
  Choose(go.Options(), TGotoLogic::goPage);
  Type(go.DestinationEdit(), "2");
  Click(go, "GotoBtn");
  EXPECT_TRUE(go.isVisible());
  const Longint pageTwo = window.Viewer().GetCaretLineNumber();
  EXPECT_GT(pageTwo, 3);
  window.Viewer().GotoLine(0);
  window.Viewer().GotoPage(2);
  EXPECT_EQ(window.Viewer().GetCaretLineNumber(), pageTwo);
  EXPECT_EQ(go.OKButton().text().toStdString(), "Close");
  window.Viewer().GotoLine(0);
  Click(go, "OKBtn");
  EXPECT_FALSE(go.isVisible());
  EXPECT_EQ(window.Viewer().GetCaretLineNumber(), 0);
}

TEST_F(DialogFormsTest, EachShowingOfAddBookmarkStartsInTheNameWithOKTheDefault) {
  OpenTenLines();
  window.Command("AddBookmark1")->trigger();
  TAddBookmarkDlg& add = *window.AddBookmarkDlg();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&add));
  // The list comes next to the name in the Tab order, then the buttons.
  QTest::keyClick(&add.NameEdit(), Qt::Key_Tab);
  EXPECT_EQ(add.focusWidget(), &add.BookmarkList());
  for (QPushButton* button : {&add.OKButton(), &add.CloseButton(), &add.AddButton()}) {
    QTest::keyClick(add.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(add.focusWidget(), button) << button->text().toStdString();
  }
  QTest::keyClick(add.focusWidget(), Qt::Key_Escape);
  ASSERT_FALSE(add.isVisible());
  window.Command("AddBookmark1")->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&add));
  EXPECT_EQ(add.focusWidget(), &add.NameEdit());
  EXPECT_TRUE(add.OKButton().isDefault());
  EXPECT_FALSE(add.AddButton().isDefault());
  QTest::keyClick(&add.NameEdit(), Qt::Key_Return);
  EXPECT_FALSE(add.isVisible());
  EXPECT_EQ(add.Logic().Items().size(), 1u);

  // The Goto list is reached with Tab as well, and the arrow keys pick a bookmark in it.
  window.Command("Goto1")->trigger();
  TGotoDialog& go = *window.GotoDialog();
  Choose(go.Options(), TGotoLogic::goLine);
  go.DestinationEdit().setFocus();
  QTest::keyClick(&go.DestinationEdit(), Qt::Key_Tab);
  EXPECT_EQ(go.focusWidget(), &go.BookmarkList());
  QTest::keyClick(&go.BookmarkList(), Qt::Key_Down);
  EXPECT_EQ(go.Options().ItemIndex(), TGotoLogic::goBookmark);
  EXPECT_EQ(go.DestinationEdit().text().toStdString(), "Bookmark1");
}

TEST_F(DialogFormsTest, AddBookmarkNamesNumbersAndDeletesAndGotoListsTheBookmarks) {
  OpenTenLines();
  EXPECT_FALSE(Enabled("GotoBookmark1"));
  // Cancel right after opening adds nothing.
  window.Command("AddBookmark1")->trigger();
  TAddBookmarkDlg& add = *window.AddBookmarkDlg();
  ASSERT_TRUE(add.isVisible());
  EXPECT_TRUE(add.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(add.NameEdit().text().toStdString(), "Bookmark1");
  EXPECT_EQ(add.CloseButton().text().toStdString(), "Cancel");
  EXPECT_FALSE(add.DeleteButton().isEnabled());
  QTest::keyClick(&add.NameEdit(), Qt::Key_Escape);
  EXPECT_FALSE(add.isVisible());
  EXPECT_TRUE(add.Logic().Items().empty());
  EXPECT_TRUE(FocusInText());

  // OK right after opening adds the proposed name at the caret.
  window.Viewer().GotoLine(2);
  window.Command("AddBookmark1")->trigger();
  QTest::keyClick(&add.NameEdit(), Qt::Key_Return);
  EXPECT_FALSE(add.isVisible());
  EXPECT_TRUE(Enabled("GotoBookmark1"));
  // A second one under a name of the user's, with Add; the list is sorted by name.
  window.Viewer().GotoLine(7);
  window.Command("AddBookmark1")->trigger();
  EXPECT_EQ(add.NameEdit().text().toStdString(), "Bookmark2");
  Type(add.NameEdit(), "alpha");
  Click(add, "AddBtn");
  EXPECT_EQ(Items(add.BookmarkList()), (std::vector<std::string>{"alpha", "Bookmark1"}));
  EXPECT_EQ(add.CloseButton().text().toStdString(), "Close");
  Screenshot(add, "add_bookmark.png");
  Click(add, "CloseBtn");
  EXPECT_EQ(add.Logic().Items().size(), 2u);

  // Goto lists them with the last one chosen; a double click on the other jumps and closes.
  window.Viewer().GotoLine(0);
  window.Command("Goto1")->trigger();
  TGotoDialog& go = *window.GotoDialog();
  EXPECT_EQ(go.Options().ItemIndex(), TGotoLogic::goBookmark);
  EXPECT_EQ(Items(go.BookmarkList()), (std::vector<std::string>{"alpha", "Bookmark1"}));
  EXPECT_EQ(go.BookmarkList().currentRow(), 0);
  QListWidgetItem* first = go.BookmarkList().item(1);
  const QPoint at = go.BookmarkList().visualItemRect(first).center();
  QTest::mouseClick(go.BookmarkList().viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(go.BookmarkList().viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_FALSE(go.isVisible());
  EXPECT_EQ(window.Viewer().GetCaretLineNumber(), 2);
  // Goto Last Bookmark: alpha.
  window.Command("GotoBookmark1")->trigger();
  EXPECT_EQ(window.Viewer().GetCaretLineNumber(), 7);

  // Deleting the last added bookmark disables Goto Last Bookmark; the numbering goes on.
  window.Command("AddBookmark1")->trigger();
  QTest::mouseClick(add.BookmarkList().viewport(), Qt::LeftButton, Qt::NoModifier,
                    add.BookmarkList().visualItemRect(add.BookmarkList().item(0)).center());
  EXPECT_TRUE(add.DeleteButton().isEnabled());
  Click(add, "DeleteBtn");
  EXPECT_EQ(Items(add.BookmarkList()), (std::vector<std::string>{"Bookmark1"}));
  EXPECT_FALSE(Enabled("GotoBookmark1"));
  Click(add, "CloseBtn");
  window.Command("AddBookmark1")->trigger();
  EXPECT_EQ(add.NameEdit().text().toStdString(), "Bookmark3");
  Click(add, "CloseBtn");

  // A new text starts a new list.
  window.Command("New1")->trigger();
  EXPECT_TRUE(add.Logic().Items().empty());
  EXPECT_FALSE(Enabled("GotoBookmark1"));
}

// ---- The modal dialogs

TEST_F(DialogFormsTest, PageSetupChecksTheMarginsAndKeepsATitleOfItsOwn) {
  const std::string path = Open("text\n");
  ASSERT_TRUE(RunDialog<TPageSetupDlg>("PageSetup1", [&](TPageSetupDlg& d) {
    EXPECT_EQ(d.TitleEdit().text().toStdString(), path);
    EXPECT_EQ(d.MarginEdit(TPageSetupLogic::pfTop).text().toStdString(), "0.75\"");
    EXPECT_EQ(d.focusWidget(), &d.MarginEdit(TPageSetupLogic::pfTop));
    Screenshot(d, "page_setup.png");
    Type(d.MarginEdit(TPageSetupLogic::pfLeft), "1.5 in");
    Click(d, "OKBtn");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), &d.MarginEdit(TPageSetupLogic::pfLeft));
    Type(d.MarginEdit(TPageSetupLogic::pfLeft), "2.54cm");
    Type(d.TitleEdit(), "Report");
    d.PageNumbersBox().setChecked(false);
    Click(d, "OKBtn");
  }));
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Syntax Error in Measurement");
  EXPECT_DOUBLE_EQ(window.Viewer().GetPrintMargin(1), 1.0);
  EXPECT_TRUE(FocusInText());
  ASSERT_TRUE(RunDialog<TPageSetupDlg>("PageSetup1", [&](TPageSetupDlg& d) {
    EXPECT_EQ(d.TitleEdit().text().toStdString(), "Report");
    EXPECT_EQ(d.MarginEdit(TPageSetupLogic::pfLeft).text().toStdString(), "1.00\"");
    EXPECT_FALSE(d.PageNumbersBox().isChecked());
    // Cancel changes nothing, whatever the fields say.
    Type(d.MarginEdit(TPageSetupLogic::pfLeft), "3");
    d.reject();
  }));
  EXPECT_DOUBLE_EQ(window.Viewer().GetPrintMargin(1), 1.0);
}

// New empties the print title only with the text: a New cancelled at the save question keeps both.
TEST_F(DialogFormsTest, ACancelledNewKeepsThePageSetupTitle) {
  Open("text\n");
  ASSERT_TRUE(RunDialog<TPageSetupDlg>("PageSetup1", [&](TPageSetupDlg& d) {
    Type(d.TitleEdit(), "Report");
    Click(d, "OKBtn");
  }));
  QTest::keyClicks(&Host(), "x");
  dialogs.Answers.push_back(mrCancel);
  window.Command("New1")->trigger();
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(Text(), "xtext\n");
  const auto title = [&] {
    std::string shown;
    EXPECT_TRUE(RunDialog<TPageSetupDlg>("PageSetup1", [&](TPageSetupDlg& d) {
      shown = d.TitleEdit().text().toStdString();
      d.reject();
    }));
    return shown;
  };
  EXPECT_EQ(title(), "Report");
  dialogs.Answers.push_back(mrNo);
  window.Command("New1")->trigger();
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(title(), "");
}

TEST_F(DialogFormsTest, TabStopsAreSetAndTheEditTextIsAddedByOK) {
  Open("a\tb\n");
  window.Viewer().SetTabCount(0);
  ASSERT_TRUE(RunDialog<TTabStopDialog>("TabStops1", [&](TTabStopDialog& d) {
    EXPECT_EQ(d.OKButton().text().toStdString(), "OK");
    Type(d.TabStopEdit(), "1");
    Click(d, "SetBtn");
    Type(d.TabStopEdit(), "1.00");
    Click(d, "SetBtn");  // the same text twice through Set
    EXPECT_EQ(Items(d.TabStopList()), (std::vector<std::string>{"1.00\"", "1.00\""}));
    EXPECT_EQ(d.OKButton().text().toStdString(), "Close");
    d.TabStopList().setCurrentRow(0);
    Click(d, "ClearBtn");
    EXPECT_TRUE(d.TabStopEdit().text().isEmpty());
    Type(d.TabStopEdit(), "2.5");
    Screenshot(d, "tab_stops.png");
    QTest::keyClick(&d.TabStopEdit(), Qt::Key_Return);
  }));
  ASSERT_EQ(window.Viewer().GetTabCount(), 2);
  EXPECT_DOUBLE_EQ(window.Viewer().GetTabStop(0), 1.0);
  EXPECT_DOUBLE_EQ(window.Viewer().GetTabStop(1), 2.5);
  EXPECT_TRUE(FocusInText());
}

TEST_F(DialogFormsTest, LineWrapOptionsEnableTheLengthOnlyForNCharactersAndApply) {
  Open("text\n");
  window.SetWrapMode(opNone);
  ASSERT_TRUE(RunDialog<TWrapOptionsDialog>("LineWrap1", [&](TWrapOptionsDialog& d) {
    EXPECT_EQ(d.WrapOptions().ItemIndex(), opNone);
    EXPECT_EQ(d.focusWidget(), d.WrapOptions().Buttons()[opNone]);
    EXPECT_FALSE(d.LimitBox().isEnabled());
    Choose(d.WrapOptions(), opAbsoluteWrap);
    EXPECT_TRUE(d.LimitBox().isEnabled());
    Type(d.LimitBox(), "40");
    Choose(d.SaveOptions(), smLineBreaks);
    Screenshot(d, "line_wrap.png");
    Click(d, "OKBtn");
  }));
  EXPECT_EQ(window.Viewer().GetWrapMode(), opAbsoluteWrap);
  EXPECT_EQ(window.Viewer().GetMaxLineLength(), 40);
  EXPECT_EQ(window.Viewer().SaveMode, smLineBreaks);
  // Esc is Cancel.
  ASSERT_TRUE(RunDialog<TWrapOptionsDialog>("LineWrap1", [&](TWrapOptionsDialog& d) {
    EXPECT_TRUE(d.LimitBox().isEnabled());
    Choose(d.WrapOptions(), opNone);
    EXPECT_FALSE(d.LimitBox().isEnabled());
    QTest::keyClick(&d, Qt::Key_Escape);
  }));
  EXPECT_EQ(window.Viewer().GetWrapMode(), opAbsoluteWrap);
  EXPECT_TRUE(FocusInText());
}

// A length that is no whole number of at least 0 would wrap the text after every character: for "Wrap
// on n character" it is refused and the dialog stays; with another mode the length is left as it was.
TEST_F(DialogFormsTest, LineWrapRefusesALengthThatIsNoNumber) {
  Open("text\n");
  window.SetWrapMode(opNone);
  window.Viewer().SetMaxLineLength(60);
  for (const char* length : {"abc", "", "-3"}) {
    ASSERT_TRUE(RunDialog<TWrapOptionsDialog>("LineWrap1", [&](TWrapOptionsDialog& d) {
      Choose(d.WrapOptions(), opAbsoluteWrap);
      Type(d.LimitBox(), length);
      if (*length == '\0') d.LimitBox().clear();
      QTest::keyClick(&d.LimitBox(), Qt::Key_Return);
      EXPECT_TRUE(d.isVisible()) << length;
      EXPECT_EQ(d.focusWidget(), &d.LimitBox()) << length;
      d.reject();
    })) << length;
    ASSERT_EQ(dialogs.Shown.size(), 1u) << length;
    EXPECT_EQ(dialogs.Shown[0].Msg, "Error in entered number");
    dialogs.Shown.clear();
    EXPECT_EQ(window.Viewer().GetWrapMode(), opNone) << length;
    EXPECT_EQ(window.Viewer().GetMaxLineLength(), 60) << length;
  }
  ASSERT_TRUE(RunDialog<TWrapOptionsDialog>("LineWrap1", [&](TWrapOptionsDialog& d) {
    Choose(d.WrapOptions(), opWrapScreenWidth);
    d.LimitBox().setText("abc");
    Click(d, "OKBtn");
  }));
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_EQ(window.Viewer().GetWrapMode(), opWrapScreenWidth);
  EXPECT_EQ(window.Viewer().GetMaxLineLength(), 60);
  // 0 is a length: it wraps nothing.
  ASSERT_TRUE(RunDialog<TWrapOptionsDialog>("LineWrap1", [&](TWrapOptionsDialog& d) {
    Choose(d.WrapOptions(), opAbsoluteWrap);
    Type(d.LimitBox(), "0");
    Click(d, "OKBtn");
  }));
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_EQ(window.Viewer().GetWrapMode(), opAbsoluteWrap);
  EXPECT_EQ(window.Viewer().GetMaxLineLength(), 0);
}

TEST_F(DialogFormsTest, PreferencesRefuseUndoLevelsThatAreNoNumberAndApply) {
  Open("text\n");
  ASSERT_TRUE(RunDialog<TPreferencesDlg>("MailQuotes1", [&](TPreferencesDlg& d) {
    EXPECT_EQ(d.MailQuotes().text().toStdString(), window.Editor().MailQuote);
    EXPECT_EQ(d.focusWidget(), &d.MailQuotes());
    Screenshot(d, "preferences.png");
    Type(d.MaxUndoLevels(), "1x");
    Click(d, "OKBtn");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), &d.MaxUndoLevels());
    Type(d.MaxUndoLevels(), "50");
    Type(d.MailQuotes(), "| ");
    d.CheckBox("ShowLineBreaks").setChecked(true);
    d.CheckBox("DoubleClickMode").setChecked(true);
    EXPECT_TRUE(d.CheckBox("LeaveOutSignature").isChecked());
    d.CheckBox("LeaveOutSignature").setChecked(false);
    Choose(d.RadioGroup("StartupOptions"), 2);
    Click(d, "OKBtn");
  }));
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Error in entered number");
  EXPECT_EQ(window.Editor().GetMaxUndoLevels(), 50);
  EXPECT_EQ(window.Editor().MailQuote, "| ");
  EXPECT_TRUE(window.Editor().GetShowLineBreaks());
  EXPECT_EQ(window.Editor().DoubleClickMode, dcWordAndSpaces);
  EXPECT_EQ(window.Settings().StartupOption, 2);
  EXPECT_FALSE(window.Editor().LeaveOutSignature);
  EXPECT_TRUE(FocusInText());
}

TEST_F(DialogFormsTest, FileInformationShowsTheFileAndSetsItsAttributes) {
  const std::string path = Open("12345\n");
  ASSERT_TRUE(RunDialog<TFileInfo>("FileInformation1", [&](TFileInfo& d) {
    EXPECT_EQ(d.FileNameEdit().text().toStdString(), path);
    EXPECT_EQ(d.CurrentSize().text().toStdString(), "6 bytes");
    EXPECT_EQ(d.LastSavedSize().text().toStdString(), "6 bytes");
    EXPECT_FALSE(d.LastModified().text().isEmpty());
    Screenshot(d, "file_info.png");
    d.ReadOnlyBox().setChecked(true);
    d.ArchivedBox().setChecked(true);
    Click(d, "OKBtn");
  }));
  EXPECT_EQ(window.Editor().FileAttributes, 1 + 32);
  // A file gone from disk is said so, and the dialog does not open.
  std::remove(path.c_str());
  EXPECT_FALSE(RunDialog<TFileInfo>("FileInformation1", [](TFileInfo& d) { d.reject(); }));
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Cannot access " + path);
  EXPECT_TRUE(FocusInText());
}

TEST_F(DialogFormsTest, ReformatQuotedTextReplacesThePrefixFoundWithTheOneGiven) {
  Open("> one two\n> three\n");
  window.Command("SelectAll1")->trigger();
  ASSERT_TRUE(RunDialog<TReformatDlg>("ReformatQuotedText1", [&](TReformatDlg& d) {
    EXPECT_EQ(d.OldQuoteStr().text().toStdString(), "> ");
    EXPECT_EQ(d.NewQuoteStr().text().toStdString(), window.Editor().MailQuote);
    EXPECT_EQ(d.focusWidget(), &d.NewQuoteStr());
    Screenshot(d, "reformat.png");
    Type(d.NewQuoteStr(), "|");
    Click(d, "OKBtn");
  }));
  EXPECT_TRUE(dialogs.Shown.empty());  // a selection needs no question
  EXPECT_EQ(Text().substr(0, 1), "|");
  EXPECT_EQ(Text().find('>'), std::string::npos);
  // Without a selection the question comes first; No leaves the text.
  const std::string before = Text();
  Key(Qt::Key_Home, Qt::ControlModifier);
  dialogs.Answers.push_back(mrNo);
  ASSERT_TRUE(RunDialog<TReformatDlg>("ReformatQuotedText1", [&](TReformatDlg& d) { Click(d, "OKBtn"); }));
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Reformat text from this point onwards?");
  EXPECT_EQ(Text(), before);
}

// Every dialog's Help opens its page, and the dialog stays.
TEST_F(DialogFormsTest, HelpOpensEachDialogsPage) {
  Open("text\n");
  struct TCase {
    const char* Command;
    const char* Page;
  };
  for (const TCase& c : {TCase{"PageSetup1", "page_setup.html"}, TCase{"TabStops1", "tab_stops.html"},
                         TCase{"LineWrap1", "line_wrap.html"}, TCase{"MailQuotes1", "preferences.html"}}) {
    bool stayed = false;
    ASSERT_TRUE(RunDialog<QDialog>(c.Command, [&](QDialog& d) {
      QPushButton* help = d.findChild<QPushButton*>(QStringLiteral("HelpBtn"));
      if (help == nullptr) help = d.findChild<QPushButton*>(QStringLiteral("Help"));
      ASSERT_NE(help, nullptr) << c.Command;
      help->click();
      stayed = d.isVisible();
      d.reject();
    })) << c.Command;
    EXPECT_TRUE(stayed) << c.Command;
    ASSERT_NE(window.HelpWindow(), nullptr);
    EXPECT_EQ(window.HelpWindow()->CurrentPage(), c.Page) << c.Command;
  }
  window.Command("Goto1")->trigger();
  Click(*window.GotoDialog(), "HelpBtn");
  EXPECT_EQ(window.HelpWindow()->CurrentPage(), "goto.html");
  window.Command("AddBookmark1")->trigger();
  Click(*window.AddBookmarkDlg(), "HelpBtn");
  EXPECT_EQ(window.HelpWindow()->CurrentPage(), "bookmarks.html");
}

// A dialog's Help brings the help window in front of the dialog, and while the dialog stays open the
// help window takes the mouse and the keys (through the window system, where a modal dialog blocks).
TEST_F(DialogFormsTest, HelpFromAModalDialogIsInFrontAndUsableWhileTheDialogStays) {
  Open("text\n");
  // The dialogs' own Help buttons, and one application-modal dialog, which blocks every other window.
  QDialog applicationModal(&window);
  applicationModal.setWindowTitle(QStringLiteral("Decode"));
  auto* applicationModalHelp = new QPushButton(QStringLiteral("Help"), &applicationModal);
  applicationModalHelp->setObjectName(QStringLiteral("HelpBtn"));
  QObject::connect(applicationModalHelp, &QPushButton::clicked, [&] { window.ShowHelpContext(21); });
  QAction runApplicationModal;
  QObject::connect(&runApplicationModal, &QAction::triggered, [&] { applicationModal.exec(); });
  for (const char* command : {"PageSetup1", "LineWrap1", "TabStops1", ""}) {
    bool usable = false;
    bool inFront = false;
    bool stayed = false;
    QAction* trigger = *command != '\0' ? window.Command(command) : &runApplicationModal;
    ASSERT_TRUE(RunDialog<QDialog>(*trigger, [&](QDialog& d) {
      QPushButton* help = d.findChild<QPushButton*>(QStringLiteral("HelpBtn"));
      if (help == nullptr) help = d.findChild<QPushButton*>(QStringLiteral("Help"));
      ASSERT_NE(help, nullptr) << command;
      QTest::mouseClick(help, Qt::LeftButton);
      THelpWindow* helpWindow = window.HelpWindow();
      ASSERT_NE(helpWindow, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(helpWindow));
      inFront = helpWindow->windowHandle()->transientParent() == d.windowHandle();
      auto* tabs = helpWindow->findChild<QTabWidget*>();
      ASSERT_NE(tabs, nullptr);
      tabs->setCurrentIndex(0);
      QTabBar* bar = tabs->tabBar();
      const QPoint searchTab = bar->mapTo(helpWindow, bar->tabRect(1).center());
      QTest::mouseClick(helpWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, searchTab);
      QCoreApplication::processEvents();
      usable = tabs->currentIndex() == 1;
      stayed = d.isVisible() && QApplication::activeModalWidget() == &d;
      d.reject();
      EXPECT_EQ(helpWindow->Owner(), nullptr) << "once the dialog is gone, no later dialog blocks the help";
      helpWindow->close();
    })) << command;
    EXPECT_TRUE(inFront) << command;
    EXPECT_TRUE(usable) << command;
    EXPECT_TRUE(stayed) << command;
  }
  // From the Help menu the help window stands on its own.
  window.Command("Contents1")->trigger();
  EXPECT_EQ(window.HelpWindow()->windowHandle()->transientParent(), nullptr);
}

}  // namespace

// ---- A UTF-8 text: the dialogs' fields hold its characters

TEST_F(DialogFormsTest, InAUtf8TextBookmarkNamesAndQuotePrefixesAreItsCharacters) {
  const auto typeUtf8 = [](QLineEdit& Edit, const char* Text) {
    Edit.setFocus();
    Edit.selectAll();
    TypeCharacters(Edit, Text);
  };
  Open("Gr\xC3\xBC\xC3\x9F" "e\nline 2\n> Zitat eins\n> zwei\n");
  ASSERT_EQ(window.Editor().GetTextEncoding(), teUtf8);
  const std::string name = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC";  // "Grüße 日本"

  window.Viewer().GotoLine(1);
  window.Command("AddBookmark1")->trigger();
  TAddBookmarkDlg& add = *window.AddBookmarkDlg();
  typeUtf8(add.NameEdit(), name.c_str());
  QTest::keyClick(&add.NameEdit(), Qt::Key_Return);
  ASSERT_EQ(add.Logic().Items().size(), 1u);
  EXPECT_EQ(add.Logic().Items()[0].Name, name);

  // Goto lists it, and finds it again by its name typed in other letter case.
  window.Viewer().GotoLine(3);
  window.Command("Goto1")->trigger();
  TGotoDialog& go = *window.GotoDialog();
  EXPECT_EQ(Items(go.BookmarkList()), (std::vector<std::string>{name}));
  Screenshot(go, "goto_utf8_bookmark.png");
  typeUtf8(go.DestinationEdit(), "gr\xC3\xBC\xC3\x9F" "E \xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(go.Options().ItemIndex(), TGotoLogic::goBookmark);
  EXPECT_EQ(go.BookmarkList().currentRow(), 0);
  QTest::keyClick(&go.DestinationEdit(), Qt::Key_Return);
  EXPECT_FALSE(go.isVisible());
  EXPECT_EQ(window.Viewer().GetCaretLineNumber(), 1);

  // Reformat proposes the quote prefix as its characters and puts in one Windows-1252 lacks.
  window.Editor().MailQuote = "\xC2\xBB ";  // "» "
  window.Viewer().GotoLine(2);
  dialogs.Answers.push_back(mrYes);
  ASSERT_TRUE(RunDialog<TReformatDlg>("ReformatQuotedText1", [&](TReformatDlg& d) {
    EXPECT_EQ(d.NewQuoteStr().text(), QString::fromUtf8("\xC2\xBB "));
    typeUtf8(d.NewQuoteStr(), "\xE2\x9C\x93 ");  // "✓ "
    Click(d, "OKBtn");
  }));
  EXPECT_NE(Text().find("\n\xE2\x9C\x93 Zitat"), std::string::npos) << Text();
  EXPECT_EQ(Text().find("> "), std::string::npos) << Text();
}
