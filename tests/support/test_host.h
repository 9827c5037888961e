#pragma once
// The deterministic window of the tests: a TControlHost whose screen is a character grid (TTestCanvas),
// with a settable client size, synthetic key, character and mouse events, timers fired by the test, and
// a record of every invalidation, scroll, caret and scroll-bar call; plus TTestApplication, the
// application backend whose pending-message queue a test scripts.
//
// Painting works as on a real window: invalidations collect in an invalid region; PaintPending (or the
// control's Update, or a PeekMessage of the test application) sends WM_PAINT, BeginPaint sends
// WM_ERASEBKGND first when an erase was asked for, and an off-screen image copied to the screen lands
// only in the cells of the invalid region (a cell belongs to a rectangle when its centre does). An
// image starts as a copy of the screen, so what a paint leaves undrawn shows what the window showed.
// ScrollWindow moves the grid by whole cells.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/control.h"
#include "support/test_canvas.h"

class TTestHost : public TControlHost {
 public:
  // Creates the control's window of Width x Height client pixels: the control is attached (CreateWnd
  // runs), then receives WM_SIZE, and the whole client area is invalid.
  explicit TTestHost(TCustomControl& Control, int Width = 640, int Height = 400);
  ~TTestHost() override;
  TTestHost(const TTestHost&) = delete;
  TTestHost& operator=(const TTestHost&) = delete;

  TCustomControl& Control() { return *FControl; }

  // The window's pixels as a grid; also the window canvas (direct drawing and measuring). Its metrics
  // settings (BaseWidths, FontAvailable, cell size) are taken over by every off-screen image.
  TTestCanvas Screen;

  // Resizes the client area (the grid follows), invalidates it all and sends WM_SIZE.
  void SetClientSize(int Width, int Height);

