/*
 * Turns window messages into virtual method calls and events, and passes a control's requests on
 * to its host. Messages enter through Perform or WndProc, go to a WM method, and from there to
 * methods such as KeyDown or MouseDown that fire the assigned event. Requests in the other
 * direction go through Host(), which falls back to a shared null host, so callers need no test for
 * a missing window. AttachHost and DetachHost switch between the two, and TControlCanvas draws on
 * whichever device is current.
 */
#include "platform/control.h"

#include <algorithm>
#include <array>

#include "platform/application.h"

// Each coordinate travels in 16 bits, so values are clamped rather than cut off: 40000 becomes
// 32767, where plain truncation would read back as -25536, on the opposite side of the control.
LPARAM MakeMouseLParam(int X, int Y) {
  const auto clamp16 = [](int v) { return std::clamp(v, -32768, 32767); };
  return MakeLParam(clamp16(X), clamp16(Y));
}

// ---------------------------------------------------------------------------------------------------
// System colours

namespace {
// The table is built on first use, so it is ready even for code that runs during static
// initialisation. ColorToRGB and SetSystemColor share this one copy.
std::array<TColor, SystemColorCount>& SystemColors() {
  // A light desktop scheme until a backend copies its own palette in.
  static std::array<TColor, SystemColorCount> colors = [] {
    std::array<TColor, SystemColorCount> c{};
    // Entries not named below keep this grey instead of the zero, black, that value initialisation
    // gave them.
    c.fill(RGB(192, 192, 192));
    c[0] = RGB(192, 192, 192);   // scroll bar
    c[1] = RGB(0, 128, 128);     // desktop
    c[5] = clWhite;              // window
    c[8] = clBlack;              // window text
    c[13] = RGB(0, 0, 128);      // highlight
    c[14] = clWhite;             // highlight text
    c[15] = RGB(192, 192, 192);  // button face
    c[16] = RGB(128, 128, 128);  // button shadow
    c[17] = RGB(128, 128, 128);  // grey text
    c[18] = clBlack;             // button text
    return c;
  }();
  return colors;
}
}  // namespace

// A plain colour passes through unchanged. With the clSystemColor bit set, the low byte is an
// index into the table, so index 5 answers the window colour; an index past the table answers
// black.
TColor ColorToRGB(TColor Color) {
  if ((Color & clSystemColor) == 0) return Color;
  const unsigned index = Color & 0xFF;
  return index < SystemColorCount ? SystemColors()[index] : clBlack;
}

void SetSystemColor(int Index, TColor Rgb) {
  // An index outside the table is ignored. The mask keeps the 24 colour bits, so flag bits above
  // them are not stored.
  if (Index >= 0 && Index < SystemColorCount) SystemColors()[static_cast<size_t>(Index)] = Rgb & 0xFFFFFF;
}

// ---------------------------------------------------------------------------------------------------
// The host of a control without a window: every request is ignored.

namespace {

// Measures nothing and draws nowhere: a control without a window has no device.
class TNoDeviceCanvas : public TCanvas {
 public:
  int PixelsPerInchX() const override { return 96; }
  int PixelsPerInchY() const override { return 96; }
  bool GetCharWidths(TCharWidths&) override { return false; }
  bool GetTextMetrics(TTextMetric&) override { return false; }
  int TextExtent(const char*, int) override { return 0; }
  void TextOut(int, int, const char*, int) override {}
  void FillRect(const TRect&) override {}
  void InvertRect(const TRect&) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
};

// Stands in for a window with a client area of 0 by 0, no focus, no capture and no key down. Code
// that paints or measures through it runs normally and has no visible effect.
class TNullHost : public TControlHost {
 public:
  int ClientWidth() const override { return 0; }
  int ClientHeight() const override { return 0; }
  void InvalidateRect(const TRect*, bool) override {}
  bool HasInvalidRegion() const override { return false; }
  void Update() override {}
  void ScrollWindow(int, int) override {}
  TCanvas& BeginPaint(TRect& PaintRect) override {
    // The empty rectangle tells the painter that nothing needs drawing.
    PaintRect = TRect{};
    return FCanvas;
  }
  void EndPaint() override {}
  std::unique_ptr<TCanvas> CreateOffscreenImage(int, int) override {
    // The caller owns the result, so each call makes a new canvas instead of lending FCanvas.
    return std::make_unique<TNoDeviceCanvas>();
  }
  void CopyToScreen(TCanvas&, int, int) override {}
  TCanvas& GetWindowCanvas() override { return FCanvas; }
  void CreateCaret(int, int) override {}
  void DestroyCaret() override {}
  void SetCaretPos(int, int) override {}
  void ShowCaret() override {}
  void HideCaret() override {}
  void SetCapture() override {}
  void ReleaseCapture() override {}
  bool HasCapture() const override { return false; }
  TPoint GetCursorPos() const override { return {}; }
  void SetCursorShape(TCursor) override {}
  void SetTimer(unsigned, unsigned) override {}
  void KillTimer(unsigned) override {}
  void SetFocus() override {}
  bool HasFocus() const override { return false; }
  void SetScrollRange(int, int, int, bool) override {}
  void SetScrollPos(int, int, bool) override {}
  void ShowScrollBar(int, bool) override {}
  bool IsKeyDown(Word) const override { return false; }

