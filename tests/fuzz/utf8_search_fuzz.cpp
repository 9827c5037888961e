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
#include "support/utf8_search_reference.h"
#include "textstore/text_stream.h"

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

  TReferenceMatch found;
  found.Pos = from;
  found.Found = store.Search(found.Pos, found.Length, pattern, options);
  const TReferenceMatch expected = ReferenceSearch(text, from, pattern, options);
  if (found.Found != expected.Found || (found.Found && (found.Pos != expected.Pos || found.Length != expected.Length))) {
    std::fprintf(stderr, "utf8_search_fuzz: options %u from %lld: found %d at %lld (%lld), expected %d at %lld (%lld)\n",
                 options, static_cast<long long>(from), found.Found, static_cast<long long>(found.Pos),
                 static_cast<long long>(found.Length), expected.Found, static_cast<long long>(expected.Pos),
                 static_cast<long long>(expected.Length));
    std::abort();
  }
  return 0;
}
