/*
 * Keeps a font's properties and lays out text on a canvas by the widths the canvas reports. The
 * font's setters return early when nothing changes and otherwise end in Changed. Tabbed text is
 * split into runs at its tabs by one routine for drawing and measuring, so that both agree. UTF-8
 * text likewise goes through PlaceUtf8, whose placed characters are either measured or handed to
 * PlacedTextOut.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text_encoding.h"

void TFont::Changed() {
  if (OnChange) OnChange(*this);
}

void TFont::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetSize(int Value) {
  // Clamped before the comparison, so that SetSize(0) on a font of size 1 fires nothing.
  Value = std::max(1, Value);
  if (Value == FSize) return;
  FSize = Value;
  Changed();
}

// 10 points at 96 pixels per inch are 13.33 pixels, so the result is -13.
int TFont::GetHeight() const { return -static_cast<int>(std::lround(FSize * FPixelsPerInch / 72.0)); }

// Undoes GetHeight up to rounding: -13 at 96 pixels per inch gives 9.75, so 10 points.
void TFont::SetHeight(int Value) {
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
  // The fields are set directly because each setter would fire OnChange by itself.
  FName = Source.FName;
  FSize = Source.FSize;
  FStyle = Source.FStyle;
  FColor = Source.FColor;
  Changed();
}

// With stops 40 and 80 and Width 50, 40 is passed over, 80 is returned and StopIndex becomes 2. At
// Width 90 with DefaultTab 32 the result is (90 / 32 + 1) * 32 = 96, and a Width of exactly 96
// moves on to 128. Stops must ascend, since a stop once passed over is not looked at again.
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
  // Runs one step past the text so that the last run is handled like one ended by a tab; i < Count
  // is tested first, so Text[Count] is not read.
  for (int i = 0; i <= Count; ++i) {
    if (i < Count && Text[i] != '\t') continue;
    const int runLength = i - runStart;
    if (runLength > 0) {
      if (Draw) TextOut(X + width, Y, Text + runStart, runLength);
      width += TextExtent(Text + runStart, runLength);
    }
    if (i < Count) {
      const int next = NextTabPosition(width, Stops, StopCount, stopIndex, DefaultTab);
      // TextOut paints only under its own characters, so the gap left by a tab needs filling.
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

bool TCanvas::GetCodePointWidths(char32_t PageStart, TCharWidths& Widths) {
  TTextMetric metrics;
  if (!GetTextMetrics(metrics)) return false;
  const int cell = std::max(1, metrics.AveCharWidth);
  for (int k = 0; k < 256; ++k) Widths[static_cast<size_t>(k)] = static_cast<Word>(CharacterCells(PageStart + k) * cell);
  return true;
}

void TCanvas::PlacedTextOut(int X, int Y, const char* Text, int Count, const TPlacedChar* Chars, int CharCount,
                            int Width) {
  (void)Count;
  (void)Width;
  for (int i = 0; i < CharCount; ++i) {
    const TPlacedChar& ch = Chars[i];
    // A character without width has no room of its own: its '?' would land where the next
    // character goes.
    if (ch.Width == 0) continue;
    const char shown = ch.Code < 0x80 ? Text[ch.Offset] : '?';
    TextOut(X + ch.X, Y, &shown, 1);
  }
}

namespace {

// Text's characters placed by Canvas's widths; the result is their width.
int PlaceUtf8(TCanvas& Canvas, const std::string& Text, std::vector<TPlacedChar>& Chars) {
  TCharWidths bytes{};
  // Chars stays empty here, which makes Utf8TextOut draw nothing.
  if (!Canvas.GetCharWidths(bytes)) return 0;
  TCharWidths page{};
  // Page starts have their low eight bits clear, so this matches none and the first non-ASCII
  // character fetches its page.
  char32_t pageStart = 0xFFFFFFFF;
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
  const auto* end = p + Text.size();
  int x = 0;
  for (const unsigned char* at = p; at < end;) {
    TPlacedChar ch;
    ch.Offset = static_cast<int>(at - p);
    ch.X = x;
    const int n = *at < 0x80 ? 1 : Utf8SequenceLength(at, end);
    if (*at < 0x80) {
      ch.Code = *at;
      ch.Width = bytes[*at];
    } else if (n >= 2) {
      ch.Code = DecodeUtf8(at, n);
      ch.Length = n;
      // Neighbouring characters mostly share a page, so one is fetched only on a change. U+20AC
      // lies in page 0x2000 at index 0xAC.
      if ((ch.Code & ~char32_t{0xFF}) != pageStart) {
        pageStart = ch.Code & ~char32_t{0xFF};
        if (!Canvas.GetCodePointWidths(pageStart, page)) page.fill(bytes['?']);
      }
      ch.Width = page[ch.Code & 0xFF];
    } else {
      // Length stays 1, so an invalid byte is stepped over alone and decoding resumes at the next
      // byte.
      ch.Code = TPlacedChar::kInvalid;
      ch.Width = bytes[0x81];
    }
    Chars.push_back(ch);
    x += ch.Width;
    at += ch.Length;
  }
  return x;
}

}  // namespace

int Utf8TextExtent(TCanvas& Canvas, const std::string& Text) {
  std::vector<TPlacedChar> chars;
  return PlaceUtf8(Canvas, Text, chars);
}

void Utf8TextOut(TCanvas& Canvas, int X, int Y, const std::string& Text) {
  std::vector<TPlacedChar> chars;
  const int width = PlaceUtf8(Canvas, Text, chars);
  if (chars.empty()) return;
  Canvas.PlacedTextOut(X, Y, Text.data(), static_cast<int>(Text.size()), chars.data(), static_cast<int>(chars.size()),
                       width);
}
