#include "textstore/utf8_words.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <utility>

#include "textstore/text_buffer.h"

namespace {

// --- Windows-1252 ---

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

// --- Unicode tables ---

// Below U+0800 (every one- and two-byte sequence) folding and the word test are looked up directly;
// above, folding is a binary search over the code points that have one.
constexpr char32_t kLowLimit = 0x800;

bool CategoryIsWord(char32_t CodePoint) {
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(CodePoint));
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_PC;
}

// utf8proc's folding is the full one (one code point to up to three). Its one-to-one entries are the
// simple folding; where it folds to several code points the simple folding is the lower case when
// that folds fully alike (U+1E9E to U+00DF, the Greek letters with iota subscript) and otherwise none
// (U+0130, whose lower case "i" is no folding of it).
int FullFold(char32_t CodePoint, std::array<utf8proc_int32_t, 4>& Result) {
  int boundClass = 0;
  const auto count = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(CodePoint), Result.data(),
                                             static_cast<utf8proc_ssize_t>(Result.size()), UTF8PROC_CASEFOLD,
                                             &boundClass);
  return static_cast<int>(std::clamp<utf8proc_ssize_t>(count, 0, static_cast<utf8proc_ssize_t>(Result.size())));
}

char32_t ComputeSimpleFold(char32_t CodePoint) {
  if (utf8proc_get_property(static_cast<utf8proc_int32_t>(CodePoint))->casefold_seqindex == UINT16_MAX) {
    return CodePoint;
  }
  std::array<utf8proc_int32_t, 4> full{};
  const int count = FullFold(CodePoint, full);
  if (count == 1) return static_cast<char32_t>(full[0]);
  const auto lower = static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(CodePoint)));
  if (lower == CodePoint) return CodePoint;
  std::array<utf8proc_int32_t, 4> lowerFull{};
  const int lowerCount = FullFold(lower, lowerFull);
  return lowerCount == count && std::equal(full.begin(), full.begin() + count, lowerFull.begin()) ? lower : CodePoint;
}

struct TUnicodeTables {
  std::array<char32_t, kLowLimit> LowFold{};
  std::array<bool, kLowLimit> LowWord{};
  std::vector<std::pair<char32_t, char32_t>> Folds;   // (code point, folding) from U+0800 on, ascending
  std::vector<std::pair<char32_t, char32_t>> ByFold;  // (folding, code point) of every code point that folds

  TUnicodeTables() {
    for (char32_t c = 0; c < kLowLimit; ++c) {
      LowWord[c] = CategoryIsWord(c);
      LowFold[c] = ComputeSimpleFold(c);
    }
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
      const char32_t fold = c < kLowLimit ? LowFold[c] : ComputeSimpleFold(c);
      if (fold == c) continue;
      if (c >= kLowLimit) Folds.emplace_back(c, fold);
      ByFold.emplace_back(fold, c);
    }
    std::sort(ByFold.begin(), ByFold.end());
  }
};

const TUnicodeTables& Tables() {
  static const TUnicodeTables tables;
  return tables;
}

bool IsContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

TTextChar Windows1252Char(Longint Pos, Byte Value) {
  return TTextChar{Pos, 1, Value, false, kWordChar[Value]};
}

}  // namespace

bool IsWordChar(Byte Ch) { return kWordChar[Ch]; }

bool IsWordCodePoint(char32_t CodePoint) {
  if (CodePoint < 0x80) return kWordChar[CodePoint];
  return CodePoint < kLowLimit ? Tables().LowWord[CodePoint] : CategoryIsWord(CodePoint);
}

char32_t SimpleCaseFold(char32_t CodePoint) {
  if (CodePoint < 0x80) return CodePoint >= 'A' && CodePoint <= 'Z' ? CodePoint + 32 : CodePoint;
  const TUnicodeTables& tables = Tables();
  if (CodePoint < kLowLimit) return tables.LowFold[CodePoint];
  const auto it = std::lower_bound(tables.Folds.begin(), tables.Folds.end(), std::make_pair(CodePoint, char32_t{0}));
  return it != tables.Folds.end() && it->first == CodePoint ? it->second : CodePoint;
}

std::vector<char32_t> CaseFoldClass(char32_t Folded) {
  std::vector<char32_t> members;
  if (SimpleCaseFold(Folded) == Folded) members.push_back(Folded);
  const auto& byFold = Tables().ByFold;
  for (auto it = std::lower_bound(byFold.begin(), byFold.end(), std::make_pair(Folded, char32_t{0}));
       it != byFold.end() && it->first == Folded; ++it) {
    members.push_back(it->second);
  }
  std::sort(members.begin(), members.end());
  return members;
}

bool IsLowerCaseLetter(char32_t CodePoint) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(CodePoint)) == UTF8PROC_CATEGORY_LL;
}

bool IsUpperCaseLetter(char32_t CodePoint) {
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(CodePoint));
  return category == UTF8PROC_CATEGORY_LU || category == UTF8PROC_CATEGORY_LT;
}

char32_t UpperCaseOf(char32_t CodePoint) {
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(CodePoint)));
}

