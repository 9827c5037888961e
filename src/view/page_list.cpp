/*
 * Stores ascending line numbers as runs and binary-searches the runs by index or by line.
 * FirstIndex equals the number of entries in earlier runs, so changes are made only at the end.
 */
#include "view/page_list.h"

#include <algorithm>

Longint TPageList::At(Longint Index) const {
  const auto run = std::upper_bound(FRuns.begin(), FRuns.end(), Index,
                                    [](Longint I, const TRun& R) { return I < R.FirstIndex; }) -
                   1;
  return run->First + run->Stride * (Index - run->FirstIndex);
}

void TPageList::Add(Longint Line) {
  if (!FRuns.empty()) {
    TRun& last = FRuns.back();
    // A lone entry accepts any second line, which fixes the stride: 0, 5, 6, 7 becomes runs 0, 5
    // and 6, 7.
    if (last.Count == 1) {
      last.Stride = Line - last.First;
      last.Count = 2;
      ++FCount;
      return;
    }
    if (Line - last.LastLine() == last.Stride) {
      ++last.Count;
      ++FCount;
      return;
    }
  }
  FRuns.push_back(TRun{Line, 0, 1, FCount});
  ++FCount;
}

Longint TPageList::LastIndexAtOrBefore(Longint Line) const {
  const auto next = std::upper_bound(FRuns.begin(), FRuns.end(), Line,
                                     [](Longint L, const TRun& R) { return L < R.First; });
  if (next == FRuns.begin()) return -1;
  const TRun& run = *(next - 1);
  const Longint steps = run.Stride == 0 ? 0 : std::min(run.Count - 1, (Line - run.First) / run.Stride);
  return run.FirstIndex + steps;
}

void TPageList::DeleteAfter(Longint Line) {
  const Longint keep = LastIndexAtOrBefore(Line) + 1;
  if (keep >= FCount) return;
  if (keep == 0) {
    Clear();
    return;
  }
  const auto run = std::upper_bound(FRuns.begin(), FRuns.end(), keep - 1,
                                    [](Longint I, const TRun& R) { return I < R.FirstIndex; }) -
                   1;
  // Cut to one entry, the run keeps its old Stride until the next Add replaces it.
  run->Count = keep - run->FirstIndex;
  FRuns.erase(run + 1, FRuns.end());
  FCount = keep;
}

void TPageList::Clear() {
  FRuns.clear();
  FCount = 0;
}
