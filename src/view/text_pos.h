#pragma once
// Positions in the view. Display lines count from 0; a column is a 0-based character index within a
// display line (a virtual column in column selections). Document X is in pixels from the left end of
// every line.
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
