// TTextViewer: the text viewer's part of printing. For the print job the store draws on the printer and
// breaks lines with printer widths, and the whole text is laid out with them, so that pages, page
// numbers and the selection's lines are the printer's; afterwards the screen's layout comes back.
#include <algorithm>
#include <cmath>

#include "view/text_viewer.h"

void TTextViewer::BeginPrinting(bool WrapToPrinter) {
  TLinesViewer::BeginPrinting(WrapToPrinter);
  // Kept before the switch to the printer's wrap, so that the screen gets its own mode back.
  FSavedWrapMode = FWrapMode;
  FSavedCaretOffset = GetCaretOffset();
  FPrintLayoutActive = true;
  if (WrapToPrinter && FWrapMode != opPrinter) SetWrapMode(opPrinter);
  if (FTextStore == nullptr) return;

  const TKeptPositions kept = RememberPositions();
  TLinesBuffer& store = *FTextStore;
  store.SetOutputDevice(odPrinter);
  if (FWrapMode == opWrapScreenWidth || FWrapMode == opAbsoluteWrap) {
    // About as many characters on a printed line as on the screen's.
    const int screenAverage = store.AverageCharWidth();
    store.MaxWidth = std::llround(static_cast<double>(store.MaxWidth) * store.PrinterAverageCharWidth() /
                                  std::max(1, screenAverage));
  }

  // Lay the whole text out again with the printer's lines.
  FLineStarts.Clear();
  LineCursorToOffset(kept.Caret);
  FCaretLineStart = FCurStart;
  TruncateLayout(0);
  FLayoutDone = GetTextSize() == 0;
  ResetLineCursor();
  StartLayout();
  while (!FLayoutDone || FRenumberPending) {
    const Longint pos = FLayoutPos;
    const Longint line = FLayoutLine;
    LayoutStep();
    if (FLayoutPos == pos && FLayoutLine == line && !FLayoutDone) break;  // no progress possible
  }
  // The caret and the selection on the printer's lines (a range of the selection prints its text).
  RelocateCaret(kept.Caret);
  SetSelection(OffsetToTextPos(kept.SelStart), OffsetToTextPos(kept.SelEnd), kept.SelMode);
  FAnchor = OffsetToTextPos(kept.Anchor);
}

void TTextViewer::EndPrinting() {
  if (FPrintLayoutActive) {
    FPrintLayoutActive = false;
    if (FTextStore != nullptr) FTextStore->SetOutputDevice(odDisplay);
    SetWrapMode(FSavedWrapMode);
    SetMaxLineLength(FMaxLineLength);
    RelocateCaret(FSavedCaretOffset);
  }
  TLinesViewer::EndPrinting();
}

void TTextViewer::PrintLine(int X, int Y, Longint Line, int Range, bool& BreakNext) {
  SeekLine(Line, false);
  BreakNext = !AtLastLine() && IsFormFeedAt(FCurNext);
  Longint start = 0;
  Longint count = FCurLength;
  if (Range == 1) {
    // Columns beyond a line's end (a column selection's) print up to the line's end only.
    if (FCurLine == FSelEnd.Line) count = std::clamp<Longint>(FSelEnd.Col, 0, FCurLength);
    if (FCurLine == FSelStart.Line) {
      start = std::clamp<Longint>(FSelStart.Col, 0, count);
      count -= start;
    }
  }
  if (count > 0 && FTextStore != nullptr) FTextStore->DrawText(X, Y, FCurStart + start, count);
}

bool TTextViewer::IsHardBreakLine(Longint Line) {
  SeekLine(Line, false);
  return IsFormFeedAt(FCurStart);
}
