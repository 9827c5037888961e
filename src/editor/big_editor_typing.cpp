// TBigEditor: typing, new lines, where inserted text goes, and the insert/overwrite toggle.
#include <algorithm>

#include "editor/big_editor.h"

void TBigEditor::ToggleInsert() { SetInsertOn(!GetInsertOn()); }

Longint TBigEditor::PrepareInsert() {
  if ((FState & stSelection) != 0) {
    const Longint start = FSelStartOffset;
    DeleteSelection();
    // The change goes on the caret's line, and a column block leaves the caret on its last line. The
    // caret moves to the start without scrolling: a paint now would take anchors the change is about
    // to move; the window follows the caret once the change is done.
    if (GetCaretOffset() != start) {
      const bool painting = FPaintEnabled;
      if (painting) SetPainting(false);
      try {
        MoveCaretToOffset(start, false);
      } catch (...) {
        if (painting) SetPainting(true);
        throw;
      }
      if (painting) SetPainting(true);
    }
    return start;
  }
  const TTextPos point{FCaretCol, FCaretLine};
  CollapseSelection(point);
  SeekLine(FCaretLine, false);
  if (FCaretX <= FLineWidth) return FCurStart + std::clamp<Longint>(point.Col, 0, FCurLength);
  // The caret stands in the space after the line's end: the text reaches it through spaces.
  Longint pos = FCurStart + FCurLength;
  const Longint missing = (FCaretX - FLineWidth) / SpaceWidth();
  if (missing > 0) {
    InsertSpaces(pos, missing);
    SetCaretColumn(FLineLength);
  }
  return pos;
}

void TBigEditor::InsertSpaces(Longint& Pos, Longint Count) {
  if (FEditStore == nullptr || Count <= 0) return;
  // Under MaxTextSize fewer may go in; the position stays on what is there.
  Pos += InsertBlankRun(Pos, Count);
  ResyncCaretLine();
}

void TBigEditor::TypeChar(char Ch) {
  if (!CanChangeText()) return;
  // Typing over a selection replaces the selection only, in overwrite mode too.
  const bool replacesSelection = (FState & stSelection) != 0;
  const Longint pos = PrepareInsert();
  SeekLine(FCaretLine, false);
  const Longint oldNext = FCurNext;
  const Longint line = FCurLine;
  TEditStream& store = *FEditStore;
  const bool overwrite = !replacesSelection && !GetInsertOn() && pos < store.Size() && !store.IsLineBreak(pos);
  const bool replacesPageBreak = overwrite && store.IsPageBreak(pos);
  Longint added = 0;
  if (overwrite) {
    store.OverwriteChar(pos, Ch);
  } else {
    added = InsertBytes(&Ch, pos, 1);
    if (added == 0) {
      // No room left under MaxTextSize.
      Beep();
      return;
    }
  }
  ResyncCaretLine();
  const bool pageBreak = replacesPageBreak || store.IsPageBreak(pos) || store.IsPageBreak(pos + 1);
  const bool rewrapped = FCurLine != line || FCurNext != oldNext + added;
  TextChangedAt(ChangedLineStart());
  if (rewrapped || pageBreak) {
    InvalidateFromLine(FCurLine);
  } else {
    InvalidateLine(FCurLine);
  }
  MoveCaretToOffset(pos + 1, false);
}

void TBigEditor::NewLine() {
  if (!CanChangeText()) return;
  // The text's own convention, as it stands before a selection goes.
  const std::string lineBreak = FEditStore->LineBreak();
  const auto breakLength = static_cast<Longint>(lineBreak.size());
  // Half a line break (a lone CR) is no line break: without room for all of it nothing goes in.
  if (FEditStore->MaxTextSize > 0 && FEditStore->Size() + breakLength > FEditStore->MaxTextSize) {
    Beep();
    return;
  }
  const Longint pos = PrepareInsert();
  SeekLine(FCaretLine, false);
  const Longint added = InsertBytes(lineBreak.data(), pos, breakLength);
  ResyncCaretLine();
  TextChangedAt(ChangedLineStart());
  InvalidateFromLine(FCurLine);
  MoveCaretToOffset(pos + added, true);
}

bool TBigEditor::SelectWordAtCaret() {
  TLinesBuffer* store = TextStore();
  if (store == nullptr) return false;
  const TTextPos point{FCaretCol, FCaretLine};
  const Longint pos = PosToOffset(point);
  if (!IsWordCharAt(*store, CharStartAt(*store, pos))) return false;
  TTextPos start;
  TTextPos end;
  WordStart(start, point);
  WordEnd(end, point);
  SetSelection(start, end, slStream);
  FAnchor = start;
  InvalidateRows(start.Line - FTopLine, end.Line - FTopLine);
  return true;
}
