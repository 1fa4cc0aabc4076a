// Keyboard and mouse input: events from the display wait in the input queue and become messages
// when the loop takes them, so each goes to the window that has the focus (or lies under the
// pointer) at that moment, and GetKeyState answers for the message being handled.
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/core/internal.h"

namespace telvane::core {

namespace {

constexpr DWORD kDoubleClickMs = 500;

class Sink final : public display::EventSink {
 public:
  void keyEvent(int vk, bool down, unsigned char ch) override {
    InputEvent e;
    e.kind = InputEvent::Key;
    e.vk = vk & 0xFF;
    e.down = down;
    e.ch = ch;
    e.time = GetTickCount();
    State().input.push_back(e);
  }
  void mouseEvent(display::MouseAction action, display::MouseButton button, POINT screen) override {
    InputEvent e;
    e.kind = InputEvent::Mouse;
    e.action = action;
    e.button = button;
    e.pt = screen;
    e.time = GetTickCount();
    State().input.push_back(e);
  }
  void wheelEvent(int delta, POINT screen) override {
    InputEvent e;
    e.kind = InputEvent::Wheel;
    e.delta = delta;
    e.pt = screen;
    e.time = GetTickCount();
    State().input.push_back(e);
  }
  void exposeEvent(display::NativeId id, RECT windowRect) override {
    Window* w = Find(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)));
    if (!w) return;
    RECT c = ClientRectInWindow(*w);
    RECT local{windowRect.left - c.left, windowRect.top - c.top, windowRect.right - c.left, windowRect.bottom - c.top};
    w->ncDirty = true;
    InvalidateWindow(*w, &local, true, true);
  }
  void iconicEvent(display::NativeId id, bool iconic) override {
    HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id));
    if (Window* w = Find(hwnd); w && w->iconic != iconic) ShowWindow(hwnd, iconic ? SW_MINIMIZE : SW_RESTORE);
  }
  void closeEvent(display::NativeId id) override {
    PostMessage(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)), WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void movedEvent(display::NativeId id, POINT topLeft) override {
    MovedOnScreen(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)), topLeft);
  }
  void sessionEndEvent() override {
    // Every top-level window hears that the session ends, and the program ends with it.
    std::vector<HWND> tops = State().topLevels;
    for (HWND top : tops) SendMessage(top, WM_ENDSESSION, TRUE, 0);
    std::exit(0);
  }
  // While another program has the keyboard, the active window keeps its place among ours, its
  // caption shows that it is not the one that takes the keys, and the focus leaves it: no caret
  // blinks and no blink wakes the program. The keyboard coming back brings the focus back to
  // the window that had it. A system-modal window keeps the keyboard whatever the screen's
  // focus does (the display holds all input for it).
  void activateEvent(display::NativeId id, bool active) override {
    HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id));
    Window* w = Find(hwnd);
    if (!w) return;
    if (!active) {
      if (State().active != hwnd || !w->active || State().sysModal) return;
      SendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
      if (Window* again = Find(hwnd)) PutFocusAside(*again);
    } else if (State().active == hwnd) {
      if (w->active) return;
      SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
      if (Window* again = Find(hwnd); again && !again->iconic) GiveFocusBack(*again);
    } else if (InputAllowed(hwnd)) {
      SetActiveWindow(hwnd);
    }
  }
};

WPARAM MouseKeys() {
  Core& c = State();
  WPARAM k = 0;
  if (c.keyDown[VK_LBUTTON]) k |= MK_LBUTTON;
  if (c.keyDown[VK_RBUTTON]) k |= MK_RBUTTON;
  if (c.keyDown[VK_SHIFT]) k |= MK_SHIFT;
  if (c.keyDown[VK_CONTROL]) k |= MK_CONTROL;
  return k;
}

void UpdateKey(int vk, bool down) {
  Core& c = State();
  if (vk <= 0 || vk > 255) return;
  if (down && !c.keyDown[vk]) c.keyToggled[vk] ^= 1;
  c.keyDown[vk] = down ? 1 : 0;
}

