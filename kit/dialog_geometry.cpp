#include "kit/dialog_geometry.h"

#include <algorithm>

#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace telvane::kit {

namespace {

// Moves `window` to where a window of the outer size of `measured` is centred on the screen. A
// window larger than the screen starts at its top-left corner, so that its caption bar and
// system menu stay within reach.
void CentreBySizeOf(HWND window, HWND measured) {
  RECT r;
  GetWindowRect(measured, &r);
  const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left) - 1) / 2);
  const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top) - 1) / 2);
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace

void CentreOnScreen(HWND window) { CentreBySizeOf(window, window); }

void PlaceFrameAroundDialog(HWND frame, HWND dialog) {
  CentreBySizeOf(frame, dialog);
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT client;
  GetClientRect(dialog, &client);
  AdjustWindowRect(&client, static_cast<DWORD>(GetWindowLong(frame, GWL_STYLE)), FALSE);
  SetWindowPos(frame, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER);
  // Centred by the dialog's size, the frame's bottom edge could pass the screen's on a small
  // screen: it then moves up as far as it needs to, its caption bar staying in view.
  RECT placed;
  GetWindowRect(frame, &placed);
  const int over = placed.bottom - GetSystemMetrics(SM_CYSCREEN);
  if (over > 0) {
    SetWindowPos(frame, nullptr, placed.left, std::max(0, static_cast<int>(placed.top) - over), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
  }
}

int OwnerDrawItemHeight(HWND dialog) {
  HDC hdc = GetDC(dialog);
  TEXTMETRIC metrics;
  GetTextMetrics(hdc, &metrics);
  ReleaseDC(dialog, hdc);
  return metrics.tmHeight + metrics.tmExternalLeading + metrics.tmInternalLeading + 2;
}

RECT ControlRectInClient(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace telvane::kit
