#include "uucodec/sum_check.h"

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

void TSumCheck::AsText(std::string& S) const {
  S = std::to_string(FSum) + "/" + std::to_string(FSize);
}

std::string TSumCheck::AsText() const {
  std::string s;
  AsText(s);
  return s;
}
