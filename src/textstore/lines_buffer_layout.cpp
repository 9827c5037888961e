#include "textstore/lines_buffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/printer.h"
#include "platform/text_encoding.h"
#include "textstore/line_scan.h"

using namespace line_scan;

namespace {

// Longest run DrawText hands the canvas at once; TextWidth's limit.
constexpr Longint kMaxRun = 32767;

#if defined(__SSE2__)
// The index of the last space or hyphen in Bytes[From .. To - 1], or -1; sixteen bytes at a time.
inline Longint LastBreakBefore(const Byte* Bytes, Longint From, Longint To) {
  for (; To - From >= 16; To -= 16) {
    const unsigned breaks = BreakBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + To - 16)));
    if (breaks != 0) return To - 16 + (31 - __builtin_clz(breaks));
  }
  for (; To > From; --To) {
    if (Bytes[To - 1] == ' ' || Bytes[To - 1] == '-') return To - 1;
  }
  return -1;
}

// The first byte of Bytes[From .. End - 1] that is neither a space nor a hyphen, End when there is
// none, -1 when that would take bytes from Avail on.
inline Longint FirstSolidFrom(const Byte* Bytes, Longint From, Longint End, Longint Avail) {
  for (; From < End; From += 16) {
    if (From + 16 > Avail) return -1;
    const unsigned solid = ~BreakBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + From))) & 0xFFFF;
    if (solid != 0) return std::min(End, From + __builtin_ctz(solid));
  }
  return End;
}

// How TUniformLine classifies 64 bytes at a time: bit k of Tabs is set when byte k is a tab, of
// Others when it is any other irregular byte.
template <bool Utf8>
struct TSse2Classifier {
  static constexpr bool kUtf8 = Utf8;
  static void Classify64(const Byte* At, std::uint64_t& Tabs, std::uint64_t& Others) {
    const auto* at = reinterpret_cast<const __m128i*>(At);
    const __m128i a = _mm_loadu_si128(at), b = _mm_loadu_si128(at + 1), c = _mm_loadu_si128(at + 2),
                  d = _mm_loadu_si128(at + 3);
    Tabs = TabBytes(a) | std::uint64_t{TabBytes(b)} << 16 | std::uint64_t{TabBytes(c)} << 32 |
           std::uint64_t{TabBytes(d)} << 48;
    Others = (IrregularBytesOf<Utf8>(a) | std::uint64_t{IrregularBytesOf<Utf8>(b)} << 16 |
              std::uint64_t{IrregularBytesOf<Utf8>(c)} << 32 | std::uint64_t{IrregularBytesOf<Utf8>(d)} << 48) &
             ~Tabs;
  }
};

// KORVEL_NO_AVX2 leaves the 16-byte vectors everywhere (to test them on processors with AVX2).
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(KORVEL_NO_AVX2)
#define KORVEL_LAYOUT_AVX2 1
// The same with 32-byte vectors, for processors that have them (half the instructions).
template <bool Utf8>
struct TAvx2Classifier {
  static constexpr bool kUtf8 = Utf8;
  [[gnu::target("avx2")]] static void Classify64(const Byte* At, std::uint64_t& Tabs, std::uint64_t& Others) {
    const auto* at = reinterpret_cast<const __m256i*>(At);
    const __m256i low = _mm256_loadu_si256(at), high = _mm256_loadu_si256(at + 1);
    Tabs = Tabs32(low) | std::uint64_t{Tabs32(high)} << 32;
    Others = (Irregular32(low) | std::uint64_t{Irregular32(high)} << 32) & ~Tabs;
  }
  [[gnu::target("avx2")]] static std::uint32_t Tabs32(__m256i V) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(V, _mm256_set1_epi8(kTab))));
  }
  // As IrregularBytes.
  [[gnu::target("avx2")]] static std::uint32_t Irregular32(__m256i V) {
    const __m256i controls = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xA0)),
                                               _mm256_xor_si256(V, _mm256_set1_epi8(static_cast<char>(0x80))));
    const __m256i upper =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xA1)), _mm256_add_epi8(V, _mm256_set1_epi8(1)));
    const auto irregular = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(controls, upper)));
    if constexpr (Utf8) return irregular | static_cast<std::uint32_t>(_mm256_movemask_epi8(V));
    return irregular;
  }
};

// Whether this processor (and its operating system) can run TAvx2Classifier.
const bool kHaveAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// Under Wraps, where the runs after a line's tabs start, and their offsets (see TUniformLine). Kept
// outside TUniformLine, whose other members the compiler can then keep in registers.
struct TUniformRuns {
  static constexpr int kMax = 16;
  std::array<Longint, kMax> Starts;
  std::array<Longint, kMax> Offsets;
};

