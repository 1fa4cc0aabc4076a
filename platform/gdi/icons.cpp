// Icons: images with transparency, the built-in system icons, and DrawIcon.
#include <cmath>
#include <cstdint>
#include <map>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

using namespace telvane::gdi;

namespace {

// The side, in pixels, of the square surface each built-in icon is drawn on; the shapes below use
// coordinates within 0..32.
constexpr int kIconSize = 32;
// CreateIconFromARGB refuses any side larger than this, which also keeps the row arithmetic far
// from overflow.
constexpr int kMaxIconSide = 256;

// A function-local static, so the loader exists whenever it is first reached, whatever the call
// order; it stays empty until SetIconResourceLoader installs one.
IconResourceLoader& Loader() {
  static IconResourceLoader loader;
  return loader;
}

// The circle has radius 14 (16 - 2), which leaves a 2-pixel margin. The path is kept after the
// fill so the same circle gets a 1.5-wide black outline.
void Circle(cairo_t* cr, COLORREF fill) {
  cairo_arc(cr, kIconSize / 2.0, kIconSize / 2.0, kIconSize / 2.0 - 2, 0, 2 * M_PI);
  SetSource(cr, fill);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// One bold character centred on the icon.
void Sign(cairo_t* cr, char sign, COLORREF color) {
  // A negative lfHeight asks for a 22-unit em rather than a 22-unit line.
  LOGFONT lf = SystemLogFont();
  lf.lfHeight = -22;
  auto font = RealizedFont::Realize(lf);
  if (!font) return;
  auto ch = static_cast<unsigned char>(sign);
  const TEXTMETRIC& tm = font->metrics();
  // By the font's metric rules tmInternalLeading = tmHeight - round(E), so this gives back the em
  // height, here 22.
  int em = tm.tmHeight - tm.tmInternalLeading;
  // x centres the glyph's advance box in the 32-pixel icon. y puts the baseline 0.36 em below the
  // middle: 16 + 22 * 0.36 = 23.92, which roughly centres the capital height.
  cairo_glyph_t glyph{font->glyphIndex(ch), (kIconSize - font->advance(ch)) / 2.0,
                      kIconSize / 2.0 + em * 0.36};
  font->apply(cr);
  SetSource(cr, color);
  cairo_show_glyphs(cr, &glyph, 1);
}

// Image surfaces start fully transparent, so only the shapes drawn below are visible.
SurfacePtr DrawBuiltin(std::uintptr_t id) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSize, kIconSize));
  ContextPtr context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  switch (id) {
    // Two 4-wide white strokes from (10,10) to (22,22) and from (22,10) to (10,22) cross at the
    // centre, 16.
    case 32513:   // IDI_HAND: a red stop sign
      Circle(cr, RGB(255, 0, 0));
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, 4);
      cairo_move_to(cr, 10, 10);
      cairo_line_to(cr, 22, 22);
      cairo_move_to(cr, 22, 10);
      cairo_line_to(cr, 10, 22);
      cairo_stroke(cr);
      break;
    case 32514:   // IDI_QUESTION
      Circle(cr, RGB(255, 255, 255));
      Sign(cr, '?', RGB(0, 0, 0));
      break;
    case 32515:   // IDI_EXCLAMATION
      Circle(cr, RGB(255, 255, 0));
      Sign(cr, '!', RGB(0, 0, 0));
      break;
    case 32516:   // IDI_ASTERISK
      Circle(cr, RGB(255, 255, 255));
      Sign(cr, 'i', RGB(0, 0, 128));
      break;
    default:   // IDI_APPLICATION: a small window with its caption bar
      // The half-pixel offsets put the 1-wide outline on pixel centres. The caption bar is then
      // filled on whole pixels inside that frame.
      cairo_rectangle(cr, 2.5, 4.5, 27, 23);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_rectangle(cr, 3, 5, 26, 5);
      SetSource(cr, RGB(0, 0, 128));
      cairo_fill(cr);
      break;
  }
  // Drawing is flushed before the surface is handed to the Icon that draws it later.
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

// Cairo's ARGB32 is premultiplied, so each colour channel is scaled by alpha with rounding. For
// example, 0x80FF0000 gives a = 128 and red (255 * 128 + 127) / 255 = 128; alpha 0 zeroes every
// channel.
HICON telvane::gdi::CreateIconFromARGB(int width, int height, const std::uint32_t* pixels) {
  if (pixels == nullptr || width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return nullptr;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Direct writes to the pixel data must come between a flush and mark_dirty.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  // Rows can be wider than width * 4 bytes, so each row is found through the stride.
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      std::uint32_t a = p >> 24;
      auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (premultiply((p >> 16) & 0xFF) << 16) | (premultiply((p >> 8) & 0xFF) << 8) |
               premultiply(p & 0xFF);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return RegisterAs<Icon, HICON>(std::make_unique<Icon>(std::move(surface)));
}

void telvane::gdi::SetIconResourceLoader(IconResourceLoader loader) { Loader() = std::move(loader); }

// A module handle goes to the installed loader, or gives nullptr if none is installed. A null
// instance means name is an integer id. Each built-in is drawn once, cached per id and marked
// stock, so repeated calls return the same handle and DestroyIcon refuses it.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (instance != nullptr) return Loader() ? Loader()(instance, name) : nullptr;
  auto id = reinterpret_cast<std::uintptr_t>(name);
  if (id < 32512 || id > 32516) return nullptr;
  static std::map<std::uintptr_t, HICON> builtins;
  HICON& icon = builtins[id];
  if (icon == nullptr) {
    auto object = std::make_unique<Icon>(DrawBuiltin(id));
    object->markStock();
    icon = RegisterAs<Icon, HICON>(std::move(object));
  }
  return icon;
}

// The icon is painted at its own pixel size, with its top-left corner at (x, y).
BOOL DrawIcon(HDC hdc, int x, int y, HICON handle) {
  DeviceContext* dc = FindDC(hdc);
  Icon* icon = FindAs<Icon>(handle);
  if (dc == nullptr || icon == nullptr) return FALSE;
  cairo_t* cr = dc->prepare();
  cairo_set_source_surface(cr, icon->surface.get(), x, y);
  // Nearest-neighbour filtering keeps icon pixels unblended if the context's transformation scales
  // them.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  return TRUE;
}

BOOL DestroyIcon(HICON handle) {
  Icon* icon = FindAs<Icon>(handle);
  if (icon == nullptr || icon->isStock()) return FALSE;
  return DestroyObject(handle) ? TRUE : FALSE;
}
