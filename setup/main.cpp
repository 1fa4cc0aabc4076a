// zsetup: the setup program of the telephone message system. It takes no arguments; --help and
// --version answer on standard output without opening a window (see zsetup(1)).
#include <cstdio>
#include <string_view>

#include "kit/frame_window.h"
#include "resources/resources.h"
#include "setup/zsetup.h"
#include "store/office_setting.h"
#include "version.h"

int main(int argc, char** argv) {
  const std::string_view option = argc > 1 ? argv[1] : "";
  if (option == "--help") {
    std::printf("usage: zsetup    keeps the office's users and message types. See zsetup(1).\n");
    return 0;
  }
  if (option == "--version") {
    std::printf("zsetup (Telvane) %s\n", TELVANE_VERSION);
    return 0;
  }
  // Without an office the setup program would make a store among the system's programs.
  if (const auto& office = telvane::store::ThisOffice(); !office.problem.empty()) {
    return telvane::kit::RefuseStart("zsetup", office.problem);
  }
  char commandLine[] = "";
  return ZSetupMain(telvane::resources::ZSetupModule(), nullptr, commandLine, SW_SHOWNORMAL);
}
