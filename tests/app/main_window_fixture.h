#pragma once
// The main window in a real (offscreen) Qt window for the window's tests: the application with its
// backend and clipboard, a shown window with the help pages of the source tree, scripted message boxes
// and a private directory for files.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QKeyEvent>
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
#include "support/test_message_dialog.h"
#include "uucodec/uu_encoder.h"
#include "view/view_state.h"

// Qt keeps references to argc and argv for as long as the application lives, so both are static.
// The lambda runs on the first call; later calls return the same object. The platform variable has
// to be set before QApplication is constructed, because its constructor loads the platform plugin,
// and a value given from outside wins.
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "korvel_app_main_window_tests";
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
    // The test files live in a temporary folder; here they are ordinary files, not mail drafts.
    window.DraftFolders.clear();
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
  // Types UTF-8 Chars into Widget as a keyboard with those characters on its keys would (QTest's own
  // key clicks know ASCII only).
  static void TypeCharacters(QWidget& Widget, const std::string& Chars) {
    for (const char32_t code : QString::fromUtf8(Chars.c_str()).toUcs4()) {
      const QString text = QString::fromUcs4(&code, 1);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
      QApplication::sendEvent(&Widget, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
      QApplication::sendEvent(&Widget, &release);
    }
  }
  void Screenshot(QWidget& Widget, const char* Name) {
    if (const char* dir = std::getenv("KORVEL_SCREENSHOT_DIR")) Widget.grab().save(QString::fromLocal8Bit(dir) + "/" + Name);
  }

  // Members are built in this order and destroyed in reverse: a widget needs the application to
  // exist first, and the window goes away before the dialogs and the directory it may use.
  QApplication& application = TestApplication();
  TTempDir temp;
  TTestMessageDialog dialogs;
  TKorvel window;
};

