// Movable global memory.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/system/system.h"

namespace {

using telvane::system::FailNextGlobalAllocs;
using telvane::system::LiveGlobalBlocks;

// The count of live blocks is taken before each test and compared after it, so any block a test
// forgets to free fails that test. The failure seam is disarmed first, so an armed count never
// reaches a later test.
class GlobalMemory : public ::testing::Test {
 protected:
  void SetUp() override { blocksBefore_ = LiveGlobalBlocks(); }
  void TearDown() override {
    FailNextGlobalAllocs(0);
    EXPECT_EQ(LiveGlobalBlocks(), blocksBefore_) << "a test leaked a block";
  }
  std::size_t blocksBefore_ = 0;
};

TEST_F(GlobalMemory, ZeroInitLockAndSize) {
  HGLOBAL block = GlobalAlloc(GHND, 32);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 32u);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // A second lock returns the same address and raises the lock count to two. That is why the first
  // GlobalUnlock below still returns TRUE.
  EXPECT_TRUE(GlobalLock(block) == bytes);
  EXPECT_TRUE(GlobalUnlock(block));    // still locked once
  EXPECT_FALSE(GlobalUnlock(block));   // now unlocked
  EXPECT_FALSE(GlobalUnlock(block));   // not locked at all
  // GlobalFree gives nullptr on success; on failure it hands the handle back, as the stale-handle
  // test shows.
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST_F(GlobalMemory, ReAllocKeepsContentsAndZeroFillsTheGrowth) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  std::memcpy(GlobalLock(block), "0123456789abcdef", 16);
  GlobalUnlock(block);
  // Growing from 16 to 32 bytes keeps the handle. With GMEM_ZEROINIT, bytes 16 to 31 come back
  // zero while bytes 0 to 15 keep the copied text.
  ASSERT_EQ(GlobalReAlloc(block, 32, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  auto* bytes = static_cast<char*>(GlobalLock(block));
  EXPECT_EQ(std::memcmp(bytes, "0123456789abcdef", 16), 0);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << i;
  GlobalUnlock(block);
  // Shrinking with no flags succeeds because the block is unlocked at this point.
  ASSERT_EQ(GlobalReAlloc(block, 4, 0), block);
  EXPECT_EQ(GlobalSize(block), 4u);
  GlobalFree(block);
}

TEST_F(GlobalMemory, LockedBlockDoesNotMoveWithoutPermission) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  void* address = GlobalLock(block);
  // The block holds one lock, and GMEM_MOVEABLE is not passed, so growing to 1 MiB is refused.
  // Size and address stay as they were.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  EXPECT_EQ(GlobalLock(block), address);
  // Two unlocks match the lock taken above plus the one inside the size check on the previous
  // line.
  GlobalUnlock(block);
  GlobalUnlock(block);
  GlobalFree(block);
}

// Once freed, a handle is refused by every call: lock gives nullptr, size gives 0, realloc gives
// nullptr. A second free returns the handle to signal failure.
TEST_F(GlobalMemory, StaleAndUnknownHandlesAreRefused) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalReAlloc(block, 16, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalFree(block), block);   // freeing twice is reported
  HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_NE(next, block);                // handles are not reused
  GlobalFree(next);
}

TEST_F(GlobalMemory, FailureSeamMakesTheNextAllocationsFail) {
  // Two failures are armed but only one is used; resetting to 0 then disarms the other, so the
  // next allocation succeeds.
  FailNextGlobalAllocs(2);
  EXPECT_EQ(GlobalAlloc(GHND, 16), nullptr);
  HGLOBAL survivor = nullptr;
  FailNextGlobalAllocs(0);
  survivor = GlobalAlloc(GHND, 16);
  ASSERT_NE(survivor, nullptr);
  std::memcpy(GlobalLock(survivor), "kept", 5);
  GlobalUnlock(survivor);

  // One armed failure makes exactly this growth fail. The later realloc of the same block shows
  // the count has been used up.
  FailNextGlobalAllocs(1);
  EXPECT_EQ(GlobalReAlloc(survivor, 64, GMEM_MOVEABLE | GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GlobalSize(survivor), 16u);   // a failed growth leaves the block as it was
  EXPECT_STREQ(static_cast<char*>(GlobalLock(survivor)), "kept");
  GlobalUnlock(survivor);
  EXPECT_EQ(GlobalReAlloc(survivor, 64, GMEM_MOVEABLE), survivor);   // the seam is used up
  GlobalFree(survivor);
}

}  // namespace
