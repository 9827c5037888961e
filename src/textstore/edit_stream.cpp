#include "textstore/edit_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/code_page.h"
#include "platform/file_stream.h"
#include "textstore/text_snapshot.h"
#include "textstore/text_store_errors.h"

TEditStream::TEditStream() {
  InstallListHandlers(FUndo);
  InstallListHandlers(FRedo);
}

// The members go in reverse order of declaration: the lists give their pieces back to the memory
// buffer, which goes last.
TEditStream::~TEditStream() = default;

void TEditStream::InstallListHandlers(TUndoList& List) {
  List.SaveUndoHandler = [this](bool& Modified, Longint& CaretPos, Longint& SelStart, Longint& SelEnd,
                                TSelModes& SelMode, bool& Linked) {
    Modified = FModified;
    if (OnSaveUndo) OnSaveUndo(*this, CaretPos, SelStart, SelEnd, SelMode, Linked);
  };
  List.UndoHandler = [this](bool Modified, Longint CaretPos, Longint SelStart, Longint SelEnd, TSelModes SelMode) {
    if (OnUndo) OnUndo(*this, CaretPos, SelStart, SelEnd, SelMode);
    SetModified(Modified);
  };
  List.OnChange = [this] {
    if (FOnUndoChange) FOnUndoChange(*this);
  };
}

void TEditStream::WriteProtect() {
  if (OnWriteProtect) {
    OnWriteProtect(*this);
    return;
  }
  throw EWriteProtectError("Write protected!");
}

void TEditStream::ResetBlockToWindow() {
  FBlockFirst = FBufCount > 0 ? FBuffer : nullptr;
  FBlockLast = FBufCount > 0 ? FBuffer + FBufCount - 1 : nullptr;
}

void TEditStream::TruncateWindow(Longint Length) {
  FBufCount = static_cast<Word>(std::clamp<Longint>(Length, 0, FBufCount));
  ResetBlockToWindow();
}

void TEditStream::DropWindowFrom(Longint Pos) {
  if (FBufPos == -1 || Pos >= FBufPos + FBufCount) return;
  if (Pos > FBufPos) {
    TruncateWindow(Pos - FBufPos);
  } else {
    FBufPos = -1;
    FBufCount = 0;
    ResetBlockToWindow();
  }
}

char* TEditStream::GetCharPtr(Longint Pos) {
  if (Pos == FSize && FBufPos != -1 && FBufPos + FBufCount == FSize && FBufCount < FBufSize) {
    ResetBlockToWindow();
    return FBuffer + FBufCount;
  }
  return TTextStream::GetCharPtr(Pos);
}

void TEditStream::FillBuffer(char* Buffer, Longint Pos, Word Count) {
  CommitEdits();
  FList.Seek(Pos);
  // The piece the window starts in, taken before reading moves the cursor on.
  TStreamSegment* first = FList.Current();
  const Longint firstStart = FList.CurrentStart();
  FBufPos = Pos;
  FBufCount = 0;
  FBufCount = static_cast<Word>(FList.Read(Buffer, Count));
  if (OEMConvert) ConvertFileBytes(Buffer, first, firstStart);
}

void TEditStream::ConvertFileBytes(char* Buffer, TStreamSegment* First, Longint FirstStart) {
  // Inserted bytes come from the memory buffer and are ANSI already; only the file holds OEM bytes.
  const Longint end = FBufPos + FBufCount;
  for (TStreamSegment* seg = First; seg != nullptr && FirstStart < end; seg = seg->FNext) {
    const Longint from = std::max(FirstStart, FBufPos);
    const Longint to = std::min(FirstStart + seg->FLength, end);
    if (seg->FStream == FStream.get() && to > from) {
      OemToAnsiBuff(Buffer + (from - FBufPos), static_cast<std::size_t>(to - from));
    }
    FirstStart += seg->FLength;
  }
}

