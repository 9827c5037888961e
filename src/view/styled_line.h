#pragma once
// Pen styles of the page-break lines, and drawing a horizontal line in one of them. The canvas draws
// solid lines only; the patterns are made of short solid pieces.
#include "platform/graphics.h"

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// Draws from (X1, Y) to (X2, Y), X2 excluded, with the canvas pen in Style; psClear draws nothing and
// psInsideFrame is solid. The pattern starts at X1.
void DrawStyledHorzLine(TCanvas& Canvas, int X1, int X2, int Y, TPenStyle Style);
