// Time of one full repaint of a message-sheet-sized surface (420 x 396): the face fill, 30
// controls with sunken double outlines and white fields, and 40 short texts. Goal: under 3 ms.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstring>

#include "platform/api.h"
#include "platform/gdi/surface_dc.h"

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 396;

// A bevel at distance d outside r, as two polylines (each leaves out its last point).
void Bevel(HDC hdc, RECT r, int d, HPEN topLeft, HPEN bottomRight) {
  const POINT upper[] = {{r.right + d, r.top - d}, {r.left - d, r.top - d}, {r.left - d, r.bottom + d}};
  const POINT lower[] = {{r.left - d, r.bottom + d}, {r.right + d, r.bottom + d}, {r.right + d, r.top - d}};
  SelectObject(hdc, topLeft);
  Polyline(hdc, upper, 3);
  SelectObject(hdc, bottomRight);
  Polyline(hdc, lower, 3);
}

void PaintSheet(HDC hdc) {
  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  HPEN shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(hdc, shadow);
  RECT all{0, 0, kWidth, kHeight};
  FillRect(hdc, &all, face);

  // 30 controls in three columns of ten.
  for (int i = 0; i < 30; ++i) {
    RECT control{12 + (i % 3) * 136, 14 + (i / 3) * 36, 12 + (i % 3) * 136 + 120, 14 + (i / 3) * 36 + 20};
    FillRect(hdc, &control, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT grown{control.left - 1, control.top - 1, control.right + 1, control.bottom + 1};
    Bevel(hdc, grown, 2, shadow, white);
    Bevel(hdc, grown, 1, shadow, white);
  }

  // 40 texts: labels on the face, contents in the fields.
  static const char* const kTexts[] = {"To", "Date", "Time", "From", "Of", "Phone", "Message", "Operator",
                                       "Ann Lee", "12/12/26", "18:12:16", "Caf\xe9 M\xfcller"};
  SetBkMode(hdc, TRANSPARENT);
  for (int i = 0; i < 40; ++i) {
    const char* text = kTexts[i % 12];
    RECT r{14 + (i % 4) * 100, 16 + (i / 4) * 36, 14 + (i % 4) * 100 + 96, 16 + (i / 4) * 36 + 16};
    if (i % 2 == 0) {
      DrawText(hdc, text, -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    } else {
      TextOut(hdc, r.left, r.top, text, static_cast<int>(std::strlen(text)));
    }
  }

  SelectObject(hdc, oldPen);
  DeleteObject(shadow);
  DeleteObject(white);
  DeleteObject(face);
}

void BM_FullRepaint(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  for (auto _ : state) {
    HDC hdc = telvane::gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, kWidth, kHeight});
    PaintSheet(hdc);
    telvane::gdi::DeleteSurfaceDC(hdc);
    cairo_surface_flush(surface);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
