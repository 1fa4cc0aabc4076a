// startup_timer: how long a program takes to put its first window on the X screen, and how much
// memory it holds then. Runs the program, waits for the first top-level window to be mapped
// (watching the root window, so the server tells the moment itself), lets the program settle,
// reads its VmRSS, ends it, and prints "milliseconds kilobytes".
//
//   startup_timer PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <string>

namespace {

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Waits until `dpy` has an event or `ms` milliseconds passed.
bool WaitEvent(Display* dpy, int ms) {
  if (XPending(dpy) > 0) return true;
  pollfd p{ConnectionNumber(dpy), POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_timer PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "startup_timer: cannot open the display\n");
    return 1;
  }
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);

  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    // The program's own chatter (font warnings and the like) is not part of the figures.
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  long elapsed = -1;
  while (elapsed < 0) {
    if (!WaitEvent(dpy, 100)) {
      int status;
      if (waitpid(child, &status, WNOHANG) == child) {
        std::fprintf(stderr, "startup_timer: %s ended before showing a window\n", argv[1]);
        return 1;
      }
      continue;
    }
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == MapNotify && !e.xmap.override_redirect) {
      elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    }
  }
  // The first window is up; the program finishes painting it before its memory is read.
  usleep(300 * 1000);
  long rss = ResidentKilobytes(child);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  std::printf("%ld %ld\n", elapsed, rss);
  XCloseDisplay(dpy);
  return 0;
}
