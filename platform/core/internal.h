// The core's own state: window classes, windows, the message queue, timers, focus. Shared by the
// core's source files only; nothing outside platform/core includes it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/types.h"
#include "platform/core/window.h"
#include "platform/core/window_state.h"
#include "platform/display/display.h"

namespace telvane::core {

// Orders strings without regard to ASCII case: class names, property names.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
bool EqualNoCase(const std::string& a, const std::string& b);

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
};

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<const WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;   // children only
  HWND owner = nullptr;    // top-level windows only
  std::vector<HWND> children;   // z-order, top first
  RECT rect{};   // whole window: parent's client coordinates for a child, screen otherwise
  std::string text;
  int id = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<LONG_PTR> extra;   // one slot per 4 bytes of cbWndExtra
  std::map<std::string, HANDLE, NoCaseLess> props;
  std::unique_ptr<WindowState> state;

  bool iconic = false;
  bool active = false;       // caption drawn active
  // Top-level windows: the window inside that had the focus when the window was minimized or the
  // keyboard went to another program; it gets the focus back.
  HWND focusToRestore = nullptr;
  bool destroying = false;

  // Painting: the invalid part of the client area (client coordinates) and whether the
  // background must be erased and the non-client area drawn.
  bool needsPaint = false;
  RECT update{};
  bool erase = false;
  bool ncDirty = false;

  SurfacePtr surface;   // top-level windows: the whole window's pixels

  // Minimized on a screen without a window manager: shown as an icon in a slot at the bottom of
  // the screen (desktop_icons.cpp), drawn on its own surface.
  bool desktopIcon = false;
  int iconSlot = 0;
  SurfacePtr iconSurface;

  bool isChild() const { return (style & WS_CHILD) != 0; }
};

// An input event as the display reported it, turned into a message when it is retrieved (so
// that it goes to the focus or the window under the pointer at that moment).
struct InputEvent {
  enum Kind { Key, Mouse, Wheel } kind = Key;
  int vk = 0;
  bool down = false;
  unsigned char ch = 0;
  display::MouseAction action = display::MouseAction::Move;
  display::MouseButton button = display::MouseButton::None;
  POINT pt{};
  int delta = 0;   // of the wheel
  DWORD time = 0;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT period = 0;
  std::uint64_t due = 0;
  TIMERPROC proc = nullptr;
  bool system = false;   // the layer's own (a caret's blink): not counted against the limit
};

// The whole state of the process's window system.
struct Core {
  std::map<std::string, std::shared_ptr<const WindowClass>, NoCaseLess> classes;
  std::unordered_map<std::uint64_t, std::unique_ptr<Window>> windows;
  std::vector<std::unique_ptr<Window>> graveyard;   // destroyed, freed when no call is running
  std::vector<HWND> topLevels;   // z-order, top first
  std::uint32_t nextSerial = 1;
  bool builtinsRegistered = false;

  std::deque<MSG> posted;
  std::deque<InputEvent> input;
  bool quitPending = false;
  int quitCode = 0;

  std::vector<Timer> timers;
  int timerLimit = -1;
  UINT nextThreadTimerId = 0x7000;

  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND sysModal = nullptr;

  std::uint8_t keyDown[256] = {};
  std::uint8_t keyToggled[256] = {};
  POINT cursor{};
  // The last button press, for double clicks.
  HWND lastClickWindow = nullptr;
  UINT lastClickMessage = 0;
  std::uint64_t lastClickTime = 0;
  POINT lastClickPoint{};

  int callDepth = 0;    // window procedures running
  int sendDepth = 0;    // SendMessage calls running
  int modalDepth = 0;
  unsigned long wakeups = 0;
  // What the loop's last poll() found readable, until the next retrieval reads it.
  bool readyKnown = false;
  bool displayReady = false;
  bool machineReady = false;
  std::function<bool()> idleHook;

  std::unique_ptr<display::Display> display;
  std::unique_ptr<display::EventSink> sink;
};

Core& State();
void EnsureInitialised();

// Handles
HWND MakeHandle(std::uint32_t serial);
bool IsForeign(HWND hwnd);   // a handle of another process
Window* Find(HWND hwnd);     // live windows of this process only
HWND TopLevelOf(HWND hwnd);
bool IsDescendant(HWND ancestor, HWND hwnd);   // hwnd is ancestor or below it
void FreeGraveyardIfIdle();

