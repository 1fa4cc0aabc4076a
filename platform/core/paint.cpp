// Invalid areas, WM_PAINT, device contexts of windows and the backing surfaces.
//
// Each window keeps the bounding rectangle of its invalid client area. A child paints into its
// top-level window's surface, so whatever repaints a parent's area also repaints the children
// over it: invalidating a window invalidates the part of each descendant it covers, and the
// siblings above it that overlap. Painting goes parents first, and among siblings from the
// bottom of the z-order up, so the final picture is right without clipping regions.
#include <algorithm>
#include <map>

#include "platform/core/internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace telvane::core {

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return {};
  return r;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT ClientSize(const Window& w) {
  RECT c = ClientRectInWindow(w);
  return {0, 0, c.right - c.left, c.bottom - c.top};
}

// The DCs handed out by GetDC, GetWindowDC and BeginPaint, with their windows.
std::map<HDC, HWND>& OpenDCs() {
  static std::map<HDC, HWND> dcs;
  return dcs;
}

void MarkChildrenUnder(Window& w, const RECT& clientRect, bool erase);

// Marks the part of child `kw` that lies in `area` (its parent's client coordinates) for
// repainting, with whatever of its own children lies there.
void MarkPartOf(Window& kw, const RECT& area, bool erase) {
  if (!(kw.style & WS_VISIBLE)) return;
  RECT overlap = Intersect(area, kw.rect);
  if (IsEmpty(overlap)) return;
  kw.ncDirty = true;
  RECT inner = ClientRectInWindow(kw);
  RECT local{overlap.left - kw.rect.left - inner.left, overlap.top - kw.rect.top - inner.top,
             overlap.right - kw.rect.left - inner.left, overlap.bottom - kw.rect.top - inner.top};
  local = Intersect(local, ClientSize(kw));
  if (IsEmpty(local)) return;
  kw.needsPaint = true;
  kw.update = Union(kw.update, local);
  kw.erase = kw.erase || erase;
  MarkChildrenUnder(kw, local, erase);
}

void MarkChildrenUnder(Window& w, const RECT& clientRect, bool erase) {
  for (HWND k : w.children) {
    if (Window* kw = Find(k)) MarkPartOf(*kw, clientRect, erase);
  }
}

HDC MakeDC(Window& w, bool clientOnly, const RECT* limit) {
  Window* top = Find(TopLevelOf(w.handle));
  if (!top) return nullptr;
  EnsureSurface(*top);
  POINT base = WindowOriginOnScreen(*top);
  POINT origin = clientOnly ? ClientOriginOnScreen(w) : WindowOriginOnScreen(w);
  origin = {origin.x - base.x, origin.y - base.y};
  RECT clip = IsReallyVisible(w) ? VisibleRectInSurface(w, clientOnly) : RECT{};
  if (limit) {
    RECT l{limit->left + origin.x, limit->top + origin.y, limit->right + origin.x, limit->bottom + origin.y};
    clip = Intersect(clip, l);
  }
  HDC dc = gdi::CreateSurfaceDC(top->surface.get(), origin, clip);
  if (dc) OpenDCs()[dc] = w.handle;
  return dc;
}

void CloseDC(HWND hwnd, HDC dc) {
  auto it = OpenDCs().find(dc);
  if (it == OpenDCs().end()) return;
  OpenDCs().erase(it);
  gdi::DeleteSurfaceDC(dc);
  Window* w = Find(hwnd);
  Window* top = w ? Find(TopLevelOf(hwnd)) : nullptr;
  if (top && top->surface) {
    cairo_surface_flush(top->surface.get());
    PresentWindow(*top, VisibleRectInSurface(*w, false));
  }
}

HWND FirstToPaint(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !(w->style & WS_VISIBLE) || w->iconic) return nullptr;
  if (w->needsPaint || w->ncDirty) return hwnd;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    if (HWND found = FirstToPaint(*it)) return found;
  }
  return nullptr;
}

}  // namespace

void InvalidateWindow(Window& w, const RECT* clientRect, bool erase, bool withChildren) {
  RECT all = ClientSize(w);
  RECT r = clientRect ? Intersect(*clientRect, all) : all;
  if (IsEmpty(r)) return;
  w.needsPaint = true;
  w.update = Union(w.update, r);
  w.erase = w.erase || erase;
  if (withChildren) MarkChildrenUnder(w, r, erase);
  // Siblings above that overlap paint after this one, or they would be covered.
  if (!w.isChild()) return;
  Window* p = Find(w.parent);
  if (!p) return;
  RECT inner = ClientRectInWindow(w);
  RECT inParent{r.left + w.rect.left + inner.left, r.top + w.rect.top + inner.top,
                r.right + w.rect.left + inner.left, r.bottom + w.rect.top + inner.top};
  for (HWND s : p->children) {
    if (s == w.handle) break;
    if (Window* sw = Find(s)) MarkPartOf(*sw, inParent, erase);
  }
}

