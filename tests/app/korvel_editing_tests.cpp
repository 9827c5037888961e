// The korvel window edits its file in a real (offscreen) Qt window: typing and the editing keys, the
// clipboard shared with other programs, undo and redo, Save with Ctrl+S, and the question before a
// modified text is closed. Message boxes are answered from a script.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/korvel_window.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_control_host.h"
#include "support/failing_file_system.h"
#include "support/temp_dir.h"
#include "support/test_message_dialog.h"

namespace {

QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "korvel_app_editing_tests";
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

class KorvelEditingTest : public ::testing::Test {
 protected:
  KorvelEditingTest() {
    // The test files live in a temporary folder; here they are ordinary files, not mail drafts.
    window.DraftFolders.clear();
    window.resize(640, 300);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    window.ViewerHost().setFocus();
  }
  QWidget& Host() { return window.ViewerHost(); }
  std::string Text() {
    TEditStream& store = *window.Editor().EditStore();
    std::string text(static_cast<size_t>(store.Size()), '\0');
    store.ReadText(text.data(), 0, store.Size());
    return text;
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) { QTest::keyClick(&Host(), K, Modifiers); }
  std::string Open(const std::string& Bytes) {
    const std::string path = temp.Path("letter.txt");
    TTempDir::Put(path, Bytes);
    EXPECT_TRUE(window.OpenFile(path));
    return path;
  }

  QApplication& application = TestApplication();
  TTempDir temp;
  TTestMessageDialog dialogs;  // installed before the window, so the window shows no boxes of its own
  TKorvel window;
};

TEST_F(KorvelEditingTest, TypingAndTheEditingKeysChangeTheTextAndUndoTakesThemBack) {
  Open("abc\r\n");
  QTest::keyClicks(&Host(), "Hi");
  EXPECT_EQ(Text(), "Hiabc\r\n");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Text(), "Hbc\r\n");
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), "H\r\nbc\r\n");
  EXPECT_TRUE(window.Editor().GetModified());

  // Undo (Alt+Backspace) goes back to the file's text, redo (Ctrl+R) forward to the edited one.
  for (int step = 0; step < 5 && Text() != "abc\r\n"; ++step) Key(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(Text(), "abc\r\n");
  EXPECT_FALSE(window.Editor().GetModified());
  for (int step = 0; step < 5 && Text() != "H\r\nbc\r\n"; ++step) Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(Text(), "H\r\nbc\r\n");

  if (const char* dir = std::getenv("KORVEL_SCREENSHOT_DIR")) {
    QTest::keyClicks(&Host(), "ello, typed in Korvel");
    QCoreApplication::processEvents();
    window.grab().save(QString::fromLocal8Bit(dir) + "/korvel_editing.png");
  }
}

TEST_F(KorvelEditingTest, TheClipboardIsSharedWithOtherPrograms) {
  Open("one two\r\n");
  QApplication::clipboard()->setText(QStringLiteral("pasted "));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), "pasted one two\r\n");
  // The pasted text is selected: Ctrl+C gives it to other programs, Ctrl+X takes it away.
  QApplication::clipboard()->clear();
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "pasted ");
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Text(), "one two\r\n");
}

TEST_F(KorvelEditingTest, CtrlSSavesAndAsksWhetherSoftBreaksBecomeHard) {
  const std::string path = Open("abc");
  QTest::keyClicks(&Host(), "x");
  dialogs.Answers.push_back(mrNo);
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Convert soft Line Breaks to hard Line Breaks?");
  EXPECT_EQ(TTempDir::Content(path), "xabc");
  EXPECT_EQ(TTempDir::Content(temp.Path("letter.BAK")), "abc");
  EXPECT_FALSE(window.Editor().GetModified());
}

TEST_F(KorvelEditingTest, ANewTextIsSavedUnderTheNameTheUserGives) {
  QTest::keyClicks(&Host(), "new");
  const std::string path = temp.Path("new.txt");
  window.AskSaveFileName = [&](const std::string&, const std::string&) { return path; };
  window.Editor().SetWrapMode(opNone);  // nothing to ask about line breaks
  EXPECT_TRUE(window.Save());
  EXPECT_EQ(TTempDir::Content(path), "new");
  EXPECT_EQ(window.windowTitle().toStdString(), "Korvel - new.txt");
}

TEST_F(KorvelEditingTest, ClosingAModifiedTextAsksAndCancelKeepsTheWindowOpen) {
  const std::string path = Open("abc");
  QTest::keyClicks(&Host(), "x");
  dialogs.Answers.push_back(mrCancel);
  EXPECT_FALSE(window.close());
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "letter.txt has changed. Save File?");
  EXPECT_EQ(dialogs.Shown[0].Buttons, mbYesNoCancel);
  EXPECT_EQ(Text(), "xabc");
  EXPECT_TRUE(window.isVisible());

  // Yes saves (as held: the wrap question is answered No) and then the window closes.
  dialogs.Answers = {mrYes, mrNo};
  EXPECT_TRUE(window.close());
  EXPECT_EQ(TTempDir::Content(path), "xabc");
}

TEST_F(KorvelEditingTest, AFailedSaveShowsTheErrorAndKeepsTheText) {
  const std::string path = Open("abc");
  QTest::keyClicks(&Host(), "x");
  window.Editor().SetWrapMode(opNone);
  TFailingFileSystem fileSystem;
  fileSystem.Fail(TFailingFileSystem::fsRename, EBUSY);
  window.Editor().SetSaveFileSystem(&fileSystem);
  EXPECT_FALSE(window.Save());
  window.Editor().SetSaveFileSystem(nullptr);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Type, mtError);
  // The backup is the first file renamed into place.
  EXPECT_EQ(dialogs.Shown[0].Msg,
            "Unable to rename current file to \".bak\" file (\"" + path + "\": " + std::strerror(EBUSY) + ")")
      << "the system's reason comes in the user's language";
  EXPECT_EQ(TTempDir::Content(path), "abc");
  EXPECT_EQ(Text(), "xabc");
  EXPECT_TRUE(window.Editor().GetModified());
}

}  // namespace