// The usual case of NextLine in one pass: a fixed-pitch font and a line of printable bytes and tabs
// that ends inside Bytes[0 .. Avail - 1] (the current block from the line's start on). Through
// ScanLine and ScanText a line costs their setup and state, and mispredicted branches where it ends
// and at its tabs; this is what made layout slow, as lines are short. Here the bytes are classified
// by windows: first 126 at once, which hold most lines whole, then 16 at a time up to the block's
// end. A window is two halves of 63 bytes whose masks carry a 64th bit that is always set, so that
// where the line ends in them follows by arithmetic alone (a branch there would be mispredicted for
// every other line). Under Wraps only a line that passes the limit is looked at for the byte that
// does not fit (widths only grow along a line), and the last space or hyphen before that byte is
// searched backwards from there.
//
// It decides as ScanLine does. What it leaves to the general way: other control bytes and 127..159,
// a lone CR, not even the first character fitting, under Wraps more than kMaxRuns tabs, a line not
// ending while 16 bytes remain. Every member is inlined into the caller, whose registers then hold
// the state (a member left out of line would make them all live in memory).
template <class TClassifier, bool Wraps>
class TUniformLine {
 public:
  // Limit >= 0 under Wraps.
  [[gnu::always_inline]] TUniformLine(const Byte* Bytes, Longint Avail, Longint Limit, int Pitch,
                                      std::uint64_t PitchReciprocal, int DefaultTab, int TabCount, const int* TabStops,
                                      TUniformRuns& Runs)
      : FBytes(Bytes), FAvail(Avail), FLimit(Limit), FPitch(Pitch), FPitchReciprocal(PitchReciprocal),
        FDefaultTab(DefaultTab), FTabCount(TabCount), FTabStops(TabStops), FRunHistory(Runs) {}

  // The start of the next line (relative to Bytes, at least 1), Count and Width being those of this
  // line; 0 when the general way has to lay it out. The result comes back in a register: the next
  // call depends on it, and a round trip through memory would add to every line.
  [[gnu::always_inline]] Longint LayOut(Longint& Count, Longint& Width) {
    TOutcome outcome = oGoOn;
    for (; outcome == oGoOn && FAt + 128 <= FAvail; FAt += 126) outcome = ScanWindow();
    for (; outcome == oGoOn && FAt + 16 <= FAvail; FAt += 16) outcome = ScanTail();
    if (outcome != oDone) return 0;
    if (FFail >= 0) return Break(Count, Width);
    // The line ends at a line end or a form feed.
    const Longint end = FLineEnd;
    const Byte c = FBytes[end];
    Count = end;
    Width = FOffset + end * FPitch;
    if (c == kLF) return end + 1;
    // A form feed stands on a line of its own: it ends the line before it, or forms a line.
    if (c == kFormFeed) return end == 0 ? 1 : end;
    if (c == kCR && end + 1 < FAvail && FBytes[end + 1] == kLF) return end + 2;
    return 0;
  }

 private:
  static constexpr int kMaxRuns = TUniformRuns::kMax;
  static constexpr std::uint64_t kSentinel = std::uint64_t{1} << 63;
  enum TOutcome { oGoOn, oDone, oGiveUp };

  // The window of 126 bytes at FAt.
  [[gnu::always_inline]] TOutcome ScanWindow() {
    std::uint64_t tabs, others, moreTabs, moreOthers;  // bytes 0 .. 62 and 63 .. 125
    TClassifier::Classify64(FBytes + FAt, tabs, others);
    TClassifier::Classify64(FBytes + FAt + 63, moreTabs, moreOthers);
    others |= kSentinel;
    moreOthers |= kSentinel;
    // The first irregular byte that is not a tab; 63 for the first half means none there, and then
    // the second half counts.
    const int first = __builtin_ctzll(others);
    const std::uint64_t secondCounts = 0 - static_cast<std::uint64_t>((first + 1) >> 6);
    const int stop = first + static_cast<int>(static_cast<std::uint64_t>(__builtin_ctzll(moreOthers)) & secondCounts);
    // The tabs before it: below the lowest bit of each half, in the second only when it counts.
    tabs &= (others - 1) & ~others;
    moreTabs &= (moreOthers - 1) & ~moreOthers & secondCounts;
    for (; tabs != 0; tabs &= tabs - 1) {
      if (const TOutcome outcome = TakeTab(FAt + __builtin_ctzll(tabs)); outcome != oGoOn) return outcome;
    }
    for (; moreTabs != 0; moreTabs &= moreTabs - 1) {
      if (const TOutcome outcome = TakeTab(FAt + 63 + __builtin_ctzll(moreTabs)); outcome != oGoOn) return outcome;
    }
    return EndRun(stop, 126);
  }

