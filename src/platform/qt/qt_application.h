#pragma once
// The application backend on Qt.
//
// Outside long operations Qt's event loop runs the program; messages posted to the application queue
// are dispatched from it soon after, and a WM_QUIT among them asks Qt to quit (windows may still refuse
// to close). The idle event runs in turns of a few milliseconds from a zero-timer, again and again while
// the handler answers not Done; once it answers Done it waits for the next input.
//
// Inside a long operation, PeekMessage lets Qt process what is pending with an input filter: painting,
// timers, mouse moves and key releases are delivered as usual, while key presses and mouse buttons
// become queued messages (key presses as WM_KEYDOWN / WM_SYSKEYDOWN followed by their characters) for
// the operation to look at, an application quit request becomes WM_QUIT, and shortcuts, the wheel,
// context menus, drops and the window manager's close requests are dropped, all but in the program's
// own progress windows (LetInputThroughWhileBusy). Idle turns wait meanwhile.
#include <QObject>
#include <QTimer>
#include <deque>

#include "platform/application.h"

class QWidget;

class TQtApplicationBackend : public QObject, public TApplicationBackend {
 public:
  // Installs itself as Application()'s backend and copies the desktop palette into the system colours.
  // Needs the QApplication; lives while the program runs (removes itself when destroyed).
  TQtApplicationBackend();
  ~TQtApplicationBackend() override;

  // Starts idle turns at once (for a handler assigned after the last input).
  void WakeIdle();
  // Inside PeekMessage's pumping.
  bool Pumping() const { return FPumping; }

  bool PeekMessage(TMsg& Msg) override;
  void PostMessage(const TMsg& Msg) override;
  void DiscardMessagesFor(TCustomControl* Target) override;
  void MessageBeep(unsigned Kind) override;
  unsigned DoubleClickTime() const override;
  void ShowException(const std::string& Message) override;
  void Quit(int ExitCode) override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool Divert(QObject* Watched, QEvent* Event);
  void Queue(TCustomControl* Target, unsigned Message, WPARAM WParam, LPARAM LParam);
  void IdleTurn();
  void Drain();

  std::deque<TMsg> FQueue;
  bool FPumping = false;
  QTimer FIdleTimer;
  QTimer FDrainTimer;
  TApplicationBackend* FPrevious;
};

// Marks Window as one of the program's own progress windows (the print status): while a long operation
// pumps, its mouse buttons and keys reach it as usual (its Cancel button works) and the window
// manager may close it, instead of being queued for the operation.
void LetInputThroughWhileBusy(QWidget& Window);
// Whether Widget lies in such a window.
bool InputPassesWhileBusy(const QObject* Widget);

// Copies the desktop palette of the QApplication into the system colours (clWindow ...).
void CopyPaletteToSystemColors();
