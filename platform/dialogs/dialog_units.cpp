// Dialog units: a quarter of the system font's average character width across, an eighth of its
// height down.
#include "platform/dialogs/dialogs.h"
#include "platform/gdi/gdi.h"

namespace {

int Scale(int units, int base, int divisor) {
  long long v = static_cast<long long>(units) * base;
  return static_cast<int>(v >= 0 ? (v + divisor / 2) / divisor : -((-v + divisor / 2) / divisor));
}

}  // namespace

LONG GetDialogBaseUnits() {
  SIZE base = telvane::gdi::DialogBaseUnits();
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy)));
}

void MapDialogRect(HWND, RECT* rect) {
  if (!rect) return;
  SIZE base = telvane::gdi::DialogBaseUnits();
  rect->left = Scale(rect->left, base.cx, 4);
  rect->right = Scale(rect->right, base.cx, 4);
  rect->top = Scale(rect->top, base.cy, 8);
  rect->bottom = Scale(rect->bottom, base.cy, 8);
}
