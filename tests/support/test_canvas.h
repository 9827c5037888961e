#pragma once
// A deterministic canvas for tests. Metrics are exact: a character's width is its base width (8 unless a
// test sets another) scaled by the font's pixel height over 16, so a 12-point font at 96 pixels per inch
// gives 8-pixel characters on 16-pixel lines. Drawing goes into a character grid of fixed cells that a
// test reads back as rows of text, and every TextOut is logged with its pixel position.
#include <string>
#include <vector>

#include "platform/graphics.h"

struct TTextOutRecord {
  int X = 0;
  int Y = 0;
  std::string Text;
};

class TTestCanvas : public TCanvas {
 public:
  explicit TTestCanvas(int PixelsPerInch = 96, int Columns = 80, int Rows = 25);

  // Settings of the fake device.
  TCharWidths BaseWidths;      // widths at a 16-pixel font
  int BaseAverageWidth = 8;    // average width at a 16-pixel font
  bool FontAvailable = true;   // False makes every metric query fail
  int CellWidth = 8;           // grid cell in pixels
  int CellHeight = 16;

  int PixelsPerInchX() const override { return FPixelsPerInch; }
  int PixelsPerInchY() const override { return FPixelsPerInch; }
  bool GetCharWidths(TCharWidths& Widths) override;
  bool GetTextMetrics(TTextMetric& Metrics) override;
  int TextExtent(const char* Text, int Count) override;
  void TextOut(int X, int Y, const char* Text, int Count) override;
  // Logged as one TextOut of the UTF-8 bytes; in the grid ASCII shows as itself, an invalid byte as
  // '~', other characters as '?' in their first cell (a wide one's second cell as ' ').
  void PlacedTextOut(int X, int Y, const char* Text, int Count, const TPlacedChar* Chars, int CharCount,
                     int Width) override;
  void FillRect(const TRect& Rect) override;
  void InvertRect(const TRect& Rect) override;
  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;
  void ReleaseHandle() override { ++ReleaseCount; }

  // The grid: Row(r) is the text of row r with trailing blanks removed; Inverted(r) has '#' for every
  // inverted cell and ' ' elsewhere, also trimmed.
  void Resize(int Columns, int Rows);
  void ClearGrid();
  std::string Row(int R) const;
  std::string Inverted(int R) const;
  int Columns() const { return FColumns; }
  int Rows() const { return FRows; }
  // One cell of the grid: its character (' ' outside the grid) and whether it is inverted. SetCell writes
  // one (outside the grid: nothing); hosts use it to copy images and to scroll the window.
  char CellAt(int Column, int Row) const;
  bool CellInverted(int Column, int Row) const;
  void SetCell(int Column, int Row, char Ch, bool Inverted);
  // Pixel width of one character in the current font.
  int WidthOf(unsigned char Ch) const;

  std::vector<TTextOutRecord> Calls;  // every TextOut, in order
  int ReleaseCount = 0;

 private:
  int PixelHeight() const;
  void Put(int Column, int Row, char Ch);

  int FPixelsPerInch;
  int FColumns = 0;
  int FRows = 0;
  std::vector<std::string> FGrid;
  std::vector<std::string> FInverted;
  TPoint FPenPos;
};