  // The window of 16 bytes at FAt.
  [[gnu::always_inline]] TOutcome ScanTail() {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FBytes + FAt));
    std::uint64_t tabs = TabBytes(bytes);
    const std::uint64_t others = (IrregularBytesOf<TClassifier::kUtf8>(bytes) & ~tabs) | std::uint64_t{1} << 16;
    const int stop = __builtin_ctzll(others);
    for (tabs &= (others - 1) & ~others; tabs != 0; tabs &= tabs - 1) {
      if (const TOutcome outcome = TakeTab(FAt + __builtin_ctzll(tabs)); outcome != oGoOn) return outcome;
    }
    return EndRun(stop, 16);
  }

  // The run goes on to byte Stop of the window (of Size bytes): the line ends there unless Stop is
  // Size. Widths only grow along a line, so under Wraps a line that is not too wide up to here has
  // no byte before that does not fit; otherwise FindFail looks for it.
  [[gnu::always_inline]] TOutcome EndRun(int Stop, int Size) {
    FLineEnd = FAt + Stop;
    if constexpr (Wraps) {
      if (FOffset + FLineEnd * FPitch > FLimit) {
        if (const TOutcome outcome = FindFail(FLineEnd); outcome != oGoOn) return outcome;
      }
    }
    return Stop == Size ? oGoOn : oDone;
  }

  // Under Wraps, for a line too wide before End: the first byte that does not fit, run by run (each
  // ends at a tab, the last at End). In the first run whose end passes the limit it is the first
  // byte from the limit on that is not a space or a hyphen (those may stand beyond it), else the
  // tab that ends that run. oGoOn when there is none yet (spaces up to End). FRunStart, FOffset and
  // FRuns then describe the failing run.
  [[gnu::always_inline]] TOutcome FindFail(Longint End) {
    for (int run = 0;; ++run) {
      const Longint start = run == 0 ? 0 : FRunHistory.Starts[static_cast<size_t>(run - 1)];
      const Longint offset = run == 0 ? 0 : FRunHistory.Offsets[static_cast<size_t>(run - 1)];
      const Longint end = run < FRuns ? FRunHistory.Starts[static_cast<size_t>(run)] - 1 : End;
      Longint fail = -1;
      if (offset + end * FPitch > FLimit) {
        // The first byte past the limit: the first j with offset + (j + 1) * FPitch > FLimit.
        const Longint over = std::max(start, DivideBy(FLimit - offset, FPitch, FPitchReciprocal));
        fail = FirstSolidFrom(FBytes, over, end, FAvail);
        if (fail < 0) return oGiveUp;
        if (fail == end) fail = run < FRuns ? end : -1;  // its tab passes the limit too
      } else if (run < FRuns &&
                 FRunHistory.Offsets[static_cast<size_t>(run)] + FRunHistory.Starts[static_cast<size_t>(run)] * FPitch >
                     FLimit) {
        fail = end;  // the tab
      }
      if (fail >= 0) {
        FFail = fail;
        FRunStart = start;
        FOffset = offset;
        FRuns = run;
        return oDone;
      }
      if (run == FRuns) return oGoOn;
    }
  }

  // The tab at At ends the current run and starts another.
  [[gnu::always_inline]] TOutcome TakeTab(Longint At) {
    const Longint after = NextTab(FOffset + At * FPitch, FTabIndex, FTabCount, FTabStops, FDefaultTab);
    if constexpr (Wraps) {
      if (FRuns == kMaxRuns) return oGiveUp;
    }
    FRunStart = At + 1;
    FOffset = after - FRunStart * FPitch;
    if constexpr (Wraps) {
      FRunHistory.Starts[static_cast<size_t>(FRuns)] = FRunStart;
      FRunHistory.Offsets[static_cast<size_t>(FRuns++)] = FOffset;
    }
    return oGoOn;
  }

  // The byte at FFail did not fit: the line ends after the last space or hyphen before it, or else
  // before that byte. The result as LayOut's.
  [[gnu::always_inline]] Longint Break(Longint& Count, Longint& Width) const {
    const Longint lastBreak = LastBreakBefore(FBytes, 0, FFail);
    if (lastBreak >= 0) {
      // Its width comes from the run that holds it, mostly the last one.
      Longint offset = FOffset;
      if (lastBreak < FRunStart) {
        int run = FRuns - 1;
        while (run > 0 && FRunHistory.Starts[static_cast<size_t>(run - 1)] > lastBreak) --run;
        offset = run > 0 ? FRunHistory.Offsets[static_cast<size_t>(run - 1)] : 0;
      }
      Count = lastBreak + 1;
      Width = offset + (lastBreak + 1) * FPitch;
      return lastBreak + 1;
    }
    Count = FFail;
    Width = FOffset + FFail * FPitch;
    return FFail;  // 0 when not even the first character fits
  }

  const Byte* FBytes;
  Longint FAvail;
  Longint FLimit;
  int FPitch;
  std::uint64_t FPitchReciprocal;
  int FDefaultTab;
  int FTabCount;
  const int* FTabStops;
  Longint FAt = 0;        // the window being looked at (past the last one after LayOut)
  Longint FLineEnd = 0;   // where the line ended (oDone without FFail)
  Longint FFail = -1;     // the byte that did not fit (oDone), or -1
  // The current run of printable bytes starts at FRunStart, after the last tab; the width before its
  // byte j is FOffset + j * FPitch.
  Longint FRunStart = 0;
  Longint FOffset = 0;
  int FTabIndex = 0;
  // Under Wraps, the number of runs after tabs, and their history.
  int FRuns = 0;
  TUniformRuns& FRunHistory;
};

// Bit k: byte k of V is a control (below 32, or 127).
inline unsigned ControlBytes(__m128i V) {
  const __m128i low =
      _mm_cmplt_epi8(_mm_xor_si128(V, _mm_set1_epi8(static_cast<char>(0x80))), _mm_set1_epi8(static_cast<char>(0xA0)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(V, _mm_set1_epi8(0x7F)))));
}

// Bit k: byte k of V lies in Low .. High (bytes from 128 on, as signed values).
inline unsigned BytesIn(__m128i V, int Low, int High) {
  if (Low == -128) return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(V, _mm_set1_epi8(static_cast<char>(High + 1)))));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(V, _mm_set1_epi8(static_cast<char>(Low - 1))),
                                                               _mm_cmplt_epi8(V, _mm_set1_epi8(static_cast<char>(High + 1))))));
}

// The two-byte UTF-8 sequences of one cell in every fixed-pitch font: U+0080 .. U+02FF, U+0380 ..
// U+047F and U+04C0 .. U+057F (Latin, Greek, Cyrillic, Armenian, without the combining marks).
inline unsigned OneCellLeads(__m128i V) {
  // Each range Low .. High moved to the bottom of the signed bytes takes one addition and one
  // comparison; one mask for all three.
  const auto in = [V](int Low, int High) {
    return _mm_cmplt_epi8(_mm_add_epi8(V, _mm_set1_epi8(static_cast<char>(0x80 - Low))),
                          _mm_set1_epi8(static_cast<char>(-128 + High - Low + 1)));
  };
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(in(0xC2, 0xCB), in(0xCE, 0xD1)), in(0xD3, 0xD5))));
}

