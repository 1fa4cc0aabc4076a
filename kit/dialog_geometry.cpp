#include "kit/dialog_geometry.h"

#include "platform/core/window.h"

namespace telvane::kit {

void CentreOnScreen(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left) - 1) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top) - 1) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

RECT ControlRectInClient(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace telvane::kit
