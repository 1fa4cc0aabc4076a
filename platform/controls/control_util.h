// What every control procedure needs: its typed state, its style, and the WM_COMMAND packing
// towards the parent (see controls.h).
#pragma once

#include <type_traits>
#include <typeinfo>

#include "platform/core/types.h"
#include "platform/core/window.h"
#include "platform/core/window_state.h"

namespace telvane::controls {

// The state of a control of this class, or nullptr for a window of another class. A control's
// state is a final class, so comparing the exact type is enough, and cheaper than a cast that
// searches the class tree: a class procedure runs for every message a list of thousands of items
// is filled with.
template <class State>
State* StateOf(HWND hwnd) {
  static_assert(std::is_final_v<State>, "a control's state is a final class");
  core::WindowState* state = core::GetWindowState(hwnd);
  return state != nullptr && typeid(*state) == typeid(State) ? static_cast<State*>(state) : nullptr;
}

// Registers a built-in control class: no class bytes, no background brush (controls paint
// their whole client area themselves).
inline void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT style) {
  WNDCLASS wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// WM_COMMAND to the parent: wParam = MAKEWPARAM(id, code), lParam = the control.
inline void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND,
              MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
              reinterpret_cast<LPARAM>(control));
}

// Mouse and keyboard messages: what a disabled control drops before anything else.
inline bool IsInputMessage(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_MOUSEMOVE:
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR:
      return true;
    default:
      return false;
  }
}

// The lines one turn of the wheel scrolls: three a notch, away from the user scrolling up; 0
// while less than a notch has turned.
inline int WheelLines(WPARAM wParam) {
  constexpr int kLinesPerNotch = 3;
  const int delta = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(wParam)));
  return -delta * kLinesPerNotch / WHEEL_DELTA;
}

inline bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

inline POINT PointFromLParam(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

inline bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace telvane::controls
