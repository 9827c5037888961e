/*
 * Measures and draws display lines piecewise, from chunks of the store's text read into one shared
 * buffer. The constructor takes font widths, tab stops and code point widths from the store, and
 * without them measuring gives 0 and drawing does nothing. Width runs the store's scanner over
 * successive chunks with one running state, so tabs stay relative to the line's start. Draw first
 * finds which custom tab stop is next, then walks characters itself and outputs the text between
 * tabs in runs until it passes the clip edge.
 */
#include "view/wide_text.h"

#include <algorithm>
#include <cmath>

#include "platform/text_encoding.h"

namespace {

constexpr Longint ChunkSize = 65536;
// Custom tab stops apply only below this width (as in the store's scanner).
constexpr Longint CustomTabLimit = 65536;
// Beyond this distance the stop index is not worth a scan: the stops are taken as ascending.
constexpr Longint StopScanLimit = Longint{1} << 20;

// The limit of 2^30 leaves headroom, so adding a window-sized distance to the result cannot
// overflow an int.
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
    FStops[static_cast<size_t>(i)] = static_cast<int>(std::lround(Store.GetTabStop(i) * canvas->PixelsPerInchX()));
  }
  FCodePoints = Store.DisplayCodePoints();
  // Set last: an early return above leaves the object invalid.
  FValid = true;
}

Longint TWideText::ReadChunk(Longint Pos, Longint Count, Longint End) {
  Longint n = FStore.ReadText(FChunk.data(), Pos, std::min(ChunkSize, Count));
  if (FCodePoints != nullptr && n > 0 && Pos + n < End) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(FChunk.data());
    // A full chunk whose last byte opens a two-byte character gives 65535, and that byte starts
    // the next chunk. If nothing would be kept, the bytes are returned uncut, since callers take 0
    // as the end of the text.
    const Longint kept = n - Utf8CutTail(bytes, bytes + n);
    if (kept > 0) n = kept;
  }
  return n;
}

Longint TWideText::Width(Longint LineStart, Longint End) {
  if (!FValid) return 0;
  End = std::min(End, FStore.Size());
  TScanState state;
  for (Longint pos = LineStart; pos < End;) {
    const Longint n = ReadChunk(pos, End - pos, End);
    if (n <= 0) break;
    Longint index = 0;
    if (TLinesBuffer::ScanLine(FChunk.data(), index, n - 1, 0, false, state, FWidths.data(), FDefaultTab, FTabCount,
                               FStops.data(), 0, FCodePoints.get())) {
      break;
    }
    pos += n;
  }
  return state.Width;
}

// A stop is used up once passed or returned. With stops 50 and 120 and a default of 40, width 60
// skips 50 and gives 120; width 130 then gives (130 / 40 + 1) * 40 = 160.
Longint TWideText::NextTab(Longint Width, int& StopIndex) const {
  while (StopIndex < FTabCount && Width < CustomTabLimit) {
    const int stop = FStops[static_cast<size_t>(StopIndex++)];
    if (stop > Width) return stop;
  }
  return (Width / FDefaultTab + 1) * FDefaultTab;
}

// Scans again from the line's start, because with stops out of order the width alone does not tell
// which were used up. This overwrites FChunk, so it must run before the caller reads its own
// chunk.
int TWideText::StopIndexAt(Longint LineStart, Longint From, Longint FromWidth) {
  if (FTabCount == 0 || FromWidth >= CustomTabLimit) return FTabCount;
  if (From - LineStart > StopScanLimit) {
    int index = 0;
    while (index < FTabCount && FStops[static_cast<size_t>(index)] <= FromWidth) ++index;
    return index;
  }
  TScanState state;
  for (Longint pos = LineStart; pos < From;) {
    const Longint n = ReadChunk(pos, From - pos, From);
    if (n <= 0) break;
    Longint index = 0;
    TLinesBuffer::ScanLine(FChunk.data(), index, n - 1, 0, false, state, FWidths.data(), FDefaultTab, FTabCount,
                           FStops.data(), 0, FCodePoints.get());
    pos += n;
  }
  return state.TabIndex;
}

void TWideText::Draw(TCanvas& Canvas, Longint LineX, int Y, Longint LineStart, Longint From, Longint To,
                     Longint FromWidth, Longint ClipRight) {
  if (!FValid) return;
  int stopIndex = StopIndexAt(LineStart, From, FromWidth);
  Longint width = FromWidth;
  // From is a caret stop, where no emoji sequence is open; one may run across chunks.
  TEmojiJoin emoji = ejNone;
  Longint emojiAt = -1;
  To = std::min(To, FStore.Size());
  for (Longint pos = From; pos < To && LineX + width <= ClipRight;) {
    const Longint n = ReadChunk(pos, To - pos, To);
    if (n <= 0) break;
    Longint runStart = 0;
    Longint runWidth = 0;
    // A sequence open at the chunk's start goes on in its first run.
    const TEmojiJoin chunkEmoji = emojiAt == pos ? emoji : ejNone;
    // Draws the pending run, whose left end is the current width less the run's own. It must
    // therefore be called before a tab moves the width.
    const auto flush = [&](Longint RunEnd) {
      if (RunEnd <= runStart) return;
      const int x = ClampToInt(LineX + width - runWidth);
      const int count = static_cast<int>(RunEnd - runStart);
      if (FCodePoints != nullptr) {
        TLinesBuffer::DrawCharacters(Canvas, x, Y, FChunk.data() + runStart, count, FWidths.data(), *FCodePoints,
                                       runStart == 0 ? chunkEmoji : ejNone);
      } else {
        Canvas.TextOut(x, Y, FChunk.data() + runStart, count);
      }
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(FChunk.data());
    const int cell = FCodePoints != nullptr ? FCodePoints->Cell() : 0;
    Longint i = 0;
    while (i < n && LineX + width <= ClipRight) {
      const auto c = static_cast<Byte>(FChunk[static_cast<size_t>(i)]);
      if (c == '\t') {
        flush(i);
        width = NextTab(width, stopIndex);
        runStart = i + 1;
        runWidth = 0;
        ++i;
        continue;
      }
      // A character of a UTF-8 text is measured whole, as the store measures it.
      Longint charWidth = FWidths[c];
      int length = 1;
      if (FCodePoints != nullptr && c >= 0x80) {
        const int sequence = Utf8SequenceLength(bytes + i, bytes + n);
        if (sequence >= 2) {
          length = sequence;
          const char32_t code = DecodeUtf8(bytes + i, sequence);
          // ASCII characters leave emojiAt alone, so a gap ends the sequence: after one ending at
          // offset 100, a character at 101 starts afresh.
          if (emojiAt != pos + i) emoji = ejNone;
          charWidth = JoinedWidth(code, FCodePoints->Of(code), cell, emoji);
          emojiAt = pos + i + length;
        } else {
          charWidth = FCodePoints->InvalidWidth();
        }
      }
      width += charWidth;
      runWidth += charWidth;
      i += length;
    }
    // Up to i, not n: the walk may have stopped at the clip edge.
    flush(i);
    pos += i;
  }
}
