#include "textstore/lines_buffer.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/exceptions.h"
#include "platform/printer.h"
#include "textstore/text_store_errors.h"

namespace {

constexpr char kTab = 9;
constexpr char kLF = 10;
constexpr char kFormFeed = 12;
constexpr char kCR = 13;
// Tabs past this width go to multiples of the default tab, whatever custom stops remain.
constexpr Longint kCustomTabLimit = 65536;
// Longest run DrawText hands the canvas at once; TextWidth's limit.
constexpr Longint kMaxRun = 32767;
// Holds the bytes around a block border that an occurrence may straddle: pattern length - 1 on each
// side. 512 serves every pattern of up to 255 characters; longer ones get what they need.
constexpr Longint kJunctionSize = 512;
inline size_t JunctionSize(Longint PatternLength) {
  return static_cast<size_t>(std::max(kJunctionSize, 2 * PatternLength));
}
constexpr char kFontInfoMessage[] = "Unable to access Font Information when required";

// What ScanLine must look at a byte for; plain bytes only add their width. Spaces and hyphens are
// break opportunities only while word wrap has a width to wrap at, so without one they scan as plain.
enum TByteClass : Byte { bcPlain, bcBreak, bcTab, bcLF, bcFormFeed, bcCR };

constexpr std::array<Byte, 256> MakeByteClasses(bool Breaks) {
  std::array<Byte, 256> classes{};
  classes[static_cast<Byte>(kTab)] = bcTab;
  classes[static_cast<Byte>(kLF)] = bcLF;
  classes[static_cast<Byte>(kFormFeed)] = bcFormFeed;
  classes[static_cast<Byte>(kCR)] = bcCR;
  if (Breaks) {
    classes[' '] = bcBreak;
    classes['-'] = bcBreak;
  }
  return classes;
}
constexpr std::array<Byte, 256> kWrapClasses = MakeByteClasses(true);
constexpr std::array<Byte, 256> kPlainClasses = MakeByteClasses(false);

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

// The summed widths of Count bytes (a short run: a few dozen at most).
inline Longint SumWidths(const Byte* Bytes, Longint Count, const Word* Widths) {
  Longint even = 0, odd = 0, k = 0;
  for (; k + 1 < Count; k += 2) {
    even += Widths[Bytes[k]];
    odd += Widths[Bytes[k + 1]];
  }
  if (k < Count) even += Widths[Bytes[k]];
  return even + odd;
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

// Bit k: byte k of V is a tab.
inline unsigned TabBytes(__m128i V) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(V, _mm_set1_epi8(kTab))));
}

// Bit k: byte k of V is a space or a hyphen.
inline unsigned BreakBytes(__m128i V) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(V, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(V, _mm_set1_epi8('-')))));
}

enum TUniformOutcome { uoGeneral, uoLineEnd, uoTooWide };

