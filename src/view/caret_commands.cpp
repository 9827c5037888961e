// TLinesViewer: the caret movement commands bound to the keys, and the keyboard side of selecting.
// Every movement runs ExtendSelection once before moving when there is no selection mode, and once
// after: Shift held extends a stream selection, Alt a column selection, neither collapses it.
#include <algorithm>

#include "platform/application.h"
#include "view/lines_viewer.h"

namespace {

void SortColumns(TTextPos& Start, TTextPos& End) {
  if (Start.Col > End.Col) std::swap(Start.Col, End.Col);
}

}  // namespace

// Without a window handle the host is not asked and the key counts as not held, so movements then
// collapse the selection.
bool TLinesViewer::ShiftHeld() const { return HandleAllocated() && Host().IsKeyDown(VK_SHIFT); }
bool TLinesViewer::AltHeld() const { return HandleAllocated() && Host().IsKeyDown(VK_MENU); }

TSelModes TLinesViewer::HeldSelectionMode() const {
  // Alt is tested first, so Alt with Shift selects columns whatever BlockSelection says.
  if (AltHeld()) return slColumn;
  if (ShiftHeld()) return BlockSelection ? slColumn : slStream;
  return slNone;
}
void TLinesViewer::Beep() const { Application().MessageBeep(MB_ICONASTERISK); }

// ---------------------------------------------------------------------------------------------------
// Selection

void TLinesViewer::SetSelection(TTextPos StartPos, TTextPos EndPos, TSelModes Mode) {
  FSelStart = StartPos;
  FSelEnd = EndPos;
  FSelMode = Mode;
  // A mode with an empty range leaves stSelection off. The arrow commands test this flag, not the
  // mode, so an empty selection does not stop the caret from moving.
  SetState(stSelection, Mode != slNone && !(StartPos == EndPos));
}

void TLinesViewer::CollapseSelection(TTextPos Pos) {
  FAnchor = Pos;
  SetSelection(TTextPos{}, TTextPos{}, slNone);
}

// Without a held key the anchor follows the caret. Otherwise the first call, with FSelMode still
// slNone, sets the anchor and an empty range, and later calls take the caret as the moving end.
void TLinesViewer::ExtendSelection() {
  const TSelModes mode = HeldSelectionMode();
  const TTextPos caret{FCaretCol, FCaretLine};
  if (mode == slNone) {
    if (FSelMode != slNone) InvalidateAll();
    CollapseSelection(caret);
    return;
  }
  TTextPos start;
  TTextPos end;
  if (FSelMode == slNone) {
    FAnchor = caret;
    start = end = FAnchor;
  } else {
    start = FSelStart;
    end = caret;
  }
  // A caret before the anchor becomes the start, since a stored range runs forwards.
  if (IsBefore(end, FAnchor)) {
    start = end;
    end = FAnchor;
    if (mode == slColumn) SortColumns(start, end);
  }
  if (FSelMode == slColumn) {
    InvalidateAll();
  } else if (start == FSelStart) {
    InvalidateRows(FSelEnd.Line - FTopLine, end.Line - FTopLine);
  } else {
    InvalidateRows(start.Line - FTopLine, FSelStart.Line - FTopLine);
  }
  SetSelection(start, end, mode);
}

void TLinesViewer::SelectAll() {
  FAnchor = TTextPos{};
  SetCaretLine(FLastLine);
  SetSelection(TTextPos{}, TTextPos{FLineLength, FLastLine}, slStream);
  InvalidateAll();
}

void TLinesViewer::CancelSelection() {
  SetSelection(FSelStart, FSelStart, slNone);
  InvalidateAll();
}

// ---------------------------------------------------------------------------------------------------
// Movement

bool TLinesViewer::ArrowKeepsSelection() const {
  // Alt grows a column block as Shift grows a stream selection; Alt on a stream selection collapses it.
  return ShiftHeld() || (AltHeld() && FSelMode == slColumn);
}

void TLinesViewer::CaretLeft() {
  if ((FState & stSelection) != 0 && !ArrowKeepsSelection()) {
    const TTextPos start = FSelStart;
    SetCaretLine(start.Line);
    SetCaretColumn(start.Col);
    CollapseSelection(start);
    InvalidateAll();
    return;
  }
  // The anchor must be set before the caret moves. With Shift at column 4, this call stores 4 to
  // 4, the caret goes to 3, and the last call stores 3 to 4.
  if (FSelMode == slNone) ExtendSelection();
  // Beyond the line's text there is no column to step over, so the caret moves left by one
  // character width.
  if (FCaretCol > 0 && FCaretX > FLineWidth) {
    MoveCaretToPoint(TTextPoint{FCaretX - FCharWidth, FCaretLine});
  } else if (FCaretCol > 0) {
    SetCaretColumn(FCaretCol - 1);
  } else if (FCaretLine > 0) {
    SetCaretLine(FCaretLine - 1);
    SetCaretColumn(FLineLength);
  } else {
    Beep();
  }
  ExtendSelection();
}

