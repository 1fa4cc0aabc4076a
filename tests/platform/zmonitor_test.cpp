// zmonitor as a separate process: found by its class, prints what is posted to it, and leaves
// the machine registry when it is told to end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/api.h"
#include "tests/support/harness.h"

namespace {

class MonitorProcess {
 public:
  MonitorProcess() {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      execl(TELVANE_ZMONITOR, "zmonitor", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~MonitorProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // The next line the monitor printed, or "" when none came within 10 seconds.
  std::string readLine() {
    std::string line;
    while (true) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 10'000) != 1) return "";
      char c;
      if (read(out_, &c, 1) != 1) return "";
      if (c == '\n') return line;
      line += c;
    }
  }

  // Ends the monitor as Ctrl+C would and returns its exit status.
  int interrupt() {
    kill(pid_, SIGINT);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(Zmonitor, PrintsEveryPostedNoticeAndLeavesTheMachineWhenInterrupted) {
  telvane::test::Harness h;   // our own temporary machine directory, shared with the child
  MonitorProcess monitor;
  ASSERT_NE(monitor.readLine().find("zmonitor: watching as window"), std::string::npos);

  HWND found = FindWindow("ZelkMonitor", nullptr);
  ASSERT_NE(found, nullptr);
  ASSERT_TRUE(PostMessage(found, WM_USER + 1, 0, 0));
  ASSERT_TRUE(PostMessage(found, WM_TIMER, 0, 0));

  EXPECT_NE(monitor.readLine().find(" 1025 (0x0401) WM_USER+1 wParam=0 lParam=0"), std::string::npos);
  EXPECT_NE(monitor.readLine().find(" 275 (0x0113) WM_TIMER wParam=0 lParam=0"), std::string::npos);

  int status = monitor.interrupt();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FindWindow("ZelkMonitor", nullptr), nullptr);
}

}  // namespace