int ButtonKey(display::MouseButton b) {
  switch (b) {
    case display::MouseButton::Left: return VK_LBUTTON;
    case display::MouseButton::Right: return VK_RBUTTON;
    case display::MouseButton::Middle: return 0x04;
    default: return 0;
  }
}

// The client message of a button action (WM_LBUTTONDOWN...); 0 for a plain move.
UINT ClientMessage(const InputEvent& e) {
  bool up = e.action == display::MouseAction::Up;
  switch (e.button) {
    case display::MouseButton::Left: return up ? WM_LBUTTONUP : WM_LBUTTONDOWN;
    case display::MouseButton::Right: return up ? WM_RBUTTONUP : WM_RBUTTONDOWN;
    case display::MouseButton::Middle: return up ? WM_MBUTTONUP : WM_MBUTTONDOWN;
    default: return WM_MOUSEMOVE;
  }
}

UINT NonClientMessage(UINT clientMessage) {
  switch (clientMessage) {
    case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP: return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
    case WM_RBUTTONUP: return WM_NCRBUTTONUP;
    default: return WM_NCMOUSEMOVE;
  }
}

bool KeyToMessage(const InputEvent& e, MSG* msg) {
  Core& c = State();
  HWND target = c.focus ? c.focus : c.active;
  if (!target || !InputAllowed(target)) return false;
  bool alt = c.keyDown[VK_MENU] || (e.vk == VK_MENU && e.down);
  // Alt combinations, F10, and keys that reach an active window without a focus are system keys.
  bool sys = alt || e.vk == VK_F10 || !c.focus;
  msg->hwnd = target;
  msg->message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  msg->wParam = static_cast<WPARAM>(e.vk);
  std::uint32_t bits = 1u | (static_cast<std::uint32_t>(e.ch) << 16);
  if (alt) bits |= 1u << 29;
  if (c.keyDown[e.vk & 0xFF]) bits |= 1u << 30;
  if (!e.down) bits |= 1u << 31;
  msg->lParam = static_cast<LPARAM>(bits);
  msg->time = e.time;
  msg->pt = c.cursor;
  return true;
}

// The wheel turns what has the focus, wherever the pointer is.
bool WheelToMessage(const InputEvent& e, MSG* msg) {
  Core& c = State();
  HWND target = c.focus ? c.focus : c.active;
  if (!target || !InputAllowed(target)) return false;
  msg->hwnd = target;
  msg->message = WM_MOUSEWHEEL;
  msg->wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<SHORT>(e.delta)));
  msg->lParam = MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y));
  msg->time = e.time;
  msg->pt = e.pt;
  return true;
}

bool MouseToMessage(const InputEvent& e, MSG* msg, bool remove) {
  Core& c = State();
  HWND target = c.capture;
  bool client = true;
  LRESULT hit = HTCLIENT;
  if (!target) {
    HWND top = TopLevelAt(e.pt);
    if (!top || (top && !InputAllowed(top))) return false;
    target = WindowAt(e.pt);
    if (!target || !InputAllowed(target)) return false;
    hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y)));
    if (!Find(target)) return false;
    client = hit == HTCLIENT;
  } else if (!InputAllowed(target)) {
    return false;
  }
  UINT message = ClientMessage(e);
  bool press = e.action == display::MouseAction::Down || e.action == display::MouseAction::DoubleClick;
  if (press && remove) {
    // Two presses of one button on one window, close in time and place, make a double click.
    Window* w = Find(target);
    bool wants = !client || (w && (w->cls->style & CS_DBLCLKS));
    bool near = std::abs(e.pt.x - c.lastClickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                std::abs(e.pt.y - c.lastClickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    bool isDouble = e.action == display::MouseAction::DoubleClick ||
                    (c.lastClickWindow == target && c.lastClickMessage == message &&
                     e.time - static_cast<DWORD>(c.lastClickTime) <= kDoubleClickMs && near);
    if (isDouble && wants) {
      message = message == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK
                : message == WM_RBUTTONDOWN ? WM_RBUTTONDBLCLK
                                            : WM_MBUTTONDBLCLK;
      c.lastClickWindow = nullptr;
    } else {
      c.lastClickWindow = target;
      c.lastClickMessage = message;
      c.lastClickTime = e.time;
      c.lastClickPoint = e.pt;
    }
  }
  msg->hwnd = target;
  msg->time = e.time;
  msg->pt = e.pt;
  if (client) {
    POINT p = e.pt;
    ScreenToClient(target, &p);
    msg->message = message;
    msg->wParam = MouseKeys();
    msg->lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  } else {
    msg->message = NonClientMessage(message);
    msg->wParam = static_cast<WPARAM>(hit);
    msg->lParam = MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y));
  }
  return true;
}

}  // namespace

