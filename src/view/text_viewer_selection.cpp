// TTextViewer: columns and pixels of the caret line, word boundaries, the selection's offset and pixel
// caches, the margin cursors and the paragraph a third click selects.
#include <algorithm>

#include "view/text_viewer.h"

// ---------------------------------------------------------------------------------------------------
// Columns and pixels of the caret line

Longint TTextViewer::ColumnToX(Longint Col) {
  SeekLine(FCaretLine, false);
  return RangeWidth(FCurStart, FCurStart + std::max<Longint>(0, Col));
}

void TTextViewer::XToColumn(Longint& X, Longint& Col) {
  SeekLine(FCaretLine, false);
  if (X > FLineWidth) {
    // The caret may stand in the empty space after a line.
    Col = FLineLength;
    if (FWrapMode == opWrapScreenWidth) {
      // Not in the right margin band, though: at most the text area's right edge.
      const Longint area = ClientWidth() - FLeftMargin - FRightMargin;
      if (X - FLeftPixel > area) X = std::max(FLineWidth, FLeftPixel + area);
    }
    return;
  }
  if (X <= 0 || !CanMeasure()) {
    X = 0;
    Col = 0;
    return;
  }
  Longint pos = FCurStart;
  Longint width = 0;
  if (!FTextStore->AdvanceToWidth(pos, X, width)) {
    Col = GetTextSize() - FCurStart;
    return;
  }
  Col = pos - FCurStart;
  if (pos >= FCurStart + FLineLength || X - width <= FCharWidth / 2) {
    // The caret snaps to the left of the character under X.
    X = width;
  } else {
    ++Col;
    X = RangeWidth(FCurStart, pos + 1);
  }
}

// ---------------------------------------------------------------------------------------------------
// The selection

void TTextViewer::RefreshSelectionEnd(TTextPos Pos, TSelModes Mode, Longint& Offset, Longint& X, Longint& Page,
                                      Longint& LineStart) {
  if (Mode != slColumn && Pos == TTextPos{}) {
    Offset = 0;
    X = 0;
    Page = IsFormFeedAt(0) ? 2 : 1;
    LineStart = 0;
    return;
  }
  Offset = PosToOffset(Pos);
  Page = FCurPage;
  LineStart = FCurStart;
  const Longint col = std::max<Longint>(0, Pos.Col);
  const Longint inLine = std::min(col, FCurLength);
  // A column beyond the line's end (column blocks) lies average characters further right.
  X = RangeWidth(FCurStart, FCurStart + inLine) + (col - inLine) * FCharWidth;
}

void TTextViewer::SetSelection(TTextPos StartPos, TTextPos EndPos, TSelModes Mode) {
  // Both ends are worked out before either is stored: the old ends are anchors of the line cursor
  // meanwhile, and an anchor with a new offset but its old line would misplace the other end.
  Longint startOffset = FSelStartOffset;
  Longint startX = FSelStartX;
  Longint startPage = FSelStartPage;
  Longint endOffset = FSelEndOffset;
  Longint endX = FSelEndX;
  Longint endPage = FSelEndPage;
  Longint startLine = FSelStartLineStart;
  Longint endLine = FSelEndLineStart;
  if (!(StartPos == FSelStart) || Mode != FSelMode) {
    RefreshSelectionEnd(StartPos, Mode, startOffset, startX, startPage, startLine);
  }
  if (!(EndPos == FSelEnd) || Mode != FSelMode) RefreshSelectionEnd(EndPos, Mode, endOffset, endX, endPage, endLine);
  FSelStartOffset = startOffset;
  FSelStartX = startX;
  FSelStartPage = startPage;
  FSelEndOffset = endOffset;
  FSelEndX = endX;
  FSelEndPage = endPage;
  FSelStartLineStart = startLine;
  FSelEndLineStart = endLine;
  TLinesViewer::SetSelection(StartPos, EndPos, Mode);
}

// ---------------------------------------------------------------------------------------------------
// Words

Longint TTextViewer::WordEndOffset(Longint Offset) {
  // From inside a character on from the next one, so that a step forwards always moves.
  const bool atStart = CharStartAt(*FTextStore, Offset) == Offset;
  return WordRunEnd(*FTextStore, atStart ? Offset : CharEndAt(*FTextStore, Offset), true);
}

void TTextViewer::WordEnd(TTextPos& Result, TTextPos Pos) {
  if (FTextStore == nullptr) {
    Result = TTextPos{};
    return;
  }
  Result = OffsetToTextPos(WordEndOffset(PosToOffset(Pos)));
}

void TTextViewer::WordStart(TTextPos& Result, TTextPos Pos) {
  const Longint size = GetTextSize();
  if (size == 0) {
    Result = TTextPos{};
    return;
  }
  Longint offset = PosToOffset(Pos);
  if (offset >= size) offset = size - 1;
  // Back from the character at the offset over what is not a word, then over the word before.
  const Longint afterLastWordChar = WordRunStart(*FTextStore, CharEndAt(*FTextStore, offset), false);
  Result = OffsetToTextPos(WordRunStart(*FTextStore, afterLastWordChar, true));
}

void TTextViewer::NextWordStart(TTextPos& Result, TTextPos Pos) {
  if (FTextStore == nullptr) {
    Result = TTextPos{};
    return;
  }
  // After the word, the first character that is no blank and no part of the character before it.
  TCharReader reader(*FTextStore, WordEndOffset(PosToOffset(Pos)));
  Longint next = GetTextSize();
  for (TTextChar ch; reader.Next(ch);) {
    if (ch.CodePoint != ' ' && ch.CodePoint != '\t' && !ch.Extending) {
      next = ch.Pos;
      break;
    }
  }
  Result = OffsetToTextPos(next);
}

// ---------------------------------------------------------------------------------------------------
// The mouse

void TTextViewer::UpdateMouseCursor(int X, int Row) {
  (void)Row;
  // Only the right margin of screen-width wrapping can be dragged.
  UpdateMarginCursor(X, FWrapMode == opWrapScreenWidth);
}

void TTextViewer::SelectParagraphAtCaret() {
  if (FTextStore == nullptr) return;
  const Longint caret = GetCaretOffset();
  const Longint start = ParagraphStartAt(caret);
  SeekOffset(caret);
  // The paragraph runs on through every display line that has no line break of its own.
  while (!CursorLineEndsInBreak() && LineCursorNext()) {
  }
  const Longint end = std::min(FCurNext, GetTextSize());
  SetSelection(OffsetToTextPos(start), OffsetToTextPos(end), slStream);
  InvalidateAll();
}

void TTextViewer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && ((FClickCount == 2 && TripleClickParagraph) || FClickCount == 3)) SelectParagraphAtCaret();
  TLinesViewer::MouseUp(Button, Shift, X, Y);
}
