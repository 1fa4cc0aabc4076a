/*
 * Builds each program's module from the embedded resource scripts; the catalogue is registered
 * once, by the first ProgramModule call, before any module is loaded.
 */
#include "resources/resources.h"

namespace telvane::resources {

HINSTANCE ProgramModule(std::initializer_list<std::string_view> scriptNames) {
  static const bool registered = [] {
    dialogs::RegisterEmbeddedScripts(EmbeddedScripts());
    return true;
  }();
  (void)registered;
  return dialogs::LoadModule(scriptNames);
}

HINSTANCE ZelkModule() { return ProgramModule({"zelk.rc", "kit.rc"}); }

HINSTANCE ZSetupModule() { return ProgramModule({"zsetup.rc", "kit.rc"}); }

}  // namespace telvane::resources
