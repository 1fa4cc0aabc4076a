// Sending and posting, the message queue and the loop.
//
// Retrieval order, as programs expect it: posted messages, then input, then the quit message,
// then WM_PAINT for windows with an invalid area, then WM_TIMER for due timers. When nothing is
// there, GetMessage gives the idle hook a chance and then blocks in poll() on the display's
// descriptor, the machine socket and the next timer deadline: an idle program does not wake.
// A source is read only when poll() says it has something: the one that woke the loop, or, when
// the loop looks without having slept, what a poll() that does not wait finds.
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/core/internal.h"

namespace telvane::core {

bool MatchesFilter(const MSG& msg, HWND filter, UINT min, UINT max) {
  if (filter && !(msg.hwnd && IsDescendant(filter, msg.hwnd))) return false;
  if (min == 0 && max == 0) return true;
  return msg.message >= min && msg.message <= max;
}

void RemoveQueuedFor(HWND hwnd) {
  auto& q = State().posted;
  for (auto it = q.begin(); it != q.end();) {
    it = it->hwnd == hwnd ? q.erase(it) : it + 1;
  }
}

namespace {

bool InRange(UINT message, UINT min, UINT max) { return (min == 0 && max == 0) || (message >= min && message <= max); }

struct Sources {
  pollfd fds[2]{};
  nfds_t count = 0;
  int display = -1;   // index in fds, -1 when the display has no descriptor
  int machine = -1;
};

Sources SourcesToWatch() {
  Core& c = State();
  Sources s;
  int displayFd = c.display ? c.display->fd() : -1;
  if (displayFd >= 0) {
    s.display = static_cast<int>(s.count);
    s.fds[s.count++] = {displayFd, POLLIN, 0};
  }
  int machineFd = MachineFd();
  if (machineFd >= 0) {
    s.machine = static_cast<int>(s.count);
    s.fds[s.count++] = {machineFd, POLLIN, 0};
  }
  return s;
}

bool Readable(const Sources& s, int index) {
  return index >= 0 && (s.fds[index].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}

// What the last poll() found, to be read by the next retrieval.
void NoteReady(const Sources& s) {
  Core& c = State();
  c.readyKnown = true;
  c.displayReady = s.display < 0 || Readable(s, s.display);
  c.machineReady = Readable(s, s.machine);
}

void PollSources() {
  Core& c = State();
  if (!c.readyKnown) {
    Sources s = SourcesToWatch();
    if (s.count > 0 && poll(s.fds, s.count, 0) < 0) return;
    NoteReady(s);
  }
  c.readyKnown = false;
  // A display without a descriptor (the headless screen) delivers as it is given input.
  if (c.display && c.displayReady) c.display->dispatchEvents();
  if (c.machineReady) ReceiveMachineMessages();
}

bool TakePosted(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  auto& q = State().posted;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!MatchesFilter(*it, filter, min, max)) continue;
    *msg = *it;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

bool TakePaint(MSG* msg, HWND filter, UINT min, UINT max) {
  if (!InRange(WM_PAINT, min, max)) return false;
  // A window whose frame alone needs drawing gets it at once; the loop then looks again.
  for (int guard = 0; guard < 10000; ++guard) {
    HWND h = NextWindowToPaint();
    if (!h) return false;
    Window* w = Find(h);
    if (!w->needsPaint) {
      PaintNonClientNow(*w);
      continue;
    }
    if (filter && !IsDescendant(filter, h)) return false;
    *msg = MSG{h, WM_PAINT, 0, 0, GetTickCount(), State().cursor};
    return true;
  }
  return false;
}

bool Retrieve(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  Core& c = State();
  PollSources();
  if (TakePosted(msg, filter, min, max, remove)) return true;
  if (TakeInput(msg, filter, min, max, remove)) return true;
  if (c.quitPending) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(c.quitCode), 0, GetTickCount(), c.cursor};
    if (remove) c.quitPending = false;
    return true;
  }
  if (TakePaint(msg, filter, min, max)) return true;
  if (InRange(WM_TIMER, min, max) && TakeDueTimer(msg, filter, remove)) return true;
  return false;
}

// Sleeps until a descriptor is readable or the next timer is due.
void Block() {
  Core& c = State();
  Sources sources = SourcesToWatch();
  int timeout = -1;
  Clock& clock = GetClock();
  if (std::optional<std::uint64_t> due = NextTimerDue()) {
    std::uint64_t now = clock.now();
    timeout = *due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(*due - now, 24u * 3600u * 1000u));
    if (clock.isVirtual()) timeout = -1;
  }
  if (timeout < 0 && sources.count == 0 && clock.isVirtual()) {
    std::fprintf(stderr, "message loop: nothing can ever arrive (virtual clock, no idle hook)\n");
    std::abort();
  }
  int r = poll(sources.fds, sources.count, timeout);
  if (r < 0 && errno != EINTR) std::perror("poll");
  if (r >= 0) NoteReady(sources);
  ++c.wakeups;
}

bool RunIdleHook() {
  Core& c = State();
  if (!c.idleHook) return false;
  // The hook may replace itself; keep the running one alive.
  std::function<bool()> hook = c.idleHook;
  return hook();
}

struct ModalScope {
  ModalScope() { ++State().modalDepth; }
  ~ModalScope() { --State().modalDepth; }
};

}  // namespace

bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& preTranslate) {
  ModalScope scope;
  while (!done()) {
    MSG msg;
    FreeGraveyardIfIdle();
    if (!Retrieve(&msg, nullptr, 0, 0, true)) {
      // Whatever the idle hook did may have ended the loop: look at `done` again first.
      if (!RunIdleHook()) Block();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (preTranslate && preTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return true;
}

int PumpPending() {
  int count = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++count;
  }
  return count;
}

}  // namespace telvane::core

using namespace telvane::core;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  Core& c = State();
  ++c.sendDepth;
  LRESULT r = CallProc(w->proc, hwnd, message, wParam, lParam);
  --c.sendDepth;
  return r;
}

BOOL InSendMessage() { return State().sendDepth > 0 ? TRUE : FALSE; }

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsForeign(hwnd)) return PostToOtherProcess(hwnd, message, wParam, lParam) ? TRUE : FALSE;
  if (hwnd && !Find(hwnd)) return FALSE;
  Core& c = State();
  c.posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), c.cursor});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Core& c = State();
  c.quitPending = true;
  c.quitCode = exitCode;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return FALSE;
  FreeGraveyardIfIdle();
  for (;;) {
    if (Retrieve(msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    if (!RunIdleHook()) Block();
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  FreeGraveyardIfIdle();
  return Retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  MSG msg;
  while (!Retrieve(&msg, nullptr, 0, 0, false)) {
    if (!RunIdleHook()) Block();
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // The character the key produced travels in the scan-code byte of lParam.
  auto ch = static_cast<unsigned char>((static_cast<std::uint64_t>(msg->lParam) >> 16) & 0xFF);
  if (!ch) return FALSE;
  UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  Core& c = State();
  // The character comes next, before anything posted after the key.
  c.posted.push_front(MSG{msg->hwnd, charMessage, ch, msg->lParam, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    Core& c = State();
    ++c.callDepth;
    proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
    --c.callDepth;
    return 0;
  }
  Window* w = Find(msg->hwnd);
  if (!w) return 0;
  LRESULT r = CallProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A procedure that answers WM_PAINT without BeginPaint would get it again for ever.
  if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
  return r;
}