// The fast path of ScanLine for fixed-pitch fonts: printable bytes (32..126, 160..255) are measured by
// counting, 32 (or 16 near the block end) at a time; tabs and the LF that ends the line are taken here
// too. uoLineEnd: I is at that LF. uoTooWide: the byte at I does not fit. uoGeneral: the byte at I
// (or the end of the range being near) needs the general path. The break memory follows spaces and
// hyphens when Wraps; under Wraps they may stand beyond the limit.
template <bool Wraps>
inline TUniformOutcome ScanUniform(const Byte* Bytes, Longint& I, Longint LastIndex, Longint Limit, int Pitch,
                                   Longint& Width, Longint& Count, int& TabIndex, int TabCount,
                                   const int* TabStops, int DefaultTab, Longint& BreakIndex, Longint& BreakCount,
                                   Longint& BreakWidth) {
  const auto irregularMask = [](__m128i v) { return std::uint64_t{IrregularBytes(v)}; };
  const auto breakMask = [](__m128i v) { return std::uint64_t{BreakBytes(v)}; };
  Longint i = I;
  Longint width = Width;
  Longint count = Count;
  TUniformOutcome outcome = uoGeneral;
  while (i + 15 <= LastIndex) {
    const bool wide = i + 31 <= LastIndex;
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + i));
    const __m128i high = wide ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + i + 16)) : low;
    // Bit k: byte i + k. Past the bytes looked at every bit is set, so runs stop there.
    const int span = wide ? 32 : 16;
    const std::uint64_t mask =
        irregularMask(low) | (wide ? irregularMask(high) << 16 : 0xFFFF0000u) | 0xFFFFFFFF00000000u;
    const int run = __builtin_ctzll(mask);
    const std::uint64_t inRun = (std::uint64_t{1} << run) - 1;
    const Longint runWidth = width + Longint{run} * Pitch;
    std::uint64_t breaks = 0;
    if constexpr (Wraps) breaks = (breakMask(low) | (wide ? breakMask(high) << 16 : 0)) & inRun;
    // The first byte that does not fit: past the room left, and not a space or hyphen under wrap.
    std::uint64_t failing = 0;
    int fail = run;
    if (runWidth > Limit) {
      const Longint room = Limit - width;
      const int fits = room <= 0 ? 0 : static_cast<int>(room / Pitch);
      failing = ~breaks & inRun & ~((std::uint64_t{1} << fits) - 1);
      if (failing != 0) fail = __builtin_ctzll(failing);
    }
    if constexpr (Wraps) {
      const std::uint64_t taken = breaks & ((std::uint64_t{1} << fail) - 1);
      if (taken != 0) {
        const int last = 63 - __builtin_clzll(taken);
        BreakIndex = i + last + 1;
        BreakCount = count + last + 1;
        BreakWidth = width + Longint{last + 1} * Pitch;
      }
    }
    if (failing != 0) {
      width += Longint{fail} * Pitch;
      count += fail;
      i += fail;
      outcome = uoTooWide;
      break;
    }
    width = runWidth;
    count += run;
    i += run;
    if (run == span) continue;
    if (Bytes[i] == kLF) {
      outcome = uoLineEnd;
      break;
    }
    if (Bytes[i] != kTab) break;
    const Longint target = NextTab(width, TabIndex, TabCount, TabStops, DefaultTab);
    if (target > Limit) {
      outcome = uoTooWide;
      break;
    }
    width = target;
    ++count;
    ++i;
  }
  I = i;
  Width = width;
  Count = count;
  return outcome;
}
#endif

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
struct TSse2Classifier {
  static void Classify64(const Byte* At, std::uint64_t& Tabs, std::uint64_t& Others) {
    const auto* at = reinterpret_cast<const __m128i*>(At);
    const __m128i a = _mm_loadu_si128(at), b = _mm_loadu_si128(at + 1), c = _mm_loadu_si128(at + 2),
                  d = _mm_loadu_si128(at + 3);
    Tabs = TabBytes(a) | std::uint64_t{TabBytes(b)} << 16 | std::uint64_t{TabBytes(c)} << 32 |
           std::uint64_t{TabBytes(d)} << 48;
    Others = (IrregularBytes(a) | std::uint64_t{IrregularBytes(b)} << 16 | std::uint64_t{IrregularBytes(c)} << 32 |
              std::uint64_t{IrregularBytes(d)} << 48) &
             ~Tabs;
  }
};

// KORVEL_NO_AVX2 leaves the 16-byte vectors everywhere (to test them on processors with AVX2).
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(KORVEL_NO_AVX2)
#define KORVEL_LAYOUT_AVX2 1
// The same with 32-byte vectors, for processors that have them (half the instructions).
struct TAvx2Classifier {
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
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(controls, upper)));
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
    const std::uint64_t others = (IrregularBytes(bytes) & ~tabs) | std::uint64_t{1} << 16;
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

// TUniformLine for every processor, and for those with 32-byte vectors.
template <bool Wraps>
Longint LayOutUniformLine(const Byte* Bytes, Longint Avail, Longint Limit, int Pitch, std::uint64_t PitchReciprocal,
                          int DefaultTab, int TabCount, const int* TabStops, Longint& Count, Longint& Width) {
  TUniformRuns runs;
  return TUniformLine<TSse2Classifier, Wraps>(Bytes, Avail, Limit, Pitch, PitchReciprocal, DefaultTab, TabCount,
                                              TabStops, runs)
      .LayOut(Count, Width);
}
#if defined(KORVEL_LAYOUT_AVX2)
template <bool Wraps>
[[gnu::target("avx2")]] Longint LayOutUniformLineAvx2(const Byte* Bytes, Longint Avail, Longint Limit, int Pitch,
                                                      std::uint64_t PitchReciprocal, int DefaultTab, int TabCount,
                                                      const int* TabStops, Longint& Count, Longint& Width) {
  TUniformRuns runs;
  return TUniformLine<TAvx2Classifier, Wraps>(Bytes, Avail, Limit, Pitch, PitchReciprocal, DefaultTab, TabCount,
                                              TabStops, runs)
      .LayOut(Count, Width);
}
#endif
#endif

constexpr std::array<bool, 256> MakeWordChars() {
  std::array<bool, 256> word{};
  for (int c = '0'; c <= '9'; ++c) word[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) word[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) word[c] = true;
  word['_'] = true;
  for (int c = 192; c <= 255; ++c) word[c] = c != 215 && c != 247;
  return word;
}
constexpr std::array<bool, 256> kWordChar = MakeWordChars();

// Case folding for searches without frMatchCase: only A-Z and a-z meet their other case.
constexpr std::array<Byte, 256> MakeFold(bool MatchCase) {
  std::array<Byte, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = static_cast<Byte>(!MatchCase && c >= 'A' && c <= 'Z' ? c + 32 : c);
  return fold;
}
constexpr std::array<Byte, 256> kNoFold = MakeFold(true);
constexpr std::array<Byte, 256> kAsciiFold = MakeFold(false);