 private:
  TNoDeviceCanvas FCanvas;
};

// One instance serves every control without a host, so it must not hold anything that belongs to a
// single control.
TNullHost& NullHost() {
  static TNullHost host;
  return host;
}

// Compares by value the four properties that Device() has to keep equal between the control's
// canvas and the real one.
bool SameFont(const TFont& A, const TFont& B) {
  return A.GetSize() == B.GetSize() && A.GetStyle() == B.GetStyle() && A.GetColor() == B.GetColor() &&
         A.GetName() == B.GetName();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TControlCanvas

TCanvas& TControlCanvas::DeviceConst() const {
  // A device is bound while a paint message is handled; outside painting, drawing goes straight to
  // the window's canvas, or to the null host's when there is no window.
  return FDevice != nullptr ? *FDevice : FControl.Host().GetWindowCanvas();
}

// The drawing tools set on this canvas are only stored here, so they are copied to the real device
// before each measuring or drawing call. The device can change between calls and others may set
// its tools, as WMEraseBkgnd does, so an earlier copy cannot be relied on.
TCanvas& TControlCanvas::Device() {
  TCanvas& device = DeviceConst();
  // Assign is skipped for an equal font, so a run of calls in one font does not set it again each
  // time.
  if (!SameFont(device.Font(), Font())) device.Font().Assign(Font());
  device.Brush() = Brush();
  device.Pen() = Pen();
  return device;
}

// The resolution does not depend on font, brush or pen, so the device is asked without copying
// them.
int TControlCanvas::PixelsPerInchX() const { return DeviceConst().PixelsPerInchX(); }
int TControlCanvas::PixelsPerInchY() const { return DeviceConst().PixelsPerInchY(); }
bool TControlCanvas::GetCharWidths(TCharWidths& Widths) { return Device().GetCharWidths(Widths); }
bool TControlCanvas::GetTextMetrics(TTextMetric& Metrics) { return Device().GetTextMetrics(Metrics); }
int TControlCanvas::TextExtent(const char* Text, int Count) { return Device().TextExtent(Text, Count); }
void TControlCanvas::TextOut(int X, int Y, const char* Text, int Count) {
  Device().TextOut(X, Y, Text, Count);
}
bool TControlCanvas::GetCodePointWidths(char32_t PageStart, TCharWidths& Widths) {
  return Device().GetCodePointWidths(PageStart, Widths);
}
void TControlCanvas::PlacedTextOut(int X, int Y, const char* Text, int Count, const TPlacedChar* Chars, int CharCount,
                                   int Width) {
  Device().PlacedTextOut(X, Y, Text, Count, Chars, CharCount, Width);
}
void TControlCanvas::FillRect(const TRect& Rect) { Device().FillRect(Rect); }
void TControlCanvas::InvertRect(const TRect& Rect) { Device().InvertRect(Rect); }
void TControlCanvas::MoveTo(int X, int Y) { Device().MoveTo(X, Y); }
void TControlCanvas::LineTo(int X, int Y) { Device().LineTo(X, Y); }
void TControlCanvas::ReleaseHandle() { DeviceConst().ReleaseHandle(); }

// ---------------------------------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl() : FCanvas(*this) {}

TCustomControl::~TCustomControl() {
  // The host must not call into a control that is gone, nor the queue deliver to it.
  DetachHost();
  // This comes after DetachHost so that messages posted while WM_DESTROY is handled are dropped
  // too. By now the derived parts are gone and their overrides no longer run: a derived class that
  // must see WM_DESTROY itself has to detach in its own destructor.
  Application().DiscardMessagesFor(this);
}

// Never fails: the result is a usable host even before AttachHost and after DetachHost.
TControlHost& TCustomControl::Host() const { return FHost != nullptr ? *FHost : NullHost(); }

void TCustomControl::AttachHost(TControlHost& Host) {
  // Attaching the current host again must not destroy and recreate the window.
  if (FHost == &Host) return;
  DetachHost();
  FHost = &Host;
  // The setters store their value even when no host is there, so a new host is given the enabled
  // state and cursor chosen earlier. CreateWnd comes last and can already use Host().
  FHost->SetEnabled(FEnabled);
  FHost->SetCursorShape(FCursor);
  CreateWnd();
}

void TCustomControl::DetachHost() {
  if (FHost == nullptr) return;
  // The message and DestroyWnd run while FHost is still set, so handlers can still stop timers or
  // hide the caret on the real window.
  Perform(WM_DESTROY);
  DestroyWnd();
  FCanvas.Bind(nullptr);
  TControlHost* host = FHost;
  // FHost is cleared before the host is told, so a request made during ControlDetached ends at the
  // null host, and a nested DetachHost returns at once.
  FHost = nullptr;
  host->ControlDetached();
}

// Adds its bit and leaves the others alone, so styles already set in Params survive.
void TCustomControl::CreateParams(TCreateParams& Params) { Params.Style |= WS_VISIBLE; }

// Calls WndProc directly and returns when the message has been handled; nothing goes through the
// application's queue. The answer is whatever the handler left in Result.
LRESULT TCustomControl::Perform(unsigned Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message;
  message.Msg = Msg;
  message.WParam = WParam;
  message.LParam = LParam;
  WndProc(message);
  return message.Result;
}

// Each known message has its own method, except that nine button messages share WMMouseButton,
// which sorts them out again. A message without a case ends in DefaultHandler and answers 0.
void TCustomControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_KEYUP: WMKeyUp(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_UNICHAR: WMUniChar(Message); break;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); break;
    case WM_SYSKEYUP: WMSysKeyUp(Message); break;
    case WM_SYSCHAR: WMSysChar(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: WMMouseButton(Message); break;
    case WM_TIMER: WMTimer(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_GETTEXT: WMGetText(Message); break;
    case WM_GETTEXTLENGTH: WMGetTextLength(Message); break;
    case WM_SETTEXT: WMSetText(Message); break;
    case WM_CUT: WMCut(Message); break;
    case WM_COPY: WMCopy(Message); break;
    case WM_PASTE: WMPaste(Message); break;
    case WM_CLEAR: WMClear(Message); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_DESTROY: WMDestroy(Message); break;
    case WM_WININICHANGE: WMWinIniChange(Message); break;
    case WM_DRAWCLIPBOARD: WMDrawClipboard(Message); break;
    case WM_CHANGECBCHAIN: WMChangeCBChain(Message); break;
    default: DefaultHandler(Message); break;
  }
}

// A null rectangle means the whole client area. An opaque control paints all of its area itself,
// so no erasing is requested for it, which avoids flicker.
void TCustomControl::Invalidate() { Host().InvalidateRect(nullptr, (ControlStyle & csOpaque) == 0); }
void TCustomControl::InvalidateRect(const TRect& Rect, bool Erase) { Host().InvalidateRect(&Rect, Erase); }
void TCustomControl::Update() { Host().Update(); }
void TCustomControl::Repaint() {
  Invalidate();
  Update();
}

bool TCustomControl::Focused() const { return HandleAllocated() && Host().HasFocus(); }
bool TCustomControl::CanFocus() const { return HandleAllocated() && FEnabled && FVisible; }
void TCustomControl::SetFocus() {
  if (CanFocus()) Host().SetFocus();
}

void TCustomControl::SetColor(TColor Value) {
  // Setting the present colour again returns early: ParentColor keeps its value and no event
  // fires.
  if (FBrush.Color == Value) return;
  FBrush.Color = Value;
  // A colour set explicitly must not be overwritten by the parent's later on.
  ParentColor = false;
  if (OnBrushChange) OnBrushChange(*this);
}

void TCustomControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  // Kept in the field as well, because WM_SETCURSOR and a later AttachHost read it from there.
  FCursor = Value;
  Host().SetCursorShape(Value);
}

void TCustomControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Host().SetEnabled(Value);
}

void TCustomControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Host().SetVisible(Value);
}

// Asks the control through WM_GETDLGCODE which keys it wants for itself. The answer in this class
// is 0, so every key is refused until a derived class handles that message.
bool TCustomControl::WantSpecialKey(Word Key) {
  const LRESULT code = Perform(WM_GETDLGCODE);
  // Tab depends on its own bit alone: DLGC_WANTALLKEYS without DLGC_WANTTAB still answers false.
  if (Key == VK_TAB) return (code & DLGC_WANTTAB) != 0;
  // The range covers Page Up, Page Down, End, Home and the four arrows, whose key codes are
  // consecutive.
  if (Key >= VK_PRIOR && Key <= VK_DOWN) return (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) != 0;
  return (code & DLGC_WANTALLKEYS) != 0;
}

// Reads the keys as they are now, not as they were when a message was queued. Without a host the
// set is empty.
TShiftState TCustomControl::LiveShiftState() const {
  const TControlHost& host = Host();
  TShiftState s;
  if (host.IsKeyDown(VK_SHIFT)) s.Include(ssShift);
  if (host.IsKeyDown(VK_CONTROL)) s.Include(ssCtrl);
  if (host.IsKeyDown(VK_MENU)) s.Include(ssAlt);
  if (host.IsKeyDown(VK_LBUTTON)) s.Include(ssLeft);
  if (host.IsKeyDown(VK_RBUTTON)) s.Include(ssRight);
  if (host.IsKeyDown(VK_MBUTTON)) s.Include(ssMiddle);
  return s;
}

