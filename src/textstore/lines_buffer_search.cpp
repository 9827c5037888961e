#include "textstore/lines_buffer.h"

#include <algorithm>
#include <vector>

#include "textstore/search_matcher.h"
#include "textstore/utf8_words.h"

namespace {

// Holds the bytes around a block border that an occurrence may straddle: its longest length - 1 on each
// side. 512 serves every pattern of up to 255 bytes; longer ones get what they need.
constexpr Longint kJunctionSize = 512;
inline size_t JunctionSize(Longint MaxLength) { return static_cast<size_t>(std::max(kJunctionSize, 2 * MaxLength)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Search

bool TLinesBuffer::SearchStatus(Longint Done) {
  bool cancelled = false;
  if (OnSearchStatus) OnSearchStatus(*this, Done, cancelled);
  return cancelled;
}

bool TLinesBuffer::IsWholeWordAt(Longint Pos, Longint Length) {
  return !IsWordCharBefore(*this, Pos) && !IsWordCharAt(*this, Pos + Length);
}

bool TLinesBuffer::TakeMatch(Longint At, Longint MatchLength, bool WholeWord, Longint& Pos, Longint& Length) {
  if (WholeWord && !IsWholeWordAt(At, MatchLength)) return false;
  Pos = At;
  Length = MatchLength;
  return true;
}

bool TLinesBuffer::Search(Longint& Pos, const std::string& Pattern, TFindOptions Options) {
  Longint length = 0;
  return Search(Pos, length, Pattern, Options);
}

bool TLinesBuffer::Search(Longint& Pos, Longint& Length, const std::string& Pattern, TFindOptions Options) {
  Length = 0;
  const bool forward = (Options & frDown) != 0;
  // Nothing starts at or after the text's end, nothing ends before its start: a search that goes on
  // from the match at either end must end, not find that match again.
  if (Pattern.empty() || FSize == 0) return false;
  if (forward ? Pos >= FSize : Pos < 0) {
    Pos = forward ? FSize : 0;
    return false;
  }
  Pos = std::clamp<Longint>(Pos, 0, FSize - 1);
  const TSearchMatcher& matcher = MatcherFor(Pattern, (Options & frMatchCase) != 0);
  const bool wholeWord = (Options & frWholeWord) != 0;
  if (forward) return SearchForward(Pos, Length, matcher, wholeWord);
  return SearchBackward(Pos, Length, matcher, wholeWord);
}

const TSearchMatcher& TLinesBuffer::MatcherFor(const std::string& Pattern, bool MatchCase) {
  if (FMatcher == nullptr || Pattern != FMatcherPattern || MatchCase != FMatcherCase || GetEncoding() != FMatcherEncoding) {
    FMatcher = MakeSearchMatcher(Pattern, MatchCase, GetEncoding());
    FMatcherPattern = Pattern;
    FMatcherCase = MatchCase;
    FMatcherEncoding = GetEncoding();
  }
  return *FMatcher;
}

bool TLinesBuffer::SearchForward(Longint& Pos, Longint& Length, const TSearchMatcher& Matcher, bool WholeWord) {
  const Longint longest = Matcher.MaxLength();
  std::vector<char> junction(JunctionSize(longest));
  Longint from = Pos;  // occurrences must start here or later
  Longint length = 0;
  while (from + Matcher.MinLength() <= FSize) {
    const char* p = GetCharPtr(from);
    const Longint blockPos = from - (p - FBlockFirst);
    const Longint blockEnd = blockPos + (FBlockLast - FBlockFirst + 1);
    const Longint hit = Matcher.FindFirst(p, blockEnd - from, length);
    if (hit >= 0) {
      if (TakeMatch(from + hit, length, WholeWord, Pos, Length)) return true;
      from += hit + 1;
      continue;
    }
    // Occurrences that begin in this block and end in the next one.
    if (blockEnd < FSize && longest > 1) {
      const Longint start = std::max(from, blockEnd - (longest - 1));
      const Longint count = ReadText(junction.data(), start, std::min(FSize, blockEnd + longest - 1) - start);
      for (Longint offset = 0;;) {
        const Longint found = Matcher.FindFirst(junction.data() + offset, count - offset, length);
        if (found < 0 || start + offset + found >= blockEnd) break;
        if (TakeMatch(start + offset + found, length, WholeWord, Pos, Length)) return true;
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

bool TLinesBuffer::SearchBackward(Longint& Pos, Longint& Length, const TSearchMatcher& Matcher, bool WholeWord) {
  const Longint longest = Matcher.MaxLength();
  std::vector<char> junction(JunctionSize(longest));
  Longint end = Pos + 1;  // occurrences must end before this position
  Longint length = 0;
  while (end - Matcher.MinLength() >= 0) {
    const char* p = GetCharPtr(end - 1);
    const Longint blockPos = end - 1 - (p - FBlockFirst);
    const Longint hit = Matcher.FindLast(FBlockFirst, end - blockPos, length);
    if (hit >= 0) {
      if (TakeMatch(blockPos + hit, length, WholeWord, Pos, Length)) return true;
      // An occurrence that starts earlier also ends earlier.
      end = blockPos + hit + length - 1;
      continue;
    }
    // Occurrences that begin in the block before and end in this one.
    if (blockPos > 0 && longest > 1) {
      const Longint start = std::max<Longint>(0, blockPos - (longest - 1));
      Longint count = ReadText(junction.data(), start, std::min(end, blockPos + longest - 1) - start);
      while (true) {
        const Longint found = Matcher.FindLast(junction.data(), count, length);
        if (found < 0) break;
        if (start + found < blockPos && TakeMatch(start + found, length, WholeWord, Pos, Length)) return true;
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
