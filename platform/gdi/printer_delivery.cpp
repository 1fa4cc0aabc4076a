// CreateDC for a printer: the pages are drawn into a PDF kept in memory, and at ENDDOC the
// document goes to the port of the device entry.
//
// Ports: "FILE:<path>" writes the PDF to that file (a complete temporary file renamed over it,
// so a failed print leaves no partial file) on the system's paper size; a port of the classic
// kind ("LPT1:", "COM1:", or none) means the device name's queue; any other port names the CUPS
// queue itself, whose default media gives the page size. Delivery failures make ENDDOC answer
// SP_ERROR.
#include <cairo-pdf.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/system/paths.h"
#include "platform/system/print_queue.h"
#include "platform/system/system.h"

namespace telvane::gdi {
namespace {

constexpr std::size_t kMaxName = 260;

std::string Bounded(LPCSTR text) { return text ? std::string(text, strnlen(text, kMaxName)) : std::string(); }

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

using Delivery = std::function<bool(const std::string& title, const std::string& pdf)>;

// Where a finished document goes, and the size of its pages; nullopt (with the last error set)
// when the port cannot be used.
struct Destination {
  Delivery deliver;
  system::PaperSize paper;
};

std::optional<Destination> DestinationFor(const std::string& device, const std::string& port) {
  if (StartsWithNoCase(port, "FILE:")) {
    const auto native = system::paths::Translate(port.substr(5));
    if (!native || native->empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return std::nullopt;
    }
    if (!system::paths::ParentExists(*native)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return std::nullopt;
    }
    return Destination{[path = *native](const std::string&, const std::string& pdf) {
                         return system::ReplaceFileWhole(path, pdf);
                       },
                       system::SystemPaperSize()};
  }
  const bool classicPort = port.empty() || port.back() == ':';
  const std::string queue = classicPort ? device : port;
  DWORD error = ERROR_INVALID_PRINTER_NAME;
  const auto paper = queue.empty() ? std::nullopt : system::QueuePaperSize(queue, &error);
  if (!paper) {
    SetLastError(error);
    return std::nullopt;
  }
  return Destination{[queue](const std::string& title, const std::string& pdf) {
                       return system::SubmitPdfJob(queue, title, pdf);
                     },
                     *paper};
}

}  // namespace
}  // namespace telvane::gdi

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData) {
  using namespace telvane::gdi;
  (void)driver;     // any driver name is accepted: every printer is reached through a PDF
  (void)initData;   // no device-specific settings are understood
  auto destination = DestinationFor(Bounded(device), Bounded(port));
  if (!destination) return nullptr;
  const double width = destination->paper.widthPt;
  const double height = destination->paper.heightPt;
  auto bytes = std::make_shared<std::string>();
  SurfacePtr pdf(cairo_pdf_surface_create_for_stream(AppendBytes, bytes.get(), width, height));
  if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto dc = std::make_unique<DeviceContext>(std::move(pdf), std::string(), width, height, std::function<void(bool)>());
  const telvane::system::PaperSize& paper = destination->paper;
  dc->setPrintableArea(paper.leftPt, paper.topPt, paper.rightPt, paper.bottomPt);
  dc->setDelivery([bytes, deliver = std::move(destination->deliver)](const std::string& title) {
    if (deliver(title, *bytes)) return true;
    SetLastError(ERROR_PRINT_CANCELLED);
    return false;
  });
  SetLastError(ERROR_SUCCESS);
  return RegisterAs<DeviceContext, HDC>(std::move(dc));
}
