#pragma once
// The editable text store. The text is a piece list (TVirtualStreamList) over the attached file and a
// memory buffer that receives every inserted byte. The current small edit (typing, Backspace, Delete,
// overwriting) is applied directly inside the 4096-byte window and kept pending until something reads
// the piece list or the edit moves elsewhere; then it is committed: the removed pieces go to an undo
// record and the inserted bytes are stored once. Undo and redo move pieces between the text and their
// records and never copy text, so their cost does not depend on how much text they restore.
//
// Pending edit: relative to the piece list, the text has PendingDeleted() bytes removed at EditPos()
// and PendingInserted() window bytes inserted there. Size() is always the resulting length.
//
// The attached file stream must stay open and unchanged while the store holds the text: the text's
// pieces and the undo records refer to it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/global_block.h"
#include "textstore/free_list.h"
#include "textstore/sel_modes.h"
#include "textstore/text_stream.h"
#include "textstore/undo_list.h"
#include "textstore/virtual_stream_list.h"

class TEditStream : public TTextStream {
 public:
  // Asked for the caret and selection to restore when a new undo record starts; Linked = True keeps
  // the step open for the next change (closed by EndUndoGroup).
  using TSaveUndoEvent = std::function<void(TTextBuffer& Sender, Longint& CaretPos, Longint& SelStart,
                                            Longint& SelEnd, TSelModes& SelMode, bool& Linked)>;
  // Reports the caret and selection of each record undone or redone.
  using TUndoEvent = std::function<void(TTextBuffer& Sender, Longint CaretPos, Longint SelStart, Longint SelEnd,
                                        TSelModes SelMode)>;
  // Before each record undone or redone, with its position.
  using TBeforeUndoEvent = std::function<void(TTextBuffer& Sender, Longint Pos)>;

  // An empty store: no text, no pending edit, both lists empty, MaxUndoLevels 10.
  TEditStream();
  ~TEditStream() override;

  // Refuse changes: InsertText and DeleteText go to WriteProtect instead.
  bool ReadOnly = false;
  TSaveUndoEvent OnSaveUndo;
  TUndoEvent OnUndo;
  // Around each record an undo or redo puts back: before it with the record's position, after it.
  TNotifyEvent OnAfterUndo;
  TBeforeUndoEvent OnBeforeUndo;
  // Once around a whole undo or redo step: before it with a position at or before every change the
  // step makes, after its last record (before OnChange). A viewer moves its cursor there once instead
  // of once per record (a Replace All's step holds one record per match).
  TBeforeUndoEvent OnBeforeUndoStep;
  TNotifyEvent OnAfterUndoStep;
  // Replaces the write-protection exception when assigned.
  TNotifyEvent OnWriteProtect;
  // Fires when UndoLevels() or RedoLevels() goes from 0 to 1 or from 1 to 0, and whenever one of the
  // lists is cleared (every insertion and deletion clears the redo list).
  const TNotifyEvent& GetOnUndoChange() const { return FOnUndoChange; }
  void SetOnUndoChange(TNotifyEvent Handler) { FOnUndoChange = std::move(Handler); }

  // Steps kept for undo (0 = nothing is recorded); lowering it drops the oldest steps, 0 all of them.
  // The redo list keeps its own limit of 10.
  int MaxUndoLevels() const { return FUndo.MaxUndo(); }
  void SetMaxUndoLevels(int Value) { FUndo.SetMaxUndo(Value); }
  int UndoLevels() const { return FUndo.Levels(); }
  int RedoLevels() const { return FRedo.Levels(); }

