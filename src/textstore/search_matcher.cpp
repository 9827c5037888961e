#include "textstore/search_matcher.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "textstore/utf8_words.h"

namespace {

// SSE code that runs after AVX code which left the upper halves of the vector registers in use (the
// window system's drawing does, between two pumps of a long operation) depends on those halves and runs
// at less than half its speed: the program's Find took 1.7 times the benchmark's time so. The matchers
// clear them on entry where the processor has them, which costs about a cycle a block. (The layout's
// hot loops run as AVX2 code where the processor has it, which does not depend on them; a build for AVX
// itself clears them where needed.)
inline void ClearUpperVectorHalves() {
#if defined(__x86_64__) && !defined(__AVX__)
  static const bool avx = __builtin_cpu_supports("avx");
  // Only the upper halves change, which code built without AVX never uses.
  if (avx) __asm__ volatile("vzeroupper");
#endif
}

// ---------------------------------------------------------------------------------------------------
// Bytes

// Case folding of the byte matcher: without MatchCase only A-Z and a-z meet their other case.
constexpr std::array<Byte, 256> MakeFold(bool MatchCase) {
  std::array<Byte, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = static_cast<Byte>(!MatchCase && c >= 'A' && c <= 'Z' ? c + 32 : c);
  return fold;
}
constexpr std::array<Byte, 256> kNoFold = MakeFold(true);
constexpr std::array<Byte, 256> kAsciiFold = MakeFold(false);

// Candidates are the places where the pattern's first and last bytes both match, found sixteen places
// at a time; only they are compared in full. Without MatchCase a letter is compared with its 0x20 bit
// set, which matches both cases (and a few non-letters, which the full comparison then rejects).
class TByteMatcher : public TSearchMatcher {
 public:
  TByteMatcher(const std::string& Pattern, bool MatchCase)
      : FFold(MatchCase ? kNoFold : kAsciiFold), FLength(static_cast<Longint>(Pattern.size())) {
    FPattern.resize(Pattern.size());
    for (size_t i = 0; i < Pattern.size(); ++i) FPattern[i] = FFold[static_cast<Byte>(Pattern[i])];
    SetProbe(FPattern.front(), MatchCase, FFirstValue, FFirstBit);
    SetProbe(FPattern.back(), MatchCase, FLastValue, FLastBit);
  }

  Longint MinLength() const override { return FLength; }
  Longint MaxLength() const override { return FLength; }

