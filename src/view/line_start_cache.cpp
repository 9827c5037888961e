#include "view/line_start_cache.h"

#include <algorithm>

Longint TLineStartCache::Nearest(Longint Low, Longint High) const {
  const auto above = std::upper_bound(FStarts.begin(), FStarts.end(), High);
  if (above == FStarts.begin()) return -1;
  const Longint found = *(above - 1);
  return found >= Low ? found : -1;
}

void TLineStartCache::Add(Longint Start) {
  const auto at = std::lower_bound(FStarts.begin(), FStarts.end(), Start);
  if (at != FStarts.end() && *at - Start < Spacing / 2) return;
  if (at != FStarts.begin() && Start - *(at - 1) < Spacing / 2) return;
  if (FStarts.size() >= MaxEntries) return;
  FStarts.insert(at, Start);
}

void TLineStartCache::DropFrom(Longint Offset) {
  auto from = std::lower_bound(FStarts.begin(), FStarts.end(), Offset);
  if (from != FStarts.begin()) --from;
  FStarts.erase(from, FStarts.end());
}
