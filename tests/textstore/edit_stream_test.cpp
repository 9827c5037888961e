// Editing with a pending edit in the window, committing, undo and redo.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit_stream_fixture.h"
#include "platform/global_block.h"
#include "textstore/text_store_errors.h"

namespace {

// Drives a text store through typing, deletion, overwriting, block insertion, undo and redo, and
// compares the text with strings built from the attached one. An edit first waits in the window as
// a pending edit; a commit hands it to the piece list and the memory buffer, while undo and redo
// steps move between two lists. The tests therefore check the text together with step counts,
// pending bytes and edit position. Order matters: calls such as a copy to a stream end the pending
// edit, so checks of it come before them.
const std::string kSuffix = " - Please save the file to resynchronise editor";
// 59 bytes: the first CR stands at 44 and "Second line" starts at 46. The tests use fixed offsets
// into it, such as 4 to 8 for "quick", so a change of wording shifts their expected strings.
const std::string kFile = "The quick brown fox jumps over the lazy dog.\r\nSecond line\r\n";

// GoogleTest builds a new fixture object for each test and calls SetUp before its body, so each
// test here starts with kFile attached.
class EditStreamTest : public EditStreamFileTest {
 protected:
  void SetUp() override { Attach(kFile); }
};

TEST_F(EditStreamTest, TypingIsOneStepThatUndoAndRedoMoveAsWhole) {
  Type(0, "abc");
  // Asked before the text is copied out, because a copy to a stream commits the pending edit and
  // leaves this count at 0.
  EXPECT_EQ(FStore.PendingInserted(), 3);
  EXPECT_EQ(Text(), "abc" + kFile);
  EXPECT_EQ(Copied(), "abc" + kFile);
  // ASSERT rather than EXPECT: the next line dereferences the current record, so the test has to
  // stop when there is none.
  ASSERT_EQ(FStore.UndoList().Count(), 1);
  EXPECT_EQ(FStore.UndoList().Current()->FInsertCount, 3);
  EXPECT_EQ(FStore.UndoLevels(), 1);
  EXPECT_TRUE(FStore.Modified());

  // Undo returns the lowest position it changed, here 0, where the three bytes were typed.
  EXPECT_EQ(FStore.Undo(), 0);
  EXPECT_EQ(Text(), kFile);
  EXPECT_FALSE(FStore.Modified());
  EXPECT_EQ(FStore.UndoLevels(), 0);
  EXPECT_EQ(FStore.RedoLevels(), 1);
  // The redo record describes what undo did: it removed the three typed bytes, and Redo puts them
  // back from it.
  EXPECT_EQ(FStore.RedoList().Current()->RemovedCount(), 3);
  EXPECT_EQ(FStore.PieceList().Count(), 1);  // the file piece is whole again

  EXPECT_EQ(FStore.Redo(), 0);
  EXPECT_EQ(Text(), "abc" + kFile);
  EXPECT_EQ(FStore.UndoLevels(), 1);
  EXPECT_EQ(FStore.RedoLevels(), 0);
  EXPECT_TRUE(FStore.Modified());
}

TEST_F(EditStreamTest, BackspaceRunIsOneStepAndRestoresTheCaretBeforeIt) {
  Longint caret = 9;  // after "The quick"
  // The handler supplies the caret that is saved with an undo record. It captures the variable by
  // reference and so reads the caret as it is at the moment of the call.
  FStore.OnSaveUndo = [&](TTextBuffer&, Longint& CaretPos, Longint&, Longint&, TSelModes&, bool&) { CaretPos = caret; };
  std::vector<Longint> reported;
  FStore.OnUndo = [&](TTextBuffer&, Longint CaretPos, Longint, Longint, TSelModes) { reported.push_back(CaretPos); };
  for (int i = 0; i < 3; ++i) {
    // Deletes at 8, 7 and 6. The caret is lowered after the deletion, so a handler call during it
    // still sees the position before the key.
    FStore.DeleteText(caret - 1, 1);
    --caret;
  }
  EXPECT_EQ(Text(), "The qu" + kFile.substr(9));
  EXPECT_EQ(FStore.UndoLevels(), 1);
  EXPECT_EQ(FStore.Undo(), 6);
  EXPECT_EQ(Text(), kFile);
  // A single entry shows that the three deletions form one record, and 9 that it keeps the caret
  // of the first deletion, not 8 or 7.
  EXPECT_EQ(reported, std::vector<Longint>{9});
  EXPECT_FALSE(FStore.Modified());  // as before the first Backspace
}

TEST_F(EditStreamTest, ReplacingASelectionIsOneStep) {
  FStore.DeleteText(4, 5);  // "quick"
  // The insertion starts where the deletion was made, so it joins that step: one Undo takes out
  // "slow" and brings back "quick".
  Insert(4, "slow");
  EXPECT_EQ(Text(), "The slow brown" + kFile.substr(15));
  EXPECT_EQ(FStore.UndoLevels(), 1);
  FStore.Undo();
  EXPECT_EQ(Text(), kFile);
  EXPECT_EQ(FStore.UndoLevels(), 0);
  FStore.Redo();
  EXPECT_EQ(Copied(), "The slow brown" + kFile.substr(15));
}

TEST_F(EditStreamTest, OverwriteRunIsOneDeletionAndOneInsertion) {
  int changes = 0;
  FStore.OnChange = [&](TTextBuffer&) { ++changes; };
  const int mark = FStore.AddBookmark(6);
  FStore.OverwriteChar(4, 'Q');
  FStore.OverwriteChar(5, 'U');
  EXPECT_EQ(Text(), "The QUick" + kFile.substr(9));
  EXPECT_EQ(changes, 0);
  // The bookmark sits just behind the two overwritten bytes. An overwrite keeps the length, so the
  // mark must not drift although the record holds a deletion and an insertion.
  EXPECT_EQ(FStore.GetBookmark(mark), 6);
  FStore.CommitEdits();
  ASSERT_EQ(FStore.UndoList().Count(), 1);
  EXPECT_EQ(FStore.UndoList().Current()->RemovedCount(), 2);
  EXPECT_EQ(FStore.UndoList().Current()->FInsertCount, 2);
  FStore.Undo();
  EXPECT_EQ(Text(), kFile);
}

TEST_F(EditStreamTest, UndoLevelsStopAtTheLimit) {
  FStore.SetMaxUndoLevels(2);
  Insert(0, "1");
  // The positions lie apart on purpose: insertions that continue each other would merge into one
  // step and the limit would not be reached.
  Insert(10, "2");
  Insert(20, "3");
  EXPECT_EQ(FStore.UndoLevels(), 2);
  FStore.Undo();
  FStore.Undo();
  // With two levels kept, the third insertion pushed out the step for "1", so that byte can no
  // longer be undone.
  EXPECT_EQ(Text(), "1" + kFile);
  // With nothing left to undo the result is the text size, which tells the caller that no position
  // changed.
  EXPECT_EQ(FStore.Undo(), FStore.Size());
  EXPECT_EQ(Text(), "1" + kFile);
  EXPECT_EQ(FStore.RedoLevels(), 2);
}

TEST_F(EditStreamTest, LoweringTheLimitDropsTheOldestStepsAtOnce) {
  Insert(0, "1");
  Insert(10, "2");
  Insert(20, "3");
  FStore.SetMaxUndoLevels(1);
  EXPECT_EQ(FStore.UndoLevels(), 1);
  FStore.Undo();
  // "2" went in at 10 when "1" already stood in front, so it lies at offset 9 of the file's text.
  EXPECT_EQ(Text(), "1" + kFile.substr(0, 9) + "2" + kFile.substr(9));
}

TEST_F(EditStreamTest, NoLevelsRecordNothingAndForgetOlderSteps) {
  Insert(0, "old");
  FStore.CommitEdits();
  FStore.SetMaxUndoLevels(0);
  // Kept steps would undo the wrong bytes after the first change that is not recorded.
  EXPECT_EQ(FStore.UndoList().Count(), 0);
  Insert(3, "new");
  FStore.DeleteText(0, 1);
  FStore.OverwriteChar(0, 'L');
  EXPECT_EQ(FStore.Undo(), FStore.Size());
  // "oldnew" loses its first byte and becomes "ldnew"; the overwrite then turns "l" into "L". All
  // three edits take effect although none is recorded.
  EXPECT_EQ(Copied(), "Ldnew" + kFile);
  EXPECT_EQ(FStore.UndoList().Count(), 0);
  FStore.SetMaxUndoLevels(10);
  Insert(0, "x");
  EXPECT_EQ(FStore.UndoLevels(), 1);
  FStore.Undo();
  // Raising the limit starts recording from that point on: Undo takes out "x" and leaves the
  // unrecorded edits in place.
  EXPECT_EQ(Text(), "Ldnew" + kFile);
}

TEST_F(EditStreamTest, UndoChangeFiresOnLevelEdgesAndOnEveryClear) {
  int fired = 0;
  FStore.SetOnUndoChange([&](TTextBuffer&) { ++fired; });
  Insert(0, "a");  // clears the redo list, then the first level
  EXPECT_EQ(fired, 2);
  fired = 0;
  FStore.Undo();  // undo 1 -> 0, redo 0 -> 1 (passing 1 -> 0 -> 1 while its step is built)
  EXPECT_GE(fired, 2);
  EXPECT_EQ(FStore.RedoLevels(), 1);
  fired = 0;
  Insert(5, "b");  // a change after an undo empties the redo list
  EXPECT_EQ(FStore.RedoLevels(), 0);
  EXPECT_GE(fired, 1);
}

TEST_F(EditStreamTest, SizeLimitCutsInsertionsAndARefusedOneChangesNothing) {
  Attach(std::string(95, 'x'));
  FStore.MaxTextSize = 100;
  // 95 bytes under a limit of 100 leave room for five, so "01234" goes in and the rest is cut off.
  Insert(0, "0123456789");
  EXPECT_EQ(FStore.Size(), 100);
  EXPECT_EQ(Text().substr(0, 6), "01234x");
  FStore.Undo();
  EXPECT_EQ(FStore.RedoLevels(), 1);
  Insert(0, "0123456789");  // pending in the window; nothing more fits
  const std::string before = Text();
  // The room is now 0. The refused insertion must neither commit the five pending bytes nor add a
  // step, which the checks below confirm.
  Insert(50, "more");
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(FStore.PendingInserted(), 5);
  EXPECT_EQ(FStore.UndoLevels(), 1);

  // A block inserts only what fits, and says so.
  FStore.MaxTextSize = 103;
  TGlobalBlock block(8);
  std::memcpy(block.Lock(), "hello", 5);
  block.Unlock();
  // The text holds 100 bytes and the limit is 103, so three bytes of "hello" fit in front of the
  // earlier "01234".
  EXPECT_EQ(FStore.InsertFromHandle(block, 0), 3);
  EXPECT_EQ(Text().substr(0, 4), "hel0");
}

TEST_F(EditStreamTest, InsertFromHandleStopsAtTheFirstNulOrTheBlockEnd) {
  TGlobalBlock block(16);
  // A copy with an explicit length, because a string copy would end at the embedded NUL and leave
  // out the bytes behind it.
  std::memcpy(block.Lock(), "ab\0cd", 5);
  block.Unlock();
  EXPECT_EQ(FStore.InsertFromHandle(block, 0), 2);
  EXPECT_EQ(block.LockCount(), 0);
  // Filled to its last byte and without a NUL, so the block's size is what has to end the reading.
  TGlobalBlock full(3);
  std::memcpy(full.Lock(), "xyz", 3);
  full.Unlock();
  EXPECT_EQ(FStore.InsertFromHandle(full, 2), 3);
  TGlobalBlock empty;
  EXPECT_EQ(FStore.InsertFromHandle(empty, 0), 0);
  EXPECT_EQ(Copied(), "abxyz" + kFile);
  // The block is unlocked also when the insertion fails.
  EXPECT_THROW(FStore.InsertFromHandle(block, FStore.Size() + 1), EInternalError);
  EXPECT_EQ(block.LockCount(), 0);
}

TEST_F(EditStreamTest, AppendingAtTheEndStaysInTheWindow) {
  char* last = FStore.GetCharPtr(FStore.Size() - 1);
  EXPECT_EQ(FStore.GetCharPtr(FStore.Size()), last + 1);
  Type(FStore.Size(), "!!");
  EXPECT_EQ(FStore.PendingInserted(), 2);
  // The piece list counts committed text: still 59 bytes while the store already reports 61.
  EXPECT_EQ(FStore.PieceList().Size(), static_cast<Longint>(kFile.size()));  // nothing committed
  EXPECT_EQ(Text(), kFile + "!!");
}

TEST_F(EditStreamTest, WriteProtectionRefusesAndKeepsThePendingEdit) {
  Type(3, "ab");
  FStore.ReadOnly = true;
  int refused = 0;
  FStore.OnWriteProtect = [&](TTextBuffer&) { ++refused; };
  // With a handler set, a refused edit calls it and returns. Once the handler is cleared below,
  // the same edit raises EWriteProtectError.
  Insert(5, "zz");
  FStore.DeleteText(0, 2);
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(FStore.PendingInserted(), 2);
  FStore.OnWriteProtect = nullptr;
  try {
    Insert(5, "zz");
    FAIL();
  } catch (const EWriteProtectError& e) {
    EXPECT_EQ(e.Message(), "Write protected!");
  }
  FStore.ReadOnly = false;
  // Position 5 is right behind the pending "ab". That "c" still joins the same step shows that the
  // refused edits did not end the run.
  Type(5, "c");
  EXPECT_EQ(Text(), "Theabc" + kFile.substr(3));
  EXPECT_EQ(FStore.UndoLevels(), 1);
  FStore.Undo();
  EXPECT_EQ(Text(), kFile);
}

TEST_F(EditStreamTest, PositionsOutsideTheTextRaiseAndChangeNothing) {
  Type(3, "ab");
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::string message;
  };
  // Taken after the typing, so it includes the two pending bytes: 61. The limits checked below are
  // those of the edited text, not of the committed pieces.
  const Longint size = FStore.Size();
  // Each case is the nearest one outside the range: inserting at size is allowed and size + 1 is
  // not, two bytes from size - 1 reach one too far, and at size there is no byte to overwrite.
  const std::vector<Case> cases = {
      {"insert past end", [&] { Insert(size + 1, "x"); }, "Insert past End of File"},
      {"insert before start", [&] { Insert(-1, "x"); }, "Insert past End of File"},
      {"delete past end", [&] { FStore.DeleteText(size - 1, 2); }, "Internal Error - Deletion passed End of File"},
      {"delete before start", [&] { FStore.DeleteText(-1, 1); }, "Internal Error - Deletion passed End of File"},
      {"overwrite at end", [&] { FStore.OverwriteChar(size, 'x'); }, "Internal Error - Deletion passed End of File"},
  };
  // The cases share one store, so a refused edit that left a trace would also disturb the cases
  // after it; hence the checks of the pending edit in each round.
  for (const Case& c : cases) {
    try {
      c.edit();
      ADD_FAILURE() << c.name;
    } catch (const EInternalError& e) {
      EXPECT_EQ(e.Message(), c.message + kSuffix) << c.name;
    }
    EXPECT_EQ(FStore.PendingInserted(), 2) << c.name;
    EXPECT_EQ(FStore.EditPos(), 3) << c.name;
    EXPECT_EQ(FStore.UndoLevels(), 1) << c.name;
  }
  EXPECT_EQ(Text(), "Theab" + kFile.substr(3));
  // A start beyond the end is refused even with a count of 0. The temporary stream lives until the
  // full expression ends, so the reference stays valid during the call.
  EXPECT_THROW(FStore.CopyToStream(*std::make_unique<TMemoryStream>(), size + 1, 0), EInternalError);
}

