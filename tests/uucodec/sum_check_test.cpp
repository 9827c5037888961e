/*
 * Exercises a running checksum that takes bytes or lines and reports itself as "sum/size". The
 * small tests fix its text form, the line feed that AddLine counts, and that splitting the data
 * changes nothing. The last test writes generated bytes to a file and compares the sum with what
 * coreutils prints for it.
 */
#include "uucodec/sum_check.h"

#include <gtest/gtest.h>

#include "uu_test_support.h"

namespace {

using uutest::GeneratedBytes;

// The first number that coreutils "sum -r" prints for Path.
long SumOfPeer(const uutest::TTempDir& Dir, const std::string& Path) {
  const std::string out = Dir / "sum.out";
  // The -1 for a failed run equals no 16-bit checksum, so the comparison fails instead of passing
  // by chance.
  if (uutest::RunProgram({"sum", "-r", Path}, out) != 0) return -1;
  // stol stops at the blank after the first number and reads decimal, so a padded 03762 becomes
  // 3762.
  return std::stol(uutest::ReadFile(out));
}

TEST(SumCheck, StartsEmptyAndResets) {
  TSumCheck sum;
  EXPECT_EQ(sum.AsText(), "0/0");
  sum.AddData("xyz", 3);
  sum.Reset();
  EXPECT_EQ(sum.Sum(), 0);
  EXPECT_EQ(sum.Size(), 0);
}

TEST(SumCheck, AddLineCountsOneLineFeed) {
  TSumCheck line;
  line.AddLine("abc");
  TSumCheck data;
  data.AddData("abc\n", 4);
  EXPECT_EQ(line.Size(), 4);
  EXPECT_EQ(line.AsText(), data.AsText());
}

TEST(SumCheck, AsTextHasNoLeadingZeros) {
  // "sum -r" prints 03762 for these bytes; the checksum lines carry the plain decimal number.
  TSumCheck sum;
  sum.AddData("hello world\n", 12);
  EXPECT_EQ(sum.AsText(), "3762/12");
}

TEST(SumCheck, PiecesGiveTheSameSumAsOneCall) {
  const std::string bytes = GeneratedBytes(10007, 3);
  TSumCheck whole;
  whole.AddData(bytes.data(), static_cast<Longint>(bytes.size()));
  TSumCheck pieces;
  for (std::size_t at = 0; at < bytes.size(); at += 61) {
    // 10007 is 164 * 61 + 3, so the last piece has only 3 bytes.
    pieces.AddData(bytes.data() + at, static_cast<Longint>(std::min<std::size_t>(61, bytes.size() - at)));
  }
  EXPECT_EQ(pieces.AsText(), whole.AsText());
}

TEST(SumCheck, EqualsTheFirstNumberOfSumMinusR) {
  ASSERT_PEER_INSTALLED("sum", "coreutils");
  uutest::TTempDir dir;
  struct TCase {
    std::size_t Size;
    unsigned Seed;
    bool Text;
  };
  const TCase cases[] = {{0, 1, false},     {1, 2, false},      {2, 3, true},        {1000, 4, true},
                         {65535, 5, false}, {100000, 6, false}, {1 << 20, 7, false}, {300001, 8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.Size) + " seed " + std::to_string(c.Seed));
    const std::string bytes = GeneratedBytes(c.Size, c.Seed, c.Text);
    const std::string path = dir / "input.bin";
    uutest::WriteFile(path, bytes);
    TSumCheck sum;
    sum.AddData(bytes.data(), static_cast<Longint>(bytes.size()));
    // Only the first number is compared, because the second one of "sum -r" counts blocks while
    // Size counts bytes.
    EXPECT_EQ(sum.Sum(), SumOfPeer(dir, path));
    EXPECT_EQ(sum.Size(), static_cast<Longint>(c.Size));
  }
}

}  // namespace
