#include "uucodec/uu_base.h"

#include <gtest/gtest.h>

#include "uu_test_support.h"

namespace {

std::string Encoded(const std::string& Bytes) {
  char line[TUUBase::MaxDataLineLength];
  const int n =
      TUUBase::EncodeLine(reinterpret_cast<const Byte*>(Bytes.data()), static_cast<int>(Bytes.size()), line);
  return std::string(line, static_cast<std::size_t>(n));
}

// The decoded bytes, or "<fail>" when Line is not a data line.
std::string Decoded(const std::string& Line) {
  Byte bytes[TUUBase::MaxLineBytes];
  const int n = TUUBase::DecodeLine(Line, bytes);
  return n < 0 ? "<fail>" : std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

TEST(UUCharacterTable, EncodesZeroAsGraveAccentAndOthersFromSpace) {
  EXPECT_EQ(TUUBase::EncodeChar(0), '`');
  for (unsigned v = 1; v < 64; ++v) EXPECT_EQ(TUUBase::EncodeChar(v), static_cast<char>(32 + v));
}

TEST(UUCharacterTable, DecodesSpaceGraveAnd255AndRejectsTheRest) {
  for (int c = 0; c < 256; ++c) {
    int expected = -1;
    if (c == ' ' || c == '`') expected = 0;
    if (c >= '!' && c <= '_') expected = c - 32;
    if (c == 255) expected = 32;
    EXPECT_EQ(TUUBase::DecodeChar(static_cast<unsigned char>(c)), expected) << "byte " << c;
  }
}

TEST(UUDataLine, FullLineIs61CharactersStartingWithM) {
  const std::string line = Encoded(uutest::GeneratedBytes(45, 1));
  EXPECT_EQ(line.size(), 61u);
  EXPECT_EQ(line[0], 'M');
}

TEST(UUDataLine, ShortGroupsArePaddedWithZeros) {
  EXPECT_EQ(Encoded("A"), "!00``");
  EXPECT_EQ(Encoded(std::string(3, '\0')), "#````");
  EXPECT_EQ(Encoded(""), "`");
  EXPECT_EQ(Encoded("Cat"), "#0V%T");
}

TEST(UUDataLine, EveryLengthRoundTrips) {
  for (int n = 0; n <= TUUBase::MaxLineBytes; ++n) {
    const std::string bytes = uutest::GeneratedBytes(static_cast<std::size_t>(n), 100 + n);
    const std::string line = Encoded(bytes);
    EXPECT_EQ(line.size(), 1 + 4 * ((n + 2) / 3u));
    EXPECT_EQ(Decoded(line), bytes) << "length " << n;
    EXPECT_EQ(Decoded(uutest::GravesToSpaces(line)), bytes) << "length " << n << " with spaces";
  }
}

// A relay may strip a line's trailing blanks: the missing characters read as zero bits, which gives the
// bytes back exactly when they were blanks, and the line is marked short whenever a character the
// bytes need was missing.
TEST(UUDataLine, MissingCharactersReadAsZeroBitsAndMarkTheLineShort) {
  const std::string bytes44 = uutest::GeneratedBytes(44, 3);
  const std::string line44 = Encoded(bytes44);  // the last group's fourth character is not needed
  struct TCase {
    std::string Line;
    std::string Bytes;
    bool Short;
  };
  const TCase cases[] = {
      {"#0V%T", "Cat", false},
      {"#0V%", std::string("Ca") + static_cast<char>('t' & ~63), true},
      {"#0V", std::string("C") + static_cast<char>('a' & ~15) + '\0', true},
      {"#```", std::string(3, '\0'), true},  // trailing zero characters stripped: the same bytes
      {"M", std::string(45, '\0'), true},
      {"!00", "A", false},  // one byte needs two characters only
      {"!0", "@", true},
      {line44.substr(0, 60), bytes44, false},
      {"` trailing words", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    Byte out[TUUBase::MaxLineBytes];
    bool isShort = !c.Short;
    const int n = TUUBase::DecodeLine(c.Line, out, &isShort);
    ASSERT_GE(n, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n)), c.Bytes);
    EXPECT_EQ(isShort, c.Short);
  }
}

TEST(UUDataLine, RejectsWhatIsNoDataLine) {
  const std::string full = Encoded(uutest::GeneratedBytes(45, 9));
  EXPECT_EQ(Decoded(""), "<fail>");
  EXPECT_EQ(Decoded("end"), "<fail>");                          // 'e' is no count character
  EXPECT_EQ(Decoded("N" + full.substr(1) + "!!!!"), "<fail>");  // 46 bytes is more than a line holds
  EXPECT_EQ(Decoded(full.substr(0, 30) + "a" + full.substr(31)), "<fail>");
  EXPECT_EQ(Decoded(full.substr(0, 30) + "a"), "<fail>");  // an invalid character before the cut
}

TEST(UUDataLine, LooksOnlyAtTheCharactersItNeeds) {
  // One byte needs the count and two characters; what follows is not examined.
  EXPECT_EQ(Decoded("!00zz"), "A");
  EXPECT_EQ(Decoded("!0a``"), "<fail>");
  // A blank line start is a data line of no bytes.
  EXPECT_EQ(Decoded(" some words"), "");
}

// The coding variants that keep the checksums give what adding bytes and line separately gives.
TEST(UUDataLine, SummedCodingAddsTheBytesAndTheLine) {
  for (int n = 0; n <= TUUBase::MaxLineBytes; ++n) {
    SCOPED_TRACE("length " + std::to_string(n));
    const std::string bytes = uutest::GeneratedBytes(static_cast<std::size_t>(n), 200 + n);
    TSumCheck data;
    TSumCheck line;
    data.AddData("x", 1);  // sums that already hold something
    line.AddLine("begin 644 x");
    TSumCheck expectedData = data;
    TSumCheck expectedLine = line;
    char text[TUUBase::MaxDataLineLength];
    const int length = TUUBase::EncodeLine(reinterpret_cast<const Byte*>(bytes.data()), n, text, data, line);
    const std::string encoded(text, static_cast<std::size_t>(length));
    EXPECT_EQ(encoded, Encoded(bytes));
    expectedData.AddData(bytes.data(), n);
    expectedLine.AddLine(encoded);
    EXPECT_EQ(data.AsText(), expectedData.AsText());
    EXPECT_EQ(line.AsText(), expectedLine.AsText());

    // Decoding the line, with trailing characters, one missing or cut in half, gives the same sums.
    for (const std::string& variant : {encoded, encoded + "xyz", encoded.substr(0, encoded.size() - (n > 0)),
                                       encoded.substr(0, std::max<std::size_t>(1, encoded.size() / 2))}) {
      TSumCheck decodedData;
      TSumCheck decodedLine;
      Byte out[TUUBase::MaxLineBytes];
      const int count = TUUBase::DecodeLine(variant, out, decodedData, decodedLine);
      ASSERT_EQ(count, n) << variant;
      TSumCheck lineOnly;
      lineOnly.AddLine(variant);
      TSumCheck dataOnly;
      dataOnly.AddData(out, count);
      EXPECT_EQ(decodedLine.AsText(), lineOnly.AsText());
      EXPECT_EQ(decodedData.AsText(), dataOnly.AsText());
    }
  }
  // A line that is not a data line leaves both sums as they were.
  TSumCheck data;
  TSumCheck line;
  Byte out[TUUBase::MaxLineBytes];
  EXPECT_EQ(TUUBase::DecodeLine("#0V%", out, data, line), 3);
  EXPECT_EQ(TUUBase::DecodeLine("N0V%T", out, data, line), -1);
  EXPECT_EQ(TUUBase::DecodeLine("#0va", out, data, line), -1);
  EXPECT_EQ(data.Size(), 3);
  EXPECT_EQ(line.Size(), 5);
}

TEST(UUFileName, ReducesToAPlainFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"report.txt", "report.txt"},
      {"dir/sub/report.txt", "report.txt"},
      {"/etc/passwd", "passwd"},
      {"../../.bashrc", ".bashrc"},
      {"..\\..\\WIN.INI", "WIN.INI"},
      {"C:\\DOS\\F.TXT", "F.TXT"},
      {"C:F.TXT", "F.TXT"},
      {"a/b\\c", "c"},
      {std::string("ok\0/../../x", 11), "ok"},
      {"...", "..."},
      {"..", ""},
      {".", ""},
      {"dir/..", ""},
      {"dir/", ""},
      {"/", ""},
      {"C:", ""},
      {"", ""},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(TUUBase::PlainFileName(name), plain) << name;
}

