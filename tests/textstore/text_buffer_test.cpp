// The abstract store's own behaviour, exercised through the read-only stream store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/global_block.h"
#include "platform/memory_stream.h"
#include "text_stream_fixture.h"
#include "textstore/text_store_errors.h"

namespace {

// A store that accepts edits by recording them, to see what the conveniences hand InsertText.
class TRecordingEditStore : public TTextStream {
 public:
  struct TInsert {
    Longint Pos;
    std::string Bytes;
  };
  // SetModified() has an effect on this store because of this answer; the plain TTextStream
  // returns false.
  bool CanEdit() override { return true; }
  // Copies the bytes during the call, counted by Count, so zero bytes are kept and the caller's
  // buffer is not needed afterwards. The text of the store itself is left alone.
  void InsertText(const void* Buffer, Longint Pos, Longint Count) override {
    Inserts.push_back({Pos, std::string(static_cast<const char*>(Buffer), static_cast<size_t>(Count))});
  }
  std::vector<TInsert> Inserts;
};

TEST(TextBufferTest, AbstractEditingOperationsRaiseAbstractError) {
  // A TTextStream can be created although it offers no editing, so these operations exist and fail
  // at the call.
  TTextStream store;
  TMemoryStream dest;
  TGlobalBlock block(4);
  char ch = 'x';
  EXPECT_THROW(store.EndUndoGroup(), EAbstractError);
  EXPECT_THROW(store.DeleteText(0, 1), EAbstractError);
  EXPECT_THROW(store.InsertText(&ch, 0, 1), EAbstractError);
  EXPECT_THROW(store.InsertFromHandle(block, 0), EAbstractError);
  EXPECT_THROW(store.OverwriteChar(0, 'x'), EAbstractError);
  EXPECT_THROW(store.Undo(), EAbstractError);
  EXPECT_THROW(store.Redo(), EAbstractError);
  EXPECT_FALSE(store.CanEdit());
}

TEST(TextBufferTest, ModifiedFlagChangesOnlyOnEditableStoresAndOnlyOnChange) {
  TTextStream readOnly;
  int readOnlyEvents = 0;
  readOnly.OnModified = [&](TTextBuffer&) { ++readOnlyEvents; };
  readOnly.SetModified(true);
  EXPECT_FALSE(readOnly.Modified());
  EXPECT_EQ(readOnlyEvents, 0);

  TRecordingEditStore editable;
  std::vector<bool> seen;
  // Reads the flag from inside the handler, so it has to be set before the event fires. The
  // repeated true adds no entry.
  editable.OnModified = [&](TTextBuffer& Sender) { seen.push_back(Sender.Modified()); };
  editable.SetModified(true);
  editable.SetModified(true);
  editable.SetModified(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(TextBufferTest, ChangeFiresOnChangeWithTheStore) {
  TTextStream store;
  TTextBuffer* sender = nullptr;
  store.OnChange = [&](TTextBuffer& Sender) { sender = &Sender; };
  // Nothing in the text has been altered: calling Change() is enough to raise the event.
  store.Change();
  EXPECT_EQ(sender, &store);
}

TEST(TextBufferTest, BookmarkHandlesStayStableAndTrailingDeletedOnesAreReused) {
  TTextStream store;
  EXPECT_EQ(store.AddBookmark(10), 0);
  EXPECT_EQ(store.AddBookmark(20), 1);
  EXPECT_EQ(store.AddBookmark(30), 2);
  store.DeleteBookmark(1);  // a middle one leaves a hole
  EXPECT_EQ(store.BookmarkCount(), 3);
  // -1 stands for a deleted bookmark and, further down, for a handle that was never given out.
  // Looking up such a handle is not an error, unlike deleting it.
  EXPECT_EQ(store.GetBookmark(1), -1);
  EXPECT_EQ(store.GetBookmark(2), 30);
  store.DeleteBookmark(2);  // the last one takes the hole before it along
  EXPECT_EQ(store.BookmarkCount(), 1);
  // After the count fell from 3 to 1 the next handle is 1 again. While bookmark 2 was alive, the
  // hole at 1 had to stay, since closing it would have changed the handle of a live bookmark.
  EXPECT_EQ(store.AddBookmark(40), 1);
  EXPECT_EQ(store.GetBookmark(0), 10);
  EXPECT_EQ(store.GetBookmark(5), -1);
  EXPECT_EQ(store.GetBookmark(-1), -1);
}

TEST(TextBufferTest, DeletingAnInvalidBookmarkHandleRaises) {
  TTextStream store;
  store.AddBookmark(0);
  // One bookmark exists, so 0 is the sole valid handle: 1 lies just past it, 7 far beyond and -1
  // below.
  for (int handle : {1, 7, -1}) {
    try {
      store.DeleteBookmark(handle);
      FAIL() << handle;
    } catch (const EBookmarkError& e) {
      EXPECT_STREQ(e.what(), "Invalid Bookmark Handle");
    }
  }
  EXPECT_EQ(store.GetBookmark(0), 0);
}

TEST(TextBufferTest, AdjustBookmarksMovesThoseAtOrAfterThePositionAndSkipsDeletedOnes) {
  TTextStream store;
  store.AddBookmark(5);
  store.AddBookmark(10);
  store.AddBookmark(15);
  // Added after 15 although it lies before it: handles follow the order of adding, not of
  // position, so the adjustment has to look at each bookmark.
  store.AddBookmark(12);
  store.DeleteBookmark(2);
  // 10 becomes 6 and 12 becomes 8, while 5 lies before the position and stays. The deleted one
  // must remain -1 and not turn into -5, which would no longer mark it as deleted.
  store.AdjustBookmarks(10, -4);
  EXPECT_EQ(store.GetBookmark(0), 5);
  EXPECT_EQ(store.GetBookmark(1), 6);
  EXPECT_EQ(store.GetBookmark(2), -1);
  EXPECT_EQ(store.GetBookmark(3), 8);
}

TEST(TextBufferTest, ClearDropsBookmarksUnlessKeepBookmarks) {
  TTextStream store;
  store.AddBookmark(3);
  // Looked at on each Clear(), so switching it off later lets the next call drop the bookmark that
  // survived this one.
  store.KeepBookmarks = true;
  store.Clear();
  EXPECT_EQ(store.GetBookmark(0), 3);
  store.KeepBookmarks = false;
  store.Clear();
  EXPECT_EQ(store.BookmarkCount(), 0);
}

TEST(TextBufferTest, ReadTextCopiesAcrossWindowsAndClipsToTheText) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += static_cast<char>('a' + i % 26);
  auto store = StoreOf(text, 64);
  std::string out(12000, '?');
  EXPECT_EQ(store->ReadText(out.data(), 100, 9000), 9000);
  EXPECT_EQ(out.substr(0, 9000), text.substr(100, 9000));
  // 50 bytes are asked for from 9990 of 10000, so 10 are copied. The return value is the one sign
  // of a short read; starting at the end or before the text gives 0 without an exception.
  EXPECT_EQ(store->ReadText(out.data(), 9990, 50), 10);
  EXPECT_EQ(out.substr(0, 10), text.substr(9990));
  EXPECT_EQ(store->ReadText(out.data(), 10000, 5), 0);
  EXPECT_EQ(store->ReadText(out.data(), -1, 5), 0);
  EXPECT_EQ(store->ReadText(out.data(), 0, 0), 0);
}

TEST(TextBufferTest, ReadStringTakesAtMost255Bytes) {
  const std::string text(300, 'q');
  auto store = StoreOf(text + "end");
  std::string s;
  store->ReadString(s, 0, 300);
  EXPECT_EQ(s, std::string(255, 'q'));
  // The limit here is the text and not the 255: from 299 of 303 bytes, the last q and "end"
  // remain.
  store->ReadString(s, 299, 300);
  EXPECT_EQ(s, "qend");
  // s still holds "qend", so an empty result has to clear it and not just leave it alone.
  store->ReadString(s, 10, 0);
  EXPECT_EQ(s, "");
  store->ReadString(s, 303, 10);
  EXPECT_EQ(s, "");
}

TEST(TextBufferTest, CopyToHandleFillsTheBlockButNeverOverrunsIt) {
  auto store = StoreOf("hello world");
  TGlobalBlock block(5);
  // Five bytes remain from position 6, exactly the size of the block, so the count of 100 must be
  // cut down to that.
  store->CopyToHandle(block, 6, 100);
  EXPECT_EQ(std::string(block.Lock(), 5), "world");
  block.Unlock();
  // The test has undone its own lock, so zero means CopyToHandle released the one it took.
  EXPECT_EQ(block.LockCount(), 0);
  TGlobalBlock empty;
  store->CopyToHandle(empty, 0, 5);  // cannot be locked: nothing happens
}

TEST(TextBufferTest, InsertBlanksAndInsertStringGoThroughInsertText) {
  TRecordingEditStore store;
  store.InsertBlanks(3, 4);
  store.InsertBlanks(0, 5000);  // more than the fixed buffer holds
  // Must not reach InsertText at all: five calls leave four records.
  store.InsertBlanks(1, 0);
  // The plain literal ends at its zero byte and arrives as "ab". The next call gives the length 4
  // explicitly, so the zero byte and the c survive.
  store.InsertString("ab\0c", 7);
  store.InsertString(std::string("ab\0c", 4), 8);
  ASSERT_EQ(store.Inserts.size(), 4u);
  EXPECT_EQ(store.Inserts[0].Pos, 3);
  EXPECT_EQ(store.Inserts[0].Bytes, "    ");
  EXPECT_EQ(store.Inserts[1].Bytes, std::string(5000, ' '));
  EXPECT_EQ(store.Inserts[2].Bytes, "ab");
  EXPECT_EQ(store.Inserts[3].Bytes, std::string("ab\0c", 4));
}

TEST(TextBufferTest, IsLineBreakAndIsPageBreak) {
  auto store = StoreOf("a\r\nb\nc\rd\f");
  // Positions 1 and 2 are a CR LF pair and both count, as does the lone LF at 4. The lone CR at 6
  // does not, nor does the form feed at 8, which is a page break.
  const std::vector<bool> lineBreak = {false, true, true, false, true, false, false, false, false};
  for (Longint pos = 0; pos < 9; ++pos) EXPECT_EQ(store->IsLineBreak(pos), lineBreak[pos]) << pos;
  EXPECT_FALSE(store->IsLineBreak(-1));
  EXPECT_FALSE(store->IsLineBreak(9));
  EXPECT_TRUE(store->IsPageBreak(8));
  EXPECT_FALSE(store->IsPageBreak(7));
  EXPECT_FALSE(store->IsPageBreak(9));
  EXPECT_FALSE(store->IsPageBreak(-1));
  auto trailingCR = StoreOf("ab\r");
  EXPECT_FALSE(trailingCR->IsLineBreak(2));  // a CR at the text end has no LF to pair with
}

TEST(TextBufferTest, BackOverBreak) {
  // Expected is the position of the last byte before the break that ends at Pos, or Pos itself
  // when there is nothing to step over.
  struct TCase {
    std::string Text;
    Longint Pos;
    Longint Expected;
  };
  // In the first case the break fills positions 2 and 3, so 4 leads to 1. A break at the very
  // start leads to -1, so a caller has to expect a result before the text.
  const TCase cases[] = {
      {"ab\r\ncd", 4, 1},   // over CR LF to the last byte before it
      {"ab\ncd", 3, 1},     // over a lone LF
      {"ab\fcd", 3, 1},     // over a form feed
      {"ab\r\fcd", 4, 1},   // a CR before a form feed goes too
      {"abcd", 3, 3},       // no break before Pos
      {"\nabc", 1, 1},      // Pos 1: nothing before the break to return to
      {"ab\ncd", 6, 6},     // beyond the text
      {"ab\ncd", 0, 0},
      {"\r\nab", 2, -1},    // the break starts the text
  };
  for (const TCase& c : cases) {
    auto store = StoreOf(c.Text);
    EXPECT_EQ(store->BackOverBreak(c.Pos), c.Expected) << c.Text << " @" << c.Pos;
  }
}

}  // namespace