  Longint FindFirst(const char* Text, Longint Count, Longint& Length) const override {
    ClearUpperVectorHalves();
    Length = FLength;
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

  Longint FindLast(const char* Text, Longint Count, Longint& Length) const override {
    ClearUpperVectorHalves();
    Length = FLength;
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

// ---------------------------------------------------------------------------------------------------
// Code points by their simple case folding

// The places where a byte is one of a few values, as up to four pairs (Value, Bit), each taking the
// bytes B with (B | Bit) == Value: the two cases of a letter usually differ in one bit (0x20 for ASCII,
// Latin-1 and most of Greek and Cyrillic), so most sets are one pair. Without pairs every byte counts.
class TByteProbe {
 public:
  static constexpr int MaxPairs = 4;

  TByteProbe() = default;
  explicit TByteProbe(std::vector<Byte> Bytes) {
    std::sort(Bytes.begin(), Bytes.end());
    Bytes.erase(std::unique(Bytes.begin(), Bytes.end()), Bytes.end());
    std::vector<bool> used(Bytes.size());
    for (size_t i = 0; i < Bytes.size(); ++i) {
      if (used[i]) continue;
      if (FCount == MaxPairs) {
        FCount = 0;  // too many to test: every byte counts
        break;
      }
      const size_t partner = PartnerOf(Bytes, used, i);
      Byte bit = 0;
      if (partner < Bytes.size()) {
        used[partner] = true;
        bit = static_cast<Byte>(Bytes[i] ^ Bytes[partner]);
      }
      FValue[static_cast<size_t>(FCount)] = static_cast<Byte>(Bytes[i] | bit);
      FBit[static_cast<size_t>(FCount)] = bit;
      ++FCount;
    }
#if defined(__SSE2__)
    for (int k = 0; k < FCount; ++k) {
      FValues[k] = _mm_set1_epi8(static_cast<char>(FValue[static_cast<size_t>(k)]));
      FBits[k] = _mm_set1_epi8(static_cast<char>(FBit[static_cast<size_t>(k)]));
    }
#endif
  }

  bool Matches(Byte B) const {
    if (FCount == 0) return true;
    for (int k = 0; k < FCount; ++k) {
      if ((B | FBit[static_cast<size_t>(k)]) == FValue[static_cast<size_t>(k)]) return true;
    }
    return false;
  }

  // One pair: the case of nearly every letter, which the scan tests without a loop.
  bool OnePair() const { return FCount == 1; }

#if defined(__SSE2__)
  __m128i Value() const { return FValues[0]; }
  __m128i Bit() const { return FBits[0]; }
  // 0xFF in each lane whose byte matches.
  __m128i Hits(__m128i Bytes) const {
    if (FCount == 0) return _mm_set1_epi8(-1);
    __m128i hits = _mm_cmpeq_epi8(_mm_or_si128(Bytes, FBits[0]), FValues[0]);
    for (int k = 1; k < FCount; ++k) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_or_si128(Bytes, FBits[k]), FValues[k]));
    return hits;
  }
#endif

 private:
  // An unused byte after Bytes[I] that differs from it in one bit, 0x20 preferred; Bytes.size() if none.
  static size_t PartnerOf(const std::vector<Byte>& Bytes, const std::vector<bool>& Used, size_t I) {
    size_t partner = Bytes.size();
    for (size_t j = I + 1; j < Bytes.size(); ++j) {
      const auto difference = static_cast<Byte>(Bytes[I] ^ Bytes[j]);
      if (Used[j] || std::popcount(difference) != 1) continue;
      if (difference == 0x20) return j;
      if (partner == Bytes.size()) partner = j;
    }
    return partner;
  }

  int FCount = 0;
  std::array<Byte, MaxPairs> FValue{};
  std::array<Byte, MaxPairs> FBit{};
#if defined(__SSE2__)
  __m128i FValues[MaxPairs]{};
  __m128i FBits[MaxPairs]{};
#endif
};

// One character of the pattern: its folding and the bytes of the forms that fold to it.
struct TFoldUnit {
  char32_t Folded = 0;
  Longint MinBytes = 4;
  Longint MaxBytes = 1;
  std::vector<Byte> FirstBytes;
  std::vector<Byte> LastBytes;

  explicit TFoldUnit(char32_t CodePoint) : Folded(SimpleCaseFold(CodePoint)) {
    std::vector<char32_t> forms = CaseFoldClass(Folded);
    if (std::find(forms.begin(), forms.end(), CodePoint) == forms.end()) forms.push_back(CodePoint);
    for (const char32_t form : forms) {
      std::string bytes;
      AppendUtf8(bytes, form);
      MinBytes = std::min(MinBytes, static_cast<Longint>(bytes.size()));
      MaxBytes = std::max(MaxBytes, static_cast<Longint>(bytes.size()));
      FirstBytes.push_back(static_cast<Byte>(bytes.front()));
      LastBytes.push_back(static_cast<Byte>(bytes.back()));
    }
  }
  bool Uniform() const { return MinBytes == MaxBytes; }
};

// The text's characters are decoded and folded only at candidates: places where the first (or last)
// byte of one pattern character (the anchor) and the last byte of a later one both fit any of their
// forms. The two must lie a fixed distance apart, so they are taken from a run of characters whose
// forms all have one byte length ("s" has none: "ſ" takes two bytes), as the pair whose bytes a text
// holds least often; the characters before the anchor are compared backwards from it.
class TFoldedMatcher : public TSearchMatcher {
 public:
  explicit TFoldedMatcher(const std::string& Pattern) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(Pattern.data());
    const auto* end = bytes + Pattern.size();
    while (bytes < end) {
      const int length = Utf8SequenceLength(bytes, end);
      FUnits.emplace_back(DecodeUtf8(bytes, length));
      bytes += length;
    }
    for (const TFoldUnit& unit : FUnits) {
      FMinLength += unit.MinBytes;
      FMaxLength += unit.MaxBytes;
    }
    PlaceProbes();
  }