// A name from a begin line as the file system gets it: no control bytes (an escape sequence would
// reach every listing of the directory), and a name too long for the directory keeps its extension,
// a UTF-8 name cut between characters.
TEST(UUFileName, StorableNamesHaveNoControlBytesAndKeepTheirExtensionWhenShortened) {
  struct TCase {
    std::string Name;
    std::size_t MaxBytes;
    std::string Storable;
  };
  const TCase cases[] = {
      {"report.txt", 255, "report.txt"},
      {"evil\x1b]2;owned\x07.txt", 255, "evil_]2;owned_.txt"},
      {"tab\there\r.txt", 255, "tab_here_.txt"},
      {"del\x7f.bin", 255, "del_.bin"},
      {"caf\xc3\xa9 menu (2).pdf", 255, "caf\xc3\xa9 menu (2).pdf"},  // UTF-8 stays
      {"caf\xe9\x80.txt", 255, "caf\xe9\x80.txt"},                    // so does Windows-1252
      {"abcdefghij.tar.gz", 10, "abcdefg.gz"},
      {"abcdefghijkl", 10, "abcdefghij"},
      {".bashrc-long-name", 10, ".bashrc-lo"},             // a leading dot starts no extension
      {"x.averyveryverylongextension", 10, "x.averyver"},  // nor one that leaves no room
      {"r\xc3\xa9sum\xc3\xa9.pdf", 9, "r\xc3\xa9su.pdf"},
      {"r\xc3\xa9sum\xc3\xa9.pdf", 6, "r.pdf"},
      {std::string("caf\xe9") + "caf\xe9.txt", 8, "caf\xe9.txt"},  // not UTF-8: cut at a byte
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TUUBase::StorableFileName(c.Name, c.MaxBytes), c.Storable) << c.Name << " " << c.MaxBytes;
  }
}

}  // namespace
