// TTextViewer: drawing the display lines. Each row is a line of text (with tabs, an optional line-break
// mark and, at a printed page's start, a soft page-break line) or a hard page break bar labelled
// "Page Break"; the selection is inverted over it.
#include <algorithm>
#include <climits>

#include "view/text_viewer.h"
#include "view/wide_text.h"

namespace {

constexpr char PageBreakLabel[] = "Page Break";
constexpr char LineBreakMark = '\xB6';
constexpr char TextEndMark = '\xA4';
// Lines longer than this are drawn only where the window shows them.
constexpr Longint WideLineChars = 1024;
// TextWidth is exact below this; wider ranges are measured without its 32767-pixel limit.
constexpr Longint ExactTextWidth = 16384;

}  // namespace

Longint TTextViewer::RangeWidth(Longint LineStart, Longint End) {
  if (End <= LineStart || !CanMeasure()) return 0;
  const Longint width = FTextStore->TextWidth(LineStart, End);
  if (width < ExactTextWidth) return width;
  TWideText wide(*FTextStore);
  return wide.Valid() ? wide.Width(LineStart, End) : width;
}

bool TTextViewer::CursorLineEndsInBreak() const { return FCurStart + FCurLength < FCurNext; }

void TTextViewer::PaintLines(int Y, Longint FirstLine, Longint Count) {
  SeekLine(FirstLine, true);
  if (FirstLine == FTopLine) {
    FTopLineStart = FCurStart;
    FTopAnchorLine = FCurLine;
    FTopAnchorPage = FCurPage;
  }
  TCanvas& canvas = Canvas();
  const int width = ClientWidth();
  const int height = ClientHeight();
  if (FWrapMode == opWrapScreenWidth && FRightMargin > 0) canvas.FillRect(TRect{width - FRightMargin, 0, width, height});
  if (FLeftMargin - FLeftPixel > 0) canvas.FillRect(TRect{0, 0, ClampToInt(FLeftMargin - FLeftPixel), height});
  if (Count < 1 || FTextStore == nullptr || !CanMeasure()) return;
  for (Longint row = 0;; ++row) {
    // A line that starts with a form feed is a hard page break line.
    if (IsFormFeedAt(FCurStart)) {
      DrawHardBreakBar(Y);
    } else {
      DrawLineText(Y);
      DrawLineMarks(Y);
    }
    InvertSelectionRow(Y);
    if (row + 1 >= Count || !LineCursorNext()) break;
    Y += FLineHeight;
  }
}

void TTextViewer::DrawLineText(int Y) {
  const Longint lineX = FLeftMargin - FLeftPixel;
  if (FCurLength <= WideLineChars) {
    FTextStore->DrawText(ClampToInt(lineX), Y, FCurStart, FCurLength);
    return;
  }
  // A long line: from the character at the window's left edge to the one at its right edge.
  const Longint visibleLeft = std::max<Longint>(0, FLeftPixel - FLeftMargin);
  const Longint visibleRight = FLeftPixel - FLeftMargin + ClientWidth();
  const Longint lineEnd = FCurStart + FCurLength;
  Longint to = FCurStart;
  Longint ignored = 0;
  FTextStore->AdvanceToWidth(to, visibleRight + 1, ignored);
  to = std::min(lineEnd, to + 1);
  Longint from = FCurStart;
  Longint fromWidth = 0;
  if (visibleLeft > 0) FTextStore->AdvanceToWidth(from, visibleLeft, fromWidth);
  if (from - FCurStart <= WideLineChars) {
    FTextStore->DrawText(ClampToInt(lineX), Y, FCurStart, to - FCurStart);
    return;
  }
  TWideText wide(*FTextStore);
  wide.Draw(Canvas(), lineX, Y, FCurStart, from, to, fromWidth, ClientWidth());
}

void TTextViewer::DrawHardBreakBar(int Y) {
  TCanvas& canvas = Canvas();
  const int width = ClientWidth();
  DrawStyledHorzLine(canvas, 0, width, Y + FLineHeight / 2, HardPageBreakStyle);
  // The label in its own font; the canvas gets its font back also when drawing fails.
  struct TFontRestore {
    TCanvas& Canvas;
    TFont Saved;
    ~TFontRestore() { Canvas.Font().Assign(Saved); }
  } restore{canvas, {}};
  restore.Saved.Assign(canvas.Font());
  canvas.Font().Assign(FLabelFont);
  const int length = static_cast<int>(sizeof(PageBreakLabel) - 1);
  const int labelWidth = canvas.TextExtent(PageBreakLabel, length);
  canvas.TextOut(width / 2 - labelWidth / 2, Y, PageBreakLabel, length);
}

void TTextViewer::DrawLineMarks(int Y) {
  TCanvas& canvas = Canvas();
  const int x = ClampToInt(FLeftMargin + FCurWidth - FLeftPixel);
  if (FShowLineBreaks) {
    if (CursorLineEndsInBreak()) {
      canvas.TextOut(x, Y, &LineBreakMark, 1);
    } else if (FCurNext >= GetTextSize()) {
      canvas.TextOut(x, Y, &TextEndMark, 1);
    }
  }
  const bool showSoft =
      FShowPageBreaks == pbAlways || (FShowPageBreaks == pbWYSIWYG && FWrapMode == opPrinter);
  if (FCurBreak == bkSoft && showSoft) DrawStyledHorzLine(canvas, 0, ClientWidth(), Y, SoftPageBreakStyle);
}

void TTextViewer::InvertSelectionRow(int Y) {
  if (FSelMode == slNone || FCurLine < FSelStart.Line || FCurLine > FSelEnd.Line) return;
  const Longint base = FLeftMargin - FLeftPixel;
  Longint left = base;
  if (FSelMode == slColumn) {
    left = base + FSelStartX;
  } else if (FCurLine == FSelStart.Line) {
    left = base + RangeWidth(FCurStart, FCurStart + FSelStart.Col);
  }
  Longint right;
  if (FSelMode == slColumn) {
    right = base + FSelEndX;
  } else if (FCurLine == FSelEnd.Line) {
    right = base + RangeWidth(FCurStart, FCurStart + FSelEnd.Col);
  } else if (IsFormFeedAt(FCurStart)) {
    right = ClientWidth();
  } else {
    right = base + FCurWidth;
    // The selection covers the line break, and so its mark.
    if (FShowLineBreaks && CursorLineEndsInBreak()) right += Canvas().TextExtent(&LineBreakMark, 1);
  }
  if (right <= left) return;
  Canvas().InvertRect(TRect{ClampToInt(left), Y, ClampToInt(right), Y + FLineHeight});
}
