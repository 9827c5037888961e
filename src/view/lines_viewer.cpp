// TLinesViewer: construction, window messages, caret placement, scrolling, metrics, focus, state and
// clearing. Keys are in lines_viewer_keys.cpp, busy mode in lines_viewer_busy.cpp, the movement
// commands and the keyboard selection in caret_commands.cpp.
#include "view/lines_viewer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/printer.h"

namespace {

// The point size of Size at zoom step Zoom: doubled per positive step, halved per negative one, kept
// within 1 .. TLinesViewer::MaxZoomedFontSize.
int ZoomedFontSize(int Size, int Zoom) {
  // A size below 1 counts as 1. Size 10 gives 40 at zoom 2 (10, 20, 40) and 2 at zoom -2 (10, 5,
  // 2), since halving drops the fraction.
  Longint size = std::max(1, Size);
  if (Zoom > 0) {
    // The last doubling may overshoot the maximum; the clamp below trims it. Stopping at the
    // maximum also keeps a large Zoom from shifting the value out of range.
    for (int i = 0; i < Zoom && size < TLinesViewer::MaxZoomedFontSize; ++i) size <<= 1;
  } else {
    for (int i = 0; i < -Zoom && size > 1; ++i) size >>= 1;
  }
  return static_cast<int>(std::clamp<Longint>(size, 1, TLinesViewer::MaxZoomedFontSize));
}

// Pushes range, position and visibility of a bar whose window was just created.
void ReapplyToWindow(TWinScrollBar& Bar) {
  // Switching updates off and on again makes the bar send its values. A bar whose updates are off
  // stays off, because SetPainting(true) will switch it on later.
  if (Bar.GetUpdatesEnabled()) {
    Bar.SetUpdatesEnabled(false);
    Bar.SetUpdatesEnabled(true);
  }
  Bar.SetMode(Bar.GetMode());
}

// In inches, in the order UpdatePrinterMetrics reads them: left, right, top, bottom, header
// position, footer position.
constexpr std::array<double, 6> DefaultPrintMargins = {0.5, 0.5, 0.75, 1.0, 0.25, 0.25};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Construction

TLinesViewer::TLinesViewer() {
  // The handlers capture this, which is sound because the viewer owns both bars. The second
  // argument picks the direction: 0 is horizontal, 1 is vertical.
  FHorzScrollBar = std::make_unique<TWinScrollBar>(*this, 0);
  FHorzScrollBar->Tracking = true;
  FHorzScrollBar->OnChange = [this](TWinScrollBar&) { HorzBarChanged(); };
  FHorzScrollBar->OnScroll = [this](TWinScrollBar&) { HorzScrolled(); };
  FVertScrollBar = std::make_unique<TWinScrollBar>(*this, 1);
  FVertScrollBar->Tracking = true;
  FVertScrollBar->OnChange = [this](TWinScrollBar&) { VertBarChanged(); };
  FVertScrollBar->OnScroll = [this](TWinScrollBar&) { VertScrolled(); };
  // Until FontChanged can measure a real font these must not be 0: PaintRect and UpdateVertMetrics
  // divide by the line height.
  FCharWidth = 1;
  FLineHeight = 1;
  Align = alClient;
  SetEnabled(true);
  ControlStyle |= csOpaque;
  FKeyManager = std::make_unique<TKeyManager>();
  // Must be set before UpdatePrinterMetrics runs below, which turns these margins into printer
  // pixels.
  FPrintMargins = DefaultPrintMargins;
  DragMargin = true;
  SetQuickKey(DefaultQuickKey);
  for (int i = 0; i < ViewerKeyCount; ++i) SetKey(i, DefaultKey(i));
  // Saturates at the largest Word instead of wrapping round to a short time.
  FDoubleClickTime = static_cast<Word>(std::min<unsigned>(Application().DoubleClickTime(), 0xFFFF));
  SetCursor(crIBeam);
  FNormalCursor = crIBeam;
  FCursorState = csNormal;
  ParentFont = false;
  ParentColor = false;
  // Assigned directly rather than through SetState, so no state notification is raised during
  // construction.
  FState = stEmpty;
  UpdatePrinterMetrics();
  FColumnFormat = RegisterClipboardFormat("KORVEL_COLUMN_TEXT");
  WantTabs = true;
  FPageCount = 1;
}

TLinesViewer::~TLinesViewer() {
  // The window goes first, while the bars its handlers use still exist.
  DetachHost();
}

void TLinesViewer::CreateParams(TCreateParams& Params) {
  TFlickerFreeControl::CreateParams(Params);
  Params.Style |= WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
}

// Metrics can be measured only once the window exists, so the base call comes first. The font and
// colour handlers are then run once by hand, to take in whatever was set before they were
// attached. The caret is placed last, from the final metrics.
void TLinesViewer::CreateWnd() {
  TFlickerFreeControl::CreateWnd();
  Font().OnChange = [this](TFont&) { FontChanged(); };
  OnBrushChange = [this](TCustomControl&) { ColorChanged(); };
  FontChanged();
  ColorChanged();
  UpdateHorzMetrics();
  ReapplyToWindow(*FHorzScrollBar);
  ReapplyToWindow(*FVertScrollBar);
  UpdateCaretPos();
}

// ---------------------------------------------------------------------------------------------------
// Window messages

void TLinesViewer::WMSize(TMessage& Message) {
  TFlickerFreeControl::WMSize(Message);
  UpdateVertMetrics();
  UpdateHorzMetrics();
  // Needs the row count that UpdateVertMetrics has just computed: a window that grew may now show
  // empty rows below the text.
  FillWindowToTheEnd();
}

void TLinesViewer::WMSetFocus(TMessage& Message) {
  TFlickerFreeControl::WMSetFocus(Message);
  FocusGained();
}

void TLinesViewer::WMKillFocus(TMessage& Message) {
  TFlickerFreeControl::WMKillFocus(Message);
  FocusLost();
}

void TLinesViewer::WMHScroll(TMessage& Message) {
  // A non-zero control means that the message comes from a child scroll bar, not from the window's
  // own bar, so the base class handles it.
  if (ScrollBarControl(Message) != 0) {
    TFlickerFreeControl::WMHScroll(Message);
    return;
  }
  FHorzScrollBar->ScrollMessage(Message);
}

void TLinesViewer::WMVScroll(TMessage& Message) {
  if (FSelMode == slNone) ExtendSelection();
  if (ScrollBarControl(Message) != 0) {
    TFlickerFreeControl::WMVScroll(Message);
    return;
  }
  FVertScrollBar->ScrollMessage(Message);
}

void TLinesViewer::WMCopy(TMessage& Message) {
  Message.Result = 0;
  if (FSelMode != slNone) CopyToClipboard();
}

void TLinesViewer::PaintRect(const TRect& Rect) {
  // The document may be mid-change while a print job pumps messages.
  if ((FState & stPrinting) != 0) return;
  // The image is new on every paint: rows below the text and space after lines start as background.
  Canvas().FillRect(Rect);
  // Rect.Bottom is exclusive, hence the -1 below. With a line height of 16, a Rect from 20 to 50
  // covers rows 1 (16 / 16) to 3 (49 / 16), and painting starts at y = 16, above the Rect, so that
  // whole lines are drawn.
  const int firstRow = std::max(0, Rect.Top / FLineHeight);
  const int lastRow = std::max(firstRow - 1, (Rect.Bottom - 1) / FLineHeight);
  const Longint firstLine = FTopLine + firstRow;
  // Goes to zero or below when the area lies wholly under the last line; the call below turns that
  // into 0 lines.
  const Longint count = std::min<Longint>(lastRow - firstRow + 1, FLastLine - firstLine + 1);
  PaintLines(firstRow * FLineHeight, firstLine, std::max<Longint>(0, count));
}

// ---------------------------------------------------------------------------------------------------
// Caret

void TLinesViewer::MoveCaretToPoint(TTextPoint Point) {
  // The order matters: the line is clamped and its width and length fetched first, because the
  // choice of column below compares against them. X is settled next, and the window scrolls
  // sideways only when the final X is known.
  const Longint line = std::max<Longint>(0, std::min(Point.Line, FLastLine));
  GetLineInfo(line, FLineWidth, FLineLength, FPageOfCaret, FHardBreaksBefore, FSectionStartLine);
  FCaretLine = line;
  EnsureCaretLineVisible();
  FCaretX = std::max<Longint>(0, Point.X);
  // Column selections and drags are left out of the rule: they take the column from the given X,
  // even past the end of the line.
  const bool wordProcessorRule =
      WPMode && FSelMode != slColumn && (FState & stDragging) == 0;
  const bool buttonDown = HandleAllocated() && Host().IsKeyDown(VK_LBUTTON);
  if (wordProcessorRule && !buttonDown && FWantedCol < FLineLength) {
    // Vertical moves in word-processor mode come back to the column last chosen horizontally.
    FCaretX = ColumnToX(FWantedCol);
    FCaretCol = FWantedCol;
  } else if (wordProcessorRule && (FCaretX > FLineWidth || !buttonDown)) {
    // The line is too short for the wanted column, or a click landed past its end, so the caret
    // goes to the line end. FWantedCol is left alone: with 30 wanted, a line of length 12 puts the
    // caret at 12, and a following line of length 50 puts it back at 30.
    FCaretX = FLineWidth;
    FCaretCol = FLineLength;
  } else {
    // Both arguments are passed by reference, so XToColumn can also move FCaretX onto a character
    // boundary.
    XToColumn(FCaretX, FCaretCol);
    // A click chooses the column that later vertical moves come back to.
    if (wordProcessorRule) FWantedCol = FCaretCol;
  }
  EnsureCaretXVisible();
  UpdateCaretPos();
}

// Passes the present X on, so that outside the word-processor rule the caret keeps its horizontal
// place from line to line.
void TLinesViewer::SetCaretLine(Longint Line) { MoveCaretToPoint(TTextPoint{FCaretX, Line}); }

// A column set here also becomes the one that vertical moves return to. There is no upper limit: a
// column past the line end goes to ColumnToX as it is.
void TLinesViewer::SetCaretColumn(Longint Col) {
  Col = std::max<Longint>(0, Col);
  EnsureCaretLineVisible();
  FCaretCol = Col;
  FWantedCol = Col;
  FCaretX = std::max<Longint>(0, ColumnToX(Col));
  EnsureCaretXVisible();
  UpdateCaretPos();
}

void TLinesViewer::UpdateCaretPos() {
  // Nothing is lost by returning while painting is off: SetPainting(true) calls this again.
  if (!FPaintEnabled || !HandleAllocated()) return;
  Longint x = FCaretX - FLeftPixel;
  // A caret just beyond the right edge is drawn in the last pixel column.
  if (x >= ClientWidth() - FLeftMargin) x -= 1;
  TControlHost& host = Host();
  // Hides of a Windows caret add up, so this hide and the show below cancel out and leave the
  // caret as visible or hidden as it was.
  host.HideCaret();
  host.SetCaretPos(ClampToInt(FLeftMargin + x), ClampToInt(Longint{FLineHeight} * (FCaretLine - FTopLine)));
  host.ShowCaret();
}

// ---------------------------------------------------------------------------------------------------
// Scrolling

void TLinesViewer::SetTopLine(Longint Line) {
  // A window less than a row high behaves like a one-row window.
  const Longint rows = std::max(1, FVisibleRows);
  Line = std::max<Longint>(0, std::min(Line, FLastLine - (rows - 2)));
  // While painting is off the request is dropped, not remembered: FTopLine keeps its old value.
  if (Line == FTopLine || !FPaintEnabled) return;
  if (HandleAllocated()) {
    const Longint distance = Line > FTopLine ? Line - FTopLine : FTopLine - Line;
    if (distance < FVisibleRows) {
      // Pixels still waiting for a paint must be right before they move.
      if (Host().HasInvalidRegion()) Update();
      Host().ScrollWindow(0, ClampToInt(Longint{FLineHeight} * (FTopLine - Line)));
    } else {
      InvalidateAll();
    }
  }
  // Set before the bar is moved: should the bar report back through VertScrolled, SetTopLine finds
  // the line unchanged and returns.
  FTopLine = Line;
  FVertScrollBar->SetPosition(Line);
  UpdateCaretPos();
}

void TLinesViewer::SetLeftPixel(Longint X) {
  // The bar's limit is the widest scroll allowed; with a limit of 0 the view stays at the left
  // edge.
  X = std::max<Longint>(0, std::min(X, FHorzScrollBar->GetLimit()));
  if (X == FLeftPixel) return;
  FLeftPixel = X;
  FHorzScrollBar->SetPosition(X);
  InvalidateAll();
  UpdateCaretPos();
}

// Returns how many rows to count from the caret or last line to the window's end: 1 when the
// bottom row shows at least about three quarters of its height, else 2, which keeps the line off
// the cut row. With 20 rows of 16 pixels the border is 316: a height of 316 gives 1, 315 gives 2.
int TLinesViewer::LastRowAllowance() const {
  if (FVisibleRows <= 1) return 1;
  const int height = ClientHeight();
  return height >= FVisibleRows * FLineHeight - FLineHeight / 4 ? 1 : 2;
}

void TLinesViewer::FillWindowToTheEnd() {
  const Longint rows = std::max(1, FVisibleRows);
  const Longint top = std::max<Longint>(0, FLastLine + LastRowAllowance() - rows);
  if (FTopLine > top) SetTopLine(top);
}

void TLinesViewer::EnsureCaretLineVisible() {
  const Longint rows = std::max(1, FVisibleRows);
  if (FCaretLine < FTopLine) {
    SetTopLine(FCaretLine);
  } else if (FCaretLine >= FTopLine + rows - 1) {
    SetTopLine(FCaretLine + LastRowAllowance() - rows);
  }
}

void TLinesViewer::EnsureCaretXVisible() {
  const Longint width = ClientWidth() - FLeftMargin;
  if (FCaretX == 0) {
    SetLeftPixel(0);
  } else if (FCaretX < FLeftPixel - FLeftMargin) {
    // The caret may stand inside the left margin before the view scrolls. With margin 8, left
    // pixel 120 and caret X 100, the new left pixel is 108, which draws the caret at 8 + 100 - 108
    // = 0, the window's edge.
    SetLeftPixel(FCaretX + FLeftMargin);
  } else if (FCaretX - FLeftPixel >= width) {
    // Puts the caret in the last pixel column: with width 500 and caret X 700 the left pixel
    // becomes 201, and 700 - 201 = 499.
    SetLeftPixel(FCaretX - (width - 1));
  }
}

// Leaves FTopLine alone. After the text shrinks, FillWindowToTheEnd is what brings the view back
// over it.
void TLinesViewer::SetLastLine(Longint N) {
  N = std::max<Longint>(0, N);
  if (N == FLastLine) return;
  FLastLine = N;
  FVertScrollBar->SetLimit(N);
}

void TLinesViewer::HorzBarChanged() {
  // When the bar disappears the user could no longer scroll back, so the view returns to the left
  // edge.
  if (FLeftPixel == 0 || FHorzScrollBar->GetVisible()) return;
  FLeftPixel = 0;
  InvalidateAll();
  UpdateCaretPos();
}

void TLinesViewer::VertBarChanged() {
  if (FTopLine == 0 || FVertScrollBar->GetVisible()) return;
  // Assigned directly because SetTopLine would ignore the request while painting is off.
  FTopLine = 0;
  InvalidateAll();
  UpdateCaretPos();
}

// The setters clamp the bar's position and write the result back to the bar, so view and bar
// agree.
void TLinesViewer::HorzScrolled() { SetLeftPixel(FHorzScrollBar->GetPosition()); }
void TLinesViewer::VertScrolled() { SetTopLine(FVertScrollBar->GetPosition()); }

// ---------------------------------------------------------------------------------------------------
// Painting and invalidation

void TLinesViewer::SetPainting(bool On) {
  FHorzScrollBar->SetUpdatesEnabled(On);
  FVertScrollBar->SetUpdatesEnabled(On);
  // A plain flag, not a counter: one call with true ends any number of calls with false. It has to
  // be set before UpdateCaretPos below, which does nothing while it is false.
  FPaintEnabled = On;
  if (On) {
    InvalidateAll();
    UpdateCaretPos();
  }
}

void TLinesViewer::InvalidateAll() {
  if (HandleAllocated()) Invalidate();
}

void TLinesViewer::InvalidateRows(Longint RowA, Longint RowB) {
  if (!HandleAllocated()) return;
  // Rows outside the window invalidate nothing more than its edge.
  const Longint low = std::clamp<Longint>(std::min(RowA, RowB), -1, Longint{FVisibleRows} + 1);
  // Rows count from the top of the window, come in either order and are both included: rows 5 and
  // 3 at height 16 give y from 48 to 96. Clamping first keeps the products small for far-off rows.
  const Longint high = std::clamp<Longint>(std::max(RowA, RowB), -1, Longint{FVisibleRows} + 1);
  const TRect rows{0, ClampToInt(low * FLineHeight), ClientWidth(), ClampToInt((high + 1) * FLineHeight)};
  InvalidateRect(rows, true);
}

// ---------------------------------------------------------------------------------------------------
// Metrics, font and zoom

void TLinesViewer::UpdateVertMetrics() {
  const Longint offset = GetCaretOffset();
  const int height = std::max(0, ClientHeight());
  // Rounds to the nearest row, so a row that is more than half visible counts. The bar's page is
  // stricter and uses the same quarter-row rule as LastRowAllowance: a height of 314 at 16 per row
  // gives 20 visible rows but a page of 19.
  FVisibleRows = static_cast<int>(std::nearbyint(static_cast<double>(height) / FLineHeight));
  int page = FVisibleRows;
  if (height < FVisibleRows * FLineHeight - FLineHeight / 4) --page;
  FVertScrollBar->SetPageSize(std::max(1, page));
  RelocateCaret(offset);
}

void TLinesViewer::UpdateHorzMetrics() { FHorzScrollBar->SetPageSize(std::max(1, ClientWidth())); }

void TLinesViewer::SetLineHeight(int Height) {
  FLineHeight = std::max(1, Height);
  // A Windows caret gets its size when it is created, so a new height needs a new caret. Without
  // the focus there is none to replace, and FocusGained will create it at the new height.
  if (Focused()) {
    TControlHost& host = Host();
    host.DestroyCaret();
    host.CreateCaret(0, FLineHeight);
    UpdateCaretPos();
    host.ShowCaret();
  }
  UpdateVertMetrics();
  InvalidateAll();
}

void TLinesViewer::FontChanged() {
  // Taken before any metric changes: a text offset stays valid when lines are broken anew, while
  // line numbers and pixel positions do not.
  const Longint offset = GetCaretOffset();
  TFont zoomed;
  // Zoom is applied to a copy. Changing Font() itself would run its OnChange, which is this
  // method, and each zoom step would build on an already zoomed size.
  zoomed.Assign(Font());
  zoomed.SetSize(ZoomedFontSize(Font().GetSize(), FZoom));
  Canvas().Font().Assign(zoomed);
  TTextMetric metrics;
  // Without a window there is nothing to measure on: the old metrics stay until it exists.
  if (Canvas().GetTextMetrics(metrics)) {
    SetLineHeight(metrics.Height + metrics.ExternalLeading);
    FCharWidth = std::max(1, metrics.AveCharWidth);
    FHorzScrollBar->ClickSize = static_cast<SmallInt>(std::min(FCharWidth, 32767));
  }
  // Measures with the unzoomed Font(), so the lines per page do not depend on the zoom step.
  UpdatePrinterMetrics();
  RelocateCaret(offset);
  InvalidateAll();
}

void TLinesViewer::SetZoom(int Step) {
  // Tests the size really reached, not the step. Steps that could change nothing are refused, so
  // FZoom does not run on past the limit and a step back takes effect sooner.
  if (Step < FZoom && Canvas().Font().GetSize() <= 1) return;
  if (Step > FZoom && Canvas().Font().GetSize() >= MaxZoomedFontSize) return;
  if (Step == FZoom) return;
  const int old = FZoom;
  FZoom = Step;
  FontChanged();
  ZoomChanged(old);
}

void TLinesViewer::ColorChanged() {
  Canvas().Brush() = Brush();
  InvalidateAll();
}

void TLinesViewer::ZoomChanged(int) {}

// ---------------------------------------------------------------------------------------------------
// Focus and state

void TLinesViewer::FocusGained() {
  TControlHost& host = Host();
  host.CreateCaret(0, FLineHeight);
  UpdateCaretPos();
  // A new caret starts hidden, and the hide and show in UpdateCaretPos cancel out, so this extra
  // call is the one that makes it appear.
  host.ShowCaret();
  StateChanged();
  if (OnEnter) OnEnter(*this);
}

void TLinesViewer::FocusLost() {
  TControlHost& host = Host();
  host.HideCaret();
  host.DestroyCaret();
  StateChanged();
  if (OnExit) OnExit(*this);
}

void TLinesViewer::StateChanged() {
  if (!OnStateChange) return;
  // The progress of a long operation shows whoever started it, a dialog with the focus included.
  const Word busy = FState & (stBusy | stPrinting);
  if (!Focused() && busy == FNotifiedBusy) return;
  // Recorded before the handler runs, so a nested call made by the handler does not report the
  // same busy bits again when the viewer lacks the focus.
  FNotifiedBusy = busy;
  OnStateChange(*this);
}

void TLinesViewer::CaretMoved() {
  if (OnCaretMoved) OnCaretMoved(*this);
}

void TLinesViewer::SetState(Word Bits, bool On) {
  // Bits is a mask and may name several states. StateChanged runs even when no bit really changed.
  FState = On ? static_cast<Word>(FState | Bits) : static_cast<Word>(FState & ~Bits);
  StateChanged();
}

void TLinesViewer::SetCursorState(Byte Bits, bool On) {
  // Only a cursor this class did not choose is the control's own.
  if (FCursorState == csNormal && !FStateCursorShown) FNormalCursor = GetCursor();
  FCursorState = On ? static_cast<Byte>(FCursorState | Bits) : static_cast<Byte>(FCursorState & ~Bits);
  // During a mouse selection the cursor on screen stays as it is; the new bits are kept for the
  // next ShowCursorForState.
  if ((FState & stMouseSelect) != 0) return;
  ShowCursorForState();
}

void TLinesViewer::ShowCursorForState() {
  // Several bits may be set at once and the first match wins: busy and dragging together show the
  // hourglass. With none of them set, the control's own cursor comes back.
  TCursor cursor = FNormalCursor;
  if ((FCursorState & csBusy) != 0) {
    cursor = crHourGlass;
  } else if ((FCursorState & csDrag) != 0) {
    cursor = crDrag;
  } else if ((FCursorState & csMarginLine) != 0) {
    cursor = crHSplit;
  } else if ((FCursorState & (csMarginBand | csOverSelection)) != 0) {
    cursor = crArrow;
  }
  // Tells SetCursorState that the present cursor was chosen here, so that it is not saved as the
  // control's own.
  FStateCursorShown = (FCursorState & ~csNormal & 0x3F) != 0;
  SetCursor(cursor);
}

void TLinesViewer::SetLineNumberMode(TLineNumberModes Value) {
  FLineNumberMode = Value;
  // The caret has not moved, but a handler that displays its line number gets the chance to show
  // it in the new mode.
  CaretMoved();
}

// ---------------------------------------------------------------------------------------------------
// Clearing

void TLinesViewer::Clear() {
  if (OnBeforeClear) OnBeforeClear(*this);
  // Resets the view alone and does not remove the text. The handlers around it run before and
  // after the reset, so the first still sees the old caret and selection.
  ResetView();
  if (OnAfterClear) OnAfterClear(*this);
}

void TLinesViewer::ResetView() {
  FAnchor = TTextPos{};
  FWordStart = TTextPos{};
  FWordEnd = TTextPos{};
  SetTopLine(0);
  SetSelection(TTextPos{}, TTextPos{}, slNone);
  // A running long operation is not ended by a reset: its ExitBusyMode still has to find it busy.
  SetState(static_cast<Word>(~(stKeptByReset | stBusy)), false);
  // The call above may have cleared this bit, so it is set again from the actual text size: a
  // reset with text still loaded is not empty.
  SetState(stEmpty, GetTextSize() == 0);
  SetCaretLine(0);
  // Needed after SetCaretLine, which in word-processor mode may go to the old wanted column; this
  // call sets that column to 0 as well.
  SetCaretColumn(0);
  SetLastLine(0);
  FPageCount = 1;
  FNotifiedLine = -1;
  FHorzScrollBar->SetLimit(0);
  // SetLastLine returns early when the last line was already 0, so the bar's limit is set here in
  // any case.
  FVertScrollBar->SetLimit(0);
  FSectionStartLine = 0;
  FHardBreaksBefore = 0;
  SetZoom(0);
  // SetZoom does nothing when the zoom was already 0, so the repaint cannot be left to it.
  InvalidateAll();
}

// ---------------------------------------------------------------------------------------------------
// Printer metrics

double TLinesViewer::GetPrintMargin(int Index) const {
  // Index runs from 1 to 6, one above the array position. Any other index reads as 0, and
  // SetPrintMargin stores nothing for it.
  if (Index < 1 || Index > 6) return 0;
  return FPrintMargins[static_cast<size_t>(Index - 1)];
}

void TLinesViewer::SetPrintMargin(int Index, double Inches) {
  if (Index >= 1 && Index <= 6) FPrintMargins[static_cast<size_t>(Index - 1)] = Inches;
  UpdatePrinterMetrics();
}

void TLinesViewer::UpdatePrinterMetrics() {
  TPrinter* printer = Printer();
  if (printer == nullptr) {
    // No printer: nothing to measure; pagination falls back to the classic 66 lines.
    FPrintLineHeight = 0;
    FPrintRect = TRect{};
    FPrintHeaderY = 0;
    FPrintFooterY = 0;
    FLinesPerPage = 66;
    return;
  }
  TCanvas& canvas = printer->Canvas();
  TFont previous;
  // The printer's canvas is shared with a running print job, so its font and resolution are put
  // back on both ways out, including when measuring throws.
  previous.Assign(canvas.Font());
  const int previousPpi = canvas.Font().GetPixelsPerInch();
  TTextMetric metrics;
  bool measured = false;
  try {
    canvas.Font().Assign(Font());
    // Set after Assign so that the copied font cannot override it. At 600 pixels per inch a 10
    // point font is about 83 pixels high.
    canvas.Font().SetPixelsPerInch(canvas.PixelsPerInchY());
    measured = canvas.GetTextMetrics(metrics);
  } catch (...) {
    canvas.Font().Assign(previous);
    canvas.Font().SetPixelsPerInch(previousPpi);
    throw;
  }
  canvas.Font().Assign(previous);
  canvas.Font().SetPixelsPerInch(previousPpi);
  FPrintLineHeight = measured ? metrics.Height + metrics.ExternalLeading : 0;
  const double px = std::round(static_cast<double>(canvas.PixelsPerInchX()));
  const double py = std::round(static_cast<double>(canvas.PixelsPerInchY()));
  // Holds four margin widths, not a rectangle on the page: Right and Bottom are distances from the
  // far edges. At 600 pixels per inch the defaults give 300, 450, 300 and 600. A page 6600 high
  // with lines of 100 then holds (6600 - 450 - 600) / 100 = 55 lines.
  FPrintRect = TRect{static_cast<int>(std::lround(FPrintMargins[0] * px)),
                     static_cast<int>(std::lround(FPrintMargins[2] * py)),
                     static_cast<int>(std::lround(FPrintMargins[1] * px)),
                     static_cast<int>(std::lround(FPrintMargins[3] * py))};
  FPrintHeaderY = static_cast<int>(std::lround(FPrintMargins[4] * py));
  FPrintFooterY = static_cast<int>(std::lround(FPrintMargins[5] * py));
  if (FPrintLineHeight <= 0) {
    FLinesPerPage = 66;
  } else {
    // Margins larger than the page still leave one line, so that pagination always advances.
    FLinesPerPage =
        std::max(1, (printer->PageHeight() - FPrintRect.Top - FPrintRect.Bottom) / FPrintLineHeight);
  }
}

void TLinesViewer::BeginPrinting(bool) {
  TPrinter* printer = Printer();
  // Thrown before BeginDoc, so no job is left open.
  if (printer == nullptr) throw EUserError("Unable to access Printer - Please check your printer setup");
  printer->BeginDoc();
  TCanvas& canvas = printer->Canvas();
  // This font stays on the canvas for the job. UpdatePrinterMetrics restores whatever font it
  // finds, so measuring in mid-job does not disturb it.
  canvas.Font().Assign(Font());
  canvas.Font().SetPixelsPerInch(canvas.PixelsPerInchY());
}

void TLinesViewer::EndPrinting() {
  // Does nothing without a printer or a running job, so it can also be called after a failed
  // start.
  if (TPrinter* printer = Printer(); printer != nullptr && printer->Printing()) printer->EndDoc();
}

// ---------------------------------------------------------------------------------------------------
// Operations the text viewer implements

void TLinesViewer::SetCaretLineData(Longint Line, Longint Width, Longint Length) {
  // Stores the values and nothing more: the caller must bring FCaretX and FCaretCol into line with
  // them and move the visible caret.
  FCaretLine = Line;
  FLineWidth = Width;
  FLineLength = Length;
}

// A derived viewer has to override the operations that end in AbstractError before they are used;
// SetCaretColumn, for one, calls this. AbstractError must not return, since the functions with a
// result have no return statement.
Longint TLinesViewer::ColumnToX(Longint) { AbstractError(); }
void TLinesViewer::CopySelectionTo(TGlobalBlock&) { AbstractError(); }
Longint TLinesViewer::CopyColumnBlockTo(TGlobalBlock&) { AbstractError(); }
void TLinesViewer::WriteToStream(TStream&) { AbstractError(); }
void TLinesViewer::NextWordStart(TTextPos&, TTextPos) { AbstractError(); }
void TLinesViewer::WordStart(TTextPos&, TTextPos) { AbstractError(); }
void TLinesViewer::WordEnd(TTextPos&, TTextPos) { AbstractError(); }
Longint TLinesViewer::GetSelLength() { AbstractError(); }
Longint TLinesViewer::GetTextSize() { AbstractError(); }
// Unlike their neighbours, this and TextEncoding have usable defaults; a viewer whose text differs
// overrides them.
std::string TLinesViewer::TextLineBreak() { return "\r\n"; }
TTextEncoding TLinesViewer::TextEncoding() { return teWindows1252; }
void TLinesViewer::RelocateCaret(Longint) { AbstractError(); }
void TLinesViewer::GetLineInfo(Longint, Longint&, Longint&, Longint&, Longint&, Longint&) {
  AbstractError();
}
Longint TLinesViewer::PageStartLine(Longint) { AbstractError(); }
Longint TLinesViewer::PageOfLine(Longint) { AbstractError(); }
void TLinesViewer::PaintLines(int, Longint, Longint) { AbstractError(); }
void TLinesViewer::PrintLine(int, int, Longint, int, bool&) { AbstractError(); }
Longint TLinesViewer::GetCaretOffset() { AbstractError(); }
bool TLinesViewer::SearchText(const std::string&, Word) { AbstractError(); }
void TLinesViewer::XToColumn(Longint&, Longint&) { AbstractError(); }
Longint TLinesViewer::PosToOffset(TTextPos) { AbstractError(); }
void TLinesViewer::UpdateMouseCursor(int, int) { AbstractError(); }
int TLinesViewer::AddBookmark() { AbstractError(); }
void TLinesViewer::CopyToClipboard() { AbstractError(); }
void TLinesViewer::DeleteBookmark(int) { AbstractError(); }
std::string TLinesViewer::GetWordAtCaret() { AbstractError(); }
std::string TLinesViewer::GetSelText() { AbstractError(); }
std::string TLinesViewer::GetLineText(Longint, Longint, Longint) { AbstractError(); }
void TLinesViewer::GotoBookmark(int) { AbstractError(); }
// Number is taken as a line index counted from 0, and MoveCaretToPoint clamps it to the existing
// lines.
void TLinesViewer::GotoLineNumber(Longint Number) { SetCaretLine(Number); }
void TLinesViewer::SaveSelectionToFile(const std::string&) { AbstractError(); }
