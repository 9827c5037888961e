/*
 * Draws into two character layers of equal size, one for the text and one for the inversion marks,
 * so that tests can compare pictures as strings. Callers pass pixels; each operation turns them
 * into cells by dividing by the cell size or by testing cell centres. Character widths come from
 * one scaling rule that measuring and plain text output share, so a measured text ends where a
 * drawn one does. Placed text brings its own positions and widths instead.
 */
#include "support/test_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TTestCanvas::TTestCanvas(int PixelsPerInch, int Columns, int Rows) : FPixelsPerInch(PixelsPerInch) {
  // With 12 points at 96 pixels per inch the font is 12 * 96 / 72 = 16 pixels high, and the base
  // widths apply unscaled.
  BaseWidths.fill(8);
  Font().SetPixelsPerInch(PixelsPerInch);
  Font().SetSize(12);
  Resize(Columns, Rows);
}

int TTestCanvas::PixelHeight() const {
  TFont& font = const_cast<TTestCanvas*>(this)->Font();
  // A font height may be negative, so its size alone counts; at least 1 keeps the metrics from
  // vanishing.
  return std::max(1, std::abs(font.GetHeight()));
}

int TTestCanvas::WidthOf(unsigned char Ch) const {
  // Each character is rounded by itself: 8 at a 15-pixel font is 7.5 and becomes 8, so ten of them
  // measure 80, not 75.
  return static_cast<int>(std::lround(BaseWidths[Ch] * PixelHeight() / 16.0));
}

bool TTestCanvas::GetCharWidths(TCharWidths& Widths) {
  if (!FontAvailable) return false;
  for (int c = 0; c < 256; ++c) Widths[c] = static_cast<Word>(WidthOf(static_cast<unsigned char>(c)));
  return true;
}

bool TTestCanvas::GetTextMetrics(TTextMetric& Metrics) {
  if (!FontAvailable) return false;
  const int h = PixelHeight();
  Metrics.Height = h;
  Metrics.Ascent = h * 3 / 4;
  // Taken as the rest, so that both parts add up to the height despite rounding: 15 gives 11 and
  // 4.
  Metrics.Descent = h - Metrics.Ascent;
  Metrics.InternalLeading = h / 8;
  Metrics.ExternalLeading = 0;
  Metrics.AveCharWidth = static_cast<int>(std::lround(BaseAverageWidth * h / 16.0));
  // Scaling keeps the order of widths, so the widest base width gives the widest character.
  const auto widest = std::max_element(BaseWidths.begin(), BaseWidths.end()) - BaseWidths.begin();
  Metrics.MaxCharWidth = WidthOf(static_cast<unsigned char>(widest));
  return true;
}

int TTestCanvas::TextExtent(const char* Text, int Count) {
  int width = 0;
  for (int i = 0; i < Count; ++i) width += WidthOf(static_cast<unsigned char>(Text[i]));
  return width;
}

void TTestCanvas::TextOut(int X, int Y, const char* Text, int Count) {
  // A negative count would become a huge size_t; it is logged as an empty text.
  Calls.push_back({X, Y, std::string(Text, static_cast<size_t>(std::max(0, Count)))});
  int x = X;
  for (int i = 0; i < Count; ++i) {
    // The sign is tested before dividing, since -3 / 8 is 0 and would put a hidden character into
    // column 0. A skipped character still advances x.
    if (x >= 0 && Y >= 0) Put(x / CellWidth, Y / CellHeight, Text[i]);
    x += WidthOf(static_cast<unsigned char>(Text[i]));
  }
}

void TTestCanvas::PlacedTextOut(int X, int Y, const char* Text, int Count, const TPlacedChar* Chars, int CharCount,
                                int Width) {
  (void)Width;
  Calls.push_back({X, Y, std::string(Text, static_cast<size_t>(std::max(0, Count)))});
  for (int i = 0; i < CharCount; ++i) {
    const TPlacedChar& ch = Chars[i];
    const int x = X + ch.X;
    // A character without width takes no cell, so it cannot overwrite the one it belongs to.
    if (ch.Width == 0 || x < 0 || Y < 0) continue;
    const char shown = ch.Code == TPlacedChar::kInvalid ? '~' : ch.Code < 0x80 ? Text[ch.Offset] : '?';
    // A 16-pixel character at x = 8 fills columns 1 and 2, the second with a blank that clears
    // what stood there.
    for (int cx = x; cx < x + ch.Width; cx += CellWidth) Put(cx / CellWidth, Y / CellHeight, cx == x ? shown : ' ');
  }
}

