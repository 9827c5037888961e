/*
 * ReadLine gathers a line piece by piece and has Load fetch the next chunk whenever it runs past
 * the cached one, so a line may span chunks. Callers pass Next back as Pos to walk the text.
 */
#include "uucodec/uu_line_reader.h"

#include <algorithm>
#include <cstring>

TUULineReader::TUULineReader(TTextBuffer& Source) : FSource(Source), FChunk(new char[kChunkSize]) {}

bool TUULineReader::Load(Longint Pos) {
  // A cached chunk is reused without asking the store again, so the text must not change while the
  // reader is in use.
  if (Pos >= FChunkPos && Pos < FChunkPos + FChunkCount) return true;
  if (Pos >= FSource.Size()) return false;
  FChunkPos = Pos;
  FChunkCount = FSource.ReadText(FChunk.get(), Pos, kChunkSize);
  return FChunkCount > 0;
}

bool TUULineReader::ReadLine(Longint Pos, Longint& Next, Longint& Count, std::string& Line,
                             std::size_t MaxChars) {
  Line.clear();
  Count = 0;
  Next = Pos;
  if (Pos < 0 || !Load(Pos)) return false;
  Longint at = Pos;
  // Kept across chunks: a CR may be the last byte of one chunk and its LF the first of the next.
  char previous = '\0';
  while (Load(at)) {
    const char* begin = FChunk.get() + (at - FChunkPos);
    const auto available = static_cast<std::size_t>(FChunkPos + FChunkCount - at);
    const char* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', available));
    const auto searched = static_cast<std::size_t>(lineFeed ? lineFeed - begin : available);
    // Only the bytes before the LF are searched. "a", form feed, "b", LF thus gives three lines:
    // "a", an empty one for the form feed, and "b".
    const char* formFeed = static_cast<const char*>(std::memchr(begin, '\f', searched));
    const char* end = formFeed ? formFeed : lineFeed ? lineFeed : begin + available;
    const auto chars = static_cast<std::size_t>(end - begin);
    if (Line.size() < MaxChars) Line.append(begin, std::min(chars, MaxChars - Line.size()));
    if (chars > 0) previous = end[-1];
    Count += static_cast<Longint>(chars);
    at += static_cast<Longint>(chars);
    if (formFeed) {
      // A form feed stands on a line of its own: it ends a line with characters and stays for the next.
      Next = Count == 0 ? at + 1 : at;
      return true;
    }
    if (lineFeed) {
      if (previous == '\r' && Count > 0) {
        --Count;
        // Line is cut only if it took the CR in; a line longer than MaxChars was already stopped
        // short of it.
        if (static_cast<Longint>(Line.size()) > Count) Line.resize(static_cast<std::size_t>(Count));
      }
      Next = at + 1;
      return true;
    }
  }
  Next = at;  // the last line, without a line end
  return true;
}
