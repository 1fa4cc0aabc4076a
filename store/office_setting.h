// Which office a program serves: where its program directory is.
//
// A program installed on the office's share serves the share it lives on: the program directory
// is the folder of its program file, whatever the settings say, so a copy on one share never
// writes into another. A program installed on a desk in a folder named "bin" (/usr/bin from the
// package, /usr/local/bin, /opt/telvane/bin) lives apart from every office; it serves the folder
// named by the environment variable TELVANE_OFFICE, else by the line "office=DIR" of
// /etc/telvane.conf, and refuses to run when neither names one rather than keep a store among
// the system's programs.
//
// /etc/telvane.conf holds KEY=VALUE lines (blanks around both are ignored, so is a value's pair
// of double quotes); empty lines and lines starting with '#' or ';' are comments, other keys are
// ignored, and the last "office" line counts:
//
//   # the office this desk's programs serve
//   office=/srv/phone
//
// The office must be named by an absolute path to an existing folder.
#pragma once

#include <string>
#include <string_view>

namespace telvane::store {

inline constexpr const char* kOfficeVariable = "TELVANE_OFFICE";
inline constexpr const char* kOfficeConfigFile = "/etc/telvane.conf";

struct Office {
  std::string dir;      // the program directory, ending in the separator; empty on a problem
  std::string problem;  // why there is none, in a sentence for the user; empty when found
};

// The running program's file, from /proc/self/exe; empty when the link cannot be read.
std::string ProgramFilePath();

// True for a program file in a folder named "bin": a program installed on a desk, not on a share.
bool InSystemFolder(std::string_view modulePath);

// The office of the program at `modulePath`, with `officeVariable` the value of TELVANE_OFFICE
// (nullptr when it is not set) and `configPath` the configuration file to read.
Office FindOffice(std::string_view modulePath, const char* officeVariable,
                  const std::string& configPath);

// The office of the running program, found once (from /proc/self/exe, TELVANE_OFFICE and
// /etc/telvane.conf) and kept for the life of the process.
const Office& ThisOffice();

}  // namespace telvane::store
