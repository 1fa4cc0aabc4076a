// zcheck: the administrator's check of an office's program directory (see zcheck_command.h).
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "store/paths.h"
#include "tools/zcheck/zcheck_command.h"

// Passes the arguments after the program name, the store's program directory and the current time
// to RunZcheck, then prints its collected output and error text and exits with its code.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  telvane::check::CommandOutput output;
  const int code = telvane::check::RunZcheck(args, telvane::store::ProgramDirectory(),
                                             std::time(nullptr), output);
  std::fputs(output.out.c_str(), stdout);
  std::fputs(output.err.c_str(), stderr);
  return code;
}