// The set bits of a 16-bit mask, without the library call a baseline x86-64 build makes of popcount.
inline int Popcount16(unsigned X) {
  X = X - ((X >> 1) & 0x5555u);
  X = (X & 0x3333u) + ((X >> 2) & 0x3333u);
  X = (X + (X >> 4)) & 0x0F0Fu;
  return static_cast<int>((X + (X >> 8)) & 0x1Fu);
}

// The number of characters (bytes that are no continuation bytes) in Bytes[0 .. End - 1].
inline Longint CellsBefore(const Byte* Bytes, Longint End) {
  Longint continuations = 0, at = 0;
  for (; at + 16 <= End; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + at));
    continuations += Popcount16(BytesIn(v, -128, -65));
  }
  for (; at < End; ++at) continuations += (Bytes[at] & 0xC0) == 0x80;
  return End - continuations;
}

// Where a line of a fixed-pitch font ends when the character at Fail, after FailCells cells, does not
// fit: after the last break (BreakEnd, -1: none, after BreakCells cells), else before that character;
// 0 (the general way) when not even the first character fits.
inline Longint EndBeforeLimit(Longint BreakEnd, Longint BreakCells, Longint Fail, Longint FailCells, int Pitch,
                              Longint& Count, Longint& Width) {
  if (BreakEnd >= 0) {
    Count = BreakEnd;
    Width = BreakCells * Pitch;
    return BreakEnd;
  }
  if (Fail == 0) return 0;
  Count = Fail;
  Width = FailCells * Pitch;
  return Fail;
}

// What LayOutUniformUtf8Line needs of a window of bytes: bit k for byte k from 128 on, a continuation
// byte, a lead of OneCellLeads, a control.
struct TUtf8WindowMasks {
  std::uint64_t High, Continuations, Leads, Controls;
};

struct TSse2Utf8Window {
  static constexpr int kSize = 16;
  static TUtf8WindowMasks Of(const Byte* At) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
    return {static_cast<unsigned>(_mm_movemask_epi8(v)), BytesIn(v, -128, -65), OneCellLeads(v), ControlBytes(v)};
  }
  static int Popcount(std::uint64_t X) { return Popcount16(static_cast<unsigned>(X)); }
};

#if defined(KORVEL_LAYOUT_AVX2)
// The same 32 bytes at a time, for processors with AVX2 (which all have popcnt).
struct TAvx2Utf8Window {
  static constexpr int kSize = 32;
  [[gnu::target("avx2")]] static TUtf8WindowMasks Of(const Byte* At) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(At));
    const __m256i leads = _mm256_or_si256(_mm256_or_si256(In(v, 0xC2, 0xCB), In(v, 0xCE, 0xD1)), In(v, 0xD3, 0xD5));
    const __m256i controls = _mm256_or_si256(In(v, 0x00, 0x1F), _mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7F)));
    return {Mask(v), Mask(In(v, 0x80, 0xBF)), Mask(leads), Mask(controls)};
  }
  [[gnu::target("avx2")]] static std::uint64_t Mask(__m256i M) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(M))};
  }
  // Bytes in Low .. High, moved to the bottom of the signed bytes: one addition and one comparison.
  [[gnu::target("avx2")]] static __m256i In(__m256i V, int Low, int High) {
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(-128 + High - Low + 1)),
                             _mm256_add_epi8(V, _mm256_set1_epi8(static_cast<char>(0x80 - Low))));
  }
  [[gnu::target("popcnt")]] static int Popcount(std::uint64_t X) { return __builtin_popcountll(X); }
};
#endif

