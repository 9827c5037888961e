// The Qt application backend: messages pumped inside a long operation, idle turns, posted messages.
#include "platform/qt/qt_application.h"

#include <QAction>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <vector>

#include "platform/qt/qt_control_host.h"
#include "qt_test_application.h"

namespace {

// Counts what reaches it.
class TCounter : public TCustomControl {
 public:
  // These counters start at zero with each test, since the fixture owns a new control every time.
  int KeyDowns = 0;
  int KeyUps = 0;
  int Paints = 0;
  int Timers = 0;
  int Posted = 0;

 protected:
  // The key and timer handlers only count and don't call the inherited ones, so the control takes
  // no further action on them.
  void WMKeyDown(TMessage&) override { ++KeyDowns; }
  void WMKeyUp(TMessage&) override { ++KeyUps; }
  void WMTimer(TMessage&) override { ++Timers; }
  // Painting is counted and then passed on, so the control still draws itself as usual.
  void WMPaint(TMessage& m) override {
    ++Paints;
    TCustomControl::WMPaint(m);
  }
  // Only WM_USER is counted; any other message that ends up here is dropped, as the inherited
  // handler isn't called.
  void DefaultHandler(TMessage& m) override {
    if (m.Msg == WM_USER) ++Posted;
  }
};

class QtApplicationTest : public ::testing::Test {
 protected:
  QtApplicationTest() {
    TestApplication();
    // The cast gives null when another kind of backend is installed.
    backend = dynamic_cast<TQtApplicationBackend*>(Application().Backend());
    host = std::make_unique<TQtControlHost>(control);
    host->resize(200, 100);
    host->show();
    host->activateWindow();
    // Qt sends key events to the active window's focus widget, so activation must be complete
    // before the focus is set.
    EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
    host->setFocus();
    QCoreApplication::processEvents();
  }

  // Everything PeekMessage hands out within a few pumps, as a long operation would see it.
  std::vector<TMsg> Pump() {
    std::vector<TMsg> messages;
    // Each pass empties the queue until PeekMessage returns false. Five passes with 2 ms of sleep
    // after each keep the pump going for at least 10 ms.
    for (int pass = 0; pass < 5; ++pass) {
      TMsg msg;
      while (Application().PeekMessage(msg)) messages.push_back(msg);
      QThread::msleep(2);  // lets timers fall due
    }
    return messages;
  }

  TQtApplicationBackend* backend = nullptr;
  TCounter control;
  // Declared after the control, so the host is destroyed first and never outlives the control it
  // was made with.
  std::unique_ptr<TQtControlHost> host;
};

TEST_F(QtApplicationTest, WhilePumpingKeyPressesAreQueuedAndPaintAndTimersAreDelivered) {
  ASSERT_NE(backend, nullptr);
  host->SetTimer(3, 1);
  // Input that "arrives" while the operation pumps.
  QTimer::singleShot(0, [this] {
    host->InvalidateRect(nullptr, true);
    QTest::keyClick(host.get(), Qt::Key_Escape);
  });
  const std::vector<TMsg> messages = Pump();
  host->KillTimer(3);

  // Guards the indexing below. One click of Escape leaves two queued messages, WM_KEYDOWN and then
  // WM_CHAR with character code 27; the release isn't among them because it goes straight to the
  // control.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0].Target, &control);
  EXPECT_EQ(messages[0].Message, WM_KEYDOWN);
  EXPECT_EQ(messages[0].WParam, VK_ESCAPE);
  EXPECT_EQ(messages[1].Message, WM_CHAR);
  EXPECT_EQ(messages[1].WParam, 27u);
  EXPECT_EQ(control.KeyDowns, 0) << "a queued key is the operation's to handle";
  EXPECT_EQ(control.KeyUps, 1) << "key releases are delivered";
  EXPECT_GT(control.Paints, 0);
  EXPECT_GT(control.Timers, 0);
}

TEST_F(QtApplicationTest, WhilePumpingShortcutsDoNotFireAndClicksOfOtherWindowsAreQueued) {
  int triggered = 0;
  QWidget other;
  auto* action = new QAction(&other);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  // With the application-wide context the shortcut answers to Ctrl+S typed in the host too,
  // although its action belongs to the other window.
  action->setShortcutContext(Qt::ApplicationShortcut);
  QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
  other.addAction(action);
  other.resize(50, 50);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

  QTimer::singleShot(0, [&] {
    QTest::keyClick(host.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::mouseClick(&other, Qt::LeftButton);
  });
  const std::vector<TMsg> messages = Pump();
  EXPECT_EQ(triggered, 0);
  bool clickOfOther = false;
  // The other window is a plain QWidget with no control behind it, so its click is queued with a
  // null Target and as a non-client press.
  for (const TMsg& m : messages) clickOfOther = clickOfOther || (m.Target == nullptr && m.Message == WM_NCLBUTTONDOWN);
  EXPECT_TRUE(clickOfOther);

  // The same key once more, now without a pump. It shows that the zero count above came from the
  // pumping and not from a shortcut that can't fire at all.
  QTest::keyClick(host.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(triggered, 1) << "outside a long operation the shortcut works";
}

TEST_F(QtApplicationTest, WhilePumpingAProgressWindowsButtonsWorkAndOnlyItsOwn) {
  QWidget progress;
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &progress);
  auto* inner = new QWidget(&progress);  // a child's clicks count as the window's
  inner->move(0, 40);
  inner->resize(20, 20);
  // Marks the window as one whose input is still delivered during a pump; the checks at the end
  // show that this covers its children and leaves other windows alone.
  LetInputThroughWhileBusy(progress);
  progress.resize(120, 80);
  progress.show();
  QPushButton other(QStringLiteral("Other"));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  int cancels = 0;
  int others = 0;
  QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancels; });
  QObject::connect(&other, &QPushButton::clicked, [&] { ++others; });

