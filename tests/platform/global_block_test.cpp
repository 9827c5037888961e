/*
 * Checks the movable memory block: zero filling, counted locks, resizing and the handing over of
 * ownership. Memory is reached through Lock, which must be paired with Unlock or left to a
 * TGlobalBlockLock, and a block can be resized only while its lock count is zero.
 */
#include "platform/global_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

// The range includes from and excludes to, so an empty range counts as zero.
bool AllZero(const char* p, Longint from, Longint to) {
  for (Longint i = from; i < to; ++i)
    if (p[i] != 0) return false;
  return true;
}

TEST(GlobalBlock, NewBlockIsZeroFilledAndLockCounts) {
  TGlobalBlock block(100);
  EXPECT_EQ(block.Size(), 100);
  char* p = block.Lock();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 0, 100));
  EXPECT_EQ(block.Lock(), p);
  EXPECT_EQ(block.LockCount(), 2);
  // The result tells whether the block is still locked: the count goes from 2 to 1 here, and the
  // next call brings it to 0 and gives false.
  EXPECT_TRUE(block.Unlock());
  EXPECT_FALSE(block.Unlock());
  EXPECT_FALSE(block.Unlock());  // never below zero
  EXPECT_EQ(block.LockCount(), 0);
}

TEST(GlobalBlock, EmptyBlockCannotBeLocked) {
  TGlobalBlock empty;
  EXPECT_EQ(empty.Lock(), nullptr);
  EXPECT_EQ(empty.LockCount(), 0);
  TGlobalBlock zero(0);
  EXPECT_TRUE(zero.IsEmpty());
  TGlobalBlockLock lock(zero);
  EXPECT_EQ(lock.Data(), nullptr);
}

TEST(GlobalBlock, ResizeKeepsBytesZeroesNewOnesAndIsRefusedWhileLocked) {
  TGlobalBlock block(4);
  std::memcpy(block.Lock(), "abcd", 4);
  EXPECT_FALSE(block.Resize(1000));
  EXPECT_EQ(block.Size(), 4);
  block.Unlock();
  ASSERT_TRUE(block.Resize(1000));
  {
    TGlobalBlockLock lock(block);
    EXPECT_EQ(std::memcmp(lock.Data(), "abcd", 4), 0);
    EXPECT_TRUE(AllZero(lock.Data(), 4, 1000));
    EXPECT_EQ(block.LockCount(), 1);
  }
  EXPECT_EQ(block.LockCount(), 0);
  ASSERT_TRUE(block.Resize(2));
  // Growing again must not bring back the old "cd": the four bytes after "ab" have to be zero.
  ASSERT_TRUE(block.Resize(6));
  EXPECT_EQ(std::memcmp(block.Lock(), "ab\0\0\0\0", 6), 0);
  block.Unlock();
  ASSERT_TRUE(block.Resize(0));
  EXPECT_TRUE(block.IsEmpty());
}

TEST(GlobalBlock, MoveHandsOverMemoryAndLocks) {
  TGlobalBlock a(8);
  char* p = a.Lock();
  TGlobalBlock b(std::move(a));
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Size(), 0);
  EXPECT_EQ(b.Size(), 8);
  EXPECT_EQ(b.LockCount(), 1);
  EXPECT_EQ(b.Lock(), p);
  TGlobalBlock c(3);
  c = std::move(b);
  // Both locks, one taken through a and one through b, moved along with the memory; the three
  // bytes c had before are gone.
  EXPECT_EQ(c.LockCount(), 2);
  EXPECT_EQ(c.Size(), 8);
}

}  // namespace
