// The process's window-system state, handles, window classes and start-up.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/internal.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"

namespace telvane::core {

namespace {

// The case folding covers ASCII letters only; other bytes compare as they are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ClassNameOf(LPCSTR name) {
  // A class named by an atom (an integer below 0x10000) is spelled "#<atom>".
  auto value = reinterpret_cast<std::uintptr_t>(name);
  // For example, the value 42 gives "#42". The length is capped at 256 bytes for real names.
  if (value < 0x10000) return "#" + std::to_string(value);
  return std::string(name, strnlen(name, 256));
}

}  // namespace

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
  // For example, "ABC" sorts before "abd" because the folded 'c' is less than 'd'.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

Core& State() {
  static Core core;
  return core;
}

void EnsureInitialised() {
  Core& c = State();
  if (c.builtinsRegistered) return;
  // The flag is set before registering, so the built-in RegisterClass calls that re-enter here
  // return early instead of recursing.
  c.builtinsRegistered = true;
  telvane::RegisterBuiltinClasses();
}

display::Display& CurrentDisplay() {
  Core& c = State();
  // The display is opened lazily on first use. If it cannot be opened, the error is printed and
  // the process exits with status 1.
  if (!c.display) {
    std::string error;
    std::unique_ptr<display::Display> opened = display::CreateDisplay(&error);
    if (!opened) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    InstallDisplay(std::move(opened));
  }
  return *c.display;
}

void InstallDisplay(std::unique_ptr<display::Display> d) {
  Core& c = State();
  c.display = std::move(d);
  // A null display only clears the current one. The event sink is made once and reused by every
  // display installed later.
  if (!c.display) return;
  if (!c.sink) c.sink = MakeEventSink();
  c.display->attach(c.sink.get());
  SIZE screen = c.display->screenSize();
  // GDI learns the new screen size at once.
  gdi::SetScreenSize(screen.cx, screen.cy);
}

HWND MakeHandle(std::uint32_t serial) {
  // The process id goes in the high 32 bits and the serial in the low ones, so handles from
  // another process can be told apart by IsForeign.
  std::uint64_t value = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(getpid())) << 32) | serial;
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

bool IsForeign(HWND hwnd) {
  auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd));
  return hwnd && (value >> 32) != static_cast<std::uint32_t>(getpid());
}

Window* Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  Core& c = State();
  auto it = c.windows.find(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd)));
  return it == c.windows.end() ? nullptr : it->second.get();
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  // The climb stops at a window that is not a child, or whose parent is unknown, and returns the
  // last window found.
  while (w && w->isChild() && w->parent) {
    Window* p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->handle : nullptr;
}

bool IsDescendant(HWND ancestor, HWND hwnd) {
  // The walk starts at hwnd itself, so a window counts as its own descendant.
  for (Window* w = Find(hwnd); w; w = w->isChild() ? Find(w->parent) : nullptr) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

void FreeGraveyardIfIdle() {
  Core& c = State();
  // Destroyed windows are released only when no procedure runs through CallProc (callDepth 0), so
  // a procedure still on the stack keeps its Window.
  if (c.callDepth == 0 && !c.graveyard.empty()) c.graveyard.clear();
}

LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  Core& c = State();
  ++c.callDepth;
  // Leave lowers the depth however proc returns, including by an exception.
  struct Leave {
    Core& c;
    ~Leave() { --c.callDepth; }
  } leave{c};
  return proc(hwnd, message, wParam, lParam);
}

void ResetForTests() {
  Core& c = State();
  // The list is copied because DestroyWindow changes topLevels while the loop runs.
  std::vector<HWND> tops = c.topLevels;
  for (HWND h : tops) DestroyWindow(h);
  c.windows.clear();
  c.graveyard.clear();
  c.topLevels.clear();
  c.classes.clear();
  c.builtinsRegistered = false;
  c.posted.clear();
  c.input.clear();
  c.quitPending = false;
  c.quitCode = 0;
  c.timers.clear();
  c.timerLimit = -1;
  c.focus = c.active = c.capture = c.sysModal = nullptr;
  std::fill(std::begin(c.keyDown), std::end(c.keyDown), 0);
  std::fill(std::begin(c.keyToggled), std::end(c.keyToggled), 0);
  c.cursor = {};
  c.lastClickWindow = nullptr;
  c.modalDepth = 0;
  c.readyKnown = false;
  c.idleHook = nullptr;
  // The display goes last, after the windows that used it have been destroyed.
  c.display.reset();
  CloseMachineLink();
}

