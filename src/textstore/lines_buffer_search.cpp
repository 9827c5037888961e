#include "textstore/lines_buffer.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Holds the bytes around a block border that an occurrence may straddle: pattern length - 1 on each
// side. 512 serves every pattern of up to 255 characters; longer ones get what they need.
constexpr Longint kJunctionSize = 512;
inline size_t JunctionSize(Longint PatternLength) {
  return static_cast<size_t>(std::max(kJunctionSize, 2 * PatternLength));
}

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

}  // namespace

bool IsWordChar(Byte Ch) { return kWordChar[Ch]; }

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
  const bool forward = (Options & frDown) != 0;
  // Nothing starts at or after the text's end, nothing ends before its start: a search that goes on
  // from the match at either end must end, not find that match again.
  if (Pattern.empty() || FSize == 0) return false;
  if (forward ? Pos >= FSize : Pos < 0) {
    Pos = forward ? FSize : 0;
    return false;
  }
  Pos = std::clamp<Longint>(Pos, 0, FSize - 1);
  const bool matchCase = (Options & frMatchCase) != 0;
  const bool wholeWord = (Options & frWholeWord) != 0;
  if (forward) return SearchForward(Pos, Pattern, matchCase, wholeWord);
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
