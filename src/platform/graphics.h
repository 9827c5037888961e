#pragma once
// Drawing and measuring. A canvas draws on one device (a window's off-screen image, a printer page, a
// test grid) with the current font, brush and pen, and reports the metrics of its font on that device.
// Coordinates and sizes are device pixels.
#include <array>
#include <functional>
#include <string>

#include "platform/types.h"

// 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clNavy = RGB(0, 0, 128);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font description. Its height in pixels follows from the point size and the pixels per inch of the
// device it is meant for. Every change fires OnChange.
class TFont {
 public:
  std::function<void(TFont& Sender)> OnChange;

  const std::string& GetName() const { return FName; }
  void SetName(const std::string& Value);
  // Point size, at least 1.
  int GetSize() const { return FSize; }
  void SetSize(int Value);
  // Character height in pixels, negative as a cell-less height: -round(Size * PixelsPerInch / 72).
  int GetHeight() const;
  // Sets the size from a pixel height (either sign).
  void SetHeight(int Value);
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  // Changes the device resolution the height is computed for; the point size stays.
  void SetPixelsPerInch(int Value);
  unsigned GetStyle() const { return FStyle; }
  void SetStyle(unsigned Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  // Copies name, size, style and colour (not the resolution and not OnChange), firing OnChange once.
  void Assign(const TFont& Source);

 private:
  void Changed();

  std::string FName = "Liberation Mono";
  int FSize = 10;
  int FPixelsPerInch = 96;
  unsigned FStyle = 0;
  TColor FColor = clBlack;
};

struct TBrush {
  TColor Color = clWhite;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

struct TTextMetric {
  int Height = 0;  // ascent + descent
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
};

using TCharWidths = std::array<Word, 256>;

// One character of a UTF-8 run as TCanvas::PlacedTextOut draws it, where the text layout measured it.
struct TPlacedChar {
  static constexpr char32_t kInvalid = 0xFFFFFFFF;  // Code of an invalid byte
  int X = 0;          // from the run's X, pixels
  int Width = 0;      // measured width (0: a combining mark or joiner, drawn with the character before it)
  int Offset = 0;     // its first byte in the run's text
  int Length = 1;     // its bytes
  char32_t Code = 0;  // code point, or kInvalid
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  TFont& Font() { return FFont; }
  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }

  // Resolution of the device.
  virtual int PixelsPerInchX() const = 0;
  virtual int PixelsPerInchY() const = 0;
  // Widths of the characters 0 .. 255 in the current font; False when no font or device is available.
  virtual bool GetCharWidths(TCharWidths& Widths) = 0;
  virtual bool GetTextMetrics(TTextMetric& Metrics) = 0;
  // Widths of the code points PageStart .. PageStart + 255 (PageStart a multiple of 256) as drawn by
  // PlacedTextOut, fallback fonts included; a zero-width code point (CharacterCells 0) is 0. The
  // default gives CharacterCells times the average character width.
  virtual bool GetCodePointWidths(char32_t PageStart, TCharWidths& Widths);
  // Draws the UTF-8 Text (Count bytes, no tabs or line ends) with its top-left at (X, Y) on the brush
  // colour, each character at X + Chars[i].X (Chars in order, covering the text), over Width pixels.
  // Invalid bytes and marked code points (IsMarkedCodePoint) are drawn as a hollow box of their width.
  // The default draws one character at a time through TextOut: ASCII as itself, others as '?'.
  virtual void PlacedTextOut(int X, int Y, const char* Text, int Count, const TPlacedChar* Chars, int CharCount,
                             int Width);
  // Width of a run of characters without tabs.
  virtual int TextExtent(const char* Text, int Count) = 0;
  // Draws a run without tabs with its top-left at (X, Y), on the brush colour (opaque).
  virtual void TextOut(int X, int Y, const char* Text, int Count) = 0;
  virtual void FillRect(const TRect& Rect) = 0;
  virtual void InvertRect(const TRect& Rect) = 0;
  virtual void MoveTo(int X, int Y) = 0;
  // Draws with the pen from the current point to (X, Y), excluding (X, Y).
  virtual void LineTo(int X, int Y) = 0;
  // Gives up device resources held between calls (a window canvas's device context).
  virtual void ReleaseHandle() {}

  // Tab expansion shared by drawing and measuring: a tab moves to the first of the Stops (pixels from
  // X) beyond the current width, after the last stop to the next multiple of DefaultTab. DefaultTab <= 0
  // means eight average characters. The result is the width of the text.
  int TabbedTextOut(int X, int Y, const char* Text, int Count, const int* Stops, int StopCount,
                    int DefaultTab);
  int TabbedTextExtent(const char* Text, int Count, const int* Stops, int StopCount, int DefaultTab);

 private:
  int Tabbed(bool Draw, int X, int Y, const char* Text, int Count, const int* Stops, int StopCount,
             int DefaultTab);

  TFont FFont;
  TBrush FBrush;
  TPen FPen;
};

// UTF-8 text without tabs on Canvas, each character at the sum of the canvas's widths before it (the
// byte table for ASCII, GetCodePointWidths for the rest, invalid bytes as marks of the width of 0x81):
// its width, and drawing it with its top-left at (X, Y).
int Utf8TextExtent(TCanvas& Canvas, const std::string& Text);
void Utf8TextOut(TCanvas& Canvas, int X, int Y, const std::string& Text);

// The position a tab moves a line of width Width to: see TCanvas::TabbedTextOut. StopIndex is the
// first stop not yet passed and moves past the stop taken.
int NextTabPosition(int Width, const int* Stops, int StopCount, int& StopIndex, int DefaultTab);
