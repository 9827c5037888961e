#pragma once
// Known display line starts inside long paragraphs, about one every Spacing bytes. The line cursor finds
// the line before a given one by laying out forward from the start of its paragraph (there is no table
// of line starts); in a paragraph of many megabytes - a text without line feeds, one of only form feeds
// - that would mean walking megabytes for every step. Any display line start serves as well as the
// paragraph start, so walks start from the nearest entry below instead, and record entries as they go.
//
// Entries are valid for one text and one set of line-breaking metrics: whoever changes either drops the
// entries from the change on (DropFrom) or all of them (Clear).
#include <cstddef>
#include <vector>

#include "platform/types.h"

class TLineStartCache {
 public:
  // Bytes between entries a walk records.
  static constexpr Longint Spacing = 16384;
  // The cache stops growing here (1 MiB of entries: a 2 GiB paragraph at the spacing).
  static constexpr std::size_t MaxEntries = std::size_t{1} << 17;

  // Most lines before the last walk's target that the chain keeps.
  static constexpr std::size_t MaxChain = 8192;

  // The greatest entry S with Low <= S <= High, or -1 when there is none.
  Longint Nearest(Longint Low, Longint High) const;
  // Records Start unless an entry lies within half the spacing of it.
  void Add(Longint Start);
  // Drops the entries at or after Offset, and the last one before it: whether a line starts there may
  // depend on the bytes that follow, up to the next line start.
  void DropFrom(Longint Offset);
  void Clear() {
    FStarts.clear();
    FChain.clear();
  }
  // The line starts one walk passed, ascending, ending with the start it walked to: walking back
  // line by line inside a long paragraph then costs one walk, not one per line.
  std::vector<Longint>& Chain() { return FChain; }
  // The chain's entry just before Start when Start is in the chain, else -1.
  Longint ChainBefore(Longint Start) const;
  std::size_t Count() const { return FStarts.size(); }
  const std::vector<Longint>& Starts() const { return FStarts; }
  std::size_t MemoryBytes() const { return FStarts.capacity() * sizeof(Longint); }

 private:
  std::vector<Longint> FStarts;  // ascending
  std::vector<Longint> FChain;
};
