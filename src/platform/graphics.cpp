/*
 * Reports font changes and expands tabs for a canvas. The font's setters compare first and call
 * Changed only for a new value, while Assign calls it even if nothing differs. Drawing and
 * measuring both run through Tabbed, which splits the text at tabs and asks NextTabPosition where
 * each gap ends, so their widths agree.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>

void TFont::Changed() {
  if (OnChange) OnChange(*this);
}

void TFont::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetSize(int Value) {
  Value = std::max(1, Value);
  if (Value == FSize) return;
  FSize = Value;
  Changed();
}

int TFont::GetHeight() const { return -static_cast<int>(std::lround(FSize * FPixelsPerInch / 72.0)); }

void TFont::SetHeight(int Value) {
  // The sign is dropped and the size rounded: at 96 pixels per inch, size 10 has height -13, and
  // 13 * 72 / 96 = 9.75 gives 10 again.
  SetSize(static_cast<int>(std::lround(std::abs(Value) * 72.0 / std::max(1, FPixelsPerInch))));
}

void TFont::SetPixelsPerInch(int Value) {
  Value = std::max(1, Value);
  if (Value == FPixelsPerInch) return;
  FPixelsPerInch = Value;
  Changed();
}

void TFont::SetStyle(unsigned Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::Assign(const TFont& Source) {
  FName = Source.FName;
  FSize = Source.FSize;
  FStyle = Source.FStyle;
  FColor = Source.FColor;
  Changed();
}

// Stops {20, 80} take width 50 to 80; with those used up and a DefaultTab of 32, width 80 goes to
// (80 / 32 + 1) * 32 = 96. From width 65536 on, the stops are ignored.
int NextTabPosition(int Width, const int* Stops, int StopCount, int& StopIndex, int DefaultTab) {
  while (StopIndex < StopCount && Width < 65536) {
    const int stop = Stops[StopIndex++];
    if (stop > Width) return stop;
  }
  DefaultTab = std::max(1, DefaultTab);
  return (Width / DefaultTab + 1) * DefaultTab;
}

int TCanvas::Tabbed(bool Draw, int X, int Y, const char* Text, int Count, const int* Stops, int StopCount,
                    int DefaultTab) {
  TTextMetric tm;
  const bool haveMetrics = GetTextMetrics(tm);
  if (DefaultTab <= 0) DefaultTab = haveMetrics ? 8 * std::max(1, tm.AveCharWidth) : 8;
  const int lineHeight = haveMetrics ? std::max(1, tm.Height) : 1;
  int width = 0;
  int stopIndex = 0;
  int runStart = 0;
  // Runs one step past the last character so that the final run, which no tab ends, is handled
  // too.
  for (int i = 0; i <= Count; ++i) {
    if (i < Count && Text[i] != '\t') continue;
    const int runLength = i - runStart;
    if (runLength > 0) {
      if (Draw) TextOut(X + width, Y, Text + runStart, runLength);
      width += TextExtent(Text + runStart, runLength);
    }
    if (i < Count) {
      const int next = NextTabPosition(width, Stops, StopCount, stopIndex, DefaultTab);
      if (Draw) FillRect(TRect{X + width, Y, X + next, Y + lineHeight});
      width = next;
    }
    runStart = i + 1;
  }
  return width;
}

int TCanvas::TabbedTextOut(int X, int Y, const char* Text, int Count, const int* Stops, int StopCount,
                           int DefaultTab) {
  return Tabbed(true, X, Y, Text, Count, Stops, StopCount, DefaultTab);
}

int TCanvas::TabbedTextExtent(const char* Text, int Count, const int* Stops, int StopCount, int DefaultTab) {
  return Tabbed(false, 0, 0, Text, Count, Stops, StopCount, DefaultTab);
}
