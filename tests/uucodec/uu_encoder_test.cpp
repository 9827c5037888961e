/*
 * Checks the text TUUEncoder inserts into a store: its frame and checksums, the insertion point,
 * the returned length, progress, cancelling and failures. Most tests write a file into a temporary
 * directory, encode it and split the store's text with LinesOf, then count lines from either end,
 * with two headers before the data and four trailer lines after it. Some texts are also read back
 * by our own decoder or compared with the sharutils and coreutils programs, which would show a
 * mistake that encoder and decoder share.
 */
#include "uucodec/uu_encoder.h"

#include <gtest/gtest.h>

#include "platform/file_stream.h"
#include "textstore/text_store_errors.h"
#include "textstore/text_stream.h"
#include "uu_store_fixture.h"
#include "uu_test_support.h"
#include "uucodec/uu_decoder.h"

namespace {

using uutest::GeneratedBytes;

// The lines of Text, which must all end with LF, the break of a text that had none (the encoder's
// own convention is tested on its own).
std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = Text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(Text.substr(at, end - at));
  }
  // Text after the last LF would be missing from the result, so it fails the test here. An empty
  // text passes and gives no lines.
  EXPECT_EQ(at, Text.size()) << "text does not end with LF";
  return lines;
}

class UUEncoderTest : public ::testing::Test {
 protected:
  // Encodes Bytes (as the file data.bin) into the store at Pos; the result is what Encode returned.
  Longint EncodeBytes(const std::string& Bytes, Longint Pos = 0, const std::string& Name = "data.bin") {
    // The file on disk is data.bin whatever Name says, and the checksum test reads it again under
    // that name. Name is only for the header lines.
    uutest::WriteFile(FDir / "data.bin", Bytes);
    bool cancel = false;
    return FEncoder.Encode(FDir / "data.bin", Name, FStore.Text, Pos, cancel);
  }

  uutest::TTempDir FDir;
  uutest::TStore FStore;
  TUUEncoder FEncoder;
};

TEST_F(UUEncoderTest, WritesTheFramedFormat) {
  // The directories in the name must not reach the headers, which show cat.txt alone.
  const Longint inserted = EncodeBytes("Cat", 0, "/home/user/pets/cat.txt");
  const auto lines = LinesOf(FStore.All());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Section 1 of cat.txt");
  EXPECT_EQ(lines[1], "begin 644 cat.txt");
  // The first character is 32 + 3 for three bytes. Cat is 43 61 74 in hex, which splits into the
  // six-bit values 16, 54, 5 and 52; adding 32 to each gives 0, V, % and T.
  EXPECT_EQ(lines[2], "#0V%T");
  EXPECT_EQ(lines[3], "`");
  EXPECT_EQ(lines[4], "end");
  TSumCheck section;
  // Index 0, the Section line, stays out: the section sum runs from the begin line to the end
  // line, both included.
  for (int i = 1; i <= 4; ++i) section.AddLine(lines[i]);
  EXPECT_EQ(lines[5], "sum -r/size " + section.AsText() + " section (from \"begin\" to \"end\")");
  TSumCheck file;
  file.AddData("Cat", 3);
  EXPECT_EQ(lines[6], "sum -r/size " + file.AsText() + " entire input file");
  EXPECT_EQ(inserted, FStore.Text.Size());
  EXPECT_EQ(FEncoder.Section(), 1);
}

