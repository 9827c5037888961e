// The piece list: segments, segment lists, the free list of the memory buffer and the document list.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/memory_stream.h"
#include "textstore/free_list.h"
#include "textstore/segment_list.h"
#include "textstore/stream_segment.h"
#include "textstore/text_store_errors.h"
#include "textstore/virtual_stream_list.h"

namespace {

// Expected at the end of the EInternalError messages checked in the seek test. The EReadError text
// is compared without it.
const std::string kSuffix = " - Please save the file to resynchronise editor";

// start and length are byte offsets in the stream, not positions in the document. The piece is
// given the stream's address, so the stream has to outlive the lists that hold the piece.
std::unique_ptr<TStreamSegment> Piece(TStream& stream, Longint start, Longint length) {
  return std::make_unique<TStreamSegment>(&stream, start, length);
}

// (start, length) of every piece, in order.
std::vector<std::pair<Longint, Longint>> Pieces(const TSegmentList& list) {
  std::vector<std::pair<Longint, Longint>> out;
  // The pair leaves out the stream, so pieces of two streams with equal offsets look alike here.
  // Where that matters a test compares FStream as well.
  for (TStreamSegment* s = list.Head(); s != nullptr; s = s->FNext) out.emplace_back(s->FStart, s->FLength);
  return out;
}

// Checks the links both ways and that Size() is the sum of the lengths.
void ExpectConsistent(const TSegmentList& list) {
  Longint sum = 0;
  TStreamSegment* prev = nullptr;
  // prev trails one piece behind, so after the loop it is the last piece reached, or null for an
  // empty list. The Tail() comparison below therefore covers both cases.
  for (TStreamSegment* s = list.Head(); s != nullptr; s = s->FNext) {
    EXPECT_EQ(s->FPrev, prev);
    EXPECT_GT(s->FLength, 0);
    sum += s->FLength;
    prev = s;
  }
  EXPECT_EQ(list.Tail(), prev);
  EXPECT_EQ(list.Size(), sum);
}

// Moves the cursor to the end of the text, so a test that cares about Position() has to check it
// before calling this. An empty list works too: Seek(0) and a read of zero bytes are both allowed
// on it.
std::string Text(TVirtualStreamList& list) {
  std::string out(static_cast<size_t>(list.Size()), '\0');
  list.Seek(0);
  list.Read(out.data(), list.Size());
  return out;
}

// Shared setup: FFile plays the file on disk, FMemory holds inserted bytes and FList is the
// document made of pieces of both. The file is 36 bytes with no character repeated, digits at 0 to
// 9 and letters from 10 on, so a misplaced piece shows up in the text. FList starts empty; a test
// calls Open() when it wants the file in it.
class SegmentStoreTest : public ::testing::Test {
 protected:
  SegmentStoreTest() {
    FFileText = "0123456789abcdefghijklmnopqrstuvwxyz";
    FFile.WriteBuffer(FFileText.data(), static_cast<Longint>(FFileText.size()));
  }
  // The document: one piece over the whole "file".
  void Open() { FList.InsertSegment(Piece(FFile, 0, FFile.GetSize())); }
  // InsertSegment works at the cursor, so the seek has to come first. Afterwards the cursor stands
  // behind the inserted bytes.
  void InsertAt(Longint pos, const std::string& s) {
    FList.Seek(pos);
    FList.InsertSegment(FMemory.Store(s.data(), static_cast<Longint>(s.size())));
  }