  QTimer::singleShot(0, [&] {
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(&other, Qt::LeftButton);
  });
  const std::vector<TMsg> messages = Pump();
  EXPECT_EQ(cancels, 1) << "the progress window's button is pressed while the operation runs";
  EXPECT_EQ(others, 0) << "any other window's click waits for the operation";
  size_t queuedClicks = 0;
  // Each comparison adds 0 or 1. Two clicks make four mouse events, but the press and release on
  // Cancel are delivered to the button, which leaves 2.
  for (const TMsg& m : messages) queuedClicks += m.Message == WM_NCLBUTTONDOWN || m.Message == WM_NCLBUTTONUP;
  EXPECT_EQ(queuedClicks, 2u) << "only the other window's press and release are queued";
  EXPECT_TRUE(InputPassesWhileBusy(inner));
  EXPECT_FALSE(InputPassesWhileBusy(&other));
}

TEST_F(QtApplicationTest, AQuitRequestWhilePumpingBecomesWmQuit) {
  QTimer::singleShot(0, [] {
    // Sent directly to the application object, the event is handled before sendEvent returns,
    // while Pump is still running.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
  });
  const std::vector<TMsg> messages = Pump();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().Message, WM_QUIT);
  EXPECT_TRUE(Application().Terminated());
  // The application object is shared by the tests of this process, so its terminated state would
  // otherwise carry over.
  Application().SetBackend(backend);  // a fresh run for the other tests
}

TEST_F(QtApplicationTest, PostedMessagesAreDispatchedByTheEventLoop) {
  Application().PostMessage(&control, WM_USER);
  // No PeekMessage loop runs here; qWaitFor processes events for up to a second, and the message
  // must reach DefaultHandler that way.
  EXPECT_TRUE(QTest::qWaitFor([this] { return control.Posted == 1; }, 1000));
}

TEST_F(QtApplicationTest, IdleRunsInTurnsUntilDoneAndAgainAfterInput) {
  int calls = 0;
  int untilDone = 3;
  Application().OnIdle = [&](TApplication&, bool& done) {
    ++calls;
    // Counting down from 3, the turns leave 2, 1 and 0, so the third call is the first to report
    // done. After the later key press the count is already below 1, and a single further call
    // reports done at once.
    done = --untilDone <= 0;
  };
  backend->WakeIdle();
  EXPECT_TRUE(QTest::qWaitFor([&] { return untilDone <= 0; }, 1000));
  const int afterDone = calls;
  QTest::qWait(20);
  EXPECT_EQ(calls, afterDone) << "done: waits for input";
  QTest::keyClick(host.get(), Qt::Key_A);
  EXPECT_TRUE(QTest::qWaitFor([&] { return calls > afterDone; }, 1000));
  // The handler refers to local variables of this test, so it must be removed before they go out
  // of scope.
  Application().OnIdle = nullptr;
}

}  // namespace
