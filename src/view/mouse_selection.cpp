// TLinesViewer: the mouse side of selecting. A left press places the caret and starts a mouse selection
// (State stMouseSelect, mouse captured) that follows the pointer until the release: character-wise,
// by words after a double click, or as a column block with Alt; Shift extends the selection. Clicks
// that follow each other within the double-click time form a series (word, line, paragraph). While
// selecting with AutoScroll on, a timer keeps moving the caret towards the pointer, faster the farther
// the pointer is outside the window. A press exactly on a margin line drags that margin instead.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "view/lines_viewer.h"

namespace {

// Each 20 pixels of distance outside the window add one step of speed.
constexpr Longint AutoScrollStepPixels = 20;

// The autoscroll interval for a pointer at P of a W x H client area: 100 ms inside, 100 / F outside
// with F = distance / 20 + 1.
unsigned AutoScrollIntervalAt(TPoint P, int W, int H) {
  const Longint x = P.X;
  const Longint y = P.Y;
  Longint factor = 1;
  if (x < 0 || y < 0) {
    factor = -std::min(x, y) / AutoScrollStepPixels + 1;
  } else if (x > W || y > H) {
    factor = std::max(x - W, y - H) / AutoScrollStepPixels + 1;
  }
  return static_cast<unsigned>(std::max<Longint>(1, TLinesViewer::AutoScrollInterval / factor));
}

void SortColumns(TTextPos& Start, TTextPos& End) {
  if (Start.Col > End.Col) std::swap(Start.Col, End.Col);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Geometry

Longint TLinesViewer::RowOfY(int Y) const {
  const Longint height = std::max(1, FLineHeight);
  const Longint y = Y;
  return y >= 0 ? y / height : -((-y + height - 1) / height);
}

bool TLinesViewer::IsPointInSelection(int X, int Y) {
  if (FSelMode == slNone) return false;
  // Points in the left margin band are at the line's start.
  Longint x = std::max<Longint>(0, DocumentXOf(X));
  Longint col = 0;
  XToColumn(x, col);
  const TTextPos p{col, RowOfY(Y) + FTopLine};
  if (FSelMode == slColumn) {
    return p.Line >= FSelStart.Line && p.Line <= FSelEnd.Line && p.Col >= FSelStart.Col && p.Col <= FSelEnd.Col;
  }
  return !IsBefore(p, FSelStart) && !IsBefore(FSelEnd, p);
}

void TLinesViewer::UpdateMarginCursor(int X, bool RightMarginDraggable) {
  const Longint leftLine = Longint{FLeftMargin} - FLeftPixel;
  const Longint rightLine = Longint{ClientWidth()} - FRightMargin;
  const bool onLine = DragMargin && (X == leftLine || (RightMarginDraggable && X == rightLine));
  const bool inBand = (RightMarginDraggable && X > rightLine) || X < std::max<Longint>(0, leftLine);
  SetCursorState(csMarginLine, onLine);
  SetCursorState(csMarginBand, inBand);
}

// ---------------------------------------------------------------------------------------------------
// Button down

// Counts the click into the series and (re)starts the series timer. Answers whether this is a plain
// click inside the selection of a running series (third click, or the press Qt sends before a fourth
// click's double click): it keeps the series' selection instead of starting a new one.
bool TLinesViewer::CountClick(bool Double, int X, int Y) {
  const bool inside = IsPointInSelection(X, Y);
  if (Double) {
    FClickCount = FClickCount == 2 && inside ? 3 : 1;
  } else {
    // A plain click elsewhere ends the series.
    FClickCount = (FClickCount == 1 || FClickCount == 2) && inside ? 2 : 0;
  }
  if (FClickCount > 0) {
    Host().SetTimer(ClickSeriesTimerId, std::max<unsigned>(1, FDoubleClickTime));
  } else {
    Host().KillTimer(ClickSeriesTimerId);
  }
  return !Double && FClickCount == 2;
}

TTextPos TLinesViewer::ClickedWordEnd(TTextPos Pos) {
  TTextPos wordEnd;
  WordEnd(wordEnd, Pos);
  if (DoubleClickMode != dcWordAndSpaces) return wordEnd;
  TTextPos withSpaces;
  NextWordStart(withSpaces, wordEnd);
  return withSpaces;
}

void TLinesViewer::SelectAtClick(bool Double, bool KeepSeriesSelection, int X) {
  if (KeepSeriesSelection) return;
  FAnchor = TTextPos{FCaretCol, FCaretLine};
  if (FSelMode != slNone) InvalidateAll();
  if (Double && X < Longint{FLeftMargin} - FLeftPixel) {
    SelectAll();
  } else if (Double) {
    WordStart(FWordStart, FAnchor);
    FWordEnd = ClickedWordEnd(FAnchor);
    SetSelection(FWordStart, FWordEnd, slWord);
    InvalidateRows(FCaretLine - FTopLine, FCaretLine - FTopLine);
  } else {
    SetSelection(FAnchor, FAnchor, BlockSelection ? slColumn : slStream);
  }
}

void TLinesViewer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFlickerFreeControl::MouseDown(Button, Shift, X, Y);
  if (!Focused() && CanFocus()) SetFocus();
  if (Button != mbLeft || !HandleAllocated()) return;
  const bool isDouble = Shift.Contains(ssDouble);
  const bool keepSeriesSelection = CountClick(isDouble, X, Y);
  if ((FState & stDragging) != 0) return;
  // The press point decides, whatever the last move reported.
  UpdateMouseCursor(X, static_cast<int>(std::clamp<Longint>(RowOfY(Y), INT_MIN, INT_MAX)));
  Host().SetCapture();
  if ((FCursorState & csMarginLine) != 0) {
    FMarginDrag = X == Longint{FLeftMargin} - FLeftPixel ? mdLeft : mdRight;
    DrawMarginLine(X);
    SetState(stDragging, true);
    return;
  }
  if (AutoScroll) Host().SetTimer(AutoScrollTimerId, AutoScrollInterval);
  // Alt with Shift starts a column block at the press, as Alt alone does; Shift alone extends.
  const bool column = AltHeld();
  const bool shift = ShiftHeld() && !column;
  // Shift+click extends from the caret, as Shift with a movement key does.
  if (shift && FSelMode == slNone) ExtendSelection();
  MoveCaretToPoint(TTextPoint{DocumentXOf(X), RowOfY(Y) + FTopLine});
  if (shift || column) {
    ExtendSelection();
    InvalidateAll();
  } else {
    SelectAtClick(isDouble, keepSeriesSelection, X);
  }
  SetState(stMouseSelect, true);
}

// ---------------------------------------------------------------------------------------------------
// Dragging

void TLinesViewer::MouseMove(TShiftState Shift, int X, int Y) {
  TFlickerFreeControl::MouseMove(Shift, X, Y);
  if ((FState & stMouseSelect) != 0) DragSelect(X, Y);
  if (FMarginDrag != mdNone) {
    // The split cursor stays for the whole drag, also where the margin cannot follow the pointer.
    FollowMarginDrag(X);
    return;
  }
  UpdateMouseCursor(X, static_cast<int>(std::clamp<Longint>(RowOfY(Y), INT_MIN, INT_MAX)));
}

void TLinesViewer::DragSelect(int X, int Y) {
  const Longint row = RowOfY(Y);
  const Longint caretWindowX = Longint{FLeftMargin} + FCaretX - FLeftPixel;
  if (row == FCaretLine - FTopLine && std::abs(X - caretWindowX) < FCharWidth) return;
  const Longint documentX = DocumentXOf(X);
  MoveCaretToPoint(TTextPoint{documentX, row + FTopLine});
  // A selection collapsed from the keyboard meanwhile goes on character-wise from the caret.
  const TSelModes mode = FSelMode == slNone ? slStream : FSelMode;
  TTextPos moved{FCaretCol, FCaretLine};
  // A column block may reach beyond the end of a short line: the column under the pointer counts.
  if (mode == slColumn && documentX > FLineWidth) {
    moved.Col = FLineLength + (documentX - FLineWidth) / FCharWidth;
  }
  TTextPos start;
  TTextPos end;
  if (mode == slWord) {
    if (IsBefore(moved, FWordEnd)) {
      WordStart(start, moved);
      end = FWordEnd;
      FAnchor = FWordEnd;
    } else {
      end = ClickedWordEnd(moved);
      start = FWordStart;
      FAnchor = FWordStart;
    }
  } else if (!IsBefore(moved, FAnchor)) {
    start = FAnchor;
    end = moved;
  } else {
    start = moved;
    end = FAnchor;
  }
  // A block keeps its start column left of its end column in every drag direction.
  if (mode == slColumn) SortColumns(start, end);
  if (mode == slColumn || mode != FSelMode) {
    InvalidateAll();
  } else {
    RepaintMovedEnd(FSelStart, FSelEnd, start, end);
  }
  SetSelection(start, end, mode);
}

// Only the end that moved is repainted: the span between its old and new column when it stayed on the
// caret line, else the rows between its old and new line. A selection that turned around its anchor
// (both ends changed) is repainted whole.
void TLinesViewer::RepaintMovedEnd(TTextPos OldStart, TTextPos OldEnd, TTextPos NewStart, TTextPos NewEnd) {
  if (OldStart == NewStart && OldEnd == NewEnd) return;
  TTextPos from;
  TTextPos to;
  if (OldStart == NewStart) {
    from = OldEnd;
    to = NewEnd;
  } else if (OldEnd == NewEnd) {
    from = OldStart;
    to = NewStart;
  } else {
    InvalidateAll();
    return;
  }
  if (from.Line == to.Line && to.Line == FCaretLine) {
    const Longint row = FCaretLine - FTopLine;
    const Longint a = Longint{FLeftMargin} + ColumnToX(from.Col) - FLeftPixel;
    const Longint b = Longint{FLeftMargin} + ColumnToX(to.Col) - FLeftPixel;
    const TRect span{ClampToInt(std::min(a, b)), ClampToInt(row * FLineHeight), ClampToInt(std::max(a, b)),
                     ClampToInt((row + 1) * FLineHeight)};
    if (!span.IsEmpty()) InvalidateRect(span, true);
    return;
  }
  InvalidateRows(from.Line - FTopLine, to.Line - FTopLine);
}

void TLinesViewer::AutoScrollTick() {
  if ((FState & stMouseSelect) == 0) {
    Host().KillTimer(AutoScrollTimerId);
    return;
  }
  const TPoint pointer = Host().GetCursorPos();
  MouseMove(TShiftState{}, pointer.X, pointer.Y);
  if ((FState & stMouseSelect) != 0) {
    Host().SetTimer(AutoScrollTimerId, AutoScrollIntervalAt(pointer, ClientWidth(), ClientHeight()));
  }
}

// ---------------------------------------------------------------------------------------------------
// Margins

void TLinesViewer::DrawMarginLine(int X) {
  if (!HandleAllocated()) return;
  TCanvas& canvas = Canvas();
  const TPen saved = canvas.Pen();
  canvas.Pen().Color = ColorToRGB(Font().GetColor());
  canvas.Pen().Width = 1;
  const int height = ClientHeight();
  for (int y = 0; y < height; y += 2) {
    canvas.MoveTo(X, y);
    canvas.LineTo(X, y + 1);
  }
  canvas.Pen() = saved;
}

void TLinesViewer::FollowMarginDrag(int X) {
  const int width = ClientWidth();
  const int oldLeft = FLeftMargin;
  const int oldRight = FRightMargin;
  const Longint offset = GetCaretOffset();
  if (FMarginDrag == mdLeft) {
    SetLeftMargin(ClampToInt(X + FLeftPixel));
  } else {
    SetRightMargin(ClampToInt(Longint{width} - X));
  }
  if (FLeftMargin == oldLeft && FRightMargin == oldRight) return;
  RelocateCaret(offset);
  InvalidateAll();
  Update();
  // Where the margin is now: the pointer, unless the margin stopped at its limit.
  DrawMarginLine(FMarginDrag == mdLeft ? ClampToInt(Longint{FLeftMargin} - FLeftPixel) : width - FRightMargin);
}

void TLinesViewer::EndMarginDrag() {
  FMarginDrag = mdNone;
  SetState(stDragging, false);
  if (Host().HasCapture()) Host().ReleaseCapture();
  // The dotted line goes with the next paint.
  InvalidateAll();
}

// ---------------------------------------------------------------------------------------------------
// Button up, timers, cancel

void TLinesViewer::StopMouseSelection() {
  if (Host().HasCapture()) Host().ReleaseCapture();
  Host().KillTimer(AutoScrollTimerId);
  SetState(stMouseSelect, false);
}

void TLinesViewer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFlickerFreeControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !HandleAllocated()) return;
  const int row = static_cast<int>(std::clamp<Longint>(RowOfY(Y), INT_MIN, INT_MAX));
  if (FMarginDrag != mdNone) {
    EndMarginDrag();
    UpdateMouseCursor(X, row);
    return;
  }
  const bool selecting = (FState & stMouseSelect) != 0;
  if (FClickCount > 1 || selecting) {
    if (FClickCount == 2 && FSelMode == slWord) {
      SetSelection(TTextPos{0, FCaretLine}, TTextPos{FLineLength, FCaretLine}, slStream);
      InvalidateAll();
    } else if ((FState & stSelection) == 0 && !ShiftHeld() && !AltHeld()) {
      CollapseSelection(FAnchor);
      InvalidateAll();
    }
    StopMouseSelection();
  } else if (IsPointInSelection(X, Y)) {
    CollapseSelection(TTextPos{});
    InvalidateAll();
  }
  // Whatever ended the selection meanwhile (a reset of the view), the mouse is free again unless
  // another drag holds it.
  if ((FState & stDragging) == 0) {
    if (Host().HasCapture()) Host().ReleaseCapture();
    Host().KillTimer(AutoScrollTimerId);
  }
  // The cursor was left alone while selecting.
  if (selecting) UpdateMouseCursor(X, row);
}

void TLinesViewer::WMTimer(TMessage& Message) {
  if (Message.WParam == AutoScrollTimerId) {
    AutoScrollTick();
  } else if (Message.WParam == ClickSeriesTimerId) {
    FClickCount = 0;
    Host().KillTimer(ClickSeriesTimerId);
  } else {
    TFlickerFreeControl::WMTimer(Message);
    return;
  }
  Message.Result = 0;
}

void TLinesViewer::WMCancelMode(TMessage& Message) {
  if (FMarginDrag != mdNone) EndMarginDrag();
  if ((FState & stMouseSelect) != 0) {
    if ((FState & stSelection) == 0) {
      CollapseSelection(FAnchor);
      InvalidateAll();
    }
    StopMouseSelection();
  }
  FClickCount = 0;
  Host().KillTimer(ClickSeriesTimerId);
  TFlickerFreeControl::WMCancelMode(Message);
}
