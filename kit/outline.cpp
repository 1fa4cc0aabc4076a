// The pixel work of the three-dimensional look: outlines, the etched panel and the raised item.
#include <cstring>

#include "kit/colour_scheme.h"
#include "kit/draw3d.h"
#include "platform/gdi/gdi.h"

namespace telvane::kit {

namespace {

// A shadow pen and a white pen for the length of one drawing; the DC gets its own pen back and
// both pens are deleted at the end.
class Pens {
 public:
  explicit Pens(HDC hdc)
      : hdc_(hdc),
        shadow_(CreatePen(PS_SOLID, 1, CurrentColourScheme().shadow)),
        white_(CreatePen(PS_SOLID, 1, kHighlightColour)),
        previous_(SelectObject(hdc, shadow_)) {}
  ~Pens() {
    if (previous_) SelectObject(hdc_, previous_);
    DeleteObject(shadow_);
    DeleteObject(white_);
  }
  Pens(const Pens&) = delete;
  Pens& operator=(const Pens&) = delete;

  HPEN shadow() const { return shadow_; }
  HPEN white() const { return white_; }
  void use(HPEN pen) { SelectObject(hdc_, pen); }

 private:
  HDC hdc_;
  HPEN shadow_;
  HPEN white_;
  HGDIOBJ previous_;
};

// One outline `d` pixels outside r: the top and left edges with the first pen, the bottom and
// right edges with the second.
void OutlineAt(HDC hdc, Pens& pens, RECT r, int d, HPEN topLeft, HPEN bottomRight) {
  pens.use(topLeft);
  MoveTo(hdc, r.right + d, r.top - d);
  LineTo(hdc, r.left - d, r.top - d);
  LineTo(hdc, r.left - d, r.bottom + d);
  pens.use(bottomRight);
  LineTo(hdc, r.right + d, r.bottom + d);
  LineTo(hdc, r.right + d, r.top - d);
}

}  // namespace

void DrawOutline(HDC hdc, RECT control, int lines, int sunken) {
  Pens pens(hdc);
  HPEN topLeft = sunken == 1 ? pens.shadow() : pens.white();
  HPEN bottomRight = sunken == 1 ? pens.white() : pens.shadow();
  RECT r = control;
  if (lines == 2) r = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  OutlineAt(hdc, pens, r, 2, topLeft, bottomRight);
  if (lines == 2) OutlineAt(hdc, pens, r, 1, topLeft, bottomRight);
}

void DrawPanel(HDC hdc, RECT marker) {
  Pens pens(hdc);
  const int l = marker.left;
  const int r = marker.right;
  const int t = marker.top - 2;
  const int b = marker.bottom - 3;

  // the dark groove
  pens.use(pens.shadow());
  MoveTo(hdc, r, t);
  LineTo(hdc, l, t);
  LineTo(hdc, l, b);
  LineTo(hdc, r, b);
  LineTo(hdc, r, t);

  // light inside at the top and left, light outside at the bottom and right
  pens.use(pens.white());
  MoveTo(hdc, l + 1, b - 1);
  LineTo(hdc, l + 1, t + 1);
  LineTo(hdc, r, t + 1);
  MoveTo(hdc, l + 1, b + 1);
  LineTo(hdc, r + 1, b + 1);
  LineTo(hdc, r + 1, t);
}

void DrawButtonItem(HDC hdc, RECT item, UINT state, ItemKind kind, const char* text) {
  const ColourScheme& scheme = CurrentColourScheme();
  const bool selected = (state & ODS_SELECTED) != 0;

  // face and black border
  HBRUSH face = CreateSolidBrush(scheme.face);
  FillRect(hdc, &item, face);
  RECT w{item.left - 1, item.top - 1, item.right + 1, item.bottom};
  FrameRect(hdc, &w, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  // the bevel: raised, or pressed in when selected
  const COLORREF oldText = SetTextColor(hdc, kTextColour);
  RECT textRect;
  {
    Pens pens(hdc);
    pens.use(selected ? pens.shadow() : pens.white());
    MoveTo(hdc, w.right - 2, w.top + 1);
    LineTo(hdc, w.left + 1, w.top + 1);
    if (selected) {
      LineTo(hdc, w.left + 1, w.bottom - 1);
      textRect = RECT{w.left + 4, w.top + 4, w.right, w.bottom};
    } else {
      LineTo(hdc, w.left + 1, w.bottom - 2);
      pens.use(pens.shadow());
      LineTo(hdc, w.right - 2, w.bottom - 2);
      LineTo(hdc, w.right - 2, w.top);
      textRect = RECT{w.left + 2, w.top + 2, w.right, w.bottom};
    }
  }

  // the text, black; white over a black shadow for the combo box's selection and the list
  // box's focus
  const COLORREF oldBk = SetBkColor(hdc, scheme.face);
  const int oldMode = GetBkMode(hdc);
  if (text) {
    constexpr UINT kFormat = DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX;
    const int length = static_cast<int>(strnlen(text, 79));
    DrawText(hdc, text, length, &textRect, kFormat);
    const bool white = (kind == ItemKind::ComboBox && selected) ||
                       (kind == ItemKind::ListBox && (state & ODS_FOCUS) != 0);
    if (white) {
      RECT shifted{textRect.left - 1, textRect.top - 1, textRect.right - 1, textRect.bottom - 1};
      SetTextColor(hdc, kHighlightColour);
      SetBkMode(hdc, TRANSPARENT);
      DrawText(hdc, text, length, &shifted, kFormat);
    }
  }
  SetBkMode(hdc, oldMode);
  SetBkColor(hdc, oldBk);
  SetTextColor(hdc, oldText);
  DeleteObject(face);
}

}  // namespace telvane::kit
