// The office check's report, as text for a person and as JSON for scripts and monitoring.
//
// Text: one line per finding, "PATH: WHAT IS WRONG; repair: WHAT A REPAIR DOES" (or "; left to
// the administrator: WHAT TO DO" for what zcheck does not mend), and a summary line:
//
//   /srv/phone/USER0007: folder of no listed user, holding 3 new messages and 0 kept messages;
//       left to the administrator: zsetup never gives its id to a new user; ...
//   zcheck: 5 users, 12 messages (9 new, 3 kept), 1 finding
//
// After --repair the clause tells what happened: "repaired: ...", "repair failed: ... (REASON)",
// "not repaired now: REASON" (a writer was at work there), and the summary counts the repairs.
//
// JSON: one object,
//   {"directory": "/srv/phone/", "users": 5, "messages": {"new": 9, "kept": 3},
//    "busyTemporaries": 0, "findings": [{"path": "/srv/phone/USER0007", "kind": "orphan-folder",
//    "problem": "...", "repair": null, "advice": "...", "outcome": "left", "reason": null}, ...],
//    "repaired": 0, "exit": 1}
// where "repair" is what --repair does (null when it leaves the finding; "advice" says what to do
// then), and "outcome", "reason" and "repaired" appear after --repair only. The kinds are those
// of ProblemCode.
#pragma once

#include <string>
#include <vector>

#include "tools/zcheck/office_check.h"
#include "tools/zcheck/office_repair.h"

namespace telvane::check {

// 0 when nothing is wrong (or everything found was repaired), 1 otherwise.
int ExitCode(const CheckReport& report, const std::vector<RepairOutcome>* outcomes);

// The text report; `outcomes` is null for a check without repairs.
std::string TextReport(const CheckReport& report, const std::vector<RepairOutcome>* outcomes);

std::string JsonReport(const CheckReport& report, const std::vector<RepairOutcome>* outcomes);

// The JSON of a store that cannot be read: directory, error and exit code 2.
std::string JsonFailure(const std::string& programDir, const std::string& error);

}  // namespace telvane::check