// Finds a pattern inside one contiguous range of bytes. Candidates are the places where the pattern's
// first and last bytes both match, found sixteen places at a time; only they are compared in full.
// Without MatchCase a letter is compared with its 0x20 bit set, which matches both cases (and a few
// non-letters, which the full comparison then rejects).
class TPatternMatcher {
 public:
  TPatternMatcher(const std::string& Pattern, bool MatchCase)
      : FFold(MatchCase ? kNoFold : kAsciiFold), FLength(static_cast<Longint>(Pattern.size())) {
    FPattern.resize(Pattern.size());
    for (size_t i = 0; i < Pattern.size(); ++i) FPattern[i] = FFold[static_cast<Byte>(Pattern[i])];
    SetProbe(FPattern.front(), MatchCase, FFirstValue, FFirstBit);
    SetProbe(FPattern.back(), MatchCase, FLastValue, FLastBit);
  }

  Longint Length() const { return FLength; }

  // Index of the first occurrence lying wholly inside Text[0 .. Count - 1], or -1.
  Longint FindFirst(const char* Text, Longint Count) const {
    const auto* text = reinterpret_cast<const Byte*>(Text);
    const Longint lastStart = Count - FLength;
    Longint i = 0;
#if defined(__SSE2__)
    for (; i + 15 <= lastStart; i += 16) {
      unsigned mask = CandidateMask(text + i);
      while (mask != 0) {
        const int bit = __builtin_ctz(mask);
        if (MatchesAt(text + i + bit)) return i + bit;
        mask &= mask - 1;
      }
    }
#endif
    for (; i <= lastStart; ++i) {
      if (IsCandidate(text + i) && MatchesAt(text + i)) return i;
    }
    return -1;
  }

  // Index of the last occurrence lying wholly inside Text[0 .. Count - 1], or -1.
  Longint FindLast(const char* Text, Longint Count) const {
    const auto* text = reinterpret_cast<const Byte*>(Text);
    Longint i = Count - FLength;  // the last start not yet looked at
#if defined(__SSE2__)
    for (; i - 15 >= 0; i -= 16) {
      unsigned mask = CandidateMask(text + i - 15);
      while (mask != 0) {
        const int bit = 31 - __builtin_clz(mask);
        if (MatchesAt(text + i - 15 + bit)) return i - 15 + bit;
        mask &= ~(1u << bit);
      }
    }
#endif
    for (; i >= 0; --i) {
      if (IsCandidate(text + i) && MatchesAt(text + i)) return i;
    }
    return -1;
  }

 private:
  static void SetProbe(Byte Folded, bool MatchCase, Byte& Value, Byte& Bit) {
    const bool letter = Folded >= 'a' && Folded <= 'z';
    Bit = !MatchCase && letter ? 0x20 : 0;
    Value = Folded;
  }

  bool IsCandidate(const Byte* At) const {
    return (At[0] | FFirstBit) == FFirstValue && (At[FLength - 1] | FLastBit) == FLastValue;
  }

#if defined(__SSE2__)
  // Bit k: the place At + k is a candidate.
  unsigned CandidateMask(const Byte* At) const {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At + FLength - 1));
    const __m128i firstHit =
        _mm_cmpeq_epi8(_mm_or_si128(first, _mm_set1_epi8(static_cast<char>(FFirstBit))),
                       _mm_set1_epi8(static_cast<char>(FFirstValue)));
    const __m128i lastHit = _mm_cmpeq_epi8(_mm_or_si128(last, _mm_set1_epi8(static_cast<char>(FLastBit))),
                                           _mm_set1_epi8(static_cast<char>(FLastValue)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firstHit, lastHit)));
  }
#endif

  bool MatchesAt(const Byte* Text) const {
    for (Longint k = 0; k < FLength; ++k) {
      if (FFold[Text[k]] != FPattern[static_cast<size_t>(k)]) return false;
    }
    return true;
  }

  const std::array<Byte, 256>& FFold;
  Longint FLength;
  std::vector<Byte> FPattern;  // folded
  Byte FFirstValue = 0;
  Byte FFirstBit = 0;
  Byte FLastValue = 0;
  Byte FLastBit = 0;
};

// The handler a store puts on its canvas's font: the store hears of every change while it lives,
// the font's earlier handler always does.
struct TFontChangeHook {
  std::weak_ptr<std::function<void()>> Store;
  std::function<void(TFont&)> Previous;
  void operator()(TFont& Font) const {
    if (const std::shared_ptr<std::function<void()>> changed = Store.lock()) (*changed)();
    if (Previous) Previous(Font);
  }
};

// Handler without the hooks of destroyed stores at its front, so that they do not pile up on a canvas
// that outlives many stores.
std::function<void(TFont&)> WithoutDeadHooks(std::function<void(TFont&)> Handler) {
  while (const TFontChangeHook* hook = Handler.target<TFontChangeHook>()) {
    if (!hook->Store.expired()) break;
    std::function<void(TFont&)> previous = hook->Previous;
    Handler = std::move(previous);
  }
  return Handler;
}

}  // namespace

bool IsWordChar(Byte Ch) { return kWordChar[Ch]; }

TLinesBuffer::TLinesBuffer() = default;

// The canvas may be gone already: the hook left on its font sees the store gone.
TLinesBuffer::~TLinesBuffer() = default;

// ---------------------------------------------------------------------------------------------
// Canvas, devices and the metric caches

void TLinesBuffer::DetachCanvas() {
  if (FCanvas != nullptr) FCanvas->Font().OnChange = std::move(FPreviousFontHandler);
  FPreviousFontHandler = nullptr;
  FFontChanged.reset();
  FCanvas = nullptr;
}

void TLinesBuffer::SetCanvas(TCanvas* ACanvas) {
  DetachCanvas();
  FValid = 0;
  FCanvas = ACanvas;
  if (ACanvas == nullptr) return;
  FValid = fiCanvas;
  // Keep whatever handler the font had, so the canvas's own owner still hears of changes.
  FPreviousFontHandler = WithoutDeadHooks(ACanvas->Font().OnChange);
  FFontChanged = std::make_shared<std::function<void()>>([this] { FontChanged(); });
  ACanvas->Font().OnChange = TFontChangeHook{FFontChanged, FPreviousFontHandler};
}

void TLinesBuffer::FontChanged() { InvalidateFontInfo(); }

void TLinesBuffer::SetMode(TlbModes Value) {
  FMode = Value;
  InvalidateFontInfo();
}

void TLinesBuffer::SetOutputDevice(TOutputDevice Value) {
  FOutputDevice = Value;
  InvalidateFontInfo();
}

int TLinesBuffer::EffectiveTabCount() const { return std::clamp(TabCount, 0, MaxTabStops); }

double TLinesBuffer::GetTabStop(int Index) const {
  if (Index < 0 || Index >= EffectiveTabCount()) {
    throw ERangeError("Invalid access to tab stop array - index greater than MaxTabStops");
  }
  return FTabStops[static_cast<size_t>(Index)];
}

void TLinesBuffer::SetTabStop(int Index, double Value) {
  if (Index < 0 || Index >= MaxTabStops) {
    throw ERangeError("Invalid access to tab stop array - index greater than MaxTabStops");
  }
  FTabStops[static_cast<size_t>(Index)] = Value;
  FValid &= ~unsigned{fiTabs};
}

bool TLinesBuffer::PrinterUsed() const { return FMode == lbPrinter || FOutputDevice == odPrinter; }

namespace {
// While font information is read, the printer's canvas carries a copy of the display font scaled to
// the printer's resolution; afterwards its own font comes back and the display canvas gives up its
// device context, also when an exception passes.
class TPrinterFontScope {
 public:
  TPrinterFontScope(TCanvas& Display, TCanvas* PrinterCanvas) : FDisplay(Display), FPrinter(PrinterCanvas) {
    if (FPrinter == nullptr) return;
    FSaved.Assign(FPrinter->Font());
    FSavedPixelsPerInch = FPrinter->Font().GetPixelsPerInch();
    FPrinter->Font().Assign(Display.Font());
    FPrinter->Font().SetPixelsPerInch(FPrinter->PixelsPerInchY());
  }
  ~TPrinterFontScope() {
    if (FPrinter != nullptr) {
      FPrinter->Font().Assign(FSaved);
      FPrinter->Font().SetPixelsPerInch(FSavedPixelsPerInch);
    }
    FDisplay.ReleaseHandle();
  }
  TPrinterFontScope(const TPrinterFontScope&) = delete;
  TPrinterFontScope& operator=(const TPrinterFontScope&) = delete;

 private:
  TCanvas& FDisplay;
  TCanvas* FPrinter;
  TFont FSaved;
  int FSavedPixelsPerInch = 0;
};

// The width every printable byte (32..126 and 160..255) has in a fixed-pitch font, else 0.
int UniformWidthOf(const TCharWidths& Widths) {
  const Word width = Widths[' '];
  for (int c = 32; c < 256; ++c) {
    if ((c < 127 || c >= 160) && Widths[static_cast<size_t>(c)] != width) return 0;
  }
  return width;
}

bool ReadDeviceWidths(TCanvas& Canvas, TCharWidths& Widths, int& AverageWidth) {
  TTextMetric metrics;
  if (!Canvas.GetCharWidths(Widths) || !Canvas.GetTextMetrics(metrics)) return false;
  // Callers divide by the average width; a font that reports none is taken as one pixel wide.
  AverageWidth = std::max(1, metrics.AveCharWidth);
  return true;
}
}  // namespace

