#pragma once
// A window control and the host it lives in.
//
// TCustomControl is the window-level base of the editor control and the progress meter. It receives
// messages (messages.h) through WndProc, which dispatches each kind to a virtual handler; the default
// key and mouse handlers turn them into KeyDown/KeyPress/MouseDown... calls that fire the On... events.
// Everything the control asks of its window goes through a TControlHost: the Qt widget in the program,
// the test host in the tests. Without a host the control has no window: HandleAllocated() is false and
// Host() answers a host that ignores every request and reports a zero-sized client area.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/types.h"

// A set of modifier keys and mouse buttons held during an input event.
enum TShiftStateElement : unsigned { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(TShiftStateElement Element) : FBits(Bit(Element)) {}
  constexpr TShiftState(std::initializer_list<TShiftStateElement> Elements) {
    for (TShiftStateElement e : Elements) FBits |= Bit(e);
  }
  constexpr bool Contains(TShiftStateElement Element) const { return (FBits & Bit(Element)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TShiftState& Include(TShiftStateElement Element) {
    FBits |= Bit(Element);
    return *this;
  }
  constexpr TShiftState& Exclude(TShiftStateElement Element) {
    FBits &= ~Bit(Element);
    return *this;
  }
  constexpr TShiftState operator+(TShiftState Other) const { return FromBits(FBits | Other.FBits); }
  constexpr TShiftState operator-(TShiftState Other) const { return FromBits(FBits & ~Other.FBits); }
  constexpr bool operator==(const TShiftState&) const = default;
  constexpr unsigned Bits() const { return FBits; }
  static constexpr TShiftState FromBits(unsigned Bits) {
    TShiftState s;
    s.FBits = Bits;
    return s;
  }

 private:
  static constexpr unsigned Bit(TShiftStateElement Element) { return 1u << static_cast<unsigned>(Element); }
  unsigned FBits = 0;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Mouse-pointer shapes a control can ask for.
enum TCursor {
  crDefault,
  crArrow,
  crIBeam,
  crHourGlass,
  crDrag,
  crMultiDrag,
  crNoDrop,
  crHSplit,
  crVSplit,
  crSizeWE,
  crSizeNS,
  crCross,
  crUpArrow,
  crHandPoint
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Control style: the control paints its whole client area, so invalidating it needs no erase.
constexpr unsigned csOpaque = 0x0001;

// Window styles a control asks for when its window is created.
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;

struct TCreateParams {
  std::uint32_t Style = WS_VISIBLE;
};

// System colours: a TColor with the top bit set names a colour of the desktop's scheme, resolved when
// drawing (ColorToRGB). The low byte is the scheme index.
constexpr TColor clSystemColor = 0x80000000u;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr int SystemColorCount = 32;
// The plain RGB colour of Color: system colours are looked up, others come back unchanged.
TColor ColorToRGB(TColor Color);
// Sets the colour a system colour index stands for (the Qt backend copies its palette in).
void SetSystemColor(int Index, TColor Rgb);

class TCustomControl;

// What a control asks of its window. Coordinates are client pixels; rectangles have exclusive right and
// bottom edges and are clipped to the client area by the host.
class TControlHost {
 public:
  virtual ~TControlHost() = default;

  // Client area; 0 x 0 is a valid size.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  // Marks Rect (nullptr: the whole client area) for repainting. Erase asks for a WM_ERASEBKGND before
  // the next WM_PAINT. Painting happens later, when the host is idle, or at Update.
  virtual void InvalidateRect(const TRect* Rect, bool Erase) = 0;
  // Part of the client area waits for a paint.
  virtual bool HasInvalidRegion() const = 0;
  // Paints the invalid region now (WM_PAINT sent synchronously); nothing when it is empty.
  virtual void Update() = 0;
  // Moves the window's pixels by (DX, DY) and invalidates, with erase, the band that is uncovered.
  // A pending invalid region moves along.
  virtual void ScrollWindow(int DX, int DY) = 0;

  // Painting, only inside WM_PAINT. BeginPaint sends WM_ERASEBKGND when an erase was asked for, takes
  // the invalid region (PaintRect: its bounding box) and answers the screen's canvas, which clips to the
  // region. EndPaint ends the paint; it must follow every BeginPaint.
  virtual TCanvas& BeginPaint(TRect& PaintRect) = 0;
  virtual void EndPaint() = 0;
  // An off-screen image of Width x Height pixels (either may be 0) compatible with the screen, as a
  // canvas with the screen's resolution and metrics. Its content is undefined until drawn.
  virtual std::unique_ptr<TCanvas> CreateOffscreenImage(int Width, int Height) = 0;
  // Copies an image of CreateOffscreenImage to the screen with its top-left at (X, Y), clipped to the
  // region being painted. Only between BeginPaint and EndPaint.
  virtual void CopyToScreen(TCanvas& Image, int X, int Y) = 0;

  // A canvas drawing directly on the window (and measuring with its metrics); valid until the host is
  // destroyed. ReleaseHandle on it gives device resources back.
  virtual TCanvas& GetWindowCanvas() = 0;

  // The system caret. CreateCaret makes a hidden caret (Width 0: the system's default width); ShowCaret
  // and HideCaret nest like a counter; DestroyCaret removes it. All of them are ignored without a caret.
  virtual void CreateCaret(int Width, int Height) = 0;
  virtual void DestroyCaret() = 0;
  virtual void SetCaretPos(int X, int Y) = 0;
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;

  // Mouse capture: while captured, mouse messages reach the control also outside its window.
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;
  // The mouse pointer in client coordinates (outside the client area when the pointer is).
  virtual TPoint GetCursorPos() const = 0;
  // A client point in screen pixels (the client area's origin on the screen added). A host that does
  // not know where its window stands takes the client origin for the screen's.
  virtual TPoint ClientToScreen(TPoint Point) const { return Point; }
  virtual void SetCursorShape(TCursor Cursor) = 0;

  // Timers by id: SetTimer (re)starts timer Id to send WM_TIMER every Milliseconds (at least 1);
  // KillTimer stops it. Unknown ids are ignored.
  virtual void SetTimer(unsigned Id, unsigned Milliseconds) = 0;
  virtual void KillTimer(unsigned Id) = 0;

  virtual void SetFocus() = 0;
  virtual bool HasFocus() const = 0;

  // The window's own scroll bars (Bar is SB_HORZ or SB_VERT), with 16-bit range and position. The
  // scroll bar a control did not ask for (TCreateParams) ignores these calls.
  virtual void SetScrollRange(int Bar, int Min, int Max, bool Redraw) = 0;
  virtual void SetScrollPos(int Bar, int Pos, bool Redraw) = 0;
  // Units visible at once, in bar units: sizes the thumb only.
  virtual void SetScrollPage(int Bar, int Page) { (void)Bar, (void)Page; }
  virtual void ShowScrollBar(int Bar, bool Show) = 0;

  // Live state of VK_SHIFT, VK_CONTROL, VK_MENU (Alt), VK_LBUTTON, VK_RBUTTON, VK_MBUTTON as of the
  // message being handled.
  virtual bool IsKeyDown(Word VirtualKey) const = 0;

  // Enabling and showing the window.
  virtual void SetEnabled(bool Enabled) { (void)Enabled; }
  virtual void SetVisible(bool Visible) { (void)Visible; }

  // The control let go of the host (DetachHost, also from its destructor): forget it.
  virtual void ControlDetached() {}
};

// The canvas of a control: one persistent object with its own font, brush and pen, drawing on whatever
// device it is bound to - the off-screen image while a paint runs, the window otherwise. Before each
// operation the device takes the canvas's font, brush and pen.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TCustomControl& Control) : FControl(Control) {}

  // Binds the canvas to Device (nullptr: back to the window). The caller keeps Device alive while bound.
  void Bind(TCanvas* Device) { FDevice = Device; }
  bool IsBound() const { return FDevice != nullptr; }

  int PixelsPerInchX() const override;
  int PixelsPerInchY() const override;
  bool GetCharWidths(TCharWidths& Widths) override;
  bool GetTextMetrics(TTextMetric& Metrics) override;
  int TextExtent(const char* Text, int Count) override;
  void TextOut(int X, int Y, const char* Text, int Count) override;
  bool GetCodePointWidths(char32_t PageStart, TCharWidths& Widths) override;
  void PlacedTextOut(int X, int Y, const char* Text, int Count, const TPlacedChar* Chars, int CharCount,
                     int Width) override;
  void FillRect(const TRect& Rect) override;
  void InvertRect(const TRect& Rect) override;
  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;
  void ReleaseHandle() override;

 private:
  TCanvas& Device();
  TCanvas& DeviceConst() const;

  TCustomControl& FControl;
  TCanvas* FDevice = nullptr;
};

// Binds a control canvas to a device for a scope.
class TCanvasBinding {
 public:
  TCanvasBinding(TControlCanvas& Canvas, TCanvas& Device) : FCanvas(Canvas) { FCanvas.Bind(&Device); }
  ~TCanvasBinding() { FCanvas.Bind(nullptr); }
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;

 private:
  TControlCanvas& FCanvas;
};

// BeginPaint .. EndPaint for a scope (EndPaint also runs when an exception passes).
class TPaintSession {
 public:
  explicit TPaintSession(TControlHost& Host) : FHost(Host), FScreen(&Host.BeginPaint(FRect)) {}
  ~TPaintSession() { FHost.EndPaint(); }
  TPaintSession(const TPaintSession&) = delete;
  TPaintSession& operator=(const TPaintSession&) = delete;
  const TRect& Rect() const { return FRect; }
  TCanvas& Screen() { return *FScreen; }

 private:
  TControlHost& FHost;
  TRect FRect;
  TCanvas* FScreen;
};

class TCustomControl {
 public:
  using TKeyEvent = std::function<void(TCustomControl& Sender, Word& Key, TShiftState Shift)>;
  using TKeyPressEvent = std::function<void(TCustomControl& Sender, char& Key)>;
  using TMouseEvent =
      std::function<void(TCustomControl& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TCustomControl& Sender, TShiftState Shift, int X, int Y)>;

  TCustomControl();
  virtual ~TCustomControl();
  TCustomControl(const TCustomControl&) = delete;
  TCustomControl& operator=(const TCustomControl&) = delete;

  // The window. A host calls AttachHost when it creates the window (CreateWnd runs) and DetachHost
  // before it goes away (WM_DESTROY, then DestroyWnd). Destroying an attached control detaches it, but
  // by then only the base handlers run: a descendant that needs its DestroyWnd detaches in its own
  // destructor.
  void AttachHost(TControlHost& Host);
  void DetachHost();
  bool HandleAllocated() const { return FHost != nullptr; }
  TControlHost& Host() const;
  // The styles the window is created with; descendants add theirs.
  virtual void CreateParams(TCreateParams& Params);

  // Sends a message to the control at once and answers its result.
  LRESULT Perform(unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // Handles one message: dispatches it to the handler of its kind.
  virtual void WndProc(TMessage& Message);

  int ClientWidth() const { return Host().ClientWidth(); }
  int ClientHeight() const { return Host().ClientHeight(); }
  TRect ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }

  // The control's canvas (see TControlCanvas). Its font and brush are set by the control's owner code;
  // they are not the control's Font and Color.
  TControlCanvas& Canvas() { return FCanvas; }
  // Invalidates the whole client area, erasing unless the control is opaque.
  void Invalidate();
  void InvalidateRect(const TRect& Rect, bool Erase);
  void Update();
  void Repaint();

  bool Focused() const;
  bool CanFocus() const;
  void SetFocus();

  // The control's font: descendants watch its OnChange.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  // The background colour, as the control's brush; every change fires OnBrushChange.
  TColor GetColor() const { return FBrush.Color; }
  void SetColor(TColor Value);
  const TBrush& Brush() const { return FBrush; }
  std::function<void(TCustomControl& Sender)> OnBrushChange;

  // The pointer shape over the control.
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);

  // Layout hints and inheritance of the host's font and colour; the host reads them when it creates the
  // window.
  TAlign Align = alNone;
  bool ParentFont = true;
  bool ParentColor = true;
  unsigned ControlStyle = 0;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Whether a key that dialogs use for navigation (Tab, arrows, Enter, Esc) goes to the control. The
  // default asks WM_GETDLGCODE: Tab needs DLGC_WANTTAB, arrows DLGC_WANTARROWS, others DLGC_WANTALLKEYS.
  virtual bool WantSpecialKey(Word Key);

  // Modifier keys and mouse buttons held now, as the host reports them.
  TShiftState LiveShiftState() const;

 protected:
  // The window was created (the host is attached) or is about to go (still attached).
  virtual void CreateWnd() {}
  virtual void DestroyWnd() {}

  // Input, as the default message handlers deliver it; each fires its On... event.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  // A typed character without a byte in Windows-1252 (WM_UNICHAR); nothing here.
  virtual void UnicodeKeyPress(char32_t Code);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Plain painting (the default WM_PAINT): the canvas is bound to the screen. Empty here.
  virtual void Paint() {}

  // Message handlers. The defaults: WM_PAINT paints through Paint; WM_ERASEBKGND fills the paint area
  // with the brush; key, character and mouse messages go to the methods above (WM_SYSCHAR goes nowhere);
  // everything else goes to DefaultHandler, which answers 0.
  virtual void WMPaint(TMessage& Message);
  virtual void WMEraseBkgnd(TMessage& Message);
  virtual void WMKeyDown(TMessage& Message);
  virtual void WMKeyUp(TMessage& Message);
  virtual void WMChar(TMessage& Message);
  virtual void WMUniChar(TMessage& Message);
  virtual void WMSysKeyDown(TMessage& Message);
  virtual void WMSysKeyUp(TMessage& Message);
  virtual void WMSysChar(TMessage& Message);
  virtual void WMMouseMove(TMessage& Message);
  // Button-down, button-up and double-click messages of the three buttons.
  virtual void WMMouseButton(TMessage& Message);
  virtual void WMTimer(TMessage& Message);
  virtual void WMHScroll(TMessage& Message);
  virtual void WMVScroll(TMessage& Message);
  virtual void WMSetFocus(TMessage& Message);
  virtual void WMKillFocus(TMessage& Message);
  virtual void WMSize(TMessage& Message);
  virtual void WMGetText(TMessage& Message);
  virtual void WMGetTextLength(TMessage& Message);
  virtual void WMSetText(TMessage& Message);
  virtual void WMCut(TMessage& Message);
  virtual void WMCopy(TMessage& Message);
  virtual void WMPaste(TMessage& Message);
  virtual void WMClear(TMessage& Message);
  virtual void WMGetDlgCode(TMessage& Message);
  virtual void WMCancelMode(TMessage& Message);
  virtual void WMSetCursor(TMessage& Message);
  virtual void WMDestroy(TMessage& Message);
  virtual void WMWinIniChange(TMessage& Message);
  virtual void WMDrawClipboard(TMessage& Message);
  virtual void WMChangeCBChain(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

 private:
  void DeliverKey(TMessage& Message, bool Down);
  TShiftState MouseShiftState(WPARAM Keys) const;

  TControlHost* FHost = nullptr;
  TControlCanvas FCanvas;
  TFont FFont;
  TBrush FBrush{clWindow};
  TCursor FCursor = crDefault;
  bool FEnabled = true;
  bool FVisible = true;
};
