/*
 * Runs the application's idle work, message queue and quitting on top of Qt's event loop. Two
 * zero-interval timers drive it: one calls OnIdle in short turns, the other dispatches posted
 * messages. While a long operation calls PeekMessage, FPumping is set and the application-wide
 * event filter turns key presses and mouse buttons into queued messages instead of letting widgets
 * act on them. The operation then takes these from the same queue that PostMessage fills. Windows
 * marked by LetInputThroughWhileBusy are exempt and get their input directly.
 */
#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleHints>
#include <QWidget>
#include <algorithm>

#include "platform/control.h"
#include "platform/qt/qt_control_host.h"
#include "platform/qt/qt_key_map.h"
#include "platform/qt/qt_message_dialog.h"

namespace {

// Milliseconds of idle work per turn, so that input is never kept waiting long.
constexpr int kIdleTurnMs = 5;

TColor FromQColor(const QColor& Color) { return RGB(Color.red(), Color.green(), Color.blue()); }

// Key releases and mouse moves are not listed, so they still reach their widgets during pumping.
bool IsInputPress(QEvent::Type Type) {
  switch (Type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return true;
    default:
      return false;
  }
}

// Events that input or the program's own work cause, after which idle work has something to do.
bool WakesIdle(QEvent::Type Type) {
  // Repaints, timers and deferred calls can result from idle work itself; if they counted, each
  // finished round would start another and the program would never come to rest.
  switch (Type) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::DeferredDelete:
    case QEvent::HoverMove:
    case QEvent::MouseMove:
      return false;
    default:
      return true;
  }
}

// The dynamic property that marks a progress window.
constexpr const char* kInputWhileBusy = "korvelInputWhileBusy";

}  // namespace

// The mark belongs on the top-level window, since InputPassesWhileBusy looks it up through
// window(); every child widget is then covered.
void LetInputThroughWhileBusy(QWidget& Window) { Window.setProperty(kInputWhileBusy, true); }

bool InputPassesWhileBusy(const QObject* Widget) {
  const auto* widget = qobject_cast<const QWidget*>(Widget);
  return widget != nullptr && widget->window()->property(kInputWhileBusy).toBool();
}

void CopyPaletteToSystemColors() {
  const QPalette palette = QApplication::palette();
  SetSystemColor(clWindow & 0xFF, FromQColor(palette.color(QPalette::Base)));
  SetSystemColor(clWindowText & 0xFF, FromQColor(palette.color(QPalette::Text)));
  SetSystemColor(clHighlight & 0xFF, FromQColor(palette.color(QPalette::Highlight)));
  SetSystemColor(clHighlightText & 0xFF, FromQColor(palette.color(QPalette::HighlightedText)));
  SetSystemColor(clBtnFace & 0xFF, FromQColor(palette.color(QPalette::Button)));
  SetSystemColor(clBtnText & 0xFF, FromQColor(palette.color(QPalette::ButtonText)));
  SetSystemColor(clBtnShadow & 0xFF, FromQColor(palette.color(QPalette::Dark)));
  SetSystemColor(clGrayText & 0xFF, FromQColor(palette.color(QPalette::Disabled, QPalette::Text)));
  SetSystemColor(clScrollBar & 0xFF, FromQColor(palette.color(QPalette::Button)));
}

// FPrevious is taken before SetBackend replaces it, so that the destructor can put it back.
TQtApplicationBackend::TQtApplicationBackend() : FPrevious(Application().Backend()) {
  CopyPaletteToSystemColors();
  FIdleTimer.setInterval(0);
  connect(&FIdleTimer, &QTimer::timeout, this, [this] { IdleTurn(); });
  FDrainTimer.setInterval(0);
  connect(&FDrainTimer, &QTimer::timeout, this, [this] { Drain(); });
  qApp->installEventFilter(this);
  Application().SetBackend(this);
  WakeIdle();
}

TQtApplicationBackend::~TQtApplicationBackend() {
  // qApp is null when the QApplication was destroyed first.
  if (qApp != nullptr) qApp->removeEventFilter(this);
  // A backend installed after this one stays in place.
  if (Application().Backend() == this) Application().SetBackend(FPrevious);
}

void TQtApplicationBackend::WakeIdle() {
  if (Application().OnIdle && !FIdleTimer.isActive()) FIdleTimer.start();
}