  // As in the read-only store, plus: for Pos = Size() when the window ends at the text end and has
  // room, the address just after the window's last byte, so that text can be appended in place.
  char* GetCharPtr(Longint Pos) override;
  // Closes the current undo step.
  void EndUndoGroup() override;
  // Commits the pending edit, then writes Count bytes from Pos to Dest's position (raw bytes). Pos
  // outside the text: InternalError "Internal Seek Error"; Count beyond the end: EReadError.
  void CopyToStream(TStream& Dest, Longint Pos, Longint Count) override;
  // Removes Count bytes at Pos (0 <= Pos, Pos + Count <= Size(); otherwise InternalError "Internal Error
  // - Deletion passed End of File" and nothing changes). Count 0 changes nothing. Clears the redo list,
  // shifts bookmarks, sets Modified, fires OnChange.
  void DeleteText(Longint Pos, Longint Count) override;
  // Inserts Count bytes of Buffer at Pos (0 <= Pos <= Size(); otherwise InternalError "Insert past End
  // of File" and nothing changes). Under MaxTextSize only the bytes that fit are inserted; none fit:
  // nothing changes. Clears the redo list, shifts bookmarks, sets Modified, fires OnChange.
  void InsertText(const void* Buffer, Longint Pos, Longint Count) override;
  // Inserts the block's bytes before its first NUL (at most its size) at Pos; the result is the number
  // of bytes actually inserted (0 when the block cannot be locked, fewer under MaxTextSize).
  Longint InsertFromHandle(TGlobalBlock& Handle, Longint Pos) override;
  bool CanEdit() override { return true; }
  // Replaces the byte at Pos (0 <= Pos < Size(), else InternalError "Internal Error - Deletion passed
  // End of File") as typing in overwrite mode does: a run of overwrites is one deletion plus one
  // insertion. Does not check ReadOnly (the caller does, through WriteProtect), fires no OnChange,
  // shifts no bookmarks and keeps the redo list.
  void OverwriteChar(Longint Pos, char Ch) override;
  // Undoes or redoes one step; the result is the lowest position changed, Size() when there was
  // nothing to do.
  Longint Redo() override;
  Longint Undo() override;
  // Commits the pending edit, then fills the window from the piece list. With OEMConvert only the bytes
  // of the attached file's pieces are converted: inserted bytes are ANSI already.
  void FillBuffer(char* Buffer, Longint Pos, Word Count) override;
  // Freeing the window buffer (SetBufferSize) commits the pending edit first: its inserted bytes live
  // only there.
  void FreeBuffer(char*& P, Word Size) override;
  // The inherited attach (EMaxText when too big: nothing changes), then: the text is one piece over
  // the whole stream, no pending edit, both lists empty, not modified.
  void AttachStream(std::unique_ptr<TStream> AStream) override;

  // Commits the pending edit, then the piece list as it stands: the attached file's pieces and the
  // edited ones; nullptr when the attached stream is no file.
  std::shared_ptr<const TTextSnapshot> Snapshot() override;
  // Moves the pending edit into the piece list (and its record into the undo list).
  void CommitEdits();
  // Inserts Piece's bytes at Pos as InsertText does (undo record, redo list, bookmarks, Modified,
  // OnChange), by linking the piece instead of copying its bytes. Piece must read a stream that
  // outlives the text's use of it (a run over LastingPieces). Under MaxTextSize the bytes that fit are
  // copied in instead.
  void InsertPiece(std::unique_ptr<TStreamSegment> Piece, Longint Pos);
  // Pieces that hold Count bytes at Pos (committing the pending edit first), in order, that stay
  // readable while the text lives: copies of the pieces over the attached stream and over runs of
  // replacements, which never change; the bytes of the memory buffer, whose freed ranges are written
  // over, are copied to the end of Copies, which must outlive the pieces. nullptr when OEMConvert is
  // set, or for an empty or outside range.
  std::unique_ptr<TVirtualStreamList> LastingPieces(Longint Pos, Longint Count, TMemoryStream& Copies);
  // Counts every change of the text (insertions, deletions, overwrites, undo and redo steps, attaching
  // and restoring), so that a watcher can tell cheaply whether the text changed since it last looked.
  Longint ChangeCount() const { return FChangeCount; }

  // Moves the text onto Copy, a stream holding the attached stream's bytes at the same positions (a
  // private copy of the file made before another program writes it): every piece of the text and of
  // the undo and redo steps that reads the attached stream (also through a run of replacements) reads
  // Copy instead, and the attached stream is freed. The text, the window, undo, redo and Modified stay
  // as they are.
  void MoveToCopy(std::unique_ptr<TStream> Copy);

