// The desktop's print queues through libcups.
#include "platform/system/print_queue.h"

#include <cups/cups.h>

namespace telvane::system {

std::string DefaultPrintDevice() {
  const char* queue = cupsGetDefault();
  if (queue == nullptr || *queue == '\0') return {};
  const std::string name(queue);
  return name + ",telvane," + name;
}

bool SubmitPdfJob(const std::string& queue, const std::string& title, const std::string& pdf) {
  if (queue.empty()) return false;
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), 0, nullptr);
  if (job <= 0) return false;
  bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) ==
            HTTP_STATUS_CONTINUE;
  ok = ok && cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
  // The document must be finished even after a failed write, or the connection stays mid-request.
  const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK;
  if (!(ok && finished)) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
    return false;
  }
  return true;
}

}  // namespace telvane::system
