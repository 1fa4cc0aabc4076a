// The vertical scroll bar that a list draws inside its own client area: layout, painting and
// hit-testing for a position in 0..maxPos.
// FIXME: share one scroll bar drawing with the scroll bar control once both settle.
#pragma once

#include "platform/core/types.h"

namespace telvane::controls {

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct VScrollGeometry {
  RECT bar{};     // the whole bar
  RECT up{};      // the arrow at the top
  RECT down{};    // the arrow at the bottom
  RECT thumb{};   // empty when there is nothing to scroll
  int trackTop = 0;
  int trackSpan = 0;   // the distance the thumb's top can travel
};

VScrollGeometry LayoutVScroll(const RECT& bar, int pos, int maxPos);
ScrollPart HitVScroll(const VScrollGeometry& g, int x, int y);
// The position for a thumb whose top is dragged to `thumbTop`.
int VScrollPosFromThumb(const VScrollGeometry& g, int thumbTop, int maxPos);
void PaintVScroll(HDC dc, const VScrollGeometry& g, ScrollPart pressed);

}  // namespace telvane::controls
