// The drawing objects behind HPEN, HBRUSH, HFONT, HBITMAP and HICON.
#pragma once

#include <memory>

#include "platform/gdi/cairo_ptr.h"
#include "platform/gdi/font.h"
#include "platform/gdi/object_table.h"

namespace telvane::gdi {

class DeviceContext;

class Pen : public GdiObject {
 public:
  static constexpr ObjectKind Kind = ObjectKind::Pen;
  Pen(int style, int width, COLORREF color) : style(style), width(width < 1 ? 1 : width), color(color) {}
  ObjectKind kind() const override { return Kind; }
  bool isNull() const { return style == PS_NULL; }

  int style;
  int width;
  COLORREF color;
};

class Brush : public GdiObject {
 public:
  static constexpr ObjectKind Kind = ObjectKind::Brush;
  explicit Brush(COLORREF color, bool hollow = false) : color(color), hollow(hollow) {}
  ObjectKind kind() const override { return Kind; }

  COLORREF color;
  bool hollow;   // the null brush: fills nothing
};

class Font : public GdiObject {
 public:
  static constexpr ObjectKind Kind = ObjectKind::Font;
  Font(const LOGFONT& logFont, std::shared_ptr<const RealizedFont> realized)
      : logFont(logFont), realized(std::move(realized)) {}
  ObjectKind kind() const override { return Kind; }

  LOGFONT logFont;
  std::shared_ptr<const RealizedFont> realized;
};

// An image: RGB24 for bitmaps, ARGB32 for icons.
class Bitmap : public GdiObject {
 public:
  static constexpr ObjectKind Kind = ObjectKind::Bitmap;
  explicit Bitmap(SurfacePtr surface) : surface(std::move(surface)) {}
  ObjectKind kind() const override { return Kind; }
  int width() const { return cairo_image_surface_get_width(surface.get()); }
  int height() const { return cairo_image_surface_get_height(surface.get()); }

  SurfacePtr surface;
  DeviceContext* selectedInto = nullptr;   // a bitmap is selected into one memory DC at most
};

class Icon : public GdiObject {
 public:
  static constexpr ObjectKind Kind = ObjectKind::Icon;
  explicit Icon(SurfacePtr surface) : surface(std::move(surface)) {}
  ObjectKind kind() const override { return Kind; }

  SurfacePtr surface;   // ARGB32, premultiplied
};

// A stock object of the given index (GetStockObject), created on first use.
GdiObject* StockObject(int index);

// Realizes the stock fonts again after the system font changed with the screen.
void RefreshStockFonts();

// The 1 x 1 bitmap a new memory DC holds.
Bitmap* StockBitmap();

}  // namespace telvane::gdi
