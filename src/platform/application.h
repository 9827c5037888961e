#pragma once
// The application object: the message queue seen from inside a long operation (peek, translate,
// dispatch, quit), the idle event, the hint, beeps and the double-click time.
//
// The normal event loop belongs to the backend (Qt's loop in the program, the test's own calls in the
// tests). Long operations run inside one message and keep the program responsive by pumping pending
// messages themselves (busy mode): PeekMessage removes the next pending message, TranslateMessage and
// DispatchMessage handle it. The backend delivers painting and timers on its own while it pumps, and
// queues keyboard and mouse-button input as messages for the caller to look at.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/messages.h"

class TCustomControl;

// A queued message and the control it is meant for (nullptr: the application itself, or a window that
// is not a control, such as a menu; dispatching such a message does nothing).
struct TMsg {
  TCustomControl* Target = nullptr;
  unsigned Message = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
};

// Beep kinds (MessageBeep).
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_ICONHAND = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONASTERISK = 0x0040;

// What a platform provides to the application object.
class TApplicationBackend {
 public:
  virtual ~TApplicationBackend() = default;
  // Removes the oldest pending message into Msg; false when none is pending. May deliver painting and
  // timers of its own while looking.
  virtual bool PeekMessage(TMsg& Msg) = 0;
  // Queues Msg behind the pending ones.
  virtual void PostMessage(const TMsg& Msg) = 0;
  // Drops the pending messages for Target (a control being destroyed).
  virtual void DiscardMessagesFor(TCustomControl* Target) = 0;
  // Turns a key-down into its character message where the platform has not done so already.
  virtual void TranslateMessage(const TMsg& Msg) { (void)Msg; }
  virtual void MessageBeep(unsigned Kind) = 0;
  // Milliseconds within which a second click makes a double click.
  virtual unsigned DoubleClickTime() const { return 500; }
  // Shows the message of an exception that no one handled (an error box in the program).
  virtual void ShowException(const std::string& Message) { (void)Message; }
  // The application should end its event loop with ExitCode (WM_QUIT seen outside a long operation).
  virtual void Quit(int ExitCode) { (void)ExitCode; }
};

class TApplication {
 public:
  using TIdleEvent = std::function<void(TApplication& Sender, bool& Done)>;
  using TExceptionEvent = std::function<void(TApplication& Sender, const std::exception& E)>;

  // The backend is not owned; nullptr leaves an application without messages, whose beeps go nowhere.
  // Installing a backend starts a fresh run: Terminated is false again.
  void SetBackend(TApplicationBackend* Backend) {
    FBackend = Backend;
    FTerminated = false;
  }
  TApplicationBackend* Backend() const { return FBackend; }

  // The queue. PeekMessage removes the next pending message; WM_QUIT also sets Terminated.
  bool PeekMessage(TMsg& Msg);
  void PostMessage(TCustomControl* Target, unsigned Message, WPARAM WParam = 0, LPARAM LParam = 0);
  // Queues WM_QUIT with the exit code.
  void PostQuitMessage(int ExitCode);
  void TranslateMessage(const TMsg& Msg);
  // Delivers Msg to its control; an exception of the handler goes to HandleException.
  void DispatchMessage(const TMsg& Msg);
  // Handles every pending message. A WM_QUIT ends the pass and is queued again so that the event loop
  // still sees it.
  void ProcessMessages();
  void DiscardMessagesFor(TCustomControl* Target);

  // The quit request: set by a WM_QUIT taken from the queue or by Terminate.
  bool Terminated() const { return FTerminated; }
  void Terminate();

  // The idle event, called by the backend when no input waits: repeatedly while the handler leaves
  // Done false, until it sets Done (then again after the next input). Answers Done (true without a
  // handler).
  TIdleEvent OnIdle;
  bool DoIdle();

  // The hint text of the control or menu item under the pointer; OnHint fires on every change.
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value);
  std::function<void(TApplication& Sender)> OnHint;

  // The default handling of an exception no one caught: OnException when assigned, else the backend
  // shows its message. The program goes on.
  TExceptionEvent OnException;
  void HandleException(const std::exception& E);

  void MessageBeep(unsigned Kind = MB_OK);
  unsigned DoubleClickTime() const;

 private:
  TApplicationBackend* FBackend = nullptr;
  bool FTerminated = false;
  std::string FHint;
};

// The program's one application object.
TApplication& Application();
