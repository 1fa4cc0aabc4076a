// The non-client area in the 3.0 look: the thin border, the thick dialog frame, the caption bar
// with its system-menu box and minimize button; its metrics, hit testing and drawing.
//
// Layout of a top-level window with a caption, in window pixels (f = frame width: 1 for a thin
// border, 4 for a dialog frame):
//
//   y = 0 .. f-1        the border or frame
//   y = f .. f+17       the caption bar: system-menu box (18 x 18) at the left, the title
//                       centred, the minimize button (18 x 18) at the right
//   y = f+18            a black line under the bar
//   y = f+19 ...        the client area
#include <algorithm>

#include "platform/core/internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace telvane::core {

namespace {

constexpr int kBorder = 1;
constexpr int kFrame = 4;
constexpr int kBar = 18;   // caption bar height and caption button size
constexpr int kScrollBar = 17;

// The look's colours are the system colours.
struct Rgb {
  double r, g, b;
};
Rgb SystemColour(int index) {
  COLORREF c = GetSysColor(index);
  return {GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0};
}
const Rgb kBlack{0, 0, 0};
const Rgb kWhite{1, 1, 1};

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

bool HasThickFrame(DWORD style, DWORD exStyle) {
  return (exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME || (style & WS_THICKFRAME);
}

int FrameWidth(DWORD style, DWORD exStyle) {
  if (HasThickFrame(style, exStyle)) return kFrame;
  if (style & WS_BORDER) return kBorder;
  return 0;
}

void Fill(cairo_t* cr, int x, int y, int w, int h, Rgb c) {
  if (w <= 0 || h <= 0) return;
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// A one-pixel outline inside the rectangle.
void Outline(cairo_t* cr, int x, int y, int w, int h, Rgb c) {
  Fill(cr, x, y, w, 1, c);
  Fill(cr, x, y + h - 1, w, 1, c);
  Fill(cr, x, y, 1, h, c);
  Fill(cr, x + w - 1, y, 1, h, c);
}

struct CaptionParts {
  RECT bar{};        // the whole bar
  RECT sysMenu{};    // empty when the window has no system menu
  RECT minimize{};   // empty when it has no minimize box
  RECT title{};
};

CaptionParts CaptionLayout(const Window& w) {
  CaptionParts parts;
  int f = FrameWidth(w.style, w.exStyle);
  int width = w.rect.right - w.rect.left;
  parts.bar = {f, f, width - f, f + kBar};
  parts.title = parts.bar;
  if (w.style & WS_SYSMENU) {
    parts.sysMenu = {f, f, f + kBar, f + kBar};
    parts.title.left = parts.sysMenu.right;
  }
  if ((w.style & WS_MINIMIZEBOX) && !w.isChild()) {
    parts.minimize = {width - f - kBar, f, width - f, f + kBar};
    parts.title.right = parts.minimize.left;
  }
  return parts;
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void DrawSystemMenuBox(cairo_t* cr, RECT r) {
  const Rgb face = SystemColour(COLOR_BTNFACE), shadow = SystemColour(COLOR_BTNSHADOW);
  int x = r.left, y = r.top;
  Fill(cr, x, y, kBar, kBar, face);
  Fill(cr, x + kBar - 1, y, 1, kBar, kBlack);   // the line between box and title
  // The bar of the box: a white slot with a black outline and a grey shadow.
  Fill(cr, x + 4, y + 8, 11, 3, shadow);
  Fill(cr, x + 3, y + 7, 11, 3, kWhite);
  Outline(cr, x + 3, y + 7, 11, 3, kBlack);
}

void DrawMinimizeButton(cairo_t* cr, RECT r) {
  const Rgb face = SystemColour(COLOR_BTNFACE), shadow = SystemColour(COLOR_BTNSHADOW);
  int x = r.left, y = r.top;
  Fill(cr, x, y, kBar, kBar, face);
  Fill(cr, x, y, 1, kBar, kBlack);   // the line between title and button
  Fill(cr, x + 1, y, kBar - 1, 1, kWhite);
  Fill(cr, x + 1, y, 1, kBar, kWhite);
  Fill(cr, x + 1, y + kBar - 1, kBar - 1, 1, shadow);
  Fill(cr, x + kBar - 1, y, 1, kBar, shadow);
  // A black triangle pointing down: rows of 7, 5, 3 and 1 pixels.
  int cx = x + kBar / 2;
  for (int row = 0; row < 4; ++row) Fill(cr, cx - 3 + row, y + 7 + row, 7 - 2 * row, 1, kBlack);
}

void DrawTitle(Window& w, const RECT& titleRect, POINT origin) {
  if (w.text.empty() || titleRect.right <= titleRect.left) return;
  RECT clip{origin.x + titleRect.left, origin.y + titleRect.top, origin.x + titleRect.right,
            origin.y + titleRect.bottom};
  Window* top = Find(TopLevelOf(w.handle));
  if (!top || !top->surface) return;
  HDC dc = gdi::CreateSurfaceDC(top->surface.get(), origin, clip);
  if (!dc) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, w.active ? GetSysColor(COLOR_CAPTIONTEXT) : GetSysColor(COLOR_WINDOWTEXT));
  RECT r = titleRect;
  DrawText(dc, w.text.c_str(), static_cast<int>(w.text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  gdi::DeleteSurfaceDC(dc);
}

}  // namespace

Insets NonClientInsets(DWORD style, DWORD exStyle) {
  Insets in;
  int f = FrameWidth(style, exStyle);
  in.left = in.top = in.right = in.bottom = f;
  if (HasCaption(style)) in.top += kBar + 1;
  if (style & WS_VSCROLL) in.right += kScrollBar;
  if (style & WS_HSCROLL) in.bottom += kScrollBar;
  return in;
}

RECT ClientRectInWindow(const Window& w) {
  Insets in = NonClientInsets(w.style, w.exStyle);
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  RECT r{in.left, in.top, std::max(in.left, width - in.right), std::max(in.top, height - in.bottom)};
  return r;
}

LRESULT NonClientHitTest(const Window& w, POINT screen) {
  if (ShowsDesktopIcon(w)) {
    return Inside(DesktopIconRect(w), screen) ? HTCAPTION : HTNOWHERE;
  }
  POINT origin = WindowOriginOnScreen(w);
  POINT p{screen.x - origin.x, screen.y - origin.y};
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
  RECT client = ClientRectInWindow(w);
  if (Inside(client, p)) return HTCLIENT;
  if (HasCaption(w.style)) {
    CaptionParts parts = CaptionLayout(w);
    if (Inside(parts.sysMenu, p)) return HTSYSMENU;
    if (Inside(parts.minimize, p)) return HTMINBUTTON;
    if (Inside(parts.bar, p)) return HTCAPTION;
  }
  if (w.style & WS_VSCROLL) {
    RECT bar{client.right, client.top, client.right + kScrollBar, client.bottom};
    if (Inside(bar, p)) return HTVSCROLL;
  }
  if (w.style & WS_HSCROLL) {
    RECT bar{client.left, client.bottom, client.right, client.bottom + kScrollBar};
    if (Inside(bar, p)) return HTHSCROLL;
  }
  return HTBORDER;
}

void PaintNonClient(Window& w) {
  w.ncDirty = false;
  Window* top = Find(TopLevelOf(w.handle));
  if (!top) return;
  EnsureSurface(*top);
  if (!IsReallyVisible(w)) return;
  POINT topOrigin = WindowOriginOnScreen(*top);
  POINT origin = WindowOriginOnScreen(w);
  origin = {origin.x - topOrigin.x, origin.y - topOrigin.y};
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  int f = FrameWidth(w.style, w.exStyle);
  if (f == 0 && !HasCaption(w.style)) return;

  cairo_t* cr = cairo_create(top->surface.get());
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  RECT visible = VisibleRectInSurface(w, false);
  cairo_rectangle(cr, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top);
  cairo_clip(cr);
  cairo_translate(cr, origin.x, origin.y);

  // Border or frame.
  const Rgb frame = SystemColour(COLOR_WINDOWFRAME);
  if (f == kBorder) {
    Outline(cr, 0, 0, width, height, frame);
  } else if (f == kFrame) {
    const Rgb fill = SystemColour(w.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    Outline(cr, 0, 0, width, height, frame);
    Outline(cr, 1, 1, width - 2, height - 2, fill);
    Outline(cr, 2, 2, width - 4, height - 4, fill);
    Outline(cr, 3, 3, width - 6, height - 6, frame);
  }

  // Caption bar.
  CaptionParts parts;
  if (HasCaption(w.style)) {
    parts = CaptionLayout(w);
    Fill(cr, parts.bar.left, parts.bar.top, parts.bar.right - parts.bar.left, kBar,
         SystemColour(w.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    Fill(cr, f, f + kBar, width - 2 * f, 1, frame);
    if (w.style & WS_SYSMENU) DrawSystemMenuBox(cr, parts.sysMenu);
    if (parts.minimize.right > parts.minimize.left) DrawMinimizeButton(cr, parts.minimize);
  }
  cairo_destroy(cr);
  cairo_surface_flush(top->surface.get());
  if (HasCaption(w.style)) DrawTitle(w, parts.title, origin);

  PresentWindow(*top, {origin.x, origin.y, origin.x + width, origin.y + height});
}

}  // namespace telvane::core

using namespace telvane::core;

void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return;
  Insets in = NonClientInsets(style, exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
}

void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { AdjustWindowRectEx(rect, style, menu, 0); }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return CurrentDisplay().screenSize().cx;
    case SM_CYSCREEN: return CurrentDisplay().screenSize().cy;
    case SM_CXFULLSCREEN: return CurrentDisplay().screenSize().cx;
    case SM_CYFULLSCREEN: return CurrentDisplay().screenSize().cy - (kBorder + kBar + 1);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScrollBar;
    case SM_CYCAPTION: return kBorder + kBar + 1;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME: return kFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return kBar + 1;
    case SM_CXMIN: return 3 * kBar + 2 * kFrame;
    case SM_CYMIN: return kBar + 1 + 2 * kFrame;
    case SM_CXSIZE:
    case SM_CYSIZE: return kBar;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}
