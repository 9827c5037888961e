/*
 * Checks how clipboard contents are collected, published and read back. Most tests work on a
 * TTestClipboard of their own, which records each publication and can play a change made by
 * another program; the last one goes through the global Clipboard(). Data is handed over in global
 * memory blocks, which two helpers build from and turn back into strings. Changes made between
 * Open and the matching Close form one publication, and a change made outside such a pair is
 * published by itself.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_clipboard.h"

namespace {

// Size may be larger than Bytes and the surplus stays zero, so BlockOf("ab\r\n", 5) holds four
// characters and a NUL. Bytes must not be longer than Size, or the copy would run past the block.
TGlobalBlock BlockOf(const std::string& Bytes, Longint Size) {
  TGlobalBlock block(Size);
  TGlobalBlockLock lock(block);
  std::memcpy(lock.Data(), Bytes.data(), Bytes.size());
  return block;
}

std::string BytesOf(TGlobalBlock& Block) {
  TGlobalBlockLock lock(Block);
  // An empty block locks to a null pointer, from which no string may be built, so emptiness is
  // tested first.
  return Block.IsEmpty() ? std::string() : std::string(lock.Data(), static_cast<size_t>(Block.Size()));
}

TEST(ClipboardFormatTest, RegisteringANameAgainGivesTheSameNumberWhateverTheCase) {
  const TClipboardFormat column = RegisterClipboardFormat("KORVEL_COLUMN_TEXT");
  EXPECT_GE(column, FirstRegisteredFormat);
  EXPECT_EQ(column, RegisterClipboardFormat("korvel_column_text"));
  EXPECT_NE(column, RegisterClipboardFormat("KORVEL_OTHER"));
  EXPECT_EQ(GetClipboardFormatName(column), "KORVEL_COLUMN_TEXT");
  EXPECT_EQ(RegisterClipboardFormat(""), 0);
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT), "");
  EXPECT_EQ(GetClipboardFormatName(0xFFFF), "");
}

TEST(ClipboardTest, FormatsSetInOneOpeningArePublishedTogetherAtTheLastClose) {
  TTestClipboard clip;
  const TClipboardFormat column = RegisterClipboardFormat("KORVEL_COLUMN_TEXT");
  int changes = 0;
  clip.AddChangeHandler([&] { ++changes; });
  clip.SetAsText("old");
  ASSERT_EQ(clip.Publications().size(), 1u);

  clip.Open();
  // Openings nest: after two calls of Open, the first Close leaves the clipboard open and the
  // second one publishes.
  clip.Open();
  clip.SetAsHandle(CF_TEXT, BlockOf("ab\r\n", 5));
  clip.SetAsHandle(column, BlockOf("ab\r\n", 5));
  clip.Close();
  // Still open: nothing published, but reading sees the new contents.
  EXPECT_EQ(clip.Publications().size(), 1u);
  EXPECT_EQ(clip.GetAsText(), "ab\r\n");
  clip.Close();

  ASSERT_EQ(clip.Publications().size(), 2u);
  EXPECT_EQ(changes, 2);
  // The length is given explicitly because a plain literal would end at the NUL and compare four
  // bytes instead of five.
  EXPECT_EQ(clip.Data(CF_TEXT), std::string("ab\r\n\0", 5));
  EXPECT_EQ(clip.Data(column), std::string("ab\r\n\0", 5));
  clip.Close();  // unbalanced: ignored
  EXPECT_EQ(clip.Publications().size(), 2u);
}

TEST(ClipboardTest, TheFirstChangeOfAnOpeningReplacesEveryFormat) {
  TTestClipboard clip;
  const TClipboardFormat column = RegisterClipboardFormat("KORVEL_COLUMN_TEXT");
  clip.Open();
  clip.SetAsText("a");
  clip.SetAsHandle(column, BlockOf("a", 2));
  clip.Close();
  // This call is an opening of its own, so its text replaces both formats set before and the
  // column format disappears.
  clip.SetAsText("plain only");
  EXPECT_TRUE(clip.HasFormat(CF_TEXT));
  EXPECT_FALSE(clip.HasFormat(column));
  clip.Clear();
  EXPECT_FALSE(clip.HasFormat(CF_TEXT));
  EXPECT_TRUE(clip.GetAsHandle(CF_TEXT).IsEmpty());
  EXPECT_EQ(clip.GetAsText(), "");
}

TEST(ClipboardTest, HandingOverTakesTheBlockAndReadingGivesANulEndedCopy) {
  TTestClipboard clip;
  TGlobalBlock block = BlockOf("xyz", 3);  // no NUL of its own
  clip.SetAsHandle(CF_TEXT, std::move(block));
  EXPECT_TRUE(block.IsEmpty());
  TGlobalBlock copy = clip.GetAsHandle(CF_TEXT);
  // Three bytes went in and four come out: the NUL is added for the reader.
  EXPECT_EQ(BytesOf(copy), std::string("xyz\0", 4));
  EXPECT_EQ(clip.GetAsText(), "xyz");
  // Format 0 is no format.
  clip.SetAsHandle(0, BlockOf("q", 2));
  // The single publication is the CF_TEXT block from above; setting format 0 added none.
  EXPECT_EQ(clip.Publications().size(), 1u);
}

TEST(ClipboardTest, AnotherProgramsChangeReachesTheHandlersUntilRemoved) {
  TTestClipboard clip;
  int changes = 0;
  const int id = clip.AddChangeHandler([&] { ++changes; });
  clip.ExternalChange({{CF_TEXT, std::string("from elsewhere\0", 15)}});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clip.GetAsText(), "from elsewhere");
  clip.RemoveChangeHandler(id);
  clip.ExternalChange({});
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(clip.HasFormat(CF_TEXT));
}

TEST(ClipboardTest, WithoutABackendTheProgramHasAPrivateClipboard) {
  SetClipboard(nullptr);
  TClipboard& clip = Clipboard();
  clip.SetAsText("kept");
  EXPECT_EQ(Clipboard().GetAsText(), "kept");
  {
    // The test clipboard stands in for the global one until the end of this block; then the
    // private clipboard is current again, at the same address as before.
    TScopedTestClipboard test;
    EXPECT_EQ(&Clipboard(), &*test);
    EXPECT_EQ(Clipboard().GetAsText(), "");
  }
  EXPECT_EQ(&Clipboard(), &clip);
  // The private clipboard outlives this test, so the text is removed again.
  clip.Clear();
}

}  // namespace
