// The office check's repairs: what is safe to mend without losing a message.
//
// A repair removes only temporary files left behind for over a day (which hold nothing that was
// reported as written), creates what a listed user lacks, moves the bytes of a user file's
// partial record into a file of their own beside it, and adds the mode bits and group the
// office directory gives. It never removes a message file, a user file, a user folder or a
// record, never follows a link and never opens anything but a regular file or a folder.
//
// The caller holds the office lock (store/office_lists.h) throughout, so no setup program saves
// a list or makes or removes a folder meanwhile. A user file is changed under its folder's lock
// (store/user_lock.h); a folder whose lock a reader holds is left for the next run.
#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "tools/zcheck/office_check.h"

namespace telvane::check {

enum class Outcome {
  Left,      // not a thing zcheck repairs
  Repaired,
  Busy,      // a writer is at work there now; the next run repairs it
  Failed,
};

struct RepairOutcome {
  Outcome outcome = Outcome::Left;
  std::string reason;  // Busy and Failed: why
};

// How long a repair waits for a user folder's lock before leaving that user file for later.
inline constexpr std::chrono::milliseconds kUserLockWait{2000};

// Repairs the findings of `report` in order (folders before what they hold), waiting at most
// `userLockWait` for each user folder's lock. One outcome per finding, in the same order.
std::vector<RepairOutcome> RepairOffice(const CheckReport& report, std::time_t now,
                                        std::chrono::milliseconds userLockWait = kUserLockWait);

// The name a repair gives the bytes cut from a user file: USER.damaged, or USER.2.damaged and so
// on when that name is taken.
std::string DamagedFileName(int attempt);

}  // namespace telvane::check