// Key is passed by reference so that a handler can change it. An override that calls this method
// sees the changed value afterwards; the message itself keeps the old one.
void TCustomControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(*this, Key, Shift);
}
void TCustomControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(*this, Key, Shift);
}
void TCustomControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(*this, Key);
}
// Has no event to fire; a control that takes characters beyond the ANSI set overrides it.
void TCustomControl::UnicodeKeyPress(char32_t) {}
void TCustomControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(*this, Button, Shift, X, Y);
}
void TCustomControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(*this, Shift, X, Y);
}
void TCustomControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(*this, Button, Shift, X, Y);
}

void TCustomControl::WMPaint(TMessage& Message) {
  // The order of these two matters: locals are destroyed in reverse, so the canvas lets go of the
  // paint device before the paint session ends, even when Paint throws.
  TPaintSession paint(Host());
  TCanvasBinding binding(FCanvas, paint.Screen());
  Paint();
  Message.Result = 0;
}

void TCustomControl::WMEraseBkgnd(TMessage& Message) {
  TCanvas& window = Host().GetWindowCanvas();
  // The window canvas has its own brush, so the control's colour has to be set on it before
  // filling.
  window.Brush() = FBrush;
  window.FillRect(ClientRect());
  // A nonzero answer says that the background has been erased.
  Message.Result = 1;
}

// The modifier state of a key message: the live keys, with Alt also from the key data.
void TCustomControl::DeliverKey(TMessage& Message, bool Down) {
  Word key = LoWord(Message.WParam);
  // Key events report modifiers only: with Ctrl and the left mouse button held, the handler gets
  // just ssCtrl.
  TShiftState shift = LiveShiftState() - TShiftState{ssLeft, ssRight, ssMiddle};
  if ((Message.LParam & KF_ALTDOWN) != 0) shift.Include(ssAlt);
  if (Down) {
    KeyDown(key, shift);
  } else {
    KeyUp(key, shift);
  }
  Message.Result = 0;
}

void TCustomControl::WMKeyDown(TMessage& Message) { DeliverKey(Message, true); }
void TCustomControl::WMKeyUp(TMessage& Message) { DeliverKey(Message, false); }
void TCustomControl::WMSysKeyDown(TMessage& Message) { DeliverKey(Message, true); }
void TCustomControl::WMSysKeyUp(TMessage& Message) { DeliverKey(Message, false); }

void TCustomControl::WMChar(TMessage& Message) {
  // One ANSI byte. Where char is signed, 0xE9 arrives as a negative number, so handlers must cast
  // to Byte before using it as an index.
  char key = static_cast<char>(Message.WParam & 0xFF);
  KeyPress(key);
  Message.Result = 0;
}

void TCustomControl::WMUniChar(TMessage& Message) {
  // Carries the whole code point, which would not fit the single byte of WM_CHAR.
  UnicodeKeyPress(static_cast<char32_t>(Message.WParam));
  Message.Result = 0;
}

