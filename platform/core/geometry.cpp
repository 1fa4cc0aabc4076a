// Where windows are: rectangles, coordinate conversions, moving, showing, enabling, and finding
// the window under a point.
#include <algorithm>

#include "platform/core/internal.h"

namespace telvane::core {

// A top-level window's rect is already in screen coordinates. A child's rect is relative to its
// parent's client area, so the parent's client origin is added, and that lookup recurses up the
// parent chain. A child whose parent Find cannot resolve falls back to its own rect.
POINT WindowOriginOnScreen(const Window& w) {
  if (!w.isChild()) return {w.rect.left, w.rect.top};
  const Window* p = Find(w.parent);
  if (!p) return {w.rect.left, w.rect.top};
  POINT o = ClientOriginOnScreen(*p);
  return {o.x + w.rect.left, o.y + w.rect.top};
}

// Works together with WindowOriginOnScreen, adding the client area's offset inside the window.
// Example: a parent at screen (100,50) whose client area starts at (4,24) puts its client origin
// at (104,74), so a child with rect.left=10 and rect.top=5 has its window origin at (114,79).
POINT ClientOriginOnScreen(const Window& w) {
  POINT o = WindowOriginOnScreen(w);
  RECT c = ClientRectInWindow(w);
  return {o.x + c.left, o.y + c.top};
}

// Keeps the window's width and height and only moves the rectangle to the screen origin.
RECT WindowRectOnScreen(const Window& w) {
  POINT o = WindowOriginOnScreen(w);
  return {o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

// Returns false as soon as any window on the way up lacks WS_VISIBLE. The walk also ends false if
// the parent chain breaks before a top-level window is reached.
bool IsReallyVisible(const Window& w) {
  const Window* x = &w;
  while (x) {
    if (!(x->style & WS_VISIBLE)) return false;
    if (!x->isChild()) return !x->iconic;
    x = Find(x->parent);
  }
  return false;
}

}  // namespace telvane::core

using namespace telvane::core;

namespace {

// Disjoint rectangles give an empty rectangle of zero width or height, never a negative one, so
// later width arithmetic stays non-negative. Example: {0,0,10,10} and {20,0,30,10} give left=20
// and right=10, and right is raised to 20.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Half-open test: a point on the right or bottom edge is outside.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// WM_MOVE carries the client origin in the same coordinates as w->rect (the parent's client area
// for a child, the screen otherwise), truncated to 16 bits each. WM_SIZE carries the client size
// computed before WM_MOVE was sent.
void SendSizeAndMove(HWND hwnd, bool sized, bool moved) {
  Window* w = Find(hwnd);
  if (!w) return;
  RECT c = ClientRectInWindow(*w);
  if (moved) {
    POINT o{w->rect.left + c.left, w->rect.top + c.top};
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(o.x), static_cast<WORD>(o.y)));
  }
  // The WM_MOVE handler may destroy the window, so the pointer is looked up again.
  w = Find(hwnd);
  if (sized && w && !w->iconic) {
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
  }
}

// Applies only to a top-level window that is not already iconic. WS_VISIBLE stays set, so a
// minimized window still counts as visible. The focus is set aside before WM_SIZE(SIZE_MINIMIZED)
// is sent. Activation moves on through the owner only if this window was the active one.
void Minimize(Window& w) {
  if (w.iconic || w.isChild()) return;
  HWND hwnd = w.handle;
  Core& c = State();
  w.iconic = true;
  w.style |= WS_MINIMIZE | WS_VISIBLE;
  CurrentDisplay().showWindow(reinterpret_cast<std::uintptr_t>(hwnd), true);
  CurrentDisplay().setIconic(reinterpret_cast<std::uintptr_t>(hwnd), true);
  ShowDesktopIcon(w);
  PutFocusAside(w);
  SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
  if (c.active == hwnd) ActivateAfterLoss(w.owner);
}

// Runs the steps of Minimize in reverse order: the desktop icon goes away before the native window
// stops being iconic. The whole window and its non-client area are then marked for repaint.
void Restore(Window& w, bool activate) {
  HWND hwnd = w.handle;
  Core& c = State();
  bool wasIconic = w.iconic;
  w.iconic = false;
  w.style &= ~WS_MINIMIZE;
  w.style |= WS_VISIBLE;
  HideDesktopIcon(w);
  CurrentDisplay().setIconic(reinterpret_cast<std::uintptr_t>(hwnd), false);
  CurrentDisplay().showWindow(reinterpret_cast<std::uintptr_t>(hwnd), true);
  InvalidateWindow(w, nullptr, true, true);
  w.ncDirty = true;
  // WM_SIZE(SIZE_RESTORED) is sent only when the window really leaves the iconic state, with the
  // current client size.
  if (wasIconic) {
    RECT c = ClientRectInWindow(w);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
  }
  // Activation is skipped when it was not asked for, or when the WM_SIZE handler destroyed the
  // window.
  if (!activate || !Find(hwnd)) return;
  // An icon that was active already took the keys itself: activating it again changes nothing,
  // so the focus is given back here either way.
  if (c.active != hwnd) SetActiveWindow(hwnd);
  // SetActiveWindow sends messages, so the window is looked up again before the focus is handed
  // back.
  if (Window* again = Find(hwnd); again && c.active == hwnd) GiveFocusBack(*again);
}

// Shows or hides without touching the minimized state.
void SetVisible(Window& w, bool visible, bool activate) {
  // WM_SHOWWINDOW is sent before the style bit changes, and only on a real change. After it the
  // window is looked up again, because the handler may have destroyed it.
  HWND hwnd = w.handle;
  bool was = (w.style & WS_VISIBLE) != 0;
  if (was != visible) {
    SendMessage(hwnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    Window* again = Find(hwnd);
    if (!again) return;
    if (visible) {
      again->style |= WS_VISIBLE;
    } else {
      again->style &= ~WS_VISIBLE;
    }
    // A child that appears repaints itself. A child that disappears repaints the area it covered
    // in its parent. A top-level window is shown or hidden natively and gets its surface before it
    // is painted.
    if (again->isChild()) {
      if (visible) {
        InvalidateWindow(*again, nullptr, true, true);
        again->ncDirty = true;
      } else {
        InvalidateAreaOfParent(*again);
      }
    } else {
      CurrentDisplay().showWindow(reinterpret_cast<std::uintptr_t>(hwnd), visible);
      if (visible) {
        EnsureSurface(*again);
        InvalidateWindow(*again, nullptr, true, true);
        again->ncDirty = true;
      }
    }
  }
  // This part runs even when visibility did not change, so SW_SHOW on a window that is already
  // visible still activates it. When a child hides while holding the focus, the focus moves to the
  // child's parent.
  Core& c = State();
  Window* again = Find(hwnd);
  if (!again || again->isChild()) {
    if (!visible && c.focus && IsDescendant(hwnd, c.focus)) SetFocus(GetParent(hwnd));
    return;
  }
  if (visible && activate && !again->iconic) {
    SetActiveWindow(hwnd);
  } else if (!visible && c.active == hwnd) {
    ActivateAfterLoss(again->owner);
  }
}

// The deepest visible descendant of `w` under the screen point, skipping disabled windows (the
// point then belongs to their parent) and windows that call themselves transparent.
HWND DeepestChildAt(HWND hwnd, POINT screen, bool skipDisabled) {
  // A point outside the client area, on a caption or border for example, belongs to `hwnd` itself.
  Window* w = Find(hwnd);
  if (!w || w->iconic) return hwnd;   // an icon is one piece
  POINT origin = ClientOriginOnScreen(*w);
  RECT client = ClientRectInWindow(*w);
  RECT clientOnScreen{origin.x, origin.y, origin.x + client.right - client.left, origin.y + client.bottom - client.top};
  if (!Contains(clientOnScreen, screen)) return hwnd;
  // The children are copied because WM_NCHITTEST runs window procedures that may change the list.
  // The first child that qualifies in z-order (top first) wins, and the search recurses into it.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) {
    Window* kw = Find(k);
    if (!kw || !(kw->style & WS_VISIBLE)) continue;
    if (!Contains(WindowRectOnScreen(*kw), screen)) continue;
    if (skipDisabled && (kw->style & WS_DISABLED)) continue;
    // The point goes to WM_NCHITTEST in screen coordinates, each truncated to 16 bits.
    if (SendMessage(k, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))) ==
        HTTRANSPARENT) {
      continue;
    }
    return DeepestChildAt(k, screen, skipDisabled);
  }
  return hwnd;
}

}  // namespace

