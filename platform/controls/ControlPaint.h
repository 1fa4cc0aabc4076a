// Drawing pieces of the list box, the combo box and the pop-up menu that the other controls do
// not need (the shared ones are in paint.h).
#pragma once

#include "platform/core/types.h"

namespace telvane::controls {

// Asks the parent of `control` for its colours (WM_CTLCOLOR) and returns the brush to fill with:
// the parent's, or the white stock brush when the parent leaves the default.
HBRUSH ControlBrush(HWND control, HDC dc);

// A raised button face with a black outline and a solid triangle pointing down in its middle
// (the combo box's drop button); pressed, it is flat and the triangle moves by a pixel.
void DrawDropButton(HDC dc, const RECT& rect, bool pressed);

// Asks the parent of `control` for the fixed height of its owner-drawn items (WM_MEASUREITEM,
// itemID 0); `height` is the answer when the parent leaves it at 0 or does not answer.
int MeasureOwnerDrawnItems(HWND control, UINT ctlType, int width, int height);

// The metrics of `font` (the system font when 0), measured on `hwnd`'s DC.
TEXTMETRIC MeasureFont(HWND hwnd, HFONT font);

// The top-level window that holds `hwnd` (itself when it is one): the owner of pop-ups.
HWND TopLevelOf(HWND hwnd);

}  // namespace telvane::controls
