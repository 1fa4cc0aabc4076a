/*
 * Simulates a screen in memory: each top-level window is a record in windows_, kept bottom to top,
 * with its rectangle, flags, title and a reference to the surface last presented. Calls from the
 * core update those records, and the query methods and compositeScreen read them back. Test input
 * goes at once to the sink set by attach; mouse and wheel also record the cursor. pressKey,
 * typeText, click, doubleClick and drag build user-like sequences from the single key and mouse
 * calls.
 */
#include "platform/display/headless/headless_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace telvane::display {

HeadlessDisplay::HeadlessDisplay(SIZE device, int scale)
    : device_(device), scale_(std::max(1, scale)), screen_{device.cx / scale_, device.cy / scale_} {}

HeadlessDisplay::~HeadlessDisplay() {
  for (auto& w : windows_) {
    if (w.surface) cairo_surface_destroy(w.surface);
  }
}

SIZE HeadlessDisplay::ScreenFromEnvironment() {
  SIZE size{640, 480};
  const char* text = std::getenv("TELVANE_SCREEN");
  int w = 0, h = 0;
  char tail = 0;
  // Exactly two numbers must be read: a trailing character makes sscanf return 3, so "640x350" is
  // taken and "640x350p" is not. A side outside 64 to 8192 also keeps 640x480.
  if (text && std::sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w >= 64 && h >= 64 && w <= 8192 &&
      h <= 8192) {
    size = {w, h};
  }
  return size;
}

HeadlessDisplay::Native* HeadlessDisplay::find(NativeId id) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Native& n) { return n.id == id; });
  return it == windows_.end() ? nullptr : &*it;
}

const HeadlessDisplay::Native* HeadlessDisplay::find(NativeId id) const {
  // Shares the non-const lookup; nothing is written through it.
  return const_cast<HeadlessDisplay*>(this)->find(id);
}

void HeadlessDisplay::createWindow(NativeId id, RECT rect, DWORD, DWORD) {
  // An id already listed is ignored, so a window appears at most once.
  if (find(id)) return;
  Native n;
  n.id = id;
  n.rect = rect;
  windows_.push_back(n);
}

void HeadlessDisplay::destroyWindow(NativeId id) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Native& n) { return n.id == id; });
  if (it == windows_.end()) return;
  // Drops the reference taken in present.
  if (it->surface) cairo_surface_destroy(it->surface);
  windows_.erase(it);
  // A grab on a destroyed window is released, so grab() does not name a window that is gone.
  if (grab_ == id) grab_ = 0;
}

void HeadlessDisplay::showWindow(NativeId id, bool visible) {
  if (Native* n = find(id)) n->visible = visible;
}

void HeadlessDisplay::setIconic(NativeId id, bool iconic) {
  if (Native* n = find(id)) {
    n->iconic = iconic;
    // Each change of the iconic state hides the window from compositeScreen while minimized until
    // the core presents again.
    n->iconPresented = false;
  }
}

void HeadlessDisplay::moveWindow(NativeId id, RECT rect) {
  if (Native* n = find(id)) n->rect = rect;
}

bool HeadlessDisplay::beginManagedMove(NativeId id, POINT screen, bool keyboard) {
  if (!managesMoves_) return false;
  moveRequests_.push_back({id, screen, keyboard});
  return true;
}

void HeadlessDisplay::managerMoved(NativeId id, POINT topLeft) {
  Native* n = find(id);
  if (!n) return;
  // Only the corner moves: the window keeps its width and height.
  n->rect = {topLeft.x, topLeft.y, topLeft.x + (n->rect.right - n->rect.left), topLeft.y + (n->rect.bottom - n->rect.top)};
  if (sink_) sink_->movedEvent(id, topLeft);
}

void HeadlessDisplay::raiseWindow(NativeId id) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Native& n) { return n.id == id; });
  // Moves the window to the end of windows_, the top of the z-order, keeping the others in order.
  if (it != windows_.end()) std::rotate(it, it + 1, windows_.end());
}

void HeadlessDisplay::setTitle(NativeId id, const std::string& title) {
  if (Native* n = find(id)) n->title = title;
}

void HeadlessDisplay::present(NativeId id, cairo_surface_t* surface, RECT) {
  Native* n = find(id);
  if (!n) return;
  // Noted before the same-surface check, since a minimized window presented with the surface it
  // already has still has pixels to show.
  if (n->iconic) n->iconPresented = true;
  if (n->surface == surface) return;
  // Referenced before the old one is released, and the surface already held is skipped above, so
  // each window holds one reference to its surface.
  cairo_surface_reference(surface);
  if (n->surface) cairo_surface_destroy(n->surface);
  n->surface = surface;
}

void HeadlessDisplay::key(int vk, bool down, unsigned char ch) {
  if (sink_) sink_->keyEvent(vk, down, ch);
}

void HeadlessDisplay::mouse(MouseAction action, MouseButton button, POINT screen) {
  cursor_ = screen;
  if (sink_) sink_->mouseEvent(action, button, screen);
}

void HeadlessDisplay::wheel(int delta, POINT screen) {
  cursor_ = screen;
  if (sink_) sink_->wheelEvent(delta, screen);
}

void HeadlessDisplay::requestClose(NativeId id) {
  if (sink_) sink_->closeEvent(id);
}