namespace telvane::core {

// topLevels is ordered top first, so the first match is the topmost window. An iconic window fails
// IsReallyVisible, so the second test is what finds a minimized window through its desktop icon
// rectangle.
HWND TopLevelAt(POINT screen) {
  for (HWND h : State().topLevels) {
    Window* w = Find(h);
    if (!w) continue;
    if (IsReallyVisible(*w) && Contains(WindowRectOnScreen(*w), screen)) return h;
    if ((w->style & WS_VISIBLE) && ShowsDesktopIcon(*w) && Contains(DesktopIconRect(*w), screen)) return h;
  }
  return nullptr;
}

// The move is ignored for children, for iconic windows (their native window sits in an icon slot)
// and when the position did not change. The size is kept, and only WM_MOVE is sent.
void MovedOnScreen(HWND hwnd, POINT topLeft) {
  Window* w = Find(hwnd);
  if (!w || w->isChild() || w->iconic || (w->rect.left == topLeft.x && w->rect.top == topLeft.y)) return;
  w->rect = {topLeft.x, topLeft.y, topLeft.x + (w->rect.right - w->rect.left), topLeft.y + (w->rect.bottom - w->rect.top)};
  SendSizeAndMove(hwnd, false, true);
}

HWND WindowAt(POINT screen) {
  HWND top = TopLevelAt(screen);
  // Disabled children are skipped, so a click on one reaches its enabled ancestor.
  return top ? DeepestChildAt(top, screen, true) : nullptr;
}

// Starts from the screen rectangle of the window or of its client area. It is clipped by the
// client area of each ancestor, then by the top-level window's whole rectangle, and finally
// translated to that window's origin. Example: top-level at {100,50,300,250}, child at
// {110,80,400,300} on screen, clipped to {110,80,300,250}, giving {10,30,200,200} in the surface.
RECT VisibleRectInSurface(const Window& w, bool clientOnly) {
  Window* top = Find(TopLevelOf(w.handle));
  if (!top) return {};
  POINT base = WindowOriginOnScreen(*top);
  RECT r = WindowRectOnScreen(w);
  if (clientOnly) {
    POINT o = ClientOriginOnScreen(w);
    RECT c = ClientRectInWindow(w);
    r = {o.x, o.y, o.x + c.right - c.left, o.y + c.bottom - c.top};
  }
  // The loop starts at the parent, so the window never clips itself.
  for (const Window* p = w.isChild() ? Find(w.parent) : nullptr; p; p = p->isChild() ? Find(p->parent) : nullptr) {
    POINT o = ClientOriginOnScreen(*p);
    RECT c = ClientRectInWindow(*p);
    r = Intersect(r, {o.x, o.y, o.x + c.right - c.left, o.y + c.bottom - c.top});
  }
  r = Intersect(r, WindowRectOnScreen(*top));
  return {r.left - base.x, r.top - base.y, r.right - base.x, r.bottom - base.y};
}

}  // namespace telvane::core