  // True when every form of every pattern character is ASCII: the byte matcher does the same faster.
  bool AsciiOnly() const {
    return std::all_of(FUnits.begin(), FUnits.end(), [](const TFoldUnit& Unit) { return Unit.MaxBytes == 1; });
  }

  Longint MinLength() const override { return FMinLength; }
  Longint MaxLength() const override { return FMaxLength; }

  Longint FindFirst(const char* Text, Longint Count, Longint& Length) const override {
    ClearUpperVectorHalves();
#if defined(__SSE2__)
    if (FOnePairs) return FindFirstIn<true>(reinterpret_cast<const Byte*>(Text), Count, Length);
#endif
    return FindFirstIn<false>(reinterpret_cast<const Byte*>(Text), Count, Length);
  }

  Longint FindLast(const char* Text, Longint Count, Longint& Length) const override {
    ClearUpperVectorHalves();
#if defined(__SSE2__)
    if (FOnePairs) return FindLastIn<true>(reinterpret_cast<const Byte*>(Text), Count, Length);
#endif
    return FindLastIn<false>(reinterpret_cast<const Byte*>(Text), Count, Length);
  }

 private:
  void PlaceProbes() {
    // Of the pairs of characters (first, last) inside one run, the one whose probe bytes are the
    // rarest together; between equals the widest apart. The first probe is the first character's lead
    // byte or its last byte: Cyrillic letters, say, share their lead byte and differ in the last.
    size_t bestFirst = 0;
    size_t bestLast = 0;
    bool bestOnLast = false;
    Longint bestDistance = -1;
    double bestCost = 0;
    for (size_t runStart = 0; runStart < FUnits.size();) {
      if (!FUnits[runStart].Uniform()) {
        ++runStart;
        continue;
      }
      size_t runEnd = runStart;
      while (runEnd < FUnits.size() && FUnits[runEnd].Uniform()) ++runEnd;
      for (size_t first = runStart; first < runEnd; ++first) {
        for (const bool onLast : {false, true}) {
          const Longint firstOffset = onLast ? FUnits[first].MinBytes - 1 : 0;
          if (onLast && firstOffset == 0) continue;
          const double firstCost = Commonness(onLast ? FUnits[first].LastBytes : FUnits[first].FirstBytes);
          Longint distance = -1;
          for (size_t last = first; last < runEnd; ++last) {
            distance += FUnits[last].MinBytes;
            const bool second = distance > firstOffset;
            const double cost = firstCost * (second ? Commonness(FUnits[last].LastBytes) : 100);
            if (bestDistance < 0 || cost < bestCost || (cost == bestCost && distance > bestDistance)) {
              bestCost = cost;
              bestDistance = distance;
              bestFirst = first;
              bestLast = last;
              bestOnLast = onLast;
            }
          }
        }
      }
      runStart = runEnd;
    }
    FAnchor = bestFirst;
    const TFoldUnit& anchor = FUnits[FAnchor];
    FFirstOffset = bestOnLast ? anchor.MinBytes - 1 : 0;
    FFirst = TByteProbe(bestOnLast ? anchor.LastBytes : anchor.FirstBytes);
    if (bestDistance > FFirstOffset) {
      FSecondDistance = bestDistance;
      FSecond = TByteProbe(FUnits[bestLast].LastBytes);
    }
    FOnePairs = FFirst.OnePair() && (FSecondDistance == 0 || FSecond.OnePair());
    for (size_t k = 0; k < FUnits.size(); ++k) (k < FAnchor ? FMinBeforeAnchor : FMinFromAnchor) += FUnits[k].MinBytes;
  }

