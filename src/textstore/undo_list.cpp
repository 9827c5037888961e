/*
 * Keeps the undo history as a deque with the newest record at the front. Recorded changes are
 * merged into that front record where they adjoin it and otherwise go through NewRecord; Pop hands
 * records back one at a time. FCurrent mirrors the front of the deque, and FLevels counts the
 * closed records, so code that adds, removes, opens or closes a record must keep both in step.
 */
#include "textstore/undo_list.h"

#include <algorithm>

#include "textstore/text_store_errors.h"

TUndoInfo::TUndoInfo(Longint Pos, Longint CaretPos, Longint SelStart, Longint SelEnd, TSelModes SelMode,
                     bool Modified)
    : FPos(Pos),
      FCaretPos(CaretPos),
      FInsertCount(0),
      FSelStart(SelStart),
      FSelEnd(SelEnd),
      FSelMode(SelMode),
      FModified(Modified),
      FOpen(true) {}

void TUndoList::SetMaxUndo(int Value) {
  FMaxUndo = std::max(0, Value);
  // Records kept while nothing is recorded would go stale with the first unrecorded change.
  if (FMaxUndo == 0 && !FRecords.empty()) Clear();
  while (FLevels > FMaxUndo) DropOldestStep();
}

// The oldest step lies at the back: its open records come last, with the closed one that ends it
// just before them. With closed, closed, open (newest first), the last two go and one level
// remains. If only open records existed, the final call gets index -1 and does nothing.
void TUndoList::DropOldestStep() {
  while (!FRecords.empty() && FRecords.back()->FOpen) DeleteRecord(Count() - 1);
  DeleteRecord(Count() - 1);
}

void TUndoList::NewRecord(Longint Pos) {
  if (FMaxUndo == 0) return;
  // An empty newest record belongs to the same change (a Backspace run moving its start back): the
  // new record replaces it and keeps its caret when that lies further right and its modified flag,
  // which is the flag from before the change.
  Longint savedCaret = 0;
  std::unique_ptr<TUndoInfo> replaced;
  // Popping comes before the limit check because Pop also takes back the record's level. With
  // FMaxUndo 10 and ten levels, replacing an empty closed record leaves nine, so no older step is
  // dropped.
  if (FCurrent != nullptr && FCurrent->IsEmptyRecord()) {
    replaced = Pop();
    savedCaret = replaced->FCaretPos;
  }
  while (FLevels > 0 && FLevels >= FMaxUndo) DropOldestStep();

  bool modified = false;
  Longint caretPos = 0;
  Longint selStart = 0;
  Longint selEnd = 0;
  TSelModes selMode = slNone;
  bool linked = false;
  if (SaveUndoHandler) {
    SaveUndoHandler(modified, caretPos, selStart, selEnd, selMode, linked);
    caretPos = std::max(caretPos, savedCaret);
  } else {
    caretPos = Pos;
    modified = true;
  }
  if (replaced != nullptr) modified = replaced->FModified;
  FRecords.push_front(std::make_unique<TUndoInfo>(Pos, caretPos, selStart, selEnd, selMode, modified));
  FCurrent = FRecords.front().get();
  // A linked record stays open and joins the step of the next record that is closed in front of
  // it.
  if (!linked) CloseGroup();
}

void TUndoList::RecordInsert(Longint Pos, Longint Count) {
  if (FMaxUndo == 0) return;
  // With FPos 10 and 3 inserted bytes, positions 10 to 13 extend the record and 14 starts a new
  // one. FOpen is not consulted, so a closed record still grows.
  if (FCurrent == nullptr || Pos < FCurrent->FPos || Pos > FCurrent->FPos + FCurrent->FInsertCount) NewRecord(Pos);
  FCurrent->FInsertCount += Count;
}