// Characters typed with Alt do not reach KeyPress; an override has to pick them up here.
void TCustomControl::WMSysChar(TMessage& Message) { DefaultHandler(Message); }

// The bits come from the message, so a click handled late still has the Shift, Ctrl and button
// state it was queued with.
TShiftState TCustomControl::MouseShiftState(WPARAM Keys) const {
  TShiftState s;
  if ((Keys & MK_SHIFT) != 0) s.Include(ssShift);
  if ((Keys & MK_CONTROL) != 0) s.Include(ssCtrl);
  if ((Keys & MK_LBUTTON) != 0) s.Include(ssLeft);
  if ((Keys & MK_RBUTTON) != 0) s.Include(ssRight);
  if ((Keys & MK_MBUTTON) != 0) s.Include(ssMiddle);
  // Mouse messages carry no Alt bit: it is read live.
  if (Host().IsKeyDown(VK_MENU)) s.Include(ssAlt);
  return s;
}

void TCustomControl::WMMouseMove(TMessage& Message) {
  MouseMove(MouseShiftState(Message.WParam), MouseX(Message), MouseY(Message));
  Message.Result = 0;
}

// Splits the message into button, direction and double click. A double click counts as a press:
// WM_RBUTTONDBLCLK with MK_CONTROL calls MouseDown with mbRight and a set holding ssCtrl and
// ssDouble.
void TCustomControl::WMMouseButton(TMessage& Message) {
  TMouseButton button = mbLeft;
  bool down = true;
  bool dbl = false;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: break;
    case WM_LBUTTONUP: down = false; break;
    case WM_LBUTTONDBLCLK: dbl = true; break;
    case WM_RBUTTONDOWN: button = mbRight; break;
    case WM_RBUTTONUP: button = mbRight, down = false; break;
    case WM_RBUTTONDBLCLK: button = mbRight, dbl = true; break;
    case WM_MBUTTONDOWN: button = mbMiddle; break;
    case WM_MBUTTONUP: button = mbMiddle, down = false; break;
    case WM_MBUTTONDBLCLK: button = mbMiddle, dbl = true; break;
    // WndProc sends only the nine messages above; any other value passed in directly must not be
    // reported as a left press.
    default: DefaultHandler(Message); return;
  }
  TShiftState shift = MouseShiftState(Message.WParam);
  if (dbl) shift.Include(ssDouble);
  if (down) {
    MouseDown(button, shift, MouseX(Message), MouseY(Message));
  } else {
    MouseUp(button, shift, MouseX(Message), MouseY(Message));
  }
  Message.Result = 0;
}

void TCustomControl::WMTimer(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMHScroll(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMVScroll(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMSize(TMessage& Message) { DefaultHandler(Message); }
// WParam is the buffer size and LParam its address. The size is read as a signed 16-bit number: 1
// gets the NUL, while 0 and 0x8000, which reads as -32768, leave the buffer untouched. The answer
// 0 is the text length without the NUL.
void TCustomControl::WMGetText(TMessage& Message) {
  // No text: an empty string when there is room for its NUL.
  if (static_cast<SmallInt>(LoWord(Message.WParam)) > 0 && Message.LParam != 0) {
    *reinterpret_cast<char*>(Message.LParam) = '\0';
  }
  Message.Result = 0;
}
void TCustomControl::WMGetTextLength(TMessage& Message) { Message.Result = 0; }
void TCustomControl::WMSetText(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMCut(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMCopy(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMPaste(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMClear(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMGetDlgCode(TMessage& Message) { Message.Result = 0; }
void TCustomControl::WMCancelMode(TMessage& Message) {
  // Capture is released only if this control's host holds it.
  if (Host().HasCapture()) Host().ReleaseCapture();
  Message.Result = 0;
}
void TCustomControl::WMSetCursor(TMessage& Message) {
  // The shape is set again from the field because the pointer may have had another one before it
  // entered.
  Host().SetCursorShape(FCursor);
  // A nonzero answer tells the sender that the cursor is set and needs no default.
  Message.Result = 1;
}
void TCustomControl::WMDestroy(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMWinIniChange(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMDrawClipboard(TMessage& Message) { DefaultHandler(Message); }
void TCustomControl::WMChangeCBChain(TMessage& Message) { DefaultHandler(Message); }
// The end of the chain for messages nobody handled. Result is set to 0 here, so an override that
// calls it must store its own answer afterwards.
void TCustomControl::DefaultHandler(TMessage& Message) { Message.Result = 0; }
