#pragma once
// Measuring and drawing display lines wider than the store's own measuring covers: TextWidth stops at
// 32767 pixels and DrawText draws a line from its start. Lines that wide are rare (a line that does not
// wrap, a long run of blanks, which never wraps), but they may be megabytes long, and a window shows only
// a window's width of them. TWideText measures any range from a line's start exactly and draws just the
// visible part, with tabs placed as the store places them (relative to the line's start).
#include <array>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "textstore/lines_buffer.h"

class TWideText {
 public:
  // Reads the display metrics from the store's canvas (as the store does for its display device).
  explicit TWideText(TLinesBuffer& Store);
  // False when the store has no canvas or its font gives no metrics; then nothing is measured or drawn.
  bool Valid() const { return FValid; }

  // Display width of LineStart .. End - 1, LineStart being the start of a display line and End within
  // it; no limit.
  Longint Width(Longint LineStart, Longint End);
  // Draws the bytes From .. To - 1 of the display line starting at LineStart on Canvas. LineX is the
  // canvas X of the line's left end, FromWidth the display width of LineStart .. From - 1; drawing stops
  // once it passes ClipRight.
  void Draw(TCanvas& Canvas, Longint LineX, int Y, Longint LineStart, Longint From, Longint To,
            Longint FromWidth, Longint ClipRight);

 private:
  // The next tab position after Width, StopIndex being the first custom stop not yet passed.
  Longint NextTab(Longint Width, int& StopIndex) const;
  // The first custom stop not yet passed at From.
  int StopIndexAt(Longint LineStart, Longint From, Longint FromWidth);

  TLinesBuffer& FStore;
  bool FValid = false;
  TCharWidths FWidths{};
  int FDefaultTab = 8;
  int FTabCount = 0;
  std::array<int, TLinesBuffer::MaxTabStops> FStops{};
  std::vector<char> FChunk;
  // A UTF-8 text's widths of non-ASCII characters, the store's own (nullptr: Windows-1252).
  std::shared_ptr<const TCodePointWidths> FCodePoints;
  // Reads up to Count bytes at Pos into FChunk, without the end of a UTF-8 sequence it would cut
  // unless the range ends there.
  Longint ReadChunk(Longint Pos, Longint Count, Longint End);
};
