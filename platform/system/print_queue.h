// The desktop's print queues (CUPS), the system's paper size, and whole-file replacement, for
// the printer DC's delivery.
//
// The printing library (libcups.so.2) is loaded when a queue is first asked about, not when a
// program starts: a program that never prints never loads it, and a machine without it runs
// every program and learns of the missing library only when it prints.
#pragma once

#include <optional>
#include <string>

#include "platform/core/types.h"

namespace telvane::system {

// A page size in points (1/72 inch), with the margins a printer cannot print in; a quarter of
// an inch each unless the printer says otherwise.
struct PaperSize {
  double widthPt = 0;
  double heightPt = 0;
  double leftPt = 18;
  double topPt = 18;
  double rightPt = 18;
  double bottomPt = 18;
};
inline constexpr PaperSize kPaperA4{595.276, 841.89};
inline constexpr PaperSize kPaperLetter{612, 792};

// "<queue>,telvane,<queue>" for the desktop's default print queue; empty when there is none or
// the printing library is not installed.
std::string DefaultPrintDevice();

// The page size of the queue's default media, with its margins. nullopt when the queue cannot be used, with
// `error` set: ERROR_MOD_NOT_FOUND without the printing library, ERROR_INVALID_PRINTER_NAME for
// a queue the print system does not know (or a print system that does not answer). A queue
// whose default media is not known prints on the system's paper size.
std::optional<PaperSize> QueuePaperSize(const std::string& queue, DWORD* error);

// Queues a PDF document on a CUPS queue under the given job title; false when the library is
// missing, or the queue or the scheduler refuses it. No program is started.
bool SubmitPdfJob(const std::string& queue, const std::string& title, const std::string& pdf);

// The system's paper size: /etc/papersize (or the file $PAPERCONF names) when it names A4 or
// Letter, else the locale's (LC_PAPER, then LC_ALL and LANG): Letter in the countries that use
// it, A4 elsewhere.
PaperSize SystemPaperSize();

// Replaces (or creates) the file `nativePath` by `contents` through a complete temporary file
// beside it renamed over it: the file is either the old one or the whole new one.
bool ReplaceFileWhole(const std::string& nativePath, const std::string& contents);

// Test seam: the file name the printing library is loaded from (empty: the usual one). A name
// that cannot be loaded stands for a machine without the library.
void SetPrintLibraryForTesting(const std::string& soname);
// Whether the printing library is loaded in this process.
bool PrintLibraryLoaded();

}  // namespace telvane::system