// NextLine's fast path for a UTF-8 text in a fixed-pitch font whose line holds ASCII and the one-cell
// two-byte sequences of OneCellLeads, and no tab: every character takes one pitch, so the line is
// measured by counting its bytes less its continuation bytes, a Window at a time. It decides as
// ScanLine does; anything else (a tab, another control than the line end, other sequences, invalid
// bytes, a line not ending while a window remains, spaces past the limit up to such a place) is left
// to the general way (result 0). Limit 0: no wrap.
template <class Window>
[[gnu::always_inline]] inline Longint LayOutUniformUtf8LineWith(const Byte* Bytes, Longint Avail, Longint Limit,
                                                                int Pitch, Longint& Count, Longint& Width) {
  constexpr int kSize = Window::kSize;
  constexpr std::uint64_t kAll = (std::uint64_t{1} << kSize) - 1;
  const Longint maxCells = Limit == 0 ? std::numeric_limits<Longint>::max() : Limit / Pitch;
  Longint cells = 0;
  std::uint64_t carry = 0;  // the last byte looked at was a lead: the next one continues it
  for (Longint at = 0; at + kSize <= Avail; at += kSize) {
    const TUtf8WindowMasks m = Window::Of(Bytes + at);
    const std::uint64_t expected = ((m.Leads << 1) | carry) & kAll;
    // Where the way of counting stops: a control, another byte from 128 on, a continuation byte out of
    // place or missing.
    const std::uint64_t stops = m.Controls | (m.High & ~m.Leads & ~m.Continuations) | (m.Continuations ^ expected);
    const int first = __builtin_ctzll(stops | (kAll + 1));
    const Longint before = cells + first - Window::Popcount(m.Continuations & ((std::uint64_t{1} << first) - 1));
    if (before > maxCells) {
      // The character that does not fit is in this window: the first from the limit on that is no
      // space or hyphen.
      // The last break in the window is remembered on the way, with its cells.
      Longint n = cells;
      Longint fail = -1;
      Longint breakEnd = -1, breakCells = 0;
      for (int k = 0; k < first; ++k) {
        const Byte b = Bytes[at + k];
        if ((b & 0xC0) == 0x80) continue;
        const bool isBreak = b == ' ' || b == '-';
        if (n + 1 > maxCells && !isBreak) {
          fail = at + k;
          break;
        }
        ++n;
        if (isBreak) {
          breakEnd = at + k + 1;
          breakCells = n;
        }
      }
      if (fail < 0) return 0;
      if (breakEnd < 0) {
        const Longint lastBreak = LastBreakBefore(Bytes, 0, at);
        if (lastBreak >= 0) {
          breakEnd = lastBreak + 1;
          breakCells = CellsBefore(Bytes, breakEnd);
        }
      }
      return EndBeforeLimit(breakEnd, breakCells, fail, n, Pitch, Count, Width);
    }
    if (first < kSize) {
      const Longint end = at + first;
      const Byte c = Bytes[end];
      Count = end;
      Width = before * Pitch;
      if (c == kLF) return end + 1;
      if (c == kFormFeed) return end == 0 ? 1 : end;
      if (c == kCR && end + 1 < Avail && Bytes[end + 1] == kLF) return end + 2;
      return 0;
    }
    cells = before;
    carry = m.Leads >> (kSize - 1);
  }
  return 0;
}

Longint LayOutUniformUtf8Line(const Byte* Bytes, Longint Avail, Longint Limit, int Pitch, Longint& Count,
                              Longint& Width) {
  return LayOutUniformUtf8LineWith<TSse2Utf8Window>(Bytes, Avail, Limit, Pitch, Count, Width);
}
#if defined(KORVEL_LAYOUT_AVX2)
[[gnu::target("avx2,popcnt")]] Longint LayOutUniformUtf8LineAvx2(const Byte* Bytes, Longint Avail, Longint Limit,
                                                                int Pitch, Longint& Count, Longint& Width) {
  return LayOutUniformUtf8LineWith<TAvx2Utf8Window>(Bytes, Avail, Limit, Pitch, Count, Width);
}
#endif

// NextLine's fast path for a UTF-8 text in a fixed-pitch font when LayOutUniformUtf8Line cannot count
// its line: printable ASCII and well-formed two- and three-byte sequences of one or two cells (the CJK
// ideographs, kana and Hangul among them), and no tab, taken character by character without the
// general way's state. It decides as ScanLine does: a space or hyphen may stand beyond the limit and
// the line breaks after the last one. Anything else (another control than the line end, a zero-width,
// four-byte or invalid sequence, a line running to Avail) is left to the general way (result 0).
// Limit 0: no wrap.
Longint LayOutUniformUtf8Cells(const Byte* Bytes, Longint Avail, Longint Limit, int Pitch,
                               const TCodePointWidths& CodePoints, Longint& Count, Longint& Width) {
  const Longint maxCells = Limit == 0 ? std::numeric_limits<Longint>::max() : Limit / Pitch;
  const Word one = static_cast<Word>(Pitch), two = static_cast<Word>(2 * Pitch);
  Longint cells = 0, breakAt = -1, breakCells = 0;
  Longint at = 0;
  while (at < Avail) {
    const Byte b = Bytes[at];
    int length = 1;
    int charCells = 1;
    std::uint32_t four;
    if (at + 4 <= Avail && (std::memcpy(&four, Bytes + at, 4), (four & 0xC0C0F0u) == 0x8080E0u) && b != 0xE0 && b != 0xED) {
      // The common case of CJK text: a three-byte sequence without the overlong and surrogate forms,
      // its bytes tested at once (x86 is little-endian: the lead byte lowest).
      const char32_t code = ((four & 0x0Fu) << 12) | ((four >> 2) & 0xFC0u) | ((four >> 16) & 0x3Fu);
      const Word pixels = CodePoints.Of(code);
      if (pixels == two) {
        charCells = 2;
      } else if (pixels != one) {
        return 0;
      }
      length = 3;
    } else if (b >= 0x20 && b < 0x7F) {
      if (b == ' ' || b == '-') {
        ++cells;
        ++at;
        breakAt = at;
        breakCells = cells;
        continue;
      }
    } else if (b >= 0xC2 && b < 0xF0) {
      char32_t code;
      if (b < 0xE0) {
        if (at + 1 >= Avail || (Bytes[at + 1] & 0xC0) != 0x80) return 0;
        code = (char32_t{b & 0x1Fu} << 6) | (Bytes[at + 1] & 0x3Fu);
        length = 2;
      } else {
        if (at + 2 >= Avail) return 0;
        const Byte b1 = Bytes[at + 1], b2 = Bytes[at + 2];
        // Continuation bytes, no overlong form (E0 80 .. 9F) and no surrogate (ED A0 .. BF).
        if (((b1 ^ 0x80) | (b2 ^ 0x80)) >= 0x40 || (b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0)) return 0;
        code = (char32_t{b & 0x0Fu} << 12) | (char32_t{b1 & 0x3Fu} << 6) | (b2 & 0x3Fu);
        length = 3;
      }
      const Word pixels = CodePoints.Of(code);
      if (pixels == two) {
        charCells = 2;
      } else if (pixels != one) {
        return 0;
      }
    } else {
      if (b != kLF && b != kFormFeed && b != kCR) return 0;
      Count = at;
      Width = cells * Pitch;
      if (b == kLF) return at + 1;
      if (b == kFormFeed) return at == 0 ? 1 : at;
      return at + 1 < Avail && Bytes[at + 1] == kLF ? at + 2 : 0;
    }
    if (cells + charCells > maxCells) return EndBeforeLimit(breakAt, breakCells, at, cells, Pitch, Count, Width);
    cells += charCells;
    at += length;
  }
  return 0;
}