  // One piece of a restored text: Length bytes of the attached stream from Start, or Bytes of its own.
  struct TRestoredPiece {
    bool FromStream = true;
    Longint Start = 0;
    Longint Length = 0;
    std::string Bytes;
  };
  // Makes the text the pieces in order (the attached stream's bytes stay where they are, own bytes go
  // to the memory buffer), as a recovery puts back an earlier session's edits right after opening.
  // Both lists are emptied, bookmarks are not moved, and the text is modified. A range outside the
  // attached stream raises InternalError "Internal Seek Error" and nothing changes.
  void RestorePieces(const std::vector<TRestoredPiece>& Pieces);
  // Commits the pending edit and ends its run: the next change starts an undo record of its own
  // instead of continuing the last one (an operation of several changes that must be a step of its
  // own starts so).
  void EndEditRun();
  // For a change taken back in place (a cancelled merge whose bytes went again): commits the pending
  // edit, drops the undo records made after Newest (the newest record before the change; nullptr: all
  // of them) and sets the modified flag to Modified, so that the change leaves no step behind.
  void ForgetChangesAfter(const TUndoInfo* Newest, bool Modified);
  // A refused change: OnWriteProtect when assigned, else EWriteProtectError "Write protected!".
  void WriteProtect();

  // Inspection, for callers that need to know how the text is held.
  Longint EditPos() const { return FEditPos; }
  Longint PendingInserted() const { return FInserted; }
  Longint PendingDeleted() const { return FDeleted; }
  const TVirtualStreamList& PieceList() const { return FList; }
  const TMemoryBuffer& MemoryBuffer() const { return FMemory; }
  const TUndoList& UndoList() const { return FUndo; }
  const TUndoList& RedoList() const { return FRedo; }

 protected:
  // Undoes one step of Source and records its inverse as one step in Target.
  Longint ApplyUndo(TUndoList& Source, TUndoList& Target);
  // Keeps only the window's first Length bytes.
  void TruncateWindow(Longint Length);
  // The text changed at Pos by other means than the window: window bytes from Pos on are dropped, and
  // a window that starts at or after Pos is discarded.
  void DropWindowFrom(Longint Pos);
  void ResetBlockToWindow();

  // Declared first so that it is destroyed last: the lists' pieces return their ranges to it.
  TMemoryBuffer FMemory;
  TVirtualStreamList FList;
  TUndoList FUndo;
  TUndoList FRedo;
  Longint FEditPos = -1;
  Longint FInserted = 0;
  Longint FDeleted = 0;

 private:
  void InstallListHandlers(TUndoList& List);
  // With nothing pending: the newest record when it holds a run that a change at the edit point
  // continues - a deletion at that point, or an overwrite run (as many bytes replaced as inserted)
  // ending there; else nullptr.
  TUndoInfo* CommittedRun(bool Overwrite);
  // Before an insertion at Pos: the redo list goes, and an insertion that does not go on from the
  // pending edit starts an undo record of its own.
  void BeginInsertion(Longint Pos);
  // After Count bytes came in at Pos: Modified, the change count, bookmarks, OnChange.
  void EndInsertion(Longint Pos, Longint Count);
  void InsertInWindow(char* P, const char* Buffer, Longint Count);
  void InsertSlidingWindow(char* P, const char* Buffer, Longint Count);
  void InsertAsSegment(const char* Buffer, Longint Pos, Longint Count);
  // Links Seg at Pos and records the insertion; the pending edit is committed and the window holds
  // nothing from Pos on.
  void PlaceSegment(std::unique_ptr<TStreamSegment> Seg, Longint Pos);
  // One part of LastingPieces: Length bytes from Offset of Seg.
  std::unique_ptr<TStreamSegment> LastingPart(TStreamSegment& Seg, Longint Offset, Longint Length, TMemoryStream& Copies);
  void DeleteInWindow(char* P, Longint Pos, Longint Count);
  // OEM to ANSI for the window bytes that come from the attached file's pieces, walking the pieces
  // from First (which starts at text position FirstStart and holds FBufPos).
  void ConvertFileBytes(char* Buffer, TStreamSegment* First, Longint FirstStart);

  TNotifyEvent FOnUndoChange;
  Longint FChangeCount = 0;
  // The committed record that the pending edit continues (a run that went on after the window moved
  // or a read committed its first part); its removed bytes join that record when committed, so the
  // run stays one undo step. Only valid while it is still the newest record.
  TUndoInfo* FContinued = nullptr;
};
