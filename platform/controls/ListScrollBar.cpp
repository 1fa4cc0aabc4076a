/*
 * Builds the rectangles of a list's vertical scroll bar from the bar's rectangle and a position in
 * 0..maxPos. LayoutVScroll keeps no state. Hit-testing, thumb dragging and painting all work from
 * the VScrollGeometry it returns.
 */
#include "platform/controls/ListScrollBar.h"

#include <algorithm>

#include "platform/controls/ControlPaint.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {

VScrollGeometry LayoutVScroll(const RECT& bar, int pos, int maxPos) {
  VScrollGeometry g;
  g.bar = bar;
  const int height = bar.bottom - bar.top;
  // Each arrow takes the system height, but no more than half the bar, so the two never overlap in
  // a short bar.
  const int arrow = std::min(GetSystemMetrics(SM_CYVSCROLL), height / 2);
  g.up = {bar.left, bar.top, bar.right, bar.top + arrow};
  g.down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  const int track = g.down.top - g.up.bottom;
  const int thumb = std::min(GetSystemMetrics(SM_CYVTHUMB), track);
  g.trackTop = g.up.bottom;
  g.trackSpan = track - thumb;
  if (maxPos > 0 && thumb > 0) {
    // The thumb's offset is proportional: a span of 100 with pos 3 of maxPos 12 puts it 25 pixels
    // down. long long keeps the product from overflowing.
    const int offset = static_cast<int>(static_cast<long long>(g.trackSpan) * std::clamp(pos, 0, maxPos) / maxPos);
    g.thumb = {bar.left, g.trackTop + offset, bar.right, g.trackTop + offset + thumb};
  }
  return g;
}

ScrollPart HitVScroll(const VScrollGeometry& g, int x, int y) {
  if (!PointInRect(g.bar, x, y)) return ScrollPart::None;
  if (PointInRect(g.up, x, y)) return ScrollPart::LineUp;
  if (PointInRect(g.down, x, y)) return ScrollPart::LineDown;
  // With no thumb there is nothing to scroll, so the track answers None rather than a page part.
  if (g.thumb.bottom <= g.thumb.top) return ScrollPart::None;
  if (y < g.thumb.top) return ScrollPart::PageUp;
  if (y >= g.thumb.bottom) return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

int VScrollPosFromThumb(const VScrollGeometry& g, int thumbTop, int maxPos) {
  if (g.trackSpan <= 0 || maxPos <= 0) return 0;
  const int offset = std::clamp(thumbTop - g.trackTop, 0, g.trackSpan);
  // Rounds to the nearest position: with span 100 and maxPos 12, a thumb 30 pixels down gives (360
  // + 50) / 100 = 4.
  return static_cast<int>((static_cast<long long>(offset) * maxPos + g.trackSpan / 2) / g.trackSpan);
}

void PaintVScroll(HDC dc, const VScrollGeometry& g, ScrollPart pressed) {
  FillWithColor(dc, g.bar, GetSysColor(COLOR_SCROLLBAR));
  FrameWithColor(dc, g.bar, RGB(0, 0, 0));
  DrawArrowButton(dc, g.up, false, pressed == ScrollPart::LineUp);
  DrawArrowButton(dc, g.down, true, pressed == ScrollPart::LineDown);
  if (g.thumb.bottom > g.thumb.top) DrawRaisedBox(dc, g.thumb);
}

}  // namespace telvane::controls