  std::string FFileText;
  // Like FMemory, it has to stay declared before FList: members are destroyed in reverse order,
  // and the pieces in FList hold its address.
  TMemoryStream FFile;
  TMemoryBuffer FMemory;  // declared before FList: segments of FList refer to it
  TVirtualStreamList FList;
};

TEST_F(SegmentStoreTest, SplitAtTheEndsChangesNothingAndInsideLinksTheSecondPart) {
  TSegmentList list;
  list.Append(Piece(FFile, 0, 10));
  list.Append(Piece(FFile, 20, 5));
  TStreamSegment* first = list.Head();
  // Split answers with the piece that begins at the offset: the piece itself for 0, its follower
  // for the full length, and null when the full length is reached on the tail. No empty piece may
  // appear in any of these cases.
  EXPECT_EQ(first->Split(0), first);
  EXPECT_EQ(first->Split(10), list.Tail());
  EXPECT_EQ(list.Tail()->Split(5), nullptr);
  EXPECT_EQ(list.SplitAt(list.Tail(), 5), nullptr);
  EXPECT_EQ(Pieces(list), (std::vector<std::pair<Longint, Longint>>{{0, 10}, {20, 5}}));

  // The offset counts from the start of the piece: {20, 5} cut at 2 gives {20, 2} and {22, 3}. The
  // later part is returned and has to become the new tail.
  TStreamSegment* second = list.SplitAt(list.Tail(), 2);
  EXPECT_EQ(list.Tail(), second);
  // The two parts {0, 4} and {4, 6} are contiguous in the stream, yet a split must leave them
  // apart, otherwise the cut would undo itself.
  list.SplitAt(first, 4);
  EXPECT_EQ(Pieces(list), (std::vector<std::pair<Longint, Longint>>{{0, 4}, {4, 6}, {20, 2}, {22, 3}}));
  ExpectConsistent(list);
}

TEST_F(SegmentStoreTest, ContiguousPiecesMergeOnEveryKindOfInsert) {
  TMemoryStream other;
  TSegmentList list;
  // Pieces merge when they share a stream and one ends where the other starts: 10 to 15 and 15 to
  // 20 become {10, 10}, and putting {5, 5} in front makes {5, 15}.
  list.Append(Piece(FFile, 10, 5));
  list.Append(Piece(FFile, 15, 5));   // into the tail
  list.InsertFirst(Piece(FFile, 5, 5));  // absorbs the head
  EXPECT_EQ(Pieces(list), (std::vector<std::pair<Longint, Longint>>{{5, 15}}));
  list.Append(Piece(other, 20, 5));  // same offsets, other stream: no merge
  // Starts at 30 to leave the file bytes 25 to 30 out, which the insertion below supplies.
  list.Append(Piece(FFile, 30, 5));
  EXPECT_EQ(list.Count(), 3);
  // Fills the gap before the last piece: it absorbs its follower.
  list.InsertAfter(list.Head()->FNext, Piece(FFile, 25, 5));
  // {25, 5} ends at 30 and so joins {30, 5} as {25, 10}. The piece before it also ends at 25, but
  // in the other stream, so that side stays separate.
  EXPECT_EQ(Pieces(list), (std::vector<std::pair<Longint, Longint>>{{5, 15}, {20, 5}, {25, 10}}));
  ExpectConsistent(list);
  // A piece that continues both neighbours makes one of the three.
  TSegmentList gap;
  gap.Append(Piece(FFile, 0, 4));
  gap.Append(Piece(FFile, 8, 4));
  // 4 to 8 touches 0 to 4 on one side and 8 to 12 on the other. Merging on one side alone would
  // leave two pieces, such as {0, 8} and {8, 4}.
  gap.InsertAfter(gap.Head(), Piece(FFile, 4, 4));
  EXPECT_EQ(Pieces(gap), (std::vector<std::pair<Longint, Longint>>{{0, 12}}));
  ExpectConsistent(gap);
}

TEST_F(SegmentStoreTest, UnlinkKeepsHeadTailAndSize) {
  TMemoryStream other;
  TSegmentList list;
  list.Append(Piece(FFile, 0, 3));
  list.Append(Piece(other, 0, 4));
  list.Append(Piece(FFile, 10, 5));
  // Unlink hands ownership to the caller, and the piece must come back without a link into the
  // list it left. The sizes run 12, then 7 without the tail, then 4 without the head.
  auto tail = list.Unlink(list.Tail());
  EXPECT_EQ(tail->FPrev, nullptr);
  EXPECT_EQ(list.Tail()->FLength, 4);
  auto head = list.Unlink(list.Head());
  EXPECT_EQ(list.Head(), list.Tail());
  EXPECT_EQ(list.Size(), 4);
  // Taking out the last remaining piece has to reset both ends, not just the one it was reached
  // through. The returned piece is dropped at once.
  list.Unlink(list.Head());
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Tail(), nullptr);
  EXPECT_EQ(list.Size(), 0);
}

