// Minimized top-level windows as icons on the desktop, for a screen without a window manager.
//
// A window manager shows minimized windows itself (a task bar, its own icons). Without one, the
// core does what the 3.0 desktop did: the minimized window's native window moves to a slot along
// the bottom of the screen and shows the class icon with the window's title below it. The core
// keeps the window's own rectangle meanwhile (GetWindowRect answers where it will come back), so
// restoring moves the native window back there. A click on the icon activates the window, a
// double click or Enter restores it (WM_SYSCOMMAND SC_RESTORE through DefWindowProc).
//
// Slots are kSlotWidth pixels wide and filled from the left; a new icon takes the leftmost slot
// no other icon holds, so icons do not shift when one is restored.
#include <algorithm>
#include <vector>

#include "platform/core/internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace telvane::core {

namespace {

constexpr int kSlotWidth = 64;
constexpr int kIconSide = 32;
constexpr int kIconTop = 3;
constexpr int kGap = 3;          // between the icon and its label
constexpr int kLabelLines = 3;   // a longer title is cut
constexpr int kLabelPadding = 2;
constexpr int kLabelFontHeight = 11;

struct LabelFont {
  HFONT font = nullptr;
  int lineHeight = 0;
};

const LabelFont& IconLabelFont() {
  static LabelFont label = [] {
    LabelFont l;
    l.font = CreateFont(-kLabelFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    l.lineHeight = kLabelFontHeight + 3;
    return l;
  }();
  return label;
}

int SlotHeight() {
  return kIconTop + kIconSide + kGap + kLabelLines * IconLabelFont().lineHeight + 2 * kLabelPadding;
}

RECT SlotRect(int slot) {
  SIZE screen = CurrentDisplay().screenSize();
  int height = SlotHeight();
  int perRow = std::max(1, static_cast<int>(screen.cx / kSlotWidth));
  int x = (slot % perRow) * kSlotWidth;
  int y = screen.cy - (slot / perRow + 1) * height;
  return {x, y, x + kSlotWidth, y + height};
}

int FreeSlot(HWND self) {
  std::vector<int> taken;
  for (HWND h : State().topLevels) {
    const Window* w = Find(h);
    if (w && h != self && w->desktopIcon) taken.push_back(w->iconSlot);
  }
  int slot = 0;
  while (std::find(taken.begin(), taken.end(), slot) != taken.end()) ++slot;
  return slot;
}

COLORREF Colour(int index) { return GetSysColor(index); }

// The title under the icon: centred, wrapped at word breaks, at most kLabelLines lines, on a
// box just wide enough for it (white, or the caption colour while the window is active).
void DrawLabel(cairo_surface_t* surface, const Window& w) {
  if (w.text.empty()) return;
  const LabelFont& label = IconLabelFont();
  int top = kIconTop + kIconSide + kGap;
  int maxWidth = kSlotWidth - 2 * kLabelPadding;
  int maxHeight = kLabelLines * label.lineHeight;
  HDC dc = gdi::CreateSurfaceDC(surface, {0, 0}, {0, 0, kSlotWidth, SlotHeight()});
  if (!dc) return;
  HGDIOBJ oldFont = label.font ? SelectObject(dc, label.font) : nullptr;
  const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  RECT text{0, 0, maxWidth, 0};
  DrawText(dc, w.text.c_str(), static_cast<int>(w.text.size()), &text, format | DT_CALCRECT);
  int textWidth = std::min(maxWidth, static_cast<int>(text.right - text.left));
  int textHeight = std::min(maxHeight, static_cast<int>(text.bottom - text.top));
  RECT box{(kSlotWidth - textWidth) / 2 - kLabelPadding, top, (kSlotWidth + textWidth) / 2 + kLabelPadding,
           top + textHeight + 2 * kLabelPadding};
  HBRUSH brush = CreateSolidBrush(Colour(w.active ? COLOR_ACTIVECAPTION : COLOR_WINDOW));
  ::FillRect(dc, &box, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Colour(w.active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
  RECT lines{kLabelPadding, top + kLabelPadding, kSlotWidth - kLabelPadding, top + kLabelPadding + textHeight};
  // Lines past the last whole one are cut by the clip of a second DC.
  if (oldFont) SelectObject(dc, oldFont);
  gdi::DeleteSurfaceDC(dc);
  dc = gdi::CreateSurfaceDC(surface, {0, 0}, lines);
  if (!dc) return;
  if (label.font) SelectObject(dc, label.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Colour(w.active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
  DrawText(dc, w.text.c_str(), static_cast<int>(w.text.size()), &lines, format);
  gdi::DeleteSurfaceDC(dc);
}

}  // namespace

bool ShowsDesktopIcon(const Window& w) { return w.iconic && w.desktopIcon; }

RECT DesktopIconRect(const Window& w) { return SlotRect(w.iconSlot); }

void PaintDesktopIcon(Window& w) {
  if (!ShowsDesktopIcon(w)) return;
  const int height = SlotHeight();
  // Transparent where neither the icon nor its label is: the desktop shows through.
  w.iconSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSlotWidth, height));
  cairo_surface_t* surface = w.iconSurface.get();

  HICON icon = w.cls ? w.cls->icon : nullptr;
  if (!icon) icon = LoadIcon(nullptr, IDI_APPLICATION);
  if (HDC dc = gdi::CreateSurfaceDC(surface, {0, 0}, {0, 0, kSlotWidth, height})) {
    DrawIcon(dc, (kSlotWidth - kIconSide) / 2, kIconTop, icon);
    gdi::DeleteSurfaceDC(dc);
  }
  DrawLabel(surface, w);
  cairo_surface_flush(surface);
  CurrentDisplay().present(reinterpret_cast<std::uintptr_t>(w.handle), surface, {0, 0, kSlotWidth, height});
}

void ShowDesktopIcon(Window& w) {
  if (!w.iconic || w.isChild() || w.desktopIcon || CurrentDisplay().managesIcons()) return;
  w.desktopIcon = true;
  w.iconSlot = FreeSlot(w.handle);
  auto id = reinterpret_cast<std::uintptr_t>(w.handle);
  CurrentDisplay().moveWindow(id, SlotRect(w.iconSlot));
  PaintDesktopIcon(w);
}

void HideDesktopIcon(Window& w) {
  if (!w.desktopIcon) return;
  w.desktopIcon = false;
  w.iconSurface.reset();
  auto id = reinterpret_cast<std::uintptr_t>(w.handle);
  CurrentDisplay().moveWindow(id, w.rect);
  // The window's last pixels stand in until it paints again.
  if (w.surface) CurrentDisplay().present(id, w.surface.get(), {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top});
}

}  // namespace telvane::core
