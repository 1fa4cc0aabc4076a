/*
 * Small helpers for the list-type controls: a fill brush from the parent's colours, the combo
 * box's drop button, measurement of owner-drawn items, font metrics, and the top-level owner for
 * pop-ups. Each is independent and keeps no state.
 */
#include "platform/controls/ControlPaint.h"

#include "platform/controls/paint.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {

HBRUSH ControlBrush(HWND control, HDC dc) {
  HBRUSH brush = AskControlColors(control, dc);
  return brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

void DrawDropButton(HDC dc, const RECT& rect, bool pressed) {
  FillSolid(dc, rect, kFace);
  FrameSolid(dc, rect, kBlack);
  if (!pressed) DrawRaisedBevel(dc, Inflated(rect, -1, -1), 1);
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  // For example, a 16-pixel-wide button gives half (16 - 2) / 4 = 3, so four rows. Buttons
  // narrower than 6 pixels get no triangle.
  const int half = (w - 2) / 4;   // the triangle's half width
  if (half < 1) return;
  const int shift = pressed ? 1 : 0;
  const int cx = rect.left + w / 2 + shift;
  const int top = rect.top + h / 2 - half / 2 + shift;
  for (int row = 0; row <= half; ++row) {
    // Each row is one pixel narrower on each side than the one above it, down to the tip.
    DrawLine(dc, cx - (half - row), top + row, cx + (half - row) + 1, top + row, kBlack);
  }
}

int MeasureOwnerDrawnItems(HWND control, UINT ctlType, int width, int height) {
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ctlType;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  mis.itemID = 0;
  mis.itemWidth = static_cast<UINT>(width > 0 ? width : 0);
  mis.itemHeight = static_cast<UINT>(height);
  SendMessage(GetParent(control), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // A parent that leaves itemHeight at 0, or ignores the message, gets the default height.
  return mis.itemHeight > 0 ? static_cast<int>(mis.itemHeight) : height;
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

HWND TopLevelOf(HWND hwnd) {
  HWND top = hwnd;
  while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  return top;
}

}  // namespace telvane::controls
