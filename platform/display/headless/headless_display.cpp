#include "platform/display/headless/headless_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace telvane::display {

HeadlessDisplay::HeadlessDisplay(SIZE screen) : screen_(screen) {}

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
  return const_cast<HeadlessDisplay*>(this)->find(id);
}

void HeadlessDisplay::createWindow(NativeId id, RECT rect, DWORD, DWORD) {
  if (find(id)) return;
  Native n;
  n.id = id;
  n.rect = rect;
  windows_.push_back(n);
}

void HeadlessDisplay::destroyWindow(NativeId id) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Native& n) { return n.id == id; });
  if (it == windows_.end()) return;
  if (it->surface) cairo_surface_destroy(it->surface);
  windows_.erase(it);
  if (grab_ == id) grab_ = 0;
}

void HeadlessDisplay::showWindow(NativeId id, bool visible) {
  if (Native* n = find(id)) n->visible = visible;
}

void HeadlessDisplay::setIconic(NativeId id, bool iconic) {
  if (Native* n = find(id)) n->iconic = iconic;
}

void HeadlessDisplay::moveWindow(NativeId id, RECT rect) {
  if (Native* n = find(id)) n->rect = rect;
}

void HeadlessDisplay::raiseWindow(NativeId id) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Native& n) { return n.id == id; });
  if (it != windows_.end()) std::rotate(it, it + 1, windows_.end());
}

void HeadlessDisplay::setTitle(NativeId id, const std::string& title) {
  if (Native* n = find(id)) n->title = title;
}

void HeadlessDisplay::present(NativeId id, cairo_surface_t* surface, RECT) {
  Native* n = find(id);
  if (!n || n->surface == surface) return;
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

void HeadlessDisplay::requestClose(NativeId id) {
  if (sink_) sink_->closeEvent(id);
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
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, screen_.cx, screen_.cy);
  cairo_t* cr = cairo_create(screen);
  // The desktop: the classic background colour.
  cairo_set_source_rgb(cr, 0x00 / 255.0, 0x80 / 255.0, 0x80 / 255.0);
  cairo_paint(cr);
  for (const Native& n : windows_) {
    if (!n.visible || n.iconic || !n.surface) continue;
    cairo_set_source_surface(cr, n.surface, n.rect.left, n.rect.top);
    cairo_rectangle(cr, n.rect.left, n.rect.top, n.rect.right - n.rect.left, n.rect.bottom - n.rect.top);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(screen);
  return screen;
}

}  // namespace telvane::display
