/*
 * Draws a horizontal line by cycling through on and off lengths and stroking only the on pieces.
 */
#include "view/styled_line.h"

#include <algorithm>
#include <vector>

namespace {

// On and off lengths in pixels, repeated.
std::vector<int> PatternOf(TPenStyle Style) {
  switch (Style) {
    case psDash: return {6, 3};
    case psDot: return {1, 2};
    case psDashDot: return {6, 2, 1, 2};
    case psDashDotDot: return {6, 2, 1, 2, 1, 2};
    default: return {};
  }
}

}  // namespace

void DrawStyledHorzLine(TCanvas& Canvas, int X1, int X2, int Y, TPenStyle Style) {
  if (Style == psClear || X2 <= X1) return;
  const std::vector<int> pattern = PatternOf(Style);
  if (pattern.empty()) {
    Canvas.MoveTo(X1, Y);
    Canvas.LineTo(X2, Y);
    return;
  }
  int x = X1;
  for (size_t i = 0; x < X2; i = (i + 1) % pattern.size()) {
    // Clipping to X2 shortens the final piece: psDash from 0 to 10 draws 0 to 6 and 9 to 10.
    const int end = std::min(X2, x + pattern[i]);
    // Even entries are drawn; patterns have even sizes, so wrapping keeps the alternation.
    if (i % 2 == 0) {
      Canvas.MoveTo(x, Y);
      Canvas.LineTo(end, Y);
    }
    x = end;
  }
}
