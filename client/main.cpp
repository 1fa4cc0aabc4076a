// zelk: the telephone message client. Its arguments, joined by blanks, are the command line:
// a user name, optionally after "/m " ("zelk /m Ann Lee").
#include <string>

#include "client/zelk.h"
#include "resources/resources.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return ZelkMain(telvane::resources::ZelkModule(), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
