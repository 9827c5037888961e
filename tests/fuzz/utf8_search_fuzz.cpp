// Fuzz target of search in UTF-8 texts: any text (every kind of invalid byte included) and any valid
// UTF-8 pattern, searched through read windows of several sizes, must give what comparing the text's
// characters one by one gives: by simple case folding without letter case, code point by code point
// with it, whole words by the word test of the characters around the occurrence.
//
// Byte 0: bit 0 forwards, bit 1 whole words, bit 2 with letter case, bits 3-4 the window (16, 23, 64 or
// 4096 bytes), bits 5-7 where the search starts (in eighths of the text, 7: beyond its end). Byte 1:
// the pattern's length (1 to 16). Then the pattern, then the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_stream.h"
#include "textstore/text_stream.h"
#include "textstore/utf8_words.h"

namespace {

struct TRefChar {
  Longint Pos;
  Longint Length;
  char32_t Value;  // folded or not; 0x110000 + byte for an invalid byte
  bool Word;
};

std::vector<TRefChar> RefChars(const std::string& Text, bool Fold) {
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

// Found: the occurrence's start and length; not found: Found false.
struct TResult {
  bool Found = false;
  Longint Pos = 0;
  Longint Length = 0;
};

TResult Reference(const std::string& Text, Longint From, const std::string& Pattern, TFindOptions Options) {
  const bool fold = (Options & frMatchCase) == 0;
  const std::vector<TRefChar> text = RefChars(Text, fold);
  const std::vector<TRefChar> pattern = RefChars(Pattern, fold);
  const Longint size = static_cast<Longint>(Text.size());
  const size_t n = pattern.size();
  const bool forward = (Options & frDown) != 0;
  if (forward && From >= size) return {};
  From = std::max<Longint>(0, std::min(From, size - 1));
  auto matchAt = [&](size_t j) {
    if (j + n > text.size()) return false;
    for (size_t k = 0; k < n; ++k) {
      if (text[j + k].Value != pattern[k].Value) return false;
    }
    if ((Options & frWholeWord) == 0) return true;
    return (j == 0 || !text[j - 1].Word) && (j + n == text.size() || !text[j + n].Word);
  };
  auto result = [&](size_t j) {
    const TRefChar& last = text[j + n - 1];
    return TResult{true, text[j].Pos, last.Pos + last.Length - text[j].Pos};
  };
  if (forward) {
    for (size_t j = 0; j < text.size(); ++j) {
      if (text[j].Pos >= From && matchAt(j)) return result(j);
    }
    return {};
  }
  for (size_t j = text.size(); j-- > 0;) {
    if (j + n <= text.size() && text[j + n - 1].Pos + text[j + n - 1].Length <= From + 1 && matchAt(j)) return result(j);
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
  if (Size < 3) return 0;
  const std::uint8_t control = Data[0];
  const size_t patternLength = 1 + Data[1] % 16;
  if (Size < 2 + patternLength) return 0;
  const std::string pattern(reinterpret_cast<const char*>(Data + 2), patternLength);
  if (!IsValidUtf8(pattern.data(), pattern.size())) return 0;
  const std::string text(reinterpret_cast<const char*>(Data + 2 + patternLength), Size - 2 - patternLength);
  if (text.empty()) return 0;

  TFindOptions options = 0;
  if ((control & 1) != 0) options |= frDown;
  if ((control & 2) != 0) options |= frWholeWord;
  if ((control & 4) != 0) options |= frMatchCase;
  static const Word windows[] = {16, 23, 64, 4096};
  const Longint eighth = (control >> 5) & 7;
  const Longint from = eighth == 7 ? static_cast<Longint>(text.size()) + 1 : static_cast<Longint>(text.size()) * eighth / 8;

  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(text.data(), static_cast<Longint>(text.size()));
  TTextStream store;
  store.SetEncoding(teUtf8);
  store.SetBufferSize(windows[(control >> 3) & 3]);
  store.AttachStream(std::move(stream));

  TResult found;
  found.Pos = from;
  found.Found = store.Search(found.Pos, found.Length, pattern, options);
  const TResult expected = Reference(text, from, pattern, options);
  if (found.Found != expected.Found || (found.Found && (found.Pos != expected.Pos || found.Length != expected.Length))) {
    std::fprintf(stderr, "utf8_search_fuzz: options %u from %lld: found %d at %lld (%lld), expected %d at %lld (%lld)\n",
                 options, static_cast<long long>(from), found.Found, static_cast<long long>(found.Pos),
                 static_cast<long long>(found.Length), expected.Found, static_cast<long long>(expected.Pos),
                 static_cast<long long>(expected.Length));
    std::abort();
  }
  return 0;
}
