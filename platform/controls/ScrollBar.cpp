/*
 * Implements scroll bars: ScrollBarLogic keeps a bar's rectangle, orientation, range, position and
 * pressed part, and from them works out the layout, hit tests and the SB_* codes it reports
 * through a Notify callback. The SCROLLBAR window class keeps one ScrollBarLogic in each window's
 * state and forwards paint, mouse, timer, key and focus messages to it. Its notifier sends
 * WM_VSCROLL or WM_HSCROLL to the parent. Bars drawn by other controls are registered in a map
 * keyed by window and bar id. SetScrollPos, GetScrollPos, SetScrollRange and GetScrollRange reach
 * either kind through FindBar.
 */
#include "platform/controls/ScrollBar.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "platform/controls/builtin_classes.h"
#include "platform/controls/control_util.h"
#include "platform/controls/controls.h"
#include "platform/controls/paint.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {

namespace {

// Falls back when the metric is zero or negative, so a layout is still produced; for example, a
// reported 0 for SM_CYVSCROLL gives 16.
int Metric(int index, int fallback) {
  const int v = GetSystemMetrics(index);
  return v > 0 ? v : fallback;
}

// A solid triangle pointing along `dir` (0 up, 1 down, 2 left, 3 right) centred in `box`.
void DrawArrowGlyph(HDC hdc, const RECT& box, int dir, COLORREF color) {
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  // The glyph grows with the smaller side of the box and is at least 1; a 16x16 box gives n = 4
  // rows, spanning from cx-i to cx+i+1 for i = 0..3, so the tip sits at the narrow row.
  const int n = std::max(1, std::min(w, h) / 4);
  const int cx = box.left + w / 2;
  const int cy = box.top + h / 2;
  for (int i = 0; i < n; ++i) {
    switch (dir) {
      case 0: DrawLine(hdc, cx - i, cy - n / 2 + i, cx + i + 1, cy - n / 2 + i, color); break;
      case 1: DrawLine(hdc, cx - i, cy + n / 2 - i, cx + i + 1, cy + n / 2 - i, color); break;
      case 2: DrawLine(hdc, cx - n / 2 + i, cy - i, cx - n / 2 + i, cy + i + 1, color); break;
      default: DrawLine(hdc, cx + n / 2 - i, cy - i, cx + n / 2 - i, cy + i + 1, color); break;
    }
  }
}

void DrawBox(HDC hdc, const RECT& r, bool pressed) {
  FillSolid(hdc, r, kFace);
  FrameSolid(hdc, r, kBlack);
  // The box keeps a one-pixel black frame; pressed draws only shadow lines along the top and left
  // of the inner rectangle, otherwise a raised bevel.
  const RECT inner = Inflated(r, -1, -1);
  if (pressed) {
    DrawLine(hdc, inner.left, inner.top, inner.right, inner.top, kShadow);
    DrawLine(hdc, inner.left, inner.top, inner.left, inner.bottom, kShadow);
  } else {
    DrawRaisedBevel(hdc, inner, 1);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ScrollBarLogic
// ---------------------------------------------------------------------------------------------

void ScrollBarLogic::setBounds(const RECT& bounds, bool vertical) {
  bounds_ = bounds;
  vertical_ = vertical;
}

void ScrollBarLogic::setRange(int minPos, int maxPos) {
  // A reversed range is accepted and swapped, and the position is re-clamped so pos_ always stays
  // within [min_, max_].
  if (minPos > maxPos) std::swap(minPos, maxPos);
  min_ = minPos;
  max_ = maxPos;
  pos_ = std::clamp(pos_, min_, max_);
}

// Returns the previous position; the new one is clamped, so SetScrollPos(…, 50) on a 0..10 bar
// stores 10.
int ScrollBarLogic::setPos(int pos) {
  const int old = pos_;
  pos_ = std::clamp(pos, min_, max_);
  return old;
}

ScrollLayout ScrollBarLogic::layout() const {
  // While the thumb is dragged, the thumb follows trackPos_, and pos_ stays at whatever the owner
  // last set.
  return layoutAt(pressed_ == ScrollPart::Thumb ? trackPos_ : pos_);
}

ScrollLayout ScrollBarLogic::layoutAt(int pos) const {
  ScrollLayout l;
  const RECT& b = bounds_;
  const int length = vertical_ ? b.bottom - b.top : b.right - b.left;
  // Each arrow takes the metric size but at most half the length, so the arrows never overlap; a
  // 20-pixel bar with a 16 metric gets two 10-pixel arrows and a track of 0.
  const int arrow = std::min(length / 2, vertical_ ? Metric(SM_CYVSCROLL, 16) : Metric(SM_CXHSCROLL, 16));
  const int thumb = vertical_ ? Metric(SM_CYVTHUMB, 16) : Metric(SM_CXHTHUMB, 16);
  if (vertical_) {
    l.upArrow = RECT{b.left, b.top, b.right, b.top + arrow};
    l.downArrow = RECT{b.left, b.bottom - arrow, b.right, b.bottom};
    l.track = RECT{b.left, b.top + arrow, b.right, b.bottom - arrow};
  } else {
    l.upArrow = RECT{b.left, b.top, b.left + arrow, b.bottom};
    l.downArrow = RECT{b.right - arrow, b.top, b.right, b.bottom};
    l.track = RECT{b.left + arrow, b.top, b.right - arrow, b.bottom};
  }
  const int trackLength = length - 2 * arrow;
  // Without a range, or when the thumb does not fit, only the arrows and track are set and
  // hasThumb is left as is; the division below is reached only after hasRange() passed.
  if (!hasRange() || trackLength < thumb) return l;
  const int span = trackLength - thumb;
  // The thumb offset is proportional to the position; with track 100 and thumb 16 the span is 84,
  // so pos 5 on 0..10 gives 5*84/10 = 42 (integer division truncates).
  const long offset = static_cast<long>(std::clamp(pos, min_, max_) - min_) * span / (max_ - min_);
  const int start = (vertical_ ? l.track.top : l.track.left) + static_cast<int>(offset);
  l.thumb = vertical_ ? RECT{b.left, start, b.right, start + thumb}
                      : RECT{start, b.top, start + thumb, b.bottom};
  l.hasThumb = true;
  return l;
}

ScrollPart ScrollBarLogic::hitTest(POINT p) const {
  // The arrows are tested first; on a track without a thumb nothing is hit, otherwise the side of
  // the thumb's leading edge picks PageUp or PageDown.
  if (!Contains(bounds_, p)) return ScrollPart::None;
  const ScrollLayout l = layoutAt(pos_);
  if (Contains(l.upArrow, p)) return ScrollPart::LineUp;
  if (Contains(l.downArrow, p)) return ScrollPart::LineDown;
  if (!l.hasThumb) return ScrollPart::None;
  if (Contains(l.thumb, p)) return ScrollPart::Thumb;
  const int thumbStart = vertical_ ? l.thumb.top : l.thumb.left;
  return along(p) < thumbStart ? ScrollPart::PageUp : ScrollPart::PageDown;
}

// Inverts layoutAt: the thumb size is read from the layout at min_, and the origin is clamped into
// the span before scaling.
int ScrollBarLogic::posFromThumbOrigin(int origin) const {
  const ScrollLayout l = layoutAt(min_);
  const int trackStart = vertical_ ? l.track.top : l.track.left;
  const int trackLength = vertical_ ? l.track.bottom - l.track.top : l.track.right - l.track.left;
  const int thumb = vertical_ ? l.thumb.bottom - l.thumb.top : l.thumb.right - l.thumb.left;
  const int span = trackLength - thumb;
  if (span <= 0) return min_;
  const int offset = std::clamp(origin - trackStart, 0, span);
  // Round to the nearest position.
  const long range = max_ - min_;
  // With span 84 and range 10, offset 42 gives (420+42)/84 = 5 and offset 50 gives (500+42)/84 =
  // 6.
  return min_ + static_cast<int>((offset * range + span / 2) / span);
}

// Thumb and None have no repeating code and map to SB_ENDSCROLL.
WORD ScrollBarLogic::codeFor(ScrollPart part) const {
  switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// Returns true only when a press starts tracking. A thumb press records where in the thumb it was
// grabbed and notifies nothing yet. Arrow and page presses send their first step at once, and tick
// repeats it.
bool ScrollBarLogic::mouseDown(POINT p, const Notify& notify) {
  const ScrollPart part = hitTest(p);
  if (part == ScrollPart::None) return false;
  // An arrow of a bar without a range does nothing (there is no thumb to move).
  if (!hasRange()) return false;
  pressed_ = part;
  mouse_ = p;
  if (part == ScrollPart::Thumb) {
    const ScrollLayout l = layoutAt(pos_);
    grabOffset_ = along(p) - (vertical_ ? l.thumb.top : l.thumb.left);
    trackPos_ = pos_;
    return true;
  }
  notify(codeFor(part), pos_);
  return true;
}

// mouse_ is updated on every move so tick can check the current spot. Only a thumb drag notifies,
// and only when the rounded position changes; pos_ itself is not changed here.
void ScrollBarLogic::mouseMove(POINT p, const Notify& notify) {
  mouse_ = p;
  if (pressed_ != ScrollPart::Thumb) return;
  const int newPos = posFromThumbOrigin(along(p) - grabOffset_);
  if (newPos == trackPos_) return;
  trackPos_ = newPos;
  notify(SB_THUMBTRACK, trackPos_);
}

// pressed_ is cleared before notifying, so the tracking has already ended for calls made from the
// notification. A thumb release reports the dragged position with SB_THUMBPOSITION, and every
// release ends with SB_ENDSCROLL carrying pos_.
void ScrollBarLogic::mouseUp(POINT p, const Notify& notify) {
  if (pressed_ == ScrollPart::None) return;
  const ScrollPart part = pressed_;
  mouse_ = p;
  pressed_ = ScrollPart::None;
  if (part == ScrollPart::Thumb) notify(SB_THUMBPOSITION, trackPos_);
  notify(SB_ENDSCROLL, pos_);
}

void ScrollBarLogic::tick(const Notify& notify) {
  if (pressed_ == ScrollPart::None || pressed_ == ScrollPart::Thumb) return;
  // Repeat only while the mouse stays on the part it pressed (a page area shrinks as the
  // thumb comes towards the mouse).
  if (hitTest(mouse_) != pressed_) return;
  notify(codeFor(pressed_), pos_);
}

// Arrow keys of both axes act on any bar. Unlike a mouse press, no range is required, and keys not
// listed return false.
bool ScrollBarLogic::keyDown(int vk, const Notify& notify) {
  WORD code;
  switch (vk) {
    case VK_LEFT: case VK_UP: code = SB_LINEUP; break;
    case VK_RIGHT: case VK_DOWN: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return false;
  }
  notify(code, pos_);
  return true;
}

// Ends a key scroll with SB_ENDSCROLL for exactly the keys keyDown handles.
bool ScrollBarLogic::keyUp(int vk, const Notify& notify) {
  switch (vk) {
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
      notify(SB_ENDSCROLL, pos_);
      return true;
    default:
      return false;
  }
}

// A disabled bar draws gray arrow glyphs and no thumb; a focused one gets a focus rectangle 3
// pixels inside the thumb.
void ScrollBarLogic::draw(HDC hdc, bool enabled, bool focused) const {
  const ScrollLayout l = layout();
  FillSolid(hdc, bounds_, kFace);
  FrameSolid(hdc, bounds_, kBlack);
  const COLORREF glyph = enabled ? kBlack : kGrayText;
  DrawBox(hdc, l.upArrow, pressed_ == ScrollPart::LineUp);
  DrawArrowGlyph(hdc, l.upArrow, vertical_ ? 0 : 2, glyph);
  DrawBox(hdc, l.downArrow, pressed_ == ScrollPart::LineDown);
  DrawArrowGlyph(hdc, l.downArrow, vertical_ ? 1 : 3, glyph);
  if (!l.hasThumb || !enabled) return;
  // The page area being repeated shows dark between the thumb and the arrow.
  if (pressed_ == ScrollPart::PageUp || pressed_ == ScrollPart::PageDown) {
    RECT dark = l.track;
    // PageUp darkens from the track start to the thumb's leading edge, PageDown from its trailing
    // edge to the track end; the area is inset one pixel across the bar.
    if (pressed_ == ScrollPart::PageUp) (vertical_ ? dark.bottom : dark.right) = vertical_ ? l.thumb.top : l.thumb.left;
    else (vertical_ ? dark.top : dark.left) = vertical_ ? l.thumb.bottom : l.thumb.right;
    FillSolid(hdc, Inflated(dark, vertical_ ? -1 : 0, vertical_ ? 0 : -1), kShadow);
  }
  DrawBox(hdc, l.thumb, false);
  if (focused) {
    const RECT focus = Inflated(l.thumb, -3, -3);
    DrawFocusRect(hdc, &focus);
  }
}

// ---------------------------------------------------------------------------------------------
// Bars that other controls draw (SB_HORZ, SB_VERT)
// ---------------------------------------------------------------------------------------------

namespace {

// The logic pointer is stored as given and not owned, so an attached bar must be detached before
// its logic goes away.
struct AttachedBar {
  ScrollBarLogic* logic = nullptr;
  std::function<void()> redraw;
};

// Created on first use; keyed by window and bar id (SB_HORZ or SB_VERT).
std::map<std::pair<HWND, int>, AttachedBar>& AttachedBars() {
  static std::map<std::pair<HWND, int>, AttachedBar> bars;
  return bars;
}

}  // namespace

void AttachWindowScrollBar(HWND hwnd, int bar, ScrollBarLogic* logic, std::function<void()> redraw) {
  // Attaching the same window and bar again replaces the earlier entry.
  AttachedBars()[{hwnd, bar}] = AttachedBar{logic, std::move(redraw)};
}

void DetachWindowScrollBar(HWND hwnd, int bar) { AttachedBars().erase({hwnd, bar}); }

// ---------------------------------------------------------------------------------------------
// Repeating while held
// ---------------------------------------------------------------------------------------------

namespace {

// The first repeat comes 400 ms after the press, later ones every 100 ms.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

}  // namespace

// Arms the repeat timer with the longer first delay; NextScrollRepeat then re-arms the same timer
// id with the shorter interval.
void StartScrollRepeat(HWND hwnd) { SetTimer(hwnd, kScrollRepeatTimer, kFirstRepeatMs, nullptr); }

// Returns true when the caller should step once more; once tracking has ended, the timer is killed
// instead.
bool NextScrollRepeat(HWND hwnd, const ScrollBarLogic& logic) {
  if (!logic.tracking()) {
    StopScrollRepeat(hwnd);
    return false;
  }
  SetTimer(hwnd, kScrollRepeatTimer, kRepeatMs, nullptr);
  return true;
}

void StopScrollRepeat(HWND hwnd) { KillTimer(hwnd, kScrollRepeatTimer); }

// ---------------------------------------------------------------------------------------------
// The SCROLLBAR control
// ---------------------------------------------------------------------------------------------

namespace {

// Attached to the window with core::SetWindowState; focused only decides whether the focus
// rectangle is drawn.
struct ScrollBarState final : core::WindowState {
  ScrollBarLogic logic;
  bool focused = false;
};

ScrollBarState* BarState(HWND hwnd) { return StateOf<ScrollBarState>(hwnd); }

// The bounds are the client rectangle and the orientation comes from SBS_VERT. This runs on
// create, size, paint and in FindBar, so the layout follows the current size.
void SyncBounds(HWND hwnd, ScrollBarState& s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  s.logic.setBounds(rc, (StyleOf(hwnd) & SBS_VERT) != 0);
}

// The parent is looked up on each call, and nothing is sent without one. The position is truncated
// to 16 bits in wParam, and lParam carries the bar's own window.
ScrollBarLogic::Notify ParentNotifier(HWND hwnd) {
  return [hwnd](WORD code, int pos) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    const UINT msg = (StyleOf(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(parent, msg, MAKEWPARAM(code, static_cast<WORD>(pos)),
                reinterpret_cast<LPARAM>(hwnd));
  };
}

// Invalidates without erasing and paints at once, so a drag shows the thumb moving immediately.
void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

// The reference is taken before the unique_ptr moves into the window state, and it still points at
// the same object.
LRESULT OnCreate(HWND hwnd) {
  auto state = std::make_unique<ScrollBarState>();
  ScrollBarState& s = *state;
  core::SetWindowState(hwnd, std::move(state));
  SyncBounds(hwnd, s);
  return 0;
}

void OnPaint(HWND hwnd, ScrollBarState& s) {
  SyncBounds(hwnd, s);
  PaintControl(hwnd, nullptr, [&](HDC hdc, const RECT&) {
    s.logic.draw(hdc, IsWindowEnabled(hwnd) != FALSE, s.focused);
  });
}

void OnLButtonDown(HWND hwnd, ScrollBarState& s, POINT p) {
  // Only WS_TABSTOP bars take focus on a click. Capture and the repeat timer start only when
  // mouseDown began tracking.
  if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
  // The notification may destroy the bar: look the state up again afterwards.
  const bool started = s.logic.mouseDown(p, ParentNotifier(hwnd));
  ScrollBarState* again = BarState(hwnd);
  if (!again || !started) return;
  SetCapture(hwnd);
  StartScrollRepeat(hwnd);
  Redraw(hwnd);
}

// Redraws only for a thumb drag, and only when the notification left the window's state in place.
void OnMouseMove(HWND hwnd, ScrollBarState& s, POINT p) {
  if (!s.logic.tracking()) return;
  const bool wasThumb = s.logic.pressedPart() == ScrollPart::Thumb;
  s.logic.mouseMove(p, ParentNotifier(hwnd));
  if (wasThumb && BarState(hwnd)) Redraw(hwnd);
}

// The timer and capture are dropped before the parent hears SB_THUMBPOSITION and SB_ENDSCROLL.
void OnLButtonUp(HWND hwnd, ScrollBarState& s, POINT p) {
  if (!s.logic.tracking()) return;
  StopScrollRepeat(hwnd);
  ReleaseCapture();
  s.logic.mouseUp(p, ParentNotifier(hwnd));
  if (BarState(hwnd)) Redraw(hwnd);
}

void OnTimer(HWND hwnd, ScrollBarState& s) {
  if (NextScrollRepeat(hwnd, s.logic)) s.logic.tick(ParentNotifier(hwnd));
}

// Losing focus during a press ends it like a release at (-1,-1), so the parent still gets its end
// notifications.
void OnFocus(HWND hwnd, ScrollBarState& s, bool focused) {
  s.focused = focused;
  if (!focused && s.logic.tracking()) {
    StopScrollRepeat(hwnd);
    ReleaseCapture();
    s.logic.mouseUp(POINT{-1, -1}, ParentNotifier(hwnd));
  }
  if (BarState(hwnd)) InvalidateRect(hwnd, nullptr, FALSE);
}

// WM_CREATE comes before any state exists; later messages without state go to DefWindowProc, and
// input messages are dropped while the bar is disabled.
LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) return OnCreate(hwnd);
  ScrollBarState* s = BarState(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (IsInputMessage(msg) && !IsWindowEnabled(hwnd)) return 0;
  switch (msg) {
    case WM_PAINT: OnPaint(hwnd, *s); return 0;
    case WM_SIZE: SyncBounds(hwnd, *s); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnLButtonDown(hwnd, *s, PointFromLParam(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(hwnd, *s, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(hwnd, *s, PointFromLParam(lParam)); return 0;
    case WM_TIMER: OnTimer(hwnd, *s); return 0;
    case WM_KEYDOWN: s->logic.keyDown(static_cast<int>(wParam), ParentNotifier(hwnd)); return 0;
    case WM_KEYUP: s->logic.keyUp(static_cast<int>(wParam), ParentNotifier(hwnd)); return 0;
    case WM_SETFOCUS: OnFocus(hwnd, *s, true); return 0;
    case WM_KILLFOCUS: OnFocus(hwnd, *s, false); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    // Asks dialogs to pass arrow keys to the bar instead of using them for navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    // The background is never erased, because painting fills the whole client area.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// The logic of `bar` on `hwnd`: the control's own with SB_CTL, else a bar a control attached.
ScrollBarLogic* FindBar(HWND hwnd, int bar, std::function<void()>* redraw) {
  // SB_CTL uses the control's own state after refreshing its bounds; other ids go to the attached
  // map. The redraw output is optional.
  if (bar == SB_CTL) {
    ScrollBarState* s = BarState(hwnd);
    if (!s) return nullptr;
    SyncBounds(hwnd, *s);
    if (redraw) *redraw = [hwnd] { Redraw(hwnd); };
    return &s->logic;
  }
  auto& bars = AttachedBars();
  auto it = bars.find({hwnd, bar});
  if (it == bars.end()) return nullptr;
  if (redraw) *redraw = it->second.redraw;
  return it->second.logic;
}

}  // namespace

// CS_DBLCLKS makes a fast second click arrive as WM_LBUTTONDBLCLK, which the procedure treats as
// another press.
void RegisterScrollBarClass() { RegisterControlClass("SCROLLBAR", ScrollBarProc, CS_DBLCLKS); }

}  // namespace telvane::controls

using telvane::controls::FindBar;

// Returns the previous position, or 0 when no bar is found; the parent is not notified, and a
// repaint happens only when asked and available.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  std::function<void()> repaint;
  telvane::controls::ScrollBarLogic* logic = FindBar(hwnd, bar, &repaint);
  if (!logic) return 0;
  const int old = logic->setPos(pos);
  if (redraw && repaint) repaint();
  return old;
}

// Returns 0 when the window has no such bar.
int GetScrollPos(HWND hwnd, int bar) {
  telvane::controls::ScrollBarLogic* logic = FindBar(hwnd, bar, nullptr);
  return logic ? logic->pos() : 0;
}

// Reversed bounds are swapped, and the current position is clamped into the new range.
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  std::function<void()> repaint;
  telvane::controls::ScrollBarLogic* logic = FindBar(hwnd, bar, &repaint);
  if (!logic) return;
  logic->setRange(minPos, maxPos);
  if (redraw && repaint) repaint();
}

// Null output pointers are skipped; both outputs get 0 when no bar is found.
void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  telvane::controls::ScrollBarLogic* logic = FindBar(hwnd, bar, nullptr);
  if (minPos) *minPos = logic ? logic->minPos() : 0;
  if (maxPos) *maxPos = logic ? logic->maxPos() : 0;
}
