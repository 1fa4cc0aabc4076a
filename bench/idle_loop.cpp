// How often an idle program wakes up. A window waits in GetMessage on the real clock for
// 10 seconds with no timer of its own (an end marker fires at 10 s), and the loop's wake-ups are
// counted: the only one expected is the end marker's. A second run adds a 1-second timer and
// expects one wake-up per tick.
//
// Usage: bench_idle_loop [seconds]   (10 when not given)
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/api.h"
#include "platform/display/headless/headless_display.h"

namespace {

constexpr UINT kEnd = 1;
constexpr UINT kTick = 2;

LRESULT IdleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kEnd) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs the loop for `seconds`, with a timer of `tickMs` (0: none); returns the wake-ups and
// the ticks seen.
void Measure(unsigned seconds, UINT tickMs, unsigned long* wakeups, int* ticks) {
  HWND w = CreateWindow("IdleBench", "Idle", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetTimer(w, kEnd, seconds * 1000, nullptr);
  if (tickMs) SetTimer(w, kTick, tickMs, nullptr);
  unsigned long before = telvane::core::LoopWakeups();
  *ticks = 0;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.wParam == kTick) ++*ticks;
    DispatchMessage(&msg);
  }
  *wakeups = telvane::core::LoopWakeups() - before;
  DestroyWindow(w);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seconds = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 10;
  if (seconds == 0) seconds = 10;
  telvane::core::InstallDisplay(std::make_unique<telvane::display::HeadlessDisplay>());
  WNDCLASS wc;
  wc.lpfnWndProc = IdleProc;
  wc.lpszClassName = "IdleBench";
  RegisterClass(&wc);

  unsigned long wakeups = 0;
  int ticks = 0;
  Measure(seconds, 0, &wakeups, &ticks);
  std::printf("idle %u s, no timer: %lu wake-ups besides the end marker (aim: 0)\n", seconds, wakeups - 1);
  Measure(seconds, 1000, &wakeups, &ticks);
  std::printf("idle %u s, 1 s timer: %lu wake-ups for %d ticks (aim: one a tick)\n", seconds, wakeups - 1, ticks);
  return 0;
}
