// The X11 display driver. Each top-level window of the core is one undecorated X window (the core
// draws the caption bar and the border itself); pop-up menus and dropped lists are
// override-redirect windows that no window manager touches. present() copies the core's backing
// surface to the window, straight from the surface's memory when the screen's pixels have the
// same layout, so that no second copy of the window's pixels is kept; an Expose is answered from
// the last presented surface without asking the core. Input, focus, iconic state and close
// requests become calls on the EventSink. The clipboard is the CLIPBOARD selection, handed to a
// clipboard manager when the display closes; a system-modal window grabs the keyboard and the
// pointer.
// SIGTERM, SIGHUP and the loss of the X connection end the session through the sink.
//
// The loop polls one descriptor: an epoll set of the X connection and a wake pipe, which the
// signal handlers and every call that may have read events into Xlib's queue write to, so that
// nothing waits in the queue while the loop sleeps.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/display/display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
// X's "None" (0) would shadow MouseButton::None; the X side of this backend writes 0.
#undef None

namespace telvane::display {

class X11Display final : public Display {
 public:
  X11Display(::Display* dpy);
  ~X11Display() override;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  bool ready() const { return epoll_ >= 0; }

  SIZE screenSize() const override;
  int scale() const override { return scale_; }
  void createWindow(NativeId id, RECT rect, DWORD style, DWORD exStyle) override;
  void describeWindow(NativeId id, NativeId owner, const std::string& className) override;
  void destroyWindow(NativeId id) override;
  void showWindow(NativeId id, bool visible) override;
  void setIconic(NativeId id, bool iconic) override;
  bool managesIcons() override { return windowManagerRunning(); }
  std::vector<RECT> foreignIcons() override;
  void moveWindow(NativeId id, RECT rect) override;
  bool beginManagedMove(NativeId id, POINT screen, bool keyboard) override;
  void raiseWindow(NativeId id) override;
  void setTitle(NativeId id, const std::string& title) override;
  void present(NativeId id, cairo_surface_t* surface, RECT windowRect) override;
  int fd() const override { return epoll_; }
  bool dispatchEvents() override;
  void beep(UINT kind) override;
  void setClipboardText(const std::string& text) override;
  std::string clipboardText() override;
  void grabInput(NativeId id) override;
  void setCursorPos(POINT p) override;

  // Called by the Xlib error handlers.
  void connectionLost();

 private:
  struct Native {
    NativeId id = 0;
    ::Window xid = 0;
    RECT rect{};             // in the layer's pixels; device() gives the server's
    unsigned long moveSerial = 0;   // the request of our latest move
    DWORD style = 0;
    bool popup = false;      // override-redirect
    bool visible = false;    // shown by the core (mapped, or iconic under a window manager)
    bool mapped = false;     // as the server last said
    bool iconic = false;
    bool mapping = false;    // a map request of ours waits for its MapNotify
    bool shaped = false;     // cut to the opaque pixels of what it shows (a desktop icon)
    cairo_surface_t* target = nullptr;   // cairo-xlib surface on the window, made when first needed
    cairo_surface_t* shown = nullptr;    // the last presented backing surface (referenced)
  };

  // Atoms interned once at start-up.
  enum AtomIndex {
    kWmProtocols, kWmDeleteWindow, kWmState, kWmChangeState, kWmTransientFor, kNetWmName,
    kNetWmIconName, kNetWmPid, kNetWmWindowType, kNetWmWindowTypeNormal, kNetWmWindowTypeDialog,
    kNetWmWindowTypePopupMenu, kNetWmWindowTypeDropdownMenu, kNetWmPing, kNetActiveWindow,
    kMotifWmHints, kUtf8String, kClipboard, kTargets, kText, kTimestamp, kClipboardProperty,
    kWmS0, kTelvaneDesktopIcon, kMultiple, kClipboardManager, kSaveTargets, kNetWmMoveResize, kNetSupported,
    kAtomCount
  };

  Native* find(NativeId id);
  Native* findX(::Window xid);
  void setSizeHints(const Native& n);
  RECT device(RECT r) const;
  bool managerSupports(Atom hint);
  void copyToWindow(Native& n, RECT r);
  bool putPixels(const Native& n, RECT r);
  void paintThroughCairo(Native& n, RECT r);
  void focus(Native& n);
  void map(Native& n);
  void shapeTo(Native& n, cairo_surface_t* surface);
  void tryGrab();
  bool windowManagerRunning();
  void wake();
  void settle();   // flushes and wakes the loop when events wait in Xlib's queue
  bool pumpSignals();
  void handle(XEvent& e);
  void handleKey(XKeyEvent& e);
  void handleButton(XButtonEvent& e);
  void handleMotion(XMotionEvent& e);
  void handleFocus(XFocusChangeEvent& e);
  void handleProperty(XPropertyEvent& e);
  void handleClientMessage(XClientMessageEvent& e);
  void handleConfigure(XConfigureEvent& e);
  void answerSelectionRequest(XSelectionRequestEvent& e);
  bool convertClipboard(::Window requestor, Atom target, Atom property);
  bool convertMultiple(::Window requestor, Atom property);
  void handClipboardToManager();
  bool waitForSelection(::Window w, XEvent* out);
  std::string readSelection(Atom target);
  POINT screenPoint(int xRoot, int yRoot) const;

  ::Display* dpy_;
  int screen_ = 0;
  int scale_ = 1;   // device pixels per pixel of the layer
  bool samePixels_ = false;   // the windows' pixels are laid out as an image surface's
  ::Window root_ = 0;
  ::Window helper_ = 0;   // unmapped: the clipboard's owner and reader, the client leader
  Atom atoms_[kAtomCount]{};
  int epoll_ = -1;
  int wake_[2] = {-1, -1};
  bool lost_ = false;
  bool ended_ = false;
  Time lastTime_ = CurrentTime;
  std::vector<Native> windows_;
  NativeId focusPending_ = 0;   // to focus when it is mapped
  unsigned long focusSerial_ = 0;   // the request of our latest focus change
  NativeId grab_ = 0;           // the window that should hold the grab
  bool grabbed_ = false;
  std::string clipboard_;       // the text we offer, while we own CLIPBOARD
  Time clipboardTime_ = CurrentTime;   // when we took CLIPBOARD
  bool ownsClipboard_ = false;
};

}  // namespace telvane::display
