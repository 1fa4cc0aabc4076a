// Printer device contexts for the device entry of WIN.INI ([windows] device = "name,driver,port").
#pragma once

#include "platform/core/types.h"

// The pages become a PDF document that ENDDOC delivers to the port: "FILE:<path>" writes that
// file whole (never a partial one); "LPTn:"/"COMn:" or no port print on the CUPS queue named by
// the device; any other port is itself the CUPS queue's name. The job's title is the document
// name given to STARTDOC. ENDDOC answers SP_ERROR when the delivery fails (GetLastError:
// ERROR_PRINT_CANCELLED). Pages take the queue's default media, or for a file the system's paper
// size (A4 or Letter); logical units are 1/300 inch from the top-left corner of the printable
// area (the media's margins, or a quarter of an inch), which HORZRES and VERTRES measure.
// nullptr when the printer cannot be opened, GetLastError telling why: ERROR_MOD_NOT_FOUND when
// the printing library is not installed, ERROR_INVALID_PRINTER_NAME for a queue the print system
// does not know, ERROR_PATH_NOT_FOUND for a file in a missing folder.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData);