// TUniformLine for every processor, and for those with 32-byte vectors; under Utf8 a line with a byte
// from 128 on is left to the general way.
template <bool Wraps, bool Utf8>
Longint LayOutUniformLine(const Byte* Bytes, Longint Avail, Longint Limit, int Pitch, std::uint64_t PitchReciprocal,
                          int DefaultTab, int TabCount, const int* TabStops, Longint& Count, Longint& Width) {
  TUniformRuns runs;
  return TUniformLine<TSse2Classifier<Utf8>, Wraps>(Bytes, Avail, Limit, Pitch, PitchReciprocal, DefaultTab, TabCount,
                                              TabStops, runs)
      .LayOut(Count, Width);
}
#if defined(KORVEL_LAYOUT_AVX2)
template <bool Wraps, bool Utf8>
[[gnu::target("avx2")]] Longint LayOutUniformLineAvx2(const Byte* Bytes, Longint Avail, Longint Limit, int Pitch,
                                                      std::uint64_t PitchReciprocal, int DefaultTab, int TabCount,
                                                      const int* TabStops, Longint& Count, Longint& Width) {
  TUniformRuns runs;
  return TUniformLine<TAvx2Classifier<Utf8>, Wraps>(Bytes, Avail, Limit, Pitch, PitchReciprocal, DefaultTab, TabCount,
                                              TabStops, runs)
      .LayOut(Count, Width);
}
#endif
#endif

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout and drawing

#if defined(__SSE2__)
[[gnu::always_inline]] inline Longint TLinesBuffer::LayOutUniform(const Byte* Bytes, Longint Avail, Longint& Width,
                                                                    Longint& Count) {
  const int tabCount = EffectiveTabCount();
  const int* tabStops = FLayout.TabPixels.data();
  const int pitch = FLayout.UniformWidth;
  const std::uint64_t reciprocal = FLayout.UniformReciprocal;
  const int defaultTab = FLayout.DefaultTab;
  const bool utf8 = GetEncoding() == teUtf8;
  if (utf8) {
    // A line that starts with a three-byte sequence (CJK, as a rule) is no line of one-cell characters.
    const TCodePointWidths* codePoints = FLayout.For(teUtf8);
    const bool cells = codePoints != nullptr && Avail > 0 && Bytes[0] >= 0xE0;
    if (!cells) {
#if defined(KORVEL_LAYOUT_AVX2)
      const Longint next = kHaveAvx2 ? LayOutUniformUtf8LineAvx2(Bytes, Avail, MaxWidth, pitch, Count, Width)
                                     : LayOutUniformUtf8Line(Bytes, Avail, MaxWidth, pitch, Count, Width);
#else
      const Longint next = LayOutUniformUtf8Line(Bytes, Avail, MaxWidth, pitch, Count, Width);
#endif
      if (next > 0) return next;
    }
    if (codePoints != nullptr) {
      if (const Longint next = LayOutUniformUtf8Cells(Bytes, Avail, MaxWidth, pitch, *codePoints, Count, Width); next > 0) {
        return next;
      }
    }
  }
#if defined(KORVEL_LAYOUT_AVX2)
  if (kHaveAvx2) {
    if (utf8) {
      return MaxWidth == 0 ? LayOutUniformLineAvx2<false, true>(Bytes, Avail, 0, pitch, reciprocal, defaultTab,
                                                                tabCount, tabStops, Count, Width)
                           : LayOutUniformLineAvx2<true, true>(Bytes, Avail, MaxWidth, pitch, reciprocal, defaultTab,
                                                               tabCount, tabStops, Count, Width);
    }
    return MaxWidth == 0 ? LayOutUniformLineAvx2<false, false>(Bytes, Avail, 0, pitch, reciprocal, defaultTab,
                                                               tabCount, tabStops, Count, Width)
                         : LayOutUniformLineAvx2<true, false>(Bytes, Avail, MaxWidth, pitch, reciprocal, defaultTab,
                                                              tabCount, tabStops, Count, Width);
  }
#endif
  if (utf8) {
    return MaxWidth == 0 ? LayOutUniformLine<false, true>(Bytes, Avail, 0, pitch, reciprocal, defaultTab, tabCount,
                                                          tabStops, Count, Width)
                         : LayOutUniformLine<true, true>(Bytes, Avail, MaxWidth, pitch, reciprocal, defaultTab,
                                                         tabCount, tabStops, Count, Width);
  }
  return MaxWidth == 0 ? LayOutUniformLine<false, false>(Bytes, Avail, 0, pitch, reciprocal, defaultTab, tabCount,
                                                         tabStops, Count, Width)
                       : LayOutUniformLine<true, false>(Bytes, Avail, MaxWidth, pitch, reciprocal, defaultTab,
                                                        tabCount, tabStops, Count, Width);
}
#endif