std::unique_ptr<display::EventSink> MakeEventSink() { return std::make_unique<Sink>(); }

void ReleaseMouseButtons() {
  for (int vk : {VK_LBUTTON, VK_RBUTTON, 0x04}) UpdateKey(vk, false);
}

bool InputAllowed(HWND hwnd) {
  Core& c = State();
  Window* w = Find(hwnd);
  if (!w) return false;
  for (const Window* x = w; x; x = x->isChild() ? Find(x->parent) : nullptr) {
    if (x->style & WS_DISABLED) return false;
  }
  if (c.sysModal) {
    // Only the system-modal window and the windows it owns take input.
    for (HWND top = TopLevelOf(hwnd); top; top = Find(top) ? Find(top)->owner : nullptr) {
      if (top == c.sysModal) return true;
    }
    return false;
  }
  return true;
}

namespace {

// The visible window owned by `owner` that takes input (a modal dialog over its disabled owner).
HWND EnabledOwnedWindow(HWND owner) {
  for (HWND h : State().topLevels) {
    const Window* w = Find(h);
    if (w && w->owner == owner && (w->style & WS_VISIBLE) && InputAllowed(h)) return h;
  }
  return nullptr;
}

}  // namespace

bool TakeInput(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  Core& c = State();
  while (!c.input.empty()) {
    InputEvent e = c.input.front();
    bool press = e.kind == InputEvent::Mouse &&
                 (e.action == display::MouseAction::Down || e.action == display::MouseAction::DoubleClick);
    // Activation by a click happens when the click is taken, before it is delivered.
    if (press && remove && !c.capture) {
      HWND top = TopLevelAt(e.pt);
      if (top && top != c.active && InputAllowed(top)) {
        SetActiveWindow(top);
      } else if (top && !InputAllowed(top)) {
        // A click on an owner that its modal dialog disabled brings the dialog forward.
        if (HWND dialog = EnabledOwnedWindow(top)) SetActiveWindow(dialog);
      }
    }
    bool made = e.kind == InputEvent::Key     ? KeyToMessage(e, msg)
                : e.kind == InputEvent::Wheel ? WheelToMessage(e, msg)
                                              : MouseToMessage(e, msg, remove);
    if (made && !MatchesFilter(*msg, filter, min, max)) return false;
    if (remove || !made) {
      c.input.pop_front();
      if (e.kind == InputEvent::Key) {
        UpdateKey(e.vk, e.down);
      } else {
        c.cursor = e.pt;
        if (e.kind == InputEvent::Mouse && e.action != display::MouseAction::Move) UpdateKey(ButtonKey(e.button), e.action != display::MouseAction::Up);
      }
    }
    if (made) return true;
  }
  return false;
}

}  // namespace telvane::core

using namespace telvane::core;

SHORT GetKeyState(int virtualKey) {
  Core& c = State();
  if (virtualKey <= 0 || virtualKey > 255) return 0;
  int v = (c.keyDown[virtualKey] ? 0x8000 : 0) | (c.keyToggled[virtualKey] ? 1 : 0);
  return static_cast<SHORT>(v);
}

SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = State().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State().cursor = {x, y};
  CurrentDisplay().setCursorPos({x, y});
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }
