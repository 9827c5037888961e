#include "textstore/lines_buffer.h"

#include <algorithm>
#include <limits>

#include "platform/text_encoding.h"
#include "textstore/line_scan.h"

using namespace line_scan;

namespace {

// What ScanLine must look at a byte for; plain bytes only add their width. Spaces and hyphens are
// break opportunities only while word wrap has a width to wrap at, so without one they scan as plain.
// In a UTF-8 text every byte from 128 on is bcMulti: it starts (or is) a character measured by code point.
enum TByteClass : Byte { bcPlain, bcBreak, bcTab, bcLF, bcFormFeed, bcCR, bcMulti };

constexpr std::array<Byte, 256> MakeByteClasses(bool Breaks, bool Utf8 = false) {
  std::array<Byte, 256> classes{};
  if (Utf8) {
    for (int b = 128; b < 256; ++b) classes[static_cast<size_t>(b)] = bcMulti;
  }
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
constexpr std::array<Byte, 256> kUtf8WrapClasses = MakeByteClasses(true, true);
constexpr std::array<Byte, 256> kUtf8PlainClasses = MakeByteClasses(false, true);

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

// The well-formed UTF-8 sequence at Bytes[I] (a byte from 128 on), reading up to Last: its length with
// its code point in Code, or 0 for an invalid byte (a sequence cut by Last included). Two- and
// three-byte sequences are decoded here; the rest by the shared rules.
inline int DecodeCharacter(const Byte* Bytes, Longint I, Longint Last, char32_t& Code) {
  const Byte b0 = Bytes[I];
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (I + 1 > Last || (Bytes[I + 1] & 0xC0) != 0x80) return 0;
    Code = (char32_t{b0 & 0x1Fu} << 6) | (Bytes[I + 1] & 0x3Fu);
    return 2;
  }
  if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED && I + 2 <= Last) {
    const Byte b1 = Bytes[I + 1], b2 = Bytes[I + 2];
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    Code = (char32_t{b0 & 0x0Fu} << 12) | (char32_t{b1 & 0x3Fu} << 6) | (b2 & 0x3Fu);
    return 3;
  }
  const int n = Utf8SequenceLength(Bytes + I, Bytes + Last + 1);
  if (n < 2) return 0;
  Code = DecodeUtf8(Bytes + I, n);
  return n;
}

#if defined(__SSE2__)
enum TUniformOutcome { uoGeneral, uoLineEnd, uoTooWide };

// The fast path of ScanLine for fixed-pitch fonts: printable bytes (32..126, 160..255) are measured by
// counting, 32 (or 16 near the block end) at a time; tabs and the LF that ends the line are taken here
// too. uoLineEnd: I is at that LF. uoTooWide: the byte at I does not fit. uoGeneral: the byte at I
// (or the end of the range being near) needs the general path. The break memory follows spaces and
// hyphens when Wraps; under Wraps they may stand beyond the limit.
template <bool Wraps, bool Utf8>
inline TUniformOutcome ScanUniform(const Byte* Bytes, Longint& I, Longint LastIndex, Longint Limit, int Pitch,
                                   Longint& Width, Longint& Count, int& TabIndex, int TabCount,
                                   const int* TabStops, int DefaultTab, Longint& BreakIndex, Longint& BreakCount,
                                   Longint& BreakWidth) {
  const auto irregularMask = [](__m128i v) { return std::uint64_t{IrregularBytesOf<Utf8>(v)}; };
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// The scanner

bool TLinesBuffer::ScanLine(const char* Block, Longint& Index, Longint LastIndex, Longint MaxWidth,
                            bool WordWrap, TScanState& State, const Word* Widths, int DefaultTab, int TabCount,
                            const int* TabStops, int UniformWidth, const TCodePointWidths* CodePoints) {
  // Everything lives in locals (no lambdas capturing them), so the loop keeps them in registers.
  const auto* bytes = reinterpret_cast<const Byte*>(Block);
  const bool wraps = WordWrap && MaxWidth != 0;
  const bool utf8 = CodePoints != nullptr;
  const Byte* classes = utf8 ? (wraps ? kUtf8WrapClasses.data() : kUtf8PlainClasses.data())
                             : (wraps ? kWrapClasses.data() : kPlainClasses.data());
  const Longint limit = MaxWidth != 0 ? MaxWidth : std::numeric_limits<Longint>::max();
  DefaultTab = std::max(1, DefaultTab);
  Longint width = State.Width;
  Longint count = State.CharCount;
  int tabIndex = State.TabIndex;
  // The break memory: just after the last space or hyphen of this range (-1: none yet), or at its
  // start when the range before ended on one (zero-width characters there still move it on).
  Longint breakIndex = State.BreakAtStart && wraps ? Index : -1;
  Longint breakCount = count;
  Longint breakWidth = width;
  Longint next;
  bool lineEnded = true;
  bool noBreak = false;
  Longint i = Index;
  // The emoji sequence open at emojiAt (-1: none); another byte between starts it again.
  TEmojiJoin emoji = State.Emoji;
  Longint emojiAt = emoji != ejNone ? Index : -1;
  const int cell = utf8 ? CodePoints->Cell() : 0;
#if defined(__SSE2__)
  const __m128i tabs = _mm_set1_epi8(kTab), lfs = _mm_set1_epi8(kLF), ffs = _mm_set1_epi8(kFormFeed),
                crs = _mm_set1_epi8(kCR);
  const unsigned multiMask = utf8 ? 0xFFFFu : 0u;
#endif
  while (i <= LastIndex) {
#if defined(__SSE2__)
    // A fixed-pitch font: printable bytes are measured by counting; the general way below takes what
    // that cannot.
    if (UniformWidth > 0) {
      const TUniformOutcome outcome =
          utf8 ? (wraps ? ScanUniform<true, true>(bytes, i, LastIndex, limit, UniformWidth, width, count, tabIndex,
                                                  TabCount, TabStops, DefaultTab, breakIndex, breakCount, breakWidth)
                        : ScanUniform<false, true>(bytes, i, LastIndex, limit, UniformWidth, width, count, tabIndex,
                                                   TabCount, TabStops, DefaultTab, breakIndex, breakCount, breakWidth))
          : wraps ? ScanUniform<true, false>(bytes, i, LastIndex, limit, UniformWidth, width, count, tabIndex,
                                             TabCount, TabStops, DefaultTab, breakIndex, breakCount, breakWidth)
                  : ScanUniform<false, false>(bytes, i, LastIndex, limit, UniformWidth, width, count, tabIndex,
                                              TabCount, TabStops, DefaultTab, breakIndex, breakCount, breakWidth);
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
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hard)) | (static_cast<unsigned>(_mm_movemask_epi8(v)) & multiMask);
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
      if (kind == bcMulti) {
        // The characters of a UTF-8 text one by one, the ASCII among them too, up to a control byte
        // or a run of ASCII long enough for the run-wise way above.
        int asciiRun = 0;
        while (i <= LastIndex) {
          const Byte b = bytes[i];
          Longint charWidth;
          int length = 1;
          if (b < 0x80) {
            const Byte k = classes[b];
            if (k > bcBreak || ++asciiRun > 0) break;
            charWidth = Widths[b];
            if (k == bcBreak) {
              // A space or hyphen may stand beyond the limit: the line breaks after it.
              width += charWidth;
              ++count;
              ++i;
              breakIndex = i;
              breakCount = count;
              breakWidth = width;
              continue;
            }
          } else {
            asciiRun = 0;
            char32_t code = 0;
            length = DecodeCharacter(bytes, i, LastIndex, code);
            if (length > 0) {
              if (emojiAt != i) emoji = ejNone;
              charWidth = JoinedWidth(code, CodePoints->Of(code), cell, emoji);
              emojiAt = i + length;
              // The cell an emoji's selector adds may stand beyond the limit: its cluster is not cut.
              if (code == kEmojiPresentation && charWidth > 0) {
                width += charWidth;
                count += length;
                i += length;
                continue;
              }
            } else {
              charWidth = CodePoints->InvalidWidth();
              length = 1;
            }
            if (charWidth == 0) {
              // A combining mark or joiner stays with the character before it, also across a break.
              if (breakIndex == i) {
                breakIndex += length;
                breakCount += length;
              }
              count += length;
              i += length;
              continue;
            }
          }
          if (width + charWidth > limit) goto tooWide;
          width += charWidth;
          count += length;
          i += length;
        }
        continue;
      }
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
  State.Emoji = emojiAt == next ? emoji : ejNone;
  State.BreakAtStart = !lineEnded && breakIndex == next;
  return lineEnded;
}

Longint TLinesBuffer::ScanText(Longint Pos, Longint EndPos, Longint Limit, bool WordWrap,
                               const TDeviceMetrics& Metrics, TScanState& State, bool& Ended) {
  const int tabCount = EffectiveTabCount();
  const TCodePointWidths* codePoints = Metrics.For(GetEncoding());
  const auto scan = [&](const char* Block, Longint& Index, Longint Last) {
    return ScanLine(Block, Index, Last, Limit, WordWrap, State, Metrics.Widths.data(), Metrics.DefaultTab,
                    tabCount, Metrics.TabPixels.data(), Metrics.UniformWidth, codePoints);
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
    // So may a UTF-8 sequence cut by the block's end: its bytes are put together below.
    const int cut = codePoints != nullptr && !crAtBorder && blockPos + last + 1 < EndPos
                        ? Utf8CutTail(reinterpret_cast<const Byte*>(first + index),
                                      reinterpret_cast<const Byte*>(first + last + 1))
                        : 0;
    last -= cut;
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
    if (cut > 0) {
      // Reading the rest may move the window; the block is done with.
      std::array<Byte, 4> character{};
      const int avail = static_cast<int>(std::min<Longint>(4, EndPos - Pos));
      for (int k = 0; k < avail; ++k) character[static_cast<size_t>(k)] = ByteAt(Pos + k);
      const int length = Utf8CharLength(character.data(), character.data() + avail);
      Longint charIndex = 0;
      if (scan(reinterpret_cast<const char*>(character.data()), charIndex, length - 1)) {
        return lineEnd(Pos + charIndex);
      }
      Pos += length;
      continue;
    }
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
