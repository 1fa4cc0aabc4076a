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
constexpr int kLabelLineHeight = kLabelFontHeight + 3;   // room for a line of that font

int SlotHeight() {
  return kIconTop + kIconSide + kGap + kLabelLines * kLabelLineHeight + 2 * kLabelPadding;
}

RECT SlotRect(int slot) {
  SIZE screen = CurrentDisplay().screenSize();
  int height = SlotHeight();
  int perRow = std::max(1, static_cast<int>(screen.cx / kSlotWidth));
  int x = (slot % perRow) * kSlotWidth;
  int y = screen.cy - (slot / perRow + 1) * height;
  return {x, y, x + kSlotWidth, y + height};
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The leftmost slot that neither an icon of this program nor one of another program holds.
int FreeSlot(HWND self) {
  std::vector<int> taken;
  for (HWND h : State().topLevels) {
    const Window* w = Find(h);
    if (w && h != self && w->desktopIcon) taken.push_back(w->iconSlot);
  }
  const std::vector<RECT> others = CurrentDisplay().foreignIcons();
  auto free = [&](int slot) {
    if (std::find(taken.begin(), taken.end(), slot) != taken.end()) return false;
    RECT r = SlotRect(slot);
    return std::none_of(others.begin(), others.end(), [&](const RECT& o) { return Overlap(r, o); });
  };
  int slot = 0;
  while (slot < 4096 && !free(slot)) ++slot;
  return slot;
}

// The title under the icon: centred, wrapped at word breaks, at most kLabelLines lines, on a
// box just wide enough for it (white, or the caption colour while the window is active).
void DrawLabel(cairo_surface_t* surface, const Window& w) {
  if (w.text.empty()) return;
  const int top = kIconTop + kIconSide + kGap;
  const int maxWidth = kSlotWidth - 2 * kLabelPadding - 2;   // a pixel between neighbours
  const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  const int length = static_cast<int>(w.text.size());
  HFONT font = CreateFont(-kLabelFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");

  // The box: as wide as the widest line, as high as the lines that fit.
  HDC dc = gdi::CreateSurfaceDC(surface, {0, 0}, {0, 0, kSlotWidth, SlotHeight()});
  if (!dc) {
    DeleteObject(font);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT measured{0, 0, maxWidth, 0};
  DrawText(dc, w.text.c_str(), length, &measured, format | DT_CALCRECT);
  int textWidth = std::min(maxWidth, static_cast<int>(measured.right - measured.left));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int lineHeight = std::clamp(static_cast<int>(tm.tmHeight), 1, kLabelLineHeight);
  int textHeight = std::min(kLabelLines * lineHeight, static_cast<int>(measured.bottom - measured.top));
  RECT box{(kSlotWidth - textWidth) / 2 - kLabelPadding, top, (kSlotWidth + textWidth) / 2 + kLabelPadding,
           top + textHeight + 2 * kLabelPadding};
  HBRUSH brush = CreateSolidBrush(GetSysColor(w.active ? COLOR_ACTIVECAPTION : COLOR_WINDOW));
  FillRect(dc, &box, brush);
  DeleteObject(brush);
  SelectObject(dc, oldFont);
  gdi::DeleteSurfaceDC(dc);

  // The text, through a DC clipped to the box: lines past the last one that fits are cut.
  const int left = (kSlotWidth - maxWidth) / 2;   // wrapped at the width it was measured at
  RECT lines{left, top + kLabelPadding, left + maxWidth, top + kLabelPadding + textHeight};
  dc = gdi::CreateSurfaceDC(surface, {0, 0}, lines);
  if (dc) {
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(w.active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    DrawText(dc, w.text.c_str(), length, &lines, format);
    SelectObject(dc, oldFont);
    gdi::DeleteSurfaceDC(dc);
  }
  DeleteObject(font);
}

}  // namespace

bool ShowsDesktopIcon(const Window& w) { return w.iconic && w.desktopIcon; }

RECT DesktopIconRect(const Window& w) { return SlotRect(w.iconSlot); }

void PaintDesktopIcon(Window& w) {
  if (!ShowsDesktopIcon(w)) return;
  const int height = SlotHeight();
  // Transparent where neither the icon nor its label is: the desktop shows through.
  w.iconSurface = NewWindowSurface(CAIRO_FORMAT_ARGB32, kSlotWidth, height);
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