TEST_F(EditStreamTest, BookmarksMoveWithEditsAndUndo) {
  const int mark = FStore.AddBookmark(20);
  const int before = FStore.AddBookmark(2);
  Insert(5, "123");
  EXPECT_EQ(FStore.GetBookmark(mark), 23);
  // The mark at 20 went to 23 with the insertion and now goes to 21. The mark at 2 lies right
  // behind the deleted bytes 0 and 1, and undo has to bring it back to 2.
  FStore.DeleteText(0, 2);
  EXPECT_EQ(FStore.GetBookmark(mark), 21);
  FStore.Undo();
  FStore.Undo();
  EXPECT_EQ(FStore.GetBookmark(mark), 20);
  EXPECT_EQ(FStore.GetBookmark(before), 2);
}

TEST_F(EditStreamTest, UndoReportsEachRecordAndTheLowestPosition) {
  std::vector<Longint> before;
  int after = 0;
  // Setting Linked joins each new record to the open step, so three insertions at distant places
  // are undone by one call.
  FStore.OnSaveUndo = [](TTextBuffer&, Longint&, Longint&, Longint&, TSelModes&, bool& Linked) { Linked = true; };
  FStore.OnBeforeUndo = [&](TTextBuffer&, Longint Pos) { before.push_back(Pos); };
  FStore.OnAfterUndo = [&](TTextBuffer&) { ++after; };
  // Once per step, with a position at or before all of its records, the text changed when it ends.
  std::vector<Longint> beforeStep;
  std::vector<Longint> sizeAfterStep;
  FStore.OnBeforeUndoStep = [&](TTextBuffer&, Longint Pos) { beforeStep.push_back(Pos); };
  FStore.OnAfterUndoStep = [&](TTextBuffer&) { sizeAfterStep.push_back(FStore.Size()); };
  Insert(30, "b");
  Insert(10, "a");
  Insert(50, "c");
  // Closes the linked step, so that the three records count as one finished level.
  FStore.EndUndoGroup();
  EXPECT_EQ(FStore.UndoLevels(), 1);
  EXPECT_EQ(FStore.Undo(), 10);
  // Records are undone newest first, hence 50, 10, 30. The extra parentheses keep the macro from
  // splitting its arguments at the commas in the braces.
  EXPECT_EQ(before, (std::vector<Longint>{50, 10, 30}));
  EXPECT_EQ(after, 3);
  EXPECT_EQ(beforeStep, (std::vector<Longint>{10}));
  EXPECT_EQ(sizeAfterStep, (std::vector<Longint>{static_cast<Longint>(kFile.size())}));
  EXPECT_EQ(Text(), kFile);
  EXPECT_EQ(FStore.Redo(), 10);
  // "c" went in at 50 with "b" and "a" already before it, so it stands at file offset 48; "b"
  // stands at 30 because "a" came later.
  EXPECT_EQ(Text(), kFile.substr(0, 10) + "a" + kFile.substr(10, 20) + "b" + kFile.substr(30, 18) + "c" +
                        kFile.substr(48));
  EXPECT_EQ(beforeStep.size(), 2u);
  EXPECT_LE(beforeStep[1], 10);
}

