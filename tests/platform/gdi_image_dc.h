// A device context on a fresh image surface, for pixel tests of the drawing layer.
#pragma once

#include <cairo.h>

#include <algorithm>

#include "platform/api.h"
#include "platform/gdi/surface_dc.h"

namespace telvane::test {

class ImageDc {
 public:
  explicit ImageDc(int width = 64, int height = 48, COLORREF background = RGB(255, 255, 255))
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
        hdc_(gdi::CreateSurfaceDC(surface_, POINT{0, 0}, RECT{0, 0, width, height})),
        width_(width),
        height_(height) {
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(hdc_, &all, brush);
    DeleteObject(brush);
  }
  ~ImageDc() {
    gdi::DeleteSurfaceDC(hdc_);
    cairo_surface_destroy(surface_);
  }
  ImageDc(const ImageDc&) = delete;
  ImageDc& operator=(const ImageDc&) = delete;

  HDC hdc() const { return hdc_; }
  cairo_surface_t* surface() const { return surface_; }
  COLORREF at(int x, int y) const { return GetPixel(hdc_, x, y); }

  // The number of pixels of the given colour inside r.
  int count(COLORREF color, RECT r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += at(x, y) == color ? 1 : 0;
    return n;
  }
  int count(COLORREF color) const { return count(color, RECT{0, 0, width_, height_}); }

  // The bounding box of the pixels that differ from `background` (empty if none).
  RECT ink(COLORREF background = RGB(255, 255, 255)) const {
    RECT box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (at(x, y) != background) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  }

 private:
  cairo_surface_t* surface_;
  HDC hdc_;
  int width_;
  int height_;
};

}  // namespace telvane::test
