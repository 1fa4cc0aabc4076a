// Drawing on a HiDPI screen at twice the scale: the programs draw in their own pixels, a line
// of one of them covers whole device pixels (2 x 2, crisp), and text is drawn at the device's
// resolution, not magnified.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/api.h"
#include "tests/support/harness.h"

namespace {

using telvane::test::Harness;

constexpr COLORREF kRed = RGB(255, 0, 0);

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The device pixel (x, y) of a top-level window's surface.
COLORREF DevicePixel(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

TEST(GdiScaled, LinesCoverWholeDevicePixelsAndTextIsDrawnAtTheDevicesResolution) {
  Harness::Options options;
  options.screen = {1280, 960};
  options.scale = 2;
  Harness h(options);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640) << "the programs' own pixels";
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  WNDCLASS wc{};
  wc.lpfnWndProc = PlainProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "ScaledTest";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindow("ScaledTest", "Scaled", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr);
  h.pump();

  HDC hdc = GetDC(w);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(hdc, pen);
  MoveTo(hdc, 10, 20);
  LineTo(hdc, 110, 20);
  SelectObject(hdc, old);
  DeleteObject(pen);
  SetBkMode(hdc, TRANSPARENT);
  TextOut(hdc, 10, 40, "Telvane", 7);
  EXPECT_EQ(GetPixel(hdc, 50, 20), kRed) << "read back in the programs' pixels";
  ReleaseDC(w, hdc);

  cairo_surface_t* surface = h.display().surface(reinterpret_cast<std::uintptr_t>(w));
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(cairo_image_surface_get_width(surface), 400);
  // The line: device rows 40 and 41, red from x 20 to 219, nothing grey beside it.
  for (int x = 20; x < 220; x += 7) {
    EXPECT_EQ(DevicePixel(surface, x, 40), kRed) << x;
    EXPECT_EQ(DevicePixel(surface, x, 41), kRed) << x;
    EXPECT_EQ(DevicePixel(surface, x, 39), RGB(255, 255, 255)) << x;
    EXPECT_EQ(DevicePixel(surface, x, 42), RGB(255, 255, 255)) << x;
  }
  // The text: some 2 x 2 block of device pixels holds more than one shade, which a magnified
  // picture of a one-to-one drawing never does.
  bool finer = false;
  for (int y = 80; y < 112 && !finer; y += 2) {
    for (int x = 20; x < 140 && !finer; x += 2) {
      const COLORREF c = DevicePixel(surface, x, y);
      finer = DevicePixel(surface, x + 1, y) != c || DevicePixel(surface, x, y + 1) != c ||
              DevicePixel(surface, x + 1, y + 1) != c;
    }
  }
  EXPECT_TRUE(finer);
  DestroyWindow(w);
}

}  // namespace