bool TLinesBuffer::ReadWidths(TCanvas& Display, TCanvas* PrinterCanvas) {
  if (!ReadDeviceWidths(Display, FDisplay.Widths, FDisplay.AverageWidth)) return false;
  if (PrinterCanvas != nullptr) {
    if (!ReadDeviceWidths(*PrinterCanvas, FPrinter.Widths, FPrinter.AverageWidth)) return false;
  } else {
    FPrinter.Widths = FDisplay.Widths;
    FPrinter.AverageWidth = FDisplay.AverageWidth;
  }
  FDisplay.UniformWidth = UniformWidthOf(FDisplay.Widths);
  FPrinter.UniformWidth = UniformWidthOf(FPrinter.Widths);
  const TDeviceMetrics& source = PrinterCanvas != nullptr ? FPrinter : FDisplay;
  FLayout.Widths = source.Widths;
  FLayout.AverageWidth = source.AverageWidth;
  FLayout.UniformWidth = source.UniformWidth;
  FLayout.UniformReciprocal = ReciprocalOf(source.UniformWidth);
  FValid |= fiWidths;
  return true;
}

void TLinesBuffer::ReadTabs(TCanvas& Display, TCanvas* PrinterCanvas) {
  const auto readTabs = [this](TCanvas& Canvas, TDeviceMetrics& Metrics) {
    for (int i = 0; i < MaxTabStops; ++i) {
      Metrics.TabPixels[static_cast<size_t>(i)] =
          static_cast<int>(std::lround(FTabStops[static_cast<size_t>(i)] * Canvas.PixelsPerInchX()));
    }
    const char tab = kTab;
    Metrics.DefaultTab = std::max(1, Canvas.TabbedTextExtent(&tab, 1, nullptr, 0, 0));
  };
  readTabs(Display, FDisplay);
  if (PrinterCanvas != nullptr) {
    readTabs(*PrinterCanvas, FPrinter);
  } else {
    FPrinter.TabPixels = FDisplay.TabPixels;
    FPrinter.DefaultTab = FDisplay.DefaultTab;
  }
  // Tabs break lines with the same device's metrics as the character widths do.
  const TDeviceMetrics& source = PrinterCanvas != nullptr ? FPrinter : FDisplay;
  FLayout.TabPixels = source.TabPixels;
  FLayout.DefaultTab = source.DefaultTab;
  FValid |= fiTabs;
}

bool TLinesBuffer::UpdateFontInfo(unsigned Needed) {
  const unsigned missing = Needed & ~FValid;
  if (missing == 0) return true;
  if ((missing & fiCanvas) != 0 || FCanvas == nullptr) return false;
  TCanvas* printerCanvas = PrinterUsed() && Printer() != nullptr ? &Printer()->Canvas() : nullptr;
  TPrinterFontScope scope(*FCanvas, printerCanvas);
  bool ok = true;
  if ((missing & fiWidths) != 0 || ((missing & fiTabs) != 0 && (FValid & fiWidths) == 0)) {
    ok = ReadWidths(*FCanvas, printerCanvas);
  }
  if (ok && (missing & fiTabs) != 0) ReadTabs(*FCanvas, printerCanvas);
  return ok;
}

void TLinesBuffer::RequireFontInfo(unsigned Needed) {
  // Checked here first: nearly every call finds what it needs valid.
  if ((Needed & ~FValid) != 0 && !UpdateFontInfo(Needed)) throw EFontInfoError(kFontInfoMessage);
}

int TLinesBuffer::AverageCharWidth() {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) throw EInternalError("Average Char Width not available");
  return FDisplay.AverageWidth;
}

int TLinesBuffer::PrinterAverageCharWidth() {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) {
    throw EInternalError("The Printer's Average Char Width is not available");
  }
  return FPrinter.AverageWidth;
}

int TLinesBuffer::ActualCharWidth() {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) throw EInternalError("Actual Char Width not available");
  return FLayout.AverageWidth;
}

int TLinesBuffer::CharWidth(char Ch) {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) return 1;
  return std::max(1, static_cast<int>(FDisplay.Widths[static_cast<Byte>(Ch)]));
}

// ---------------------------------------------------------------------------------------------
// The scanner