char32_t LowerCaseOf(char32_t CodePoint) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(CodePoint)));
}

char32_t TitleCaseOf(char32_t CodePoint) {
  return static_cast<char32_t>(utf8proc_totitle(static_cast<utf8proc_int32_t>(CodePoint)));
}

bool IsMarkCodePoint(char32_t CodePoint) {
  if (CodePoint < 0x300) return false;
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(CodePoint));
  return category >= UTF8PROC_CATEGORY_MN && category <= UTF8PROC_CATEGORY_ME;
}

bool IsExtendingCodePoint(char32_t CodePoint) {
  return CodePoint == 0x200C || CodePoint == 0x200D || IsMarkCodePoint(CodePoint);
}

TTextChar Utf8CharAt(const unsigned char* Bytes, Longint Count) {
  const unsigned char lead = Bytes[0];
  if (lead < 0x80) return TTextChar{0, 1, lead, true, kWordChar[lead]};
  const int length = Utf8SequenceLength(Bytes, Bytes + Count);
  if (length <= 0) return TTextChar{0, 1, lead, false, false};
  const char32_t codePoint = DecodeUtf8(Bytes, length);
  return TTextChar{0, length, codePoint, true, IsWordCodePoint(codePoint), IsExtendingCodePoint(codePoint)};
}

TTextChar Utf8CharBefore(const unsigned char* Bytes, Longint End) {
  // A well-formed sequence ends here when its lead byte, at most three bytes back past continuation
  // bytes only, starts one of exactly that length; otherwise the last byte is invalid on its own.
  for (Longint length = 1; length <= 4 && length <= End; ++length) {
    const unsigned char lead = Bytes[End - length];
    if (length == 1 && lead < 0x80) break;
    if (IsContinuation(lead)) continue;
    if (Utf8SequenceLength(Bytes + End - length, Bytes + End) == length) {
      return Utf8CharAt(Bytes + End - length, length);
    }
    break;
  }
  return Utf8CharAt(Bytes + End - 1, 1);
}

std::size_t Utf8CutAtOrBefore(const std::string& Bytes, std::size_t Limit) {
  if (Limit >= Bytes.size()) return Bytes.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(Bytes.data());
  for (std::size_t back = 1; back <= 3 && back <= Limit; ++back) {
    const std::size_t at = Limit - back;
    if (IsContinuation(bytes[at])) continue;
    return Utf8SequenceLength(bytes + at, bytes + Bytes.size()) > static_cast<int>(back) ? at : Limit;
  }
  return Limit;
}

// ---------------------------------------------------------------------------------------------------
// Readers

namespace {

// Readers start with a small piece (a word test reads a few bytes; see FChunk) and take larger ones,
// up to this, as they go.
constexpr Longint kReadChunk = 4096;
constexpr Longint kLongestSequence = 4;

}  // namespace

TCharReaderBase::TCharReaderBase(TTextBuffer& Store, Longint Pos)
    : FStore(Store), FEncoding(Store.GetEncoding()), FPos(std::clamp<Longint>(Pos, 0, Store.Size())), FBufStart(FPos) {}

TCharReader::TCharReader(TTextBuffer& Store, Longint Pos) : TCharReaderBase(Store, Pos) {}

bool TCharReader::Fill() {
  FBufStart = FPos;
  const Longint count = std::min(FChunk, FStore.Size() - FPos);
  FChunk = std::min(kReadChunk, 2 * FChunk);
  FBuffer.resize(static_cast<std::size_t>(std::max<Longint>(0, count)));
  if (count > 0) FBuffer.resize(static_cast<std::size_t>(FStore.ReadText(FBuffer.data(), FPos, count)));
  return !FBuffer.empty();
}

bool TCharReader::Next(TTextChar& Char) {
  const auto bufEnd = FBufStart + static_cast<Longint>(FBuffer.size());
  // A sequence is only decided with all its bytes in the buffer, or the text's end after them.
  if (FPos >= bufEnd || (bufEnd - FPos < kLongestSequence && bufEnd < FStore.Size())) {
    if (!Fill()) return false;
  }
  const auto* at = reinterpret_cast<const unsigned char*>(FBuffer.data()) + (FPos - FBufStart);
  const Longint available = FBufStart + static_cast<Longint>(FBuffer.size()) - FPos;
  Char = FEncoding == teUtf8 ? Utf8CharAt(at, available) : Windows1252Char(0, at[0]);
  Char.Pos = FPos;
  if (Char.Extending && !FPreviousKnown && Char.Pos > 0) {
    FPreviousWord = IsWordCharBefore(FStore, Char.Pos);
    FPreviousKnown = true;
  }
  if (Char.Extending && FPreviousKnown) Char.Word = FPreviousWord;
  FPreviousWord = Char.Word;
  FPreviousKnown = true;
  FPos += Char.Length;
  return true;
}

TCharBackReader::TCharBackReader(TTextBuffer& Store, Longint Pos) : TCharReaderBase(Store, Pos) {}