TEST_F(SegmentStoreTest, InsertListAfterKeepsOrderWhenTheLastPieceContinuesTheNext) {
  // The moved list ends with a piece that continues After and starts where After's follower starts:
  // After may absorb only the moved list's first piece.
  TMemoryStream other;
  TSegmentList list;
  list.Append(Piece(FFile, 0, 10));
  list.Append(Piece(FFile, 20, 10));
  auto moved = std::make_unique<TSegmentList>();
  moved->Append(Piece(other, 0, 1));
  moved->Append(Piece(FFile, 10, 10));
  list.InsertListAfter(list.Head(), std::move(moved));
  // The moved {10, 10} joins the follower {20, 10} as {10, 20}. Had the first piece absorbed it
  // instead, {0, 20} would stand before the other stream's byte and ten file bytes would have
  // changed places with it.
  EXPECT_EQ(Pieces(list), (std::vector<std::pair<Longint, Longint>>{{0, 10}, {0, 1}, {10, 20}}));
  EXPECT_EQ(list.Head()->FNext->FStream, &other);
  ExpectConsistent(list);
}

TEST_F(SegmentStoreTest, FreeListReusesFirstFitCoalescesAndLowersTheEnd) {
  TMemoryBuffer buffer;
  auto a = buffer.Store("aaaa", 4);
  auto b = buffer.Store("bbbb", 4);
  auto c = buffer.Store("cccc", 4);
  EXPECT_EQ(buffer.End(), 12);
  EXPECT_EQ(b->FStart, 4);

  // The last range comes back: the end goes down and the same offset is handed out again.
  buffer.ReleaseSegment(std::move(c));
  // The range 8 to 12 touched the end, so the end drops to 8 and nothing is put on the list.
  // IsEmpty() speaks of the free ranges, not of the bytes in use.
  EXPECT_EQ(buffer.End(), 8);
  EXPECT_TRUE(buffer.IsEmpty());
  c = buffer.Allocate(4);
  EXPECT_EQ(c->FStart, 8);

  // Two neighbouring ranges become one, which serves their combined size without growing the stream.
  buffer.ReleaseSegment(std::move(b));
  buffer.ReleaseSegment(std::move(a));
  EXPECT_EQ(Pieces(buffer), (std::vector<std::pair<Longint, Longint>>{{0, 8}}));
  const Longint streamSize = buffer.Stream()->GetSize();
  auto ab = buffer.Store("01234567", 8);
  EXPECT_EQ(ab->FStart, 0);
  EXPECT_EQ(buffer.Stream()->GetSize(), streamSize);
  EXPECT_TRUE(buffer.IsEmpty());

  // First fit leaves the rest of a bigger range free.
  buffer.ReleaseSegment(std::move(ab));
  // Three bytes come off the front of {0, 8}, leaving {3, 5}.
  auto small = buffer.Allocate(3);
  EXPECT_EQ(small->FStart, 0);
  EXPECT_EQ(Pieces(buffer), (std::vector<std::pair<Longint, Longint>>{{3, 5}}));
  EXPECT_EQ(buffer.Allocate(0), nullptr);

  // Without a stream there is nothing to hand out, and the answer is null rather than an
  // exception.
  TFreeList noStream(nullptr);
  EXPECT_EQ(noStream.Allocate(10), nullptr);
}

TEST_F(SegmentStoreTest, AllocatedPieceReleasedByAnotherListGoesBackToItsBuffer) {
  {
    TSegmentList holder;
    holder.Append(FMemory.Store("xyz", 3));
    holder.Append(FMemory.Store("uvw", 3));  // contiguous in the buffer: merged
    EXPECT_EQ(holder.Count(), 1);
    // Takes the byte at 6, so the range 0 to 6 is not the last one when Clear() gives it back and
    // has to show up as a free range. Clear() is told nothing about FMemory; the way back has to
    // come from the piece.
    auto keep = FMemory.Store("k", 1);
    holder.Clear();
    EXPECT_EQ(Pieces(FMemory), (std::vector<std::pair<Longint, Longint>>{{0, 6}}));
    FMemory.ReleaseSegment(std::move(keep));
  }
  // The end falls from 7 to 6 and stops there: the free range 0 to 6 before it stays on the list
  // and does not pull the end down to 0.
  EXPECT_EQ(FMemory.End(), 6);  // "k" was last: the end went down
}