inline void TLinesBuffer::ToDisplayWidth(Longint Start, Longint Count, Longint& Width) {
  if (FDisplay.AverageWidth != FLayout.AverageWidth) Width = TextWidth(Start, Start + Count);
}

bool TLinesBuffer::NextLine(Longint& Pos, Longint& Width, Longint& Count) {
  // Held in a register from here on: the next call starts from the Pos this one gives.
  const Longint start = std::max<Longint>(0, Pos);
  Pos = start;
  Count = 0;
  Width = 0;
  if (start >= FSize) return false;
  if ((FValid & fiAll) != fiAll) RequireFontInfo(fiAll);
#if defined(__SSE2__)
  if (FLayout.UniformWidth > 0 && MaxWidth >= 0) {
    const char* p = GetCharPtr(start);
    const Longint next = LayOutUniform(reinterpret_cast<const Byte*>(p),
                                       std::min<Longint>(FBlockLast - p + 1, FSize - start), Width, Count);
    if (next > 0) {
      Pos = start + next;
      ToDisplayWidth(start, Count, Width);
      return true;
    }
  }
#endif
  return ScanNextLine(Pos, Width, Count);
}

bool TLinesBuffer::ScanNextLine(Longint& Pos, Longint& Width, Longint& Count) {
  const Longint start = Pos;
  const char* p = GetCharPtr(start);
#if defined(__SSE2__)
  const Longint inBlock = FBlockLast - p + 1;
  if (FLayout.UniformWidth > 0 && MaxWidth >= 0 && inBlock < kCopiedLine && start + inBlock < FSize) {
    // A line running into the block's end (once a block): its first bytes, copied out, are laid out
    // as in a block, which costs a fraction of the general way.
    std::array<char, kCopiedLine> copy;
    const Longint copied = ReadText(copy.data(), start, kCopiedLine);
    if (const Longint next = LayOutUniform(reinterpret_cast<const Byte*>(copy.data()), copied, Width, Count);
        next > 0) {
      Pos = start + next;
      ToDisplayWidth(start, Count, Width);
      return true;
    }
    p = GetCharPtr(start);
  }
#endif
  TScanState state;
  bool ended = false;
  // Most lines end inside the block that holds their start: scan it directly. A line that runs on,
  // or ends on a CR at the block's end (whose LF may follow in the next block), takes the general way.
  const char* first = FBlockFirst;
  Longint index = p - first;
  const TCodePointWidths* codePoints = FLayout.For(GetEncoding());
  Longint last = std::min<Longint>(FBlockLast - first, FSize - 1 - (start - index));
  // A UTF-8 sequence cut by the block's end is left to the general way, as a CR there is.
  if (codePoints != nullptr && start - index + last + 1 < FSize) {
    last -= Utf8CutTail(reinterpret_cast<const Byte*>(p), reinterpret_cast<const Byte*>(first + last + 1));
  }
  if (last >= index &&
      ScanLine(first, index, first[last] == kCR ? last - 1 : last, MaxWidth, true, state, FLayout.Widths.data(),
               FLayout.DefaultTab, EffectiveTabCount(), FLayout.TabPixels.data(), FLayout.UniformWidth, codePoints)) {
    ended = true;
    Pos = start + (index - (p - first));
  } else {
    state = TScanState();
    Pos = ScanText(start, FSize, MaxWidth, true, FLayout, state, ended);
  }
  if (Pos == start) {
    // Not even the first character fits: it takes the line on its own, so layout always advances.
    std::array<char, 4> character{};
    const int avail = static_cast<int>(std::min<Longint>(codePoints != nullptr ? 4 : 1, FSize - start));
    for (int k = 0; k < avail; ++k) character[static_cast<size_t>(k)] = static_cast<char>(ByteAt(start + k));
    const int length = codePoints != nullptr ? Utf8CharLength(reinterpret_cast<const Byte*>(character.data()),
                                                              reinterpret_cast<const Byte*>(character.data()) + avail)
                                             : 1;
    Longint index = 0;
    state = TScanState();
    ScanLine(character.data(), index, length - 1, 0, false, state, FLayout.Widths.data(), FLayout.DefaultTab,
             EffectiveTabCount(), FLayout.TabPixels.data(), 0, codePoints);
    Pos = start + length;
    ended = Pos < FSize;  // at the text end it is the last line, which has no line end
  }
  Count = state.CharCount;
  Width = state.Width;
  ToDisplayWidth(start, Count, Width);
  return ended;
}

bool TLinesBuffer::AdvanceToWidth(Longint& Pos, Longint MaxWidth, Longint& Width) {
  RequireFontInfo(fiAll);
  Width = 0;
  if (MaxWidth == 0) return true;
  if (Pos < 0 || Pos > FSize) return false;
  TScanState state;
  bool ended = false;
  ScanText(Pos, FSize, MaxWidth, false, FDisplay, state, ended);
  Pos += state.CharCount;
  Width = state.Width;
  return ended;
}

Longint TLinesBuffer::TextWidth(Longint StartPos, Longint EndPos) {
  RequireFontInfo(fiAll);
  StartPos = std::max<Longint>(0, StartPos);
  EndPos = std::min(EndPos, FSize);
  if (StartPos >= EndPos) return 0;
  TScanState state;
  bool ended = false;
  ScanText(StartPos, EndPos, kMaxRun, false, FDisplay, state, ended);
  return state.Width;
}

