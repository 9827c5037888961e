/*
 * Keeps a cursor on a linked list of stream pieces and reads, copies, cuts and inserts bytes
 * there. The cursor is the piece, the text position where that piece starts and the offset within
 * it, and the three must always agree. Reading walks the pieces through their streams, while the
 * edits only split and relink them. An edit may merge or delete the piece under the cursor, so
 * each notes the text position first and derives the cursor from it again afterwards.
 */
#include "textstore/virtual_stream_list.h"

#include <algorithm>
#include <vector>

#include "platform/exceptions.h"
#include "textstore/text_store_errors.h"

void TVirtualStreamList::Clear() {
  TSegmentList::Clear();
  FCurrent = nullptr;
  FCurrentStart = 0;
  FOffset = 0;
}

void TVirtualStreamList::Seek(Longint Pos) {
  if (FCurrent == nullptr) {
    if (Pos != 0) InternalError("Non-zero seek on empty list");
    return;
  }
  // With pieces of 10 and 5 bytes, Pos 10 steps on to the second piece at offset 0, while Pos 15
  // stays on it at offset 5, because the tail has no successor.
  if (Pos >= FCurrentStart) {
    while (FCurrent->FNext != nullptr && FCurrentStart + FCurrent->FLength <= Pos) {
      FCurrentStart += FCurrent->FLength;
      FCurrent = FCurrent->FNext;
    }
  } else {
    while (FCurrent->FPrev != nullptr && FCurrentStart > Pos) {
      FCurrent = FCurrent->FPrev;
      FCurrentStart -= FCurrent->FLength;
    }
  }
  if (Pos < FCurrentStart || Pos > FCurrentStart + FCurrent->FLength) InternalError("Internal Seek Error");
  FOffset = Pos - FCurrentStart;
}

void TVirtualStreamList::MoveToNextSegment() {
  FCurrentStart += FCurrent->FLength;
  FCurrent = FCurrent->FNext;
  FOffset = 0;
}

void TVirtualStreamList::CheckReadable(Longint Count) const {
  // Comparing what is left with Count, instead of adding Count to the position, cannot overflow
  // for a huge Count.
  if (FSize - Position() < Count) throw EReadError("Read beyond End of Virtual Stream");
  if (FCurrent == nullptr) throw EReadError("Attempted read of empty Virtual Stream");
}

Longint TVirtualStreamList::Read(void* Buffer, Longint Count) {
  if (Count <= 0) return 0;
  CheckReadable(Count);
  char* dest = static_cast<char*>(Buffer);
  Longint done = 0;
  while (Count > 0) {
    // An insert in mid-text leaves the cursor at the end of the new piece, so n can be 0 here; the
    // pass then only steps to the next piece.
    Longint n = std::min(Count, FCurrent->FLength - FOffset);
    if (n > 0) {
      n = FCurrent->ReadData(dest + done, FOffset, n);
      // A stream that ends before its piece does (the file was cut by someone else) would never let
      // the loop finish.
      if (n <= 0) throw EReadError(FCurrent->FStream->ShortReadMessage());
      done += n;
      FOffset += n;
      Count -= n;
    }
    // Runs even when Count has reached 0, so a read ending on a boundary leaves the cursor at
    // offset 0 of the next piece, as Seek does.
    if (FOffset >= FCurrent->FLength) {
      if (FCurrent->FNext != nullptr)
        MoveToNextSegment();
      else if (Count > 0)
        throw EReadError("Read beyond End of Virtual Stream");
    }
  }
  return done;
}

void TVirtualStreamList::CopyTo(TStream& Dest, Longint Count) {
  if (Count <= 0) return;
  CheckReadable(Count);
  // Gathered into large blocks: an edited text has many small pieces, and one write per piece would
  // make saving cost a system call per edit.
  constexpr Longint kBlock = Longint{1} << 20;
  std::vector<char> block(static_cast<size_t>(std::min(Count, kBlock)));
  while (Count > 0) {
    const Longint n = std::min(Count, kBlock);
    Read(block.data(), n);
    Dest.WriteBuffer(block.data(), n);
    Count -= n;
  }
}

// Leaves FOffset stale: the caller must set it from the text position afterwards.
void TVirtualStreamList::PlaceAtTail() {
  FCurrent = FTail;
  FCurrentStart = FTail != nullptr ? FSize - FTail->FLength : 0;
}