std::shared_ptr<const TTextSnapshot> TEditStream::Snapshot() {
  const auto* file = dynamic_cast<const TFileStream*>(FStream.get());
  if (file == nullptr) return nullptr;
  CommitEdits();
  std::vector<TTextSnapshot::TPiece> pieces;
  Longint from = 0;
  for (const TStreamSegment* seg = FList.Head(); seg != nullptr; seg = seg->FNext) {
    const bool inFile = seg->FStream == FStream.get();
    if (!pieces.empty() && !inFile && !pieces.back().InFile) {
      pieces.back().Length += seg->FLength;  // edited neighbours: one range is enough
    } else {
      pieces.push_back({from, seg->FLength, seg->FStart, inFile});
    }
    from += seg->FLength;
  }
  return std::make_shared<const TTextSnapshot>(*file, std::move(pieces), OEMConvert);
}

void TEditStream::FreeBuffer(char*& P, Word Size) {
  if (P != nullptr && P == FBuffer) CommitEdits();
  TTextStream::FreeBuffer(P, Size);
}

void TEditStream::CommitEdits() {
  TUndoInfo* continued = FContinued;
  FContinued = nullptr;
  if (FInserted <= 0 && FDeleted <= 0) return;
  FList.Seek(FEditPos);
  if (FDeleted > 0) {
    if (continued != nullptr && continued == FUndo.Current()) {
      // The run goes on from its committed record: what lay before the record's position joins it in
      // front, the rest behind what it removed or replaced.
      const Longint before =
          continued->FInsertCount == 0 ? std::clamp<Longint>(continued->FPos - FEditPos, 0, FDeleted) : 0;
      std::unique_ptr<TSegmentList> head = FList.Extract(before);
      std::unique_ptr<TSegmentList> tail = FList.Extract(FDeleted - before);
      FUndo.ExtendRemoved(std::move(head), std::move(tail), FEditPos);
    } else {
      FUndo.RecordDelete(FList.Extract(FDeleted), FEditPos);
    }
    FDeleted = 0;
  }
  if (FInserted > 0) {
    // The pending insertion lives only in the window, which always holds all of it.
    FList.InsertSegment(FMemory.Store(FBuffer + (FEditPos - FBufPos), FInserted));
    FUndo.RecordInsert(FEditPos, FInserted);
    FEditPos += FInserted;
    FInserted = 0;
  }
}

void TEditStream::EndEditRun() {
  CommitEdits();
  FEditPos = -1;
}

void TEditStream::CopyToStream(TStream& Dest, Longint Pos, Longint Count) {
  CommitEdits();
  FList.Seek(Pos);
  FList.CopyTo(Dest, Count);
}

void TEditStream::EndUndoGroup() { FUndo.CloseGroup(); }

void TEditStream::ForgetChangesAfter(const TUndoInfo* Newest, bool Modified) {
  CommitEdits();
  const int levels = FUndo.Levels();
  while (FUndo.Count() > 0 && FUndo.Item(0) != Newest) FUndo.DeleteRecord(0);
  FEditPos = -1;
  SetModified(Modified);
  if (FUndo.Levels() != levels && FOnUndoChange) FOnUndoChange(*this);
}

void TEditStream::DeleteText(Longint Pos, Longint Count) {
  if (ReadOnly) {
    WriteProtect();
    return;
  }
  if (Pos < 0 || Count < 0 || Pos + Count > FSize) InternalError("Internal Error - Deletion passed End of File");
  if (Count == 0) return;
  // The window is made to hold Pos before the pending edit is extended: moving the window commits, and
  // a commit must see the pending edit as it stands, not half extended.
  char* p = GetCharPtr(Pos);
  FRedo.Clear();
  bool continues = FInserted == 0 && FEditPos >= 0 && Pos <= FEditPos && Pos + Count >= FEditPos;
  if (continues && FDeleted == 0) {
    // Nothing pending (the window's move or a read committed it): only a deletion run committed at
    // this point goes on, into its own record.
    FContinued = CommittedRun(false);
    continues = FContinued != nullptr;
  }
  if (!continues) {
    CommitEdits();
    FEditPos = Pos;
    FUndo.NewRecord(Pos);
  } else if (Pos != FEditPos) {
    // Backspace: the deletion point moves back and the pending deletion grows. A run with a still
    // empty record of its own gets a new one in its place, which keeps the caret from before the run.
    FEditPos = Pos;
    if (FContinued == nullptr) FUndo.NewRecord(Pos);
  }
  FDeleted += Count;
  FSize -= Count;
  AdjustBookmarks(Pos, -Count);
  DeleteInWindow(p, Pos, Count);
  SetModified(true);
  ++FChangeCount;
  Change();
}

