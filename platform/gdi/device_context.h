// The device context: one cairo context on a target surface plus the classic drawing state.
//
// A DC draws on one of three targets: a window's backing surface (at an origin, clipped), the
// bitmap selected into a memory DC, or a PDF page for the printer. Logical coordinates map to
// the target by: device = origin + scale * (logical - window origin) + viewport origin. Screen
// and memory DCs have scale 1; the printer's logical unit is 1/300 inch on a surface measured in
// points. All drawing helpers of the gdi area go through prepare(), which puts the mapping on
// the cairo context.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/cairo_ptr.h"
#include "platform/gdi/objects.h"

namespace telvane::gdi {

// What SaveDC keeps and RestoreDC puts back.
struct DcState {
  ObjectRef<Pen> pen;
  ObjectRef<Brush> brush;
  ObjectRef<Font> font;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position{};
  POINT brushOrg{};
  POINT viewportOrg{};
  POINT windowOrg{};
  std::optional<RECT> clip;   // IntersectClipRect's narrowing, in device units
};

enum class DcKind { Surface, Memory, Printer };

class DeviceContext : public GdiObject {
 public:
  static constexpr ObjectKind Kind = ObjectKind::DeviceContext;
  ObjectKind kind() const override { return Kind; }

  // A DC on a window's surface (or on any image surface).
  DeviceContext(cairo_surface_t* surface, POINT origin, RECT clip);
  // A memory DC holding the stock 1 x 1 bitmap.
  DeviceContext();
  // A printer DC on a PDF surface.
  DeviceContext(SurfacePtr pdf, std::string path, double widthPt, double heightPt,
                std::function<void(bool)> onEnd);
  ~DeviceContext() override;

  DcKind dcKind() const { return kind_; }
  cairo_t* cr() const { return cr_.get(); }
  cairo_surface_t* target() const { return target_; }
  DcState& state() { return state_; }
  const RealizedFont& font() const;

  // Puts the logical-to-device mapping on the context and resets the cairo drawing state.
  cairo_t* prepare();
  // The device pixel of a logical point (screen and memory DCs).
  POINT toDevice(int x, int y) const;
  bool insideClip(POINT device) const;
  // Logical rectangles to device units and back.
  RECT toDeviceRect(const RECT& logical) const;
  RECT toLogicalRect(const RECT& device) const;
  // The area drawing reaches, in device units: the DC's own clip narrowed by the state's.
  RECT clipBox() const;
  // Narrows the clip; the state remembers it, so RestoreDC widens it again.
  void intersectClip(const RECT& device);

  int saveState();
  bool restoreState(int level);

  // Memory DCs: the selected bitmap; selecting replaces the target.
  Bitmap* bitmap() const { return bitmap_.get(); }
  void selectBitmap(Bitmap* bitmap);

  // Printer DCs.
  double pointsPerUnit() const { return scale_; }
  // The printable area, in logical units: the page less its margins.
  int pageWidthUnits() const;
  int pageHeightUnits() const;
  // Places the DC's origin at the printable area's top-left corner and clips to that area, as
  // a printer's coordinates start where it can print. Margins in points.
  void setPrintableArea(double leftPt, double topPt, double rightPt, double bottomPt);
  int escape(int code, int inputSize, const char* input, void* output);
  // Called at ENDDOC with the document name given to STARTDOC, after the PDF is complete; a
  // false answer makes ENDDOC fail.
  void setDelivery(std::function<bool(const std::string& title)> deliver) { deliver_ = std::move(deliver); }

 private:
  void resetContext(cairo_surface_t* surface, RECT clip);
  void applyClip();
  bool finishDocument(bool complete);

  DcKind kind_;
  ContextPtr cr_;
  cairo_surface_t* target_ = nullptr;
  POINT origin_{};
  RECT clip_{};
  double scale_ = 1.0;
  double marginXPt_ = 0;   // printer: the page's width and height less the printable area's
  double marginYPt_ = 0;
  DcState state_;
  std::vector<DcState> saved_;
  ObjectRef<Bitmap> bitmap_;

  // Printer (the delivery, which may own the PDF's byte buffer, outlives the surface)
  std::function<bool(const std::string&)> deliver_;
  std::string title_;
  SurfacePtr pdf_;
  SurfacePtr idle_;
  std::string path_;
  double widthPt_ = 0;
  double heightPt_ = 0;
  std::function<void(bool)> onEnd_;
  bool docStarted_ = false;
  bool docEnded_ = false;
};

DeviceContext* FindDC(HDC hdc);

// The default objects of a fresh DC.
void InitDefaultState(DcState& state);

// Fills a rectangle in logical units with a colour (no pen, no brush involved).
void FillLogical(DeviceContext& dc, double x, double y, double width, double height, COLORREF color);

void SetSource(cairo_t* cr, COLORREF color);

// The colour of a brush handle, or of a system colour index + 1 cast to a brush (as window
// classes give their background); false for the null brush or an unknown handle.
bool BrushColor(HBRUSH handle, COLORREF* color);

}  // namespace telvane::gdi
