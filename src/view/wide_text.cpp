/*
 * Measures and draws a display line by reading it from the text store in chunks, so a line of
 * megabytes is not held in memory whole. The constructor takes a snapshot of character widths and
 * tab stops. Width then runs the store's scanner over a range, while Draw walks the bytes itself
 * and puts out the runs between tabs, starting from a width measured beforehand. Both read into
 * the same FChunk, so their reads must not be interleaved.
 */
#include "view/wide_text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Longint ChunkSize = 65536;
// Custom tab stops apply only below this width (as in the store's scanner).
constexpr Longint CustomTabLimit = 65536;
// Beyond this distance the stop index is not worth a scan: the stops are taken as ascending.
constexpr Longint StopScanLimit = Longint{1} << 20;

// Keeps a 64-bit pixel position within plus or minus 2^30, so that the narrowing to int cannot
// wrap a far-off run back into the window.
int ClampToInt(Longint Value) { return static_cast<int>(std::clamp<Longint>(Value, -(1 << 30), 1 << 30)); }

}  // namespace

TWideText::TWideText(TLinesBuffer& Store) : FStore(Store), FChunk(ChunkSize) {
  TCanvas* canvas = Store.GetCanvas();
  if (canvas == nullptr || !canvas->GetCharWidths(FWidths)) return;
  const char tab = '\t';
  // At least 1, because NextTab divides by it.
  FDefaultTab = std::max(1, canvas->TabbedTextExtent(&tab, 1, nullptr, 0, 0));
  FTabCount = std::clamp(Store.TabCount, 0, TLinesBuffer::MaxTabStops);
  for (int i = 0; i < FTabCount; ++i) {
    // Stops are held in inches: 1.5 at 96 pixels per inch becomes 144.
    FStops[static_cast<size_t>(i)] = static_cast<int>(std::lround(Store.GetTabStop(i) * canvas->PixelsPerInchX()));
  }
  FValid = true;
}

Longint TWideText::Width(Longint LineStart, Longint End) {
  if (!FValid) return 0;
  End = std::min(End, FStore.Size());
  // Carried from chunk to chunk, so that a tab in a later chunk is still placed relative to the
  // line's start.
  TScanState state;
  for (Longint pos = LineStart; pos < End;) {
    const Longint n = FStore.ReadText(FChunk.data(), pos, std::min(ChunkSize, End - pos));
    if (n <= 0) break;
    Longint index = 0;
    if (TLinesBuffer::ScanLine(FChunk.data(), index, n - 1, 0, false, state, FWidths.data(), FDefaultTab, FTabCount,
                               FStops.data())) {
      break;
    }
    pos += n;
  }
  return state.Width;
}

// With stops 100 and 200 and a default tab of 64, width 150 skips 100 and returns 200. From 250 no
// stop is left, and the default grid, counted from the line's start, gives (250 / 64 + 1) * 64 =
// 256.
Longint TWideText::NextTab(Longint Width, int& StopIndex) const {
  while (StopIndex < FTabCount && Width < CustomTabLimit) {
    const int stop = FStops[static_cast<size_t>(StopIndex++)];
    if (stop > Width) return stop;
  }
  return (Width / FDefaultTab + 1) * FDefaultTab;
}

int TWideText::StopIndexAt(Longint LineStart, Longint From, Longint FromWidth) {
  if (FTabCount == 0 || FromWidth >= CustomTabLimit) return FTabCount;
  if (From - LineStart > StopScanLimit) {
    int index = 0;
    while (index < FTabCount && FStops[static_cast<size_t>(index)] <= FromWidth) ++index;
    return index;
  }
  // The index depends on the tabs met so far, not on the width alone, so the line is replayed up
  // to From.
  TScanState state;
  for (Longint pos = LineStart; pos < From;) {
    const Longint n = FStore.ReadText(FChunk.data(), pos, std::min(ChunkSize, From - pos));
    if (n <= 0) break;
    Longint index = 0;
    TLinesBuffer::ScanLine(FChunk.data(), index, n - 1, 0, false, state, FWidths.data(), FDefaultTab, FTabCount,
                           FStops.data());
    pos += n;
  }
  return state.TabIndex;
}

void TWideText::Draw(TCanvas& Canvas, Longint LineX, int Y, Longint LineStart, Longint From, Longint To,
                     Longint FromWidth, Longint ClipRight) {
  if (!FValid) return;
  int stopIndex = StopIndexAt(LineStart, From, FromWidth);
  Longint width = FromWidth;
  To = std::min(To, FStore.Size());
  for (Longint pos = From; pos < To && LineX + width <= ClipRight;) {
    const Longint n = FStore.ReadText(FChunk.data(), pos, std::min(ChunkSize, To - pos));
    if (n <= 0) break;
    Longint runStart = 0;
    Longint runWidth = 0;
    const auto flush = [&](Longint RunEnd) {
      if (RunEnd > runStart) {
        // The width already stands at the run's right end, hence the subtraction; a tab must flush
        // before it moves the width.
        Canvas.TextOut(ClampToInt(LineX + width - runWidth), Y, FChunk.data() + runStart,
                       static_cast<int>(RunEnd - runStart));
      }
    };
    Longint i = 0;
    for (; i < n && LineX + width <= ClipRight; ++i) {
      const auto c = static_cast<Byte>(FChunk[static_cast<size_t>(i)]);
      if (c == '\t') {
        flush(i);
        width = NextTab(width, stopIndex);
        runStart = i + 1;
        runWidth = 0;
      } else {
        width += FWidths[c];
        runWidth += FWidths[c];
      }
    }
    // The next read overwrites FChunk, so a run that crosses the chunk's end is drawn in two
    // pieces.
    flush(i);
    pos += i;
  }
}
