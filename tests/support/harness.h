// In-process program tests on the headless screen.
//
// A Harness gives a test a fresh window system: the headless screen (640 x 480 unless asked
// otherwise), a virtual clock, and temporary program, Windows and machine directories
// (TELVANE_WINDIR and TELVANE_MACHINE point at the last two while it lives; a program test hands
// programDir() to the program as its directory). Input
// is injected as a user makes it and then pumped: every input call returns when the program has
// nothing more to do. Nothing sleeps and there is one thread.
//
// Nested modal loops (dialogs, message boxes, menus) are answered by *steps*: functions queued
// with `then` (or `thenModal`, which gets the modal window). Whenever a loop waits for input, the
// next step runs; a step typically clicks, types or advances the clock. A modal loop that waits
// with no step left fails the test and is ended (the quit message unwinds every loop).
//
//   telvane::test::Harness h;
//   HWND frame = CreateFrame();                         // the program's own set-up
//   h.thenModal([&](HWND box) {                         // the box that Send opens...
//     EXPECT_EQ(h.text(box, 403), "Message sent");
//     h.key(VK_RETURN);                                 // ...is answered with Enter
//   });
//   h.clickControl(sheet, IDC_SEND);                    // returns when all is done
//   h.advance(90'000);                                  // timers due in that span fire in order
//   EXPECT_EQ(h.text(frame), "Telvane - Ann Lee");
//   h.snapshot(frame, "frame.png");                    // compared with its reference
//
// A whole program entry can run too: `h.runProgram([] { return ZelkMain(...); })` runs it on
// the test thread; the steps queued before drive it, and when its own loop waits with no step
// left the harness posts the quit message, so the entry returns its exit code.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/window.h"
#include "platform/display/headless/headless_display.h"

namespace telvane::test {

// The screens every window of the programs is checked on: the smallest they are made for, the
// usual ones, and a HiDPI screen at twice the scale.
struct ScreenCase {
  SIZE device;
  int scale;
  const char* name;   // for test and picture names
};
inline constexpr ScreenCase kEveryScreen[] = {
    {{640, 350}, 1, "640x350"}, {{640, 480}, 1, "640x480"}, {{1024, 768}, 1, "1024x768"}, {{1920, 1080}, 2, "1920x1080x2"}};

class Harness {
 public:
  struct Options {
    SIZE screen{640, 480};   // in device pixels
    // The local time the virtual clock starts at (2026-01-05 09:00:00 when left zero).
    std::tm localTime{};
    int scale = 1;   // device pixels per pixel of the programs, each way
  };

