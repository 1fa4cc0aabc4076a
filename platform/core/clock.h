// The clock of the layer: monotonic milliseconds for GetTickCount and timers, and the local
// time for date texts and file names. Everything that asks for time asks `GetClock()`, so a test
// installs a VirtualClock and moves time forward with `advance` instead of sleeping; timers that
// become due fire on the next pump of the message loop.
#pragma once

#include <cstdint>
#include <ctime>

namespace telvane::core {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale (never goes back, unrelated to the wall clock).
  virtual std::uint64_t now() const = 0;
  // The local calendar time, to the second.
  virtual std::tm localTime() const = 0;
  // A virtual clock moves only when told to; the loop must not sleep waiting for it.
  virtual bool isVirtual() const { return false; }
};

// The system's clocks: CLOCK_MONOTONIC and localtime_r.
class RealClock final : public Clock {
 public:
  std::uint64_t now() const override;
  std::tm localTime() const override;
};

// A clock for tests: both scales move together, and only through `advance`.
class VirtualClock final : public Clock {
 public:
  // Starts at a monotonic value far from 0 (so tick arithmetic is exercised) and at the given
  // local time (2026-01-05 09:00:00 when none is given).
  VirtualClock();
  explicit VirtualClock(const std::tm& local);

  std::uint64_t now() const override { return now_; }
  std::tm localTime() const override;
  bool isVirtual() const override { return true; }

  void advance(std::uint64_t ms) { now_ += ms; }
  void setLocalTime(const std::tm& local);   // the monotonic scale is not changed

 private:
  std::uint64_t now_ = 10'000'000;
  std::uint64_t localBaseMs_ = 10'000'000;   // now_ at which localBase_ held
  std::time_t localBase_ = 0;
};

// The clock in use (a RealClock unless one was installed).
Clock& GetClock();
// Installs a clock owned by the caller, who keeps it alive while installed; nullptr restores
// the real clock.
void SetClock(Clock* clock);

}  // namespace telvane::core
