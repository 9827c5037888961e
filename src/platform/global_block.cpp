/*
 * Owns one zero-filled heap buffer with its size and lock count. Free resets all three together,
 * and the destructor, move assignment and Resize rely on it to leave a valid empty block. Resize
 * works only at lock count 0, since realloc may move the bytes.
 */
#include "platform/global_block.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

TGlobalBlock::TGlobalBlock(Longint Size) {
  if (Size <= 0) return;
  FData = static_cast<char*>(std::calloc(static_cast<size_t>(Size), 1));
  if (FData == nullptr) throw std::bad_alloc();
  FSize = Size;
}

TGlobalBlock::~TGlobalBlock() { Free(); }

TGlobalBlock::TGlobalBlock(TGlobalBlock&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)),
      FSize(std::exchange(Other.FSize, 0)),
      FLockCount(std::exchange(Other.FLockCount, 0)) {}

TGlobalBlock& TGlobalBlock::operator=(TGlobalBlock&& Other) noexcept {
  if (this != &Other) {
    Free();
    FData = std::exchange(Other.FData, nullptr);
    FSize = std::exchange(Other.FSize, 0);
    FLockCount = std::exchange(Other.FLockCount, 0);
  }
  return *this;
}

void TGlobalBlock::Free() noexcept {
  std::free(FData);
  FData = nullptr;
  FSize = 0;
  FLockCount = 0;
}

char* TGlobalBlock::Lock() {
  if (FData == nullptr) return nullptr;
  ++FLockCount;
  return FData;
}

bool TGlobalBlock::Unlock() {
  if (FLockCount > 0) --FLockCount;
  return FLockCount > 0;
}

bool TGlobalBlock::Resize(Longint NewSize) {
  if (FLockCount > 0) return false;
  if (NewSize <= 0) {
    Free();
    return true;
  }
  char* data = static_cast<char*>(std::realloc(FData, static_cast<size_t>(NewSize)));
  // A failed realloc leaves the old memory allocated, so FData keeps its value until the result is
  // known to be good.
  if (data == nullptr) return false;
  // realloc does not clear what it adds: growing from 10 to 16 bytes zeroes bytes 10 to 15.
  if (NewSize > FSize) std::memset(data + FSize, 0, static_cast<size_t>(NewSize - FSize));
  FData = data;
  FSize = NewSize;
  return true;
}