bool TCharBackReader::Fill() {
  FBufStart = std::max<Longint>(0, FPos - FChunk);
  FChunk = std::min(kReadChunk, 2 * FChunk);
  FBuffer.resize(static_cast<std::size_t>(FPos - FBufStart));
  FBuffer.resize(static_cast<std::size_t>(FStore.ReadText(FBuffer.data(), FBufStart, FPos - FBufStart)));
  return !FBuffer.empty();
}

bool TCharBackReader::PreviousOwn(TTextChar& Char) {
  if (FPos <= 0) return false;
  // The buffer ends at or after FPos; the lead byte of a sequence may lie up to three bytes back.
  if (FPos - FBufStart < kLongestSequence && FBufStart > 0) {
    if (!Fill()) return false;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(FBuffer.data());
  const Longint end = FPos - FBufStart;
  Char = FEncoding == teUtf8 ? Utf8CharBefore(bytes, end) : Windows1252Char(0, bytes[end - 1]);
  FPos -= Char.Length;
  Char.Pos = FPos;
  return true;
}

bool TCharBackReader::BaseWord(bool Otherwise) {
  // Without a base the run takes the test of its first character, as a forward reader gives it.
  TCharBackReader ahead(FStore, FPos);
  TTextChar ch;
  bool first = Otherwise;
  while (ahead.PreviousOwn(ch)) {
    if (!ch.Extending) return ch.Word;
    first = ch.Word;
  }
  return first;
}

bool TCharBackReader::Previous(TTextChar& Char) {
  if (!PreviousOwn(Char)) return false;
  if (!Char.Extending) {
    FRunKnown = false;
  } else {
    if (!FRunKnown) FRunWord = BaseWord(Char.Word);
    FRunKnown = true;
    Char.Word = FRunWord;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Tests at positions

Longint CharStartAt(TTextBuffer& Store, Longint Pos) {
  if (Store.GetEncoding() != teUtf8 || Pos <= 0 || Pos >= Store.Size()) return Pos;
  std::array<unsigned char, 2 * kLongestSequence> bytes{};
  const Longint from = std::max<Longint>(0, Pos - (kLongestSequence - 1));
  const Longint count = Store.ReadText(bytes.data(), from, std::min<Longint>(Pos + kLongestSequence, Store.Size()) - from);
  // Pos lies inside a sequence when the nearest lead byte before it starts one that reaches past Pos.
  for (Longint at = Pos - 1; at >= from; --at) {
    const unsigned char byte = bytes[static_cast<std::size_t>(at - from)];
    if (IsContinuation(byte)) continue;
    const int length = Utf8SequenceLength(bytes.data() + (at - from), bytes.data() + count);
    return length > Pos - at ? at : Pos;
  }
  return Pos;
}

Longint CharEndAt(TTextBuffer& Store, Longint Pos) {
  const Longint size = Store.Size();
  if (Pos >= size) return size;
  TCharReader reader(Store, CharStartAt(Store, std::max<Longint>(0, Pos)));
  TTextChar ch;
  return reader.Next(ch) ? ch.Pos + ch.Length : size;
}

bool IsWordCharAt(TTextBuffer& Store, Longint Pos) {
  if (Pos < 0 || Pos >= Store.Size()) return false;
  std::array<unsigned char, kLongestSequence> bytes{};
  const Longint count = Store.ReadText(bytes.data(), Pos, kLongestSequence);
  if (count <= 0) return false;
  if (Store.GetEncoding() != teUtf8) return kWordChar[bytes[0]];
  const TTextChar ch = Utf8CharAt(bytes.data(), count);
  return ch.Extending && Pos > 0 ? IsWordCharBefore(Store, Pos) : ch.Word;
}

bool IsWordCharBefore(TTextBuffer& Store, Longint Pos) {
  if (Pos <= 0 || Pos > Store.Size()) return false;
  // The few bytes before Pos answer unless the character there extends another (whole-word search
  // asks at every occurrence).
  std::array<unsigned char, kLongestSequence> bytes{};
  const Longint from = std::max<Longint>(0, Pos - kLongestSequence);
  const Longint count = Store.ReadText(bytes.data(), from, Pos - from);
  if (count <= 0) return false;
  if (Store.GetEncoding() != teUtf8) return kWordChar[bytes[static_cast<size_t>(count - 1)]];
  const TTextChar ch = Utf8CharBefore(bytes.data(), count);
  if (!ch.Extending) return ch.Word;
  TCharBackReader reader(Store, Pos);
  TTextChar previous;
  return reader.Previous(previous) && previous.Word;
}

Longint WordRunEnd(TTextBuffer& Store, Longint From, bool Word) {
  TCharReader reader(Store, From);
  TTextChar ch;
  while (reader.Next(ch)) {
    if (ch.Word != Word) return ch.Pos;
  }
  return Store.Size();
}

Longint WordRunStart(TTextBuffer& Store, Longint To, bool Word) {
  TCharBackReader reader(Store, To);
  TTextChar ch;
  while (reader.Previous(ch)) {
    if (ch.Word != Word) return ch.Pos + ch.Length;
  }
  return 0;
}
