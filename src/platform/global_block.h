#pragma once
// A movable block of bytes for clipboard data and large copies. The block's memory may move when it is
// resized, so its address is only valid between Lock and the matching Unlock; while it is locked it
// cannot be resized. New bytes are always zero, so text written into a block of Size + 1 bytes stays
// NUL-terminated.
#include <cstddef>

#include "platform/types.h"

class TGlobalBlock {
 public:
  // An empty block: Size 0, no memory; it cannot be locked.
  TGlobalBlock() = default;
  // A zero-filled block of Size bytes (Size <= 0 gives an empty block). Raises std::bad_alloc when the
  // memory is not available.
  explicit TGlobalBlock(Longint Size);
  ~TGlobalBlock();

  // Moving hands over memory and lock count; the source becomes empty. A locked block may be moved:
  // its address does not change.
  TGlobalBlock(TGlobalBlock&& Other) noexcept;
  TGlobalBlock& operator=(TGlobalBlock&& Other) noexcept;
  TGlobalBlock(const TGlobalBlock&) = delete;
  TGlobalBlock& operator=(const TGlobalBlock&) = delete;

  // Size in bytes.
  Longint Size() const { return FSize; }
  bool IsEmpty() const { return FData == nullptr; }

  // The address of the first byte, valid until the matching Unlock; each Lock raises the lock count.
  // An empty block cannot be locked: the result is nullptr and the lock count is unchanged.
  char* Lock();
  // Lowers the lock count (never below 0). The result is True while the block is still locked.
  bool Unlock();
  int LockCount() const { return FLockCount; }

  // Changes the size; bytes up to the smaller size are kept, new bytes are zero, the memory may move.
  // NewSize <= 0 frees the memory. Refused (result False, nothing changed) while the block is locked or
  // when the memory is not available.
  bool Resize(Longint NewSize);

 private:
  void Free() noexcept;

  char* FData = nullptr;
  Longint FSize = 0;
  int FLockCount = 0;
};

// Keeps a block locked for a scope: Lock in the constructor, Unlock in the destructor (also when an
// exception passes). Data() is nullptr when the block could not be locked.
class TGlobalBlockLock {
 public:
  explicit TGlobalBlockLock(TGlobalBlock& Block) : FBlock(Block), FData(Block.Lock()) {}
  ~TGlobalBlockLock() {
    if (FData != nullptr) FBlock.Unlock();
  }
  TGlobalBlockLock(const TGlobalBlockLock&) = delete;
  TGlobalBlockLock& operator=(const TGlobalBlockLock&) = delete;

  char* Data() const { return FData; }

 private:
  TGlobalBlock& FBlock;
  char* FData;
};