TEST_F(EditStreamTest, CopyRightAfterTypingWritesTheTypedBytes) {
  Type(10, "XYZ");
  TMemoryStream dest;
  FStore.CopyToStream(dest, 0, FStore.Size());
  EXPECT_EQ(std::string(dest.Memory(), static_cast<size_t>(dest.GetSize())),
            kFile.substr(0, 10) + "XYZ" + kFile.substr(10));
  EXPECT_EQ(FStore.PendingInserted(), 0);
}

TEST_F(EditStreamTest, NewWindowBufferKeepsThePendingEdit) {
  Type(4, "very ");
  FStore.SetBufferSize(64);
  EXPECT_EQ(FStore.PendingInserted(), 0);
  EXPECT_EQ(Text(), "The very quick" + kFile.substr(9));
  // The first "very " was committed when the buffer was replaced, and it ends at 4 + 5 = 9, so
  // this typing continues right behind it.
  Type(9, "very ");
  EXPECT_EQ(Copied(), "The very very quick" + kFile.substr(9));
}

TEST_F(EditStreamTest, AttachResetsTextListsAndFlag) {
  Insert(0, "x");
  FStore.Undo();
  // Leaves a changed text with an undo step and a fresh edit, so Attach has something to reset.
  Insert(0, "y");
  Attach("fresh");
  EXPECT_EQ(Text(), "fresh");
  EXPECT_EQ(FStore.UndoLevels(), 0);
  EXPECT_EQ(FStore.RedoLevels(), 0);
  EXPECT_FALSE(FStore.Modified());
  // -1 stands for no pending edit; 0 would be a valid position.
  EXPECT_EQ(FStore.EditPos(), -1);
  FStore.Clear();
  EXPECT_EQ(FStore.Size(), 0);
  Type(0, "new");
  EXPECT_EQ(Copied(), "new");
}