void HeadlessDisplay::keyboardFocus(NativeId id, bool ours) {
  if (sink_) sink_->activateEvent(id, ours);
}

unsigned char HeadlessDisplay::CharacterOf(int vk, unsigned mods) {
  bool shift = mods & kShift;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl+letter gives the control character (Ctrl+C is 3), but not with Alt too: Ctrl+Alt+letter
    // falls to the plain letter.
    if ((mods & kControl) && !(mods & kAlt)) return static_cast<unsigned char>(vk - 'A' + 1);
    return static_cast<unsigned char>(shift ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') return (mods & kControl) ? 0 : static_cast<unsigned char>(vk);
  switch (vk) {
    case VK_SPACE: return ' ';
    // Ctrl+Enter gives a line feed, Enter alone a carriage return.
    case VK_RETURN: return (mods & kControl) ? '\n' : '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
  }
}

void HeadlessDisplay::pressKey(int vk, unsigned mods) {
  // Modifiers go down Shift, Control, Alt and come up in reverse order, around one press and
  // release of the key, both carrying the same character.
  if (mods & kShift) key(VK_SHIFT, true, 0);
  if (mods & kControl) key(VK_CONTROL, true, 0);
  if (mods & kAlt) key(VK_MENU, true, 0);
  unsigned char ch = CharacterOf(vk, mods);
  key(vk, true, ch);
  key(vk, false, ch);
  if (mods & kAlt) key(VK_MENU, false, 0);
  if (mods & kControl) key(VK_CONTROL, false, 0);
  if (mods & kShift) key(VK_SHIFT, false, 0);
}

void HeadlessDisplay::typeText(const std::string& cp1252) {
  for (char c : cp1252) {
    auto ch = static_cast<unsigned char>(c);
    if (ch >= 'a' && ch <= 'z') {
      // A lowercase letter uses its capital's virtual key without Shift, since letter keys are
      // named by the capitals.
      pressKey(ch - 'a' + 'A');
    } else if (ch >= 'A' && ch <= 'Z') {
      pressKey(ch, kShift);
    } else if ((ch >= '0' && ch <= '9') || ch == ' ') {
      pressKey(ch == ' ' ? VK_SPACE : ch);
    } else if (ch == '\r' || ch == '\n') {
      pressKey(VK_RETURN);
    } else if (ch == '\t') {
      pressKey(VK_TAB);
    } else if (ch == '\b') {
      pressKey(VK_BACK);
    } else {
      // A byte with no key here arrives as vk 0 carrying the byte as its character.
      key(0, true, ch);
      key(0, false, ch);
    }
  }
}

void HeadlessDisplay::click(POINT screen, MouseButton button) {
  mouse(MouseAction::Move, MouseButton::None, screen);
  mouse(MouseAction::Down, button, screen);
  mouse(MouseAction::Up, button, screen);
}

void HeadlessDisplay::doubleClick(POINT screen) {
  // A click followed by a second press and release at the same point; the DoubleClick action
  // itself is not sent.
  click(screen);
  mouse(MouseAction::Down, MouseButton::Left, screen);
  mouse(MouseAction::Up, MouseButton::Left, screen);
}

void HeadlessDisplay::drag(POINT from, POINT to) {
  mouse(MouseAction::Move, MouseButton::None, from);
  mouse(MouseAction::Down, MouseButton::Left, from);
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    // Integer steps end exactly on `to`: from (0,0) to (10,6) the moves are (2,1), (5,3), (7,4),
    // (10,6).
    POINT p{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps};
    mouse(MouseAction::Move, MouseButton::None, p);
  }
  mouse(MouseAction::Up, MouseButton::Left, to);
}

bool HeadlessDisplay::isIconic(NativeId id) const {
  const Native* n = find(id);
  return n && n->iconic;
}

cairo_surface_t* HeadlessDisplay::surface(NativeId id) const {
  const Native* n = find(id);
  return n ? n->surface : nullptr;
}

RECT HeadlessDisplay::rect(NativeId id) const {
  const Native* n = find(id);
  return n ? n->rect : RECT{};
}

std::string HeadlessDisplay::title(NativeId id) const {
  const Native* n = find(id);
  return n ? n->title : std::string();
}

bool HeadlessDisplay::isShown(NativeId id) const {
  const Native* n = find(id);
  return n && n->visible && !n->iconic;
}

cairo_surface_t* HeadlessDisplay::compositeScreen() const {
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, device_.cx, device_.cy);
  // With the device scale set, window rectangles and surfaces are placed in layer pixels while the
  // result holds device pixels.
  cairo_surface_set_device_scale(screen, scale_, scale_);
  cairo_t* cr = cairo_create(screen);
  // The desktop: the classic background colour.
  cairo_set_source_rgb(cr, 0x00 / 255.0, 0x80 / 255.0, 0x80 / 255.0);
  cairo_paint(cr);
  // Windows are painted in list order, so later ones cover earlier ones.
  for (const Native& n : windows_) {
    // A minimized window shows what the core presents for it (its desktop icon), if anything.
    if (!n.visible || !n.surface || (n.iconic && !n.iconPresented)) continue;
    cairo_set_source_surface(cr, n.surface, n.rect.left, n.rect.top);
    cairo_rectangle(cr, n.rect.left, n.rect.top, n.rect.right - n.rect.left, n.rect.bottom - n.rect.top);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(screen);
  return screen;
}

}  // namespace telvane::display
