/*
 * Describes, reads, joins and cuts byte ranges of streams without copying their text. Split
 * shortens a piece and links a clone over the rest behind it, while Merge grows a piece over the
 * one that continues it. Release is where plain and allocated pieces differ.
 */
#include "textstore/stream_segment.h"

#include "platform/file_stream.h"
#include "textstore/free_list.h"

TStreamSegment::TStreamSegment(TStream* AStream, Longint AStart, Longint ALength)
    : FStream(AStream), FStart(AStart), FLength(ALength) {}

std::unique_ptr<TStreamSegment> TStreamSegment::Clone() const {
  return std::make_unique<TStreamSegment>(FStream, FStart, FLength);
}

void TStreamSegment::Release(TSegmentList* /*AList*/) { delete this; }

bool TStreamSegment::Merge(TStreamSegment* ANext) {
  if (ANext == nullptr || ANext->FStream != FStream || FStart + FLength != ANext->FStart) return false;
  FLength += ANext->FLength;
  // Deleted rather than released: the bytes now belong to this piece, so they must not return to a
  // free list.
  delete ANext;
  return true;
}

Longint TStreamSegment::ReadData(void* Buffer, Longint Offset, Longint Count) {
  // Files are read at the absolute offset in one call; other streams are positioned first.
  if (auto* file = dynamic_cast<TFileStream*>(FStream)) return file->ReadAt(FStart + Offset, Buffer, Count);
  FStream->Seek(FStart + Offset, soBeginning);
  return FStream->Read(Buffer, Count);
}

TStreamSegment* TStreamSegment::Split(Longint Offset) {
  if (Offset <= 0) return this;
  if (Offset >= FLength) return FNext;
  // Clone is virtual, so both halves keep the class and owner. Cutting start 100, length 10 at 4
  // leaves 100 to 103 here and 104 to 109 in the second.
  TStreamSegment* second = Clone().release();
  FLength = Offset;
  second->FStart += Offset;
  second->FLength -= Offset;
  second->FNext = FNext;
  second->FPrev = this;
  if (FNext != nullptr) FNext->FPrev = second;
  FNext = second;
  return second;
}

TAllocatedSegment::TAllocatedSegment(TStream* AStream, Longint AStart, Longint ALength, TFreeList* AOwner)
    : TStreamSegment(AStream, AStart, ALength), FOwner(AOwner) {}

std::unique_ptr<TStreamSegment> TAllocatedSegment::Clone() const {
  return std::make_unique<TAllocatedSegment>(FStream, FStart, FLength, FOwner);
}

void TAllocatedSegment::Release(TSegmentList* AList) {
  // The owner deletes directly, since handing the piece back would return it to the very list
  // giving it up.
  if (AList == FOwner || FOwner == nullptr) {
    delete this;
    return;
  }
  FOwner->ReleaseSegment(std::unique_ptr<TAllocatedSegment>(this));
}
