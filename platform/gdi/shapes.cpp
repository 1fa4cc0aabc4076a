// Lines, rectangles and other shapes, pixel-exact on image surfaces.
//
// Lines are rasterised here (Bresenham), not stroked by cairo: every pixel is a 1 x 1 rectangle
// (or a pen-wide square), so a one-pixel line lands on exactly the pixels the classic API
// draws, with no antialiasing, and a line never includes its end point. Rectangles take the
// pen's outline on their outermost pixels (right and bottom edges exclusive) and fill the inside
// with the brush; without a pen the filled area is one pixel smaller on the right and bottom, as
// the classic API has it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

namespace telvane::gdi {

// A brush handle, or a system colour index + 1 cast to a brush (as window classes use it).
bool BrushColor(HBRUSH handle, COLORREF* color) {
  // Small handle values count as a system colour index plus one: a handle of value 6 gives
  // GetSysColor(5). Anything larger has to be a registered brush. A hollow or unknown brush
  // answers false, so callers draw nothing.
  auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (value >= 1 && value <= static_cast<std::uintptr_t>(COLOR_BTNHIGHLIGHT) + 1) {
    *color = GetSysColor(static_cast<int>(value - 1));
    return true;
  }
  Brush* brush = FindAs<Brush>(handle);
  if (brush == nullptr || brush->hollow) return false;
  *color = brush->color;
  return true;
}

}  // namespace telvane::gdi

using namespace telvane::gdi;

namespace {

// A rectangle by top-left corner and extents, in the form cairo_rectangle takes.
struct Rect {
  int x, y, w, h;
};

// On and off lengths of the dashed pen styles, in pixels.
const std::vector<int>& DashPattern(int style) {
  static const std::vector<int> kSolid;
  static const std::vector<int> kDash{18, 6};
  static const std::vector<int> kDot{3, 3};
  static const std::vector<int> kDashDot{9, 6, 3, 6};
  static const std::vector<int> kDashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return kSolid;
  }
}

// All rectangles go into one path and are filled once. Overlapping squares are painted a single
// time, and an empty list never touches the context.
void FillRects(DeviceContext& dc, const std::vector<Rect>& rects, COLORREF color) {
  if (rects.empty()) return;
  cairo_t* cr = dc.prepare();
  SetSource(cr, color);
  for (const Rect& r : rects) cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
}

// Draws the pen's line from a to b, b excluded.
void PenLine(DeviceContext& dc, POINT a, POINT b) {
  Pen* pen = dc.state().pen.get();
  // A zero-length line has no pixels, because its end point is excluded.
  if (pen == nullptr || pen->isNull() || (a.x == b.x && a.y == b.y)) return;
  const int w = pen->width;
  // Centres a wide pen on the line: width 3 gives half 1, so each square spans x−1..x+1. For width
  // 4, the extra pixel falls to the right and bottom.
  const int half = (w - 1) / 2;
  // Dashes are drawn only by one-pixel pens; wider dashed pens draw solid.
  const std::vector<int>& pattern = w == 1 ? DashPattern(pen->style) : DashPattern(PS_SOLID);
  if (pattern.empty() && (a.x == b.x || a.y == b.y)) {
    // A straight solid line is one span.
    if (a.y == b.y) {
      // The span starts at the smaller end but leaves out b. For a.x=10 and b.x=5 with w=1, x0 is
      // 6 and the length is 5, covering pixels 6 to 10.
      int x0 = a.x < b.x ? a.x : b.x + 1;
      FillRects(dc, {{x0 - half, a.y - half, std::abs(b.x - a.x) + w - 1, w}}, pen->color);
    } else {
      int y0 = a.y < b.y ? a.y : b.y + 1;
      FillRects(dc, {{a.x - half, y0 - half, w, std::abs(b.y - a.y) + w - 1}}, pen->color);
    }
    return;
  }
  std::vector<Rect> on, off;
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  // Bresenham visits max(dx, dy) pixels starting at a. The loop stops before b is reached, which
  // leaves the end point out.
  const int steps = std::max(dx, dy);
  int err = dx - dy;
  int x = a.x, y = a.y;
  std::size_t segment = 0;
  // The pixels left in the current dash segment. The pattern starts over on every call, so each
  // line of a polyline begins with a dash.
  int left = pattern.empty() ? 0 : pattern[0];
  for (int i = 0; i < steps; ++i) {
    bool drawn = pattern.empty() || segment % 2 == 0;
    (drawn ? on : off).push_back({x - half, y - half, w, w});
    // For PS_DOT {3, 3}: pixels 0–2 are on and 3–5 are off, then the pattern wraps back to segment
    // 0.
    if (!pattern.empty() && --left == 0) {
      segment = (segment + 1) % pattern.size();
      left = pattern[segment];
    }
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
  FillRects(dc, on, pen->color);
  // Gaps are painted only in OPAQUE mode, in the background colour and after the dashes.
  if (dc.state().bkMode == OPAQUE) FillRects(dc, off, dc.state().bkColor);
}

// Each segment leaves out its end point, and the next segment starts there, so every inner vertex
// is drawn once. The closing segment draws the first point.
void PenOutline(DeviceContext& dc, const POINT* points, int count, bool closed) {
  for (int i = 0; i + 1 < count; ++i) PenLine(dc, points[i], points[i + 1]);
  if (closed && count > 1) PenLine(dc, points[count - 1], points[0]);
}

// Swaps each pair into order: (10, 5, 2, 8) gives {2, 5, 10, 8}.
RECT Normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

bool HasPen(DeviceContext& dc) { return dc.state().pen && !dc.state().pen->isNull(); }

bool BrushFill(DeviceContext& dc, COLORREF* color) {
  Brush* brush = dc.state().brush.get();
  if (brush == nullptr || brush->hollow) return false;
  *color = brush->color;
  return true;
}

}  // namespace

