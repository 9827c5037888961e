#include "uucodec/sum_check.h"

#include <algorithm>
#include <bit>

namespace {

inline Word Step(Word Sum, unsigned char C) { return static_cast<Word>(std::rotr(Sum, 1) + C); }

}  // namespace

void TSumCheck::Reset() {
  FSum = 0;
  FSize = 0;
}

void TSumCheck::AddLine(std::string_view S) {
  AddData(S.data(), static_cast<Longint>(S.size()));
  const char lineFeed = '\n';
  AddData(&lineFeed, 1);
}

void TSumCheck::AddData(const void* Buffer, Longint Count) {
  if (Count <= 0) return;
  const auto* p = static_cast<const unsigned char*>(Buffer);
  const auto* end = p + Count;
  // Each step depends on the previous one; a 16-bit rotate and add keep that chain two instructions long.
  Word sum = FSum;
  while (p != end) sum = Step(sum, *p++);
  FSum = sum;
  FSize += Count;
}

void TSumCheck::AddDataAndLine(TSumCheck& DataSum, const void* Data, Longint Count, TSumCheck& LineSum,
                               std::string_view Line) {
  const auto* data = static_cast<const unsigned char*>(Data);
  const auto* line = reinterpret_cast<const unsigned char*>(Line.data());
  const Longint dataCount = std::max<Longint>(0, Count);
  const auto lineCount = static_cast<Longint>(Line.size());
  const Longint both = std::min(dataCount, lineCount);
  Word a = DataSum.FSum;
  Word b = LineSum.FSum;
  for (Longint i = 0; i < both; ++i) {
    a = Step(a, data[i]);
    b = Step(b, line[i]);
  }
  for (Longint i = both; i < dataCount; ++i) a = Step(a, data[i]);
  for (Longint i = both; i < lineCount; ++i) b = Step(b, line[i]);
  DataSum.FSum = a;
  DataSum.FSize += dataCount;
  LineSum.FSum = Step(b, '\n');
  LineSum.FSize += lineCount + 1;
}

void TSumCheck::AsText(std::string& S) const {
  S = std::to_string(FSum) + "/" + std::to_string(FSize);
}

std::string TSumCheck::AsText() const {
  std::string s;
  AsText(s);
  return s;
}
