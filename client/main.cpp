// zelk: the telephone message client. Its arguments, joined by blanks, are the command line:
// a user name, optionally after "/m " ("zelk /m Ann Lee"), in UTF-8 like the rest of the desktop.
//
// A first argument of --autostart, --help or --version is an option of the installed program
// instead (see zelk(1)); these never open a window.
#include <cstdio>
#include <string>
#include <string_view>

#include "client/autostart.h"
#include "client/zelk.h"
#include "kit/frame_window.h"
#include "platform/system/text_edge.h"
#include "resources/resources.h"
#include "store/office_setting.h"
#include "version.h"

namespace {

int Help() {
  std::printf("usage: zelk [/m] [USER NAME]     the message client, for the user named\n"
              "       zelk --autostart on [USER NAME]\n"
              "                                 start the client when you log in\n"
              "       zelk --autostart off      no longer start it when you log in\n"
              "       zelk --help | --version\n"
              "Without a name the client serves the user named in ZELK.INI. See zelk(1).\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view option = argc > 1 ? argv[1] : "";
  if (option == "--autostart") return telvane::client::AutostartCommand(argc - 2, argv + 2);
  if (option == "--help") return Help();
  if (option == "--version") {
    std::printf("zelk (Telvane) %s\n", TELVANE_VERSION);
    return 0;
  }
  if (const auto& office = telvane::store::ThisOffice(); !office.problem.empty()) {
    return telvane::kit::RefuseStart("zelk", office.problem);
  }

  std::string commandLine = telvane::system::CommandLineText(argc, argv);
  return ZelkMain(telvane::resources::ZelkModule(), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
