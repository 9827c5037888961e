/*
 * Looks up, records and drops line starts by binary search, which works only while both vectors
 * stay ascending; Add keeps that order by inserting at the position its search found.
 */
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
  // With Spacing at 16384, a start 8191 bytes from a neighbour is skipped, while one 8192 bytes
  // away passes this test.
  if (at != FStarts.end() && *at - Start < Spacing / 2) return;
  if (at != FStarts.begin() && Start - *(at - 1) < Spacing / 2) return;
  if (FStarts.size() >= MaxEntries) return;
  FStarts.insert(at, Start);
}

Longint TLineStartCache::ChainBefore(Longint Start) const {
  const auto at = std::lower_bound(FChain.begin(), FChain.end(), Start);
  if (at == FChain.end() || *at != Start || at == FChain.begin()) return -1;
  return *(at - 1);
}

void TLineStartCache::DropFrom(Longint Offset) {
  FChain.clear();
  auto from = std::lower_bound(FStarts.begin(), FStarts.end(), Offset);
  if (from != FStarts.begin()) --from;
  FStarts.erase(from, FStarts.end());
}
