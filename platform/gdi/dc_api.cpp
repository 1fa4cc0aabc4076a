// The device-context functions of the API: creation, saved states, capabilities, origins and
// the simple attributes (colours, modes, alignment).
#include <cmath>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

using namespace telvane::gdi;

namespace {

// Screen DCs answer the display's size; the core sets it at start-up.
SIZE g_screen{640, 480};
// Screen DCs report this resolution for LOGPIXELS and use it for the millimetre sizes.
constexpr int kScreenDpi = 96;
// Screens of fewer lines take the smaller system font.
constexpr int kSmallScreenLines = 480;
constexpr int kPrinterDpi = 300;

// x goes in the low word and y in the high word, each cut to 16 bits, so x = -1 packs as 0xFFFF.
DWORD PackPoint(POINT p) {
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// Swaps one DcState field, reached through a getter that returns a reference, and returns the old
// value. An unknown handle changes nothing and returns `failure`.
template <class T, class Getter>
T Exchange(HDC hdc, T value, Getter member, T failure) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return failure;
  T& slot = member(dc->state());
  T previous = slot;
  slot = value;
  return previous;
}

template <class T, class Getter>
T Read(HDC hdc, Getter member, T failure) {
  DeviceContext* dc = FindDC(hdc);
  return dc == nullptr ? failure : member(dc->state());
}

// The capture-less lambdas of the origin setters convert to this function pointer.
DWORD ExchangePoint(HDC hdc, POINT value, POINT& (*member)(DcState&)) {
  return PackPoint(Exchange<POINT>(hdc, value, member, POINT{}));
}

}  // namespace

// Non-positive sizes are ignored. The system font is switched only when its current form disagrees
// with the new height, a positive lfHeight standing for the small one. For example, height 400 is
// below 480, so small is wanted; nothing happens if lfHeight is already positive.
void telvane::gdi::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  g_screen = SIZE{width, height};
  const bool small = height < kSmallScreenLines;
  if ((SystemLogFont().lfHeight > 0) == small) return;
  UseSmallSystemFont(small);
  RefreshStockFonts();
}

// The argument is ignored; every new DC starts in its default state.
HDC CreateCompatibleDC(HDC) {
  return RegisterAs<DeviceContext, HDC>(std::make_unique<DeviceContext>());
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  // Surface-kind DCs are refused here and stay registered.
  if (dc == nullptr || dc->dcKind() == DcKind::Surface) return FALSE;
  return DestroyObject(hdc) ? TRUE : FALSE;
}

int SaveDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc == nullptr ? 0 : dc->saveState();
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  DeviceContext* dc = FindDC(hdc);
  return dc != nullptr && dc->restoreState(savedDC) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return 0;
  bool printer = dc->dcKind() == DcKind::Printer;
  int dpi = printer ? kPrinterDpi : kScreenDpi;
  // Printers answer their page size in their own units; screens answer the size set by
  // SetScreenSize.
  int width = printer ? dc->pageWidthUnits() : g_screen.cx;
  int height = printer ? dc->pageHeightUnits() : g_screen.cy;
  switch (index) {
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return width;
    case VERTRES: return height;
    // Sizes are in millimetres. For example, 640 pixels at 96 dpi gives 640 × 25.4 / 96 = 169.33,
    // rounded to 169.
    case HORZSIZE: return static_cast<int>(std::lround(width * 25.4 / dpi));
    case VERTSIZE: return static_cast<int>(std::lround(height * 25.4 / dpi));
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case BITSPIXEL: return printer ? 1 : 24;
    case PLANES: return 1;
    case NUMCOLORS: return printer ? 2 : -1;
    case ASPECTX:
    case ASPECTY: return 10;
    // 14 is the diagonal of a 10 × 10 square, rounded.
    case ASPECTXY: return 14;
    default: return 0;
  }
}

// Returns the previous origin, packed as PackPoint does; an unknown handle gives 0.
DWORD SetViewportOrg(HDC hdc, int x, int y) {
  return ExchangePoint(hdc, POINT{x, y}, [](DcState& s) -> POINT& { return s.viewportOrg; });
}
DWORD SetWindowOrg(HDC hdc, int x, int y) {
  return ExchangePoint(hdc, POINT{x, y}, [](DcState& s) -> POINT& { return s.windowOrg; });
}
DWORD SetBrushOrg(HDC hdc, int x, int y) {
  return ExchangePoint(hdc, POINT{x, y}, [](DcState& s) -> POINT& { return s.brushOrg; });
}
DWORD GetViewportOrg(HDC hdc) {
  return PackPoint(Read<POINT>(hdc, [](DcState& s) { return s.viewportOrg; }, POINT{}));
}
DWORD GetWindowOrg(HDC hdc) {
  return PackPoint(Read<POINT>(hdc, [](DcState& s) { return s.windowOrg; }, POINT{}));
}
DWORD GetBrushOrg(HDC hdc) {
  return PackPoint(Read<POINT>(hdc, [](DcState& s) { return s.brushOrg; }, POINT{}));
}
DWORD GetCurrentPosition(HDC hdc) {
  return PackPoint(Read<POINT>(hdc, [](DcState& s) { return s.position; }, POINT{}));
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  // The high byte is masked off before storing. CLR_INVALID is returned only for an unknown
  // handle.
  return Exchange<COLORREF>(hdc, color & 0xFFFFFF, [](DcState& s) -> COLORREF& { return s.textColor; }, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) {
  return Read<COLORREF>(hdc, [](DcState& s) { return s.textColor; }, CLR_INVALID);
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return Exchange<COLORREF>(hdc, color & 0xFFFFFF, [](DcState& s) -> COLORREF& { return s.bkColor; }, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) {
  return Read<COLORREF>(hdc, [](DcState& s) { return s.bkColor; }, CLR_INVALID);
}
int SetBkMode(HDC hdc, int mode) {
  // A mode other than OPAQUE or TRANSPARENT returns 0 and leaves the DC unchanged.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return Exchange<int>(hdc, mode, [](DcState& s) -> int& { return s.bkMode; }, 0);
}
int GetBkMode(HDC hdc) {
  return Read<int>(hdc, [](DcState& s) { return s.bkMode; }, 0);
}
UINT SetTextAlign(HDC hdc, UINT align) {
  return Exchange<UINT>(hdc, align, [](DcState& s) -> UINT& { return s.textAlign; }, 0);
}
UINT GetTextAlign(HDC hdc) {
  return Read<UINT>(hdc, [](DcState& s) { return s.textAlign; }, 0);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return 0;
  // The logical rectangle is converted to device units before it narrows the clip. The returned
  // kind tells whether any area remains.
  dc->intersectClip(dc->toDeviceRect(RECT{left, top, right, bottom}));
  RECT box = dc->clipBox();
  return box.right > box.left && box.bottom > box.top ? SIMPLEREGION : NULLREGION;
}

int GetClipBox(HDC hdc, RECT* rect) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr || rect == nullptr) return 0;
  RECT box = dc->clipBox();
  *rect = dc->toLogicalRect(box);
  return box.right > box.left && box.bottom > box.top ? SIMPLEREGION : NULLREGION;
}
