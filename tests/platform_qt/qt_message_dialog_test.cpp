// Message boxes on Qt: the buttons asked for, the answer of the one pressed, and the window a box
// belongs to.
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/qt/qt_message_dialog.h"
#include "qt_test_application.h"

namespace {

// Answers the next box with Button once it shows, recording its parent and buttons.
struct TBoxAnswer {
  QWidget* Parent = nullptr;
  int Buttons = 0;
  bool Shown = false;
  void Arm(QMessageBox::StandardButton Button) {
    QTimer::singleShot(20, [this, Button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      Shown = true;
      Parent = box->parentWidget();
      Buttons = static_cast<int>(box->standardButtons());
      box->button(Button)->click();
    });
  }
};

TEST(QtMessageDialogTest, TheBoxHasTheButtonsAskedForAndAnswersThePressedOne) {
  TestApplication();
  TQtMessageDialogBackend backend;
  TBoxAnswer answer;
  answer.Arm(QMessageBox::No);
  EXPECT_EQ(MessageDlg("Save File?", mtConfirmation, mbYesNoCancel), mrNo);
  EXPECT_TRUE(answer.Shown);
  EXPECT_EQ(answer.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST(QtMessageDialogTest, WithoutAnActiveWindowTheBoxBelongsToTheOwner) {
  TestApplication();
  TQtMessageDialogBackend backend;
  QWidget owner;
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  // Another window that closes leaves none active, as a closed dialog does.
  {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  }
  QCoreApplication::processEvents();
  if (QApplication::activeWindow() != nullptr) GTEST_SKIP() << "the platform activated a window itself";
  TBoxAnswer answer;
  answer.Arm(QMessageBox::Ok);
  backend.SetOwner(&owner);
  EXPECT_EQ(MessageDlg("Text not found", mtError, mbOK), mrOk);
  EXPECT_EQ(answer.Parent, &owner);
}

}  // namespace
