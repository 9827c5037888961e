#pragma once
// The Qt window of one TCustomControl: a QWidget with the control's client area and, when the control
// asks for them (WS_HSCROLL, WS_VSCROLL), two QScrollBars along the bottom and right edges.
//
// The window's content lives in an image of the client size (the screen of the control). A paint of
// the control draws into its own off-screen image, which is copied into the screen image in one copy,
// clipped to the invalid region; the widget then shows the screen image. So drawing on the window
// outside a paint (the window canvas) and scrolling the window's pixels work as on the classic window
// system. The caret is drawn over the image, blinking at the desktop's cursor flash rate.
//
// Qt input becomes messages: key presses WM_KEYDOWN (WM_SYSKEYDOWN with Alt) followed by WM_CHAR
// (WM_SYSCHAR) with Windows-1252 characters, mouse buttons and moves the WM_ mouse messages, the wheel
// WM_VSCROLL / WM_HSCROLL line steps (Shift turns it horizontal), the scroll bars WM_HSCROLL and
// WM_VSCROLL with their SB_ codes. An exception that a message handler lets out is handed to the
// application's exception handling after the event.
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/control.h"
#include "platform/qt/qt_canvas.h"

class QScrollBar;

class TQtControlHost : public QWidget, public TControlHost {
 public:
  // Creates the window for Control (not owned; it must outlive the host or be destroyed first, which
  // detaches it). ParentFont and ParentColor of the control take this widget's font and background.
  explicit TQtControlHost(TCustomControl& Control, QWidget* Parent = nullptr);
  ~TQtControlHost() override;

  TCustomControl* Control() const { return FControl; }
  // Sends a message to the control; exceptions are reported, not thrown. 0 without a control.
  LRESULT Deliver(unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // A plain left click at X, Y (client pixels), delivered as a press and a release; while they are
  // handled IsKeyDown reports the left button down and then up, whatever the mouse really holds
  // (the middle-click paste places the caret as a click does).
  void DeliverLeftClick(int X, int Y);
  QScrollBar* ScrollBar(int Bar) const;
  QSize sizeHint() const override;

  // TControlHost
  int ClientWidth() const override { return FClientWidth; }
  int ClientHeight() const override { return FClientHeight; }
  void InvalidateRect(const TRect* Rect, bool Erase) override;
  bool HasInvalidRegion() const override { return !FInvalid.isEmpty(); }
  void Update() override;
  void ScrollWindow(int DX, int DY) override;
  TCanvas& BeginPaint(TRect& PaintRect) override;
  void EndPaint() override;
  std::unique_ptr<TCanvas> CreateOffscreenImage(int Width, int Height) override;
  void CopyToScreen(TCanvas& Image, int X, int Y) override;
  TCanvas& GetWindowCanvas() override;
  void CreateCaret(int Width, int Height) override;
  void DestroyCaret() override;
  void SetCaretPos(int X, int Y) override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetCapture() override { FCaptured = true; }
  void ReleaseCapture() override { FCaptured = false; }
  bool HasCapture() const override { return FCaptured; }
  TPoint GetCursorPos() const override;
  TPoint ClientToScreen(TPoint Point) const override;
  void SetCursorShape(TCursor Cursor) override;
  void SetTimer(unsigned Id, unsigned Milliseconds) override;
  void KillTimer(unsigned Id) override;
  void SetFocus() override;
  bool HasFocus() const override { return hasFocus(); }
  void SetScrollRange(int Bar, int Min, int Max, bool Redraw) override;
  void SetScrollPos(int Bar, int Pos, bool Redraw) override;
  void SetScrollPage(int Bar, int Page) override;
  void ShowScrollBar(int Bar, bool Show) override;
  bool IsKeyDown(Word VirtualKey) const override;
  void SetEnabled(bool Enabled) override { setEnabled(Enabled); }
  void SetVisible(bool Visible) override { setVisible(Visible); }
  void ControlDetached() override;

 protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void timerEvent(QTimerEvent* Event) override;

 private:
  void TakeParentFontAndColor();
  void CreateBars(const TCreateParams& Params);
  void Relayout();
  void NewScreen();
  void PaintControl();
  void SendMouse(QMouseEvent* Event, unsigned Msg);
  void SendWheelSteps(int Bar, int& Accumulated, int Delta);
  void BarAction(int Bar, int Action);
  void BarReleased(int Bar);
  QRect ClientQRect() const { return QRect(0, 0, FClientWidth, FClientHeight); }
  QRect CaretRect() const;
  void RestartBlink();
  void UpdateCaret();

  TCustomControl* FControl;
  QScrollBar* FBars[2] = {nullptr, nullptr};
  bool FBarShown[2] = {false, false};
  int FBarPos[2] = {0, 0};
  bool FSettingBar = false;
  int FWheel[2] = {0, 0};

  int FClientWidth = 0;
  int FClientHeight = 0;
  int FPixelsPerInch = 96;
  QImage FScreen;
  std::unique_ptr<TQtCanvas> FWindowCanvas;
  std::unique_ptr<TQtCanvas> FPaintCanvas;
  QRegion FInvalid;
  bool FErase = false;
  QRegion FPaintRegion;
  bool FPainting = false;
  bool FInPaintEvent = false;
  int FRelayoutDepth = 0;

  bool FCaretExists = false;
  int FCaretWidth = 1;
  int FCaretHeight = 0;
  QPoint FCaretPos;
  int FCaretHide = 0;
  bool FBlinkOn = true;
  int FBlinkTimer = 0;

  bool FCaptured = false;
  std::map<unsigned, int> FTimers;  // control timer id -> Qt timer id

  // Modifiers and buttons of the input event being delivered; otherwise the application's last known.
  bool FHaveEventState = false;
  Qt::KeyboardModifiers FEventModifiers;
  Qt::MouseButtons FEventButtons;
};
