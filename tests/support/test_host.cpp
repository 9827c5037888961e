/*
 * Synthetic events go through Send to the control's Perform, and the window functions the control
 * calls back change plain fields that a test can inspect. A paint runs from the invalid region
 * through WM_PAINT to BeginPaint, which hands the region over and empties it; CopyToScreen then
 * uses the saved region to limit what reaches the screen. Live hosts sit in one process-wide list,
 * which the test application walks to paint when its message queue is empty.
 */
#include "support/test_host.h"

#include <algorithm>

namespace {

// A function-local static is built on first use, so the list exists before the first host
// registers, whatever the order of static initialisation.
std::vector<TTestHost*>& HostList() {
  static std::vector<TTestHost*> hosts;
  return hosts;
}

TRect Intersect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  // Rectangles that do not meet would give crossed edges, such as Left 30 with Right 20; an empty
  // result is returned as all zeros instead.
  if (r.IsEmpty()) return TRect{};
  return r;
}

TRect Bounds(const std::vector<TRect>& Region) {
  if (Region.empty()) return TRect{};
  TRect r = Region.front();
  for (const TRect& q : Region) {
    r.Left = std::min(r.Left, q.Left);
    r.Top = std::min(r.Top, q.Top);
    r.Right = std::max(r.Right, q.Right);
    r.Bottom = std::max(r.Bottom, q.Bottom);
  }
  return r;
}

// Rounds up so that a partly visible cell still gets a place in the grid: 400 pixels of 16 give 25
// rows, 401 give 26. A cell size of zero or less gives 0.
int CeilDiv(int A, int B) { return B > 0 ? (A + B - 1) / B : 0; }

}  // namespace

// An off-screen image that clears the host's CurrentImage when it goes.
class TTrackedImage : public TTestCanvas {
 public:
  // Holds a reference to the host's pointer, not a copy, so the image must be destroyed before the
  // host.
  TTrackedImage(int PixelsPerInch, TTestCanvas*& Current) : TTestCanvas(PixelsPerInch, 0, 0), FCurrent(Current) {
    FCurrent = this;
  }
  ~TTrackedImage() override {
    // A newer image may have taken the pointer over; destroying the older one must then leave it
    // alone.
    if (FCurrent == this) FCurrent = nullptr;
  }

 private:
  TTestCanvas*& FCurrent;
};

namespace {

}  // namespace

const std::vector<TTestHost*>& TTestHost::Hosts() { return HostList(); }

TTestHost::TTestHost(TCustomControl& Control, int Width, int Height)
    : FControl(&Control), FWidth(std::max(0, Width)), FHeight(std::max(0, Height)) {
  HostList().push_back(this);
  ResizeGrid();
  TCreateParams params;
  Control.CreateParams(params);
  // The bars must be known before AttachHost: the control may set ranges while attaching, and
  // BarOf drops calls for a bar that does not exist.
  Bars[SB_HORZ].Exists = (params.Style & WS_HSCROLL) != 0;
  Bars[SB_VERT].Exists = (params.Style & WS_VSCROLL) != 0;
  Control.AttachHost(*this);
  InvalidateRect(nullptr, true);
  Send(WM_SIZE, SIZE_RESTORED, MakeLParam(FWidth, FHeight));
}

