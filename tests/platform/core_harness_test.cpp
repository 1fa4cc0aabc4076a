// The program test harness itself: steps answering nested loops, running a program entry,
// the directories and the environment it sets up, and snapshots compared with references.
#include <gtest/gtest-spi.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/core_fixture.h"
#include "tests/support/snapshot.h"

namespace telvane::coretest {
namespace {

using HarnessUse = CoreTest;

// Trace: the click's WM_LBUTTONDOWN opens the outer loop, and the harness runs step 1 inside it.
// Step 1 opens the inner loop, in which step 2 sees depth 2 and ends it. Step 3 then ends the
// outer loop, and only then does the reaction push 3. Each step runs in the innermost waiting
// loop.
TEST_F(HarnessUse, StepsAnswerNestedModalLoopsInOrder) {
  HWND frame = MakeTop();
  std::vector<int> order;
  int depthSeen = 0;
  bool outerDone = false, innerDone = false;
  // A click on the frame opens a modal loop that opens a second one: the steps answer both.
  CurrentReaction() = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (hwnd != frame || m != WM_LBUTTONDOWN) return false;
    telvane::core::RunModalLoop([&] { return outerDone; });
    order.push_back(3);
    return false;
  };
  h.then([&] {
    order.push_back(1);
    telvane::core::RunModalLoop([&] { return innerDone; });
  });
  h.then([&] {
    depthSeen = telvane::core::ModalLoopDepth();
    order.push_back(2);
    innerDone = true;
  });
  h.then([&] { outerDone = true; });
  h.click(frame, {20, 20});
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(depthSeen, 2);
  EXPECT_EQ(h.pendingSteps(), 0u);
}

// No step is queued and the predicate never turns true. The harness reports the nonfatal failure,
// RunModalLoop returns false, and a quit is posted. The frame is left alive.
TEST_F(HarnessUse, AModalLoopWithoutAnswerFailsAndIsEnded) {
  HWND frame = MakeTop();
  bool returned = false;
  EXPECT_NONFATAL_FAILURE(
      {
        returned = !telvane::core::RunModalLoop([] { return false; });
        h.pump();
      },
      "script has no step left");
  EXPECT_TRUE(returned);
  EXPECT_TRUE(h.quitPosted());
  EXPECT_TRUE(IsWindow(frame));
}

// A span of 10000 ms at a 3000 ms interval would hold three ticks. The loop's predicate turns true
// at the first, so it returns there.
TEST_F(HarnessUse, AdvanceInsideAStepLetsTheWaitingLoopHandleEachTick) {
  HWND frame = MakeTop();
  SetTimer(frame, 2, 3000, nullptr);
  bool closed = false;
  CurrentReaction() = [&](HWND, UINT m, WPARAM id, LPARAM, LRESULT&) {
    if (m == WM_TIMER && id == 2) closed = true;
    return false;
  };
  h.then([&] { h.advance(10'000); });
  EXPECT_TRUE(telvane::core::RunModalLoop([&] { return closed; }));
  EXPECT_EQ(Of(frame, WM_TIMER).size(), 1u) << "the loop ended at the first tick";
  EXPECT_EQ(h.pendingSteps(), 1u) << "the rest of the span is still queued";
}

// Writes the frame out before looping so the test can inspect it after the program returns.
// TranslateMessage here turns typed keys into the WM_CHAR messages the test reads. The class name
// is CoreTest::kClass, so every message is logged.
int ProgramEntry(HWND* frameOut) {
  HWND frame = CreateWindow("CoreTestWindow", "Program", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 200, 100,
                            nullptr, nullptr, nullptr, nullptr);
  *frameOut = frame;
  SetFocus(frame);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

// Alt+F4 closes the frame through default handling. The reaction posts quit code 4 on the
// top-level WM_DESTROY, which GetMessage turns into the loop's exit and runProgram's result.
TEST_F(HarnessUse, RunsAProgramEntryDrivenBySteps) {
  HWND frame = nullptr;
  CurrentReaction() = [](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_DESTROY && GetParent(hwnd) == nullptr) PostQuitMessage(4);
    return false;
  };
  h.then([&] { h.type("hi"); });
  h.then([&] { h.key(VK_F4, Harness::kAlt); });
  EXPECT_EQ(h.runProgram([&] { return ProgramEntry(&frame); }), 4);
  EXPECT_FALSE(IsWindow(frame));
  std::string typed;
  for (const Logged& l : Of(frame, WM_CHAR)) typed += static_cast<char>(l.wParam);
  EXPECT_EQ(typed, "hi");
}

TEST_F(HarnessUse, AProgramEndsWhenTheScriptRunsOut) {
  HWND frame = nullptr;
  // With no steps, the harness ends the program with quit code 0.
  EXPECT_EQ(h.runProgram([&] { return ProgramEntry(&frame); }), 0);
  EXPECT_TRUE(IsWindow(frame)) << "the quit message ends the loop, not the windows";
}

TEST_F(HarnessUse, DirectoriesAndEnvironment) {
  EXPECT_TRUE(std::filesystem::is_directory(h.programDir()));
  EXPECT_STREQ(std::getenv("TELVANE_WINDIR"), h.windowsDir().c_str());
  EXPECT_STREQ(std::getenv("TELVANE_MACHINE"), h.machineDir().c_str());
  // The machine directory must be readable, writable and searchable by its owner only (0700).
  EXPECT_EQ(std::filesystem::status(h.machineDir()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

// Trace: the clock starts at 18:12:16, and after 1500 ms it reads 18:12:17.5, so the seconds show
// 17.
TEST(HarnessClock, StartsAtTheGivenLocalTime) {
  telvane::test::Harness::Options options;
  options.localTime.tm_year = 2026 - 1900;
  options.localTime.tm_mon = 2;
  options.localTime.tm_mday = 4;
  options.localTime.tm_hour = 18;
  options.localTime.tm_min = 12;
  options.localTime.tm_sec = 16;
  telvane::test::Harness h(options);
  h.advance(1500);
  std::tm now = telvane::core::GetClock().localTime();
  EXPECT_EQ(now.tm_hour, 18);
  EXPECT_EQ(now.tm_min, 12);
  EXPECT_EQ(now.tm_sec, 17);
}

// Snapshots against references in folders of the test's own.
class SnapshotReferences : public ::testing::Test {
 protected:
  // The test runs in its own temporary folder. TELVANE_UPDATE_SNAPSHOTS is saved and cleared so
  // that an update mode set outside cannot turn mismatches into rewritten references; the
  // destructor restores it and removes the folder tree.
  SnapshotReferences() {
    char pattern[] = "/tmp/telvane-snapshots-XXXXXX";
    root_ = mkdtemp(pattern) ? pattern : "";
    folders_ = {root_ + "/references", root_ + "/output"};
    std::filesystem::create_directories(folders_.references);
    const char* update = std::getenv("TELVANE_UPDATE_SNAPSHOTS");
    if (update) savedUpdate_ = update;
    unsetenv("TELVANE_UPDATE_SNAPSHOTS");
  }
  ~SnapshotReferences() override {
    std::filesystem::remove_all(root_);
    if (savedUpdate_) setenv("TELVANE_UPDATE_SNAPSHOTS", savedUpdate_->c_str(), 1);
  }

  // A grey picture of 20 x 10 pixels, or of the given size, with the given pixels changed.
  struct Picture {
    // Painted 192 grey, i.e. 0xC0C0C0. Cairo must flush before raw pixel writes and be told of
    // them by mark_dirty afterwards, or it may use stale contents.
    explicit Picture(std::vector<std::pair<POINT, std::uint32_t>> changed = {}, SIZE size = {20, 10})
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy)) {
      cairo_t* cr = cairo_create(surface);
      cairo_set_source_rgb(cr, 192 / 255.0, 192 / 255.0, 192 / 255.0);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_flush(surface);
      for (const auto& [at, rgb] : changed) Set(surface, at, rgb);
      cairo_surface_mark_dirty(surface);
    }
    ~Picture() { cairo_surface_destroy(surface); }
    cairo_surface_t* surface;
  };
  // In RGB24 each pixel is one 32-bit word whose top byte is unused, so rgb is given as 0xRRGGBB.
  static void Set(cairo_surface_t* surface, POINT at, std::uint32_t rgb) {
    unsigned char* row = cairo_image_surface_get_data(surface) + at.y * cairo_image_surface_get_stride(surface);
    reinterpret_cast<std::uint32_t*>(row)[at.x] = rgb;
  }
  // The top byte is masked off so results compare as 0xRRGGBB. If the file does not load, the
  // expectation fails and 0 is returned.
  static std::uint32_t Get(const std::string& png, POINT at) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS) << png;
    std::uint32_t rgb = 0;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      const unsigned char* row = cairo_image_surface_get_data(surface) + at.y * cairo_image_surface_get_stride(surface);
      rgb = reinterpret_cast<const std::uint32_t*>(row)[at.x] & 0xFFFFFF;
    }
    cairo_surface_destroy(surface);
    return rgb;
  }
  void GivenReference(const Picture& picture) {
    ASSERT_EQ(cairo_surface_write_to_png(picture.surface, Reference().c_str()), CAIRO_STATUS_SUCCESS);
  }
  std::string Reference() const { return folders_.references + "/box.png"; }
  std::string Shot() const { return folders_.output + "/box.png"; }
  std::string Difference() const { return folders_.output + "/box.diff.png"; }

  std::string root_;
  telvane::test::SnapshotFolders folders_;
  std::optional<std::string> savedUpdate_;
};

TEST_F(SnapshotReferences, APictureWithinTheToleranceMatchesAndIsWrittenForALook) {
  GivenReference(Picture());
  // Raises the lowest byte, blue, by exactly the tolerance. The shot is written even on a match.
  const std::uint32_t nearly = 0xC0C0C0 + telvane::test::kSnapshotChannelTolerance;
  EXPECT_TRUE(telvane::test::MatchSnapshot(Picture({{{3, 4}, nearly}}).surface, "box.png", folders_));
  EXPECT_EQ(Get(Shot(), {3, 4}), nearly);
  EXPECT_FALSE(std::filesystem::exists(Difference()));
}

TEST_F(SnapshotReferences, ADifferenceFailsNamingThePictureAndWritesADifferencePicture) {
  GivenReference(Picture());
  // Trace: (3,4) is off by the tolerance plus one and (15,8) by 192, which is grey down to black.
  // That makes 2 pixels in x 3..15, y 4..8, as the expected message states.
  const std::uint32_t beyond = 0xC0C0C0 + telvane::test::kSnapshotChannelTolerance + 1;
  const Picture changed({{{3, 4}, beyond}, {{15, 8}, 0x000000}});
  bool matched = true;
  EXPECT_NONFATAL_FAILURE(matched = telvane::test::MatchSnapshot(changed.surface, "box.png", folders_),
                          "snapshot box.png differs from its reference: 2 pixels differ (by up to 192 in a "
                          "channel), within x 3..15, y 4..8");
  EXPECT_FALSE(matched);
  EXPECT_EQ(Get(Difference(), {3, 4}), 0xFF0000u);
  EXPECT_EQ(Get(Difference(), {15, 8}), 0xFF0000u);
  EXPECT_NE(Get(Difference(), {0, 0}), 0xFF0000u) << "a pixel that matches";
  EXPECT_EQ(Get(Reference(), {3, 4}), 0xC0C0C0u) << "the reference stays";
  // The message names every file to look at.
  EXPECT_NONFATAL_FAILURE(telvane::test::MatchSnapshot(changed.surface, "box.png", folders_), Reference());
  EXPECT_NONFATAL_FAILURE(telvane::test::MatchSnapshot(changed.surface, "box.png", folders_), Shot());
  EXPECT_NONFATAL_FAILURE(telvane::test::MatchSnapshot(changed.surface, "box.png", folders_), Difference());
  // Once it matches again, the old difference picture goes.
  EXPECT_TRUE(telvane::test::MatchSnapshot(Picture().surface, "box.png", folders_));
  EXPECT_FALSE(std::filesystem::exists(Difference()));
}

TEST_F(SnapshotReferences, AnotherSizeFails) {
  GivenReference(Picture());
  // The two extra rows of 20 pixels make the 40 differing pixels.
  EXPECT_NONFATAL_FAILURE(telvane::test::MatchSnapshot(Picture({}, {20, 12}).surface, "box.png", folders_),
                          "it is 20x12, the reference 20x10; 40 pixels differ");
}

TEST_F(SnapshotReferences, AMissingReferenceFailsAndSaysHowToMakeIt) {
  EXPECT_NONFATAL_FAILURE(telvane::test::MatchSnapshot(Picture().surface, "box.png", folders_),
                          "snapshot box.png has no reference");
  EXPECT_NONFATAL_FAILURE(telvane::test::MatchSnapshot(Picture().surface, "box.png", folders_),
                          "scripts/update-snapshots.sh");
  EXPECT_FALSE(std::filesystem::exists(Reference()));
  EXPECT_TRUE(std::filesystem::exists(Shot()));
}

// In update mode, a missing reference is written and a changed one overwritten, and each call
// reports a match. After unsetting, the rewritten reference matches the changed picture.
TEST_F(SnapshotReferences, UpdateModeWritesMissingAndChangedReferences) {
  setenv("TELVANE_UPDATE_SNAPSHOTS", "1", 1);
  EXPECT_TRUE(telvane::test::MatchSnapshot(Picture().surface, "box.png", folders_));
  EXPECT_EQ(Get(Reference(), {3, 4}), 0xC0C0C0u);
  EXPECT_TRUE(telvane::test::MatchSnapshot(Picture({{{3, 4}, 0x102030}}).surface, "box.png", folders_));
  EXPECT_EQ(Get(Reference(), {3, 4}), 0x102030u);
  unsetenv("TELVANE_UPDATE_SNAPSHOTS");
  EXPECT_TRUE(telvane::test::MatchSnapshot(Picture({{{3, 4}, 0x102030}}).surface, "box.png", folders_));
}

}  // namespace
}  // namespace telvane::coretest
