/*
 * Owns one solid brush and its colour for a dialog's WM_CTLCOLOR answers, from create until
 * destroy deletes it.
 */
#include "kit/dialog_brush.h"

#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace telvane::kit {

void DialogBrush::create(COLORREF colour) {
  // Deleting first keeps a repeated create from leaking the earlier brush.
  destroy();
  brush_ = CreateSolidBrush(colour);
  colour_ = colour;
}

LRESULT DialogBrush::ctlColor(HDC hdc) const {
  if (!brush_) return 0;
  SetBkColor(hdc, colour_);
  return reinterpret_cast<LRESULT>(brush_);
}

LRESULT DialogBrush::ctlColorAligned(HWND dialog, HDC hdc) const {
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  // Unrealizing the brush first lets the new origin set below take effect.
  if (brush_) UnrealizeObject(brush_);
  SetBrushOrg(hdc, origin.x, origin.y);
  return ctlColor(hdc);
}

void DialogBrush::destroy() {
  if (brush_) DeleteObject(brush_);
  brush_ = nullptr;
}

}  // namespace telvane::kit
