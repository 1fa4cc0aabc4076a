// Modules: the resources of one program.
//
// A module is what an HINSTANCE names: a list of resource scripts (the program's own script and
// the kit's shared one) parsed into templates, accelerator tables and icons. Scripts are compiled
// into the program as text (see resources/CMakeLists.txt); the program's entry registers that
// catalogue and loads its module by script names:
//
//     HINSTANCE hInstance = telvane::dialogs::LoadModule({"zelk.rc", "kit.rc"});
//
// (resources/resources.h wraps this for the two programs). Modules live as long as the process;
// loading the same list again gives the same handle. Resource names match without regard to
// case, and a name given as a small integer (MAKEINTRESOURCE) matches a script resource named
// by that number. When two scripts of a module define the same name, the earlier script wins.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"
#include "platform/dialogs/resource_script.h"

namespace telvane::dialogs {

// A file a script refers to (an icon's PNG), embedded with it.
struct EmbeddedFile {
  std::string_view path;   // as the script spells it
  std::span<const unsigned char> bytes;
};

struct EmbeddedScript {
  std::string_view name;   // the script's file name, e.g. "zelk.rc"
  std::string_view text;
  std::span<const EmbeddedFile> files;
};

// Adds scripts to the catalogue that LoadModule draws from. A name already present is replaced.
void RegisterEmbeddedScripts(std::span<const EmbeddedScript> scripts);

// The module made of the named catalogue scripts, in that order. Throws std::invalid_argument
// for a name missing from the catalogue and ResourceScriptError for a script that does not
// parse (the build has checked the embedded ones).
HINSTANCE LoadModule(std::initializer_list<std::string_view> scriptNames);
HINSTANCE LoadModule(std::span<const std::string_view> scriptNames);

// A module made directly from script texts (tests and tools); each call makes a new module.
HINSTANCE LoadModuleFromScripts(std::span<const EmbeddedScript> scripts);

// Resource lookups inside a module; nullptr when the module or the resource is unknown.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name);
const AcceleratorTable* FindAcceleratorTable(HINSTANCE module, LPCSTR name);
// The table behind a handle that LoadAccelerators gave; nullptr for anything else.
const AcceleratorTable* AcceleratorTableFromHandle(HACCEL table);
// The PNG bytes of a named icon; empty when unknown.
std::span<const unsigned char> FindIconImage(HINSTANCE module, LPCSTR name);

// The key a name is looked up by: the string itself, or "#n" for MAKEINTRESOURCE(n).
std::string ResourceKey(LPCSTR name);

// Makes LoadIcon(module, name) find the modules' icons (done whenever a module is loaded).
void InstallIconLoader();

// True for a handle that LoadModule or LoadModuleFromScripts returned.
bool IsModule(HINSTANCE module);

}  // namespace telvane::dialogs
