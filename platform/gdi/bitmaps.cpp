// Bitmaps, block transfers between DCs, and PNG output.
#include <cstdint>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

using namespace telvane::gdi;

namespace {

// NewImage refuses any side above this, so one RGB24 surface, at four bytes a pixel, stays under
// 16384 × 16384 × 4 bytes, which is 1 GiB.
constexpr int kMaxBitmapSide = 16384;

// Returns null for a zero, negative or oversized side, and when cairo reports a failed surface, so
// callers only need to test for null. RGB24 has no alpha: the top byte of each pixel is unused.
SurfacePtr NewImage(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

}  // namespace

// The DC is only checked to exist. Its kind is not looked at, so the bitmap is RGB24 even for a
// printer DC.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (FindDC(hdc) == nullptr) return nullptr;
  SurfacePtr surface = NewImage(width, height);
  if (!surface) return nullptr;
  // New bitmaps start black, as the classic API leaves them (undefined, in practice zero).
  return RegisterAs<Bitmap, HBITMAP>(std::make_unique<Bitmap>(std::move(surface)));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Only one plane at 1 or 32 bits per pixel is accepted; other layouts give null.
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  SurfacePtr surface = NewImage(width, height);
  if (!surface) return nullptr;
  if (bits != nullptr) {
    // Pixels are written straight into the surface's memory: flush before, and mark_dirty after,
    // so cairo neither holds stale data nor misses the change.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    const auto* src = static_cast<const std::uint8_t*>(bits);
    // 1-bit rows are padded to 16-bit words. With width 20, (20 + 15) / 16 = 2 words, so 4 bytes
    // per row. 32-bit rows are width * 4 bytes with no padding.
    int srcStride = bitsPerPixel == 1 ? ((width + 15) / 16) * 2 : width * 4;
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      const std::uint8_t* in = src + static_cast<std::size_t>(y) * srcStride;
      for (int x = 0; x < width; ++x) {
        if (bitsPerPixel == 1) {
          // The most significant bit is the leftmost pixel. For x = 9 that is byte 1 with mask
          // 0x40. A set bit gives white, a clear bit black.
          row[x] = (in[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
        } else {
          std::uint32_t v;
          // memcpy reads the source pixel even when `bits` is not aligned to four bytes. The value
          // is taken in native byte order, and the top byte is dropped to fit RGB24.
          std::memcpy(&v, in + x * 4, 4);
          row[x] = v & 0xFFFFFF;
        }
      }
    }
    cairo_surface_mark_dirty(surface.get());
  }
  return RegisterAs<Bitmap, HBITMAP>(std::make_unique<Bitmap>(std::move(surface)));
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  DeviceContext* to = FindDC(dest);
  if (to == nullptr) return FALSE;
  // Any other raster operation needs no source, so it is handed to PatBlt with the same rectangle.
  if (rop != SRCCOPY && rop != SRCINVERT) return PatBlt(dest, x, y, width, height, rop);
  DeviceContext* from = FindDC(src);
  // A printer DC cannot be a source, and an empty or negative size fails rather than drawing
  // nothing.
  if (from == nullptr || from->dcKind() == DcKind::Printer || width <= 0 || height <= 0) return FALSE;
  POINT origin = from->toDevice(srcX, srcY);
  cairo_t* cr = to->prepare();
  // When source and destination share a surface, the area is first copied into a separate image.
  // Without this, overlapping rectangles would read pixels already overwritten.
  if (from->target() == to->target()) {
    // Copying within one surface: go through a snapshot so that overlapping areas copy right.
    SurfacePtr copy(cairo_surface_create_similar_image(from->target(), CAIRO_FORMAT_RGB24, width, height));
    ContextPtr ccr(cairo_create(copy.get()));
    // The offset places the source point `origin` at (0,0) of the copy.
    cairo_set_source_surface(ccr.get(), from->target(), -origin.x, -origin.y);
    cairo_paint(ccr.get());
    cairo_set_source_surface(cr, copy.get(), x, y);
  } else {
    cairo_set_source_surface(cr, from->target(), x - origin.x, y - origin.y);
  }
  // Nearest filtering keeps each pixel exact, with no smoothing.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // SRCINVERT is drawn with cairo's DIFFERENCE operator; SRCCOPY replaces the destination's pixels
  // outright.
  cairo_set_operator(cr, rop == SRCINVERT ? CAIRO_OPERATOR_DIFFERENCE : CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  return TRUE;
}

bool telvane::gdi::WritePng(cairo_surface_t* surface, const std::string& path) {
  // Only image surfaces are written. The flush pushes pending drawing into memory before cairo
  // encodes it.
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}
