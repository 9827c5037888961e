#pragma once
// The display line numbers of the hard page break lines (form feed lines) the background layout has
// found, in ascending order and addressed by index like an array. Consecutive entries that follow one
// another at a constant distance are held as one run, so a text made of little else than form feeds
// costs a few bytes, not eight per line. A stretch of lines a layout worker found is held as a
// reference to the worker's list plus the line its chunk starts at, so taking a chunk costs the same
// however many form feeds it holds (after an edit the layout takes every chunk after it again).
#include <cstddef>
#include <memory>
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
  // Appends Base + (*Lines)[k] for From <= k < To, which must ascend and lie above the last entry.
  // The list keeps Lines (shared, never changed) instead of copying a long stretch.
  void AddLines(std::shared_ptr<const std::vector<Longint>> Lines, std::size_t From, std::size_t To, Longint Base);
  // The index of the last entry <= Line, or -1 when there is none.
  Longint LastIndexAtOrBefore(Longint Line) const;
  // Removes every entry greater than Line.
  void DeleteAfter(Longint Line);
  void Clear();
  // Bytes held on the heap by the list itself (referenced lists belong to the layout's chunks).
  std::size_t MemoryBytes() const { return FRuns.capacity() * sizeof(TRun) + FRefs.capacity() * sizeof(TRef); }

 private:
  // Count entries from First on, the first of them with index FirstIndex: First, First + Stride, ...,
  // or for a run with a reference (RefPlusOne > 0) the entries of FRefs[RefPlusOne - 1].
  struct TRun {
    Longint First;
    Longint Stride;
    Longint Count;
    Longint FirstIndex;
    std::size_t RefPlusOne = 0;
    bool IsRef() const { return RefPlusOne > 0; }
    std::size_t Ref() const { return RefPlusOne - 1; }
  };
  // Entries Base + (*Lines)[From + j] of the run FRuns[Run].
  struct TRef {
    std::shared_ptr<const std::vector<Longint>> Lines;
    std::size_t From;
    Longint Base;
    std::size_t Run;
  };
  Longint LineOf(const TRun& Run, Longint Step) const;
  Longint LastLineOf(const TRun& Run) const { return LineOf(Run, Run.Count - 1); }
  // The index of the last entry of Run <= Line (Line >= Run.First).
  Longint StepsAtOrBefore(const TRun& Run, Longint Line) const;

  std::vector<TRun> FRuns;
  std::vector<TRef> FRefs;
  Longint FCount = 0;
};
