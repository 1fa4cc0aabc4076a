// The resource scripts built into our programs, and the programs' modules.
//
// The build parses every resources/*.rc (a broken script fails the build) and embeds it, with
// the icon files it names, into the `resources` library. A program's entry gets its HINSTANCE
// from here and passes it to CreateWindow, CreateDialog, DialogBox, LoadAccelerators and LoadIcon
// as the classic entry point received it:
//
//     HINSTANCE hInstance = telvane::resources::ZelkModule();
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/core/types.h"
#include "platform/dialogs/module.h"

namespace telvane::resources {

// Every embedded script (generated at build time).
std::span<const dialogs::EmbeddedScript> EmbeddedScripts();

// The module of the named scripts, in lookup order; registers the catalogue on first use.
HINSTANCE ProgramModule(std::initializer_list<std::string_view> scriptNames);

// The message client: zelk.rc and the kit's kit.rc.
HINSTANCE ZelkModule();
// The setup program: zsetup.rc and kit.rc.
HINSTANCE ZSetupModule();

}  // namespace telvane::resources
