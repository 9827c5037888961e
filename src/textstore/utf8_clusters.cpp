#include "textstore/utf8_clusters.h"

#include <utf8proc.h>

#include <algorithm>
#include <string>

#include "platform/text_encoding.h"
#include "textstore/text_buffer.h"

namespace utf8_clusters {

namespace {

// A code point of the text, or -1 for an invalid byte (a boundary on both sides).
struct TChar {
  utf8proc_int32_t Code;
  int Length;
};

TChar CharAt(const unsigned char* Text, std::size_t Size, std::size_t Pos) {
  const int n = Utf8SequenceLength(Text + Pos, Text + Size);
  if (n <= 0) return {-1, 1};
  return {static_cast<utf8proc_int32_t>(DecodeUtf8(Text + Pos, n)), n};
}

}  // namespace

std::size_t ClusterEnd(const unsigned char* Text, std::size_t Size, std::size_t Pos) {
  TChar previous = CharAt(Text, Size, Pos);
  std::size_t at = Pos + static_cast<std::size_t>(previous.Length);
  utf8proc_int32_t state = 0;
  while (at < Size && previous.Code >= 0) {
    const TChar next = CharAt(Text, Size, at);
    if (next.Code < 0 || utf8proc_grapheme_break_stateful(previous.Code, next.Code, &state)) break;
    at += static_cast<std::size_t>(next.Length);
    previous = next;
  }
  return std::min(at, Size);
}

std::size_t CharStartBefore(const unsigned char* Text, std::size_t Size, std::size_t Pos) {
  // A well-formed sequence ending exactly at Pos starts at most three bytes before it.
  for (std::size_t back = 2; back <= 4 && back <= Pos; ++back) {
    const std::size_t start = Pos - back;
    if (Text[start] < 0xC0) continue;
    return Utf8SequenceLength(Text + start, Text + Size) == static_cast<int>(back) ? start : Pos - 1;
  }
  return Pos - 1;
}

}  // namespace utf8_clusters

namespace {

// Enough text around a caret for any cluster met in practice; longer ones are cut there.
constexpr Longint kReach = 256;

std::string Read(TTextBuffer& Store, Longint From, Longint To) {
  std::string bytes(static_cast<std::size_t>(std::max<Longint>(0, To - From)), '\0');
  const Longint got = bytes.empty() ? 0 : Store.ReadText(bytes.data(), From, To - From);
  bytes.resize(static_cast<std::size_t>(std::max<Longint>(0, got)));
  return bytes;
}

const unsigned char* Bytes(const std::string& S) { return reinterpret_cast<const unsigned char*>(S.data()); }

}  // namespace

Longint NextCaretStop(TTextBuffer& Store, Longint Pos, Longint Limit) {
  if (Pos >= Limit) return Limit;
  if (Store.GetEncoding() != teUtf8) return Pos + 1;
  const std::string text = Read(Store, Pos, std::min(Limit, Pos + kReach));
  if (text.empty()) return Pos + 1;
  return Pos + static_cast<Longint>(utf8_clusters::ClusterEnd(Bytes(text), text.size(), 0));
}

Longint PreviousCaretStop(TTextBuffer& Store, Longint Pos, Longint LineStart) {
  if (Pos <= LineStart) return LineStart;
  if (Store.GetEncoding() != teUtf8) return Pos - 1;
  // Clusters are found forwards from a character start; the line's start is one.
  Longint from = std::max(LineStart, Pos - kReach);
  const std::string text = Read(Store, from, Pos);
  std::size_t at = 0;
  if (from > LineStart) {
    while (at < text.size() && (Bytes(text)[at] & 0xC0) == 0x80) ++at;
  }
  std::size_t last = at;
  while (at < text.size()) {
    last = at;
    at = utf8_clusters::ClusterEnd(Bytes(text), text.size(), at);
  }
  return text.empty() ? Pos - 1 : from + static_cast<Longint>(last);
}

Longint PreviousCharStart(TTextBuffer& Store, Longint Pos, Longint LineStart) {
  if (Pos <= LineStart) return LineStart;
  if (Store.GetEncoding() != teUtf8) return Pos - 1;
  const Longint from = std::max(LineStart, Pos - 4);
  const std::string text = Read(Store, from, Pos);
  if (text.empty()) return Pos - 1;
  return from + static_cast<Longint>(utf8_clusters::CharStartBefore(Bytes(text), text.size(), text.size()));
}

Longint CountCaretStops(TTextBuffer& Store, Longint From, Longint To) {
  if (Store.GetEncoding() != teUtf8) return std::max<Longint>(0, To - From);
  constexpr Longint kBlock = 65536;
  Longint count = 0;
  while (From < To) {
    const std::string text = Read(Store, From, std::min(To, From + kBlock + kReach));
    if (text.empty()) break;
    // Clusters that start in the block's first kBlock bytes are counted; the rest comes again.
    const std::size_t counted = std::min<std::size_t>(text.size(), static_cast<std::size_t>(kBlock));
    std::size_t at = 0;
    while (at < counted) {
      at = utf8_clusters::ClusterEnd(Bytes(text), text.size(), at);
      ++count;
    }
    From += static_cast<Longint>(at);
  }
  return count;
}