DWORD MoveTo(HDC hdc, int x, int y) {
  POINT previous;
  // Packs the previous position with x in the low word and y in the high word. Each is cut to 16
  // bits.
  if (!MoveToEx(hdc, x, y, &previous)) return 0;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(previous.x), static_cast<WORD>(previous.y)));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return FALSE;
  if (previous != nullptr) *previous = dc->state().position;
  dc->state().position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return FALSE;
  // The position moves to the end point even when nothing is drawn, for example with a null pen.
  PenLine(*dc, dc->state().position, POINT{x, y});
  dc->state().position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr || points == nullptr || count < 2) return FALSE;
  PenOutline(*dc, points, count, false);
  return TRUE;
}

// The fill comes first, so the outline drawn next covers its edge. The path runs through pixel
// centres (+0.5), and the even-odd rule leaves self-overlapping areas hollow.
BOOL Polygon(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr || points == nullptr || count < 2) return FALSE;
  COLORREF fill;
  if (BrushFill(*dc, &fill)) {
    cairo_t* cr = dc->prepare();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    cairo_close_path(cr);
    SetSource(cr, fill);
    cairo_fill(cr);
  }
  PenOutline(*dc, points, count, true);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return FALSE;
  RECT r = Normalized(left, top, right, bottom);
  bool pen = HasPen(*dc);
  COLORREF fill;
  if (BrushFill(*dc, &fill)) {
    if (pen) {
      // With a pen, the fill is inset by one pixel so the outline owns the border. For
      // (0,0,10,10), the fill covers 1..8 and the outline lies on rows and columns 0 and 9.
      // Without a pen, the fill covers 0..8.
      FillLogical(*dc, r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2, fill);
    } else {
      FillLogical(*dc, r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1, fill);
    }
  }
  if (pen && r.right - r.left >= 1 && r.bottom - r.top >= 1) {
    const POINT corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    // A rectangle one pixel wide or high has no inside. It is filled whole with the pen colour
    // instead of outlined.
    if (r.right - r.left == 1 || r.bottom - r.top == 1) {
      FillLogical(*dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dc->state().pen->color);
    } else {
      PenOutline(*dc, corners, 4, true);
    }
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return FALSE;
  RECT r = Normalized(left, top, right, bottom);
  // A box under 2 pixels in either direction draws nothing, but the call still succeeds.
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  // The scale is undone by cairo_restore before stroking, so the line width stays in unscaled
  // units. For (0,0,20,10) and a 2-pixel pen, the stroke path has semi-axes 9 and 4, and the
  // stroke reaches the box's edge.
  auto path = [&](cairo_t* cr, double inset) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, (r.right - r.left) / 2.0 - inset, (r.bottom - r.top) / 2.0 - inset);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  };
  COLORREF fill;
  if (BrushFill(*dc, &fill)) {
    cairo_t* cr = dc->prepare();
    path(cr, 0.5);
    SetSource(cr, fill);
    cairo_fill(cr);
  }
  if (HasPen(*dc)) {
    Pen* pen = dc->state().pen.get();
    cairo_t* cr = dc->prepare();
    path(cr, pen->width / 2.0);
    SetSource(cr, pen->color);
    cairo_set_line_width(cr, pen->width);
    cairo_stroke(cr);
  }
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = FindDC(hdc);
  COLORREF color;
  if (dc == nullptr || rect == nullptr || !BrushColor(brush, &color)) return 0;
  FillLogical(*dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
  return 1;
}

