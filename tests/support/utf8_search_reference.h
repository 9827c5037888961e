#pragma once
// The reference that search in UTF-8 texts is checked against: the text cut into characters by the
// shared UTF-8 rules and compared character by character (by simple case folding without letter case),
// whole words by the word test of the characters around the occurrence (a mark or joiner takes the
// test of the character it extends). Used by the search tests and the search fuzz target.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "textstore/lines_buffer.h"
#include "textstore/utf8_words.h"

struct TReferenceMatch {
  bool Found = false;
  Longint Pos = 0;
  Longint Length = 0;
  bool operator==(const TReferenceMatch&) const = default;
};

namespace utf8_reference {

struct TRefChar {
  Longint Pos;
  Longint Length;
  char32_t Value;  // folded or not; 0x110000 + byte for an invalid byte
  bool Word;
};

inline std::vector<TRefChar> RefChars(const std::string& Text, bool Fold) {
  std::vector<TRefChar> chars;
  const auto* bytes = reinterpret_cast<const unsigned char*>(Text.data());
  for (size_t i = 0; i < Text.size();) {
    const int length = Utf8SequenceLength(bytes + i, bytes + Text.size());
    if (length <= 0) {
      chars.push_back(TRefChar{static_cast<Longint>(i), 1, 0x110000u + bytes[i], false});
      ++i;
      continue;
    }
    const char32_t c = DecodeUtf8(bytes + i, length);
    bool word = IsWordCodePoint(c);
    if (IsExtendingCodePoint(c) && !chars.empty()) word = chars.back().Word;
    chars.push_back(TRefChar{static_cast<Longint>(i), length, Fold ? SimpleCaseFold(c) : c, word});
    i += static_cast<size_t>(length);
  }
  return chars;
}

}  // namespace utf8_reference

// What the store's Search should answer for Pattern from From: found, the occurrence's start and
// length; not found, Pos is the text's size forwards and 0 backwards.
inline TReferenceMatch ReferenceSearch(const std::string& Text, Longint From, const std::string& Pattern,
                                       TFindOptions Options) {
  using utf8_reference::TRefChar;
  const bool fold = (Options & frMatchCase) == 0;
  const std::vector<TRefChar> text = utf8_reference::RefChars(Text, fold);
  const std::vector<TRefChar> pattern = utf8_reference::RefChars(Pattern, fold);
  const Longint size = static_cast<Longint>(Text.size());
  const bool forward = (Options & frDown) != 0;
  // Nothing starts at or after the end, and a start beyond it backwards is the end.
  if (forward && From >= size) return TReferenceMatch{false, size, 0};
  From = std::max<Longint>(0, std::min(From, size - 1));
  const size_t n = pattern.size();
  auto matchAt = [&](size_t j) {
    if (j + n > text.size()) return false;
    for (size_t k = 0; k < n; ++k) {
      if (text[j + k].Value != pattern[k].Value) return false;
    }
    if ((Options & frWholeWord) == 0) return true;
    return (j == 0 || !text[j - 1].Word) && (j + n == text.size() || !text[j + n].Word);
  };
  auto found = [&](size_t j) {
    const TRefChar& last = text[j + n - 1];
    return TReferenceMatch{true, text[j].Pos, last.Pos + last.Length - text[j].Pos};
  };
  if (forward) {
    for (size_t j = 0; j < text.size(); ++j) {
      if (text[j].Pos >= From && matchAt(j)) return found(j);
    }
    return TReferenceMatch{false, size, 0};
  }
  for (size_t j = text.size(); j-- > 0;) {
    if (j + n <= text.size() && text[j + n - 1].Pos + text[j + n - 1].Length <= From + 1 && matchAt(j)) {
      return found(j);
    }
  }
  return TReferenceMatch{false, 0, 0};
}
