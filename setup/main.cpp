// zsetup: the setup program of the telephone message system.
#include "resources/resources.h"
#include "setup/zsetup.h"

int main() {
  char commandLine[] = "";
  return ZSetupMain(telvane::resources::ZSetupModule(), nullptr, commandLine, SW_SHOWNORMAL);
}
