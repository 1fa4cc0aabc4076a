// The display driver: what the window-system core needs from a screen.
//
// A Display is responsible for the native side of top-level windows and for input. It creates,
// shows, hides, moves, titles, iconifies and destroys one native window per top-level window of
// the core (named by the window's handle value), copies the window's backing surface to the
// screen when the core presents it, rings the bell, holds the clipboard text, and grabs input for
// a system-modal window. It turns native events into calls on the EventSink the core gives it;
// it never calls window procedures or the API itself. Every method has a do-nothing default, so
// a backend implements only what it can do. The core never includes a backend header: it gets
// its display from CreateDisplay (factory.cpp), or a test installs one.
//
// Coordinates are the layer's screen pixels. On a HiDPI screen one of them is scale() device
// pixels each way: a backend multiplies on its native side and divides what it reports, and the
// surfaces it is given hold device pixels (their cairo device scale is scale()), so the programs
// keep working in their own pixels. Window rectangles are whole windows, non-client area
// included. Texts are in code page 1252; a backend converts them for its native side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace telvane::display {

using NativeId = std::uint64_t;   // the HWND value of a top-level window

enum class MouseButton { None, Left, Right, Middle };
enum class MouseAction { Move, Down, Up, DoubleClick };

// What a backend reports to the core. The core queues input messages from these calls.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // A key went down or up. `vk` is the virtual key (VK_*, 'A'..'Z', '0'..'9', or 0 for a key
  // without one); `ch` is the character the key produces in code page 1252 with the current
  // modifiers (control characters included, 0 when none). Shift, Control and Alt arrive as keys.
  virtual void keyEvent(int vk, bool down, unsigned char ch) = 0;
  virtual void mouseEvent(MouseAction action, MouseButton button, POINT screen) = 0;
  // The wheel turned by `delta` (WHEEL_DELTA a notch away from the user, negative towards).
  virtual void wheelEvent(int /*delta*/, POINT /*screen*/) {}
  // Part of a native window must be drawn again (the core repaints and presents it).
  virtual void exposeEvent(NativeId window, RECT windowRect) = 0;
  // The window manager minimized or restored the window.
  virtual void iconicEvent(NativeId window, bool iconic) = 0;
  // The window manager asked to close the window.
  virtual void closeEvent(NativeId window) = 0;
  // The window manager moved the window: its top-left corner is now at `topLeft`.
  virtual void movedEvent(NativeId /*window*/, POINT /*topLeft*/) {}
  // The native window gained the input focus, or lost it to a window of another program (a
  // move of the focus between this program's own windows is reported as the gain alone).
  virtual void activateEvent(NativeId window, bool active) = 0;
  // The session ends: the user logs out (SIGTERM/SIGHUP) or the display connection was lost.
  // The core tells every top-level window (WM_ENDSESSION) and ends the program; nothing more
  // reaches the screen.
  virtual void sessionEndEvent() {}
};

class Display {
 public:
  virtual ~Display() = default;

  // Called once by the core before any other call.
  virtual void attach(EventSink* sink) { sink_ = sink; }

  virtual SIZE screenSize() const { return {640, 480}; }
  // Device pixels per layer pixel, each way: 1, or 2 and more on a HiDPI screen.
  virtual int scale() const { return 1; }

  virtual void createWindow(NativeId, RECT /*rect*/, DWORD /*style*/, DWORD /*exStyle*/) {}
  // Told right after createWindow, before the window is first shown: its owner (0: none) and
  // its class name, from which a backend derives the kind of native window (frame, dialog,
  // pop-up menu, dropped list) and what a desktop shows for it.
  virtual void describeWindow(NativeId, NativeId /*owner*/, const std::string& /*className*/) {}
  virtual void destroyWindow(NativeId) {}
  virtual void showWindow(NativeId, bool /*visible*/) {}
  virtual void setIconic(NativeId, bool /*iconic*/) {}
  // Whether something on the screen (a window manager) shows minimized windows. When not, the
  // core keeps a minimized window on the screen as a desktop icon: it moves the native window to
  // an icon slot and presents the icon's pixels in it.
  virtual bool managesIcons() { return false; }
  // Where other programs' desktop icons are on the screen, so that a new icon takes a free slot.
  virtual std::vector<RECT> foreignIcons() { return {}; }
  virtual void moveWindow(NativeId, RECT /*rect*/) {}
  // The user moves the window (a drag of its caption from `screen`, or the keyboard): a window
  // manager that moves windows takes over and reports the result as movedEvent. Returns false
  // when none does, and the core moves the window itself.
  virtual bool beginManagedMove(NativeId, POINT /*screen*/, bool /*keyboard*/) { return false; }
  virtual void raiseWindow(NativeId) {}
  virtual void setTitle(NativeId, const std::string& /*cp1252*/) {}
  // The window's pixels changed in `windowRect` (window coordinates): copy them from
  // `surface`, which covers the whole window and stays valid until the window is destroyed or
  // presented with another surface.
  virtual void present(NativeId, cairo_surface_t* /*surface*/, RECT /*windowRect*/) {}

  // The descriptor the loop polls for native events (-1: none), and the reading of whatever
  // arrived; returns true when at least one event was delivered to the sink.
  virtual int fd() const { return -1; }
  virtual bool dispatchEvents() { return false; }

  virtual void beep(UINT /*kind*/) {}
  virtual void setClipboardText(const std::string& /*cp1252*/) {}
  virtual std::string clipboardText() { return {}; }
  // Keeps all input of the screen for `window` (0: releases it).
  virtual void grabInput(NativeId /*window*/) {}
  virtual void setCursorPos(POINT) {}

 protected:
  EventSink* sink_ = nullptr;
};

// Opens the display the environment asks for: TELVANE_DISPLAY=headless gives the headless
// screen, else DISPLAY the X server. Returns nullptr with `error` filled when there is none.
std::unique_ptr<Display> CreateDisplay(std::string* error);

}  // namespace telvane::display
