#include "view/search_text.h"

#include <algorithm>

#include "textstore/utf8_words.h"
#include "view/view_errors.h"

namespace {

constexpr char CodeMark = '^';
constexpr std::size_t NumericCodeDigits = 3;

bool IsDigit(char Ch) { return Ch >= '0' && Ch <= '9'; }

// The byte of the numeric code whose first digit is Text[First]: up to three characters, all digits,
// value at most 255. Count answers how many characters were consumed.
char NumericCode(const std::string& Text, std::size_t First, std::size_t& Count) {
  Count = std::min(NumericCodeDigits, Text.size() - First);
  int value = 0;
  for (std::size_t i = First; i < First + Count; ++i) {
    if (!IsDigit(Text[i])) {
      throw EUserError("Code after the ^ must be between 0 and 255 and be three digits long");
    }
    value = value * 10 + (Text[i] - '0');
  }
  if (value > 255) throw EUserError("Code after the ^ must be between 0 and 255 and be three digits long");
  return static_cast<char>(static_cast<unsigned char>(value));
}

// Appends what the code character Code (the one after a '^') stands for; numeric codes are handled by
// the caller.
void AppendLetterCode(std::string& Result, char Code, const std::string& LineBreak) {
  switch (Code) {
    case 'T':
    case 't':
      Result += '\t';
      return;
    case 'P':
    case 'p':
      Result += LineBreak;
      return;
    case 'L':
    case 'l':
      Result += '\f';
      return;
    case CodeMark:
      Result += CodeMark;
      return;
    default:
      throw EUserError("Unknown Character in search/replace text");
  }
}

}  // namespace

std::string DecodeSearchText(const std::string& Text, const std::string& LineBreak, TTextEncoding Encoding) {
  std::string result;
  result.reserve(Text.size());
  std::size_t i = 0;
  while (i < Text.size()) {
    const char ch = Text[i];
    if (ch != CodeMark || i + 1 == Text.size()) {
      result += ch;
      ++i;
      continue;
    }
    const char code = Text[i + 1];
    if (IsDigit(code)) {
      std::size_t count = 0;
      result += NumericCode(Text, i + 1, count);
      i += 1 + count;
    } else {
      AppendLetterCode(result, code, LineBreak);
      i += 2;
    }
  }
  // Every code stands for no more characters than it is written with, so only an over-long input
  // reaches the limit.
  if (result.size() > MaxSearchTextLength) {
    result.resize(Encoding == teUtf8 ? Utf8CutAtOrBefore(result, MaxSearchTextLength) : MaxSearchTextLength);
  }
  return result;
}
