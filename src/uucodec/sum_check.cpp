#include "uucodec/sum_check.h"

namespace {

// One step of the rotating sum, in 32 bits so that the compiler keeps it in a register.
inline unsigned AddByte(unsigned Sum, unsigned char C) {
  Sum = (Sum >> 1) | ((Sum & 1u) << 15);
  return (Sum + C) & 0xFFFFu;
}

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
  unsigned sum = FSum;
  while (p != end) sum = AddByte(sum, *p++);
  FSum = static_cast<Word>(sum);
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
