/*
 * Drives the application object's message loop through a test backend that exposes its message
 * queue and records beeps and shown exceptions. Tests post messages to a logging control or
 * dispatch one by hand, then look at what the control received, what stayed in the queue and what
 * the backend was asked to do. Application() is shared by all these tests, while the backend and
 * the control are made anew in each. The backend is created first, since posting and pumping go
 * through it.
 */
#include "platform/application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/control.h"
#include "support/test_host.h"

namespace {

// Logs messages from WM_USER upward. WM_USER + 1 throws before it is logged or passed on, which
// gives the exception test a handler that fails.
class TLog : public TCustomControl {
 public:
  std::vector<unsigned> Messages;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_USER + 1) throw std::runtime_error("handler failed");
    if (Message.Msg >= WM_USER) Messages.push_back(Message.Msg);
    TCustomControl::WndProc(Message);
  }
};

TEST(Application, ProcessMessagesHandlesThePendingMessagesAndLeavesWmQuitForTheEventLoop) {
  TTestApplication backend;
  TLog log;
  backend.Post(&log, WM_USER);
  Application().PostQuitMessage(3);
  backend.Post(&log, WM_USER + 2);
  Application().ProcessMessages();
  // Pumping stopped at the quit request, so WM_USER + 2, posted after it, was not delivered. The
  // two messages left are that one and WM_QUIT, which comes last although it was requested
  // earlier.
  EXPECT_EQ(log.Messages, std::vector<unsigned>{WM_USER});
  EXPECT_TRUE(Application().Terminated());
  ASSERT_EQ(backend.Queue.size(), 2u);
  EXPECT_EQ(backend.Queue.back().Message, WM_QUIT);
  EXPECT_EQ(backend.Queue.back().WParam, 3u);
}

TEST(Application, AnExceptionOfADispatchedMessageGoesToTheExceptionHandling) {
  TTestApplication backend;
  TLog log;
  TMsg msg;
  msg.Target = &log;
  msg.Message = WM_USER + 1;
  Application().DispatchMessage(msg);
  EXPECT_EQ(backend.ShownExceptions, std::vector<std::string>{"handler failed"});

  std::string handled;
  Application().OnException = [&](TApplication&, const std::exception& e) { handled = e.what(); };
  Application().DispatchMessage(msg);
  EXPECT_EQ(handled, "handler failed");
  // The count is still 1 from the first dispatch: with OnException set, the backend is not asked
  // to show the error.
  EXPECT_EQ(backend.ShownExceptions.size(), 1u);
}

TEST(Application, IdleHintBeepAndDoubleClickTime) {
  TTestApplication backend;
  EXPECT_TRUE(Application().DoIdle()) << "no handler: nothing to do";
  int turns = 0;
  // The first call leaves turns at 1 and reports more work; the second reaches 2 and reports that
  // idling is done.
  Application().OnIdle = [&](TApplication&, bool& done) { done = ++turns >= 2; };
  EXPECT_FALSE(Application().DoIdle());
  EXPECT_TRUE(Application().DoIdle());

  int hints = 0;
  Application().OnHint = [&](TApplication&) { ++hints; };
  Application().SetHint("Open File");
  Application().SetHint("Open File");
  EXPECT_EQ(hints, 1);

  Application().MessageBeep(MB_ICONASTERISK);
  EXPECT_EQ(backend.Beeps, std::vector<unsigned>{MB_ICONASTERISK});
  backend.DoubleClick = 250;
  EXPECT_EQ(Application().DoubleClickTime(), 250u);
}

TEST(Application, WithoutABackendThereAreNoMessages) {
  // The previous backend is put back at the end, because the application object outlives this
  // test.
  TApplicationBackend* saved = Application().Backend();
  Application().SetBackend(nullptr);
  TMsg msg;
  EXPECT_FALSE(Application().PeekMessage(msg));
  Application().PostQuitMessage(0);
  Application().MessageBeep();
  EXPECT_EQ(Application().DoubleClickTime(), 500u);
  Application().SetBackend(saved);
}

TEST(Application, PeekingPaintsWindowsThatWaitForAPaint) {
  TTestApplication backend;
  TLog log;
  TTestHost host(log);
  ASSERT_TRUE(host.HasInvalidRegion());
  TMsg msg;
  EXPECT_FALSE(Application().PeekMessage(msg));
  EXPECT_FALSE(host.HasInvalidRegion());
  EXPECT_EQ(host.PaintCount, 1);
}

}  // namespace
