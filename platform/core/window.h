// Windows, classes, messages, the message loop, timers, properties, focus and capture, painting,
// geometry and system metrics: the core of the window-system API.
//
// The functions are the classic API's, at global scope, with its names and signatures. Every
// function runs on the program's one thread. Window handles encode the owning process
// ((pid << 32) | serial); a handle of another process is known only through the machine registry
// (EnumWindows, FindWindow, GetClassName, GetProp and PostMessage reach it, nothing else does).
//
// Below the classic surface, `telvane::core` offers what the rest of the layer and the tests need:
// the modal loop used by dialogs, menus and message boxes, the display in use, the idle hook of
// the test harness, and the timer limit seam.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/types.h"

// ---------------------------------------------------------------------------------------------
// Constants of this area that programs use (classic values)
// ---------------------------------------------------------------------------------------------

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

inline constexpr int GCL_MENUNAME = -8;
inline constexpr int GCL_HBRBACKGROUND = -10;
inline constexpr int GCL_HCURSOR = -12;
inline constexpr int GCL_HICON = -14;
inline constexpr int GCL_CBWNDEXTRA = -18;
inline constexpr int GCL_CBCLSEXTRA = -20;
inline constexpr int GCL_WNDPROC = -24;
inline constexpr int GCL_STYLE = -26;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;

inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);

inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

// WM_NCHITTEST answers
inline constexpr LRESULT HTERROR = -2;
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTMINBUTTON = 8;
inline constexpr LRESULT HTBORDER = 18;

inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_QUERYOPEN = 0x0013;

// WM_ACTIVATE states
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;

// MessageBeep kinds are the MB_ICON* values; 0 and (UINT)-1 are the plain beep.

// ---------------------------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buffer, int bufferSize);
LONG_PTR GetClassLong(HWND hwnd, int index);

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

// For a child window `menuOrId` carries the control id; for a top-level window it is the menu
// (menus are not supported on top-level windows and must be 0).
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);

void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int bufferSize);
int GetWindowTextLength(HWND hwnd);

void GetWindowRect(HWND hwnd, RECT* rect);   // screen coordinates
void GetClientRect(HWND hwnd, RECT* rect);   // (0, 0, width, height) of the client area
void ScreenToClient(HWND hwnd, POINT* point);
void ClientToScreen(HWND hwnd, POINT* point);
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

HWND GetParent(HWND hwnd);   // the parent of a child, the owner of a pop-up
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);   // first child in z-order; 0 = first top-level window
HWND GetDesktopWindow();        // a stand-in for the screen: coordinates map 1:1
BOOL IsChild(HWND parent, HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
HWND SetSysModalWindow(HWND hwnd);
HWND GetSysModalWindow();

// ---------------------------------------------------------------------------------------------
// Messages and the loop
// ---------------------------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
BOOL InSendMessage();

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);

// ---------------------------------------------------------------------------------------------
// Timers, properties, enumeration, bell, time
// ---------------------------------------------------------------------------------------------

// Returns the timer id (or a fresh id when hwnd is 0), 0 when the timer cannot be started.
UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value);
HANDLE GetProp(HWND hwnd, LPCSTR name);
HANDLE RemoveProp(HWND hwnd, LPCSTR name);
// Calls `proc` with each property of the window (of any process) until it returns FALSE; returns
// the last value returned, or -1 when the window has no property. A property whose value is 0 is
// still listed, so this tells a value of 0 from no property at all.
int EnumProps(HWND hwnd, PROPENUMPROC proc);

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);   // top-level windows of every process
HWND FindWindow(LPCSTR className, LPCSTR title);     // either may be 0 (matches anything)

void MessageBeep(UINT kind);
DWORD GetTickCount();
DWORD GetCurrentTime();

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);   // rect 0: the whole client area
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
void UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HANDLE region, UINT flags);   // region: must be 0
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);         // the client area
HDC GetWindowDC(HWND hwnd);   // the whole window, non-client area included
int ReleaseDC(HWND hwnd, HDC hdc);

// ---------------------------------------------------------------------------------------------
// Input state and metrics
// ---------------------------------------------------------------------------------------------

int GetSystemMetrics(int index);
SHORT GetKeyState(int virtualKey);       // high bit: down; low bit: toggled
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
UINT GetDoubleClickTime();

// ---------------------------------------------------------------------------------------------
// The layer's own services around the loop (not part of the classic surface)
// ---------------------------------------------------------------------------------------------

namespace telvane::display {
class Display;
}

namespace telvane::core {

// Runs the pump until `done()` answers true (checked before each message). Each message goes
// to `preTranslate` first (when given; true means it was consumed), else through
// TranslateMessage and DispatchMessage. A WM_QUIT ends the loop early and is posted again so
// that the enclosing loop ends too; the function then returns false, else true.
// Dialogs, menu tracking and message boxes run their modal loops through this.
bool RunModalLoop(const std::function<bool()>& done,
                  const std::function<bool(MSG&)>& preTranslate = {});

// Dispatches everything that is ready (posted and input messages, paints, due timers, display
// events) without blocking; returns the number of messages dispatched. Stops on WM_QUIT (left
// in the queue).
int PumpPending();

// How many RunModalLoop calls are running (0 in the program's own loop).
int ModalLoopDepth();

// When the next timer of the process is due, on the clock's scale; nothing when none runs.
std::optional<std::uint64_t> NextTimerDue();

// The test harness's seam: called when a loop has nothing to do and would block. Answering
// true means the hook did something (injected input, advanced the clock...): the loop looks
// again. Answering false lets the loop block. An empty function removes the hook.
void SetIdleHook(std::function<bool()> hook);

// Limits the number of timers that may run at once in this process (tests of the "cannot start
// a timer" paths); a negative number removes the limit.
void LimitTimers(int count);

// A timer that the layer itself runs for a window (a caret's blink): WM_TIMER with `id` like any
// other, but never counted against the limit above, so a program's own timers are not refused
// because a control blinks. Stopped with KillTimer or when the window goes.
UINT SetSystemTimer(HWND hwnd, UINT id, UINT elapseMs);

// The display in use. It is opened on first need from the environment (TELVANE_DISPLAY,
// DISPLAY); a program that cannot open one reports it and exits non-zero. Tests install their
// own. Installing a display while windows exist is a misuse.
display::Display& CurrentDisplay();
void InstallDisplay(std::unique_ptr<display::Display> display);

// Destroys every window of the process, forgets every class, timer and queued message and
// closes the display: the state of a fresh process (used between tests).
void ResetForTests();

// The number of times a loop blocked in poll() and woke up again (idle-loop measurements).
unsigned long LoopWakeups();

}  // namespace telvane::core

namespace telvane {
// Registers the layer's built-in control classes; the core calls it once at initialisation.
void RegisterBuiltinClasses();
}  // namespace telvane