namespace {

// Draws a UTF-8 run at (X, Y) where the scanner measures it: each character at the sum of the widths
// before it, tabs to the stops from X. The result is the run's width.
int DrawUtf8Run(TCanvas& Canvas, int X, int Y, const char* Text, int Count, const Word* Widths,
                const TCodePointWidths& CodePoints, const int* TabStops, int TabCount, int DefaultTab) {
  TTextMetric metrics;
  const int lineHeight = Canvas.GetTextMetrics(metrics) ? std::max(1, metrics.Height) : 1;
  Longint width = 0;
  int tabIndex = 0;
  int segment = 0;  // first byte of the characters not yet drawn
  for (int i = 0; i <= Count; ++i) {
    if (i < Count && Text[i] != kTab) continue;
    width += TLinesBuffer::DrawCharacters(Canvas, X + static_cast<int>(width), Y, Text + segment, i - segment, Widths,
                                          CodePoints);
    if (i < Count) {
      const Longint next = NextTab(width, tabIndex, TabCount, TabStops, DefaultTab);
      Canvas.FillRect(TRect{X + static_cast<int>(width), Y, X + static_cast<int>(next), Y + lineHeight});
      width = next;
    }
    segment = i + 1;
  }
  return static_cast<int>(width);
}

}  // namespace

int TLinesBuffer::DrawCharacters(TCanvas& Canvas, int X, int Y, const char* Text, int Count, const Word* Widths,
                                 const TCodePointWidths& CodePoints) {
  if (Count <= 0) return 0;
  const auto* bytes = reinterpret_cast<const Byte*>(Text);
  std::vector<TPlacedChar> chars;
  chars.reserve(static_cast<size_t>(Count));
  int width = 0;
  for (int i = 0; i < Count;) {
    TPlacedChar ch;
    ch.Offset = i;
    ch.X = width;
    const Byte c = bytes[i];
    if (c < 0x80) {
      ch.Code = c;
      ch.Width = Widths[c];
    } else if (const int n = Utf8SequenceLength(bytes + i, bytes + Count); n >= 2) {
      ch.Code = DecodeUtf8(bytes + i, n);
      ch.Length = n;
      ch.Width = CodePoints.Of(ch.Code);
    } else {
      ch.Code = TPlacedChar::kInvalid;
      ch.Width = CodePoints.InvalidWidth();
    }
    chars.push_back(ch);
    width += ch.Width;
    i += ch.Length;
  }
  Canvas.PlacedTextOut(X, Y, Text, Count, chars.data(), static_cast<int>(chars.size()), width);
  return width;
}

std::shared_ptr<const TCodePointWidths> TLinesBuffer::DisplayCodePoints() {
  if (GetEncoding() != teUtf8 || !UpdateFontInfo(fiAll)) return nullptr;
  return FDisplay.CodePoints;
}

void TLinesBuffer::DrawText(int X, int Y, Longint Pos, Longint Count) {
  RequireFontInfo(fiAll);
  const bool toPrinter = FOutputDevice == odPrinter && Printer() != nullptr;
  TCanvas& canvas = toPrinter ? Printer()->Canvas() : *FCanvas;
  const TDeviceMetrics& metrics = toPrinter ? FPrinter : FDisplay;
  const int tabCount = EffectiveTabCount();
  if (Pos < 0) {
    Count += Pos;
    Pos = 0;
  }
  Count = std::min(Count, FSize - Pos);
  std::vector<char> joined;
  while (Count > 0) {
    const char* text = GetCharPtr(Pos);
    Longint n = std::min(Count, kMaxRun);
    // A run crossing blocks is drawn in one piece, so its tabs stay relative to the same X.
    if (n > FBlockLast - text + 1) {
      joined.resize(static_cast<size_t>(n));
      n = ReadText(joined.data(), Pos, n);
      if (n <= 0) break;
      text = joined.data();
    }
    const TCodePointWidths* codePoints = metrics.For(GetEncoding());
    if (codePoints == nullptr) {
      X += canvas.TabbedTextOut(X, Y, text, static_cast<int>(n), metrics.TabPixels.data(), tabCount,
                                metrics.DefaultTab);
    } else {
      // A piece of a long run ends on a character's border.
      if (n < Count) {
        const auto* bytes = reinterpret_cast<const Byte*>(text);
        n = std::max<Longint>(1, n - Utf8CutTail(bytes, bytes + n));
      }
      X += DrawUtf8Run(canvas, X, Y, text, static_cast<int>(n), metrics.Widths.data(), *codePoints,
                       metrics.TabPixels.data(), tabCount, metrics.DefaultTab);
    }
    Count -= n;
    Pos += n;
  }
  if (!toPrinter) FCanvas->ReleaseHandle();
}

void TLinesBuffer::FindLineStart(Longint& Pos) {
  if (Pos <= 0) return;
  RequireFontInfo(fiCanvas | fiWidths);
  // The line that holds the character before Pos starts after the nearest LF before that character.
  // When that character ends a line (an LF, or the LF or form feed of a break), this is the line
  // before; an empty line before counts as a line of its own.
  Longint p = std::min(Pos, FSize) - 2;
  while (p >= 0) {
    const char* at = GetCharPtr(p);
    const Longint index = at - FBlockFirst;
    const Longint blockPos = p - index;
    const void* lf = memrchr(FBlockFirst, kLF, static_cast<size_t>(index + 1));
    if (lf != nullptr) {
      Pos = blockPos + (static_cast<const char*>(lf) - FBlockFirst) + 1;
      return;
    }
    p = blockPos - 1;
  }
  Pos = 0;
}
