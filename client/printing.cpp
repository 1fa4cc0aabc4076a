// Printing the shown message: six messages to a page, in two columns of three, on a print job
// that stays open while the user reads and is ended when reading ends.
//
// The printer is the device entry of WIN.INI ([windows] device = "name,driver,port"). Where no
// printer is set up, where it cannot be opened, and where the print system refuses the finished
// job, the user is told so; nothing is said to be queued that was not.
#include <cstdio>
#include <cstring>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"

namespace {

constexpr int kDeviceEntry = 80;
constexpr int kSlotsPerPage = 6;
// Slots are 40 columns apart across the page and 20 lines apart down it.
constexpr int kSlotColumns = 40;
constexpr int kSlotLines = 20;
constexpr char kDocumentName[] = "Zelk";

// The device entry split at its commas: the text after the first comma is the driver, after
// the second the port, each without the blanks that follow its comma; the walk stops at the
// port. A part that is missing is none (nullptr).
struct DeviceParts {
  const char* device = nullptr;
  const char* driver = nullptr;
  const char* port = nullptr;
};

DeviceParts SplitDeviceEntry(char* entry) {
  DeviceParts parts;
  parts.device = entry;
  const char** next[] = {&parts.driver, &parts.port};
  int found = 0;
  char* p = entry;
  while (*p && found < 2) {
    if (*p != ',') {
      p = AnsiNext(p);
      continue;
    }
    *p++ = '\0';
    while (*p == ' ') ++p;
    *next[found++] = p;
  }
  return parts;
}

void ShowPrintBox(HWND owner, const char* format, const char* name) {
  char text[256];
  std::snprintf(text, sizeof text, format, name ? name : "");
  ShowMessageBox(owner, 1, text, "Ok", 0);
}

// Why a printer did not open, in words for the user.
void ReportUnopenedPrinter(HWND sheet, const DeviceParts& parts) {
  if (GetLastError() == ERROR_MOD_NOT_FOUND) {
    ShowMessageBox(sheet, 1, "Unable to print: the printing\r\nsystem (CUPS) is not installed", "Ok", 0);
    return;
  }
  ShowPrintBox(sheet, "Unable to open the printer\r\n%s\r\nCheck that it is set up", parts.device);
}

// Opens the print job on the printer of the device entry; FALSE (and the user told why) when
// there is no printer or it cannot be opened, so that the next print tries again.
BOOL OpenPrintJob(HWND sheet) {
  char entry[kDeviceEntry];
  GetProfileString("windows", "device", "", entry, sizeof entry);
  if (entry[0] == '\0') {
    ShowMessageBox(sheet, 1, "No printer is set up\r\nChoose a default printer\r\nand print again", "Ok", 0);
    return FALSE;
  }
  const DeviceParts parts = SplitDeviceEntry(entry);
  HDC dc = CreateDC(parts.driver, parts.device, parts.port, nullptr);
  if (!dc) {
    ReportUnopenedPrinter(sheet, parts);
    return FALSE;
  }
  if (Escape(dc, STARTDOC, sizeof kDocumentName, kDocumentName, nullptr) <= 0) {
    DeleteDC(dc);
    ShowPrintBox(sheet, "Unable to open the printer\r\n%s\r\nCheck that it is set up", parts.device);
    return FALSE;
  }
  PrintJob.dc = dc;
  PrintJob.slots = 0;
  return TRUE;
}

// Draws the text from (x, y): each run up to a carriage return is one line, drawn with tabs
// expanded at the default stops; every line feed after the carriage return moves down a line.
void DrawSaveText(HDC dc, int x, int y, int lineHeight, const std::string& text) {
  const char* p = text.c_str();
  while (*p) {
    const char* end = std::strchr(p, '\r');
    if (!end) end = p + std::strlen(p);
    TabbedTextOut(dc, x, y, p, static_cast<int>(end - p), 0, nullptr, 0);
    p = end;
    if (*p == '\r') ++p;
    while (*p == '\n') {
      y += lineHeight;
      ++p;
    }
  }
}

}  // namespace

void PrintSaveText(HWND sheet, const std::string& text) {
  if (!PrintJob.dc && !OpenPrintJob(sheet)) return;
  TEXTMETRIC metrics;
  GetTextMetrics(PrintJob.dc, &metrics);
  const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
  const int column = metrics.tmAveCharWidth;

  const int slot = PrintJob.slots % kSlotsPerPage;
  const int left = (1 + kSlotColumns * (slot % 2)) * column;
  const int top = (1 + kSlotLines * (slot / 2)) * lineHeight;
  // The seventh message finishes the page so far before it is drawn, and starts the next page.
  if (++PrintJob.slots > kSlotsPerPage) {
    PrintJob.slots -= kSlotsPerPage;
    Escape(PrintJob.dc, NEWFRAME, 0, nullptr, nullptr);
  }
  DrawSaveText(PrintJob.dc, left, top, lineHeight, text);
  ShowMessageBox(sheet, 0, "Message has been queued to the printer", "", 0);
}

void EndPrintJob() {
  bool refused = false;
  if (PrintJob.dc && PrintJob.slots != 0) {
    refused = Escape(PrintJob.dc, NEWFRAME, 0, nullptr, nullptr) <= 0;
    refused = Escape(PrintJob.dc, ENDDOC, 0, nullptr, nullptr) <= 0 || refused;
  }
  if (PrintJob.dc) DeleteDC(PrintJob.dc);
  PrintJob = PRINTJOB{};
  // Also while the client closes: the sheet goes first, and the box can still be shown.
  if (refused && hDlgSheet) {
    ShowMessageBox(hDlgSheet, 1, "The printer did not take\r\nthe printed messages", "Ok", 0);
  }
}