TEST_F(SegmentStoreTest, SeekLandsOnBoundariesAndRejectsPositionsOutsideTheText) {
  try {
    FList.Seek(1);
    // FAIL() returns from the test instead of throwing, so the catch below cannot hide it.
    FAIL();
  } catch (const EInternalError& e) {
    EXPECT_EQ(e.Message(), "Non-zero seek on empty list" + kSuffix);
  }
  FList.Seek(0);
  Open();
  InsertAt(10, "ABC");  // file[0,10) ABC file[10,36)
  // Position 10 is both the end of the first piece and the start of ABC. The later piece must win,
  // with offset 0, so that reading and inserting continue from its start.
  FList.Seek(10);
  EXPECT_EQ(FList.CurrentStart(), 10);
  EXPECT_EQ(FList.Offset(), 0);
  FList.Seek(13);
  EXPECT_EQ(FList.CurrentStart(), 13);
  EXPECT_EQ(FList.Offset(), 0);
  FList.Seek(0);
  // 36 file bytes and 3 inserted ones make 39. No later piece starts there, so the cursor rests
  // behind the last byte of the tail, at offset 26 of file[10,36).
  FList.Seek(39);  // the end: the end of the tail
  EXPECT_EQ(FList.Current(), FList.Tail());
  EXPECT_EQ(FList.Offset(), 26);
  FList.Seek(10);  // backward onto a boundary: still the later piece
  EXPECT_EQ(FList.CurrentStart(), 10);
  EXPECT_EQ(FList.Offset(), 0);
  EXPECT_EQ(FList.Current()->FLength, 3);
  // The nearest positions on either side of the valid range 0 to 39.
  for (Longint bad : {-1, 40}) {
    try {
      FList.Seek(bad);
      FAIL() << bad;
    } catch (const EInternalError& e) {
      EXPECT_EQ(e.Message(), "Internal Seek Error" + kSuffix);
    }
  }
}

TEST_F(SegmentStoreTest, ReadOfExactlyTheRestSucceedsAndOneMoreReadsNothing) {
  TVirtualStreamList empty;
  char buf[64] = {};
  EXPECT_EQ(empty.Read(buf, 0), 0);
  EXPECT_THROW(empty.Read(buf, 1), EReadError);
  Open();
  InsertAt(5, "__");
  FList.Seek(30);
  // The text has 38 bytes, so 8 remain from position 30 and a request for 9 is one too many. The
  // dots would reveal a partial copy made before the exception.
  std::string more(9, '.');
  try {
    FList.Read(more.data(), 9);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Read beyond End of Virtual Stream");
  }
  EXPECT_EQ(more, ".........");
  EXPECT_EQ(FList.Position(), 30);
  std::string rest(8, '.');
  EXPECT_EQ(FList.Read(rest.data(), 8), 8);
  // The two inserted bytes shift the file by two here, so position 30 is file byte 28, the letter
  // s.
  EXPECT_EQ(rest, "stuvwxyz");
  EXPECT_EQ(FList.Position(), 38);
  // Positions 3 and 4 come from the first file piece, 5 and 6 from the buffer, 7 and 8 from the
  // second file piece.
  FList.Seek(3);
  std::string across(6, '.');
  FList.Read(across.data(), 6);  // crosses two pieces
  EXPECT_EQ(across, "34__56");
}

