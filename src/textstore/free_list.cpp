/*
 * Recycles byte ranges of one stream: released pieces wait in the inherited list by start offset,
 * allocation cuts from them before extending FEnd, and storing writes into the range obtained.
 */
#include "textstore/free_list.h"

TFreeList::TFreeList(std::unique_ptr<TStream> AStream) : FStream(std::move(AStream)) {}

TFreeList::~TFreeList() {
  FStream.reset();
  // Released on behalf of this list itself, so the ranges are freed rather than queued again.
  Clear();
}

std::unique_ptr<TAllocatedSegment> TFreeList::Allocate(Longint Size) {
  if (FStream == nullptr || Size <= 0) return nullptr;
  for (TStreamSegment* range = FHead; range != nullptr; range = range->FNext) {
    if (range->FLength >= Size) {
      SplitAt(range, Size);
      return std::unique_ptr<TAllocatedSegment>(static_cast<TAllocatedSegment*>(Unlink(range).release()));
    }
  }
  // No free range is long enough: with FEnd 100, a request for 20 yields 100..119 and moves FEnd
  // to 120.
  auto seg = std::make_unique<TAllocatedSegment>(FStream.get(), FEnd, Size, this);
  FEnd += Size;
  return seg;
}

void TFreeList::ReleaseSegment(std::unique_ptr<TAllocatedSegment> Seg) {
  if (Seg == nullptr) return;
  TStreamSegment* following = FHead;
  while (following != nullptr && following->FStart < Seg->FStart) following = following->FNext;
  if (following != nullptr) {
    InsertAfter(following->FPrev, std::move(Seg));
  } else if (Seg->FStart + Seg->FLength == FEnd) {
    // With 60..79 free and FEnd 100, releasing 80..99 lowers FEnd to 80; 60..79 stays listed.
    FEnd -= Seg->FLength;
  } else {
    Append(std::move(Seg));
  }
}

TMemoryBuffer::TMemoryBuffer() : TFreeList(std::make_unique<TMemoryStream>()) {}

std::unique_ptr<TAllocatedSegment> TMemoryBuffer::Store(const void* Buffer, Longint Count) {
  std::unique_ptr<TAllocatedSegment> seg = Allocate(Count);
  if (seg != nullptr) {
    // A reused range may lie before earlier writes, so the position is set each time.
    FStream->Seek(seg->FStart, soBeginning);
    FStream->WriteBuffer(Buffer, Count);
  }
  return seg;
}
