// zmonitor: the office's notice monitor, and its optional forwarding service.
//
//   zmonitor                          prints the notices the programs post to it
//   zmonitor --forward [--interval SECONDS] [--no-inotify]
//                                     forwards new telephone messages by e-mail (ZFORWARD.INI)
//   zmonitor --help | --version
//
// It keeps one hidden top-level window of class ZelkMonitor on this machine. The setup program
// posts it WM_USER+1 when the user list was saved; a client posts WM_TIMER after it sent a
// message or finished a reading that moved new messages. Nothing is ever answered: the programs
// work the same whether a monitor runs or not.
//
// Plain, it prints a line for every message posted to it: the local time, the message number
// with its name, and both parameters.
//
// With --forward it watches the user folders of the office in its program directory and mails
// each new message file of a user with an address once (see forwarder.h). It looks at once when
// a program on this machine posts it a notice or inotify reports a new file in a folder on a
// local file system, and lists the folders inotify cannot fully watch every SECONDS (default 30).
// --no-inotify lists every folder that way, for file systems that fool the local-disk test. What
// it does goes to standard error (the journal, when systemd runs it).
//
// Ctrl+C, SIGTERM or SIGHUP end it cleanly: the window is destroyed, so its record leaves the
// machine registry before the program exits. A message being sent is finished first.
#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/api.h"
#include "platform/core/clock.h"
#include "platform/display/display.h"
#include "store/office_setting.h"
#include "tools/zmonitor/folder_watch.h"
#include "tools/zmonitor/forwarder.h"
#include "tools/zmonitor/log.h"
#include "version.h"

namespace {

namespace fw = telvane::forward;

const char kClassName[] = "ZelkMonitor";

// The monitor's own messages and timers. Clients post WM_TIMER with wParam 0, never these ids.
constexpr UINT kPassMessage = WM_USER + 0x100;   // run the pass that was asked for
constexpr UINT_PTR kRetryTimer = 1;              // a pass asked to be run again at a time
constexpr UINT_PTR kListTimer = 2;               // list the folders inotify does not watch

struct Options {
  bool forward = false;
  bool inotify = true;
  unsigned intervalSeconds = 30;
};

// The forwarding service, when the monitor runs with --forward.
struct ForwardService {
  std::unique_ptr<fw::Forwarder> forwarder;
  std::unique_ptr<fw::FolderWatch> watch;
  unsigned intervalSeconds = 30;
  HWND hwnd = nullptr;
  fw::PassRequest request;    // what the next pass is to list
  bool passPosted = false;
  bool listing = false;       // the list timer runs
};

ForwardService* gForward = nullptr;
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // Nothing can be done about a full pipe here; one byte in it is enough.
  [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
}

std::uint64_t SteadyMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

void RequestPass(bool allFolders, const std::vector<std::uint16_t>& folders = {}) {
  ForwardService& f = *gForward;
  f.request.allFolders |= allFolders;
  f.request.folders.insert(folders.begin(), folders.end());
  if (!f.passPosted) f.passPosted = PostMessage(f.hwnd, kPassMessage, 0, 0) != FALSE;
}

void RunPass() {
  ForwardService& f = *gForward;
  f.passPosted = false;
  const fw::PassRequest request = std::exchange(f.request, {});
  const fw::PassOutcome outcome = f.forwarder->Pass(request, SteadyMs());

  // Folders of new users get their watch; folders inotify cannot see get listed.
  f.watch->Sync(f.forwarder->UserIds());
  const bool listing = !f.watch->Unwatched().empty() || !f.watch->OfficeWatched();
  if (listing != f.listing) {
    if (listing) {
      SetTimer(f.hwnd, kListTimer, f.intervalSeconds * 1000, nullptr);
    } else {
      KillTimer(f.hwnd, kListTimer);
    }
    f.listing = listing;
  }
  if (outcome.wakeAtMs) {
    // Counted from now: sending may have taken a while.
    const std::uint64_t now = SteadyMs();
    const std::uint64_t wait = *outcome.wakeAtMs > now ? *outcome.wakeAtMs - now : 1;
    SetTimer(f.hwnd, kRetryTimer, static_cast<UINT>(std::min<std::uint64_t>(wait, 3600000)), nullptr);
  } else {
    KillTimer(f.hwnd, kRetryTimer);
  }
}

// The monitor shows nothing, so it needs no screen: its display only turns the signals above
// into the end of the session, and, when it forwards, hands on what inotify reports.
class MonitorDisplay : public telvane::display::Display {
 public:
  explicit MonitorDisplay(int watchFd) : watchFd_(watchFd) {
    if (watchFd_ < 0) return;
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    for (int fd : {signalPipe[0], watchFd_}) {
      epoll_event event {};
      event.events = EPOLLIN;
      event.data.fd = fd;
      ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    }
  }
  ~MonitorDisplay() override {
    if (epoll_ >= 0) ::close(epoll_);
  }
  int fd() const override { return epoll_ >= 0 ? epoll_ : signalPipe[0]; }
  bool dispatchEvents() override {
    // The epoll set needs no draining: reading both descriptors empties it.
    if (gForward != nullptr && watchFd_ >= 0) {
      const fw::FolderWatch::Changes changes = gForward->watch->Read();
      if (changes.any()) {
        RequestPass(changes.everything || changes.office,
                    {changes.folders.begin(), changes.folders.end()});
      }
    }
    char buffer[16];
    bool signalled = false;
    while (read(signalPipe[0], buffer, sizeof buffer) > 0) signalled = true;
    if (signalled && sink_) sink_->sessionEndEvent();
    return signalled;
  }

