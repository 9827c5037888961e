#include "uucodec/uu_base.h"

#include <algorithm>
#include <cstdint>

#include "platform/text_encoding.h"

TUUBase::TUUBase() = default;
TUUBase::~TUUBase() = default;

namespace {

// The four table characters of a group of 3 bytes, the first in the lowest byte lane: each 6-bit
// value v in a lane becomes v + 32, and a lane holding 0 becomes the grave accent (0 + 32 + 64).
inline std::uint32_t EncodeGroup(unsigned B0, unsigned B1, unsigned B2) {
  const std::uint32_t group = (B0 << 16) | (B1 << 8) | B2;
  const std::uint32_t lanes =
      (group >> 18) | ((group >> 12) & 63) << 8 | ((group >> 6) & 63) << 16 | (group & 63) << 24;
  // v + 63 reaches bit 6 exactly when v > 0; no lane carries into the next.
  const std::uint32_t zeroLanes = ~(lanes + 0x3F3F3F3Fu) & 0x40404040u;
  return lanes + 0x20202020u + zeroLanes;
}

inline void StoreGroup(std::uint32_t Chars, char* Out) {
  Out[0] = static_cast<char>(Chars);
  Out[1] = static_cast<char>(Chars >> 8);
  Out[2] = static_cast<char>(Chars >> 16);
  Out[3] = static_cast<char>(Chars >> 24);
}

// The sums a line is coded with: none, or a data sum (the bytes) and a line sum (the characters and
// one LF), kept in registers and taken over by the caller only when the line is complete.
struct TNoSums {
  void Data(unsigned) {}
  void Line(unsigned) {}
};

struct TLineSums {
  Word DataSum;
  Word LineSum;
  void Data(unsigned C) { DataSum = TSumCheck::Step(DataSum, static_cast<Byte>(C)); }
  void Line(unsigned C) { LineSum = TSumCheck::Step(LineSum, static_cast<Byte>(C)); }
};

template <class TSums>
int EncodeLineWith(const Byte* Data, int Count, char* Dest, TSums& Sums) {
  char* out = Dest;
  *out = TUUBase::EncodeChar(static_cast<unsigned>(Count));
  Sums.Line(static_cast<Byte>(*out++));
  int i = 0;
  for (; i + 3 <= Count; i += 3) {
    Sums.Data(Data[i]);
    Sums.Data(Data[i + 1]);
    Sums.Data(Data[i + 2]);
    const std::uint32_t chars = EncodeGroup(Data[i], Data[i + 1], Data[i + 2]);
    StoreGroup(chars, out);
    for (int shift = 0; shift < 32; shift += 8) Sums.Line((chars >> shift) & 0xFF);
    out += 4;
  }
  if (i < Count) {
    // The last group is padded with zero bytes.
    const unsigned b1 = i + 1 < Count ? Data[i + 1] : 0u;
    Sums.Data(Data[i]);
    if (i + 1 < Count) Sums.Data(b1);
    const std::uint32_t chars = EncodeGroup(Data[i], b1, 0u);
    StoreGroup(chars, out);
    for (int shift = 0; shift < 32; shift += 8) Sums.Line((chars >> shift) & 0xFF);
    out += 4;
  }
  Sums.Line('\n');
  return static_cast<int>(out - Dest);
}

template <class TSums>
int DecodeLineWith(std::string_view Line, Byte* Dest, TSums& Sums, bool& Short) {
  Short = false;
  if (Line.empty()) return -1;
  const auto* chars = reinterpret_cast<const unsigned char*>(Line.data());
  const int count = TUUBase::DecodeChar(chars[0]);
  if (count < 0 || count > TUUBase::MaxLineBytes) return -1;
  Sums.Line(chars[0]);
  // Whole groups whose four characters are all present.
  const int whole = std::min(count / 3, static_cast<int>((Line.size() - 1) / 4));
  for (int g = 0; g < whole; ++g) {
    const unsigned char* c = chars + 1 + 4 * g;
    const int a = TUUBase::DecodeChar(c[0]);
    const int b = TUUBase::DecodeChar(c[1]);
    const int cc = TUUBase::DecodeChar(c[2]);
    const int d = TUUBase::DecodeChar(c[3]);
    if ((a | b | cc | d) < 0) return -1;
    Byte* out = Dest + 3 * g;
    out[0] = static_cast<Byte>((a << 2) | (b >> 4));
    out[1] = static_cast<Byte>(((b & 15) << 4) | (cc >> 2));
    out[2] = static_cast<Byte>(((cc & 3) << 6) | d);
    Sums.Line(c[0]);
    Sums.Line(c[1]);
    Sums.Line(c[2]);
    Sums.Line(c[3]);
    Sums.Data(out[0]);
    Sums.Data(out[1]);
    Sums.Data(out[2]);
  }
  // The rest: a short last group, or groups cut off at the line's end. A missing character reads as
  // zero bits, which restores exactly a line whose trailing blanks a relay stripped; only the
  // characters needed for the remaining bytes are examined (or missed).
  const auto valueAt = [&Line, &Short](std::size_t Index) {
    if (Index < Line.size()) return TUUBase::DecodeChar(static_cast<unsigned char>(Line[Index]));
    Short = true;
    return 0;
  };
  int produced = 3 * whole;
  for (std::size_t at = 1 + 4 * static_cast<std::size_t>(whole); produced < count; at += 4) {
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
  for (int i = 3 * whole; i < count; ++i) Sums.Data(Dest[i]);
  for (std::size_t i = 1 + 4 * static_cast<std::size_t>(whole); i < Line.size(); ++i) Sums.Line(chars[i]);
  Sums.Line('\n');
  return count;
}

}  // namespace

int TUUBase::EncodeLine(const Byte* Data, int Count, char* Dest) {
  TNoSums none;
  return EncodeLineWith(Data, Count, Dest, none);
}

int TUUBase::EncodeLine(const Byte* Data, int Count, char* Dest, TSumCheck& DataSum, TSumCheck& LineSum) {
  TLineSums sums{DataSum.Sum(), LineSum.Sum()};
  const int length = EncodeLineWith(Data, Count, Dest, sums);
  DataSum.Advance(sums.DataSum, Count);
  LineSum.Advance(sums.LineSum, length + 1);
  return length;
}

int TUUBase::DecodeLine(std::string_view Line, Byte* Dest, bool* Short) {
  TNoSums none;
  bool cut = false;
  const int count = DecodeLineWith(Line, Dest, none, cut);
  if (Short != nullptr) *Short = count >= 0 && cut;
  return count;
}

int TUUBase::DecodeLine(std::string_view Line, Byte* Dest, TSumCheck& DataSum, TSumCheck& LineSum,
                        bool* Short) {
  TLineSums sums{DataSum.Sum(), LineSum.Sum()};
  bool cut = false;
  const int count = DecodeLineWith(Line, Dest, sums, cut);
  if (Short != nullptr) *Short = count >= 0 && cut;
  if (count >= 0) {
    DataSum.Advance(sums.DataSum, count);
    LineSum.Advance(sums.LineSum, static_cast<Longint>(Line.size()) + 1);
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

std::string TUUBase::StorableFileName(std::string_view Name, std::size_t MaxBytes) {
  std::string name(Name);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (name.size() <= MaxBytes) return name;
  // The extension says what the file is: it stays, and the part before it is cut. A leading dot
  // starts no extension, and one that would leave nothing before it is cut with the rest.
  const auto dot = name.rfind('.');
  const bool keepExtension = dot != std::string::npos && dot > 0 && name.size() - dot < MaxBytes;
  const std::string extension = keepExtension ? name.substr(dot) : std::string();
  std::string stem = name.substr(0, keepExtension ? dot : name.size());
  std::size_t cut = MaxBytes - extension.size();
  // A UTF-8 name loses whole characters only.
  if (IsValidUtf8(stem.data(), stem.size())) {
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
  }
  stem.resize(cut);
  return stem + extension;
}
