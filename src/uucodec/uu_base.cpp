#include "uucodec/uu_base.h"

TUUBase::TUUBase() = default;
TUUBase::~TUUBase() = default;

int TUUBase::EncodeLine(const Byte* Data, int Count, char* Dest) {
  char* out = Dest;
  *out++ = EncodeChar(static_cast<unsigned>(Count));
  for (int i = 0; i < Count; i += 3) {
    const unsigned b0 = Data[i];
    const unsigned b1 = i + 1 < Count ? Data[i + 1] : 0u;
    const unsigned b2 = i + 2 < Count ? Data[i + 2] : 0u;
    *out++ = EncodeChar(b0 >> 2);
    *out++ = EncodeChar((b0 << 4) | (b1 >> 4));
    *out++ = EncodeChar((b1 << 2) | (b2 >> 6));
    *out++ = EncodeChar(b2);
  }
  return static_cast<int>(out - Dest);
}

int TUUBase::DecodeLine(std::string_view Line, Byte* Dest) {
  if (Line.empty()) return -1;
  const int count = DecodeChar(static_cast<unsigned char>(Line[0]));
  if (count < 0) return -1;
  const std::size_t groups = (static_cast<std::size_t>(count) + 2) / 3;
  if (Line.size() < 4 * groups || count > MaxLineBytes) return -1;
  // Characters past the end of the line (at most the last one) count as 0.
  const auto valueAt = [&Line](std::size_t Index) {
    return Index < Line.size() ? DecodeChar(static_cast<unsigned char>(Line[Index])) : 0;
  };
  int produced = 0;
  for (std::size_t at = 1; produced < count; at += 4) {
    const int remaining = count - produced;
    const int a = valueAt(at);
    const int b = valueAt(at + 1);
    const int c = remaining >= 2 ? valueAt(at + 2) : 0;
    const int d = remaining >= 3 ? valueAt(at + 3) : 0;
    if ((a | b | c | d) < 0) return -1;
    Dest[produced++] = static_cast<Byte>((a << 2) | (b >> 4));
    if (remaining >= 2) Dest[produced++] = static_cast<Byte>(((b & 15) << 4) | (c >> 2));
    if (remaining >= 3) Dest[produced++] = static_cast<Byte>(((c & 3) << 6) | d);
  }
  return count;
}

std::string TUUBase::PlainFileName(std::string_view Name) {
  Name = Name.substr(0, Name.find('\0'));
  if (const auto slash = Name.find_last_of("/\\"); slash != std::string_view::npos) {
    Name.remove_prefix(slash + 1);
  }
  const bool hasDrive = Name.size() >= 2 && Name[1] == ':' &&
                        ((Name[0] >= 'A' && Name[0] <= 'Z') || (Name[0] >= 'a' && Name[0] <= 'z'));
  if (hasDrive) Name.remove_prefix(2);
  if (Name == "." || Name == "..") return {};
  return std::string(Name);
}
