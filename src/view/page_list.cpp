/*
 * Finds entries by binary search over runs that ascend both by FirstIndex and by First, so one
 * vector answers lookups by index and by line. Appending extends the last run or opens a new one;
 * deleting shortens the run at the border and drops those behind it. A new run takes FCount as its
 * FirstIndex, so the count must stay exact.
 */
#include "view/page_list.h"

#include <algorithm>

namespace {

// Shorter stretches are copied: a reference costs more than a few runs.
constexpr std::size_t MinReferencedLines = 8;

}  // namespace

Longint TPageList::LineOf(const TRun& Run, Longint Step) const {
  if (!Run.IsRef()) return Run.First + Run.Stride * Step;
  const TRef& ref = FRefs[Run.Ref()];
  return ref.Base + (*ref.Lines)[ref.From + static_cast<std::size_t>(Step)];
}

Longint TPageList::StepsAtOrBefore(const TRun& Run, Longint Line) const {
  if (!Run.IsRef()) return Run.Stride == 0 ? 0 : std::min(Run.Count - 1, (Line - Run.First) / Run.Stride);
  const TRef& ref = FRefs[Run.Ref()];
  const auto first = ref.Lines->begin() + static_cast<std::ptrdiff_t>(ref.From);
  return static_cast<Longint>(std::upper_bound(first, first + Run.Count, Line - ref.Base) - first) - 1;
}

Longint TPageList::At(Longint Index) const {
  const auto run = std::upper_bound(FRuns.begin(), FRuns.end(), Index,
                                    [](Longint I, const TRun& R) { return I < R.FirstIndex; }) -
                   1;
  return LineOf(*run, Index - run->FirstIndex);
}

void TPageList::Add(Longint Line) {
  if (!FRuns.empty() && !FRuns.back().IsRef()) {
    TRun& last = FRuns.back();
    // A second entry always fits, since it sets the stride: 5 then 9 gives stride 4, 13 joins, and
    // 20 opens a new run.
    if (last.Count == 1) {
      last.Stride = Line - last.First;
      last.Count = 2;
      ++FCount;
      return;
    }
    if (Line - LastLineOf(last) == last.Stride) {
      ++last.Count;
      ++FCount;
      return;
    }
  }
  FRuns.push_back(TRun{Line, 0, 1, FCount});
  ++FCount;
}

void TPageList::AddLines(std::shared_ptr<const std::vector<Longint>> Lines, std::size_t From, std::size_t To,
                         Longint Base) {
  if (To <= From) return;
  if (To - From < MinReferencedLines) {
    for (std::size_t k = From; k < To; ++k) Add(Base + (*Lines)[k]);
    return;
  }
  const auto count = static_cast<Longint>(To - From);
  const Longint first = Base + (*Lines)[From];
  // Lines is moved from here, so first had to be read before. The reference notes the index its
  // run is about to get and must be pushed first; the run then stores FRefs.size(), the
  // reference's index plus one.
  FRefs.push_back(TRef{std::move(Lines), From, Base, FRuns.size()});
  FRuns.push_back(TRun{first, 0, count, FCount, FRefs.size()});
  FCount += count;
}

Longint TPageList::LastIndexAtOrBefore(Longint Line) const {
  const auto next = std::upper_bound(FRuns.begin(), FRuns.end(), Line,
                                     [](Longint L, const TRun& R) { return L < R.First; });
  if (next == FRuns.begin()) return -1;
  const TRun& run = *(next - 1);
  return run.FirstIndex + StepsAtOrBefore(run, Line);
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
  // A run with a reference is only shortened; the shared list stays as it is.
  run->Count = keep - run->FirstIndex;
  FRuns.erase(run + 1, FRuns.end());
  // The chunks' lists no run refers to any more are let go.
  while (!FRefs.empty() && FRefs.back().Run >= FRuns.size()) FRefs.pop_back();
  FCount = keep;
}

void TPageList::Clear() {
  FRuns.clear();
  FRefs.clear();
  FCount = 0;
}
