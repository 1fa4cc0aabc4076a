/*
 * Parses zcheck's arguments, checks the office directory, then either prints the report or, with
 * --repair, takes the office lists lock without waiting, checks again under that lock and repairs
 * what the second check found. Every failure to read, to lock or to parse the arguments ends in
 * exit code 2: Fail writes the text to err and, with --json, also a JSON failure object to out.
 * The report and its exit code come from the check_report helpers, which are given the repair
 * outcomes only when repairs ran.
 */
#include "tools/zcheck/zcheck_command.h"

#include <cerrno>

#include "store/office_lists.h"
#include "store/office_setting.h"
#include "store/paths.h"
#include "tools/zcheck/check_report.h"
#include "tools/zcheck/check_text.h"
#include "tools/zcheck/office_check.h"
#include "tools/zcheck/office_repair.h"

namespace telvane::check {

namespace {

// Exit code 2 covers an unreadable store, an office lock that cannot be had, and wrong usage
// alike.
constexpr int kCannotRead = 2;

constexpr const char* kUsage =
    "usage: zcheck [--repair] [--json] [DIR]\n"
    "Checks the telephone message office in DIR (default: the office zcheck serves, the folder\n"
    "it is installed in or, installed in a bin folder, the one TELVANE_OFFICE or\n"
    "/etc/telvane.conf names)\n"
    "and prints one line for each thing wrong in it, with what a repair would do.\n"
    "  --repair  mend what is safe to mend without losing a message: remove temporary files\n"
    "            left for over a day, make a listed user's missing folder or user file, move\n"
    "            the partial record at the end of a user file into USER.damaged, and give\n"
    "            store files the permissions and group of the office directory\n"
    "  --json    print the report as one JSON object\n"
    "Exit code: 0 nothing wrong, 1 something wrong, 2 the office cannot be read or repaired.\n";

// Why the store cannot be read, in the words of an administrator's question.
std::string FailureText(const std::string& dir, const store::FileError& error) {
  std::string text = "cannot read the office in " + ShownPath(dir) + ": ";
  // Only a missing user directory file at exactly its list path is read as "not an office"; any
  // other error names the failing path and its error text.
  if (error.code == ENOENT && error.path == store::ListFilePath(dir, store::kUserDirectoryFile)) {
    return text + "it holds no user directory file " + std::string(store::kUserDirectoryFile) +
           " (is it an office's program directory?)";
  }
  return text + ShownPath(error.path) + ": " + ErrorText(error.code);
}

// With --json, out still holds exactly one JSON object (the failure), while err gets the plain
// text either way.
int Fail(bool json, const std::string& dir, const std::string& text, CommandOutput& output) {
  if (json) output.out += JsonFailure(dir, text);
  output.err += "zcheck: " + text + "\n";
  return kCannotRead;
}

// A null `outcomes` means no repair ran, and the report shows findings only.
void Print(bool json, const CheckReport& report, const std::vector<RepairOutcome>* outcomes,
           CommandOutput& output) {
  output.out += json ? JsonReport(report, outcomes) : TextReport(report, outcomes);
}

}  // namespace

int RunZcheck(const std::vector<std::string>& args, const std::string& defaultDir, std::time_t now,
              CommandOutput& output) {
  bool repair = false;
  bool json = false;
  std::string dir;
  bool dirGiven = false;
  for (const std::string& arg : args) {
    if (arg == "--repair") {
      repair = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--help" || arg == "-h") {
      output.out += kUsage;
      return 0;
    } else if ((!arg.empty() && arg.front() == '-') || dirGiven || arg.empty()) {
      output.err += kUsage;
      return kCannotRead;
    } else {
      dir = arg;
      dirGiven = true;
    }
  }
  if (!dirGiven) dir = defaultDir;
  // Reached when no DIR was given and the default is empty; ThisOffice().problem supplies the
  // reason when it has one.
  if (dir.empty()) {
    // Installed on a desk without an office named: say so, as every program does.
    const std::string& why = store::ThisOffice().problem;
    return Fail(json, dir,
                why.empty() ? "cannot find the folder it is installed in"
                            : why + " Or give the directory: zcheck DIR.",
                output);
  }
  // From here on dir always ends in kSeparator, so "office" becomes "office" followed by the
  // separator.
  if (dir.back() != store::kSeparator) dir += store::kSeparator;

  auto checked = CheckOffice(dir, now);
  if (!checked) return Fail(json, dir, FailureText(dir, checked.error()), output);
  // Without --repair no lock is taken, and the report is of the office as read unlocked.
  if (!repair) {
    Print(json, *checked, nullptr, output);
    return ExitCode(*checked, nullptr);
  }

  // Nothing is repaired while a setup program saves; none saves while the lock is held here.
  auto lock = store::LockOfficeLists(dir, store::FileLock::Wait::No);
  // Wait::No means a held lock is not waited for; it shows up as EWOULDBLOCK.
  if (!lock) {
    const store::FileError& error = lock.error();
    const std::string text =
        error.code == EWOULDBLOCK
            ? "a setup program is saving the office's lists (" + ShownPath(error.path) +
                  " is locked): nothing was repaired; run zcheck --repair again when it is done"
            : "cannot take the office lock " + ShownPath(error.path) + ": " +
                  ErrorText(error.code) + "; nothing was repaired";
    // In text mode the unlocked check is still printed before the failure; with --json it is left
    // out, so out holds only the failure object.
    if (!json) Print(json, *checked, nullptr, output);
    return Fail(json, dir, text, output);
  }
  // The office as it stands under the lock.
  auto locked = CheckOffice(dir, now);
  // The second check is what gets repaired and reported, since the office may have changed between
  // the first check and taking the lock.
  if (!locked) return Fail(json, dir, FailureText(dir, locked.error()), output);
  const std::vector<RepairOutcome> outcomes = RepairOffice(*locked, now);
  Print(json, *locked, &outcomes, output);
  // The exit code weighs the findings against the repair outcomes, so findings that were repaired
  // can still end in 0.
  return ExitCode(*locked, &outcomes);
}

}  // namespace telvane::check