void TTestCanvas::Put(int Column, int Row, char Ch) {
  if (Column < 0 || Row < 0 || Column >= FColumns || Row >= FRows) return;
  FGrid[Row][Column] = Ch;
}

void TTestCanvas::FillRect(const TRect& Rect) {
  for (int r = 0; r < FRows; ++r) {
    for (int c = 0; c < FColumns; ++c) {
      const int cx = c * CellWidth + CellWidth / 2;
      const int cy = r * CellHeight + CellHeight / 2;
      // A cell belongs to the rectangle when its centre does, right and bottom edges excluded:
      // with 8-pixel cells, a Right of 12 takes column 0 (centre 4) but not column 1 (centre 12).
      if (cx >= Rect.Left && cx < Rect.Right && cy >= Rect.Top && cy < Rect.Bottom) {
        FGrid[r][c] = ' ';
        FInverted[r][c] = ' ';
      }
    }
  }
}

void TTestCanvas::InvertRect(const TRect& Rect) {
  for (int r = 0; r < FRows; ++r) {
    for (int c = 0; c < FColumns; ++c) {
      const int cx = c * CellWidth + CellWidth / 2;
      const int cy = r * CellHeight + CellHeight / 2;
      if (cx >= Rect.Left && cx < Rect.Right && cy >= Rect.Top && cy < Rect.Bottom) {
        // Inverting twice restores the cell; its character stays untouched.
        FInverted[r][c] = FInverted[r][c] == '#' ? ' ' : '#';
      }
    }
  }
}

void TTestCanvas::MoveTo(int X, int Y) { FPenPos = {X, Y}; }

void TTestCanvas::LineTo(int X, int Y) {
  const bool horizontal = Y == FPenPos.Y;
  const int steps = std::max(std::abs(X - FPenPos.X), std::abs(Y - FPenPos.Y));
  // The end point is not drawn, as with the Windows LineTo. A line of no length has 0 steps and
  // skips the loop, and with it the division.
  for (int i = 0; i < steps; ++i) {
    const int x = FPenPos.X + (X - FPenPos.X) * i / steps;
    const int y = FPenPos.Y + (Y - FPenPos.Y) * i / steps;
    if (x >= 0 && y >= 0) Put(x / CellWidth, y / CellHeight, horizontal ? '-' : '|');
  }
  FPenPos = {X, Y};
}

void TTestCanvas::Resize(int Columns, int Rows) {
  FColumns = std::max(0, Columns);
  FRows = std::max(0, Rows);
  ClearGrid();
}

void TTestCanvas::ClearGrid() {
  FGrid.assign(static_cast<size_t>(FRows), std::string(static_cast<size_t>(FColumns), ' '));
  // Both layers need the same size, because the bounds checks against FRows and FColumns serve for
  // either.
  FInverted = FGrid;
}

namespace {
std::string TrimRight(std::string s) {
  // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole string goes.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
}  // namespace

std::string TTestCanvas::Row(int R) const { return R >= 0 && R < FRows ? TrimRight(FGrid[R]) : ""; }
std::string TTestCanvas::Inverted(int R) const { return R >= 0 && R < FRows ? TrimRight(FInverted[R]) : ""; }

char TTestCanvas::CellAt(int Column, int Row) const {
  if (Column < 0 || Row < 0 || Column >= FColumns || Row >= FRows) return ' ';
  return FGrid[Row][Column];
}

bool TTestCanvas::CellInverted(int Column, int Row) const {
  if (Column < 0 || Row < 0 || Column >= FColumns || Row >= FRows) return false;
  return FInverted[Row][Column] == '#';
}

void TTestCanvas::SetCell(int Column, int Row, char Ch, bool Inverted) {
  if (Column < 0 || Row < 0 || Column >= FColumns || Row >= FRows) return;
  FGrid[Row][Column] = Ch;
  // Unlike Put, this sets both layers, so a copied cell does not keep the inversion of the old
  // one.
  FInverted[Row][Column] = Inverted ? '#' : ' ';
}
