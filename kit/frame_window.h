// The frame window that holds each program's main dialog, and the programs' message loop.
#pragma once

#include <string>

#include "platform/core/types.h"

namespace telvane::kit {

// A fixed-size top-level window: caption bar, system menu and minimize box, no sizing border or
// maximize box; the dialog inside it is not painted over.
inline constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Registers a frame class: no class style, the program's icon ZelkIcon, the standard arrow,
// the stock white background, no menu. FALSE when the system refuses it.
BOOL RegisterFrameClass(HINSTANCE instance, LPCSTR className, WNDPROC windowProc);

// The message loop of a program whose work happens in one modeless dialog: each message goes to
// the accelerators first (their commands go to the dialog), then to the dialog's keyboard
// navigation, then to its window. `dialog` is read for every message, since the dialog may go
// while the loop runs. Returns the quit message's code.
int RunFrameMessageLoop(const HWND& dialog, HACCEL accelerators);

// Says why a program cannot start: on standard error as "program: text", and in the system's
// message box when there is a display to show it on (a program started from the desktop's menu
// has no terminal). Returns the program's exit code, 1.
int RefuseStart(LPCSTR program, const std::string& text);

}  // namespace telvane::kit
