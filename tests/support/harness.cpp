/*
 * Drives a program under test through a headless display, a fake clock and a script of steps. The
 * constructor builds a temporary tree, points three environment variables at it, and installs the
 * clock, the display and an idle hook. The destructor undoes all of this. Steps queued by then and
 * thenModal run one at a time: from pump after each input, or from onIdle when a message loop
 * waits for input. stepDepth_ keeps a running step from starting another. advance moves the clock
 * one due timer at a time. The read-back methods find controls, text and pixels and compare
 * snapshots.
 */
#include "tests/support/harness.h"

#include "platform/system/system.h"
#include "tests/support/snapshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>


namespace telvane::test {

namespace {

// Saved in place of a value for a variable that was unset, so the destructor unsets it again
// instead of setting it.
constexpr const char* kUnset = "\1";

std::tm StartTime(const std::tm& given) {
  // A caller that sets tm_year chooses the start time; otherwise the clock starts at a fixed
  // default, so every run sees the same time.
  if (given.tm_year != 0) return given;
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mday = 5;
  tm.tm_hour = 9;
  return tm;
}

// Takes logical coordinates, scales them to device pixels, and reads one 32-bit pixel with red in
// bits 16 to 23. At scale 2, the point (10,5) reads the device pixel (20,10). Returns 0xFFFFFFFF
// for a missing surface or a point outside it.
COLORREF PixelOf(cairo_surface_t* surface, int x, int y) {
  if (!surface) return 0xFFFFFFFF;
  // Flushing first makes pending drawing visible in the image data.
  cairo_surface_flush(surface);
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  x = static_cast<int>(x * scaleX);
  y = static_cast<int>(y * scaleY);
  int w = cairo_image_surface_get_width(surface);
  int h = cairo_image_surface_get_height(surface);
  if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
  return RGB(static_cast<BYTE>((v >> 16) & 0xFF), static_cast<BYTE>((v >> 8) & 0xFF), static_cast<BYTE>(v & 0xFF));
}

}  // namespace

Harness::Harness() : Harness(Options{}) {}

// The order matters: core is reset before anything is installed, and the clock and display go in
// before the idle hook, which may run steps that use them.
Harness::Harness(const Options& options) : clock_(StartTime(options.localTime)) {
  core::ResetForTests();

  char pattern[] = "/tmp/telvane-test-XXXXXX";
  if (!mkdtemp(pattern)) ADD_FAILURE() << "cannot create a temporary directory";
  root_ = pattern;
  programDir_ = root_ + "/program";
  windowsDir_ = root_ + "/windows";
  machineDir_ = root_ + "/machine";
  // Creation results are ignored; only a failed mkdtemp is reported.
  for (const std::string* dir : {&programDir_, &windowsDir_, &machineDir_}) mkdir(dir->c_str(), 0700);

  const std::pair<const char*, std::string> env[] = {{"TELVANE_WINDIR", windowsDir_},
                                                     {"TELVANE_MACHINE", machineDir_},
                                                     {"TELVANE_DISPLAY", "headless"}};
  for (const auto& [name, value] : env) {
    const char* old = std::getenv(name);
    // The old value is saved before overwriting, so the destructor can put back exactly what was
    // there.
    savedEnv_.emplace_back(name, old ? old : kUnset);
    setenv(name, value.c_str(), 1);
  }

  // A program under test never reaches the machine's real print queues: WIN.INI alone decides.
  system::SetDefaultDeviceProvider(nullptr);

  core::SetClock(&clock_);
  auto headless = std::make_unique<display::HeadlessDisplay>(options.screen, options.scale);
  display_ = headless.get();
  core::InstallDisplay(std::move(headless));
  core::SetIdleHook([this] { return onIdle(); });
}

Harness::~Harness() {
  // Core is reset before the clock is cleared, so nothing left in core can still use clock_ once
  // it is gone.
  core::ResetForTests();
  core::SetClock(nullptr);
  for (const auto& [name, value] : savedEnv_) {
    if (value == kUnset) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing inside a destructor.
  std::filesystem::remove_all(root_, ignored);
}

// --- Running --------------------------------------------------------------------------------

void Harness::runStep() {
  // The step is moved out and popped before it runs. Any steps it queues, including a push_front
  // from advance, therefore land in a settled queue.
  std::function<void()> step = std::move(steps_.front());
  steps_.pop_front();
  ++stepDepth_;
  step();
  --stepDepth_;
}

// Called when a message loop waits for input. With no step left, a waiting modal loop, or any loop
// outside runProgram, counts as a stuck script. In every case WM_QUIT is posted so the loop ends
// instead of hanging.
bool Harness::onIdle() {
  if (!steps_.empty()) {
    runStep();
    return true;
  }
  if (core::ModalLoopDepth() > 0 || !runningProgram_) {
    ADD_FAILURE() << "a message loop waits for input and the script has no step left";
  }
  PostQuitMessage(0);
  return true;
}

void Harness::pump() {
  for (;;) {
    core::PumpPending();
    MSG msg;
    // The filter looks only at WM_QUIT. A quit that no loop will take is recorded in quitSeen_ and
    // removed, so pumping can go on.
    if (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) && msg.message == WM_QUIT) {
      // A running program's loop, or a waiting modal loop, must see the quit message itself.
      if (runningProgram_ || core::ModalLoopDepth() > 0) return;
      quitSeen_ = true;
      PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
      continue;
    }
    // Inside a step, control goes back to the step; the next step starts only after this one
    // returns, through the loop or onIdle.
    if (steps_.empty() || stepDepth_ > 0) return;
    runStep();
  }
}

// Inside a step, the caller is a waiting loop. The clock stops at the first timer due before the
// target, and the rest of the wait is queued as the next step. For example, at now=1000 with
// ms=500 and a timer due at 1200, the clock goes to 1200 and advance(300) runs once the loop has
// handled the timer. Outside a step, each timer due by the target is reached and pumped in turn.
void Harness::advance(std::uint64_t ms) {
  std::uint64_t target = clock_.now() + ms;
  if (stepDepth_ > 0) {
    // Inside a waiting loop: reach the next due timer and let the loop handle it.
    std::optional<std::uint64_t> due = core::NextTimerDue();
    if (due && *due < target) {
      if (*due > clock_.now()) clock_.advance(*due - clock_.now());
      std::uint64_t rest = target - clock_.now();
      steps_.push_front([this, rest] { advance(rest); });
      return;
    }
    clock_.advance(target - clock_.now());
    return;
  }
  for (;;) {
    std::optional<std::uint64_t> due = core::NextTimerDue();
    if (!due || *due > target) break;
    if (*due > clock_.now()) clock_.advance(*due - clock_.now());
    pump();
  }
  if (target > clock_.now()) clock_.advance(target - clock_.now());
  pump();
}

void Harness::then(std::function<void()> step) { steps_.push_back(std::move(step)); }

void Harness::thenModal(std::function<void(HWND)> step) {
  // GetActiveWindow is called when the step runs, not when it is queued, so the step receives the
  // dialog open at that moment.
  steps_.push_back([step = std::move(step)] { step(GetActiveWindow()); });
}

int Harness::runProgram(const std::function<int()>& entry) {
  runningProgram_ = true;
  int result = entry();
  runningProgram_ = false;
  MSG msg;
  // A quit the program's loop did not take is removed, so it cannot end the next loop early.
  if (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quitSeen_ = true;
  return result;
}

// --- Input ----------------------------------------------------------------------------------

void Harness::type(const std::string& cp1252) {
  display_->typeText(cp1252);
  pump();
}

void Harness::key(int vk, unsigned mods) {
  display_->pressKey(vk, mods);
  pump();
}

void Harness::keyDown(int vk) {
  // A key down carries the character for vk with no modifiers; keyUp carries none.
  display_->key(vk, true, display::HeadlessDisplay::CharacterOf(vk, 0));
  pump();
}

void Harness::keyUp(int vk) {
  display_->key(vk, false, 0);
  pump();
}

POINT Harness::screenPoint(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

void Harness::click(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The centre of the client area.
  click(hwnd, {r.right / 2, r.bottom / 2});
}

void Harness::click(HWND hwnd, POINT client) {
  display_->click(screenPoint(hwnd, client));
  pump();
}

void Harness::clickScreen(POINT screen) {
  display_->click(screen);
  pump();
}

void Harness::rightClick(HWND hwnd, POINT client) {
  display_->click(screenPoint(hwnd, client), display::MouseButton::Right);
  pump();
}

void Harness::doubleClick(HWND hwnd, POINT client) {
  display_->doubleClick(screenPoint(hwnd, client));
  pump();
}

void Harness::drag(HWND hwnd, POINT fromClient, POINT toClient) {
  display_->drag(screenPoint(hwnd, fromClient), screenPoint(hwnd, toClient));
  pump();
}

void Harness::clickControl(HWND parent, int id) {
  HWND c = control(parent, id);
  EXPECT_NE(c, nullptr) << "no control " << id;
  if (c) click(c);
}

LRESULT Harness::command(HWND hwnd, int id, int code, HWND controlWindow) {
  // The id goes in the low word and the notification code in the high word. pump then handles
  // whatever the command posted before the result is returned.
  LRESULT r = SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                          reinterpret_cast<LPARAM>(controlWindow));
  pump();
  return r;
}

// --- Reading back ---------------------------------------------------------------------------

HWND Harness::control(HWND parent, int id) {
  // Direct children are searched before any grandchild, so a child with the id wins over a deeper
  // window with the same id.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id) return c;
  }
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (HWND deeper = control(c, id)) return deeper;
  }
  return nullptr;
}

