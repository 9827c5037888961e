#pragma once
// What the scanner and the line layout's fast path of TLinesBuffer share: the control bytes, tab
// stops, division by a pitch, and byte classification sixteen bytes at a time. Private to the text
// store's sources.
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <cstdint>
#include <limits>

#include "platform/types.h"

namespace line_scan {

inline constexpr char kTab = 9;
inline constexpr char kLF = 10;
inline constexpr char kFormFeed = 12;
inline constexpr char kCR = 13;
// Tabs past this width go to multiples of the default tab, whatever custom stops remain.
inline constexpr Longint kCustomTabLimit = 65536;

// Width / Divisor, in narrow division where it suffices: it is several times faster than the wide one.
inline Longint DivideBy(Longint Width, int Divisor) {
  return Width >= 0 && Width <= 0xFFFFFFFF ? static_cast<std::uint32_t>(Width) / static_cast<std::uint32_t>(Divisor)
                                           : Width / Divisor;
}

// Where a tab at Width moves the line to: the first custom stop not yet passed that lies beyond Width
// (while Width is below 65536), else the next multiple of DefaultTab. TabIndex moves past the stop.
inline Longint NextTab(Longint Width, int& TabIndex, int TabCount, const int* TabStops, int DefaultTab) {
  while (TabIndex < TabCount && Width < kCustomTabLimit) {
    const int stop = TabStops[TabIndex++];
    if (stop > Width) return stop;
  }
  return (DivideBy(Width, DefaultTab) + 1) * DefaultTab;
}

// ceil(2^64 / D) for D >= 2, which makes X / D = (X * it) >> 64 exact for every 0 <= X < 2^32 (as
// 2^64 >= 2^32 * D); 0 for D = 1, whose ceil(2^64) does not fit.
inline std::uint64_t ReciprocalOf(int D) {
  return D >= 2 ? std::numeric_limits<std::uint64_t>::max() / static_cast<unsigned>(D) + 1 : 0;
}

// X / D for X >= 0, by a multiplication when Reciprocal = ReciprocalOf(D) is not 0: a division
// would add its latency to every line that breaks.
inline Longint DivideBy(Longint X, int D, std::uint64_t Reciprocal) {
#if defined(__SIZEOF_INT128__)
  if (X <= 0xFFFFFFFF && Reciprocal != 0) {
    __extension__ using TWide = unsigned __int128;
    return static_cast<Longint>((static_cast<TWide>(X) * Reciprocal) >> 64);
  }
#endif
  return DivideBy(X, D);
}

#if defined(__SSE2__)
// Bit k: byte k of V is one a fixed-pitch font does not measure by counting: a control (line ends,
// tabs and form feeds among them) or 127..159 (see UniformWidthOf). Unsigned ranges as signed
// comparisons: x < 32 is (x ^ 0x80) < -96, 127 <= x <= 159 is (x + 1) < -95.
inline unsigned IrregularBytes(__m128i V) {
  const __m128i controls =
      _mm_cmplt_epi8(_mm_xor_si128(V, _mm_set1_epi8(static_cast<char>(0x80))), _mm_set1_epi8(static_cast<char>(0xA0)));
  const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(V, _mm_set1_epi8(1)), _mm_set1_epi8(static_cast<char>(0xA1)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(controls, upper)));
}

// As IrregularBytes, for a UTF-8 text also every byte from 128 on (each starts or continues a
// character that is measured by code point).
template <bool Utf8>
inline unsigned IrregularBytesOf(__m128i V) {
  if constexpr (Utf8) return IrregularBytes(V) | static_cast<unsigned>(_mm_movemask_epi8(V));
  return IrregularBytes(V);
}

// Bit k: byte k of V is a tab.
inline unsigned TabBytes(__m128i V) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(V, _mm_set1_epi8(kTab))));
}

// Bit k: byte k of V is a space or a hyphen.
inline unsigned BreakBytes(__m128i V) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(V, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(V, _mm_set1_epi8('-')))));
}
#endif

}  // namespace line_scan