// Only the file's bytes are OEM bytes: typed and pasted bytes are ANSI already and stay as they are
// when the window is filled again.
TEST_F(EditStreamFileTest, OemConversionAppliesOnlyToTheFilesBytes) {
  const std::string filler(20000, '.');
  Attach("gr\x81n \x81\x81" + filler);
  FStore.OEMConvert = true;
  // The cast to Byte is needed because char may be signed, and 0xFC would then compare as a
  // negative number.
  const auto byteAt = [&](Longint Pos) { return static_cast<Byte>(*FStore.GetCharPtr(Pos)); };
  EXPECT_EQ(byteAt(2), 0xFC);
  Type(4, "\xFC");  // typed into the window
  const std::string paste(9000, '\xE9');
  Insert(10, paste);  // large: straight to the memory buffer
  std::string probe(16, '\0');
  FStore.ReadText(probe.data(), 15000, 16);  // the window moves far away and back
  // After the typed byte at 4, the file's bytes stand at 2, 6 and 7 and read as 0xFC through
  // conversion. The typed byte must read the same without being converted a second time.
  for (const Longint pos : {Longint{2}, Longint{4}, Longint{6}, Longint{7}}) {
    EXPECT_EQ(byteAt(pos), 0xFC) << pos;
  }
  EXPECT_EQ(byteAt(10), 0xE9);
  EXPECT_EQ(byteAt(10 + 9000 - 1), 0xE9);
  // The copy holds the file's bytes unconverted, 0x81 again, beside the typed and pasted ones. The
  // paste at 10 follows two filler bytes, hence the split at 2.
  EXPECT_EQ(Copied(), "gr\x81n\xFC \x81\x81" + filler.substr(0, 2) + paste + filler.substr(2));
}

