// Input and window-manager events of the X11 display: keys, buttons, motion, focus, the iconic
// state and the window manager's protocol messages.

#include "platform/display/x11/x11_native.h"
#include "platform/display/x11/x11_text.h"

namespace telvane::display {

// The pointer's place on the screen, in the layer's pixels. The core knows where each window is
// (a window manager's moves reach it as ConfigureNotify), so the root position is exact even
// while a window moves under the pointer.
POINT X11Display::screenPoint(int xRoot, int yRoot) const { return {xRoot / scale_, yRoot / scale_}; }

void X11Display::handleKey(XKeyEvent& e) {
  lastTime_ = e.time;
  char text[16] = {};
  KeySym keysym = NoSymbol;
  int length = XLookupString(&e, text, sizeof text, &keysym, nullptr);
  // Letters and digits name the key, not the shifted symbol (Shift+1 is still '1'); the keypad
  // follows Num Lock.
  int vk = IsKeypadKey(keysym) ? 0 : x11::VirtualKeyFromKeysym(XLookupKeysym(&e, 0));
  if (vk == 0) vk = x11::VirtualKeyFromKeysym(keysym);
  const std::string_view latin1(text, length > 0 ? length : 0);
  unsigned char ch = x11::CharFromKey(keysym, latin1);
  // A character the programs cannot hold is refused with the bell, not dropped without a sign.
  if (e.type == KeyPress && x11::TypesOtherCharacter(keysym, latin1)) beep(0);
  if ((vk == 0 && ch == 0) || !sink_) return;
  sink_->keyEvent(vk, e.type == KeyPress, ch);
}

void X11Display::handleButton(XButtonEvent& e) {
  lastTime_ = e.time;
  MouseButton button = e.button == Button1   ? MouseButton::Left
                       : e.button == Button2 ? MouseButton::Middle
                       : e.button == Button3 ? MouseButton::Right
                                             : MouseButton::None;
  if (!sink_) return;
  if (e.button == Button4 || e.button == Button5) {
    // The wheel: each notch is a press and a release of button 4 (away) or 5 (towards).
    if (e.type == ButtonPress) sink_->wheelEvent(e.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, screenPoint(e.x_root, e.y_root));
    return;
  }
  if (button == MouseButton::None) return;
  MouseAction action = e.type == ButtonPress ? MouseAction::Down : MouseAction::Up;
  sink_->mouseEvent(action, button, screenPoint(e.x_root, e.y_root));
}

void X11Display::handleMotion(XMotionEvent& e) {
  // Only the latest of a run of motions on one window matters.
  XEvent next;
  while (XEventsQueued(dpy_, QueuedAlready) > 0) {
    XPeekEvent(dpy_, &next);
    if (next.type != MotionNotify || next.xmotion.window != e.window) break;
    XNextEvent(dpy_, &next);
    e = next.xmotion;
  }
  lastTime_ = e.time;
  if (sink_) sink_->mouseEvent(MouseAction::Move, MouseButton::None, screenPoint(e.x_root, e.y_root));
}

void X11Display::handleFocus(XFocusChangeEvent& e) {
  // Grabs (ours for a system-modal window, the manager's while it drags) move no focus.
  if (e.mode == NotifyGrab || e.mode == NotifyUngrab) return;
  if (e.detail == NotifyInferior || e.detail == NotifyPointer) return;
  // A change that happened before our latest focus request would undo it.
  if (e.serial < focusSerial_) return;
  Native* n = findX(e.window);
  if (!n || !sink_) return;
  if (e.type == FocusOut) {
    // Only a loss to another program counts; a move to a window of ours arrives as its FocusIn.
    ::Window now = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &now, &revert);
    if (findX(now)) return;
  }
  sink_->activateEvent(n->id, e.type == FocusIn);
}

void X11Display::handleProperty(XPropertyEvent& e) {
  if (e.atom != atoms_[kWmState]) return;
  Native* n = findX(e.window);
  if (!n || e.state != PropertyNewValue) return;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, n->xid, atoms_[kWmState], 0, 2, False, atoms_[kWmState], &type, &format, &count,
                         &after, &data) != Success) {
    return;
  }
  long state = (data && format == 32 && count >= 1) ? reinterpret_cast<long*>(data)[0] : WithdrawnState;
  if (data) XFree(data);
  // The manager minimized or restored the window (from its task bar, a key of its own...).
  bool iconic = state == IconicState;
  if ((state == IconicState || state == NormalState) && iconic != n->iconic) {
    n->iconic = iconic;
    if (sink_) sink_->iconicEvent(n->id, iconic);
  }
}

// A window manager moved a window (a drag of its own, or a placement of its choice). Reports of
// the server from before our latest move request are stale and left alone; so is the place of a
// desktop icon, which the core chose.
void X11Display::handleConfigure(XConfigureEvent& e) {
  Native* n = findX(e.window);
  if (!n || n->popup || n->iconic || e.serial < n->moveSerial || !sink_) return;
  int x = e.x, y = e.y;
  if (!e.send_event) {
    // Relative to the parent, which is a manager's frame when one reparents the window.
    ::Window child = 0;
    if (!XTranslateCoordinates(dpy_, n->xid, root_, 0, 0, &x, &y, &child)) return;
  }
  const POINT at{x / scale_, y / scale_};
  if (at.x == n->rect.left && at.y == n->rect.top) return;
  n->rect = {at.x, at.y, at.x + (n->rect.right - n->rect.left), at.y + (n->rect.bottom - n->rect.top)};
  sink_->movedEvent(n->id, at);
}

void X11Display::handleClientMessage(XClientMessageEvent& e) {
  if (e.message_type != atoms_[kWmProtocols] || e.format != 32) return;
  Atom protocol = static_cast<Atom>(e.data.l[0]);
  if (protocol == atoms_[kWmDeleteWindow]) {
    if (Native* n = findX(e.window); n && sink_) sink_->closeEvent(n->id);
  } else if (protocol == atoms_[kNetWmPing]) {
    // The manager checks that the program still answers.
    XEvent reply;
    reply.xclient = e;
    reply.xclient.window = root_;
    XSendEvent(dpy_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
  }
}

}  // namespace telvane::display