TEST_F(UUEncoderTest, ControlBytesOfTheNameBecomeUnderscoresInTheHeaderLines) {
  // A received file's name may hold a line break or an escape sequence; raw, they would break the
  // encoded text for every decoder. Bytes from 0x80 up (UTF-8 names) stay.
  EncodeBytes("Cat", 0, "/tmp/r\xC3\xA9sum\xC3\xA9\nbegin 644 x\r\x1B[31m\x7F\t.txt");
  const auto lines = LinesOf(FStore.All());
  // Still seven lines, so the LF in the name added none. Raw, it would have put a second begin
  // line into the text.
  ASSERT_EQ(lines.size(), 7u);
  // 0x7F is replaced like the control bytes below the blank, one underscore for each byte.
  EXPECT_EQ(lines[0], "Section 1 of r\xC3\xA9sum\xC3\xA9_begin 644 x__[31m__.txt");
  EXPECT_EQ(lines[1], "begin 644 r\xC3\xA9sum\xC3\xA9_begin 644 x__[31m__.txt");
  TUUDecoder decoder;
  const std::string out = FDir / "out";
  std::filesystem::create_directory(out);
  decoder.OutputDirectory = out;
  decoder.Decode(FStore.Text, 0);
  EXPECT_EQ(decoder.State(), udComplete);
  EXPECT_EQ(uutest::ReadFile(out + "/r\xC3\xA9sum\xC3\xA9_begin 644 x__[31m__.txt"), "Cat");
}

TEST_F(UUEncoderTest, CutsTheFileIntoLinesOf45Bytes) {
  struct TCase {
    std::size_t Size;
    std::vector<std::size_t> LineLengths;  // of the data lines
  };
  // A line has one count character and four more for each group of three bytes, full or not: 45
  // bytes give 1 + 60 = 61, one byte gives 5, and the last 10 of 100 bytes give 1 + 16 = 17.
  const TCase cases[] = {{1, {5}}, {45, {61}}, {46, {61, 5}}, {90, {61, 61}}, {100, {61, 61, 17}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.Size));
    uutest::TStore store;
    uutest::WriteFile(FDir / "in", GeneratedBytes(c.Size, 5));
    bool cancel = false;
    FEncoder.Encode(FDir / "in", "in", store.Text, 0, cancel);
    const auto lines = LinesOf(store.All());
    ASSERT_EQ(lines.size(), c.LineLengths.size() + 6);
    for (std::size_t i = 0; i < c.LineLengths.size(); ++i) EXPECT_EQ(lines[2 + i].size(), c.LineLengths[i]);
    // The count character stands for at most 45 bytes, so a file of 100 bytes begins with M and
    // one of a single byte with an exclamation mark.
    EXPECT_EQ(lines[2][0], TUUBase::EncodeChar(static_cast<unsigned>(std::min<std::size_t>(45, c.Size))));
    EXPECT_EQ(lines[2 + c.LineLengths.size()], "`");
  }
}

TEST_F(UUEncoderTest, InsertsAtThePositionAndCountsWhatItInserted) {
  uutest::TStore store("Hello,\r\nsee below.\r\n");
  uutest::WriteFile(FDir / "in", GeneratedBytes(1000, 6));
  bool cancel = false;
  // Position 8 is the start of the second line, behind "Hello," and its CR LF. The text has 20
  // characters before the insertion.
  const Longint inserted = FEncoder.Encode(FDir / "in", "in", store.Text, 8, cancel);
  const std::string text = store.All();
  EXPECT_EQ(static_cast<Longint>(text.size()), 20 + inserted);
  EXPECT_EQ(text.substr(0, 8), "Hello,\r\n");
  EXPECT_EQ(text.substr(8, 14), "Section 1 of i");
  EXPECT_EQ(text.substr(text.size() - 12), "see below.\r\n");
}

// An LF text stays an LF text, and what went in decodes back whole from either line end.
TEST_F(UUEncoderTest, TakesTheTextsOwnLineBreak) {
  const std::string bytes = GeneratedBytes(5000, 12);
  uutest::WriteFile(FDir / "in", bytes);
  const std::pair<const char*, std::string> texts[] = {{"LF", "Hello,\nsee below.\n"},
                                                       {"CR LF", "Hello,\r\nsee below.\r\n"}};
  for (const auto& [kind, original] : texts) {
    SCOPED_TRACE(kind);
    uutest::TStore store(original);
    bool cancel = false;
    // The second line starts at 7 in the LF text and at 8 in the CR LF text.
    const Longint at = static_cast<Longint>(original.find('s'));
    const Longint inserted = FEncoder.Encode(FDir / "in", "in.bin", store.Text, at, cancel);
    const std::string text = store.All();
    EXPECT_EQ(static_cast<Longint>(text.size()), static_cast<Longint>(original.size()) + inserted);
    const std::size_t crs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    const std::size_t lfs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // Either each LF has its CR or there is no CR at all; a text with mixed breaks fails in both
    // cases.
    EXPECT_EQ(crs, original.find('\r') == std::string::npos ? 0 : lfs);
    TUUDecoder decoder;
    decoder.OutputDirectory = FDir.Path();
    decoder.Decode(store.Text, 0);
    EXPECT_EQ(decoder.State(), udComplete);
    EXPECT_EQ(decoder.Error(), ueNone);
    EXPECT_EQ(uutest::ReadFile(FDir / "in.bin"), bytes);
  }
}

