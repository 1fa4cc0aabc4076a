// The clipboard functions over the display: ownership of the blocks, the open/close protocol,
// and the text that reaches (and comes from) the screen's clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/api.h"
#include "platform/display/headless/headless_display.h"

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  // Each test gets a fresh 640 by 480 headless display; the raw pointer kept here lets the test
  // read and set the screen's clipboard text directly.
  void SetUp() override {
    telvane::core::ResetForTests();
    auto display = std::make_unique<telvane::display::HeadlessDisplay>(SIZE{640, 480});
    display_ = display.get();
    telvane::core::InstallDisplay(std::move(display));
  }
  void TearDown() override {
    // Closes the clipboard first in case a test ended with it open; CloseClipboard just returns
    // false when it is not open.
    CloseClipboard();
    telvane::core::ResetForTests();
  }

  static HGLOBAL Block(const char* bytes, std::size_t size) {
    // Moveable block filled with the given bytes and left unlocked, as SetClipboardData takes it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
  }
  static std::string Text(HANDLE block) {
    auto* text = static_cast<const char*>(GlobalLock(block));
    // Copies up to the first zero byte; a block that does not lock gives an empty string.
    std::string copy = text ? text : "";
    GlobalUnlock(block);
    return copy;
  }

  telvane::display::HeadlessDisplay* display_ = nullptr;
};

TEST_F(ClipboardTest, CopiedTextReachesTheScreenAndTheBlockBelongsToTheClipboard) {
  // 15 bytes: 14 characters and the terminating zero.
  HGLOBAL block = Block("Call Ann\r\nat 5", 15);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(display_->clipboardText(), "Call Ann\r\nat 5");
  // The clipboard owns the block after SetClipboardData, so it is not freed on close.
  EXPECT_NE(GlobalSize(block), 0u);   // still alive: the clipboard holds it

  // The next copy frees the block the clipboard held.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  // A size of 0 shows EmptyClipboard freed the block the clipboard held, and the screen's text is
  // cleared too.
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(display_->clipboardText(), "");
}

TEST_F(ClipboardTest, OnlyOneOpenerAndOnlyWhileOpen) {
  HGLOBAL block = Block("x", 2);
  // Without an open clipboard every call fails: empty, set, get and close.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  // A second open fails while the first is still open.
  EXPECT_FALSE(OpenClipboard(nullptr));
  // Only text is taken: a bitmap format is refused and the block stays the caller's, freed below.
  EXPECT_EQ(SetClipboardData(2 /* CF_BITMAP */, block), nullptr);
  EXPECT_TRUE(CloseClipboard());
  GlobalFree(block);
}

TEST_F(ClipboardTest, ATextWithoutItsZeroStopsAtTheBlockEnd) {
  // Four bytes and no zero: the text read stops at the block's end.
  HGLOBAL block = Block("abcd", 4);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  EXPECT_EQ(display_->clipboardText(), "abcd");
}

TEST_F(ClipboardTest, PastingReadsWhatAnotherProgramCopied) {
  // Text another program copied reaches GetClipboardData byte for byte.
  display_->setClipboardText("Caf\xE9");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE first = GetClipboardData(CF_TEXT);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Text(first), "Caf\xE9");
  display_->setClipboardText("");
  // Once the screen's clipboard is empty, no text is available even while it is open.
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
}

}  // namespace