unsigned long LoopWakeups() { return State().wakeups; }

void LimitTimers(int count) { State().timerLimit = count; }

void SetIdleHook(std::function<bool()> hook) { State().idleHook = std::move(hook); }

int ModalLoopDepth() { return State().modalDepth; }

void SetWindowState(HWND hwnd, std::unique_ptr<WindowState> state) {
  if (Window* w = Find(hwnd)) w->state = std::move(state);
}

WindowState* GetWindowState(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->state.get() : nullptr;
}

}  // namespace telvane::core

using namespace telvane::core;

// ---------------------------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
  EnsureInitialised();
  // A missing name or procedure, a negative extra size, or more than 1024 bytes of window extra
  // all fail with atom 0.
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0 ||
      wc->cbWndExtra > 1024) {
    return 0;
  }
  Core& c = State();
  auto cls = std::make_shared<WindowClass>();
  cls->name = ClassNameOf(wc->lpszClassName);
  // An empty name or an already registered name fails.
  if (cls->name.empty() || c.classes.count(cls->name)) return 0;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->clsExtra = wc->cbClsExtra;
  cls->wndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  // Only a menu named by a string is kept; a menu named by an integer id is dropped, so
  // GetClassInfo reports no menu for it.
  if (wc->lpszMenuName && reinterpret_cast<std::uintptr_t>(wc->lpszMenuName) >= 0x10000) {
    cls->menuName = wc->lpszMenuName;
  }
  c.classes.emplace(cls->name, cls);
  // The atom: a stable small number per registration, never 0.
  return static_cast<ATOM>(0xC000 + (c.classes.size() & 0x3FFF));
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  if (!className) return FALSE;
  Core& c = State();
  auto it = c.classes.find(ClassNameOf(className));
  if (it == c.classes.end()) return FALSE;
  // Windows share the class by pointer, so any live window of the class keeps it registered.
  for (const auto& [value, w] : c.windows) {
    if (w->cls == it->second) return FALSE;   // still in use
  }
  c.classes.erase(it);
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
  EnsureInitialised();
  if (!className || !wc) return FALSE;
  Core& c = State();
  auto it = c.classes.find(ClassNameOf(className));
  if (it == c.classes.end()) return FALSE;
  const WindowClass& cls = *it->second;
  wc->style = cls.style;
  wc->lpfnWndProc = cls.proc;
  wc->cbClsExtra = cls.clsExtra;
  wc->cbWndExtra = cls.wndExtra;
  wc->hInstance = cls.instance;
  wc->hIcon = cls.icon;
  wc->hCursor = cls.cursor;
  wc->hbrBackground = cls.background;
  // These pointers point into the stored class and stay valid only while the class stays
  // registered.
  wc->lpszMenuName = cls.menuName.empty() ? nullptr : cls.menuName.c_str();
  wc->lpszClassName = cls.name.c_str();
  return TRUE;
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  const WindowClass& cls = *w->cls;
  // An unknown window or an unknown index gives 0.
  switch (index) {
    case GCL_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(cls.background);
    case GCL_HCURSOR: return reinterpret_cast<LONG_PTR>(cls.cursor);
    case GCL_HICON: return reinterpret_cast<LONG_PTR>(cls.icon);
    case GCL_CBWNDEXTRA: return cls.wndExtra;
    case GCL_CBCLSEXTRA: return cls.clsExtra;
    case GCL_WNDPROC: return reinterpret_cast<LONG_PTR>(cls.proc);
    case GCL_STYLE: return cls.style;
    default: return 0;
  }
}