 private:
  int watchFd_ = -1;
  int epoll_ = -1;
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

// What a notice or a timer means to the forwarding service.
void ForwardOnMessage(HWND hwnd, UINT message, WPARAM wParam) {
  if (message == kPassMessage) {
    RunPass();
  } else if (message == WM_TIMER && wParam == kRetryTimer) {
    KillTimer(hwnd, kRetryTimer);
    RequestPass(false);
  } else if (message == WM_TIMER && wParam == kListTimer) {
    RequestPass(false, gForward->watch->Unwatched());
  } else if (message == WM_TIMER || message == WM_USER + 1) {
    // A client sent or read messages, or the user list was saved: look everywhere now.
    RequestPass(true);
  }
}

LRESULT MonitorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (gForward != nullptr) ForwardOnMessage(hwnd, message, wParam);
  switch (message) {
    case WM_ENDSESSION:
      if (wParam) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_TIMER:   // posted by a client, or the forwarding's own timers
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
  // A mail server that drops the connection must not end the monitor.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

constexpr const char* kUsage =
    "usage: zmonitor\n"
    "       zmonitor --forward [--interval SECONDS] [--no-inotify]\n"
    "       zmonitor --help | --version\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Help() {
  std::fputs(kUsage, stdout);
  std::fputs("Prints the notices the programs of this machine post to the monitor, or with\n"
             "--forward mails the office's new telephone messages (ZFORWARD.INI).\n"
             "See zmonitor(1).\n",
             stdout);
  return 0;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--forward") {
      options.forward = true;
    } else if (arg == "--no-inotify") {
      options.inotify = false;
    } else if (arg == "--interval" && i + 1 < argc) {
      char* end = nullptr;
      const unsigned long seconds = std::strtoul(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || seconds < 1 || seconds > 86400) return false;
      options.intervalSeconds = static_cast<unsigned>(seconds);
    } else {
      return false;
    }
  }
  // The forwarding options mean nothing without --forward.
  return options.forward || (options.inotify && argc == 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view option = argc > 1 ? argv[1] : "";
  if (option == "--help") return Help();
  if (option == "--version") {
    std::printf("zmonitor (Telvane) %s\n", TELVANE_VERSION);
    return 0;
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();
  if (!InstallSignals()) {
    std::perror("zmonitor: signal pipe");
    return 1;
  }

  static ForwardService service;
  if (options.forward) {
    const telvane::store::Office& office = telvane::store::ThisOffice();
    if (!office.problem.empty()) {
      std::fprintf(stderr, "zmonitor: %s\n", office.problem.c_str());
      return 1;
    }
    auto opened = fw::Forwarder::Open(office.dir, &fw::MakeSmtpSender);
    if (!opened) {
      std::fprintf(stderr, "zmonitor: %s\n", opened.error.c_str());
      return 1;
    }
    service.forwarder = std::move(*opened.value);
    service.watch = std::make_unique<fw::FolderWatch>(service.forwarder->programDir(), options.inotify);
    service.intervalSeconds = options.intervalSeconds;
    gForward = &service;
  }
  telvane::core::InstallDisplay(
      std::make_unique<MonitorDisplay>(gForward != nullptr ? service.watch->fd() : -1));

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
  if (gForward != nullptr) {
    service.hwnd = hwnd;
    RequestPass(true);
  }

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.hwnd == hwnd && gForward == nullptr) PrintMessage(msg);
    DispatchMessage(&msg);
  }
  gForward = nullptr;
  return static_cast<int>(msg.wParam);
}
