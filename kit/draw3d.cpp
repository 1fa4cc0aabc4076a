// DrawFrame3D and DrawPanel3D: the outlines around a dialog's controls, found by their ids.
#include "kit/draw3d.h"

#include "kit/dialog_geometry.h"
#include "platform/core/window.h"
#include "platform/dialogs/dialogs.h"

namespace {

// The window rectangle of control `id` in the dialog's client coordinates; false when the dialog
// has no such control.
bool ControlRect(HWND dialog, int id, RECT* rect) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return false;
  *rect = telvane::kit::ControlRectInClient(dialog, control);
  return true;
}

}  // namespace

void DrawFrame3D(HWND dialog, HDC hdc, int id, int lines, int sunken) {
  RECT r;
  if (ControlRect(dialog, id, &r)) telvane::kit::DrawOutline(hdc, r, lines, sunken);
}

void DrawPanel3D(HWND dialog, HDC hdc, int id) {
  RECT r;
  if (ControlRect(dialog, id, &r)) telvane::kit::DrawPanel(hdc, r);
}