// A file much larger than the window, edited far from where the window was.
class LargeEditStreamTest : public EditStreamFileTest {
 protected:
  void SetUp() override {
    // Each line carries its own number, so text taken from a wrong offset differs from the
    // expected text instead of matching by chance.
    for (int i = 0; FText.size() < 50000; ++i) FText += "line " + std::to_string(i) + "\n";
    Attach(FText);
  }
  std::string FText;
};

TEST_F(LargeEditStreamTest, LongTypingRunSlidesTheWindowAndStaysOneStep) {
  std::string typed;
  for (int i = 0; i < 10000; ++i) typed += static_cast<char>('a' + i % 26);
  Type(20000, typed);
  EXPECT_EQ(FStore.UndoLevels(), 1);
  EXPECT_LE(FStore.PieceList().Count(), 4);  // a few commits, each merging into the last
  const std::string expected = FText.substr(0, 20000) + typed + FText.substr(20000);
  EXPECT_EQ(Text(), expected);
  EXPECT_EQ(Copied(), expected);
  FStore.Undo();
  EXPECT_EQ(Text(), FText);
}

TEST_F(LargeEditStreamTest, LargePasteGoesStraightToTheMemoryBuffer) {
  const std::string paste(20000, 'p');
  // Brings the window to the insertion point first, so the 0 pending bytes below come from the
  // size of the paste and not from a distant window.
  FStore.GetCharPtr(30000);
  Insert(30000, paste);
  EXPECT_EQ(FStore.PendingInserted(), 0);
  EXPECT_EQ(Text(), FText.substr(0, 30000) + paste + FText.substr(30000));
  FStore.Undo();
  EXPECT_EQ(Copied(), FText);
}

