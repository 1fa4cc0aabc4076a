/*
 * Turns a CheckReport, and the repair outcomes when a repair ran, into a text report, a JSON
 * report and an exit code. Outcomes are indexed in step with report.findings, so entry i tells
 * what happened to finding i. Clause picks the text wording for each finding, while JsonReport
 * puts the action under "repair" or "advice" by whether the finding is repairable. JsonReport's
 * "exit" field comes from ExitCode, so the printed value matches the process result.
 */
#include "tools/zcheck/check_report.h"

#include <cstddef>

#include "tools/zcheck/check_text.h"

namespace telvane::check {

namespace {

// Plural(1, "user", "users") gives "1 user"; a count of 0 gives "0 users".
std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::size_t RepairedCount(const std::vector<RepairOutcome>& outcomes) {
  std::size_t count = 0;
  // The bool adds 1 for each Repaired outcome and 0 otherwise.
  for (const RepairOutcome& outcome : outcomes) count += outcome.outcome == Outcome::Repaired;
  return count;
}

std::string FullPath(const CheckReport& report, const Finding& finding) {
  // The relative path is appended with no separator added between the two parts.
  return ShownPath(report.programDir + finding.RelativePath());
}

std::string Clause(const Finding& finding, const RepairOutcome* outcome) {
  // A finding without a repair gets this wording even when an outcome is given.
  if (finding.repair == Repair::None) return "left to the administrator: " + finding.action;
  if (outcome == nullptr) return "repair: " + finding.action;
  switch (outcome->outcome) {
    case Outcome::Repaired: return "repaired: " + finding.action;
    case Outcome::Busy: return "not repaired now: " + outcome->reason + "; run zcheck --repair again later";
    case Outcome::Failed: return "repair failed: " + finding.action + " (" + outcome->reason + ")";
    // Left falls through to the same wording as a check run without repairs.
    case Outcome::Left: break;
  }
  return "repair: " + finding.action;
}

const char* OutcomeCode(Outcome outcome) {
  switch (outcome) {
    case Outcome::Left: return "left";
    case Outcome::Repaired: return "repaired";
    case Outcome::Busy: return "busy";
    case Outcome::Failed: return "failed";
  }
  // Reached only for a value outside the listed enumerators.
  return "left";
}

// An absent value becomes the unquoted JSON literal null.
std::string JsonOrNull(bool present, const std::string& text) {
  return present ? JsonString(text) : "null";
}

}  // namespace

int ExitCode(const CheckReport& report, const std::vector<RepairOutcome>* outcomes) {
  if (outcomes == nullptr) return report.findings.empty() ? 0 : 1;
  // Exit is 0 only when every finding was repaired: 3 findings with 2 Repaired and 1 Busy give 1,
  // and a finding left to the administrator keeps it at 1.
  return RepairedCount(*outcomes) == report.findings.size() ? 0 : 1;
}

std::string TextReport(const CheckReport& report, const std::vector<RepairOutcome>* outcomes) {
  std::string text;
  for (std::size_t i = 0; i < report.findings.size(); ++i) {
    const Finding& finding = report.findings[i];
    text += FullPath(report, finding) + ": " + finding.what + "; " +
            Clause(finding, outcomes ? &(*outcomes)[i] : nullptr) + "\n";
  }
  const OfficeCounts& counts = report.counts;
  // Example with one new message: "zcheck: 1 user, 1 message (1 new, 0 kept), 0 findings".
  text += "zcheck: " + Plural(counts.users, "user", "users") + ", " +
          Plural(counts.newMessages + counts.keptMessages, "message", "messages") + " (" +
          std::to_string(counts.newMessages) + " new, " + std::to_string(counts.keptMessages) +
          " kept), " + Plural(report.findings.size(), "finding", "findings");
  if (outcomes != nullptr) text += ", " + std::to_string(RepairedCount(*outcomes)) + " repaired";
  // Temporaries of writers at work are only mentioned when there are any.
  if (counts.busyTemporaries != 0) {
    text += ", " + Plural(counts.busyTemporaries, "temporary file", "temporary files") +
            " of writers at work";
  }
  text += "\n";
  return text;
}

std::string JsonReport(const CheckReport& report, const std::vector<RepairOutcome>* outcomes) {
  const OfficeCounts& counts = report.counts;
  std::string json = "{\"directory\": " + JsonString(ShownPath(report.programDir)) +
                     ", \"users\": " + std::to_string(counts.users) +
                     ", \"messages\": {\"new\": " + std::to_string(counts.newMessages) +
                     ", \"kept\": " + std::to_string(counts.keptMessages) +
                     "}, \"busyTemporaries\": " + std::to_string(counts.busyTemporaries) +
                     ", \"findings\": [";
  for (std::size_t i = 0; i < report.findings.size(); ++i) {
    const Finding& finding = report.findings[i];
    const bool repairs = finding.repair != Repair::None;
    // Each finding starts on its own indented line, and every finding after the first is preceded
    // by a comma.
    json += i == 0 ? "\n  " : ",\n  ";
    json += "{\"path\": " + JsonString(FullPath(report, finding)) +
            ", \"kind\": " + JsonString(ProblemCode(finding.problem)) +
            ", \"problem\": " + JsonString(finding.what) +
            ", \"repair\": " + JsonOrNull(repairs, finding.action) +
            ", \"advice\": " + JsonOrNull(!repairs, finding.action);
    if (outcomes != nullptr) {
      const RepairOutcome& outcome = (*outcomes)[i];
      json += std::string(", \"outcome\": \"") + OutcomeCode(outcome.outcome) +
              "\", \"reason\": " + JsonOrNull(!outcome.reason.empty(), outcome.reason);
    }
    json += "}";
  }
  // No findings give "[]" on the same line.
  json += report.findings.empty() ? "]" : "\n]";
  if (outcomes != nullptr) json += ", \"repaired\": " + std::to_string(RepairedCount(*outcomes));
  json += ", \"exit\": " + std::to_string(ExitCode(report, outcomes)) + "}\n";
  return json;
}

// Exit 2 sets an unreadable store apart from exit 1, which means findings.
std::string JsonFailure(const std::string& programDir, const std::string& error) {
  return "{\"directory\": " + JsonString(ShownPath(programDir)) +
         ", \"error\": " + JsonString(error) + ", \"exit\": 2}\n";
}

}  // namespace telvane::check