void TUndoList::RecordDelete(std::unique_ptr<TSegmentList> Removed, Longint Pos) {
  if (FMaxUndo == 0) return;  // Removed is freed: its segments go back where they came from
  if (FCurrent == nullptr || FCurrent->FInsertCount > 0) NewRecord(Pos);
  TUndoInfo* record = FCurrent;
  // With FPos 10, two bytes removed at 8 go in front and FPos becomes 8.
  if (Pos + Removed->Size() == record->FPos) {
    record->FPos = Pos;
    record->InsertListAfter(nullptr, std::move(Removed));
    return;
  }
  // Pos counts past the bytes already removed: with FPos 10 and 3 removed bytes, a removal at 13
  // is appended.
  if (record->FPos + record->RemovedCount() != Pos) {
    NewRecord(Pos);
    record = FCurrent;
  }
  record->InsertListAfter(record->Tail(), std::move(Removed));
}

void TUndoList::ExtendRemoved(std::unique_ptr<TSegmentList> Before, std::unique_ptr<TSegmentList> After,
                              Longint Pos) {
  if (FCurrent == nullptr) return;
  if (!Before->IsEmpty()) {
    FCurrent->FPos = Pos;
    FCurrent->InsertListAfter(nullptr, std::move(Before));
  }
  if (!After->IsEmpty()) FCurrent->InsertListAfter(FCurrent->Tail(), std::move(After));
}

std::unique_ptr<TUndoInfo> TUndoList::Pop() {
  if (FRecords.empty()) return nullptr;
  // Must run while the record is still FCurrent, or FLevels would keep counting it. If the record
  // behind it is open, it belongs to the same step, and IsOpen then returns true.
  Reopen();
  std::unique_ptr<TUndoInfo> record = std::move(FRecords.front());
  FRecords.pop_front();
  FCurrent = FRecords.empty() ? nullptr : FRecords.front().get();
  return record;
}

std::unique_ptr<TUndoInfo> TUndoList::PopAndNotify() {
  if (FRecords.empty()) throw EUndoError("Nothing to Undo!");
  std::unique_ptr<TUndoInfo> record = Pop();
  if (UndoHandler)
    UndoHandler(record->FModified, record->FCaretPos, record->FSelStart, record->FSelEnd, record->FSelMode);
  return record;
}

bool TUndoList::Peek(Longint& Pos, Longint& DelCount, Longint& InsCount) {
  while (FCurrent != nullptr && FCurrent->IsEmptyRecord()) Pop();
  if (FCurrent == nullptr) return false;
  Pos = FCurrent->FPos;
  DelCount = FCurrent->RemovedCount();
  InsCount = FCurrent->FInsertCount;
  return true;
}

// With records at 30 (closed), 12 (open) and 5 (closed), newest first and none empty, the result
// is 12.
Longint TUndoList::LowestPosOfStep(Longint Size) const {
  Longint lowest = Size;
  for (std::size_t i = 0; i < FRecords.size(); ++i) {
    const TUndoInfo& record = *FRecords[i];
    lowest = std::min(lowest, record.FPos);
    // Peek drops an empty record and goes on with the next, open or not; otherwise the step ends at
    // the first closed record.
    if (i + 1 < FRecords.size() && !record.IsEmptyRecord() && !FRecords[i + 1]->FOpen) break;
  }
  return lowest;
}

void TUndoList::CloseGroup() {
  if (FCurrent == nullptr || !FCurrent->FOpen) return;
  FCurrent->FOpen = false;
  if (++FLevels == 1) FireChange();
}

void TUndoList::Reopen() {
  if (FCurrent == nullptr || FCurrent->FOpen) return;
  FCurrent->FOpen = true;
  if (--FLevels == 0) FireChange();
}

void TUndoList::DeleteRecord(int Index) {
  if (Index < 0 || Index >= Count()) return;
  auto it = FRecords.begin() + Index;
  if (!(*it)->FOpen) --FLevels;
  FRecords.erase(it);
  FCurrent = FRecords.empty() ? nullptr : FRecords.front().get();
}

void TUndoList::Clear() {
  FRecords.clear();
  FLevels = 0;
  FCurrent = nullptr;
  FireChange();
}
