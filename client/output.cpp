// Saving, printing and copying the shown message.
#include "client/globals.h"
#include "client/operations.h"
#include "platform/api.h"

void EndPrintJob() {
  if (PrintJob.dc && PrintJob.slots != 0) {
    Escape(PrintJob.dc, NEWFRAME, 0, nullptr, nullptr);
    Escape(PrintJob.dc, ENDDOC, 0, nullptr, nullptr);
  }
  if (PrintJob.dc) DeleteDC(PrintJob.dc);
  PrintJob = PRINTJOB{};
}