  // How often a text has one of Bytes, roughly, in per cent of its bytes: mail in Latin scripts,
  // where blanks and a few lower-case letters are most of it; a lead byte of a multi-byte sequence
  // is common in its own script.
  static double Commonness(const std::vector<Byte>& Bytes) {
    static constexpr const char* kFrequent = "etaoinsrhldcu";  // most frequent first
    double sum = 0;
    for (const Byte b : Bytes) {
      const auto lower = static_cast<Byte>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      const char* at = lower >= 'a' && lower <= 'z' ? std::strchr(kFrequent, lower) : nullptr;
      double share = 0.5;                                        // other letters, digits, punctuation
      if (b == ' ') share = 15;
      if (at != nullptr) share = 10.0 - 0.5 * static_cast<double>(at - kFrequent);
      if (b >= 'A' && b <= 'Z') share *= 0.1;                    // capitals
      if (b >= 0x80) share = b >= 0xC2 ? 5 : 1.5;                // lead bytes, continuation bytes
      sum += share;
    }
    return sum;
  }

  // The scans, sixteen places at a time, then one by one. OnePair: both probes are one pair each,
  // held in registers (without a second probe the first one stands in for it, at distance 0).
  template <bool OnePair>
  Longint FindFirstIn(const Byte* Text, Longint Count, Longint& Length) const {
    const Longint lastAnchor = Count - FMinFromAnchor;
    Longint i = FMinBeforeAnchor;
    Longint start = 0;
#if defined(__SSE2__)
    const TMaskScan<OnePair> scan(*this);
    const Longint reach = std::max(FFirstOffset, FSecondDistance);  // of the probes past the anchor
    for (; i <= lastAnchor && i + reach + 16 <= Count; i += 16) {
      unsigned mask = scan.Mask(Text + i);
      while (mask != 0) {
        const int bit = __builtin_ctz(mask);
        if (MatchesAt(Text, Count, i + bit, start, Length)) return start;
        mask &= mask - 1;
      }
    }
#endif
    for (; i <= lastAnchor; ++i) {
      if (IsCandidate(Text + i) && MatchesAt(Text, Count, i, start, Length)) return start;
    }
    return -1;
  }

  template <bool OnePair>
  Longint FindLastIn(const Byte* Text, Longint Count, Longint& Length) const {
    Longint i = Count - FMinFromAnchor;  // the last anchor place not yet looked at
    Longint start = 0;
#if defined(__SSE2__)
    const TMaskScan<OnePair> scan(*this);
    for (; i - 15 >= FMinBeforeAnchor; i -= 16) {
      unsigned mask = scan.Mask(Text + i - 15);
      while (mask != 0) {
        const int bit = 31 - __builtin_clz(mask);
        if (MatchesAt(Text, Count, i - 15 + bit, start, Length)) return start;
        mask &= ~(1u << bit);
      }
    }
#endif
    for (; i >= FMinBeforeAnchor; --i) {
      if (IsCandidate(Text + i) && MatchesAt(Text, Count, i, start, Length)) return start;
    }
    return -1;
  }

  bool IsCandidate(const Byte* At) const {
    return FFirst.Matches(At[FFirstOffset]) && (FSecondDistance == 0 || FSecond.Matches(At[FSecondDistance]));
  }

#if defined(__SSE2__)
  // Bit k of Mask: the place At + k is a candidate.
  template <bool OnePair>
  struct TMaskScan {
    explicit TMaskScan(const TFoldedMatcher& Matcher)
        : M(Matcher),
          Offset(Matcher.FFirstOffset),
          Distance(Matcher.FSecondDistance),
          FirstValue(Matcher.FFirst.Value()),
          FirstBit(Matcher.FFirst.Bit()),
          SecondValue(Distance > 0 ? Matcher.FSecond.Value() : FirstValue),
          SecondBit(Distance > 0 ? Matcher.FSecond.Bit() : FirstBit) {}
    unsigned Mask(const Byte* At) const {
      const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At + Offset));
      const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At + (Distance > 0 ? Distance : Offset)));
      if constexpr (OnePair) {
        const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(first, FirstBit), FirstValue),
                                           _mm_cmpeq_epi8(_mm_or_si128(second, SecondBit), SecondValue));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
      } else {
        __m128i hits = M.FFirst.Hits(first);
        if (Distance > 0) hits = _mm_and_si128(hits, M.FSecond.Hits(second));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
      }
    }
    const TFoldedMatcher& M;
    const Longint Offset;
    const Longint Distance;
    const __m128i FirstValue;
    const __m128i FirstBit;
    const __m128i SecondValue;
    const __m128i SecondBit;
  };