TEST_F(SegmentStoreTest, ExtractCutsTheRangeAndKeepsTheCursorAtTheCut) {
  Open();
  FList.Seek(5);
  // Extracting nothing gives an empty list, not null, and must not split the piece under the
  // cursor.
  auto none = FList.Extract(0);
  EXPECT_TRUE(none->IsEmpty());
  EXPECT_EQ(FList.Position(), 5);
  EXPECT_EQ(FList.Count(), 1);

  FList.Seek(30);
  // Cuts off 30 to 36, so the cut is now the end of the text. The cursor has to rest at the end of
  // the new tail, as after a seek to the end.
  auto end = FList.Extract(6);
  EXPECT_EQ(end->Size(), 6);
  EXPECT_EQ(FList.Current(), FList.Tail());
  EXPECT_EQ(FList.Offset(), FList.Tail()->FLength);
  EXPECT_EQ(Text(FList), FFileText.substr(0, 30));

  FList.Seek(0);
  auto all = FList.Extract(30);
  EXPECT_EQ(all->Size(), 30);
  EXPECT_TRUE(FList.IsEmpty());
  EXPECT_EQ(FList.Position(), 0);
  EXPECT_EQ(FList.Current(), nullptr);
}

TEST_F(SegmentStoreTest, ExtractingAnInsertionRejoinsTheFilePieces) {
  Open();
  // Splits the file piece, giving file[0,10), XYZ and file[10,36).
  InsertAt(10, "XYZ");
  EXPECT_EQ(FList.Count(), 3);
  FList.Seek(10);
  auto cut = FList.Extract(3);
  // With XYZ gone, {0, 10} and {10, 26} are neighbours and contiguous, so they become one piece
  // again. The cursor then stands inside that piece and must still report 10.
  EXPECT_EQ(FList.Count(), 1);
  EXPECT_EQ(FList.Size(), 36);
  EXPECT_EQ(FList.Position(), 10);
  EXPECT_EQ(Text(FList), FFileText);
  ExpectConsistent(FList);
  // Putting it back restores the text.
  FList.Seek(10);
  FList.InsertList(std::move(cut));
  EXPECT_EQ(FList.Position(), 13);
  EXPECT_EQ(Text(FList), FFileText.substr(0, 10) + "XYZ" + FFileText.substr(10));
}

TEST_F(SegmentStoreTest, ContiguousTypingMergesIntoOnePiece) {
  Open();
  InsertAt(10, "a");
  const Longint pieces = FList.Count();
  // Each letter gets the next buffer byte and lands right behind the previous one in the text.
  // Being contiguous in both, it extends the piece instead of adding one.
  InsertAt(11, "b");
  InsertAt(12, "c");
  EXPECT_EQ(FList.Count(), pieces);
  EXPECT_EQ(FList.Size(), 39);
  EXPECT_EQ(FList.Position(), 13);
  EXPECT_EQ(Text(FList), FFileText.substr(0, 10) + "abc" + FFileText.substr(10));
  InsertAt(0, "<");
  InsertAt(FList.Size(), ">");
  EXPECT_EQ(Text(FList), "<" + FFileText.substr(0, 10) + "abc" + FFileText.substr(10) + ">");
  ExpectConsistent(FList);
}

TEST_F(SegmentStoreTest, InsertListOfAnEmptyListChangesNothing) {
  Open();
  FList.Seek(7);
  // The cursor is in the middle of the piece, so splitting before looking at the list would leave
  // two pieces behind.
  FList.InsertList(std::make_unique<TSegmentList>());
  EXPECT_EQ(FList.Position(), 7);
  EXPECT_EQ(FList.Count(), 1);
  EXPECT_EQ(Text(FList), FFileText);
  FList.Seek(4);
  FList.InsertSegment(Piece(FFile, 0, 0));
  EXPECT_EQ(FList.Count(), 1);
}

TEST_F(SegmentStoreTest, UndoOfDeletingTypedTextAndWhatFollowsRestoresOrder) {
  // Typing at 10, then cutting the typed byte and ten file bytes, then putting them back.
  Open();
  InsertAt(10, "X");
  FList.Seek(10);
  // Eleven bytes are X and file[10,20). What remains is file[0,10) and file[20,36), so the last
  // cut piece fits onto both neighbours in the file. Joining it to the front one on return would
  // put X behind j instead of before a.
  auto cut = FList.Extract(11);
  EXPECT_EQ(Text(FList), FFileText.substr(0, 10) + FFileText.substr(20));
  FList.Seek(10);
  FList.InsertList(std::move(cut));
  EXPECT_EQ(Text(FList), FFileText.substr(0, 10) + "X" + FFileText.substr(10));
  ExpectConsistent(FList);
}