// The merge command takes a cancelled encoding back with one Undo.
TEST_F(UUEncoderTest, OneUndoTakesTheWholeEncodingBack) {
  uutest::TStore store("Hello,\r\nsee below.\r\n");
  // The progress reports come every 4500 bytes, so 20000 bytes make five blocks, and the single
  // Undo has to cover them all.
  uutest::WriteFile(FDir / "in", GeneratedBytes(20000, 10));
  bool cancel = false;
  FEncoder.Encode(FDir / "in", "in", store.Text, 8, cancel);
  store.Text.Undo();
  EXPECT_EQ(store.All(), "Hello,\r\nsee below.\r\n");
}

TEST_F(UUEncoderTest, ReportsEachBlockAndStopsAfterTheCancellingOne) {
  const std::string bytes = GeneratedBytes(10000, 7);
  std::vector<Longint> reported;
  FEncoder.OnBlockEncode = [&](TUUBase& Sender, Longint Done, bool& Cancelled) {
    EXPECT_EQ(&Sender, &FEncoder);
    reported.push_back(Done);
    // At the second report 9000 bytes are encoded, which at 45 a line makes 200 data lines. The
    // last 1000 bytes are left out.
    Cancelled = reported.size() == 2;
  };
  EncodeBytes(bytes);
  EXPECT_EQ(reported, (std::vector<Longint>{4500, 9000}));
  // 200 data lines, then the whole trailer, whose file sum covers the bytes encoded.
  const auto lines = LinesOf(FStore.All());
  ASSERT_EQ(lines.size(), 2 + 200 + 4u);
  EXPECT_EQ(lines[202], "`");
  EXPECT_EQ(lines[203], "end");
  TSumCheck file;
  file.AddData(bytes.data(), 9000);
  EXPECT_EQ(lines[205], "sum -r/size " + file.AsText() + " entire input file");
}

TEST_F(UUEncoderTest, ReportsTheWholeFileInProgress) {
  std::vector<Longint> reported;
  FEncoder.OnBlockEncode = [&](TUUBase&, Longint Done, bool&) { reported.push_back(Done); };
  EncodeBytes(GeneratedBytes(9001, 8));
  // The third block holds a single byte, and its report still brings Done to the full size.
  EXPECT_EQ(reported, (std::vector<Longint>{4500, 9000, 9001}));
}

TEST_F(UUEncoderTest, RefusesAStoreThatCannotBeEdited) {
  // A TTextStream can be read but not edited, so the encoder has to notice what it was given
  // before it inserts anything.
  TTextStream readOnly;
  uutest::WriteFile(FDir / "in", "x");
  bool cancel = false;
  try {
    FEncoder.Encode(FDir / "in", "in", readOnly, 0, cancel);
    FAIL() << "no exception";
  } catch (const TUUException& e) {
    EXPECT_STREQ(e.what(), "TextBuffer is not editable");
  }
  EXPECT_EQ(readOnly.Size(), 0);
}

TEST_F(UUEncoderTest, StopsWhenTheStoreSkipsAnInsertion) {
  // A read-only store drops the insertion and calls OnWriteProtect, so the encoder itself must
  // find out that its text did not go in. A single refusal means that it gave up at the first
  // insertion.
  FStore.Text.ReadOnly = true;
  int refusals = 0;
  FStore.Text.OnWriteProtect = [&](TTextBuffer&) { ++refusals; };
  EXPECT_THROW(EncodeBytes("abc"), TUUException);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(FStore.Text.Size(), 0);
}

