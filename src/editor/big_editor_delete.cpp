// TBigEditor: the deletion commands, deleting a selection or a range, and replacing a column block.
#include <algorithm>
#include <utility>

#include "editor/big_editor.h"
#include "textstore/utf8_clusters.h"

namespace {

constexpr Byte kCR = 13;
constexpr Byte kLF = 10;
constexpr Byte kFormFeed = 12;

}  // namespace

void TBigEditor::Backspace() {
  if (!CanChangeText()) return;
  if (FSelMode != slNone) {
    if ((FState & stSelection) != 0) {
      DeleteSelection();
      return;
    }
    // A selection mode with nothing selected (a click, an empty drag) is no selection.
    CollapseSelection(TTextPos{FCaretCol, FCaretLine});
  }
  if (FCaretLine == 0 && FCaretCol == 0) {
    Beep();
    return;
  }
  if (FCaretX > FLineWidth) {
    // In the space after the line's end there is nothing to delete.
    Beep();
    return;
  }
  if (FCaretCol == 0) {
    // At the start of a wrapped continuation the caret first goes to the end of the display line
    // before, which is the same text position.
    const Longint offset = GetCaretOffset();
    const Byte before = offset > 0 ? static_cast<Byte>(*FEditStore->GetCharPtr(offset - 1)) : kLF;
    if (before != kLF && before != kFormFeed) CaretLeft();
  }
  // The undo record brings the caret back to where it stood before the Backspace.
  const Longint end = GetCaretOffset();
  FUndoCaretPos = end;
  CaretLeft();
  // In a UTF-8 text Backspace takes the last code point of the cluster before the caret (an accent
  // typed after its letter goes alone); a line break goes whole.
  const Longint start = GetCaretOffset();
  if (TextEncoding() == teUtf8 && start < end && !FEditStore->IsLineBreak(start) && (FState & stSelection) == 0) {
    const Longint from = PreviousCharStart(*FEditStore, end, start);
    if (from > start) MoveCaretToOffset(from, false);
    DeleteAtCaret(end - from);
  } else {
    DeleteChar();
  }
  // Meant only for a record this deletion starts: a Backspace that continues a run starts none.
  FUndoCaretPos = 0;
}

void TBigEditor::DeleteChar() { DeleteAtCaret(0); }

void TBigEditor::DeleteAtCaret(Longint Count) {
  if (!CanChangeText()) {
    FUndoCaretPos = 0;
    return;
  }
  if ((FState & stSelection) != 0) {
    DeleteSelection();
    return;
  }
  const TTextPos point{FCaretCol, FCaretLine};
  CollapseSelection(point);
  TEditStream& store = *FEditStore;
  const Longint pos = PosToOffset(point);
  if (pos >= store.Size()) {
    FUndoCaretPos = 0;
    Beep();
    return;
  }
  const Longint oldNext = FCurNext;
  const Longint line = FCurLine;
  const bool lineBreak = store.IsLineBreak(pos);
  const bool pageBreak = store.IsPageBreak(pos);
  // A line break goes as one unit: CR LF together; a character of a UTF-8 text as its cluster.
  const Longint count = lineBreak && static_cast<Byte>(*store.GetCharPtr(pos)) == kCR ? 2
                        : lineBreak || Count <= 0 ? (lineBreak ? 1 : NextCaretStop(store, pos, store.Size()) - pos)
                                                  : Count;
  store.DeleteText(pos, count);
  ResyncCaretLine();
  const bool rewrapped = FCurLine != line || FCurNext != oldNext - count;
  TextChangedAt(ChangedLineStart());
  if (lineBreak || pageBreak || rewrapped) {
    InvalidateFromLine(FCurLine);
  } else {
    InvalidateLine(FCurLine);
  }
  MoveCaretToOffset(pos, false);
}

void TBigEditor::DeleteWord() {
  if (!CanChangeText()) return;
  if (SelectWordAtCaret()) {
    DeleteSelection();
  } else {
    Beep();
  }
}

namespace {

void Order(TTextPos& Start, TTextPos& End) {
  if (IsBefore(End, Start)) std::swap(Start, End);
}

}  // namespace

void TBigEditor::DeleteLine() {
  if (!CanChangeText()) return;
  SeekLine(FCaretLine, false);
  // The last line loses its text but not the break before it.
  const bool last = AtLastLine();
  const TTextPos start{0, FCaretLine};
  const TTextPos end = last ? TTextPos{FLineLength, FCaretLine} : TTextPos{0, FCaretLine + 1};
  DeleteStreamRange(start, end, start);
}

