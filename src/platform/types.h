#pragma once
// Scalar types shared by every layer. Text positions, lengths, line and page numbers are 64-bit so that
// files beyond 2 GiB open; the narrow widths stay where arithmetic or stored formats depend on them.
#include <cstdint>

using Longint = std::int64_t;
using Word = std::uint16_t;
using Byte = std::uint8_t;
using SmallInt = std::int16_t;

struct TPoint {
  int X = 0;
  int Y = 0;
};

// A rectangle in device pixels; Right and Bottom are exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

inline bool operator==(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
