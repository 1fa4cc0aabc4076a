// The desktop's print queues (CUPS) and whole-file replacement, for the printer DC's delivery.
#pragma once

#include <string>

namespace telvane::system {

// "<queue>,telvane,<queue>" for the desktop's default print queue; empty when there is none.
std::string DefaultPrintDevice();

// Queues a PDF document on a CUPS queue under the given job title; false when the queue or the
// scheduler refuses it. No program is started.
bool SubmitPdfJob(const std::string& queue, const std::string& title, const std::string& pdf);

// Replaces (or creates) the file `nativePath` by `contents` through a complete temporary file
// beside it renamed over it: the file is either the old one or the whole new one.
bool ReplaceFileWhole(const std::string& nativePath, const std::string& contents);

}  // namespace telvane::system
