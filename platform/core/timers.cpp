// Timers. A due timer is not a queued message: the loop makes a WM_TIMER of it when nothing
// else is waiting, so at most one tick per timer is ever pending, and the periods missed while
// the program was busy collapse into that one tick.
#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/internal.h"

namespace telvane::core {

namespace {

// A bound on the timers of one process, whatever a program asks for.
constexpr std::size_t kMaxTimers = 1024;

std::vector<Timer>::iterator FindTimer(HWND hwnd, UINT id) {
  auto& timers = State().timers;
  return std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

}  // namespace

std::optional<std::uint64_t> NextTimerDue() {
  const auto& timers = State().timers;
  if (timers.empty()) return std::nullopt;
  std::uint64_t due = timers.front().due;
  for (const Timer& t : timers) due = std::min(due, t.due);
  return due;
}

bool TakeDueTimer(MSG* msg, HWND filter, bool remove) {
  Core& c = State();
  std::uint64_t now = GetClock().now();
  Timer* best = nullptr;
  for (Timer& t : c.timers) {
    if (t.due > now) continue;
    if (filter && !(t.hwnd && IsDescendant(filter, t.hwnd))) continue;
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return false;
  msg->hwnd = best->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  msg->lParam = reinterpret_cast<LPARAM>(best->proc);
  msg->time = static_cast<DWORD>(now);
  msg->pt = c.cursor;
  if (remove) best->due = now + best->period;
  return true;
}

void KillTimersOf(HWND hwnd) {
  auto& timers = State().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

}  // namespace telvane::core

using namespace telvane::core;

namespace telvane::core {
namespace {

UINT StartTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc, bool system) {
  Core& c = State();
  if (hwnd && !Find(hwnd)) return 0;
  if (!hwnd) {
    if (!proc) return 0;
    id = c.nextThreadTimerId++;
  }
  UINT period = std::max<UINT>(elapseMs, 1);
  auto existing = FindTimer(hwnd, id);
  if (existing != c.timers.end()) {
    existing->period = period;
    existing->due = GetClock().now() + period;
    existing->proc = proc;
    existing->system = system;
    return id ? id : 1;
  }
  const auto counted = std::count_if(c.timers.begin(), c.timers.end(), [](const Timer& t) { return !t.system; });
  bool limited = !system && c.timerLimit >= 0 && counted >= c.timerLimit;
  if (limited || c.timers.size() >= kMaxTimers) return 0;
  c.timers.push_back({hwnd, id, period, GetClock().now() + period, proc, system});
  return id ? id : 1;
}

}  // namespace

UINT SetSystemTimer(HWND hwnd, UINT id, UINT elapseMs) {
  return hwnd ? StartTimer(hwnd, id, elapseMs, nullptr, true) : 0;
}

}  // namespace telvane::core

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
  return StartTimer(hwnd, id, elapseMs, proc, false);
}

BOOL KillTimer(HWND hwnd, UINT id) {
  Core& c = State();
  auto it = FindTimer(hwnd, id);
  if (it == c.timers.end()) return FALSE;
  c.timers.erase(it);
  return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(GetClock().now()); }

DWORD GetCurrentTime() { return GetTickCount(); }