// The four one-pixel strips overlap at the corners, but they share one fill. An empty rectangle
// succeeds without drawing.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = FindDC(hdc);
  COLORREF color;
  if (dc == nullptr || rect == nullptr || !BrushColor(brush, &color)) return 0;
  const RECT& r = *rect;
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return 1;
  FillRects(*dc, {{r.left, r.top, w, 1}, {r.left, r.bottom - 1, w, 1}, {r.left, r.top, 1, h}, {r.right - 1, r.top, 1, h}},
            color);
  return 1;
}

void InvertRect(HDC hdc, const RECT* rect) {
  if (rect != nullptr) PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

void DrawFocusRect(HDC hdc, const RECT* rect) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr || rect == nullptr) return;
  const RECT& r = *rect;
  // The top and bottom rows are full width; the side columns leave out the corner rows. No pixel
  // is added twice, even for a frame one pixel high or wide.
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Every other pixel of the border, chosen by position so that neighbouring frames line up,
  // inverted so that a second call restores the pixels.
  std::vector<Rect> dots;
  auto dot = [&](int x, int y) {
    // The dot is chosen by parity. For (0,0,4,3) the dots are at (0,0), (2,0), (0,2), (2,2) and
    // (3,1).
    if (((x + y) & 1) == 0) dots.push_back({x, y, 1, 1});
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  cairo_t* cr = dc->prepare();
  // DIFFERENCE with white turns each channel c into 1 − c.
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (const Rect& d : dots) cairo_rectangle(cr, d.x, d.y, d.w, d.h);
  cairo_fill(cr);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return FALSE;
  // Negative extents flip the rectangle: x=10 with width −4 becomes x=6 with width 4.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  COLORREF color = RGB(255, 255, 255);
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  switch (rop) {
    case BLACKNESS: color = RGB(0, 0, 0); break;
    case WHITENESS: break;
    case DSTINVERT: op = CAIRO_OPERATOR_DIFFERENCE; break;
    case PATCOPY:
    case PATINVERT:
      // A hollow or missing brush paints nothing, but the call still succeeds. Unknown raster
      // operations fail.
      if (!BrushFill(*dc, &color)) return TRUE;
      // Inverting with a pattern: exact for white and black brushes, the ones used for it.
      if (rop == PATINVERT) op = CAIRO_OPERATOR_DIFFERENCE;
      break;
    default: return FALSE;
  }
  cairo_t* cr = dc->prepare();
  cairo_set_operator(cr, op);
  SetSource(cr, color);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return CLR_INVALID;
  // The top byte of the COLORREF is dropped. The answer is the colour asked for, not one read back
  // from the surface.
  FillLogical(*dc, x, y, 1, 1, color & 0xFFFFFF);
  return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = FindDC(hdc);
  // A PDF page has no pixels to read, and points outside the clip have no defined colour.
  if (dc == nullptr || dc->dcKind() == DcKind::Printer) return CLR_INVALID;
  POINT p = dc->toDevice(x, y);
  if (!dc->insideClip(p)) return CLR_INVALID;
  cairo_surface_t* surface = dc->target();
  // The flush makes pending drawing visible in the surface's memory before it is read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr) return CLR_INVALID;
  int stride = cairo_image_surface_get_stride(surface);
  // The top-left device pixel of the point on a surface of a HiDPI screen.
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  // On a surface with device scale 2, logical pixel 10 reads device column 20.
  const int column = static_cast<int>(p.x * scaleX), row = static_cast<int>(p.y * scaleY);
  // cairo stores each pixel as a native-endian 32-bit word with red in bits 16–23, green in bits
  // 8–15 and blue in bits 0–7.
  std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(data + row * stride + column * 4);
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}
