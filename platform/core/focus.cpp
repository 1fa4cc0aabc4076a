// The active window, the keyboard focus, the mouse capture and the system-modal window.
#include <algorithm>

#include "platform/core/internal.h"

namespace telvane::core {

namespace {

// The system-modal windows in the order they were set. When the current one is forgotten, the one
// beneath it takes over.
std::vector<HWND>& SysModalStack() {
  static std::vector<HWND> stack;
  return stack;
}

bool CanBeActive(const Window& w) {
  return (w.style & WS_VISIBLE) && !w.iconic && !(w.style & WS_DISABLED) && !w.destroying;
}

void Deactivate(HWND old, HWND next) {
  if (!Find(old)) return;
  // WM_NCACTIVATE is sent before WM_ACTIVATE. A window destroyed meanwhile is skipped.
  SendMessage(old, WM_NCACTIVATE, FALSE, 0);
  SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
}

}  // namespace

void ActivateAfterLoss(HWND preferred) {
  Core& c = State();
  HWND leaving = c.active;
  HWND next = nullptr;
  Window* p = Find(preferred);
  // The preferred window is used only if it can be active and is not the one leaving. Otherwise
  // the first eligible window in topLevels is taken, which is the one activated most recently.
  if (p && CanBeActive(*p) && preferred != leaving) {
    next = preferred;
  } else {
    for (HWND h : c.topLevels) {
      Window* w = Find(h);
      if (w && h != leaving && CanBeActive(*w)) {
        next = h;
        break;
      }
    }
  }
  if (next) {
    SetActiveWindow(next);
    return;
  }
  // With nothing to activate, the leaving window is still deactivated and the focus dropped.
  c.active = nullptr;
  if (leaving) Deactivate(leaving, nullptr);
  if (c.focus) SetFocus(nullptr);
}

void PutFocusAside(Window& top) {
  Core& c = State();
  if (!c.focus || !IsDescendant(top.handle, c.focus)) return;
  // The focus is saved only if it lies inside this top-level window, and GiveFocusBack restores
  // it.
  top.focusToRestore = c.focus;
  SetFocus(nullptr);
}

void GiveFocusBack(Window& top) {
  const HWND hwnd = top.handle;
  HWND target = top.focusToRestore;
  top.focusToRestore = nullptr;
  const Window* w = Find(target);
  // If the saved window is gone, hidden, disabled or moved elsewhere, the top-level window itself
  // takes the focus.
  if (!w || !IsDescendant(hwnd, target) || !IsReallyVisible(*w) || !InputAllowed(target)) target = hwnd;
  if (State().focus != target) SetFocus(target);
}

void ForgetWindow(HWND hwnd) {
  Core& c = State();
  if (c.focus == hwnd) c.focus = nullptr;
  if (c.capture == hwnd) c.capture = nullptr;
  if (c.active == hwnd) c.active = nullptr;
  if (c.lastClickWindow == hwnd) c.lastClickWindow = nullptr;
  auto& stack = SysModalStack();
  stack.erase(std::remove(stack.begin(), stack.end(), hwnd), stack.end());
  if (c.sysModal == hwnd) {
    // The system-modal window falls back to the previous one on the stack, and the input grab
    // moves to it.
    c.sysModal = stack.empty() ? nullptr : stack.back();
    if (c.display) c.display->grabInput(reinterpret_cast<std::uintptr_t>(c.sysModal));
  }
}

}  // namespace telvane::core

using namespace telvane::core;

HWND GetActiveWindow() { return State().active; }

HWND SetActiveWindow(HWND hwnd) {
  Core& c = State();
  HWND top = TopLevelOf(hwnd);
  HWND old = c.active;
  if (!top || top == old) return old;
  c.active = top;
  Deactivate(old, top);
  Window* w = Find(top);
  if (!w || c.active != top) return old;
  // The active window comes to the top.
  c.topLevels.erase(std::remove(c.topLevels.begin(), c.topLevels.end(), top), c.topLevels.end());
  // The front of topLevels is the top of the stacking order.
  c.topLevels.insert(c.topLevels.begin(), top);
  CurrentDisplay().raiseWindow(reinterpret_cast<std::uintptr_t>(top));
  SendMessage(top, WM_NCACTIVATE, TRUE, 0);
  SendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  // A minimized window takes the keys itself (Enter restores it): the focus leaves the window
  // that had it.
  if (Window* now = Find(top); now && now->iconic && c.active == top && c.focus) SetFocus(nullptr);
  return old;
}

HWND GetFocus() { return State().focus; }

HWND SetFocus(HWND hwnd) {
  Core& c = State();
  HWND old = c.focus;
  if (hwnd) {
    if (!Find(hwnd)) return nullptr;
    HWND top = TopLevelOf(hwnd);
    // Focusing a window in another top-level window first activates that top. Its handlers may
    // destroy hwnd or move the focus, so both are checked again.
    if (c.active != top) {
      SetActiveWindow(top);
      if (!Find(hwnd)) return old;
      old = c.focus;
    }
  }
  if (old == hwnd) return old;
  c.focus = hwnd;
  // The old window loses the focus first. WM_SETFOCUS is sent only if no handler has moved the
  // focus meanwhile.
  if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && c.focus == hwnd && Find(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND SetCapture(HWND hwnd) {
  Core& c = State();
  HWND old = c.capture;
  // An unknown window clears the capture instead of keeping the old one.
  c.capture = Find(hwnd) ? hwnd : nullptr;
  return old;
}

void ReleaseCapture() { State().capture = nullptr; }

HWND GetCapture() { return State().capture; }

HWND SetSysModalWindow(HWND hwnd) {
  Core& c = State();
  HWND old = c.sysModal;
  HWND top = TopLevelOf(hwnd);
  if (!top) return old;
  auto& stack = SysModalStack();
  // Setting the same top again moves it to the top of the stack, so it is never listed twice.
  stack.erase(std::remove(stack.begin(), stack.end(), top), stack.end());
  stack.push_back(top);
  c.sysModal = top;
  CurrentDisplay().grabInput(reinterpret_cast<std::uintptr_t>(top));
  SetActiveWindow(top);
  return old;
}

HWND GetSysModalWindow() { return State().sysModal; }
