// The read-only stream store: window placement, attaching, OEM conversion and raw copies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "text_stream_fixture.h"
#include "textstore/text_store_errors.h"

namespace {

// Byte p of the text is 'a' + p % 26, so a read from a wrong offset shows up unless it is off by a
// multiple of 26.
std::string Alphabet(size_t Size) {
  std::string text(Size, ' ');
  for (size_t i = 0; i < Size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

TEST(TextStreamTest, ConsecutiveReadsInsideTheWindowNeverReload) {
  const std::string text = Alphabet(10000);
  auto store = StoreOf<TRecordingTextStream>(text);
  for (Longint pos = 0; pos < 4096; ++pos) ASSERT_EQ(*store->GetCharPtr(pos), text[pos]);
  ASSERT_EQ(store->Fills.size(), 1u);
  EXPECT_EQ(store->Fills[0].Pos, 0);
  EXPECT_EQ(store->Fills[0].Count, 4096);
  EXPECT_EQ(store->BlockFirst(), store->Window());
  // BlockLast points at the last loaded byte itself, not one past it: 4096 bytes end at index
  // 4095.
  EXPECT_EQ(store->BlockLast(), store->Window() + 4095);
}

TEST(TextStreamTest, MovingForwardKeeps1024BytesBeforeThePosition) {
  const std::string text = Alphabet(10000);
  auto store = StoreOf<TRecordingTextStream>(text);
  store->GetCharPtr(0);
  EXPECT_EQ(*store->GetCharPtr(4096), text[4096]);
  // Position 4096 is the first byte after the window 0..4095. The refill starts 1024 bytes
  // earlier, at 3072, and reaches up to 7167.
  EXPECT_EQ(store->WindowPos(), 4096 - 1024);
  EXPECT_EQ(store->WindowCount(), 4096);
  // Near the end the window ends with the text instead.
  EXPECT_EQ(*store->GetCharPtr(9000), text[9000]);
  // A start at 9000 - 1024 = 7976 would push part of the window beyond the 10000 bytes, so it
  // moves back to 5904 and the window stays full.
  EXPECT_EQ(store->WindowPos(), 10000 - 4096);
  EXPECT_EQ(store->WindowCount(), 4096);
}

TEST(TextStreamTest, MovingBackwardKeeps1024BytesAfterThePosition) {
  const std::string text = Alphabet(10000);
  auto store = StoreOf<TRecordingTextStream>(text);
  store->GetCharPtr(9999);
  ASSERT_EQ(store->WindowPos(), 5904);
  EXPECT_EQ(*store->GetCharPtr(5903), text[5903]);
  // Byte 5903 lies just before the window. The new window ends, exclusively, at 5903 + 1024 =
  // 6927, so further steps back find their bytes loaded.
  EXPECT_EQ(store->WindowPos() + store->WindowCount(), 5903 + 1024);
  // Near the start the window starts at 0.
  EXPECT_EQ(*store->GetCharPtr(100), text[100]);
  // An end at 100 + 1024 = 1124 would put the start below zero, so the window is held at 0 and
  // still filled completely.
  EXPECT_EQ(store->WindowPos(), 0);
  EXPECT_EQ(store->WindowCount(), 4096);
}

TEST(TextStreamTest, SequentialScansReloadOnlyEveryThreeQuartersOfAWindow) {
  const std::string text = Alphabet(100000);
  auto store = StoreOf<TRecordingTextStream>(text);
  for (Longint pos = 0; pos < 100000; ++pos) ASSERT_EQ(*store->GetCharPtr(pos), text[pos]);
  const size_t forwardFills = store->Fills.size();
  // A refill gains 4096 - 1024 = 3072 new bytes, which makes about 100000 / 3072 = 32 of them; the
  // 2 extra allow for the first fill and the rounded-down division.
  EXPECT_LE(forwardFills, 100000 / 3072 + 2);
  for (Longint pos = 99999; pos >= 0; --pos) ASSERT_EQ(*store->GetCharPtr(pos), text[pos]);
  EXPECT_LE(store->Fills.size() - forwardFills, 100000 / 3072 + 2);
}

TEST(TextStreamTest, AShortTextIsOneWindowForAnyAccess) {
  const std::string text = Alphabet(100);
  auto store = StoreOf<TRecordingTextStream>(text);
  // The positions jump in both directions, yet the whole text fits the window, so the first fill
  // serves them all.
  for (Longint pos : {50, 0, 99, 1}) {
    EXPECT_EQ(*store->GetCharPtr(pos), text[pos]);
    EXPECT_EQ(store->WindowPos(), 0);
    EXPECT_EQ(store->WindowCount(), 100);
  }
  EXPECT_EQ(store->Fills.size(), 1u);
}

TEST(TextStreamTest, SetBufferSizeReplacesTheWindowAndReloadsIt) {
  const std::string text = Alphabet(10000);
  auto store = StoreOf<TRecordingTextStream>(text);
  store->GetCharPtr(5000);
  store->SetBufferSize(64);
  EXPECT_EQ(store->BufferSize(), 64);
  // The count is checked before the next read, so SetBufferSize itself has to refill the window.
  EXPECT_EQ(store->WindowCount(), 64);
  EXPECT_EQ(*store->GetCharPtr(5000), text[5000]);
  EXPECT_EQ(*store->GetCharPtr(5100), text[5100]);
  // The margin shrinks with the window: a quarter of 64 is 16, as 1024 is a quarter of 4096. Byte
  // 5100 is out of reach of a 64-byte window that holds 5000, so this read moves it.
  EXPECT_EQ(store->WindowPos(), 5100 - 16);
  store->SetBufferSize(1);  // too small to be useful: the minimum serves
  EXPECT_EQ(store->BufferSize(), 16);
  EXPECT_EQ(*store->GetCharPtr(7777), text[7777]);
}

TEST(TextStreamTest, AttachStreamAcceptsExactlyMaxTextSize) {
  TTextStream store;
  store.MaxTextSize = 10;
  store.AttachStream(MemoryStreamOf("0123456789"));
  EXPECT_EQ(store.Size(), 10);
  try {
    store.AttachStream(MemoryStreamOf("0123456789X"));
    FAIL();
  } catch (const EMaxText& e) {
    EXPECT_STREQ(e.what(), "Stream bigger than maximum permitted text size");
  }
  // The previous text stays.
  EXPECT_EQ(store.Size(), 10);
  EXPECT_EQ(*store.GetCharPtr(9), '9');
}

TEST(TextStreamTest, AttachingReplacesTheTextAndNullEmptiesIt) {
  TTextStream store;
  EXPECT_EQ(store.Size(), 0);
  store.AttachStream(MemoryStreamOf("first text"));
  EXPECT_EQ(*store.GetCharPtr(0), 'f');
  store.AttachStream(MemoryStreamOf("second"));
  EXPECT_EQ(store.Size(), 6);
  EXPECT_EQ(*store.GetCharPtr(0), 's');  // the old window is not served again
  store.AttachStream(nullptr);
  EXPECT_EQ(store.Size(), 0);
  EXPECT_EQ(store.Stream(), nullptr);
}

TEST(TextStreamTest, ClearEmptiesTheStoreAndFreesItsStream) {
  auto store = StoreOf("some text");
  store->AddBookmark(4);
  store->Clear();
  EXPECT_EQ(store->Size(), 0);
  EXPECT_EQ(store->Stream(), nullptr);
  EXPECT_EQ(store->BookmarkCount(), 0);
}

TEST(TextStreamTest, OemConversionAppliesToTheWindowButNotToRawCopies) {
  TTextStream store;
  store.OEMConvert = true;
  // The hex escape ends before the n, which is no hex digit, so the text is the four bytes g, r,
  // 0x81 and n.
  store.AttachStream(MemoryStreamOf("gr\x81n"));
  EXPECT_EQ(static_cast<Byte>(*store.GetCharPtr(2)), 0xFC);  // u-umlaut in the ANSI set
  TMemoryStream dest;
  // The window already holds the converted byte at this point; the copy must still deliver the
  // 0x81 of the stream.
  store.CopyToStream(dest, 0, 4);
  EXPECT_EQ(std::string(dest.Memory(), 4), "gr\x81n");
}

TEST(TextStreamTest, CopyToStreamWritesTheRangeAndRefusesRangesOutsideTheText) {
  auto store = StoreOf("0123456789");
  TMemoryStream dest;
  store->CopyToStream(dest, 3, 4);
  store->CopyToStream(dest, 0, 0);  // nothing, not the whole stream
  EXPECT_EQ(std::string(dest.Memory(), static_cast<size_t>(dest.GetSize())), "3456");
  // The range 8..10 has one byte too many for a text of 10. It is refused as a whole instead of
  // being shortened, and so is a negative start.
  EXPECT_THROW(store->CopyToStream(dest, 8, 3), EReadError);
  EXPECT_THROW(store->CopyToStream(dest, -1, 3), EReadError);
  TTextStream empty;
  EXPECT_THROW(empty.CopyToStream(dest, 0, 1), EReadError);
}

// Gives each test a file of its own: the process id and the test name in the path keep parallel
// runs from sharing one.
class TextStreamFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FPath = std::filesystem::path(::testing::TempDir()) /
            ("korvel_text_stream_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { std::filesystem::remove(FPath); }
  void Write(const std::string& Bytes) {
    std::ofstream out(FPath, std::ios::binary);
    out << Bytes;
  }
  std::filesystem::path FPath;
};

TEST_F(TextStreamFileTest, ReadsAFileThroughTheWindow) {
  const std::string text = Alphabet(20000);
  Write(text);
  TTextStream store;
  store.AttachStream(std::make_unique<TFileStream>(FPath.string(), fmOpenRead | fmShareDenyNone));
  ASSERT_EQ(store.Size(), 20000);
  std::string back(20000, ' ');
  // One call asks for 20000 bytes, almost five times the default window, so ReadText has to
  // deliver more than a single fill holds.
  EXPECT_EQ(store.ReadText(back.data(), 0, 20000), 20000);
  EXPECT_EQ(back, text);
}

TEST_F(TextStreamFileTest, AnEmptyFileIsAnEmptyText) {
  Write("");
  TTextStream store;
  store.AttachStream(std::make_unique<TFileStream>(FPath.string(), fmOpenRead));
  EXPECT_EQ(store.Size(), 0);
  char c;
  EXPECT_EQ(store.ReadText(&c, 0, 1), 0);
  EXPECT_FALSE(store.IsLineBreak(0));
}

TEST_F(TextStreamFileTest, AFileCutShortByAnotherProgramRaisesReadErrorInsteadOfServingGarbage) {
  Write(Alphabet(10000));
  TTextStream store;
  store.AttachStream(std::make_unique<TFileStream>(FPath.string(), fmOpenRead | fmShareDenyNone));
  std::filesystem::resize_file(FPath, 100);
  // The store was attached at 10000 bytes and the file now has 100. Byte 50 still exists and is
  // 'a' + 50 % 26 = 'y'; byte 5000 lies inside the attached size but no longer in the file.
  EXPECT_EQ(*store.GetCharPtr(50), 'y');
  EXPECT_THROW(store.GetCharPtr(5000), EReadError);
}

}  // namespace