TTestHost::~TTestHost() {
  // The pointer is null when the control went first and reported it through ControlDetached.
  if (FControl != nullptr) FControl->DetachHost();
  auto& hosts = HostList();
  hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

void TTestHost::ResizeGrid() {
  Screen.Resize(CeilDiv(FWidth, Screen.CellWidth), CeilDiv(FHeight, Screen.CellHeight));
}

void TTestHost::SetClientSize(int Width, int Height) {
  FWidth = std::max(0, Width);
  FHeight = std::max(0, Height);
  ResizeGrid();
  // Old rectangles may reach beyond the new size, and the whole client area becomes invalid
  // anyway.
  InvalidRegion.clear();
  InvalidateRect(nullptr, true);
  Send(WM_SIZE, SIZE_RESTORED, MakeLParam(FWidth, FHeight));
}

LRESULT TTestHost::Send(unsigned Msg, WPARAM WParam, LPARAM LParam) {
  if (FControl == nullptr) return 0;
  return FControl->Perform(Msg, WParam, LParam);
}

LRESULT TTestHost::SendWithShift(unsigned Msg, WPARAM WParam, LPARAM LParam, TShiftState Shift) {
  const TShiftState saved = LiveShift;
  // Replaces the three modifier keys and keeps held buttons: with ssLeft and ssCtrl live, a Shift
  // of ssShift gives ssLeft and ssShift. ssDouble describes a click, not a key being held, so it
  // stays out.
  LiveShift = (LiveShift - TShiftState{ssShift, ssCtrl, ssAlt}) + (Shift - TShiftState{ssDouble});
  // Restoring in a destructor brings the previous state back even when the control's handler
  // throws.
  struct TRestore {
    TTestHost& Host;
    TShiftState Saved;
    ~TRestore() { Host.LiveShift = Saved; }
  } restore{*this, saved};
  return Send(Msg, WParam, LParam);
}

void TTestHost::KeyDown(Word Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  SendWithShift(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, 1 | (alt ? KF_ALTDOWN : 0), Shift);
}

void TTestHost::KeyUp(Word Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  SendWithShift(alt ? WM_SYSKEYUP : WM_KEYUP, Key, 1 | (alt ? KF_ALTDOWN : 0), Shift);
}

void TTestHost::Char(char Ch, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  // Going through unsigned char keeps codes above 127 positive where char is signed: PressKey's
  // 233 becomes -23 as a char and 233 again here.
  SendWithShift(alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(Ch), 1 | (alt ? KF_ALTDOWN : 0),
                Shift);
}

void TTestHost::PressKey(Word Key, TShiftState Shift, int Ch) {
  KeyDown(Key, Shift);
  if (Ch >= 0) Char(static_cast<char>(Ch), Shift);
  KeyUp(Key, Shift);
}

LRESULT TTestHost::SendMouse(unsigned Msg, int X, int Y, TShiftState Shift) {
  // The pointer moves before the message goes out, so a handler that asks GetCursorPos sees the
  // event's own position.
  CursorPos = TPoint{X, Y};
  WPARAM keys = 0;
  const TShiftState held = (LiveShift - TShiftState{ssShift, ssCtrl, ssAlt}) + Shift;
  if (held.Contains(ssShift)) keys |= MK_SHIFT;
  if (held.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (held.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (held.Contains(ssRight)) keys |= MK_RBUTTON;
  if (held.Contains(ssMiddle)) keys |= MK_MBUTTON;
  // Passes held rather than Shift, so that the live state and the key flags in the message
  // describe the same buttons and modifiers.
  return SendWithShift(Msg, keys, MakeMouseLParam(X, Y), held);
}

namespace {
TShiftStateElement ButtonElement(TMouseButton Button) {
  switch (Button) {
    case mbRight: return ssRight;
    case mbMiddle: return ssMiddle;
    default: return ssLeft;
  }
}
}  // namespace

void TTestHost::MouseDown(TMouseButton Button, int X, int Y, TShiftState Shift, bool Double) {
  // Set before SendWithShift saves the live state, so the button counts as down during the message
  // and is still down after it.
  LiveShift.Include(ButtonElement(Button));
  // The tables are indexed by the button's enum value, so their order must match TMouseButton:
  // left, right, middle.
  static constexpr unsigned down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr unsigned dbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  SendMouse(Double ? dbl[Button] : down[Button], X, Y, Shift);
}

void TTestHost::MouseMove(int X, int Y, TShiftState Shift) { SendMouse(WM_MOUSEMOVE, X, Y, Shift); }

void TTestHost::MouseUp(TMouseButton Button, int X, int Y, TShiftState Shift) {
  // Released before sending, so the button-up message does not report its own button as held
  // unless Shift names it.
  LiveShift.Exclude(ButtonElement(Button));
  static constexpr unsigned up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  SendMouse(up[Button], X, Y, Shift);
}

void TTestHost::ScrollBarAction(int Bar, Word Code, int Thumb) {
  const TMessage m = MakeScrollMessage(Bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, Code, Thumb);
  Send(m.Msg, m.WParam, m.LParam);
}

bool TTestHost::FireTimer(unsigned Id) {
  // The interval is not consulted and the entry stays, so a timer can be fired repeatedly until
  // KillTimer removes it.
  if (Timers.count(Id) == 0) return false;
  Send(WM_TIMER, Id);
  return true;
}

void TTestHost::GiveFocus() { SetFocus(); }

void TTestHost::TakeFocus() {
  if (!FocusOn) return;
  // The flag changes before the message, so a handler asking HasFocus gets the new state and a
  // nested TakeFocus does nothing. SetFocus works the same way.
  FocusOn = false;
  Send(WM_KILLFOCUS);
}

void TTestHost::SetFocus() {
  if (FocusOn) return;
  FocusOn = true;
  Send(WM_SETFOCUS);
}

bool TTestHost::PaintPending() {
  // FPainting keeps an Update called between BeginPaint and EndPaint from starting a second,
  // nested paint.
  if (InvalidRegion.empty() || FPainting || FControl == nullptr) return false;
  Send(WM_PAINT);
  // A control that did not validate must not be asked again and again.
  InvalidRegion.clear();
  ErasePending = false;
  return true;
}

void TTestHost::InvalidateRect(const TRect* Rect, bool Erase) {
  const TRect client{0, 0, FWidth, FHeight};
  const TRect r = Rect != nullptr ? Intersect(*Rect, client) : client;
  // Logged before the empty test, so a request wholly outside the client area is still on record,
  // although it adds no region and no erase.
  Invalidations.push_back({r, Erase});
  if (r.IsEmpty()) return;
  InvalidRegion.push_back(r);
  if (Erase) ErasePending = true;
}

void TTestHost::Update() {
  ++UpdateCount;
  PaintPending();
}

void TTestHost::ScrollWindow(int DX, int DY) {
  Scrolls.push_back({DX, DY});
  // Whole cells only, truncated toward zero: with 8-pixel cells a DX of 12 moves the grid by one
  // column.
  const int dc = Screen.CellWidth > 0 ? DX / Screen.CellWidth : 0;
  const int dr = Screen.CellHeight > 0 ? DY / Screen.CellHeight : 0;
  // Move the cells; a copy first, as source and destination overlap.
  std::vector<std::pair<char, bool>> old;
  old.reserve(static_cast<size_t>(Screen.Columns() * Screen.Rows()));
  for (int r = 0; r < Screen.Rows(); ++r) {
    for (int c = 0; c < Screen.Columns(); ++c) old.emplace_back(Screen.CellAt(c, r), Screen.CellInverted(c, r));
  }
  for (int r = 0; r < Screen.Rows(); ++r) {
    for (int c = 0; c < Screen.Columns(); ++c) {
      // Looks back to where the cell came from: for DY = -16 and 16-pixel rows dr is -1, so row 0
      // takes old row 1, and the last row has no source and turns blank.
      const int sr = r - dr;
      const int sc = c - dc;
      if (sr >= 0 && sr < Screen.Rows() && sc >= 0 && sc < Screen.Columns()) {
        const auto& cell = old[static_cast<size_t>(sr * Screen.Columns() + sc)];
        Screen.SetCell(c, r, cell.first, cell.second);
      } else {
        Screen.SetCell(c, r, ' ', false);
      }
    }
  }
  const TRect client{0, 0, FWidth, FHeight};
  // Areas still waiting for a paint travel with their content; what leaves the client area is
  // dropped.
  for (TRect& q : InvalidRegion) {
    q = Intersect(TRect{q.Left + DX, q.Top + DY, q.Right + DX, q.Bottom + DY}, client);
  }
  InvalidRegion.erase(std::remove_if(InvalidRegion.begin(), InvalidRegion.end(),
                                     [](const TRect& q) { return q.IsEmpty(); }),
                      InvalidRegion.end());
  // The uncovered bands.
  TRect band;
  // Added after the shift above, or the bands would be moved too. With a height of 400 and DY =
  // -16 the band is 384 to 400. InvalidateRect clips a band larger than the window.
  if (DY > 0) band = TRect{0, 0, FWidth, DY};
  if (DY < 0) band = TRect{0, FHeight + DY, FWidth, FHeight};
  if (DY != 0) InvalidateRect(&band, true);
  if (DX > 0) band = TRect{0, 0, DX, FHeight};
  if (DX < 0) band = TRect{FWidth + DX, 0, FWidth, FHeight};
  if (DX != 0) InvalidateRect(&band, true);
}

TCanvas& TTestHost::BeginPaint(TRect& PaintRect) {
  ++PaintCount;
  FPainting = true;
  // The erase goes out while the region is still intact, so anything its handler invalidates joins
  // this paint. The flag is cleared first, so the same request is not sent twice.
  if (ErasePending) {
    ErasePending = false;
    Send(WM_ERASEBKGND);
  }
  // CopyToScreen needs the exact rectangles after the region is emptied; the bounding box can also
  // cover cells that were never invalid.
  LastPaintRegion = InvalidRegion;
  LastPaintRect = Bounds(InvalidRegion);
  InvalidRegion.clear();
  PaintRect = LastPaintRect;
  return Screen;
}

void TTestHost::EndPaint() { FPainting = false; }

std::unique_ptr<TCanvas> TTestHost::CreateOffscreenImage(int Width, int Height) {
  auto image = std::make_unique<TTrackedImage>(Screen.PixelsPerInchX(), CurrentImage);
  image->BaseWidths = Screen.BaseWidths;
  image->BaseAverageWidth = Screen.BaseAverageWidth;
  image->FontAvailable = Screen.FontAvailable;
  image->CellWidth = Screen.CellWidth;
  image->CellHeight = Screen.CellHeight;
  // The cell size must be copied before this, as it decides how many cells the image has.
  image->Resize(CeilDiv(std::max(0, Width), image->CellWidth), CeilDiv(std::max(0, Height), image->CellHeight));
  for (int r = 0; r < image->Rows(); ++r) {
    for (int c = 0; c < image->Columns(); ++c) image->SetCell(c, r, Screen.CellAt(c, r), Screen.CellInverted(c, r));
  }
  return image;
}

bool TTestHost::InRegion(const std::vector<TRect>& Region, int Column, int Row) const {
  const int cx = Column * Screen.CellWidth + Screen.CellWidth / 2;
  const int cy = Row * Screen.CellHeight + Screen.CellHeight / 2;
  // Right and bottom edges are exclusive, so a cell centred on the border between two adjoining
  // rectangles belongs to just one of them.
  return std::any_of(Region.begin(), Region.end(), [&](const TRect& r) {
    return cx >= r.Left && cx < r.Right && cy >= r.Top && cy < r.Bottom;
  });
}

void TTestHost::CopyToScreen(TCanvas& Image, int X, int Y) {
  auto* image = dynamic_cast<TTestCanvas*>(&Image);
  // A canvas of another type has no grid to read, so it is ignored and not counted.
  if (image == nullptr) return;
  ++CopyCount;
  const int dc = Screen.CellWidth > 0 ? X / Screen.CellWidth : 0;
  const int dr = Screen.CellHeight > 0 ? Y / Screen.CellHeight : 0;
  for (int r = 0; r < Screen.Rows(); ++r) {
    for (int c = 0; c < Screen.Columns(); ++c) {
      if (!InRegion(LastPaintRegion, c, r)) continue;
      // With X = 16 and 8-pixel cells dc is 2, so screen column 5 takes image column 3. Cells
      // beyond the image copy as blanks.
      Screen.SetCell(c, r, image->CellAt(c - dc, r - dr), image->CellInverted(c - dc, r - dr));
    }
  }
  // The whole text log moves over, shifted to window coordinates, including text outside the
  // painted region. Each record is a copy, so the image's own log stays as it was.
  for (TTextOutRecord call : image->Calls) {
    call.X += X;
    call.Y += Y;
    Screen.Calls.push_back(std::move(call));
  }
}

void TTestHost::CreateCaret(int Width, int Height) {
  ++CaretCreates;
  Caret.Exists = true;
  Caret.Width = Width > 0 ? Width : 1;
  Caret.Height = Height;
  // A new caret starts hidden; one ShowCaret brings the level to 0 and makes it visible.
  Caret.HideLevel = 1;
}

void TTestHost::DestroyCaret() {
  if (!Caret.Exists) return;
  ++CaretDestroys;
  Caret = TCaret{};
}

void TTestHost::SetCaretPos(int X, int Y) {
  if (Caret.Exists) Caret.Pos = TPoint{X, Y};
}

void TTestHost::ShowCaret() {
  // The level stops at 0, so extra calls are not saved up: show, show, hide after creation runs 0,
  // 0, 1 and leaves the caret hidden.
  if (Caret.Exists && Caret.HideLevel > 0) --Caret.HideLevel;
}

void TTestHost::HideCaret() {
  if (Caret.Exists) ++Caret.HideLevel;
}

// Setting an id again replaces its interval, and 0 is raised to 1.
void TTestHost::SetTimer(unsigned Id, unsigned Milliseconds) { Timers[Id] = std::max(1u, Milliseconds); }

// Null for a bar the control did not ask for, so the setters below ignore it and its call counts
// stay 0.
TTestHost::TBar* TTestHost::BarOf(int Bar) {
  if (Bar != SB_HORZ && Bar != SB_VERT) return nullptr;
  return Bars[Bar].Exists ? &Bars[Bar] : nullptr;
}

void TTestHost::SetScrollRange(int Bar, int Min, int Max, bool) {
  TBar* bar = BarOf(Bar);
  if (bar == nullptr) return;
  ++bar->RangeCalls;
  bar->Min = Min;
  bar->Max = Max;
}

void TTestHost::SetScrollPos(int Bar, int Pos, bool) {
  TBar* bar = BarOf(Bar);
  if (bar == nullptr) return;
  ++bar->PosCalls;
  bar->Pos = Pos;
}

void TTestHost::SetScrollPage(int Bar, int Page) {
  if (TBar* bar = BarOf(Bar)) bar->Page = Page;
}

void TTestHost::ShowScrollBar(int Bar, bool Show) {
  TBar* bar = BarOf(Bar);
  if (bar == nullptr) return;
  ++bar->ShowCalls;
  bar->Visible = Show;
}

bool TTestHost::IsKeyDown(Word VirtualKey) const {
  switch (VirtualKey) {
    case VK_SHIFT: return LiveShift.Contains(ssShift);
    case VK_CONTROL: return LiveShift.Contains(ssCtrl);
    case VK_MENU: return LiveShift.Contains(ssAlt);
    case VK_LBUTTON: return LiveShift.Contains(ssLeft);
    case VK_RBUTTON: return LiveShift.Contains(ssRight);
    case VK_MBUTTON: return LiveShift.Contains(ssMiddle);
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------------------

TTestApplication::TTestApplication() : FPrevious(Application().Backend()) { Application().SetBackend(this); }

TTestApplication::~TTestApplication() {
  // Putting the previous backend back lets nested instances unwind, provided they are destroyed in
  // reverse order.
  Application().SetBackend(FPrevious);
  // Handlers may capture a test's local variables, so they must not outlive it. OnHint goes before
  // the hint is emptied, so that this last change cannot reach a test's handler.
  Application().OnIdle = nullptr;
  Application().OnException = nullptr;
  Application().OnHint = nullptr;
  Application().SetHint("");
}

void TTestApplication::Post(TCustomControl* Target, unsigned Message, WPARAM WParam, LPARAM LParam) {
  TMsg msg;
  msg.Target = Target;
  msg.Message = Message;
  msg.WParam = WParam;
  msg.LParam = LParam;
  Queue.push_back(msg);
}

void TTestApplication::PostKey(TCustomControl* Target, Word Key, int Ch, bool Alt) {
  const LPARAM data = 1 | (Alt ? KF_ALTDOWN : 0);
  Post(Target, Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, data);
  if (Ch >= 0) Post(Target, Alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(Ch), data);
  Post(Target, Alt ? WM_SYSKEYUP : WM_KEYUP, Key, data);
}

bool TTestApplication::PeekMessage(TMsg& Msg) {
  ++PeekCount;
  if (Queue.empty()) {
    // Copy: painting may create or destroy hosts.
    const std::vector<TTestHost*> hosts = TTestHost::Hosts();
    for (TTestHost* host : hosts) host->PaintPending();
    if (OnPeek) OnPeek();
  }
  // Checked again because painting or OnPeek may have queued a message, which is then delivered by
  // this same call.
  if (Queue.empty()) return false;
  Msg = Queue.front();
  Queue.pop_front();
  return true;
}

void TTestApplication::DiscardMessagesFor(TCustomControl* Target) {
  // Messages for other targets keep their order.
  Queue.erase(std::remove_if(Queue.begin(), Queue.end(), [Target](const TMsg& m) { return m.Target == Target; }),
              Queue.end());
}
