#pragma once
// Undo and redo records. A record (TUndoInfo) is a segment list holding the bytes a change removed,
// plus where the change happened, how many bytes it inserted there and the caret and selection to
// restore. Undo moves those segments back and never copies text.
//
// A TUndoList holds records newest first. An undo step is a run of records of which all but the
// newest are open; the newest is closed and ends the step. Levels() counts the closed records, i.e.
// the steps that can be undone.
#include <deque>
#include <functional>
#include <memory>

#include "platform/types.h"
#include "textstore/segment_list.h"
#include "textstore/sel_modes.h"

class TUndoInfo : public TSegmentList {
 public:
  TUndoInfo(Longint Pos, Longint CaretPos, Longint SelStart, Longint SelEnd, TSelModes SelMode, bool Modified);

  // Bytes removed by the change (the segments of this list).
  Longint RemovedCount() const { return Size(); }
  // True when the record neither removed nor inserted anything.
  bool IsEmptyRecord() const { return FInsertCount == 0 && IsEmpty(); }

  Longint FPos;          // text position of the change
  Longint FCaretPos;     // caret position to restore
  Longint FInsertCount;  // bytes inserted at FPos by the change
  Longint FSelStart;
  Longint FSelEnd;
  TSelModes FSelMode;
  bool FModified;  // the store's modified flag before the change
  bool FOpen;      // True while the step this record belongs to is still open
};

class TUndoList {
 public:
  // Asked by NewRecord for the state to restore; every value starts at 0 / slNone / False.
  using TSaveUndoHandler = std::function<void(bool& Modified, Longint& CaretPos, Longint& SelStart,
                                              Longint& SelEnd, TSelModes& SelMode, bool& Linked)>;
  // Told by PopAndNotify what the popped record restores.
  using TUndoHandler =
      std::function<void(bool Modified, Longint CaretPos, Longint SelStart, Longint SelEnd, TSelModes SelMode)>;
  using TChangeEvent = std::function<void()>;

  static constexpr int DefaultMaxUndo = 10;

  TUndoList() = default;
  TUndoList(const TUndoList&) = delete;
  TUndoList& operator=(const TUndoList&) = delete;

  TSaveUndoHandler SaveUndoHandler;
  TUndoHandler UndoHandler;
  // Fires when Levels() goes from 0 to 1 or from 1 to 0, and on every Clear.
  TChangeEvent OnChange;

  // Maximum number of steps kept; 0 = nothing is recorded. Lowering it drops the oldest steps at once;
  // 0 drops every record.
  int MaxUndo() const { return FMaxUndo; }
  void SetMaxUndo(int Value);
  int Levels() const { return FLevels; }
  int Count() const { return static_cast<int>(FRecords.size()); }
  // Record Index (0 = newest).
  TUndoInfo* Item(int Index) const { return FRecords[static_cast<size_t>(Index)].get(); }
  TUndoInfo* Current() const { return FCurrent; }

  // Starts a new record at Pos: replaces an empty newest record (keeping its caret when that lies
  // further right and its modified flag, so a Backspace run restores the caret and the flag from
  // before its first Backspace), drops the oldest step when the list is full, asks SaveUndoHandler,
  // and closes the step unless Linked.
  void NewRecord(Longint Pos);
  // Notes Count bytes inserted at Pos: extends the newest record when Pos lies within its inserted
  // range (ends included), else starts a new one.
  void RecordInsert(Longint Pos, Longint Count);
  // Takes the segments Removed from the text at Pos: they join the newest record in front (when they
  // lay directly before its position) or behind (when they follow its removed bytes), else a new
  // record. A newest record that already inserted bytes is never extended.
  void RecordDelete(std::unique_ptr<TSegmentList> Removed, Longint Pos);
  // Grows the newest record by more of the change it holds, removed after the record was committed
  // (a run of Backspaces, Deletes or overwrites that went on after the window moved): Before lay
  // directly before the bytes the record removed, and the record's position moves back to Pos; After
  // lay directly behind the bytes it replaced. Without a newest record both are freed.
  void ExtendRemoved(std::unique_ptr<TSegmentList> Before, std::unique_ptr<TSegmentList> After, Longint Pos);
  // Takes the newest record out (opening its step first); nullptr when empty.
  std::unique_ptr<TUndoInfo> Pop();
  // Pop, then UndoHandler with what the record restores. Empty: EUndoError "Nothing to Undo!".
  std::unique_ptr<TUndoInfo> PopAndNotify();
  // Drops empty records at the top, then describes the newest: its position, removed and inserted
  // byte counts. False when nothing is left.
  bool Peek(Longint& Pos, Longint& DelCount, Longint& InsCount);
  // The lowest position of the records the next undo of a step takes (the newest non-empty record and
  // the open ones after it; an empty one may add its neighbour): every change that undo makes lies at
  // or after it. The list's size when it is empty.
  Longint LowestPosOfStep(Longint Size) const;
  // Closes the newest record's step if it is open.
  void CloseGroup();
  // Opens the newest record's step again if it is closed.
  void Reopen();
  // True when the newest record exists and is open.
  bool IsOpen() const { return FCurrent != nullptr && FCurrent->FOpen; }
  // Frees record Index (0 = newest); an index outside the list is ignored.
  void DeleteRecord(int Index);
  // Frees every record.
  void Clear();

 private:
  void DropOldestStep();
  void FireChange() {
    if (OnChange) OnChange();
  }

  std::deque<std::unique_ptr<TUndoInfo>> FRecords;  // index 0 = newest
  TUndoInfo* FCurrent = nullptr;
  int FMaxUndo = DefaultMaxUndo;
  int FLevels = 0;
};
