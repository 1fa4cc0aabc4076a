/*
 * The process-wide time source. RealClock reads CLOCK_MONOTONIC and the system local time.
 * VirtualClock keeps a millisecond counter and derives local time from a base moment plus the
 * milliseconds elapsed since that base. GetClock returns whichever clock SetClock last installed.
 */
#include "platform/core/clock.h"

#include <time.h>

namespace telvane::core {

std::uint64_t RealClock::now() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // For example, 5 s and 250,000,000 ns give 5250 ms; leftover sub-millisecond nanoseconds are
  // dropped.
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000u;
}

std::tm RealClock::localTime() const {
  std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

namespace {

std::tm DefaultStart() {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = 5;
  tm.tm_hour = 9;
  tm.tm_isdst = -1;
  return tm;
}

}  // namespace

VirtualClock::VirtualClock() : VirtualClock(DefaultStart()) {}

VirtualClock::VirtualClock(const std::tm& local) { setLocalTime(local); }

void VirtualClock::setLocalTime(const std::tm& local) {
  std::tm copy = local;
  // Setting tm_isdst to -1 lets mktime decide whether daylight saving applies.
  copy.tm_isdst = -1;
  localBase_ = std::mktime(&copy);
  // The base is tied to the current counter, so each later advance moves the local time forward
  // too.
  localBaseMs_ = now_;
}

std::tm VirtualClock::localTime() const {
  // Only whole seconds count: after advance(1500) the local time is one second later.
  std::time_t t = localBase_ + static_cast<std::time_t>((now_ - localBaseMs_) / 1000u);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

namespace {
RealClock realClock;
Clock* current = &realClock;
}  // namespace

Clock& GetClock() { return *current; }

void SetClock(Clock* clock) { current = clock ? clock : &realClock; }

}  // namespace telvane::core