std::string Harness::text(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  // One extra byte for the terminator, which resize drops again. A failed read gives an empty
  // string.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  int got = GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(std::max(got, 0)));
  return s;
}

std::string Harness::text(HWND parent, int id) { return text(control(parent, id)); }

COLORREF Harness::pixelInWindow(HWND hwnd, int x, int y) {
  RECT r;
  GetWindowRect(hwnd, &r);
  // The offsets count from the window's outer corner; pixel counts from the client area.
  return screenPixelOfWindow(hwnd, r.left + x, r.top + y);
}

COLORREF Harness::pixel(HWND hwnd, int x, int y) {
  POINT p = screenPoint(hwnd, {x, y});
  return screenPixelOfWindow(hwnd, p.x, p.y);
}

COLORREF Harness::screenPixelOfWindow(HWND hwnd, int screenX, int screenY) {
  HWND top = hwnd;
  while (GetWindowLong(top, GWL_STYLE) & WS_CHILD) top = GetParent(top);
  auto id = reinterpret_cast<std::uintptr_t>(top);
  RECT r = display_->rect(id);
  return PixelOf(display_->surface(id), screenX - r.left, screenY - r.top);
}

COLORREF Harness::screenPixel(int x, int y) {
  cairo_surface_t* screen = display_->compositeScreen();
  COLORREF c = PixelOf(screen, x, y);
  // compositeScreen hands over a surface that this call must destroy.
  cairo_surface_destroy(screen);
  return c;
}

