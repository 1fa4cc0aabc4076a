// zelk: the telephone message client. Its arguments, joined by blanks, are the command line:
// a user name, optionally after "/m " ("zelk /m Ann Lee"), in UTF-8 like the rest of the desktop.
#include <string>

#include "client/zelk.h"
#include "platform/system/text_edge.h"
#include "resources/resources.h"

int main(int argc, char** argv) {
  std::string commandLine = telvane::system::CommandLineText(argc, argv);
  return ZelkMain(telvane::resources::ZelkModule(), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
