// The main window as a user meets it: the menus and their hints, the command-enabling table, the
// status bar panels, recent files and file names shown through the file system's encoding, the focus
// coming back to the text after a dialog, the settings file and the command line. Message boxes are
// answered from a script.
#include "main_window_fixture.h"

namespace {

// One expected row of the command table. Name is the key for window.Command, and the other three
// fields must match the action exactly, ampersands included; an empty Shortcut or Hint means the
// action must have none.
struct TMenuItemCase {
  const char* Name;
  const char* Caption;
  const char* Shortcut;
  const char* Hint;
};

TEST_F(KorvelMainWindowTest, MenuItemsCarryTheirCaptionsShortcutsAndHints) {
  // The "\tCtrl+F5" in the WPMode1 row is part of the caption, while its shortcut stays empty.
  // Ctrl+F5 belongs to ReformatQuotedText1; Qt treats a key bound to two enabled actions of one
  // window as ambiguous and triggers neither.
  const TMenuItemCase cases[] = {
      {"OpenItem", "&Open...", "Ctrl+O", "Open a file"},
      {"RevertItem", "&Revert", "", "Reverts to orginal version of file"},
      {"ExitItem", "E&xit", "Alt+X", "Exit application"},
      {"Undo1", "&Undo", "Alt+Backspace", "Undo last edit"},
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
    // ASSERT rather than EXPECT, because the lines below dereference the pointer and an unknown
    // name must end the test here.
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
  // Separators are written as "-", so the joined string checks the grouping as well as the order.
  // The pop-up's items have objects of their own, with names ending in 2 (Cut2), apart from the
  // main menu's (Cut1).
  for (QAction* item : window.LocalMenu().actions()) local << (item->isSeparator() ? "-" : item->objectName());
  EXPECT_EQ(local.join(','), "Find2,-,Cut2,Copy2,Paste2,PasteQuote2,-,FlowText2,SelectAll2,ReplaceBlock2");
  // The commands on the text wait for one; the settings dialogs are there at once.
  for (const char* name : {"ReformatQuotedText1", "ReformatBtn", "Goto1", "AddBookmark1", "GotoBookmark1"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  for (const char* name : {"PageSetup1", "TabStops1", "LineWrap1", "MailQuotes1", "FileInformation1", "Merge1",
                           "MergeBtn", "Compression1"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
  // A highlighted item's hint shows in the status bar.
  window.Command("Find1")->showStatusText(&window);
  EXPECT_EQ(window.StatusText().toStdString(), "Search for text");
  Screenshot(window, "main_window_empty.png");
  // Pictures of the menus are taken on request through the environment. popup() returns at once,
  // unlike exec(), so the loop goes on; the short wait lets the menu paint before it is grabbed.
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
  // SaveItem is enabled for an unmodified text although Save1 below is not: SaveItem asks for a
  // new file name, whereas Save1 needs a change to write.
  for (const char* name : {"Find1", "Find2", "FindBtn", "Print1", "SaveItem", "SelectAll2", "ZoomIn1"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
  EXPECT_FALSE(Enabled("Cut1"));
  EXPECT_FALSE(Enabled("Save1"));
  EXPECT_EQ(window.ModifiedText().toStdString(), "");
  // A selection.
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  for (const char* name : {"Cut1", "Copy2", "CutBtn", "SaveSelection1"}) EXPECT_TRUE(Enabled(name)) << name;
  // Five steps to the right select "alpha" as running text. That is enough for Cut and Save
  // Selection, but Replace Block needs a column selection.
  EXPECT_FALSE(Enabled("ReplaceBlock1"));
  // Modified: Save, Revert and Undo.
  QTest::keyClicks(&Host(), "X");
  for (const char* name : {"Save1", "SaveBtn", "RevertItem", "Undo1"}) EXPECT_TRUE(Enabled(name)) << name;
  // After the typed X no selection is left, so Cut is disabled again while Save, Revert and Undo
  // have become available.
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
  // The number returns in the panel text "76 Characters Max. Line Length" below, so the two must
  // be changed together.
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
  // Each row is the state after one more F8, starting from opNone: window, maximum length,
  // printer, and back to line breaks. The order of the rows is the order of the cycle.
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

TEST_F(KorvelMainWindowTest, TheStatusPanelsFitTheWindowOfTheDefaultSize) {
  // The default window: every panel shows its whole text inside the window, also with a long hint, in
  // every wrap mode and with the numbers of a text of gigabytes.
  window.resize(window.TextWindowSize(80, 25));
  Open("one\ntwo\n");
  QTest::keyClicks(&Host(), "x");
  window.Command("ReformatQuotedText1")->showStatusText(&window);
  // Four presses of F8 pass through every wrap mode, each with a wrap panel text of another
  // length. Events are processed after each press so that the layout is up to date when the widths
  // are read.
  for (int mode = 0; mode < 4; ++mode) {
    Key(Qt::Key_F8);
    QCoreApplication::processEvents();
    QWidget* bar = window.findChild<QWidget*>("StatusBar");
    ASSERT_NE(bar, nullptr);
    for (const char* name : {"PositionPanel", "ModifiedPanel", "InsertPanel", "WrapInfoPanel", "LineEndsPanel"}) {
      auto* panel = window.findChild<QLabel*>(name);
      ASSERT_NE(panel, nullptr) << name;
      // A label's size hint is the room its text needs, so a narrower panel would cut the text
      // off.
      EXPECT_GE(panel->width(), panel->sizeHint().width()) << name << " " << panel->text().toStdString();
      EXPECT_LE(panel->geometry().right(), bar->width()) << name << " " << panel->text().toStdString();
    }
  }
  Screenshot(window, "main_window_default_size.png");
}

TEST_F(KorvelMainWindowTest, ALongOperationShowsTheProgressMeterAndEscToCancel) {
  Open("text\n");
  window.Command("Find1")->showStatusText(&window);
  // No real long operation runs: the busy state is set by hand and the editor's events are called
  // directly, as the editor would during its work. The hint shown before is there to check that it
  // returns afterwards.
  window.Editor().SetState(stBusy, true);
  EXPECT_TRUE(window.ProgressVisible());
  EXPECT_EQ(window.StatusText().toStdString(), "ESC to Cancel");
  // Starts as true so that the check below proves the handler itself writes false. 30 of 40 steps
  // make 75 percent.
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
  // The handler passes the dialog's answer back through response; the start value 0 differs from
  // mrYes, so an untouched variable would fail.
  window.Editor().OnAbortRequest(window.Editor(), response);
  EXPECT_EQ(response, mrYes);
  EXPECT_EQ(dialogs.Shown.back().Msg, "Abandon Operation?");
}

TEST_F(KorvelMainWindowTest, FileNamesShowThroughTheFileSystemsEncoding) {
  const std::string name = "f\xC3\xA4 \xC3\xBF name.txt";  // "fä ÿ name.txt" in UTF-8, as on disk
  const std::string path = Open("caf\xE9\n", name);       // the text itself is Windows-1252
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Korvel - f\xC3\xA4 \xC3\xBF name.txt"));
  const QString recent = window.Command("FileName1")->text();
  EXPECT_TRUE(recent.startsWith("&1 ")) << recent.toStdString();
  // Just the end is compared, since the front of a long path may be shortened in the menu.
  EXPECT_TRUE(recent.endsWith(QString::fromUtf8("f\xC3\xA4 \xC3\xBF name.txt"))) << recent.toStdString();
  EXPECT_TRUE(window.Command("FileName1")->isVisible());
  // The text comes back byte for byte: 0xE9 stays one byte and is not turned into UTF-8 as a file
  // name would be.
  EXPECT_EQ(Text(), "caf\xE9\n");
  // The save question names it the same way.
  EXPECT_EQ(TKorvel::SaveQuestion(path), name + " has changed. Save File?");
}

TEST_F(KorvelMainWindowTest, AFifoOrADeviceIsRefusedWithAMessageInsteadOfHanging) {
  const std::string fifo = temp.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading blocks until somebody writes to it, and /dev/zero has no end, so
  // the kind of file must be checked before any reading. Shown is cleared in each round so that
  // the count of one holds for both names.
  for (const std::string& name : {fifo, std::string("/dev/zero")}) {
    dialogs.Shown.clear();
    EXPECT_FALSE(window.OpenFile(name));
    ASSERT_EQ(dialogs.Shown.size(), 1u) << name;
    EXPECT_EQ(dialogs.Shown[0].Msg, "Cannot open file \"" + name + "\": it is not a regular file");
  }
  EXPECT_EQ(window.windowTitle().toStdString(), "Korvel");
}

// The File menu as the user opens it.
QMenu* FileMenu(TKorvel& Window) {
  for (QAction* action : Window.menuBar()->actions()) {
    if (action->text() == QStringLiteral("&File")) return action->menu();
  }
  // Without a menu of that title the result is null; the caller asserts on that before using it.
  return nullptr;
}

TEST_F(KorvelMainWindowTest, AMailProgramsDraftIsSavedWithLfAndLeavesNoBackupAndNoRecentEntry) {
  // Opened before the temporary folders count as draft folders, so this is an ordinary file. It
  // gives the wrap mode to compare with at the end, and it must stay the single recent entry.
  const std::string regular = Open("x\n", "regular.txt");
  const TWrapModes regularWrap = window.Editor().GetWrapMode();
  // A draft as mutt leaves it in $TMPDIR: empty.
  window.DraftFolders = TemporaryFolders();
  // The test's own folder lies in a temporary folder, so with DraftFolders set this file is taken
  // as a mail draft. The editor then gets the draft settings: quote mark "> " and wrapping at 72.
  const std::string draft = Open("", "mutt-host-1000-4242-1");
  EXPECT_TRUE(window.EditingDraft());
  EXPECT_EQ(window.Editor().MailQuote, "> ");
  EXPECT_EQ(window.Editor().GetWrapMode(), opAbsoluteWrap);
  EXPECT_EQ(window.Editor().GetMaxLineLength(), 72);
  QTest::keyClicks(&Host(), "a");
  Key(Qt::Key_Return);
  QTest::keyClicks(&Host(), "b");
  Key(Qt::Key_Return);
  // Answers the line break question in advance; no answers are scripted in this test.
  window.ForceLineBreaks = true;
  ASSERT_TRUE(window.Save());
  QTest::keyClicks(&Host(), "c");
  ASSERT_TRUE(window.Save());
  // The first save writes "a\nb\n", the second adds the c without a line break after it. Each
  // Return has become a single LF.
  EXPECT_EQ(TTempDir::Content(draft), "a\nb\nc");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Path(""))) {
    files.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted first. The whole list is
  // compared: after two saves a backup under any name would show up as a third file.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"mutt-host-1000-4242-1", "regular.txt"}));
  EXPECT_EQ(window.RecentFiles().Count(), 1);
  EXPECT_EQ(window.RecentFiles().File(0), regular);
  // A file elsewhere gets the editor's own settings back.
  window.DraftFolders.clear();
  Open("y\n", "other.txt");
  EXPECT_FALSE(window.EditingDraft());
  EXPECT_EQ(window.Editor().MailQuote, ">");
  EXPECT_EQ(window.Editor().GetWrapMode(), regularWrap);
  EXPECT_TRUE(window.Editor().BackupFiles);
}

TEST_F(KorvelMainWindowTest, ADraftSavedFlowedShowsItsParagraphsAndOpensSoAgain) {
  window.DraftFolders = TemporaryFolders();
  const std::string draft = Open("", "neomutt-host-1000-77-3");
  // Short enough to wrap the typed line, which has 29 characters and would fit within a draft's
  // usual 72.
  window.Editor().SetMaxLineLength(20);
  QTest::keyClicks(&Host(), "> one two three four five six");
  dialogs.Answers = {mrYes};
  dialogs.OptionAnswers = {true};
  ASSERT_TRUE(window.Save());
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Option, "Save soft line breaks as flowed lines");
  // "> one two three four" is exactly 20 characters, so the line breaks there. The space left at
  // its end marks the line as flowed, and the next line repeats the quote mark so that it still
  // reads as quoted.
  const std::string flowed = "> one two three four \n> five six";
  EXPECT_EQ(TTempDir::Content(draft), flowed);
  // The paragraph again, unmodified.
  EXPECT_EQ(Text(), "> one two three four five six");
  EXPECT_FALSE(window.Editor().GetModified());
  // Opened again (the choice is remembered): joined; saved again: the same bytes, without a question.
  window.DraftFolders.clear();
  // Another file is opened in between, so the draft is read again from disk instead of being still
  // in the editor.
  Open("x\n", "elsewhere.txt");
  window.DraftFolders = TemporaryFolders();
  ASSERT_TRUE(window.OpenFile(draft));
  EXPECT_EQ(Text(), "> one two three four five six");
  // Opening a draft sets the length to 72, so 20 must be set again; otherwise the paragraph would
  // be saved as one line.
  window.Editor().SetMaxLineLength(20);
  window.ForceLineBreaks = true;
  // Typing and deleting one character edits the text yet leaves it as it was, so the file must end
  // up with the same bytes.
  QTest::keyClicks(&Host(), "x");
  Key(Qt::Key_Backspace);
  ASSERT_TRUE(window.Save());
  EXPECT_EQ(TTempDir::Content(draft), flowed);
}

TEST_F(KorvelMainWindowTest, RecentFilesThatAreGoneLeaveTheMenuAsItOpens) {
  const std::string first = Open("1\n", "first.txt");
  const std::string second = Open("2\n", "second.txt");
  Open("3\n", "third.txt");
  std::filesystem::remove(second);
  ASSERT_NE(FileMenu(window), nullptr);
  // The signal is emitted by hand in place of a real opening of the menu; its handler drops the
  // names whose files are gone. The list was third, second, first, so first moves up from index 2
  // to 1.
  Q_EMIT FileMenu(window)->aboutToShow();
  EXPECT_EQ(window.RecentFiles().Count(), 2);
  EXPECT_EQ(window.RecentFiles().File(1), first);
  EXPECT_TRUE(window.Command("FileName2")->isVisible());
  EXPECT_FALSE(window.Command("FileName3")->isVisible());
}

TEST_F(KorvelMainWindowTest, RecentFilesMoveToTheTopAndReopen) {
  std::array<std::string, 4> paths;
  for (int i = 0; i < 4; ++i) paths[i] = Open("file " + std::to_string(i) + "\n", "r" + std::to_string(i) + ".txt");
  EXPECT_EQ(window.RecentFiles().Count(), 4);
  EXPECT_EQ(window.RecentFiles().File(0), paths[3]);
  // The newest file stands first, so index 2 holds r1 after r0 to r3 were opened. Menu names count
  // from 1: FileName3 is index 2.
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
  // The list holds four names. It was r1, r3, r2, r0; with r4 in front r0 drops out and r2 becomes
  // the last.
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
  // In this mode saving asks about soft line breaks, so a dialog takes the focus away, which is
  // what the test needs.
  window.Editor().SetWrapMode(opWrapScreenWidth);
  QTest::keyClicks(&Host(), "x");
  dialogs.Answers = {mrNo};
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Host().hasFocus());
  QTest::keyClicks(&Host(), "y");
  dialogs.Answers = {mrNo};
  Key(Qt::Key_S, Qt::ControlModifier);  // still reaches the window's Save
  // The y lands behind the x, so the caret has kept its place through the first dialog.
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
  // With at most 2 characters on a line "xabc" wraps as "xa" and "bc". ForceLineBreaks turns that
  // soft break into a real one, and AutoSave saves without asking first.
  EXPECT_EQ(TTempDir::Content(path), "xa\nbc");
}

TEST_F(KorvelMainWindowTest, SettingsStartWithTheDefaultsAndComeBackFromTheFile) {
  const std::string ini = temp.Path("config/korvel/korvel.ini");
  window.SettingsFile = ini;
  window.LoadSettingsFile();  // no file yet
  EXPECT_EQ(window.Editor().GetWrapMode(), opNone);
  EXPECT_EQ(window.Editor().GetMaxLineLength(), 76);
  EXPECT_EQ(window.Settings().StartupOption, 1);
  EXPECT_EQ(window.size(), window.TextWindowSize(80, 25));
  EXPECT_TRUE(window.Command("WPMode1")->isChecked());
  const std::string path = Open("text\n");
  window.Command("WrapPrinterBtn")->trigger();
  window.Command("WPMode1")->trigger();
  // Closing writes the settings, creating the missing folders on the way. The text is unmodified,
  // so there is nothing to ask about.
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(dialogs.Shown.empty());

  // A second window on the same file stands for the next start of the program. SettingsFile must
  // be set before LoadSettingsFile, which reads from it.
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
  // A plain file in the middle of the path makes creating the folder fail even for root, for whom
  // file permissions would be no obstacle.
  TTempDir::Put(blocked, "a file where the directory should be");
  window.SettingsFile = blocked + "/korvel/korvel.ini";
  window.LoadSettingsFile();
  dialogs.Answers = {mrOk};
  // The window closes although the settings could not be written: the failure is reported but does
  // not keep the user in the program.
  EXPECT_TRUE(window.close());
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_NE(dialogs.Shown[0].Msg.find("korvel.ini"), std::string::npos) << dialogs.Shown[0].Msg;
  EXPECT_EQ(TTempDir::Content(blocked), "a file where the directory should be");
}

TEST_F(KorvelMainWindowTest, AStoredPlaceOffEveryScreenComesBackOnTheScreen) {
  const std::string ini = temp.Path("korvel.ini");
  // Each value is judged by itself: the huge width and the negative line length fall back to their
  // defaults, the place is moved onto the screen, and the height of 200 is kept.
  TTempDir::Put(ini, "[Editor]\nState=0\nTop=99999999\nLeft=-40000\nWidth=2147483647\nHeight=200\nMaxLineLength=-5\n");
  window.SettingsFile = ini;
  window.LoadSettingsFile();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(window.geometry().topLeft())) << window.geometry().x() << "," << window.geometry().y();
  EXPECT_EQ(window.geometry().width(), window.TextWindowSize(80, 25).width());  // the default width
  EXPECT_EQ(window.geometry().height(), 200);
  EXPECT_EQ(window.Settings().MaxLineLength, 76);
}

TEST_F(KorvelMainWindowTest, ASettingsFileTooLargeToReadIsKeptAndThatIsSaidOnce) {
  const std::string ini = temp.Path("korvel.ini");
  std::string big = "[Editor]\nWrap=2\n[Notes]\n";
  while (big.size() <= TIniFile::MaxReadSize) big += "Seen=https://example.org/x-y \"ü\"\n";
  TTempDir::Put(ini, big);
  window.SettingsFile = ini;
  window.LoadSettingsFile();
  // Nothing was read from the oversized file, so writing now would replace the user's contents
  // with defaults. Saving throws instead and the file keeps its bytes.
  EXPECT_THROW(window.SaveSettingsFile(), EWriteError);  // the new-window command shows this
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(dialogs.Shown.empty());  // not a second time at exit
  EXPECT_EQ(TTempDir::Content(ini), big);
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
  // The answers are used in the order of the questions: first whether to save, then the line
  // breaks. Shown still holds the dialog from Ctrl+S, so these two are entries 1 and 2.
  dialogs.Answers = {mrYes, mrNo};  // save it, as paragraphs
  EXPECT_TRUE(window.close());
  ASSERT_EQ(dialogs.Shown.size(), 3u);
  EXPECT_EQ(dialogs.Shown[1].Msg, "mail.txt has changed. Save File?");
  EXPECT_EQ(TTempDir::Content(path), "Dear all, hello!\n");
}

TEST_F(KorvelMainWindowTest, CommandLineWrapValuesAndErrors) {
  const std::string path = temp.Path("w.txt");
  TTempDir::Put(path, "text\n");
  // Mode and Length are compared just in the rows that run; in the others the Message counts. A
  // number after -W, as in "70", means wrapping at that many characters.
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
    other.DraftFolders.clear();
    other.show();
    // Each case starts from the same mode and length, so that a difference comes from its
    // arguments. "printer" changes the mode and must leave 76 alone.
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
  // One pixel right of the left margin and two below the height of one line: this hits the second
  // line before its first letter.
  const QPoint at(window.Editor().GetLeftMargin() + 1, window.Editor().GetLineHeight() + 2);
  QTest::mouseClick(&Host(), Qt::MiddleButton, Qt::NoModifier, at);
  // The clipboard holds UTF-8 text, but the editor stores é as the single byte 0xE9.
  EXPECT_EQ(Text(), "alpha beta\ncaf\xE9 gamma\n");
  // The clipboard itself is left alone.
  EXPECT_NE(QApplication::clipboard()->text().toStdString(), "caf\xC3\xA9 ");
}

// A column block's rows are joined by the text's own line break, in the clipboard and the primary
// selection alike.
TEST_F(KorvelMainWindowTest, AColumnBlockFromAnLfTextJoinsItsRowsWithLf) {
  Open("alpha beta\ngamma delta\nepsilon\n");
  window.Editor().SetSelection(TTextPos{1, 0}, TTextPos{4, 2}, slColumn);
  window.Command("Copy1")->trigger();
  // Columns 1 to 3 of the three rows: the end column 4 is not included, the end row 2 is. An LF
  // also follows the last row.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "lph\namm\npsi\n");
  if (PrimarySelectionSupported()) {
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection).toStdString(), "lph\namm\npsi\n");
  }
}

TEST_F(KorvelMainWindowTest, ARightClickOpensThePopUpMenu) {
  Open("text\n");
  // Queued before the event is sent, because a menu may run its own event loop and hold up
  // sendEvent until it is closed. If it returns at once, the wait below gives the timer its turn.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(window.LocalMenu().isVisible());
    window.LocalMenu().close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), Host().mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(&Host(), &event);
  QTest::qWait(20);
  EXPECT_FALSE(window.LocalMenu().isVisible());
}

TEST_F(KorvelMainWindowTest, SaveAsSharesItsDirectoryWithOpenUnlessToldNotToAndSaveSelectionNever) {
  Open("some text\n");
  const std::string mail = temp.Path("mail");
  const std::string other = temp.Path("other");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mail)));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other)));
  std::string suggested;
  std::string answer;
  // The callback holds answer by reference, so giving it a new value later changes the name for
  // the next save.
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

TEST_F(KorvelMainWindowTest, ADamagedSettingsFileStartsWithTheDefaultsAndNoMessage) {
  const std::string ini = temp.Path("korvel.ini");
  // A wrap mode that is no number, a length too large for 32 bits, and a Count without any names;
  // the loop below adds each possible byte once, the zero byte included.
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

TEST_F(KorvelMainWindowTest, CtrlF5RunsReformatNotWPMode) {
  Open("> quoted\n");
  QString shown;
  // The timer must be set before the key is sent: the modal dialog would otherwise block the test
  // with nobody to close it. Its title tells which command Ctrl+F5 has started.
  QTimer::singleShot(0, [&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      shown = dialog->windowTitle();
      dialog->close();
    }
  });
  Key(Qt::Key_F5, Qt::ControlModifier);
  EXPECT_EQ(shown.toStdString(), "Reformat Quoted Text");
  EXPECT_EQ(Text(), "> quoted\n");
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
  // The page break is still there, so Ctrl+Z has not undone anything; Undo is on Alt+Backspace.
  EXPECT_EQ(Text(), "\fab\n");
}

}  // namespace