// Calls a window procedure, keeping the window's memory alive for the duration.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Geometry (window.cpp / nonclient.cpp)
struct Insets {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Insets NonClientInsets(DWORD style, DWORD exStyle);
RECT ClientRectInWindow(const Window& w);   // the client area in window coordinates
POINT WindowOriginOnScreen(const Window& w);
POINT ClientOriginOnScreen(const Window& w);
RECT WindowRectOnScreen(const Window& w);
bool IsReallyVisible(const Window& w);   // it and every ancestor visible, top-level not iconic
LRESULT NonClientHitTest(const Window& w, POINT screen);
HWND TopLevelAt(POINT screen);
HWND WindowAt(POINT screen);   // the window that takes a click at the point
// The part of the window (or of its client area) that can show, in its top-level window's
// surface coordinates: clipped by every ancestor's client area.
RECT VisibleRectInSurface(const Window& w, bool clientOnly);
void PaintNonClient(Window& w);

// Desktop icons of minimized windows when no window manager shows them (desktop_icons.cpp).
void ShowDesktopIcon(Window& w);   // after minimizing: moves the native window to a free slot
void HideDesktopIcon(Window& w);   // before restoring: moves it back to the window's rectangle
void PaintDesktopIcon(Window& w);  // again, after the title or the activation changed
bool ShowsDesktopIcon(const Window& w);
RECT DesktopIconRect(const Window& w);   // on the screen

// Painting (paint.cpp)
void InvalidateWindow(Window& w, const RECT* clientRect, bool erase, bool withChildren);
void InvalidateAreaOfParent(const Window& w);   // after a child moved, hid or died
// A surface for a top-level window (or its desktop icon) of width x height of the layer's
// pixels: device pixels underneath, at the display's scale.
SurfacePtr NewWindowSurface(cairo_format_t format, int width, int height);
void EnsureSurface(Window& top);
void PresentWindow(Window& top, RECT windowRect);
HWND NextWindowToPaint();
void PaintNonClientNow(Window& w);

// A window manager moved a top-level window (geometry.cpp): the core follows.
void MovedOnScreen(HWND hwnd, POINT topLeft);

// The user moves a top-level window (move.cpp): by dragging its caption from `pointer`, or by
// the keyboard.
void TrackMove(HWND hwnd, bool byKeyboard, POINT pointer);

// Focus and activation (focus.cpp)
void ActivateAfterLoss(HWND leaving);
// Takes the focus out of a top-level window, remembering where it was; gives it back there (or
// to the window itself when that one is gone, disabled or hidden).
void PutFocusAside(Window& top);
void GiveFocusBack(Window& top);
void ForgetWindow(HWND hwnd);   // focus, capture, active, sys-modal no longer point at it

// Timers (timers.cpp)
bool TakeDueTimer(MSG* msg, HWND filter, bool remove);
void KillTimersOf(HWND hwnd);

// Input (input.cpp)
std::unique_ptr<display::EventSink> MakeEventSink();
bool TakeInput(MSG* msg, HWND filter, UINT min, UINT max, bool remove);
bool InputAllowed(HWND hwnd);
// Forgets the pressed mouse buttons (their release went to another program).
void ReleaseMouseButtons();

// The machine registry (machine_link.cpp): top-level windows of this process are published with
// their class and properties; foreign handles are reached through it.
void PublishWindow(HWND hwnd);
void UnpublishWindow(HWND hwnd);
struct ForeignWindow {
  HWND handle = nullptr;
  std::string className;
  std::string title;
  std::map<std::string, std::string> props;
};
std::vector<ForeignWindow> ListForeignWindows();
std::optional<ForeignWindow> FindForeignWindow(HWND hwnd);
bool PostToOtherProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int MachineFd();
void ReceiveMachineMessages();   // queues what other processes posted
void CloseMachineLink();

// Messages
bool MatchesFilter(const MSG& msg, HWND filter, UINT min, UINT max);
void RemoveQueuedFor(HWND hwnd);

}  // namespace telvane::core
