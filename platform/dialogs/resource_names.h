// The API's constants by name, for resource scripts: window, dialog and control styles, the
// virtual-key codes and the dialog command ids (IDOK, IDCANCEL, ...).
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/types.h"

namespace telvane::dialogs {

// The value of a style or key constant (`WS_TABSTOP`, `VK_DELETE`, ...), matched without regard
// to case; nothing for an unknown name.
std::optional<DWORD> LookupApiConstant(std::string_view name);

// True for the names of virtual-key codes (VK_xxx).
bool IsVirtualKeyName(std::string_view name);

}  // namespace telvane::dialogs
