// Key presses in a real window reach the key manager with the codes of the key definitions.
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_control_host.h"
#include "qt_test_application.h"
#include "view/model_viewer.h"

namespace {

class KeyPressTest : public ::testing::Test {
 protected:
  KeyPressTest() {
    // Qt needs its application object before the first widget is constructed.
    TestApplication();
    viewer.SetLines({"0123456789", "abcdefghij"});
    host = std::make_unique<TQtControlHost>(viewer);
    host->resize(320, 200);
    host->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }

  // Binds Code to a command that records it.
  void Record(Word Code) {
    viewer.KeyManager().DefineKey(Code, [this, Code] { codes.push_back(Code); });
  }

  // Declared before host, which is built on it, so that the host is destroyed first.
  TModelViewer viewer;
  std::unique_ptr<TQtControlHost> host;
  std::vector<Word> codes;
};

TEST_F(KeyPressTest, TwoStrokeShiftAndAltKeysArriveWithTheirModifierBits) {
  // The low byte is the key and the high bits tell how it was struck: 0x400 after the quick key,
  // 0x200 with Shift, 0x800 with Alt.
  Record(0x444);  // quick key, then D
  Record(0x225);  // Shift+Left
  Record(0x808);  // Alt+Backspace
  QTest::keyClick(host.get(), Qt::Key_Q, Qt::ControlModifier);
  // The first stroke only sets the pending state; D completes it, and a later D types a character
  // again.
  EXPECT_TRUE(viewer.KeyManager().QuickPending());
  QTest::keyClick(host.get(), Qt::Key_D);
  QTest::keyClick(host.get(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(host.get(), Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(codes, (std::vector<Word>{0x444, 0x225, 0x808}));
  EXPECT_TRUE(viewer.Typed.empty()) << "a bound key types no character";
  QTest::keyClick(host.get(), Qt::Key_D);
  EXPECT_EQ(viewer.Typed, std::vector<std::string>{"d"});
}

TEST_F(KeyPressTest, ShiftLeftRunsTheLeftCommandWhichSelects) {
  viewer.SetCaretColumn(5);
  // Press and release are sent apart so that KeyHandled() is read before the release arrives.
  QTest::keyPress(host.get(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_TRUE(viewer.KeyHandled());
  QTest::keyRelease(host.get(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(viewer.GetCaretCol(), 4);
  EXPECT_EQ(viewer.GetSelMode(), slStream);
  // The caret moves from 5 to 4, yet the selection is given in text order, with the smaller column
  // as its start.
  EXPECT_EQ(viewer.GetSelStart(), (TTextPos{4, 0}));
  EXPECT_EQ(viewer.GetSelEnd(), (TTextPos{5, 0}));
}

}  // namespace