TEST_F(SegmentStoreTest, CopyToWritesTheTextAndRefusesToRunPastTheEnd) {
  Open();
  InsertAt(3, "--");
  TMemoryStream out;
  FList.Seek(1);
  FList.CopyTo(out, 6);
  EXPECT_EQ(std::string(out.Memory(), 6), "12--34");
  EXPECT_EQ(FList.Position(), 7);
  // 31 bytes remain behind position 7 of 38. The size check below shows that nothing was written
  // before the exception.
  EXPECT_THROW(FList.CopyTo(out, 32), EReadError);
  EXPECT_EQ(out.GetSize(), 6);
}

// Random cuts, insertions and re-insertions of cut lists against a plain string.
TEST_F(SegmentStoreTest, RandomEditsMatchAStringModel) {
  // The fixed seed lets a failing step be reached again in the next run.
  std::mt19937 rng(1234);
  Open();
  std::string model = FFileText;
  // A cut list together with the text it should hold, so that it can be put back later at a
  // different position.
  struct Held {
    std::unique_ptr<TSegmentList> list;
    std::string text;
  };
  std::vector<Held> held;
  // Gives 0 to n inclusive, so the end of the text can be picked as a position, and n = 0 is
  // valid.
  auto pick = [&](Longint n) { return static_cast<Longint>(rng() % static_cast<unsigned>(n + 1)); };
  for (int step = 0; step < 3000; ++step) {
    const Longint size = static_cast<Longint>(model.size());
    const int op = static_cast<int>(rng() % 3);
    if (op == 0) {
      const Longint pos = pick(size);
      std::string s(static_cast<size_t>(1 + rng() % 5), static_cast<char>('A' + rng() % 26));
      InsertAt(pos, s);
      model.insert(static_cast<size_t>(pos), s);
    } else if (op == 1 && size > 0) {
      const Longint pos = pick(size);
      // Limited by what follows pos and by 12. At the end of the text this gives 0, so empty lists
      // are cut and put back as well.
      const Longint count = pick(std::min<Longint>(size - pos, 12));
      FList.Seek(pos);
      // The expected text has to be copied from the model before the erase below removes it.
      Held h{FList.Extract(count), model.substr(static_cast<size_t>(pos), static_cast<size_t>(count))};
      model.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
      ASSERT_EQ(h.list->Size(), count);
      ASSERT_EQ(FList.Position(), pos);
      held.push_back(std::move(h));
    } else if (!held.empty()) {
      const size_t which = rng() % held.size();
      const Longint pos = pick(size);
      FList.Seek(pos);
      FList.InsertList(std::move(held[which].list));
      ASSERT_EQ(FList.Position(), pos + static_cast<Longint>(held[which].text.size()));
      model.insert(static_cast<size_t>(pos), held[which].text);
      // The move has left this entry without a list, so it must go before it can be drawn again,
      // but not before its text has been used above.
      held.erase(held.begin() + static_cast<long>(which));
    }
    ASSERT_EQ(FList.Size(), static_cast<Longint>(model.size()));
    if (step % 50 == 0) {
      // Text() moves the cursor, which does not disturb the next step because each operation seeks
      // first.
      ASSERT_EQ(Text(FList), model) << "step " << step;
      ExpectConsistent(FList);
    }
  }
  ASSERT_EQ(Text(FList), model);
  // Both the cut lists and the document hold buffer ranges, so both have to be emptied before the
  // count below. A range that was not given back would leave Size() below End().
  held.clear();
  FList.Clear();
  // Every inserted range came back to the buffer: the free ranges cover all of its used part.
  EXPECT_EQ(FMemory.Size(), FMemory.End());
  ExpectConsistent(FMemory);
}

}  // namespace