TEST_F(LargeEditStreamTest, UndoBeforeTheWindowLeavesNoStaleWindowBytes) {
  FStore.DeleteText(100, 50);
  std::string probe(64, '\0');
  FStore.ReadText(probe.data(), 40000, 64);  // the window moves far away
  FStore.Undo();                              // the text before the window grows by 50 bytes
  FStore.ReadText(probe.data(), 40000, 64);
  // While 50 bytes were deleted, position 40000 showed file offset 40050. After the undo it must
  // show 40000 again, so window bytes kept from before would fail here.
  EXPECT_EQ(probe, FText.substr(40000, 64));
  FStore.Redo();
  EXPECT_EQ(Text(), FText.substr(0, 100) + FText.substr(150));
}

TEST_F(LargeEditStreamTest, OverwriteRunAcrossTheWindowEndKeepsEveryByte) {
  FStore.GetCharPtr(0);  // window 0 .. 4095
  // Ten overwrites at 4090 to 4099: six fall inside the window and four behind its end, so the
  // window has to move in mid-run.
  for (Longint pos = 4090; pos < 4100; ++pos) FStore.OverwriteChar(pos, '#');
  std::string expected = FText;
  expected.replace(4090, 10, std::string(10, '#'));
  EXPECT_EQ(Text(), expected);
  EXPECT_EQ(Copied(), expected);
  EXPECT_EQ(FStore.UndoLevels(), 1);
  FStore.Undo();
  EXPECT_EQ(Text(), FText);
}

