#pragma once
// What the uuencoder and the uudecoder share: the two running checksums, the character table and the
// data-line format.
//
// Character table: a 6-bit value v is written as the grave accent (96) for 0 and as the character
// 32 + v for 1 .. 63 ("!" .. "_"). When decoding, the space and the grave accent both mean 0,
// "!" .. "_" mean 1 .. 63, the byte 255 means 32, and every other byte is invalid.
//
// Data line: the table character of the byte count n (0 .. 45), then 4 characters per group of 3
// bytes b0 b1 b2: b0 >> 2, (b0 & 3) << 4 | b1 >> 4, (b1 & 15) << 2 | b2 >> 6, b2 & 63. A last group of
// fewer than 3 bytes is padded with zero bytes and still gives 4 characters. A full line is 61
// characters; the empty data line is the single grave accent.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "uucodec/sum_check.h"

namespace uu_detail {

constexpr std::array<signed char, 256> MakeDecodeTable() {
  std::array<signed char, 256> table{};
  for (auto& v : table) v = -1;
  table[' '] = 0;
  table['`'] = 0;
  for (int c = '!'; c <= '_'; ++c) table[c] = static_cast<signed char>(c - 32);
  // Some gateways turn the space into 255; it stands for 32 there (the space's own code).
  table[255] = 32;
  return table;
}

inline constexpr std::array<signed char, 256> kDecodeTable = MakeDecodeTable();

}  // namespace uu_detail

class TUUBase {
 public:
  // Progress of a long operation: Done counts input bytes (encoder) or text bytes (decoder) handled
  // so far; setting Cancelled stops the operation.
  using TProgressEvent = std::function<void(TUUBase& Sender, Longint Done, bool& Cancelled)>;

  static constexpr int MaxLineBytes = 45;
  // Characters of a data line holding MaxLineBytes bytes.
  static constexpr int MaxDataLineLength = 61;
  static constexpr char ZeroChar = '`';

  TUUBase();
  virtual ~TUUBase();
  TUUBase(const TUUBase&) = delete;
  TUUBase& operator=(const TUUBase&) = delete;

  // The table character of Value (only its low 6 bits count).
  static constexpr char EncodeChar(unsigned Value) {
    Value &= 63u;
    return Value == 0 ? ZeroChar : static_cast<char>(32 + Value);
  }
  // The value of Ch when decoding (0 .. 63), or -1 for an invalid character.
  static constexpr int DecodeChar(unsigned char Ch) { return uu_detail::kDecodeTable[Ch]; }

  // Writes the data line of Count bytes (0 .. MaxLineBytes) of Data into Dest, which has room for
  // MaxDataLineLength characters; the result is the line's length (no line end).
  static int EncodeLine(const Byte* Data, int Count, char* Dest);
  // The same, adding the Count bytes to DataSum and the line with one LF to LineSum on the way (the
  // two sums and the coding run side by side).
  static int EncodeLine(const Byte* Data, int Count, char* Dest, TSumCheck& DataSum, TSumCheck& LineSum);
  // Decodes one data line into Dest (room for MaxLineBytes bytes); the result is the number of bytes,
  // or -1 when Line is not a data line. A data line has a valid count character n <= 45; only the
  // characters needed for the n bytes are examined, and each must be valid. Characters missing at the
  // line's end read as 0 (as if a relay had stripped trailing blanks); Short (when given) then tells
  // that a character needed for the bytes was missing, so the bytes may be wrong. A full line has
  // 4 * ceil(n / 3) characters after the count.
  static int DecodeLine(std::string_view Line, Byte* Dest, bool* Short = nullptr);
  // The same; for a data line its bytes are added to DataSum and Line with one LF to LineSum, for
  // any other line neither changes.
  static int DecodeLine(std::string_view Line, Byte* Dest, TSumCheck& DataSum, TSumCheck& LineSum,
                        bool* Short = nullptr);

  // Name reduced to a plain file name: the text before a NUL, after the last "/" or "\", without a
  // leading drive ("C:"); "." and ".." reduce to the empty name. A name from outside (a begin line)
  // passes through this before it names a file, so it can never point into another directory.
  static std::string PlainFileName(std::string_view Name);
  // A plain file name as a directory can hold it: control bytes (below 32, and 127) become '_', and
  // a name longer than MaxBytes is cut before its extension (the part from its last '.', unless that
  // starts the name or leaves no room), which it keeps; a UTF-8 name is cut between characters.
  static std::string StorableFileName(std::string_view Name, std::size_t MaxBytes);

  // Checksum of the file's raw bytes, and of the encoded lines from the begin line to the end line.
  const TSumCheck& FileSum() const { return FFileSum; }
  const TSumCheck& SectionSum() const { return FSectionSum; }

 protected:
  TSumCheck FFileSum;
  TSumCheck FSectionSum;
};
