// The zcheck command: its arguments, the check, the repairs under the office lock, the report.
//
//   zcheck [--repair] [--json] [DIR]
//
// DIR is the office's program directory, by default the office zcheck serves like every
// program of the office (store/office_setting.h). Exit codes: 0 nothing wrong (after --repair:
// everything found was repaired), 1 something wrong, 2 the store cannot be read, the office
// lock cannot be had for --repair (a setup program is saving), or wrong usage.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace telvane::check {

struct CommandOutput {
  std::string out;  // the report
  std::string err;  // usage and failures
};

// Runs zcheck with `args` (without the program name) at `now`; `defaultDir` is the program
// directory used when no DIR is given. Returns the exit code.
int RunZcheck(const std::vector<std::string>& args, const std::string& defaultDir, std::time_t now,
              CommandOutput& output);

}  // namespace telvane::check
