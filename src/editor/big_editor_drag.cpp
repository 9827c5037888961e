// TBigEditor: dragging a selected block with the mouse. A press over the selection starts the drag
// (stDragging, mouse captured, drag cursor); the caret follows the pointer; the release drops the block
// at the caret, moving it or, with Ctrl held, copying it, as one undo step (stDragMove links the
// changes). A release inside the block cancels the drag and counts as a plain click there.
#include <algorithm>
#include <climits>
#include <string>

#include "editor/big_editor.h"
#include "editor/edit_scopes.h"

namespace {

int RowOf(Longint Row) { return static_cast<int>(std::clamp<Longint>(Row, INT_MIN, INT_MAX)); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Hover

bool TBigEditor::IsOverSelection(Longint DocX, Longint Line) {
  TLinesBuffer* store = TextStore();
  if ((FState & stSelection) == 0 || store == nullptr || DocX < 0) return false;
  if (Line < FSelStart.Line || Line > FSelEnd.Line || !store->UpdateFontInfo(TLinesBuffer::fiAll)) return false;
  // Hovering must not move the line cursor an edit may be relying on.
  const Longint prev = FCurPrev, start = FCurStart, next = FCurNext, line = FCurLine, length = FCurLength;
  const Longint width = FCurWidth, page = FCurPage, pageIdx = FCurPageIdx;
  const Byte kind = FCurBreak;
  SeekLine(Line, false);
  bool inside = false;
  if (FCurLine == Line) {
    Longint col = FCurLength;
    if (DocX <= FCurWidth) {
      // The column whose left edge is nearest, as a click puts the caret.
      Longint pos = FCurStart;
      Longint passed = 0;
      store->AdvanceToWidth(pos, DocX, passed);
      col = std::min(pos - FCurStart, FCurLength);
      if (col < FCurLength && DocX - passed > FCharWidth / 2) ++col;
    } else {
      col = FCurLength + (DocX - FCurWidth) / std::max(1, FCharWidth);
    }
    if (FSelMode == slColumn) {
      inside = col >= FSelStart.Col && col <= FSelEnd.Col;
    } else if (DocX <= FCurWidth) {
      // A point in the space after a line end is outside a stream selection.
      const Longint pos = FCurStart + col;
      inside = pos >= FSelStartOffset && pos <= FSelEndOffset;
    }
  }
  FCurPrev = prev;
  FCurStart = start;
  FCurNext = next;
  FCurLine = line;
  FCurLength = length;
  FCurWidth = width;
  FCurPage = page;
  FCurPageIdx = pageIdx;
  FCurBreak = kind;
  return inside;
}

void TBigEditor::UpdateMouseCursor(int X, int Row) {
  TTextViewer::UpdateMouseCursor(X, Row);
  // Busy, or in the middle of a drop: the positions are not to be looked at now.
  if ((FState & (stBusy | stDragMove)) != 0) return;
  // Only a pointer inside the window can stand over text (and looking far away would walk the text).
  const bool inWindow = Row >= 0 && Row <= FVisibleRows && X >= 0 && X < ClientWidth();
  SetCursorState(csOverSelection, inWindow && IsOverSelection(Longint{X} + FLeftPixel - FLeftMargin, FTopLine + Row));
}

// ---------------------------------------------------------------------------------------------------
// The mouse

void TBigEditor::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && HandleAllocated() && (FState & (stBusy | stDragging)) == 0) {
    // The press point decides, whatever the last move reported.
    UpdateMouseCursor(X, RowOf(RowOfY(Y)));
    // A press on a margin line drags the margin, and one in a margin band selects lines.
    const bool onMargin = (FCursorState & (csMarginLine | csMarginBand)) != 0;
    if ((FCursorState & csOverSelection) != 0 && !onMargin) {
      SetCursorState(csDrag, true);
      FUndoCaretPos = GetCaretOffset();
      Host().SetCapture();
      SetState(stDragging, true);
    }
  }
  // With stDragging set the viewer only counts the click: no new selection starts.
  TTextViewer::MouseDown(Button, Shift, X, Y);
}

void TBigEditor::MouseMove(TShiftState Shift, int X, int Y) {
  TTextViewer::MouseMove(Shift, X, Y);
  if ((FState & stDragging) == 0 || (FState & stMouseSelect) != 0 || MarginDragRunning()) return;
  MoveCaretToPoint(TTextPoint{Longint{X} + FLeftPixel - FLeftMargin, FTopLine + RowOfY(Y)});
}

void TBigEditor::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft || (FState & stDragging) == 0 || MarginDragRunning()) {
    TTextViewer::MouseUp(Button, Shift, X, Y);
    return;
  }
  SetState(stDragging, false);
  if (Host().HasCapture()) Host().ReleaseCapture();
  SetCursorState(csDrag, false);
  bool dropped = false;
  try {
    dropped = DropDraggedBlock(Shift.Contains(ssCtrl));
  } catch (...) {
    TTextViewer::MouseUp(Button, Shift, X, Y);
    throw;
  }
  if (!dropped) {
    TTextViewer::MouseUp(Button, Shift, X, Y);
    return;
  }
  // The pointer stands on the text just dropped: the viewer's release would take it for a click on
  // the selection and clear it. A drop also ends a click series.
  FClickCount = 0;
  TFlickerFreeControl::MouseUp(Button, Shift, X, Y);
  UpdateMouseCursor(X, RowOf(RowOfY(Y)));
}

