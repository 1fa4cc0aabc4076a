#include "kit/about_box.h"

#include <cstring>

#include "kit/colour_scheme.h"
#include "kit/dialog_brush.h"
#include "kit/dialog_geometry.h"
#include "kit/draw3d.h"
#include "platform/core/window.h"
#include "platform/dialogs/dialogs.h"
#include "version.h"

// The window system the programs run on.
const char kAboutPlatformLine[] = "For the X Window System";
const char kAboutVersionLine[] = "Version " TELVANE_VERSION;
const char kAboutNoticeLine[] = "\xA9 2026 The Telvane developers";

namespace {

// One About box is open at a time: it is modal over the window that opened it.
telvane::kit::DialogBrush g_aboutBrush;

void OnInitDialog(HWND dialog, const char* name) {
  g_aboutBrush.create(CurrentColourScheme().face);
  telvane::kit::CentreOnScreen(dialog);
  SetDlgItemText(dialog, IDC_ABOUT_NAME, name ? name : "");
  // The mark overlaps the name's control; it goes on top so that the name's background does not
  // cover it.
  HWND mark = GetDlgItem(dialog, IDC_ABOUT_MARK);
  SetWindowPos(mark, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!name || std::strcmp(name, "ZELK") != 0) ShowWindow(mark, SW_HIDE);
  SetDlgItemText(dialog, IDC_ABOUT_PLATFORM, kAboutPlatformLine);
  SetDlgItemText(dialog, IDC_ABOUT_VERSION, kAboutVersionLine);
  SetDlgItemText(dialog, IDC_ABOUT_NOTICE, kAboutNoticeLine);
}

void OnPaint(HWND dialog) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(dialog, &ps);
  DrawFrame3D(dialog, hdc, IDC_ABOUT_NOTICE, 1, 0);
  DrawFrame3D(dialog, hdc, IDC_ABOUT_ICON_LEFT, 1, 0);
  DrawFrame3D(dialog, hdc, IDC_ABOUT_ICON_RIGHT, 1, 0);
  DrawFrame3D(dialog, hdc, IDC_ABOUT_OK, 2, 1);
  EndPaint(dialog, &ps);
}

}  // namespace

LRESULT ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_CTLCOLOR:
      return g_aboutBrush.ctlColor(reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      OnPaint(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
        case IDC_ABOUT_OK:
          EndDialog(dialog, 1);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      g_aboutBrush.destroy();
      return TRUE;
    default:
      return FALSE;
  }
}