// ---------------------------------------------------------------------------------------------
// Rectangles and coordinates
// ---------------------------------------------------------------------------------------------

namespace {

RECT ScreenRect() {
  SIZE s = CurrentDisplay().screenSize();
  return {0, 0, s.cx, s.cy};
}

}  // namespace

void GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return;
  Window* w = Find(hwnd);
  *rect = hwnd == GetDesktopWindow() ? ScreenRect() : w ? WindowRectOnScreen(*w) : RECT{};
}

void GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return;
  if (hwnd == GetDesktopWindow()) {
    *rect = ScreenRect();
    return;
  }
  Window* w = Find(hwnd);
  if (!w) {
    *rect = {};
    return;
  }
  RECT c = ClientRectInWindow(*w);
  *rect = {0, 0, c.right - c.left, c.bottom - c.top};
}

namespace {

POINT ClientOriginOf(HWND hwnd) {
  Window* w = Find(hwnd);
  // A handle Find cannot resolve yields origin (0,0), so conversions through it leave the points
  // in screen coordinates.
  return w ? ClientOriginOnScreen(*w) : POINT{};
}

}  // namespace

void ScreenToClient(HWND hwnd, POINT* point) {
  if (!point) return;
  POINT o = ClientOriginOf(hwnd);
  point->x -= o.x;
  point->y -= o.y;
}

void ClientToScreen(HWND hwnd, POINT* point) {
  if (!point) return;
  POINT o = ClientOriginOf(hwnd);
  point->x += o.x;
  point->y += o.y;
}

void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  if (!points) return;
  POINT a = ClientOriginOf(from);
  POINT b = ClientOriginOf(to);
  for (UINT i = 0; i < count; ++i) {
    // Each point moves by the difference of the two client origins. Example: origins (100,50) and
    // (20,10) shift every point by (80,40). A count of zero changes nothing.
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
}

