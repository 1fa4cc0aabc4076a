/*
 * Small drawing helpers for controls. Each fill, frame or line creates its own brush or pen and
 * deletes it before returning, so no GDI object outlives the call. AskControlColors sets black
 * text on white and then lets the parent's WM_CTLCOLOR answer override that.
 * PaintControlBackground builds on it, filling with the parent's brush or with plain white.
 * WindowText reads a window's title into a std::string, and FontSelection keeps a font selected
 * into a DC for its own lifetime.
 */
#include "platform/controls/paint.h"

#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {

COLORREF DisabledTextColor(HDC hdc) {
  // Grey text on a background of the same grey would vanish, so that one case gets a darker grey.
  return GetBkColor(hdc) == kGrayText ? RGB(64, 64, 64) : kGrayText;
}

void FillSolid(HDC hdc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(hdc, &rect, brush);
  DeleteObject(brush);
}

void FrameSolid(HDC hdc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(hdc, &rect, brush);
  DeleteObject(brush);
}

void DrawLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  // The previous pen is put back before the new one is deleted, so the DC is never left holding a
  // deleted pen.
  HGDIOBJ old = SelectObject(hdc, pen);
  MoveTo(hdc, x1, y1);
  LineTo(hdc, x2, y2);
  SelectObject(hdc, old);
  DeleteObject(pen);
}

void DrawRaisedBevel(HDC hdc, const RECT& r, int depth) {
  // Pass i draws a ring i pixels in from the edge. With depth 2 on {0,0,10,10}, pass 0 draws the
  // top row at y 0 and pass 1 draws it at y 1 from x 1. The shadow lines are drawn last, so they
  // win at the shared corners.
  for (int i = 0; i < depth; ++i) {
    DrawLine(hdc, r.left + i, r.top + i, r.right - 1 - i, r.top + i, kWhite);
    DrawLine(hdc, r.left + i, r.top + i, r.left + i, r.bottom - 1 - i, kWhite);
    DrawLine(hdc, r.left + i, r.bottom - 1 - i, r.right - i, r.bottom - 1 - i, kShadow);
    DrawLine(hdc, r.right - 1 - i, r.top + i, r.right - 1 - i, r.bottom - 1 - i, kShadow);
  }
}

HBRUSH AskControlColors(HWND control, HDC hdc) {
  // The defaults come first, so a parent that answers 0 or changes nothing leaves black on white.
  SetTextColor(hdc, kBlack);
  SetBkColor(hdc, kWhite);
  HWND parent = GetParent(control);
  // With no parent there is no one to ask, and the null brush tells the caller to use white.
  if (!parent) return nullptr;
  return reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, reinterpret_cast<WPARAM>(hdc),
                                              reinterpret_cast<LPARAM>(control)));
}

HBRUSH PaintControlBackground(HWND control, HDC hdc, const RECT& rect) {
  HBRUSH brush = AskControlColors(control, hdc);
  if (brush) {
    FillRect(hdc, &rect, brush);
  } else {
    FillSolid(hdc, rect, kWhite);
  }
  return brush;
}

RECT Inflated(RECT r, int dx, int dy) {
  return RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

}  // namespace telvane::controls

namespace telvane::controls {

std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLength(hwnd);
  // An empty or failing length returns at once, without a buffer or a GetWindowText call.
  if (length <= 0) return {};
  // The extra byte holds the terminator. The string is then cut to the count actually copied,
  // which can be shorter than the length asked for.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int got = GetWindowText(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
  return text;
}

FontSelection::FontSelection(HDC hdc, HFONT font) : hdc_(hdc) {
  // With no font, old_ stays null and the destructor restores nothing.
  if (font) old_ = SelectObject(hdc, font);
}

FontSelection::~FontSelection() {
  if (old_) SelectObject(hdc_, old_);
}

}  // namespace telvane::controls