void InvalidateAreaOfParent(const Window& w) {
  if (!w.isChild()) return;
  Window* p = Find(w.parent);
  if (!p) return;
  InvalidateWindow(*p, &w.rect, true, true);
}

SurfacePtr NewWindowSurface(cairo_format_t format, int width, int height) {
  const int scale = CurrentDisplay().scale();
  SurfacePtr surface(cairo_image_surface_create(format, width * scale, height * scale));
  cairo_surface_set_device_scale(surface.get(), scale, scale);
  return surface;
}

void EnsureSurface(Window& top) {
  int width = std::max(1, static_cast<int>(top.rect.right - top.rect.left));
  int height = std::max(1, static_cast<int>(top.rect.bottom - top.rect.top));
  const int scale = CurrentDisplay().scale();
  if (top.surface && cairo_image_surface_get_width(top.surface.get()) == width * scale &&
      cairo_image_surface_get_height(top.surface.get()) == height * scale) {
    return;
  }
  SurfacePtr fresh = NewWindowSurface(CAIRO_FORMAT_RGB24, width, height);
  // A new surface starts white; its owner repaints it entirely.
  cairo_t* cr = cairo_create(fresh.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  top.surface = std::move(fresh);
  PresentWindow(top, {0, 0, width, height});
}

void PresentWindow(Window& top, RECT windowRect) {
  // While the window is a desktop icon, the native window shows the icon instead.
  if (!top.surface || IsEmpty(windowRect) || ShowsDesktopIcon(top)) return;
  CurrentDisplay().present(reinterpret_cast<std::uintptr_t>(top.handle), top.surface.get(), windowRect);
}

HWND NextWindowToPaint() {
  for (HWND h : State().topLevels) {
    if (HWND found = FirstToPaint(h)) return found;
  }
  return nullptr;
}

void PaintNonClientNow(Window& w) {
  w.ncDirty = false;
  SendMessage(w.handle, WM_NCPAINT, 0, 0);
}

}  // namespace telvane::core

using namespace telvane::core;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  InvalidateWindow(*w, rect, erase != FALSE, true);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top && rect->right >= w->update.right &&
                rect->bottom >= w->update.bottom)) {
    w->needsPaint = false;
    w->update = {};
    w->erase = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->needsPaint ? w->update : RECT{};
  return w->needsPaint ? TRUE : FALSE;
}

void UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !IsReallyVisible(*w)) return;
  // An ancestor that still waits to paint would cover this window when it paints later: the
  // highest such ancestor paints now instead, and this window follows it among its descendants.
  for (Window* a = w->isChild() ? Find(w->parent) : nullptr; a; a = a->isChild() ? Find(a->parent) : nullptr) {
    if (a->needsPaint || a->ncDirty) w = a;
  }
  hwnd = w->handle;
  if (w->ncDirty && !w->needsPaint) PaintNonClientNow(*w);
  if (w->needsPaint) SendMessage(hwnd, WM_PAINT, 0, 0);
  // The children under the area just painted follow, bottom of the z-order first.
  w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> kids(w->children.rbegin(), w->children.rend());
  for (HWND k : kids) UpdateWindow(k);
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HANDLE, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateWindow(*w, rect, (flags & RDW_ERASE) != 0, !(flags & RDW_NOCHILDREN));
  if (flags & RDW_FRAME) w->ncDirty = true;
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = Find(hwnd);
  if (!w || !ps) return nullptr;
  if (w->ncDirty) {
    PaintNonClientNow(*w);
    w = Find(hwnd);
    if (!w) return nullptr;
  }
  RECT update = w->needsPaint ? w->update : RECT{};
  bool erase = w->erase;
  w->needsPaint = false;
  w->update = {};
  w->erase = false;
  HDC dc = MakeDC(*w, true, &update);
  ps->hdc = dc;
  ps->rcPaint = update;
  ps->fErase = TRUE;
  if (erase && dc) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) CloseDC(hwnd, ps->hdc);
}

HDC GetDC(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? MakeDC(*w, true, nullptr) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? MakeDC(*w, false, nullptr) : nullptr;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  auto it = OpenDCs().find(hdc);
  if (it == OpenDCs().end()) return 0;
  CloseDC(hwnd ? hwnd : it->second, hdc);
  return 1;
}