void TBigEditor::DeleteToLineEnd() {
  if (!CanChangeText()) return;
  const TTextPos start = FSelMode != slNone ? FSelStart : TTextPos{FCaretCol, FCaretLine};
  DeleteStreamRange(start, TTextPos{FLineLength, FCaretLine}, TTextPos{FCaretCol, FCaretLine});
}

void TBigEditor::DeleteToLineStart() {
  if (!CanChangeText()) return;
  const TTextPos end = FSelMode != slNone ? FSelEnd : TTextPos{FCaretCol, FCaretLine};
  DeleteStreamRange(TTextPos{0, FCaretLine}, end, TTextPos{FCaretCol, FCaretLine});
}

void TBigEditor::DeleteStreamRange(TTextPos Start, TTextPos End, TTextPos CaretWhenEmpty) {
  Order(Start, End);
  SetSelection(Start, End, slStream);
  FAnchor = Start;
  if ((FState & stSelection) == 0) {
    CollapseSelection(CaretWhenEmpty);
    Beep();
    return;
  }
  DeleteSelection();
}

void TBigEditor::DeleteSelection() {
  if ((FState & stSelection) == 0) return;
  if (FSelMode == slColumn) {
    ReplaceColumnBlock(std::string(), false);
  } else {
    DeleteRange(FSelStartOffset, FSelEndOffset - FSelStartOffset);
  }
}

void TBigEditor::DeleteRange(Longint Start, Longint Count) {
  if (!CanChangeText()) return;
  MoveCaretToOffset(Start, false);
  SeekLine(FCaretLine, false);
  FEditStore->DeleteText(Start, Count);
  CollapseSelection(FSelStart);
  ResyncCaretLine();
  TextChangedAt(ChangedLineStart());
  InvalidateFromLine(FCurLine);
  MoveCaretToOffset(Start, false);
}

void TBigEditor::ColumnSlice(Longint LeftX, Longint RightX, Longint& P1, Longint& P2) {
  TEditStream& store = *FEditStore;
  P1 = FCurStart;
  P2 = FCurStart;
  Longint width = 0;
  store.AdvanceToWidth(P1, LeftX, width);
  store.AdvanceToWidth(P2, RightX, width);
  if (P2 < P1) std::swap(P1, P2);
  // Only what this display line shows belongs to the block.
  const Longint lineEnd = FCurStart + FCurLength;
  P1 = std::min(P1, lineEnd);
  P2 = std::min(P2, lineEnd);
}

Longint TBigEditor::ReplaceColumnBlock(const std::string& Text, bool KeepUndoOpen) {
  if (FSelMode != slColumn) throw EInternalError("Not in Column Selection Mode");
  if (!CanChangeText()) return 0;
  TEditStream& store = *FEditStore;
  // The block's step is its own: its first deletion must not continue the edit before it.
  store.EndEditRun();
  const TTextPos first = FSelStart;
  const TTextPos last = FSelEnd;
  const Longint leftX = FSelStartX;
  const Longint rightX = FSelEndX;
  const auto textLength = static_cast<Longint>(Text.size());
  Longint result = 0;
  // Where the caret goes: after Text on the block's last line, moved by the changes above it.
  Longint caretPos = -1;
  Longint netBelowCaret = 0;
  SeekLine(last.Line, false);
  for (;;) {
    const Longint line = FCurLine;
    if (line < first.Line) break;
    Longint net = 0;
    if (!store.IsPageBreak(FCurStart)) {
      Longint p1 = 0;
      Longint p2 = 0;
      ColumnSlice(leftX, rightX, p1, p2);
      if (p2 > p1) store.DeleteText(p1, p2 - p1);
      const Longint inserted = InsertBytes(Text.data(), p1, textLength);
      net = (p2 - p1) - inserted;
      if (caretPos < 0) {
        caretPos = p1 + inserted;
        netBelowCaret = net;
      }
      result += net;
      RelayoutCursorLine();
    }
    if (line == first.Line) break;
    // The line re-laid out may have stepped back already (a wrapped line before took in its start).
    if (FCurLine == line && !LineCursorPrev()) break;
  }
  FSelEndOffset -= result;
  const Longint changedFrom = std::min(FSelStartOffset, ChangedLineStart());
  // A linked operation around the replacement (a paste over the block) closes the step itself.
  if (!KeepUndoOpen && !FLinkUndo) store.EndUndoGroup();
  CollapseSelection(first);
  SyncAnchorsToCursor();
  TextChangedAt(changedFrom);
  InvalidateAll();
  if (caretPos >= 0) {
    MoveCaretToOffset(caretPos - (result - netBelowCaret), false);
  } else {
    SetCaretLine(last.Line);
    SetCaretColumn(first.Col + textLength);
  }
  return result;
}