void TEditStream::DeleteInWindow(char* P, Longint Pos, Longint Count) {
  const Longint windowEnd = FBufPos + FBufCount;
  if (Pos + Count >= windowEnd) {
    TruncateWindow(Pos - FBufPos);
    return;
  }
  std::memmove(P, P + Count, static_cast<size_t>(windowEnd - Pos - Count));
  FBufCount = static_cast<Word>(FBufCount - Count);
  ResetBlockToWindow();
}

void TEditStream::InsertText(const void* Buffer, Longint Pos, Longint Count) {
  if (ReadOnly) {
    WriteProtect();
    return;
  }
  if (Pos < 0 || Pos > FSize) InternalError("Insert past End of File");
  if (MaxTextSize > 0) Count = std::min(Count, MaxTextSize - FSize);
  if (Count <= 0 || Buffer == nullptr) return;
  BeginInsertion(Pos);
  char* p = GetCharPtr(Pos);
  const char* bytes = static_cast<const char*>(Buffer);
  if (Count + FInserted + FEditPos - FBufPos < FBufSize) {
    InsertInWindow(p, bytes, Count);
  } else if (FBufPos + Count < FEditPos) {
    InsertSlidingWindow(p, bytes, Count);
  } else {
    InsertAsSegment(bytes, Pos, Count);
  }
  EndInsertion(Pos, Count);
}

void TEditStream::BeginInsertion(Longint Pos) {
  FRedo.Clear();
  if (Pos < FEditPos || Pos > FEditPos + FInserted) {
    CommitEdits();
    FEditPos = Pos;
    FUndo.NewRecord(Pos);
  }
}

void TEditStream::EndInsertion(Longint Pos, Longint Count) {
  SetModified(true);
  ++FChangeCount;
  AdjustBookmarks(Pos, Count);
  Change();
}

void TEditStream::InsertInWindow(char* P, const char* Buffer, Longint Count) {
  // Bytes after P move right; what passes the buffer's end leaves the window (it is still in the
  // piece list).
  const Longint offset = P - FBuffer;
  const Longint kept = std::min<Longint>(FBufCount - offset, FBufSize - offset - Count);
  if (kept > 0) std::memmove(P + Count, P, static_cast<size_t>(kept));
  FBufCount = static_cast<Word>(std::min<Longint>(FBufSize, FBufCount + Count));
  FSize += Count;
  FInserted += Count;
  ResetBlockToWindow();
  std::memcpy(P, Buffer, static_cast<size_t>(Count));
}

void TEditStream::InsertSlidingWindow(char* P, const char* Buffer, Longint Count) {
  // The window slides forward over committed bytes before the pending edit, so a long run of typing
  // does not have to commit.
  const Longint offset = P - FBuffer;
  std::memmove(FBuffer, FBuffer + Count, static_cast<size_t>(offset - Count));
  FBufPos += Count;
  FSize += Count;
  FInserted += Count;
  ResetBlockToWindow();
  std::memcpy(FBuffer + offset - Count, Buffer, static_cast<size_t>(Count));
}

void TEditStream::InsertAsSegment(const char* Buffer, Longint Pos, Longint Count) {
  CommitEdits();
  TruncateWindow(Pos - FBufPos);
  PlaceSegment(FMemory.Store(Buffer, Count), Pos);
}

void TEditStream::PlaceSegment(std::unique_ptr<TStreamSegment> Seg, Longint Pos) {
  const Longint count = Seg->FLength;
  FList.Seek(Pos);
  FList.InsertSegment(std::move(Seg));
  FUndo.RecordInsert(Pos, count);
  FEditPos += count;
  FSize += count;
}