// ---------------------------------------------------------------------------------------------
// Moving, showing, enabling
// ---------------------------------------------------------------------------------------------

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  RECT old = w->rect;
  RECT now = old;
  // Example: old rect {10,10,110,60}, x=50, y=20 and SWP_NOSIZE give {50,20,150,70}, with moved
  // true and sized false. A negative cx or cy becomes a size of 0.
  if (!(flags & SWP_NOMOVE)) {
    now.right = x + (old.right - old.left);
    now.bottom = y + (old.bottom - old.top);
    now.left = x;
    now.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    now.right = now.left + std::max(cx, 0);
    now.bottom = now.top + std::max(cy, 0);
  }
  bool moved = now.left != old.left || now.top != old.top;
  bool sized = (now.right - now.left) != (old.right - old.left) || (now.bottom - now.top) != (old.bottom - old.top);
  bool redraw = !(flags & SWP_NOREDRAW);

  if (moved || sized) {
    // The parent's area is invalidated while w->rect still holds the old rectangle, so the spot
    // the child leaves is repainted.
    if (w->isChild() && (w->style & WS_VISIBLE) && redraw) InvalidateAreaOfParent(*w);
    w->rect = now;
    if (!w->isChild()) {
      // A desktop icon stays in its slot; the window comes back at its new place.
      if (!ShowsDesktopIcon(*w)) CurrentDisplay().moveWindow(reinterpret_cast<std::uintptr_t>(hwnd), now);
      if (sized) EnsureSurface(*w);
    }
    // A top-level window that only moved keeps its pixels, which move with it.
    if (sized || (w->isChild() && redraw)) {
      InvalidateWindow(*w, nullptr, true, true);
      w->ncDirty = true;
    }
  }
  // A child is reordered in its parent's children list, a top-level window in topLevels. The
  // handle is removed first so it never appears twice. HWND_TOP and null put it first (top-level
  // windows are also raised natively), and an insertAfter that is not found puts it last.
  if (!(flags & SWP_NOZORDER)) {
    Core& c = State();
    std::vector<HWND>* list = &c.topLevels;
    if (w->isChild()) list = &Find(w->parent)->children;
    list->erase(std::remove(list->begin(), list->end(), hwnd), list->end());
    if (insertAfter == HWND_BOTTOM) {
      list->push_back(hwnd);
    } else if (insertAfter == HWND_TOP || !insertAfter) {
      list->insert(list->begin(), hwnd);
      if (!w->isChild()) CurrentDisplay().raiseWindow(reinterpret_cast<std::uintptr_t>(hwnd));
    } else {
      auto at = std::find(list->begin(), list->end(), insertAfter);
      list->insert(at == list->end() ? list->end() : at + 1, hwnd);
    }
    if (w->isChild() && (w->style & WS_VISIBLE)) InvalidateWindow(*w, nullptr, true, true);
  }
  // Messages go out only after the rectangle and z-order are updated. Showing and hiding come
  // last.
  if (moved || sized) SendSizeAndMove(hwnd, sized, moved);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // Never changes the z-order. A false `repaint` suppresses only the child repaints.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // Returns the visibility from before the call. Minimize commands only show a child, maximize is
  // treated as restore, and any unknown command acts as SW_SHOW.
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  switch (cmdShow) {
    case SW_HIDE: SetVisible(*w, false, false); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (w->isChild()) {
        SetVisible(*w, true, false);
      } else {
        Minimize(*w);
      }
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWMAXIMIZED:
      if (w->iconic) {
        Restore(*w, true);
      } else {
        SetVisible(*w, true, true);
      }
      break;
    case SW_SHOWNOACTIVATE:
      if (w->iconic) {
        Restore(*w, false);
      } else {
        SetVisible(*w, true, false);
      }
      break;
    case SW_SHOWNA: SetVisible(*w, true, false); break;
    case SW_SHOW:
    default: SetVisible(*w, true, true); break;
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // Unlike IsReallyVisible, ignores the iconic state, so a minimized window reports visible.
  for (const Window* x = w; x; x = x->isChild() ? Find(x->parent) : nullptr) {
    if (!(x->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return (w && w->iconic) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // Returns the previous disabled state. No WM_ENABLE is sent when nothing changes. Disabling
  // clears focus and capture held anywhere in its subtree before WM_ENABLE is sent.
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    Core& c = State();
    if (c.focus && IsDescendant(hwnd, c.focus)) SetFocus(nullptr);
    if (c.capture && IsDescendant(hwnd, c.capture)) ReleaseCapture();
  }
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  // A handle Find cannot resolve reports FALSE.
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

HWND WindowFromPoint(POINT screenPoint) { return telvane::core::WindowAt(screenPoint); }

// The point is in the parent's client coordinates, the same coordinates as each child's rect, so
// they are compared directly. Hidden and disabled children count here, unlike in WindowAt. A point
// outside the client area gives null, and a point on no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  Window* w = Find(parent);
  if (!w) return nullptr;
  RECT client;
  GetClientRect(parent, &client);
  if (!Contains(client, clientPoint)) return nullptr;
  for (HWND k : w->children) {
    Window* kw = Find(k);
    if (kw && Contains(kw->rect, clientPoint)) return k;
  }
  return parent;
}
