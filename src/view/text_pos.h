#pragma once
// Positions in the view. Display lines count from 0; a column is a 0-based character index within a
// display line (a virtual column in column selections). Document X is in pixels from the left end of
// every line.
#include <algorithm>
#include <climits>

#include "platform/types.h"
#include "textstore/sel_modes.h"

struct TTextPos {
  Longint Col = 0;
  Longint Line = 0;
  bool operator==(const TTextPos&) const = default;
};

// Line first, then column.
inline bool IsBefore(const TTextPos& A, const TTextPos& B) {
  return A.Line < B.Line || (A.Line == B.Line && A.Col < B.Col);
}

// A point of the document: pixel X within the line, and the display line.
struct TTextPoint {
  Longint X = 0;
  Longint Line = 0;
  bool operator==(const TTextPoint&) const = default;
};

// A pixel value as the int that window calls take. Window coordinates of far-away lines or pixels do
// not fit an int (the host clips anyway); half the int range keeps the sum of two valid.
inline int ClampToInt(Longint Value) { return static_cast<int>(std::clamp<Longint>(Value, INT_MIN / 2, INT_MAX / 2)); }
