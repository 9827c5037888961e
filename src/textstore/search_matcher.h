#pragma once
// Private to the store's search: finding a pattern inside one contiguous range of bytes.
//
// Two matchers: bytes compared as they are, or with only A-Z and a-z meeting their other case (every
// Windows-1252 search, a search with letter case, and a pattern that is not valid UTF-8); and code
// points compared by their simple case folding (a UTF-8 text searched without letter case). An
// occurrence of the second may be longer or shorter in bytes than the pattern, but it is always as many
// characters long, so occurrences that start later also end later.
#include <memory>
#include <string>

#include "platform/text_encoding.h"
#include "platform/types.h"

class TSearchMatcher {
 public:
  virtual ~TSearchMatcher() = default;
  // The fewest and the most bytes an occurrence can take.
  virtual Longint MinLength() const = 0;
  virtual Longint MaxLength() const = 0;
  // The first (FindFirst) or last (FindLast) occurrence lying wholly inside Text[0 .. Count - 1]: its
  // index, with its length in Length; -1 when there is none. A character cut by either end of the
  // range is no part of an occurrence.
  virtual Longint FindFirst(const char* Text, Longint Count, Longint& Length) const = 0;
  virtual Longint FindLast(const char* Text, Longint Count, Longint& Length) const = 0;
};

// The matcher for Pattern (not empty) in a text of Encoding.
std::unique_ptr<TSearchMatcher> MakeSearchMatcher(const std::string& Pattern, bool MatchCase, TTextEncoding Encoding);
