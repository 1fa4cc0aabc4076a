// A bound on code that must never wait: while a Watchdog lives, the test process is ended by
// SIGALRM after `seconds`. A test of an open that must not block on a pipe then fails at once
// (the test program dies with "Alarm clock") instead of hanging the run.
#pragma once

#include <unistd.h>

#include <csignal>

namespace telvane::test {

class Watchdog {
 public:
  explicit Watchdog(unsigned seconds) {
    std::signal(SIGALRM, SIG_DFL);
    ::alarm(seconds);
  }
  ~Watchdog() { ::alarm(0); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

}  // namespace telvane::test
