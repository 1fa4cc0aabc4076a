// Small drawing helpers shared by the controls: solid fills and frames, the raised bevel of a
// button face, and the parent's WM_CTLCOLOR answer.
#pragma once

#include <string>

#include "platform/core/types.h"
#include "platform/core/window.h"

namespace telvane::controls {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kFace = RGB(192, 192, 192);
inline constexpr COLORREF kShadow = RGB(128, 128, 128);
inline constexpr COLORREF kGrayText = RGB(128, 128, 128);
inline constexpr COLORREF kHighlight = RGB(0, 0, 128);

// The grey of disabled text, darker where the background itself is that grey (the face colour
// of 350-line screens) so that the text stays readable.
COLORREF DisabledTextColor(HDC hdc);

void FillSolid(HDC hdc, const RECT& rect, COLORREF color);
void FrameSolid(HDC hdc, const RECT& rect, COLORREF color);
// A horizontal or vertical run of pixels, end excluded.
void DrawLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color);
// A button face: light top-left, shadow bottom-right, `depth` pixels deep, inside `rect`.
void DrawRaisedBevel(HDC hdc, const RECT& rect, int depth);

// Asks the parent for the control's colours (WM_CTLCOLOR) after setting the defaults (black
// text on white); returns the parent's brush, or 0 for the default white field.
HBRUSH AskControlColors(HWND control, HDC hdc);

// Asks the parent for the control's colours (WM_CTLCOLOR) and fills `rect` with its brush, or
// white with black text when the parent leaves the default. Returns the brush used (0: white).
HBRUSH PaintControlBackground(HWND control, HDC hdc, const RECT& rect);

RECT Inflated(RECT rect, int dx, int dy);

// The window's text (what WM_GETTEXT answers).
std::string WindowText(HWND hwnd);

// Selects the control's font (WM_SETFONT) into the DC for the life of the object.
class FontSelection {
 public:
  FontSelection(HDC hdc, HFONT font);
  ~FontSelection();
  FontSelection(const FontSelection&) = delete;
  FontSelection& operator=(const FontSelection&) = delete;

 private:
  HDC hdc_;
  HGDIOBJ old_ = nullptr;
};

// BeginPaint, the control's font selected, `draw(hdc, clientRect)`, EndPaint.
template <class Draw>
void PaintControl(HWND hwnd, HFONT font, Draw draw) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  {
    FontSelection selected(hdc, font);
    RECT rc;
    GetClientRect(hwnd, &rc);
    draw(hdc, rc);
  }
  EndPaint(hwnd, &ps);
}

}  // namespace telvane::controls
