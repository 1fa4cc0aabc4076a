// The headless screen: a virtual screen of TELVANE_SCREEN device pixels ("640x350"; 640x480 when
// unset) at the scale of TELVANE_SCALE (or the one its size calls for), for tests and snapshots.
// It keeps the backing surface of every top-level window that the core presents, composites the
// screen in z-order on demand, records the bell and the clipboard, and lets a test inject
// keyboard and mouse input, which it hands to the core at once.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/display/display.h"

namespace telvane::display {

class HeadlessDisplay final : public Display {
 public:
  // A screen of `device` pixels, `scale` of them to one of the layer's each way.
  explicit HeadlessDisplay(SIZE device = {640, 480}, int scale = 1);
  ~HeadlessDisplay() override;
  // The device size from TELVANE_SCREEN ("WIDTHxHEIGHT"), or 640x480.
  static SIZE ScreenFromEnvironment();

  SIZE screenSize() const override { return screen_; }
  int scale() const override { return scale_; }
  void createWindow(NativeId id, RECT rect, DWORD style, DWORD exStyle) override;
  void destroyWindow(NativeId id) override;
  void showWindow(NativeId id, bool visible) override;
  void setIconic(NativeId id, bool iconic) override;
  // The headless screen has no window manager: the core draws minimized windows as desktop
  // icons, unless a test makes it behave as if one showed them (setManagesIcons(true)).
  bool managesIcons() override { return managesIcons_; }
  void setManagesIcons(bool manages) { managesIcons_ = manages; }
  void moveWindow(NativeId id, RECT rect) override;
  // Without a window manager the core moves windows itself; a test can make the screen behave
  // as if one did (setManagesMoves(true)): it then records each move handed to it, and
  // managerMoved() reports a move the manager made.
  bool beginManagedMove(NativeId id, POINT screen, bool keyboard) override;
  void setManagesMoves(bool manages) { managesMoves_ = manages; }
  struct MoveRequest {
    NativeId id;
    POINT at;
    bool keyboard;
  };
  const std::vector<MoveRequest>& moveRequests() const { return moveRequests_; }
  void managerMoved(NativeId id, POINT topLeft);
  void raiseWindow(NativeId id) override;
  void setTitle(NativeId id, const std::string& title) override;
  void present(NativeId id, cairo_surface_t* surface, RECT windowRect) override;
  void beep(UINT kind) override { beeps_.push_back(kind); }
  void setClipboardText(const std::string& text) override { clipboard_ = text; }
  std::string clipboardText() override { return clipboard_; }
  void grabInput(NativeId id) override { grab_ = id; }
  void setCursorPos(POINT p) override { cursor_ = p; }

  // Input, delivered to the core at once (it queues the messages).
  void key(int vk, bool down, unsigned char ch);
  void mouse(MouseAction action, MouseButton button, POINT screen);
  void wheel(int delta, POINT screen);
  void requestClose(NativeId id);
  // The keyboard goes to a window of another program (false), or comes back to this one.
  void keyboardFocus(NativeId id, bool ours);

  // Keyboard input as a user makes it. `mods` combines kShift, kControl and kAlt: the modifier
  // keys go down before the key and up after it, and the key carries the character a US
  // keyboard gives for that combination (Ctrl+letter the control character, none for keys
  // without one).
  static constexpr unsigned kShift = 1, kControl = 2, kAlt = 4;
  void pressKey(int vk, unsigned mods = 0);
  // Each byte of `cp1252` as typed: letters and digits on their keys (Shift for capitals),
  // "\r" Enter, "\t" Tab, "\b" Backspace, anything else a key without virtual code.
  void typeText(const std::string& cp1252);
  static unsigned char CharacterOf(int vk, unsigned mods);

  // Mouse input at screen coordinates.
  void click(POINT screen, MouseButton button = MouseButton::Left);
  void doubleClick(POINT screen);
  void drag(POINT from, POINT to);   // press, move in a few steps, release

  // What the program did to the screen.
  const std::vector<UINT>& beeps() const { return beeps_; }
  void clearBeeps() { beeps_.clear(); }
  NativeId grab() const { return grab_; }
  POINT cursor() const { return cursor_; }
  std::string title(NativeId id) const;
  bool isShown(NativeId id) const;   // visible and not iconic
  bool isIconic(NativeId id) const;
  // The surface last presented for the window (nullptr when none), and where the window is.
  cairo_surface_t* surface(NativeId id) const;
  RECT rect(NativeId id) const;

  // The whole screen (desktop colour where no window is) as a new surface the caller destroys,
  // in device pixels.
  cairo_surface_t* compositeScreen() const;

 private:
  struct Native {
    NativeId id = 0;
    RECT rect{};
    bool visible = false;
    bool iconic = false;
    bool iconPresented = false;   // the core presented pixels for it since it became iconic
    std::string title;
    cairo_surface_t* surface = nullptr;   // referenced while held
  };
  Native* find(NativeId id);
  const Native* find(NativeId id) const;

  SIZE device_;
  int scale_;
  SIZE screen_;   // in the layer's pixels
  std::vector<Native> windows_;   // bottom to top
  std::vector<UINT> beeps_;
  std::string clipboard_;
  NativeId grab_ = 0;
  POINT cursor_{};
  bool managesIcons_ = false;
  bool managesMoves_ = false;
  std::vector<MoveRequest> moveRequests_;
};

}  // namespace telvane::display
