#include "platform/controls/ControlPaint.h"

#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {

HBRUSH AskControlColor(HWND parent, HDC dc, HWND control) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  LRESULT answer = parent ? SendMessage(parent, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(control))
                          : 0;
  if (answer != 0) return reinterpret_cast<HBRUSH>(answer);
  return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

void FillWithColor(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void FrameWithColor(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

void DrawFocusOutline(HDC dc, const RECT& rect) {
  if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) return;
  const COLORREF ink = GetTextColor(dc);
  for (int x = rect.left; x < rect.right; x += 2) {
    SetPixel(dc, x, rect.top, ink);
    SetPixel(dc, x, rect.bottom - 1, ink);
  }
  for (int y = rect.top; y < rect.bottom; y += 2) {
    SetPixel(dc, rect.left, y, ink);
    SetPixel(dc, rect.right - 1, y, ink);
  }
}

void DrawRaisedBox(HDC dc, const RECT& rect) {
  FillWithColor(dc, rect, GetSysColor(COLOR_BTNFACE));
  FrameWithColor(dc, rect, RGB(0, 0, 0));
  if (rect.right - rect.left < 4 || rect.bottom - rect.top < 4) return;
  HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = SelectObject(dc, light);
  MoveTo(dc, rect.left + 1, rect.bottom - 2);
  LineTo(dc, rect.left + 1, rect.top + 1);
  LineTo(dc, rect.right - 1, rect.top + 1);
  SelectObject(dc, dark);
  MoveTo(dc, rect.left + 1, rect.bottom - 2);
  LineTo(dc, rect.right - 2, rect.bottom - 2);
  LineTo(dc, rect.right - 2, rect.top);
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(dark);
}

void DrawArrowButton(HDC dc, const RECT& rect, bool pointsDown, bool pressed) {
  if (pressed) {
    FillWithColor(dc, rect, GetSysColor(COLOR_BTNFACE));
    FrameWithColor(dc, rect, RGB(0, 0, 0));
  } else {
    DrawRaisedBox(dc, rect);
  }
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  const int half = (w - 2) / 4;   // the triangle's half width
  if (half < 1) return;
  const int shift = pressed ? 1 : 0;
  const int cx = rect.left + w / 2 + shift;
  const int cy = rect.top + h / 2 + shift;
  const COLORREF ink = RGB(0, 0, 0);
  for (int row = 0; row <= half; ++row) {
    const int y = pointsDown ? cy - half / 2 + row : cy + half / 2 - row;
    const int reach = half - row;
    for (int x = cx - reach; x <= cx + reach; ++x) SetPixel(dc, x, y, ink);
  }
}

TEXTMETRIC MeasureFont(HWND hwnd, HFONT font) {
  TEXTMETRIC tm{};
  HDC dc = GetDC(hwnd);
  if (!dc) return tm;
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm;
}

bool PointInRect(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT style) {
  WNDCLASS wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

HWND TopLevelOf(HWND hwnd) {
  HWND top = hwnd;
  while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  return top;
}

}  // namespace telvane::controls