bool TLinesBuffer::ScanLine(const char* Block, Longint& Index, Longint LastIndex, Longint MaxWidth,
                            bool WordWrap, TScanState& State, const Word* Widths, int DefaultTab, int TabCount,
                            const int* TabStops, int UniformWidth) {
  // Everything lives in locals (no lambdas capturing them), so the loop keeps them in registers.
  const auto* bytes = reinterpret_cast<const Byte*>(Block);
  const bool wraps = WordWrap && MaxWidth != 0;
  const Byte* classes = wraps ? kWrapClasses.data() : kPlainClasses.data();
  const Longint limit = MaxWidth != 0 ? MaxWidth : std::numeric_limits<Longint>::max();
  DefaultTab = std::max(1, DefaultTab);
  Longint width = State.Width;
  Longint count = State.CharCount;
  int tabIndex = State.TabIndex;
  // The break memory: just after the last space or hyphen of this range (-1: none yet).
  Longint breakIndex = -1;
  Longint breakCount = 0;
  Longint breakWidth = 0;
  Longint next;
  bool lineEnded = true;
  bool noBreak = false;
  Longint i = Index;
#if defined(__SSE2__)
  const __m128i tabs = _mm_set1_epi8(kTab), lfs = _mm_set1_epi8(kLF), ffs = _mm_set1_epi8(kFormFeed),
                crs = _mm_set1_epi8(kCR);
#endif
  while (i <= LastIndex) {
#if defined(__SSE2__)
    // A fixed-pitch font: printable bytes are measured by counting; the general way below takes what
    // that cannot.
    if (UniformWidth > 0) {
      const TUniformOutcome outcome =
          wraps ? ScanUniform<true>(bytes, i, LastIndex, limit, UniformWidth, width, count, tabIndex, TabCount,
                                    TabStops, DefaultTab, breakIndex, breakCount, breakWidth)
                : ScanUniform<false>(bytes, i, LastIndex, limit, UniformWidth, width, count, tabIndex, TabCount,
                                     TabStops, DefaultTab, breakIndex, breakCount, breakWidth);
      if (outcome == uoLineEnd) {
        next = i + 1;
        goto done;
      }
      if (outcome == uoTooWide) goto tooWide;
    }
#endif
    // The run up to the next tab, line end or form feed needs nothing but widths (and the break
    // memory); find its end sixteen bytes at a time.
    Longint runEnd = i;
    int lastBreak = -1;  // offset in the run of its last space or hyphen, when known
#if defined(__SSE2__)
    if (i + 15 <= LastIndex) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      const __m128i hard = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tabs), _mm_cmpeq_epi8(v, lfs)),
                                        _mm_or_si128(_mm_cmpeq_epi8(v, ffs), _mm_cmpeq_epi8(v, crs)));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hard));
      const int runLength = mask != 0 ? __builtin_ctz(mask) : 16;
      runEnd = i + runLength;
      if (wraps) {
        const unsigned breaks = BreakBytes(v) & ((1u << runLength) - 1);
        if (breaks != 0) lastBreak = 31 - __builtin_clz(breaks);
      }
      // A run that fits as a whole is taken at once; the break memory moves to its last break.
      const Longint head = SumWidths(bytes + i, lastBreak + 1, Widths);
      const Longint total = head + SumWidths(bytes + i + lastBreak + 1, runLength - lastBreak - 1, Widths);
      if (width + total <= limit) {
        if (lastBreak >= 0) {
          breakIndex = i + lastBreak + 1;
          breakCount = count + lastBreak + 1;
          breakWidth = width + head;
        }
        width += total;
        count += runLength;
        i = runEnd;
      }
    } else
#endif
    {
      while (runEnd <= LastIndex && classes[bytes[runEnd]] <= bcBreak) ++runEnd;
    }
    // Otherwise byte by byte, to find where the limit is passed.
    for (; i < runEnd; ++i) {
      const Byte c = bytes[i];
      const Longint charWidth = Widths[c];
      width += charWidth;
      ++count;
      if (wraps) {
        // Free of unpredictable branches: the break memory follows by selection. A space or hyphen
        // may stand beyond the limit: the line breaks after it.
        const bool isBreak = classes[c] == bcBreak;
        breakIndex = isBreak ? i + 1 : breakIndex;
        breakCount = isBreak ? count : breakCount;
        breakWidth = isBreak ? width : breakWidth;
        if (width > limit && !isBreak) {
          width -= charWidth;
          --count;
          goto tooWide;
        }
      } else if (width > limit) {
        width -= charWidth;
        --count;
        goto tooWide;
      }
    }
    if (i > LastIndex) break;
    {
      const Byte c = bytes[i];
      const Byte kind = classes[c];
      if (kind <= bcBreak) continue;
      Longint charWidth;
      switch (kind) {
        case bcLF:
          next = i + 1;
          goto done;
        case bcFormFeed:
          // A form feed stands on a line of its own: it ends the line before it, or forms a line.
          next = count == 0 ? i + 1 : i;
          goto done;
        case bcCR:
          if (i < LastIndex && bytes[i + 1] == kLF) {
            next = i + 2;
            goto done;
          }
          charWidth = Widths[c];
          break;
        default:  // bcTab
          charWidth = NextTab(width, tabIndex, TabCount, TabStops, DefaultTab) - width;
          break;
      }
      width += charWidth;
      ++count;
      if (width > limit) {
        width -= charWidth;
        --count;
        goto tooWide;
      }
      ++i;
    }
  }
  next = LastIndex + 1;
  lineEnded = false;
  goto done;