// A run of one kind at one place is one step wherever the window lies: the window's move commits the
// part typed so far, and the rest of the run still joins it. Window at 3976 .. 8071 for each case.
TEST_F(LargeEditStreamTest, ARunAcrossTheWindowBorderIsOneStep) {
  struct TCase {
    const char* Name;
    Longint From;
    int Kind;  // 0 Backspace, 1 Delete, 2 overwrite
  };
  const TCase cases[] = {{"backspaces over the window start", 3980, 0},
                         {"deletes over the window end", 8065, 1},
                         {"overwrites over the window end", 8065, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Attach(FText);
    std::vector<Longint> carets;
    FStore.OnSaveUndo = [&](TTextBuffer&, Longint& CaretPos, Longint&, Longint&, TSelModes&, bool&) {
      CaretPos = c.From;
    };
    FStore.OnUndo = [&](TTextBuffer&, Longint CaretPos, Longint, Longint, TSelModes) { carets.push_back(CaretPos); };
    // Visiting 0 and then 5000 brings the window to the same range in each case, wherever the
    // previous case left it.
    FStore.GetCharPtr(0);
    FStore.GetCharPtr(5000);
    std::string expected = FText;
    for (Longint i = 0; i < 10; ++i) {
      if (c.Kind == 0) {
        // Starts at 3979. The first four deletions reach the window start at 3976; the fifth, at
        // 3975, needs the window to move.
        FStore.DeleteText(c.From - 1 - i, 1);
      } else if (c.Kind == 1) {
        // Stays at 8065 while the following text moves up. The window holds seven bytes from
        // there, up to 8071, so the eighth deletion needs bytes from behind it.
        FStore.DeleteText(c.From, 1);
      } else {
        FStore.OverwriteChar(c.From + i, '#');
      }
    }
    if (c.Kind == 0) expected.erase(static_cast<size_t>(c.From - 10), 10);
    if (c.Kind == 1) expected.erase(static_cast<size_t>(c.From), 10);
    if (c.Kind == 2) expected.replace(static_cast<size_t>(c.From), 10, std::string(10, '#'));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts of some 50000 bytes.
    EXPECT_TRUE(Copied() == expected);
    EXPECT_EQ(FStore.UndoLevels(), 1);
    FStore.Undo();
    EXPECT_TRUE(Text() == FText) << "one Undo restores the whole run";
    EXPECT_EQ(FStore.UndoLevels(), 0);
    EXPECT_EQ(carets, std::vector<Longint>{c.From});
    FStore.Redo();
    EXPECT_TRUE(Text() == expected);
    // Both handlers hold references to this round's locals, so they have to go before the round
    // ends; a later edit would otherwise call into dead variables.
    FStore.OnSaveUndo = nullptr;
    FStore.OnUndo = nullptr;
  }
}

TEST_F(LargeEditStreamTest, RepeatedInsertDeleteUndoCyclesReuseTheMemoryBuffer) {
  const std::string text = "a paragraph typed, cut and put back again\n";
  for (int cycle = 0; cycle < 2000; ++cycle) {
    const Longint pos = 1000 + (cycle % 7) * 3000;
    Type(pos, text);
    FStore.DeleteText(pos, static_cast<Longint>(text.size()));
    FStore.Undo();
    FStore.Undo();
    // An Undo with nothing left changes no text, so the three calls may exceed the number of steps
    // a cycle records.
    FStore.Undo();
  }
  EXPECT_EQ(Copied(), FText);
  // Only the steps that undo and redo can still reach hold memory.
  EXPECT_LE(FStore.MemoryBuffer().End(), 40 * static_cast<Longint>(text.size()));
}

}  // namespace