#endif

  // The folding of the character at Text[0 .. Count - 1]; false for an invalid byte or a cut sequence.
  static bool FoldedAt(const Byte* Text, Longint Count, char32_t& Folded, Longint& Length) {
    const Byte lead = Text[0];
    if (lead < 0x80) {
      Folded = lead >= 'A' && lead <= 'Z' ? lead + 32u : lead;
      Length = 1;
      return true;
    }
    if (lead >= 0xC2 && lead <= 0xDF && Count >= 2 && (Text[1] & 0xC0) == 0x80) {
      Folded = SimpleCaseFold((char32_t(lead & 0x1F) << 6) | (Text[1] & 0x3F));
      Length = 2;
      return true;
    }
    const TTextChar ch = Utf8CharAt(Text, Count);
    if (!ch.Valid) return false;
    Folded = SimpleCaseFold(ch.CodePoint);
    Length = ch.Length;
    return true;
  }

  // Whether the pattern occurs with its anchor character at Anchor; Start and Length tell where.
  bool MatchesAt(const Byte* Text, Longint Count, Longint Anchor, Longint& Start, Longint& Length) const {
    char32_t folded = 0;
    Longint length = 0;
    Longint pos = Anchor;
    for (size_t k = FAnchor; k < FUnits.size(); ++k) {
      if (pos >= Count || !FoldedAt(Text + pos, Count - pos, folded, length) || folded != FUnits[k].Folded) {
        return false;
      }
      pos += length;
    }
    const Longint end = pos;
    pos = Anchor;
    for (size_t k = FAnchor; k-- > 0;) {
      if (pos <= 0) return false;
      const TTextChar ch = Utf8CharBefore(Text, pos);
      if (!ch.Valid || SimpleCaseFold(ch.CodePoint) != FUnits[k].Folded) return false;
      pos -= ch.Length;
    }
    Start = pos;
    Length = end - pos;
    return true;
  }

  std::vector<TFoldUnit> FUnits;
  Longint FMinLength = 0;
  Longint FMaxLength = 0;
  size_t FAnchor = 0;
  Longint FMinBeforeAnchor = 0;  // the fewest bytes the characters before the anchor take
  Longint FMinFromAnchor = 0;    // and those from the anchor on
  TByteProbe FFirst;             // the anchor's byte FFirstOffset after its first one (0 or its last)
  Longint FFirstOffset = 0;
  TByteProbe FSecond;            // the byte FSecondDistance after the anchor's first (none at 0)
  Longint FSecondDistance = 0;
  bool FOnePairs = false;  // both probes are one pair each
};

}  // namespace

std::unique_ptr<TSearchMatcher> MakeSearchMatcher(const std::string& Pattern, bool MatchCase, TTextEncoding Encoding) {
  // A pattern that is not valid UTF-8 has no characters to fold: its bytes are compared as they are.
  if (MatchCase || Encoding != teUtf8 || !IsValidUtf8(Pattern.data(), Pattern.size())) {
    return std::make_unique<TByteMatcher>(Pattern, MatchCase);
  }
  auto folded = std::make_unique<TFoldedMatcher>(Pattern);
  if (folded->AsciiOnly()) return std::make_unique<TByteMatcher>(Pattern, false);
  return folded;
}
