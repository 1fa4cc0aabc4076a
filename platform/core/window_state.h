// Per-window state of a window class: a control keeps its own data (the items of a list, the
// text of an edit field, the check state of a button) in an object that the window owns.
//
// Typical use: the class procedure creates the state in WM_NCCREATE or WM_CREATE with
// SetWindowState and finds it with GetWindowState (a static_cast to its own type) on every
// later message. The window destroys the state after WM_NCDESTROY has been handled.
#pragma once

#include <memory>

#include "platform/core/types.h"

namespace telvane::core {

struct WindowState {
  virtual ~WindowState() = default;
};

// Replaces the state of `hwnd` (the old one, if any, is destroyed). Ignored for a window that
// does not exist or belongs to another process.
void SetWindowState(HWND hwnd, std::unique_ptr<WindowState> state);
// The state of `hwnd`, or nullptr when it has none or is not a window of this process.
WindowState* GetWindowState(HWND hwnd);

}  // namespace telvane::core
