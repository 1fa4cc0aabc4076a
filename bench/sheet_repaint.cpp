// Repainting a window the size of the message sheet (420 x 396 client pixels, in a dialog frame
// with a caption) that holds 40 child windows, each filling its background and drawing a line of
// text in the system font, as the sheet's fields and labels do. Measures one whole repaint:
// invalidate everything, then UpdateWindow (parent first, then every child) on the headless
// screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/api.h"
#include "platform/display/headless/headless_display.h"
#include "platform/gdi/gdi.h"

namespace {

LRESULT FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  char text[64];
  int n = GetWindowText(hwnd, text, sizeof text);
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text, n, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  EndPaint(hwnd, &ps);
  return 0;
}

struct Sheet {
  HWND frame = nullptr;
  Sheet() {
    telvane::core::InstallDisplay(std::make_unique<telvane::display::HeadlessDisplay>());
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "BenchSheet";
    RegisterClass(&wc);
    wc.lpfnWndProc = FieldProc;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = "BenchField";
    RegisterClass(&wc);
    RECT r{0, 0, 420, 396};
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
    frame = CreateWindowEx(WS_EX_DLGMODALFRAME, "BenchSheet", "Telvane - Ann Lee", style | WS_VISIBLE, 100, 40,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < 40; ++i) {
      int column = i % 2, row = i / 2;
      std::string label = "Field " + std::to_string(i);
      CreateWindow("BenchField", label.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER, 10 + column * 205, 8 + row * 19,
                   195, 17, frame, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(100 + i)), nullptr, nullptr);
    }
    UpdateWindow(frame);
  }
  ~Sheet() {
    DestroyWindow(frame);
    telvane::core::ResetForTests();
  }
};

void BM_SheetRepaint(benchmark::State& state) {
  Sheet sheet;
  for (auto _ : state) {
    InvalidateRect(sheet.frame, nullptr, TRUE);
    UpdateWindow(sheet.frame);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SheetRepaint)->Unit(benchmark::kMicrosecond);

void BM_OneFieldRepaint(benchmark::State& state) {
  Sheet sheet;
  HWND field = GetWindow(sheet.frame, GW_CHILD);
  for (auto _ : state) {
    InvalidateRect(field, nullptr, TRUE);
    UpdateWindow(field);
  }
}
BENCHMARK(BM_OneFieldRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
