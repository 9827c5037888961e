#pragma once
// Reads the text lines of a store one after another, as the decoder needs them: where each line
// starts and ends and its first characters. A line ends at LF, at CR LF, and at a form feed, which
// always stands on a line of its own: the lines are those that the store's NextLine lays out when it
// does not wrap (MaxWidth 0). Reading goes through ReadText in large chunks and measures nothing, so
// it needs no font information and costs a byte search per line instead of a width lookup per
// character.
#include <memory>
#include <string>

#include "textstore/text_buffer.h"

class TUULineReader {
 public:
  explicit TUULineReader(TTextBuffer& Source);

  // Reads the line starting at Pos (0 <= Pos). False when Pos >= the text's size. Otherwise Next is
  // the start of the following line (after the line end), Count the line's characters without its
  // line end, and Line its first min(Count, MaxChars) characters.
  bool ReadLine(Longint Pos, Longint& Next, Longint& Count, std::string& Line, std::size_t MaxChars);

 private:
  // Makes the chunk hold the text from Pos on; false at the end of the text.
  bool Load(Longint Pos);

  static constexpr Longint kChunkSize = 64 * 1024;

  TTextBuffer& FSource;
  std::unique_ptr<char[]> FChunk;
  Longint FChunkPos = 0;    // text position of the chunk's first byte
  Longint FChunkCount = 0;  // bytes in the chunk
};
