// Text output and measurement: TextOut, ExtTextOut, TabbedTextOut, extents and metrics.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text_run.h"

using namespace telvane::gdi;

namespace {

// A negative count means the text runs to its terminator; a null text is empty.
std::string_view TextOf(LPCSTR text, int count) {
  if (text == nullptr) return {};
  if (count < 0) return std::string_view(text);
  return std::string_view(text, static_cast<std::size_t>(count));
}

// Width in the low word and height in the high word, each cut to 16 bits.
DWORD PackSize(int cx, int cy) {
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(cx), static_cast<WORD>(cy)));
}

// Where the cell of a text of the given width starts, from the reference point and the
// alignment; updates the current position when the alignment asks for it.
POINT AlignedCell(DeviceContext& dc, int x, int y, int width) {
  DcState& state = dc.state();
  const TEXTMETRIC& tm = dc.font().metrics();
  UINT align = state.textAlign;
  // With TA_UPDATECP, the given x and y are ignored and the current position is used.
  if (align & TA_UPDATECP) {
    x = state.position.x;
    y = state.position.y;
  }
  int left = x;
  switch (align & TA_CENTER) {
    // TA_RIGHT at x=100 with a width of 30 puts the cell's left edge at 70.
    case TA_CENTER: left = x - width / 2; break;
    case TA_RIGHT: left = x - width; break;
    default: break;
  }
  int top = y;
  // TA_BASELINE shares its bit with TA_BOTTOM, so it has to be tested first.
  if ((align & TA_BASELINE) == TA_BASELINE) {
    top = y - tm.tmAscent;
  } else if (align & TA_BOTTOM) {
    top = y - tm.tmHeight;
  }
  if (align & TA_UPDATECP) {
    switch (align & TA_CENTER) {
      case TA_CENTER: break;
      // Right-aligned text leaves the position at its left edge, and left-aligned text at its
      // right edge. Centred text leaves the position where it was.
      case TA_RIGHT: state.position.x = x - width; break;
      default: state.position.x = x + width; break;
    }
  }
  return POINT{left, top};
}

LONG TabbedOut(HDC hdc, int x, int y, std::string_view text, int tabCount, const int* tabStops,
               int tabOrigin, bool draw) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return 0;
  TabStops tabs = DefaultTabs(dc->font(), tabCount, tabStops, tabOrigin);
  int width = RunWidth(dc->font(), text, x, &tabs);
  if (draw) {
    POINT cell = AlignedCell(*dc, x, y, width);
    // Moves the tab origin by as much as the alignment moved the cell, so the stops land where
    // they were measured.
    tabs.origin += cell.x - x;
    DrawRun(*dc, cell.x, cell.y, text, &tabs, dc->state().bkMode == OPAQUE);
  }
  // The packed width and height are returned whether or not the text was drawn.
  return static_cast<LONG>(PackSize(width, dc->font().metrics().tmHeight));
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  // A negative count becomes zero and draws nothing, unlike TextOf's run-to-terminator rule.
  return ExtTextOut(hdc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return FALSE;
  std::string_view run = TextOf(text, static_cast<int>(count));
  int width = 0;
  if (dx != nullptr) {
    // With dx given, the width is the sum of one advance per byte.
    for (std::size_t i = 0; i < run.size(); ++i) width += dx[i];
  } else {
    width = RunWidth(dc->font(), run, x, nullptr);
  }
  POINT cell = AlignedCell(*dc, x, y, width);
  if (rect != nullptr && (options & ETO_OPAQUE)) {
    FillLogical(*dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, dc->state().bkColor);
  }
  cairo_t* cr = dc->cr();
  bool clipped = rect != nullptr && (options & ETO_CLIPPED);
  // The clip is pushed with cairo_save, so cairo_restore after drawing takes it off again.
  if (clipped) {
    cairo_save(cr);
    dc->prepare();
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_clip(cr);
  }
  DrawRun(*dc, cell.x, cell.y, run, nullptr, dc->state().bkMode == OPAQUE, dx);
  if (clipped) cairo_restore(cr);
  return TRUE;
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount,
                   const int* tabStops, int tabOrigin) {
  return TabbedOut(hdc, x, y, TextOf(text, count), tabCount, tabStops, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabCount, const int* tabStops) {
  // The text is measured from x 0, with tab origin 0.
  return static_cast<DWORD>(TabbedOut(hdc, 0, 0, TextOf(text, count), tabCount, tabStops, 0, false));
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  SIZE size;
  if (!GetTextExtentPoint(hdc, text, count, &size)) return 0;
  return PackSize(size.cx, size.cy);
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr || size == nullptr) return FALSE;
  size->cx = dc->font().textWidth(TextOf(text, count));
  size->cy = dc->font().metrics().tmHeight;
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr || metrics == nullptr) return FALSE;
  *metrics = dc->font().metrics();
  return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR face) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr || face == nullptr || size <= 0) return 0;
  const std::string& name = dc->font().faceName();
  // At most size − 1 bytes are copied, plus the terminator. For size 8, "Courier New" gives
  // "Courier" and 7.
  int n = std::min(static_cast<int>(name.size()), size - 1);
  std::memcpy(face, name.data(), static_cast<std::size_t>(n));
  face[n] = '\0';
  return n;
}
