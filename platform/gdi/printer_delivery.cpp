// CreateDC for a printer: the pages are drawn into a PDF kept in memory, and at ENDDOC the
// document goes to the port of the device entry.
//
// Ports: "FILE:<path>" writes the PDF to that file (a complete temporary file renamed over it,
// so a failed print leaves no partial file); a port of the classic kind ("LPT1:", "COM1:", or
// none) means the device name's queue; any other port names the CUPS queue itself. Delivery
// failures make ENDDOC answer SP_ERROR.
#include <cairo-pdf.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/system/paths.h"
#include "platform/system/print_queue.h"

namespace telvane::gdi {
namespace {

// US Letter, in points. FIXME: take the page size from the queue's default media.
constexpr double kPageWidthPt = 612;
constexpr double kPageHeightPt = 792;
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

// Where a finished document goes; an empty function when the port cannot be used at all.
std::function<bool(const std::string& title, const std::string& pdf)> DestinationFor(const std::string& device,
                                                                                   const std::string& port) {
  if (StartsWithNoCase(port, "FILE:")) {
    const auto native = system::paths::Translate(port.substr(5));
    if (!native || native->empty()) return {};
    return [path = *native](const std::string&, const std::string& pdf) {
      return system::ReplaceFileWhole(path, pdf);
    };
  }
  const bool classicPort = port.empty() || port.back() == ':';
  const std::string queue = classicPort ? device : port;
  if (queue.empty()) return {};
  return [queue](const std::string& title, const std::string& pdf) {
    return system::SubmitPdfJob(queue, title, pdf);
  };
}

}  // namespace
}  // namespace telvane::gdi

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData) {
  using namespace telvane::gdi;
  (void)driver;     // any driver name is accepted: every printer is reached through a PDF
  (void)initData;   // no device-specific settings are understood
  auto destination = DestinationFor(Bounded(device), Bounded(port));
  if (!destination) return nullptr;
  auto bytes = std::make_shared<std::string>();
  SurfacePtr pdf(cairo_pdf_surface_create_for_stream(AppendBytes, bytes.get(), kPageWidthPt, kPageHeightPt));
  if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  auto dc = std::make_unique<DeviceContext>(std::move(pdf), std::string(), kPageWidthPt, kPageHeightPt,
                                            std::function<void(bool)>());
  dc->setDelivery([bytes, destination = std::move(destination)](const std::string& title) {
    return destination(title, *bytes);
  });
  return RegisterAs<DeviceContext, HDC>(std::move(dc));
}