  // Synthetic input. Shift is the live modifier state while the message is handled (afterwards the
  // previous state returns). A key with Alt arrives as WM_SYSKEYDOWN / WM_SYSCHAR.
  LRESULT Send(unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  void KeyDown(Word Key, TShiftState Shift = {});
  void KeyUp(Word Key, TShiftState Shift = {});
  void Char(char Ch, TShiftState Shift = {});
  // Key-down, the character when Ch >= 0, key-up: one keystroke as the window system delivers it.
  void PressKey(Word Key, TShiftState Shift = {}, int Ch = -1);
  // Mouse events at client (X, Y), which may lie outside the window. The button stays held (live)
  // from MouseDown to MouseUp; the pointer position (GetCursorPos) follows every event.
  void MouseDown(TMouseButton Button, int X, int Y, TShiftState Shift = {}, bool Double = false);
  void MouseMove(int X, int Y, TShiftState Shift = {});
  void MouseUp(TMouseButton Button, int X, int Y, TShiftState Shift = {});
  // The user working the window's own scroll bar Bar (SB_HORZ or SB_VERT).
  void ScrollBarAction(int Bar, Word Code, int Thumb = 0);
  // Sends WM_TIMER for Id when that timer runs; answers whether it did.
  bool FireTimer(unsigned Id);
  // Focus arrives from or leaves to another window.
  void GiveFocus();
  void TakeFocus();
  // Paints the invalid region now, as the window system does when idle; false when nothing was invalid.
  bool PaintPending();

  // Live state: modifier keys and mouse buttons held (IsKeyDown reads it) and the pointer.
  TShiftState LiveShift;
  TPoint CursorPos;

  // Records.
  struct TInvalidation {
    TRect Rect;
    bool Erase = false;
  };
  std::vector<TInvalidation> Invalidations;  // every InvalidateRect, clipped to the client area
  std::vector<TPoint> Scrolls;               // every ScrollWindow (DX, DY)
  std::vector<TRect> InvalidRegion;          // what waits for a paint
  bool ErasePending = false;
  int PaintCount = 0;       // WM_PAINT messages sent
  int CopyCount = 0;        // off-screen images copied to the screen
  int UpdateCount = 0;      // Update calls
  TRect LastPaintRect;      // bounding box given by the last BeginPaint
  TTestCanvas* CurrentImage = nullptr;  // the last off-screen image, while it lives
  std::vector<TRect> LastPaintRegion;

  struct TCaret {
    bool Exists = false;
    int Width = 0;
    int Height = 0;
    TPoint Pos;
    int HideLevel = 0;  // ShowCaret/HideCaret nesting; visible at 0
    bool Visible() const { return Exists && HideLevel == 0; }
  };
  TCaret Caret;
  int CaretCreates = 0;
  int CaretDestroys = 0;

  struct TBar {
    bool Exists = false;  // the control asked for it (WS_HSCROLL / WS_VSCROLL)
    int Min = 0;
    int Max = 0;
    int Pos = 0;
    int Page = 0;
    bool Visible = false;
    int RangeCalls = 0;
    int PosCalls = 0;
    int ShowCalls = 0;
  };
  TBar Bars[2];

  TCursor CursorShape = crDefault;
  bool Captured = false;
  bool FocusOn = false;
  bool WindowEnabled = true;
  bool WindowVisible = true;
  std::map<unsigned, unsigned> Timers;  // running timers: id -> interval in ms

  // TControlHost
  int ClientWidth() const override { return FWidth; }
  int ClientHeight() const override { return FHeight; }
  void InvalidateRect(const TRect* Rect, bool Erase) override;
  bool HasInvalidRegion() const override { return !InvalidRegion.empty(); }
  void Update() override;
  void ScrollWindow(int DX, int DY) override;
  TCanvas& BeginPaint(TRect& PaintRect) override;
  void EndPaint() override;
  std::unique_ptr<TCanvas> CreateOffscreenImage(int Width, int Height) override;
  void CopyToScreen(TCanvas& Image, int X, int Y) override;
  TCanvas& GetWindowCanvas() override { return Screen; }
  void CreateCaret(int Width, int Height) override;
  void DestroyCaret() override;
  void SetCaretPos(int X, int Y) override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetCapture() override { Captured = true; }
  void ReleaseCapture() override { Captured = false; }
  bool HasCapture() const override { return Captured; }
  TPoint GetCursorPos() const override { return CursorPos; }
  void SetCursorShape(TCursor Cursor) override { CursorShape = Cursor; }
  void SetTimer(unsigned Id, unsigned Milliseconds) override;
  void KillTimer(unsigned Id) override { Timers.erase(Id); }
  void SetFocus() override;
  bool HasFocus() const override { return FocusOn; }
  void SetScrollRange(int Bar, int Min, int Max, bool Redraw) override;
  void SetScrollPos(int Bar, int Pos, bool Redraw) override;
  void SetScrollPage(int Bar, int Page) override;
  void ShowScrollBar(int Bar, bool Show) override;
  bool IsKeyDown(Word VirtualKey) const override;
  void SetEnabled(bool Enabled) override { WindowEnabled = Enabled; }
  void SetVisible(bool Visible) override { WindowVisible = Visible; }
  void ControlDetached() override { FControl = nullptr; }

  // Every test host alive, for the test application's painting.
  static const std::vector<TTestHost*>& Hosts();

 private:
  TBar* BarOf(int Bar);
  LRESULT SendWithShift(unsigned Msg, WPARAM WParam, LPARAM LParam, TShiftState Shift);
  LRESULT SendMouse(unsigned Msg, int X, int Y, TShiftState Shift);
  bool InRegion(const std::vector<TRect>& Region, int Column, int Row) const;
  void ResizeGrid();

  TCustomControl* FControl;
  int FWidth = 0;
  int FHeight = 0;
  bool FPainting = false;
};

// The application backend of the tests: installed while it lives. PeekMessage hands out the scripted
// Queue first; when it is empty it paints every test host with an invalid region (as a real pump paints
// while it looks for input), runs OnPeek, and answers what the queue holds then.
class TTestApplication : public TApplicationBackend {
 public:
  TTestApplication();
  ~TTestApplication() override;
  TTestApplication(const TTestApplication&) = delete;
  TTestApplication& operator=(const TTestApplication&) = delete;

  std::deque<TMsg> Queue;
  void Post(TCustomControl* Target, unsigned Message, WPARAM WParam = 0, LPARAM LParam = 0);
  // A keystroke as the queue holds it: WM_KEYDOWN (or WM_SYSKEYDOWN with Alt), the character when
  // Ch >= 0, WM_KEYUP.
  void PostKey(TCustomControl* Target, Word Key, int Ch = -1, bool Alt = false);
  // Called whenever PeekMessage finds the queue empty (a test can make input "arrive" there).
  std::function<void()> OnPeek;

  std::vector<unsigned> Beeps;               // every MessageBeep kind
  std::vector<std::string> ShownExceptions;  // messages given to ShowException
  std::vector<int> QuitCodes;                // every Quit
  unsigned DoubleClick = 500;
  int PeekCount = 0;

  bool PeekMessage(TMsg& Msg) override;
  void PostMessage(const TMsg& Msg) override { Queue.push_back(Msg); }
  void DiscardMessagesFor(TCustomControl* Target) override;
  void MessageBeep(unsigned Kind) override { Beeps.push_back(Kind); }
  unsigned DoubleClickTime() const override { return DoubleClick; }
  void ShowException(const std::string& Message) override { ShownExceptions.push_back(Message); }
  void Quit(int ExitCode) override { QuitCodes.push_back(ExitCode); }

 private:
  TApplicationBackend* FPrevious;
};