void TLinesViewer::CaretRight() {
  if ((FState & stSelection) != 0 && !ArrowKeepsSelection()) {
    const TTextPos end = FSelEnd;
    SetCaretLine(end.Line);
    SetCaretColumn(end.Col);
    CollapseSelection(end);
    InvalidateAll();
    return;
  }
  if (FSelMode == slNone) ExtendSelection();
  if (FCaretCol < FLineLength) {
    SetCaretColumn(FCaretCol + 1);
  } else if (FCaretLine < FLastLine) {
    MoveCaretToPoint(TTextPoint{FCaretX + FCharWidth, FCaretLine});
    // FCaretX already includes the step just made; the caret wraps to the next line when one more
    // character would pass the scroll limit.
    if (WPMode || FCaretX - FLeftPixel + FCharWidth - FLeftMargin > FHorzScrollBar->GetLimit()) {
      SetCaretLine(FCaretLine + 1);
      SetCaretColumn(0);
    }
  } else {
    Beep();
  }
  ExtendSelection();
}

void TLinesViewer::WordLeft() {
  CaretLeft();
  TTextPos target;
  WordStart(target, TTextPos{FCaretCol - 1, FCaretLine});
  SetCaretLine(target.Line);
  SetCaretColumn(target.Col);
  ExtendSelection();
}

void TLinesViewer::WordRight() {
  CaretRight();
  TTextPos target;
  NextWordStart(target, TTextPos{FCaretCol, FCaretLine});
  SetCaretLine(target.Line);
  SetCaretColumn(target.Col);
  ExtendSelection();
}

void TLinesViewer::LineStart() {
  if (FSelMode == slNone) ExtendSelection();
  SetCaretColumn(0);
  ExtendSelection();
}

void TLinesViewer::LineEnd() {
  if (FSelMode == slNone) ExtendSelection();
  SetCaretColumn(FLineLength);
  ExtendSelection();
}

void TLinesViewer::LineUp() {
  if (FSelMode == slNone) ExtendSelection();
  if (FCaretLine > 0) {
    SetCaretLine(FCaretLine - 1);
  } else {
    // Even when the caret cannot move, the call below still collapses a selection if no key is
    // held.
    Beep();
  }
  ExtendSelection();
}

void TLinesViewer::LineDown() {
  if (FSelMode == slNone) ExtendSelection();
  if (FCaretLine != FLastLine) {
    SetCaretLine(FCaretLine + 1);
  } else {
    Beep();
  }
  ExtendSelection();
}

void TLinesViewer::PageUp() {
  if (FSelMode == slNone) ExtendSelection();
  // A window of one row still pages by a line.
  SetCaretLine(FCaretLine - std::max(1, FVisibleRows - 1));
  ExtendSelection();
}

void TLinesViewer::PageDown() {
  if (FSelMode == slNone) ExtendSelection();
  // With 25 visible rows the caret moves 24 lines. The sum may pass FLastLine; it is not limited
  // here.
  SetCaretLine(FCaretLine + std::max(1, FVisibleRows - 1));
  ExtendSelection();
}

void TLinesViewer::TextStart() {
  if (FSelMode == slNone) ExtendSelection();
  SetCaretLine(0);
  SetCaretColumn(0);
  ExtendSelection();
}

void TLinesViewer::TextEnd() {
  if (FSelMode == slNone) ExtendSelection();
  // The line is set first because FLineLength must be that of the last line.
  SetCaretLine(FLastLine);
  SetCaretColumn(FLineLength);
  ExtendSelection();
}

void TLinesViewer::ScrollUp() {
  if (FSelMode == slNone) ExtendSelection();
  if (FTopLine > 0) SetTopLine(FTopLine - 1);
  if (FCaretLine - FTopLine == FVisibleRows) MoveCaretToPoint(TTextPoint{FCaretX, FCaretLine - 1});
  ExtendSelection();
}

void TLinesViewer::ScrollDown() {
  if (FSelMode == slNone) ExtendSelection();
  if (FTopLine < FLastLine - (FVisibleRows - 1)) SetTopLine(FTopLine + 1);
  if (FCaretLine == FTopLine - 1) MoveCaretToPoint(TTextPoint{FCaretX, FTopLine});
  ExtendSelection();
}

// ---------------------------------------------------------------------------------------------------
// Margins

void TLinesViewer::SetLeftMargin(int Value) {
  // The lower bound is applied last and wins in a very narrow window: a client width of 1 gives 0,
  // not -1.
  FLeftMargin = std::max(0, std::min(Value, ClientWidth() - 2));
  UpdateHorzMetrics();
}

void TLinesViewer::SetRightMargin(int Value) {
  FRightMargin = std::max(1, std::min(Value, ClientWidth() - 1));
  UpdateHorzMetrics();
}
