// Printer device contexts for the device entry of WIN.INI ([windows] device = "name,driver,port").
#pragma once

#include "platform/core/types.h"

// The pages become a PDF document that ENDDOC delivers to the port: "FILE:<path>" writes that
// file whole (never a partial one); "LPTn:"/"COMn:" or no port print on the CUPS queue named by
// the device; any other port is itself the CUPS queue's name. The job's title is the document
// name given to STARTDOC. ENDDOC answers SP_ERROR when the delivery fails. Pages are US Letter;
// logical units are 1/300 inch. nullptr when the port cannot be used.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData);
