// Small pieces shared by the list box, the combo box and the pop-up menu: drawing helpers and
// the registration of their classes.
#pragma once

#include "platform/core/types.h"

namespace telvane::controls {

// Sets the default colours (black text on white), asks `parent` with WM_CTLCOLOR for the brush
// of `control` and returns it, or the white stock brush when the parent answers 0.
HBRUSH AskControlColor(HWND parent, HDC dc, HWND control);

// A one-pixel outline just inside `rect`.
void FrameWithColor(HDC dc, const RECT& rect, COLORREF color);
void FillWithColor(HDC dc, const RECT& rect, COLORREF color);

// The dotted focus outline just inside `rect`, in the DC's text colour.
void DrawFocusOutline(HDC dc, const RECT& rect);

// A raised button face with a black outline and a solid triangle pointing up or down in its
// middle (scroll arrows, the combo box's drop button).
void DrawArrowButton(HDC dc, const RECT& rect, bool pointsDown, bool pressed);

// A raised box with a black outline (a scroll thumb).
void DrawRaisedBox(HDC dc, const RECT& rect);

// The height and average width of `font` (the system font when 0), measured on `hwnd`'s DC.
TEXTMETRIC MeasureFont(HWND hwnd, HFONT font);

bool PointInRect(const RECT& rect, int x, int y);

// Registers a built-in class (global, no background brush: the control paints all of it).
void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT style);

// The top-level window that holds `hwnd` (itself when it is one): the owner of pop-ups.
HWND TopLevelOf(HWND hwnd);

}  // namespace telvane::controls