void TEditStream::InsertPiece(std::unique_ptr<TStreamSegment> Piece, Longint Pos) {
  const Longint count = Piece == nullptr ? 0 : Piece->FLength;
  if (MaxTextSize > 0 && count > MaxTextSize - FSize) {
    // Only a part fits: the bytes that fit, as InsertText takes them.
    std::string bytes(static_cast<std::size_t>(std::max<Longint>(0, MaxTextSize - FSize)), '\0');
    if (!bytes.empty()) Piece->ReadData(bytes.data(), 0, static_cast<Longint>(bytes.size()));
    InsertText(bytes.data(), Pos, static_cast<Longint>(bytes.size()));
    return;
  }
  if (ReadOnly) {
    WriteProtect();
    return;
  }
  if (Pos < 0 || Pos > FSize) InternalError("Insert past End of File");
  if (count <= 0) return;
  BeginInsertion(Pos);
  CommitEdits();
  DropWindowFrom(Pos);
  PlaceSegment(std::move(Piece), Pos);
  EndInsertion(Pos, count);
}

std::unique_ptr<TVirtualStreamList> TEditStream::LastingPieces(Longint Pos, Longint Count, TMemoryStream& Copies) {
  // OEM conversion happens only for the attached stream's own pieces (ConvertFileBytes), not for bytes
  // read through another piece.
  if (OEMConvert || Count <= 0 || Pos < 0 || Pos + Count > Size()) return nullptr;
  CommitEdits();
  FList.Seek(Pos);
  auto pieces = std::make_unique<TVirtualStreamList>();
  Longint offset = FList.Offset();
  for (TStreamSegment* seg = FList.Current(); Count > 0 && seg != nullptr; seg = seg->FNext) {
    const Longint length = std::min(seg->FLength - offset, Count);
    if (length > 0) {
      pieces->InsertSegment(LastingPart(*seg, offset, length, Copies));
      Count -= length;
    }
    offset = 0;
  }
  return pieces;
}

std::unique_ptr<TStreamSegment> TEditStream::LastingPart(TStreamSegment& Seg, Longint Offset, Longint Length,
                                                         TMemoryStream& Copies) {
  if (Seg.FStream != FMemory.Stream()) {
    std::unique_ptr<TStreamSegment> part = Seg.Clone();
    part->FStart += Offset;
    part->FLength = Length;
    return part;
  }
  // The memory buffer's ranges are written over once the text and its records let them go.
  std::string bytes(static_cast<std::size_t>(Length), '\0');
  Seg.ReadData(bytes.data(), Offset, Length);
  const Longint at = Copies.GetSize();
  Copies.Seek(at, soBeginning);
  Copies.WriteBuffer(bytes.data(), Length);
  return std::make_unique<TStreamSegment>(&Copies, at, Length);
}

void TEditStream::OverwriteChar(Longint Pos, char Ch) {
  if (Pos < 0 || Pos >= FSize) InternalError("Internal Error - Deletion passed End of File");
  // As in DeleteText: the window move (and its commit) comes before the pending edit grows.
  char* p = GetCharPtr(Pos);
  bool continues = FEditPos >= 0 && FEditPos + FInserted == Pos && FDeleted == FInserted;
  if (continues && FInserted == 0) {
    // Nothing pending: only an overwrite run committed up to this point goes on.
    FContinued = CommittedRun(true);
    continues = FContinued != nullptr;
  }
  if (!continues) {
    CommitEdits();
    FEditPos = Pos;
    FUndo.NewRecord(Pos);
  }
  ++FInserted;
  ++FDeleted;
  *p = Ch;
  LineBreakChangedAt(Pos);
  SetModified(true);
  ++FChangeCount;
}

TUndoInfo* TEditStream::CommittedRun(bool Overwrite) {
  TUndoInfo* record = FUndo.Current();
  if (record == nullptr || record->IsEmptyRecord()) return nullptr;
  if (Overwrite) {
    const bool replaced = record->FInsertCount == record->RemovedCount();
    return replaced && record->FPos + record->FInsertCount == FEditPos ? record : nullptr;
  }
  return record->FInsertCount == 0 && record->FPos == FEditPos ? record : nullptr;
}

