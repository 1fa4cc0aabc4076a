// startup_timer: how long a program takes to the first complete paint of its first window on X,
// and how much memory it holds then, seen from outside the program, so that any program is
// measured the same way.
//
// The clock starts just before the program is started. The first complete paint is the last
// change to the screen's pixels that the program makes once its first top-level window is mapped,
// before the screen then stays unchanged for the quiet period: the X server reports every change
// of pixels in any window through the DAMAGE extension on the root window, and the time is taken
// when the report arrives. The quiet period (250 ms unless given) is shorter than a caret's blink,
// so a blinking caret does not hide the end of the paint. At its end the program's VmRSS is read,
// and the program is ended: by SIGTERM, or by the signal given (SIGINT ends a program under
// callgrind at once, where SIGTERM would have it close its windows first).
//
// Nothing else may draw on the server while a program is measured: use a private one.
//
//   startup_timer [--quiet MS] [--signal NUMBER] PROGRAM [ARGS...]
//
// Prints "PAINT_MS MAP_MS RSS_KB": milliseconds to the first complete paint and to the map of
// the first window, and the resident kilobytes. Exit code 0, or 1 when the program ended or
// showed nothing within 20 seconds, 2 on wrong usage.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLimitMs = 20000;
// Before the start, the screen must have been unchanged this long (the previous program's windows
// going away repaint the root window).
constexpr double kSettleMs = 100;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Waits until `dpy` has an event or `ms` milliseconds passed.
bool WaitEvent(Display* dpy, double ms) {
  if (XPending(dpy) > 0) return true;
  pollfd p{ConnectionNumber(dpy), POLLIN, 0};
  return poll(&p, 1, ms < 0 ? 0 : static_cast<int>(ms) + 1) > 0 && XPending(dpy) > 0;
}

class Watch {
 public:
  Watch(Display* dpy, int damageEvent) : dpy_(dpy), damageEvent_(damageEvent) {
    damage_ = XDamageCreate(dpy_, DefaultRootWindow(dpy_), XDamageReportNonEmpty);
    XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
    XSync(dpy_, False);
  }

  // Reads one event: a top-level window mapped (not a menu), or pixels changed.
  enum class Seen { Nothing, Map, Paint };
  Seen next() {
    XEvent e;
    XNextEvent(dpy_, &e);
    if (e.type == damageEvent_ + XDamageNotify) {
      // The reported area is taken away, so that the next change is reported again.
      XDamageSubtract(dpy_, damage_, None, None);
      return Seen::Paint;
    }
    if (e.type == MapNotify && !e.xmap.override_redirect) return Seen::Map;
    return Seen::Nothing;
  }

  // Reads events until none came for `ms` milliseconds.
  void settle(double ms) {
    auto last = Clock::now();
    while (MsSince(last) < ms) {
      if (WaitEvent(dpy_, ms - MsSince(last)) && next() != Seen::Nothing) last = Clock::now();
    }
  }

 private:
  Display* dpy_;
  int damageEvent_;
  Damage damage_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  double quietMs = 250;
  int endSignal = SIGTERM;
  int first = 1;
  for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
    if (std::strcmp(argv[first], "--quiet") == 0) {
      quietMs = std::atof(argv[first + 1]);
    } else if (std::strcmp(argv[first], "--signal") == 0) {
      endSignal = std::atoi(argv[first + 1]);
    } else {
      quietMs = -1;   // an unknown option
      break;
    }
  }
  if (first >= argc || quietMs <= 0 || endSignal <= 0 || endSignal >= NSIG) {
    std::fprintf(stderr, "usage: startup_timer [--quiet MS] [--signal NUMBER] PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "startup_timer: cannot open the display\n");
    return 1;
  }
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    std::fprintf(stderr, "startup_timer: the X server has no DAMAGE extension\n");
    return 1;
  }
  Watch watch(dpy, damageEvent);
  watch.settle(kSettleMs);

  const auto start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    // The program's own chatter (font warnings and the like) is not part of the figures.
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execvp(argv[first], argv + first);
    _exit(127);
  }
  if (child < 0) {
    std::perror("startup_timer: fork");
    return 1;
  }
  double mapped = -1, painted = -1;
  const char* failure = nullptr;
  for (;;) {
    const double now = MsSince(start);
    if (painted >= 0 && now - painted >= quietMs) break;
    if (now > kLimitMs) {
      failure = mapped < 0 ? "showed no window" : "never painted";
      break;
    }
    if (!WaitEvent(dpy, painted >= 0 ? quietMs - (now - painted) : 100)) {
      if (waitpid(child, nullptr, WNOHANG) == child) {
        child = 0;
        failure = "ended before its first complete paint";
        break;
      }
      continue;
    }
    switch (watch.next()) {
      case Watch::Seen::Map:
        if (mapped < 0) mapped = MsSince(start);
        break;
      case Watch::Seen::Paint:
        if (mapped >= 0) painted = MsSince(start);
        break;
      case Watch::Seen::Nothing: break;
    }
  }
  const long rss = child > 0 ? ResidentKilobytes(child) : -1;
  if (child > 0) {
    kill(child, endSignal);
    waitpid(child, nullptr, 0);
  }
  XCloseDisplay(dpy);
  if (failure) {
    std::fprintf(stderr, "startup_timer: %s %s\n", argv[first], failure);
    return 1;
  }
  std::printf("%.1f %.1f %ld\n", painted, mapped, rss);
  return 0;
}
