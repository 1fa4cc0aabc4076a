// zmonitor: the office's notice monitor.
//
// It keeps one hidden top-level window of class ZelkMonitor on this machine and prints a line
// for every message posted to it: the local time, the message number with its name, and both
// parameters. The setup program posts it WM_USER+1 when the user list was saved; a client posts
// WM_TIMER after it sent a message or finished a reading that moved new messages. Nothing is
// ever answered: the programs work the same whether a monitor runs or not.
//
// Ctrl+C, SIGTERM or SIGHUP end it cleanly: the window is destroyed, so its record leaves the
// machine registry before the program exits.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/api.h"
#include "platform/core/clock.h"
#include "platform/display/display.h"

namespace {

const char kClassName[] = "ZelkMonitor";

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // Nothing can be done about a full pipe here; one byte in it is enough.
  [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
}

// The monitor shows nothing, so it needs no screen: its display only turns the signals above
// into the end of the session.
class SignalDisplay : public telvane::display::Display {
 public:
  int fd() const override { return signalPipe[0]; }
  bool dispatchEvents() override {
    char buffer[16];
    bool signalled = false;
    while (read(signalPipe[0], buffer, sizeof buffer) > 0) signalled = true;
    if (signalled && sink_) sink_->sessionEndEvent();
    return signalled;
  }
};

const char* MessageName(UINT message) {
  switch (message) {
    case WM_TIMER: return "WM_TIMER";
    case WM_USER + 1: return "WM_USER+1";
    case WM_USER + 2: return "WM_USER+2";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_ENDSESSION: return "WM_ENDSESSION";
    default: return message >= WM_USER ? "WM_USER+n" : "message";
  }
}

void PrintMessage(const MSG& msg) {
  std::tm now = telvane::core::GetClock().localTime();
  std::printf("%02d:%02d:%02d %u (0x%04X) %s wParam=%lu lParam=%ld\n", now.tm_hour, now.tm_min,
              now.tm_sec, msg.message, msg.message, MessageName(msg.message),
              static_cast<unsigned long>(msg.wParam), static_cast<long>(msg.lParam));
  std::fflush(stdout);
}

LRESULT MonitorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ENDSESSION:
      if (wParam) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_TIMER:   // posted by a client; the monitor has no timer of its own
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

bool InstallSignals() {
  if (pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  return true;
}

}  // namespace

int main() {
  if (!InstallSignals()) {
    std::perror("zmonitor: signal pipe");
    return 1;
  }
  telvane::core::InstallDisplay(std::make_unique<SignalDisplay>());

  WNDCLASS wc{};
  wc.lpfnWndProc = MonitorProc;
  wc.lpszClassName = kClassName;
  if (!RegisterClass(&wc)) {
    std::fprintf(stderr, "zmonitor: cannot register the window class\n");
    return 1;
  }
  HWND hwnd = CreateWindow(kClassName, "ZELK Monitor", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                           nullptr, nullptr);
  if (!hwnd) {
    std::fprintf(stderr, "zmonitor: cannot create its window\n");
    return 1;
  }
  std::printf("zmonitor: watching as window %016llx\n",
              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd)));
  std::fflush(stdout);

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.hwnd == hwnd) PrintMessage(msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