void TBigEditor::WMCancelMode(TMessage& Message) {
  if ((FState & stDragging) != 0 && !MarginDragRunning()) {
    SetState(stDragging, false);
    SetCursorState(csDrag, false);
    if (Host().HasCapture()) Host().ReleaseCapture();
    FUndoCaretPos = 0;
  }
  TTextViewer::WMCancelMode(Message);
}

bool TBigEditor::DropDraggedBlock(bool Copy) {
  if (FEditStore == nullptr || (FState & stSelection) == 0) {
    FUndoCaretPos = 0;
    return false;
  }
  SeekLine(FCaretLine, false);
  const Longint missing = FCaretX > FLineWidth ? (FCaretX - FLineWidth) / SpaceWidth() : 0;
  Longint p = missing > 0 ? FCurStart + FCurLength : GetCaretOffset();
  const bool insideColumns = FSelMode != slColumn || (FCaretCol >= FSelStart.Col && FCaretCol <= FSelEnd.Col);
  const bool inside = missing == 0 && p >= FSelStartOffset && p <= FSelEndOffset && insideColumns;
  if (inside || !CanChangeText()) {
    FUndoCaretPos = 0;
    return false;
  }
  {
    const TStateBitScope moving(*this, stDragMove);
    TUndoStepScope step(FLinkUndo, *FEditStore);
    const Longint first = std::min(p, FSelStartOffset);
    if (missing > 0) {
      // The caret stood beyond the line's end: the text reaches it through blanks.
      const Longint added = InsertBlankRun(p, missing);
      RelayoutCursorLine();
      SyncAnchorsToCursor();
      if (FSelStartOffset > p) FSelStartOffset += added;
      if (FSelEndOffset > p) FSelEndOffset += added;
      p += added;
    }
    if (FSelMode == slColumn) {
      MoveColumnBlock(p, Copy);
    } else {
      MoveStreamBlock(p, Copy);
    }
    TextChangedAt(first);
  }
  InvalidateAll();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Moving and copying blocks

void TBigEditor::MoveStreamBlock(Longint Pos, bool Copy) {
  if (FSelMode != slWord && FSelMode != slStream) throw EInternalError("Not in correct Selection Mode");
  if (!CanChangeText()) return;
  const Longint selStart = FSelStartOffset;
  const Longint length = FSelEndOffset - selStart;
  const std::string block = TextOfRange(selStart, length);
  Pos = std::clamp<Longint>(Pos, 0, GetTextSize());
  {
    // Whatever else changes, the block goes in as one step.
    TUndoStepScope step(FLinkUndo, *FEditStore);
    if (!Copy) {
      // The position is one of the text before the move: what lies after the block moves up by it.
      if (Pos > FSelEndOffset) {
        Pos -= length;
      } else if (Pos > selStart) {
        Pos = selStart;
      }
      DeleteRange(selStart, length);
    }
    CollapseSelection(TTextPos{});
    SeekOffset(Pos);
    const Longint changedFrom = std::min(Pos, ChangedLineStart());
    const Longint added = InsertBytes(block.data(), Pos, static_cast<Longint>(block.size()));
    RelayoutCursorLine();
    SyncAnchorsToCursor();
    TextChangedAt(changedFrom);
    const TTextPos from = OffsetToTextPos(Pos);
    SetSelection(from, OffsetToTextPos(Pos + added), slStream);
    FAnchor = from;
    MoveCaretToOffset(Pos + added, false);
  }
  InvalidateAll();
}

void TBigEditor::MoveColumnBlock(Longint Pos, bool Copy) {
  if (FSelMode != slColumn) throw EInternalError("Not in Column Selection Mode");
  if (!CanChangeText()) return;
  TEditStream& store = *FEditStore;
  const TBusyScope busy(*this, 0);
  TUndoStepScope step(FLinkUndo, store);
  TGlobalBlock block(GetSelLength() + 1);
  CopyColumnBlockTo(block);
  const TTextPos first = FSelStart;
  const TTextPos last = FSelEnd;
  const Longint columns = last.Col - first.Col;
  Pos = std::clamp<Longint>(Pos, 0, GetTextSize());
  if (!Copy) {
    // What the deletion removes before Pos, slice by slice, so the position stays on its text whatever
    // the lengths of the block's lines.
    Longint removedBefore = 0;
    SeekLine(first.Line, false);
    for (Longint line = first.Line; FCurLine == line && line <= last.Line; ++line) {
      if (!store.IsPageBreak(FCurStart)) {
        Longint p1 = 0;
        Longint p2 = 0;
        ColumnSlice(FSelStartX, FSelEndX, p1, p2);
        removedBefore += std::clamp<Longint>(Pos - p1, 0, p2 - p1);
      }
      if (line == last.Line || !LineCursorNext()) break;
    }
    Pos -= removedBefore;
    ReplaceColumnBlock(std::string(), true);
  }
  CollapseSelection(TTextPos{});
  SeekOffset(Pos);
  const Longint changedFrom = std::min(Pos, ChangedLineStart());
  const Longint end = PasteColumnText(block, Pos);
  TextChangedAt(changedFrom);
  SyncAnchorsToCursor();
  const TTextPos from = OffsetToTextPos(Pos);
  TTextPos to = OffsetToTextPos(end);
  to.Col = std::max(to.Col, from.Col + columns);
  SetSelection(from, to, slColumn);
  FAnchor = from;
  MoveCaretToOffset(end, false);
  InvalidateAll();
}