Longint TEditStream::InsertFromHandle(TGlobalBlock& Handle, Longint Pos) {
  TGlobalBlockLock lock(Handle);
  if (lock.Data() == nullptr) return 0;
  const Longint length = static_cast<Longint>(::strnlen(lock.Data(), static_cast<size_t>(Handle.Size())));
  const Longint before = FSize;
  InsertText(lock.Data(), Pos, length);
  return FSize - before;
}

void TEditStream::AttachStream(std::unique_ptr<TStream> AStream) {
  TTextStream::AttachStream(std::move(AStream));
  FList.Clear();
  FUndo.Clear();
  FRedo.Clear();
  FDeleted = 0;
  FInserted = 0;
  FEditPos = -1;
  FContinued = nullptr;
  ++FChangeCount;
  SetModified(false);
  if (FStream != nullptr) FList.InsertSegment(std::make_unique<TStreamSegment>(FStream.get(), 0, FSize));
}

Longint TEditStream::Undo() {
  CommitEdits();
  return UndoLevels() > 0 ? ApplyUndo(FUndo, FRedo) : FSize;
}

Longint TEditStream::Redo() {
  CommitEdits();
  return RedoLevels() > 0 ? ApplyUndo(FRedo, FUndo) : FSize;
}

Longint TEditStream::ApplyUndo(TUndoList& Source, TUndoList& Target) {
  Longint lowest = FSize;
  if (OnBeforeUndoStep) OnBeforeUndoStep(*this, Source.LowestPosOfStep(FSize));
  do {
    Longint pos = 0;
    Longint delCount = 0;
    Longint insCount = 0;
    if (!Source.Peek(pos, delCount, insCount)) continue;
    if (OnBeforeUndo) OnBeforeUndo(*this, pos);
    lowest = std::min(lowest, pos);
    Target.NewRecord(pos);
    FList.Seek(pos);
    Target.RecordDelete(FList.Extract(insCount), pos);
    Target.Reopen();  // the whole step stays one step in Target
    std::unique_ptr<TUndoInfo> record = Source.PopAndNotify();
    FList.Seek(pos);
    FList.InsertList(std::move(record));
    Target.RecordInsert(pos, delCount);
    DropWindowFrom(pos);
    FSize += delCount - insCount;
    AdjustBookmarks(pos, delCount - insCount);
    FEditPos = -1;
    if (OnAfterUndo) OnAfterUndo(*this);
  } while (Source.IsOpen());
  Target.CloseGroup();
  ++FChangeCount;
  if (OnAfterUndoStep) OnAfterUndoStep(*this);
  Change();
  return lowest;
}

void TEditStream::RestorePieces(const std::vector<TRestoredPiece>& Pieces) {
  const Longint streamSize = FStream != nullptr ? FStream->GetSize() : 0;
  for (const TRestoredPiece& piece : Pieces) {
    if (piece.FromStream && (piece.Start < 0 || piece.Length < 0 || piece.Start > streamSize - piece.Length)) {
      InternalError("Internal Seek Error");
    }
  }
  CommitEdits();
  FList.Clear();
  FUndo.Clear();
  FRedo.Clear();
  FContinued = nullptr;
  FEditPos = -1;
  for (const TRestoredPiece& piece : Pieces) {
    if (piece.FromStream) {
      FList.InsertSegment(std::make_unique<TStreamSegment>(FStream.get(), piece.Start, piece.Length));
    } else {
      FList.InsertSegment(FMemory.Store(piece.Bytes.data(), static_cast<Longint>(piece.Bytes.size())));
    }
  }
  FSize = FList.Size();
  DropWindowFrom(0);
  ++FChangeCount;
  SetModified(true);
  Change();
}

void TEditStream::MoveToCopy(std::unique_ptr<TStream> Copy) {
  TStream* const original = FStream.get();
  TStream* const copy = Copy.get();
  const auto moveList = [&](const TSegmentList& List) {
    for (TStreamSegment* piece = List.Head(); piece != nullptr; piece = piece->FNext) {
      piece->MoveStream(original, copy);
    }
  };
  CommitEdits();
  moveList(FList);
  for (const TUndoList* list : {&FUndo, &FRedo}) {
    for (int i = 0; i < list->Count(); ++i) moveList(*list->Item(i));
  }
  FStream = std::move(Copy);
}
