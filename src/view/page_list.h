#pragma once
// The display line numbers of the hard page break lines (form feed lines) the background layout has
// found, in ascending order and addressed by index like an array. Consecutive entries that follow one
// another at a constant distance are held as one run, so a text made of little else than form feeds
// costs a few bytes, not eight per line.
#include <cstddef>
#include <vector>

#include "platform/types.h"

class TPageList {
 public:
  Longint Count() const { return FCount; }
  bool Empty() const { return FCount == 0; }
  // The line of entry Index (0 <= Index < Count()).
  Longint At(Longint Index) const;
  // The last entry; Count() must be > 0.
  Longint Last() const { return At(FCount - 1); }
  // Appends Line, which must be greater than the last entry.
  void Add(Longint Line);
  // The index of the last entry <= Line, or -1 when there is none.
  Longint LastIndexAtOrBefore(Longint Line) const;
  // Removes every entry greater than Line.
  void DeleteAfter(Longint Line);
  void Clear();
  // Bytes held on the heap.
  std::size_t MemoryBytes() const { return FRuns.capacity() * sizeof(TRun); }

 private:
  // Count entries First, First + Stride, ...; the first of them has index FirstIndex.
  struct TRun {
    Longint First;
    Longint Stride;
    Longint Count;
    Longint FirstIndex;
    Longint LastLine() const { return First + Stride * (Count - 1); }
  };
  std::vector<TRun> FRuns;
  Longint FCount = 0;
};