tooWide:
  // The character at i did not fit: the line ends after the last break, or before that character.
  if (wraps && breakIndex >= 0) {
    width = breakWidth;
    count = breakCount;
    next = breakIndex;
  } else {
    next = i;
    noBreak = WordWrap;
  }
done:
  Index = next;
  State.Width = width;
  State.CharCount = count;
  State.TabIndex = tabIndex;
  State.NoBreak = noBreak;
  State.HaveBreak = breakIndex >= 0;
  State.BreakIndex = breakIndex;
  State.BreakCount = breakCount;
  State.BreakWidth = breakWidth;
  return lineEnded;
}

Longint TLinesBuffer::ScanText(Longint Pos, Longint EndPos, Longint Limit, bool WordWrap,
                               const TDeviceMetrics& Metrics, TScanState& State, bool& Ended) {
  const int tabCount = EffectiveTabCount();
  const auto scan = [&](const char* Block, Longint& Index, Longint Last) {
    return ScanLine(Block, Index, Last, Limit, WordWrap, State, Metrics.Widths.data(), Metrics.DefaultTab,
                    tabCount, Metrics.TabPixels.data(), Metrics.UniformWidth);
  };
  // The last break opportunity of the blocks already passed, as a text position.
  bool haveBreak = false;
  Longint breakPos = 0;
  Longint breakCount = 0;
  Longint breakWidth = 0;
  const auto lineEnd = [&](Longint Next) {
    Ended = true;
    if (State.NoBreak && haveBreak) {
      State.CharCount = breakCount;
      State.Width = breakWidth;
      return breakPos;
    }
    return Next;
  };
  while (Pos < EndPos) {
    const char* p = GetCharPtr(Pos);
    const char* first = FBlockFirst;
    Longint index = p - first;
    const Longint blockPos = Pos - index;
    Longint last = std::min<Longint>(FBlockLast - first, EndPos - 1 - blockPos);
    // A CR ending the block may pair with an LF in the next one: it is looked at on its own below.
    const bool crAtBorder = first[last] == kCR && blockPos + last + 1 < EndPos;
    if (crAtBorder) --last;
    if (index <= last) {
      if (scan(first, index, last)) return lineEnd(blockPos + index);
      if (State.HaveBreak) {
        haveBreak = true;
        breakPos = blockPos + State.BreakIndex;
        breakCount = State.BreakCount;
        breakWidth = State.BreakWidth;
      }
    }
    Pos = blockPos + last + 1;
    if (!crAtBorder) continue;
    // Pos is that CR; reading its successor may move the window, the block is done with.
    if (ByteAt(Pos + 1) == kLF) {
      Ended = true;
      return Pos + 2;
    }
    const char cr = kCR;
    Longint crIndex = 0;
    if (scan(&cr, crIndex, 0)) return lineEnd(Pos + crIndex);
    ++Pos;
  }
  Ended = false;
  return EndPos;
}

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
#if defined(KORVEL_LAYOUT_AVX2)
  if (kHaveAvx2) {
    return MaxWidth == 0 ? LayOutUniformLineAvx2<false>(Bytes, Avail, 0, pitch, reciprocal, defaultTab, tabCount,
                                                        tabStops, Count, Width)
                         : LayOutUniformLineAvx2<true>(Bytes, Avail, MaxWidth, pitch, reciprocal, defaultTab, tabCount,
                                                       tabStops, Count, Width);
  }
