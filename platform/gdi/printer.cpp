// The printer DC: pages drawn into a PDF document through cairo, driven by the classic escapes.
//
// Logical units are 1/300 inch, a classic laser printer's resolution; the PDF surface measures
// in points, so the DC scales by 72/300. The DC's default font is the printer's own: Courier
// (Nimbus Mono PS) at 12 points, ten characters to the inch.
#include <cairo-pdf.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

namespace telvane::gdi {
namespace {

// The printer font's height in logical units: 10 points × 300 / 72 = 41.67, rounded to 42 and
// negated, as LOGFONT gives a character height rather than a cell height.
constexpr double kUnitsPerInch = 300.0;
constexpr double kPointsPerInch = 72.0;
constexpr int kPrinterFontPoints = 10;

// The printer's resident font, shared by all printer DCs and never deleted.
Font* PrinterFont() {
  // The lambda runs once, on the first call. The font is realized and registered a single time,
  // and every later call finds the same handle.
  static HGDIOBJ handle = [] {
    LOGFONT lf;
    lf.lfHeight = -static_cast<int>(std::lround(kPrinterFontPoints * kUnitsPerInch / kPointsPerInch));
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, "Courier");
    auto font = std::make_unique<Font>(lf, RealizedFont::Realize(lf));
    font->markStock();
    return RegisterObject(std::move(font));
  }();
  return FindAs<Font>(handle);
}

}  // namespace

// scale_ is 72 / 300 = 0.24 points per logical unit. The first context covers the whole page in
// points, rounded up: a 595.28 × 841.89 pt page gives {0, 0, 596, 842}. setPrintableArea replaces
// it later.
DeviceContext::DeviceContext(SurfacePtr pdf, std::string path, double widthPt, double heightPt,
                             std::function<void(bool)> onEnd)
    : kind_(DcKind::Printer),
      scale_(kPointsPerInch / kUnitsPerInch),
      pdf_(std::move(pdf)),
      path_(std::move(path)),
      widthPt_(widthPt),
      heightPt_(heightPt),
      onEnd_(std::move(onEnd)) {
  // The default state is set first, so the printer font that replaces its font is not overwritten.
  InitDefaultState(state_);
  state_.font = ObjectRef<Font>(PrinterFont());
  resetContext(pdf_.get(), RECT{0, 0, static_cast<int>(std::ceil(widthPt)), static_cast<int>(std::ceil(heightPt))});
}

// The printable width in 1/300 inch, after both side margins: a 612 pt page with 18 pt margins
// leaves 576 pt, which is 2400 units.
int DeviceContext::pageWidthUnits() const {
  return static_cast<int>(std::lround((widthPt_ - marginXPt_) * kUnitsPerInch / kPointsPerInch));
}

int DeviceContext::pageHeightUnits() const {
  return static_cast<int>(std::lround((heightPt_ - marginYPt_) * kUnitsPerInch / kPointsPerInch));
}

// Once the document has ended, the DC is drawing into the idle surface, so margins set after that
// are ignored. The origin is rounded to whole points, and the right and bottom edges are floored,
// so the area never reaches into a margin.
void DeviceContext::setPrintableArea(double leftPt, double topPt, double rightPt, double bottomPt) {
  if (kind_ != DcKind::Printer || docEnded_) return;
  marginXPt_ = leftPt + rightPt;
  marginYPt_ = topPt + bottomPt;
  origin_ = POINT{static_cast<int>(std::lround(leftPt)), static_cast<int>(std::lround(topPt))};
  resetContext(pdf_.get(), RECT{origin_.x, origin_.y, static_cast<int>(std::floor(widthPt_ - rightPt)),
                                static_cast<int>(std::floor(heightPt_ - bottomPt))});
}

bool DeviceContext::finishDocument(bool complete) {
  // Set first, so escape and setPrintableArea refuse any further work.
  docEnded_ = true;
  // Later drawing on the DC goes nowhere instead of into a finished document.
  idle_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  resetContext(idle_.get(), RECT{0, 0, 1, 1});
  if (pdf_) {
    // Finishing writes out the rest of the PDF. A failed write turns even an ENDDOC into an
    // incomplete document.
    cairo_surface_finish(pdf_.get());
    if (cairo_surface_status(pdf_.get()) != CAIRO_STATUS_SUCCESS) complete = false;
    pdf_.reset();
  }
  if (complete && deliver_) complete = deliver_(title_);
  // An unfinished or undelivered document does not keep its file. path_ is empty for in-memory
  // PDFs, so nothing is removed for them.
  if (!complete && !path_.empty()) std::remove(path_.c_str());
  if (onEnd_) onEnd_(complete);
  return complete;
}

int DeviceContext::escape(int code, int inputSize, const char* input, void* output) {
  (void)output;
  // After ENDDOC or ABORTDOC, and on other DC kinds, no escape is supported any more.
  if (kind_ != DcKind::Printer || docEnded_) return code == QUERYESCSUPPORT ? 0 : SP_ERROR;
  switch (code) {
    case QUERYESCSUPPORT: {
      if (input == nullptr || inputSize < static_cast<int>(sizeof(int))) return 0;
      int asked;
      // The escape number is copied out, because the input buffer need not be aligned for an int.
      std::memcpy(&asked, input, sizeof asked);
      return asked == STARTDOC || asked == NEWFRAME || asked == ENDDOC || asked == ABORTDOC ||
                     asked == QUERYESCSUPPORT
                 ? 1
                 : 0;
    }
    case STARTDOC:
      // A DC prints one document: a second STARTDOC fails.
      if (docStarted_) return SP_ERROR;
      docStarted_ = true;
      if (input != nullptr && inputSize > 0) {
        // strnlen bounds the title by inputSize, so a title without a terminator is still cut at
        // the buffer's end.
        title_.assign(input, strnlen(input, static_cast<std::size_t>(inputSize)));
        cairo_pdf_surface_set_metadata(pdf_.get(), CAIRO_PDF_METADATA_TITLE, title_.c_str());
      }
      return 1;
    case NEWFRAME:
      if (!docStarted_) return SP_ERROR;
      cairo_show_page(cr_.get());
      return cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
    case ENDDOC:
      if (!docStarted_) return SP_ERROR;
      return finishDocument(true) ? 1 : SP_ERROR;
    // ABORTDOC needs no STARTDOC and always answers 1, even after a failed finish.
    case ABORTDOC:
      finishDocument(false);
      return 1;
    default: return SP_ERROR;
  }
}

// Creates a PDF file at path. Because path is kept, a document that is aborted or fails to finish
// deletes that file.
HDC CreatePdfDC(const std::string& path, double width_pt, double height_pt,
                std::function<void(bool complete)> onEnd) {
  if (width_pt <= 0 || height_pt <= 0) return nullptr;
  SurfacePtr pdf(cairo_pdf_surface_create(path.c_str(), width_pt, height_pt));
  if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return RegisterAs<DeviceContext, HDC>(
      std::make_unique<DeviceContext>(std::move(pdf), path, width_pt, height_pt, std::move(onEnd)));
}

}  // namespace telvane::gdi

int Escape(HDC hdc, int escape, int inputSize, LPCSTR input, LPVOID output) {
  telvane::gdi::DeviceContext* dc = telvane::gdi::FindDC(hdc);
  if (dc == nullptr) return SP_ERROR;
  return dc->escape(escape, inputSize, input, output);
}