  Harness();
  explicit Harness(const Options& options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  core::VirtualClock& clock() { return clock_; }
  display::HeadlessDisplay& display() { return *display_; }
  const std::string& programDir() const { return programDir_; }   // ends without a slash
  const std::string& windowsDir() const { return windowsDir_; }
  const std::string& machineDir() const { return machineDir_; }

  // --- Running ------------------------------------------------------------------------------
  // Dispatches everything that is ready, running queued steps whenever nothing is, until there
  // is neither. No time passes.
  void pump();
  // Moves the clock forward by `ms`. Timers due within the span fire at their own times, in
  // order, each followed by a pump. Inside a step (that is, inside a waiting loop) it moves the
  // clock only to the next due timer and queues the rest of the span as the next step, so the
  // loop handles each tick itself.
  void advance(std::uint64_t ms);
  void then(std::function<void()> step);
  void thenModal(std::function<void(HWND modal)> step);   // gets the active window
  std::size_t pendingSteps() const { return steps_.size(); }
  // Runs a program entry on this thread; returns its result.
  int runProgram(const std::function<int()>& entry);

  // --- Input (each call pumps afterwards) -----------------------------------------------------
  static constexpr unsigned kShift = display::HeadlessDisplay::kShift;
  static constexpr unsigned kControl = display::HeadlessDisplay::kControl;
  static constexpr unsigned kAlt = display::HeadlessDisplay::kAlt;
  void type(const std::string& cp1252);
  void key(int vk, unsigned mods = 0);
  void keyDown(int vk);
  void keyUp(int vk);
  void click(HWND hwnd);                 // the centre of its client area
  void click(HWND hwnd, POINT client);   // client coordinates of hwnd
  void clickScreen(POINT screen);
  void rightClick(HWND hwnd, POINT client);
  void doubleClick(HWND hwnd, POINT client);
  void drag(HWND hwnd, POINT fromClient, POINT toClient);
  void clickControl(HWND parent, int id);   // the child with that id, at its centre
  // Sends WM_COMMAND(MAKEWPARAM(id, code), control) to the window, then pumps.
  LRESULT command(HWND hwnd, int id, int code = 0, HWND control = nullptr);

  // --- Reading back ---------------------------------------------------------------------------
  static HWND control(HWND parent, int id);   // a descendant with that id, 0 when none
  static std::string text(HWND hwnd);
  static std::string text(HWND parent, int id);
  static bool visible(HWND hwnd) { return IsWindowVisible(hwnd) != FALSE; }
  static bool enabled(HWND hwnd) { return IsWindowEnabled(hwnd) != FALSE; }
  // A pixel at client coordinates of `hwnd`, as its top-level window's surface holds it (the
  // top-left device pixel of it on a scaled screen).
  COLORREF pixel(HWND hwnd, int x, int y);
  COLORREF pixelInWindow(HWND hwnd, int x, int y);   // window coordinates (non-client area too)
  COLORREF screenPixel(int x, int y);
  // A snapshot of a window (its whole window rectangle) or of the composited screen, in device
  // pixels, compared with its committed reference (see tests/support/snapshot.h): `name` is the
  // picture's file name, e.g. "setup_users.png". A difference or a missing reference fails the
  // test here; the result says whether the picture matched.
  bool snapshot(HWND hwnd, const std::string& name, std::source_location where = std::source_location::current());
  bool snapshotScreen(const std::string& name, std::source_location where = std::source_location::current());
  // `text` with the random end of the temporary folders' name ("/tmp/telvane-test-" and six
  // characters) as XXXXXX. A test whose window shows a path under them puts this text in the
  // window before the snapshot, so that the picture is the same at every run.
  std::string withFixedTemporaryName(std::string text) const;
  // Control `id` of `window` shows its text so, drawn at once.
  void fixTemporaryName(HWND window, int id);
  const std::vector<UINT>& beeps() const { return display_->beeps(); }
  // What of a top-level window does not fit: the window itself off the screen, or a window
  // inside it cut by its parent's client area (hidden ones included, since they may show).
  // Empty when everything fits.
  static std::string misfits(HWND top);
  // Whether the program posted the quit message. Outside runProgram the harness takes the
  // message out of the queue (so pumping goes on) and remembers it here.
  bool quitPosted() const { return quitSeen_; }

 private:
  bool onIdle();
  void runStep();
  POINT screenPoint(HWND hwnd, POINT client);
  COLORREF screenPixelOfWindow(HWND hwnd, int screenX, int screenY);

  core::VirtualClock clock_;
  display::HeadlessDisplay* display_ = nullptr;   // owned by the core while installed
  std::deque<std::function<void()>> steps_;
  int stepDepth_ = 0;
  bool runningProgram_ = false;
  bool quitSeen_ = false;
  std::string root_, programDir_, windowsDir_, machineDir_;
  std::vector<std::pair<std::string, std::string>> savedEnv_;   // name, value ("\1" = unset)
};

// The harness's options for one of those screens.
inline Harness::Options OptionsFor(const ScreenCase& screen) {
  Harness::Options options;
  options.screen = screen.device;
  options.scale = screen.scale;
  return options;
}

}  // namespace telvane::test