void TQtApplicationBackend::IdleTurn() {
  // Idle work waits while a long operation pumps: it would run inside that operation.
  if (FPumping) return;
  if (!Application().OnIdle) {
    FIdleTimer.stop();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  try {
    bool done = false;
    // DoIdle runs at least once per turn, and the clock is checked only between calls: with calls
    // of 2 ms the turn ends after the third, at 6 ms. Unfinished work leaves the timer running, so
    // pending events get their chance before the next turn.
    do {
      done = Application().DoIdle();
    } while (!done && clock.elapsed() < kIdleTurnMs);
    if (done) FIdleTimer.stop();
  } catch (const std::exception& e) {
    // Stopping keeps a failing handler from raising the same error on every pass of the loop; the
    // next waking event starts the timer again.
    FIdleTimer.stop();
    Application().HandleException(e);
  }
}

bool TQtApplicationBackend::PeekMessage(TMsg& Msg) {
  // Qt is pumped only when nothing is queued, so waiting messages are taken first. A nested call
  // during pumping looks at the queue alone and does not pump again.
  if (FQueue.empty() && !FPumping) {
    FPumping = true;
    // The destructor clears the flag even when processEvents is left by an exception; a flag left
    // set would block idle work and draining and keep diverting input.
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{FPumping};
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  if (FQueue.empty()) return false;
  Msg = FQueue.front();
  FQueue.pop_front();
  return true;
}

void TQtApplicationBackend::PostMessage(const TMsg& Msg) {
  FQueue.push_back(Msg);
  if (!FDrainTimer.isActive()) FDrainTimer.start();
}

void TQtApplicationBackend::Queue(TCustomControl* Target, unsigned Message, WPARAM WParam, LPARAM LParam) {
  TMsg msg;
  msg.Target = Target;
  msg.Message = Message;
  msg.WParam = WParam;
  msg.LParam = LParam;
  FQueue.push_back(msg);
}

void TQtApplicationBackend::Drain() {
  // A long operation takes its messages itself.
  if (FPumping) return;
  while (!FQueue.empty() && !FPumping) {
    // The message is copied and removed before dispatch, because its handler may post, peek or
    // discard messages and so change the queue.
    const TMsg msg = FQueue.front();
    FQueue.pop_front();
    if (msg.Message == WM_QUIT) {
      FDrainTimer.stop();
      Quit(static_cast<int>(msg.WParam));
      return;
    }
    Application().TranslateMessage(msg);
    Application().DispatchMessage(msg);
  }
  if (FQueue.empty()) FDrainTimer.stop();
}

// The other messages keep their order. A null Target matches the messages that carry no control,
// among them a WM_QUIT queued by eventFilter.
void TQtApplicationBackend::DiscardMessagesFor(TCustomControl* Target) {
  FQueue.erase(std::remove_if(FQueue.begin(), FQueue.end(), [Target](const TMsg& m) { return m.Target == Target; }),
               FQueue.end());
}

void TQtApplicationBackend::MessageBeep(unsigned) { QApplication::beep(); }

unsigned TQtApplicationBackend::DoubleClickTime() const {
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  return interval > 0 ? static_cast<unsigned>(interval) : 500;
}

void TQtApplicationBackend::ShowException(const std::string& Message) {
  QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), MessageToQString(Message));
}

void TQtApplicationBackend::Quit(int ExitCode) {
  if (ExitCode == 0) {
    // Lets the windows close as on any quit (a modified text may still be saved).
    QCoreApplication::quit();
  } else {
    // Ends the event loop with this code, without first asking the windows to close.
    QCoreApplication::exit(ExitCode);
  }
}

bool TQtApplicationBackend::Divert(QObject* Watched, QEvent* Event) {
  auto* host = dynamic_cast<TQtControlHost*>(Watched);
  TCustomControl* target = host != nullptr ? host->Control() : nullptr;
  switch (Event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(Event);
      const TKeyTranslation t = TranslateKeyPress(key->key(), key->modifiers(), key->text());
      // The low word is the repeat count, 1 for each key press.
      const LPARAM data = 1 | (t.Alt ? KF_ALTDOWN : 0);
      Queue(target, t.Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, t.VirtualKey, data);
      // Characters follow their key-down in the queue: a plain "a" gives WM_KEYDOWN, then WM_CHAR.
      for (char ch : t.Chars) Queue(target, t.Alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(ch), data);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      const unsigned base = Event->type() == QEvent::MouseButtonPress     ? WM_LBUTTONDOWN
                            : Event->type() == QEvent::MouseButtonRelease ? WM_LBUTTONUP
                                                                          : WM_LBUTTONDBLCLK;
      // Each button's messages lie three apart, in the order down, up, double-click. A right
      // double-click on a control is 0x0203 + 3 = WM_RBUTTONDBLCLK; a middle release elsewhere is
      // 0x00A1 + 1 + 6 = WM_NCMBUTTONUP. Buttons other than right and middle count as left.
      const unsigned step = mouse->button() == Qt::RightButton ? 3 : mouse->button() == Qt::MiddleButton ? 6 : 0;
      const QPoint p = mouse->position().toPoint();
      // Only the control's own client clicks carry a control; the others are buttons of other windows.
      Queue(target, host != nullptr ? base + step : WM_NCLBUTTONDOWN + (base - WM_LBUTTONDOWN) + step, 0,
            MakeMouseLParam(p.x(), p.y()));
      return true;
    }
    default:
      return false;
  }
}

bool TQtApplicationBackend::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type type = Event->type();
  if (!FPumping) {
    if (WakesIdle(type)) WakeIdle();
    return false;
  }
  // Tested before the widget check, since a quit event goes to the application object. Queued as
  // WM_QUIT, it reaches the running operation as a message.
  if (type == QEvent::Quit) {
    Queue(nullptr, WM_QUIT, 0, 0);
    return true;
  }
  // Qt hands window-system input first to a window object that is no widget; passing it on lets
  // the event reach the widget, where the target control is known.
  if (!Watched->isWidgetType()) return false;
  // A progress window's Cancel must work while the operation it reports runs.
  if (InputPassesWhileBusy(Watched)) return false;
  // Events the program sends itself are not spontaneous and are delivered as usual.
  if (IsInputPress(type) && Event->spontaneous()) return Divert(Watched, Event);
  switch (type) {
    case QEvent::ShortcutOverride:
      // Claimed, so that no menu shortcut fires; the key press itself is queued.
      Event->accept();
      return true;
    // These are swallowed without a queued message, so a wheel turn or drop during pumping has no
    // later effect.
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    case QEvent::Close:
      // Only a close from the window system is refused; one the program makes itself goes through,
      // so an operation can still close its own windows.
      if (Event->spontaneous()) {
        Event->ignore();
        return true;
      }
      return false;
    default:
      return false;
  }
}