std::unique_ptr<TSegmentList> TVirtualStreamList::Extract(Longint Count) {
  auto result = std::make_unique<TSegmentList>();
  const Longint pos = Position();
  if (Count <= 0 || FCurrent == nullptr) return result;
  TStreamSegment* next = SplitAt(FCurrent, FOffset);
  while (next != nullptr && Count > 0) {
    TStreamSegment* seg = next;
    next = seg->FNext;
    if (Count >= seg->FLength) {
      Count -= seg->FLength;
    } else {
      // Only the first Count bytes leave. Cutting 8 bytes at position 4 from pieces of 10 and 5
      // takes 6 and then 2, and the remaining 3 become next.
      next = SplitAt(seg, Count);
      Count = 0;
    }
    result->Append(Unlink(seg));
  }
  if (next != nullptr) {
    FCurrent = next;
    FCurrentStart = pos;
    if (TStreamSegment* before = next->FPrev; before != nullptr) {
      const Longint beforeLength = before->FLength;
      std::unique_ptr<TStreamSegment> unlinked = Unlink(next);
      // Read before the merge, which deletes the piece when it succeeds.
      const Longint nextLength = unlinked->FLength;
      if (before->Merge(unlinked.get())) {
        unlinked.release();  // deleted by the merge
        FCurrent = before;
        FCurrentStart -= beforeLength;
        FSize += nextLength;
      } else {
        InsertAfter(before, std::move(unlinked));
      }
    }
  } else {
    PlaceAtTail();
  }
  // Gives 0 when next stayed separate, and the old length of the piece before it when the two were
  // joined.
  FOffset = pos - FCurrentStart;
  return result;
}

void TVirtualStreamList::InsertSegment(std::unique_ptr<TStreamSegment> Seg) {
  if (Seg == nullptr) return;
  const Longint pos = Position();
  const Longint len = Seg->FLength;
  if (len <= 0) {
    Seg.release()->Release(this);
    return;
  }
  // Also takes the empty list, so FCurrent is not null in the branches below.
  if (pos == FSize) {
    Append(std::move(Seg));
    PlaceAtTail();
  } else if (FOffset == 0) {
    TStreamSegment* seg = Seg.get();
    if (TStreamSegment* before = FCurrent->FPrev; before != nullptr) {
      const Longint beforeLength = before->FLength;
      InsertAfter(before, std::move(Seg));
      // The insert may have merged the new piece away, so seg is only compared, not dereferenced.
      // Inserting 3 bytes at 10 behind a 10-byte piece gives start 10 and offset 3, or start 0 and
      // offset 13 when merged.
      if (before->FNext == seg) {
        FCurrent = seg;
      } else {
        FCurrent = before;
        FCurrentStart -= beforeLength;
      }
    } else {
      InsertFirst(std::move(Seg));
      FCurrent = FHead;
      FCurrentStart = 0;
    }
  } else {
    TStreamSegment* seg = Seg.get();
    SplitAt(FCurrent, FOffset);
    InsertAfter(FCurrent, std::move(Seg));
    if (FCurrent->FNext == seg) {
      FCurrent = seg;
      FCurrentStart = pos;
    }
  }
  FOffset = pos + len - FCurrentStart;
}

void TVirtualStreamList::InsertList(std::unique_ptr<TSegmentList> List) {
  if (List == nullptr) return;
  const Longint len = List->Size();
  const Longint pos = Position();
  if (len <= 0) return;  // List is freed on the way out
  if (FHead == nullptr) {
    InsertListAfter(nullptr, std::move(List));
    PlaceAtTail();
  } else if (pos == FSize) {
    InsertListAfter(FTail, std::move(List));
    PlaceAtTail();
  } else {
    TStreamSegment* at = SplitAt(FCurrent, FOffset);
    if (at == FCurrent && FCurrent != FHead) {
      // Keep the cursor on a piece that a merge with the inserted ones cannot delete.
      FCurrent = FCurrent->FPrev;
      FCurrentStart -= FCurrent->FLength;
    }
    InsertListAfter(at->FPrev, std::move(List));
    // An insert at the front puts a new piece at position 0, so the cursor returns to the head.
    // With any other start it stands before the inserted pieces, and its start still holds for
    // Seek.
    if (FCurrentStart == 0) FCurrent = FHead;
    Seek(pos + len);
  }
  FOffset = pos + len - FCurrentStart;
}