// The break the program inserts follows the text's first line break, and follows edits that change it.
TEST_F(EditStreamFileTest, LineBreakFollowsTheFirstBreakOfTheText) {
  struct TCase {
    const char* Text;
    const char* Break;
  };
  // A text without a break yet (a new text, an empty draft) takes LF.
  const TCase cases[] = {{"", "\n"},   {"no break", "\n"}, {"a\nb\r\n", "\n"}, {"a\r\nb\n", "\r\n"},
                         {"\n", "\n"}, {"a\rb", "\n"},     {"\r\n", "\r\n"}};
  for (const TCase& c : cases) {
    Attach(c.Text);
    EXPECT_EQ(FStore.LineBreak(), c.Break) << c.Text;
  }
  Attach("ab\r\ncd\n");
  EXPECT_EQ(FStore.LineBreak(), "\r\n");
  FStore.DeleteText(2, 1);  // the CR goes: the first break is now a bare LF
  EXPECT_EQ(FStore.LineBreak(), "\n");
  FStore.Undo();
  EXPECT_EQ(FStore.LineBreak(), "\r\n");
  Insert(0, "x\n");
  EXPECT_EQ(FStore.LineBreak(), "\n");
  // Overwriting the LF at 1 gives "xyab" in front of the CR LF, so the file's own first break
  // counts again.
  FStore.OverwriteChar(1, 'y');
  EXPECT_EQ(FStore.LineBreak(), "\r\n");
  // A text without a break: edits scan from where they were made; a break typed anywhere counts.
  Attach("one long line without a break");
  EXPECT_EQ(FStore.LineBreak(), "\n");
  Insert(FStore.Size(), "x");
  EXPECT_EQ(FStore.LineBreak(), "\n");
  Insert(3, "\r\n");
  EXPECT_EQ(FStore.LineBreak(), "\r\n");
  FStore.DeleteText(3, 2);
  EXPECT_EQ(FStore.LineBreak(), "\n");
  Attach("ab\r");
  EXPECT_EQ(FStore.LineBreak(), "\n");
  // The new LF forms a break with the CR in front of it, so looking from the insertion point
  // onwards is not enough: the byte before it matters too.
  Insert(3, "\n");  // completes the CR already there
  EXPECT_EQ(FStore.LineBreak(), "\r\n");
}