bool Harness::snapshot(HWND hwnd, const std::string& name, std::source_location where) {
  HWND top = hwnd;
  while (GetWindowLong(top, GWL_STYLE) & WS_CHILD) top = GetParent(top);
  auto id = reinterpret_cast<std::uintptr_t>(top);
  cairo_surface_t* surface = display_->surface(id);
  RECT r;
  GetWindowRect(hwnd, &r);
  // In device pixels: on a screen of scale 2 the picture is twice as large.
  const int scale = display_->scale();
  // The part is sized in device pixels and at least one pixel each way. A 100x50 window at scale 2
  // becomes 200x100. It is then placed at the window's offset within its top-level surface.
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, scale * std::max(1, static_cast<int>(r.right - r.left)),
                                                     scale * std::max(1, static_cast<int>(r.bottom - r.top)));
  cairo_surface_set_device_scale(part, scale, scale);
  if (surface) {
    const RECT topRect = display_->rect(id);
    cairo_t* cr = cairo_create(part);
    cairo_set_source_surface(cr, surface, topRect.left - r.left, topRect.top - r.top);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  // Without a surface, nullptr is passed instead of the blank part.
  const bool matched = MatchSnapshot(surface ? part : nullptr, name, DefaultSnapshotFolders(), where);
  cairo_surface_destroy(part);
  return matched;
}

std::string Harness::withFixedTemporaryName(std::string text) const {
  // mkdtemp filled the last six characters of root_. Putting the Xs back makes text that shows the
  // path the same on every run, so "/tmp/telvane-test-abc123/program" becomes
  // "/tmp/telvane-test-XXXXXX/program". Both names have the same length, which keeps the search
  // position right.
  const std::string fixed = root_.substr(0, root_.size() - 6) + "XXXXXX";
  for (auto at = text.find(root_); at != std::string::npos; at = text.find(root_, at + root_.size())) {
    text.replace(at, root_.size(), fixed);
  }
  return text;
}

void Harness::fixTemporaryName(HWND window, int id) {
  HWND shown = control(window, id);
  SetWindowText(shown, withFixedTemporaryName(text(shown)).c_str());
  // Repaints at once, so a snapshot taken next shows the fixed text.
  UpdateWindow(window);
}

namespace {

std::string Describe(HWND hwnd, const RECT& r) {
  char cls[64] = "";
  GetClassName(hwnd, cls, sizeof cls);
  return std::string(cls) + " " + std::to_string(GetDlgCtrlID(hwnd)) + " \"" + Harness::text(hwnd) + "\" (" +
         std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Touching an edge still counts as inside.
bool Within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

void AppendCutChildren(HWND parent, std::string& out) {
  RECT client;
  GetClientRect(parent, &client);
  POINT origin{0, 0};
  ClientToScreen(parent, &origin);
  // The parent's client area in screen coordinates, to compare with the children's screen
  // rectangles.
  const RECT area{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    if (!Within(r, area)) out += Describe(child, r) + " is cut by its parent; ";
    // Each grandchild is checked against its own parent's client area, not the top window's.
    AppendCutChildren(child, out);
  }
}

}  // namespace

std::string Harness::misfits(HWND top) {
  // Empty when every window fits. Otherwise one clause per misfit, each ending in "; ".
  std::string out;
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT r;
  GetWindowRect(top, &r);
  if (!Within(r, screen)) out += Describe(top, r) + " is off the screen; ";
  AppendCutChildren(top, out);
  return out;
}

bool Harness::snapshotScreen(const std::string& name, std::source_location where) {
  cairo_surface_t* screen = display_->compositeScreen();
  const bool matched = MatchSnapshot(screen, name, DefaultSnapshotFolders(), where);
  cairo_surface_destroy(screen);
  return matched;
}

}  // namespace telvane::test
