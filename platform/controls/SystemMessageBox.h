// The system's own message box (MessageBox in controls.h): a small modal window built in code,
// with a caption bar, an icon, the text and one button per answer that MB_* asks for. Enter
// presses the focused (else the default) button, Escape answers Cancel where there is a Cancel
// button (OK in a box with OK alone), Tab and the arrow keys move between the buttons.
#pragma once

#include <string>

#include "platform/core/types.h"

namespace telvane::controls {

// The window class of the box, for tests and the harness that answer it.
inline constexpr const char* kMessageBoxClass = "TelvaneMessageBox";

void RegisterMessageBoxClass();

// The text that a box shows (for tests that read and answer it); empty for any other window.
std::string MessageBoxText(HWND box);

}  // namespace telvane::controls