TEST_F(UUEncoderTest, AMissingFileRaisesAndInsertsNothing) {
  bool cancel = false;
  // The file has to be opened before the headers are inserted, or a frame without data would be
  // left in the text.
  EXPECT_THROW(FEncoder.Encode(FDir / "missing", "missing", FStore.Text, 0, cancel), EFOpenError);
  EXPECT_EQ(FStore.Text.Size(), 0);
}

TEST_F(UUEncoderTest, RaisesRatherThanCutTheTextAtMaxTextSize) {
  FStore.Text.MaxTextSize = 500;
  EXPECT_THROW(EncodeBytes(GeneratedBytes(1000, 9)), EMaxText);
  // Only whole lines went in.
  const std::string text = FStore.All();
  EXPECT_LE(FStore.Text.Size(), 500);
  EXPECT_EQ(text.back(), '\n');
}

// The peer reads what our store holds, written out as a file.
TEST_F(UUEncoderTest, SharutilsUudecodeRestoresTheBytes) {
  ASSERT_PEER_INSTALLED("uudecode", "sharutils");
  // 0 gives a frame without data lines, 1, 2, 44 and 46 end in a group that is not full, and 4501
  // goes one byte past a block.
  const std::size_t sizes[] = {0, 1, 2, 44, 45, 46, 4500, 4501, 100000};
  for (const std::size_t size : sizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    const std::string bytes = GeneratedBytes(size, 1000 + static_cast<unsigned>(size));
    uutest::TStore store;
    uutest::WriteFile(FDir / "in", bytes);
    bool cancel = false;
    FEncoder.Encode(FDir / "in", "in.bin", store.Text, 0, cancel);
    TFileStream out(FDir / "encoded.txt", fmCreate);
    store.Text.CopyToStream(out, 0, store.Text.Size());
    // The -o option overrides the name in the begin line; without it uudecode would write in.bin
    // into the working directory.
    ASSERT_EQ(uutest::RunProgram({"uudecode", "-o", FDir / "decoded.bin", FDir / "encoded.txt"}), 0);
    EXPECT_EQ(uutest::ReadFile(FDir / "decoded.bin"), bytes);
  }
}

// The section checksum is what "sum -r" gives for the lines from begin to end as a Unix file, and
// the file checksum what it gives for the file.
TEST_F(UUEncoderTest, ChecksumLinesAgreeWithSumMinusR) {
  ASSERT_PEER_INSTALLED("sum", "coreutils");
  const std::string bytes = GeneratedBytes(20000, 11);
  EncodeBytes(bytes);
  const auto lines = LinesOf(FStore.All());
  std::string section;
  // Skips the Section line and stops before the two sum lines. Each line gets a single LF, which
  // the size in the checksum line counts as well.
  for (std::size_t i = 1; i + 2 < lines.size(); ++i) section += lines[i] + "\n";
  uutest::WriteFile(FDir / "section.txt", section);
  const auto peerSum = [&](const std::string& Path) {
    uutest::RunProgram({"sum", "-r", Path}, FDir / "sum.out");
    // sum -r pads the checksum with zeros and prints a block count after it. stol stops at the
    // blank and drops the zeros, so 00042 becomes 42, the form the encoder writes. The block count
    // is no size in bytes, so the tests add that themselves.
    return std::to_string(std::stol(uutest::ReadFile(FDir / "sum.out")));
  };
  EXPECT_EQ(lines[lines.size() - 2], "sum -r/size " + peerSum(FDir / "section.txt") + "/" +
                                         std::to_string(section.size()) +
                                         " section (from \"begin\" to \"end\")");
  EXPECT_EQ(lines.back(), "sum -r/size " + peerSum(FDir / "data.bin") + "/" + std::to_string(bytes.size()) +
                              " entire input file");
}

}  // namespace