#endif
  return MaxWidth == 0 ? LayOutUniformLine<false>(Bytes, Avail, 0, pitch, reciprocal, defaultTab, tabCount, tabStops,
                                                  Count, Width)
                       : LayOutUniformLine<true>(Bytes, Avail, MaxWidth, pitch, reciprocal, defaultTab, tabCount,
                                                 tabStops, Count, Width);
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
  const Longint last = std::min<Longint>(FBlockLast - first, FSize - 1 - (start - index));
  if (ScanLine(first, index, first[last] == kCR ? last - 1 : last, MaxWidth, true, state, FLayout.Widths.data(),
               FLayout.DefaultTab, EffectiveTabCount(), FLayout.TabPixels.data(), FLayout.UniformWidth)) {
    ended = true;
    Pos = start + (index - (p - first));
  } else {
    state = TScanState();
    Pos = ScanText(start, FSize, MaxWidth, true, FLayout, state, ended);
  }
  if (Pos == start) {
    // Not even the first character fits: it takes the line on its own, so layout always advances.
    const char c = static_cast<char>(ByteAt(start));
    Longint index = 0;
    state = TScanState();
    ScanLine(&c, index, 0, 0, false, state, FLayout.Widths.data(), FLayout.DefaultTab, EffectiveTabCount(),
             FLayout.TabPixels.data());
    Pos = start + 1;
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
    X += canvas.TabbedTextOut(X, Y, text, static_cast<int>(n), metrics.TabPixels.data(), tabCount,
                              metrics.DefaultTab);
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

// ---------------------------------------------------------------------------------------------
// Search

bool TLinesBuffer::SearchStatus(Longint Done) {
  bool cancelled = false;
  if (OnSearchStatus) OnSearchStatus(*this, Done, cancelled);
  return cancelled;
}

bool TLinesBuffer::IsWholeWordAt(Longint Pos, Longint Length) {
  if (Pos > 0 && kWordChar[ByteAt(Pos - 1)]) return false;
  return Pos + Length >= FSize || !kWordChar[ByteAt(Pos + Length)];
}

bool TLinesBuffer::Search(Longint& Pos, const std::string& Pattern, TFindOptions Options) {
  if (Pattern.empty() || FSize == 0) return false;
  Pos = std::max<Longint>(0, std::min(Pos, FSize - 1));
  const bool matchCase = (Options & frMatchCase) != 0;
  const bool wholeWord = (Options & frWholeWord) != 0;
  if ((Options & frDown) != 0) return SearchForward(Pos, Pattern, matchCase, wholeWord);
  return SearchBackward(Pos, Pattern, matchCase, wholeWord);
}

bool TLinesBuffer::SearchForward(Longint& Pos, const std::string& Pattern, bool MatchCase, bool WholeWord) {
  const TPatternMatcher matcher(Pattern, MatchCase);
  const Longint length = matcher.Length();
  std::vector<char> junction(JunctionSize(length));
  Longint from = Pos;  // occurrences must start here or later
  while (from + length <= FSize) {
    const char* p = GetCharPtr(from);
    const Longint blockPos = from - (p - FBlockFirst);
    const Longint blockEnd = blockPos + (FBlockLast - FBlockFirst + 1);
    const Longint hit = matcher.FindFirst(p, blockEnd - from);
    if (hit >= 0) {
      const Longint at = from + hit;
      if (!WholeWord || IsWholeWordAt(at, length)) {
        Pos = at;
        return true;
      }
      from = at + 1;
      continue;
    }
    // Occurrences that begin in this block and end in the next one.
    if (blockEnd < FSize && length > 1) {
      const Longint start = std::max(from, blockEnd - (length - 1));
      const Longint count = ReadText(junction.data(), start, std::min(FSize, blockEnd + length - 1) - start);
      for (Longint offset = 0;;) {
        const Longint found = matcher.FindFirst(junction.data() + offset, count - offset);
        if (found < 0 || start + offset + found >= blockEnd) break;
        const Longint at = start + offset + found;
        if (!WholeWord || IsWholeWordAt(at, length)) {
          Pos = at;
          return true;
        }
        offset += found + 1;
      }
    }
    if (SearchStatus(blockEnd - 1)) {
      Pos = blockEnd;
      return false;
    }
    from = blockEnd;
  }
  Pos = FSize;
  return false;
}

bool TLinesBuffer::SearchBackward(Longint& Pos, const std::string& Pattern, bool MatchCase, bool WholeWord) {
  const TPatternMatcher matcher(Pattern, MatchCase);
  const Longint length = matcher.Length();
  std::vector<char> junction(JunctionSize(length));
  Longint end = Pos + 1;  // occurrences must end before this position
  while (end - length >= 0) {
    const char* p = GetCharPtr(end - 1);
    const Longint blockPos = end - 1 - (p - FBlockFirst);
    const Longint hit = matcher.FindLast(FBlockFirst, end - blockPos);
    if (hit >= 0) {
      const Longint at = blockPos + hit;
      if (!WholeWord || IsWholeWordAt(at, length)) {
        Pos = at;
        return true;
      }
      end = at + length - 1;
      continue;
    }
    // Occurrences that begin in the block before and end in this one.
    if (blockPos > 0 && length > 1) {
      const Longint start = std::max<Longint>(0, blockPos - (length - 1));
      Longint count = ReadText(junction.data(), start, std::min(end, blockPos + length - 1) - start);
      while (true) {
        const Longint found = matcher.FindLast(junction.data(), count);
        if (found < 0) break;
        const Longint at = start + found;
        if (at < blockPos && (!WholeWord || IsWholeWordAt(at, length))) {
          Pos = at;
          return true;
        }
        count = found + length - 1;
      }
    }
    if (SearchStatus(blockPos)) {
      Pos = blockPos;
      return false;
    }
    end = blockPos;
  }
  Pos = 0;
  return false;
}
