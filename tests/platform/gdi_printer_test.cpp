#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/api.h"
#include "platform/system/print_queue.h"

namespace {

namespace fs = std::filesystem;

class PdfPrinter : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("telvane-gdi-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    path_ = (dir_ / "job.pdf").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The page count of a PDF, from pdfinfo when installed, else from the page objects.
  static int Pages(const std::string& path) {
    std::string command = "pdfinfo '" + path + "' 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char line[256];
      int pages = -1;
      while (std::fgets(line, sizeof line, pipe) != nullptr) std::sscanf(line, "Pages: %d", &pages);
      if (::pclose(pipe) == 0 && pages >= 0) return pages;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    std::string text = data.str();
    int pages = 0;
    const std::string page = "/Type /Page";
    for (std::size_t at = text.find(page); at != std::string::npos; at = text.find(page, at + 1)) {
      if (text.compare(at, page.size() + 1, page + "s") != 0) ++pages;
    }
    return pages;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(PdfPrinter, TwoFramesMakeATwoPageDocument) {
  bool completed = false;
  HDC dc = telvane::gdi::CreatePdfDC(path_, 612, 792, [&](bool complete) { completed = complete; });
  ASSERT_NE(dc, nullptr);
  EXPECT_GT(Escape(dc, STARTDOC, 5, "Zelk", nullptr), 0);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  EXPECT_GT(TextOut(dc, tm.tmAveCharWidth, tm.tmHeight, "To:    Ann Lee", 14), 0);
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  const int tabsNone = 0;
  TabbedTextOut(dc, 41 * tm.tmAveCharWidth, 21 * tm.tmHeight, "\t   Please call", 15, tabsNone, nullptr, 0);
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(completed);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);   // the document is over
  EXPECT_TRUE(TextOut(dc, 0, 0, "ignored", 7));                    // harmless after the end
  EXPECT_TRUE(DeleteDC(dc));
  ASSERT_TRUE(fs::exists(path_));
  EXPECT_EQ(Pages(path_), 2);
}

TEST_F(PdfPrinter, UnitsAreThreeHundredPerInchAndSixMessagesFitAPage) {
  HDC dc = telvane::gdi::CreatePdfDC(path_, 612, 792);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3300);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmAveCharWidth, 25);   // Courier 10 points: twelve characters to the inch
  int line = tm.tmHeight + tm.tmExternalLeading;
  EXPECT_EQ(line, 50);                // six lines to the inch
  // Two columns 40 units apart and three rows 20 lines apart, each message up to 20 lines.
  EXPECT_LT(61 * line, GetDeviceCaps(dc, VERTRES));
  EXPECT_LT(81 * tm.tmAveCharWidth, GetDeviceCaps(dc, HORZRES));
  int query = NEWFRAME;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), nullptr), 1);
  query = NEXTBAND;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), nullptr), 0);
  DeleteDC(dc);
}

TEST_F(PdfPrinter, AbortedOrUnfinishedDocumentsLeaveNoFile) {
  bool completed = true;
  HDC aborted = telvane::gdi::CreatePdfDC(path_, 612, 792, [&](bool complete) { completed = complete; });
  Escape(aborted, STARTDOC, 5, "Zelk", nullptr);
  TextOut(aborted, 0, 0, "x", 1);
  EXPECT_GT(Escape(aborted, ABORTDOC, 0, nullptr, nullptr), 0);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(fs::exists(path_));
  DeleteDC(aborted);

  HDC unfinished = telvane::gdi::CreatePdfDC(path_, 612, 792);
  Escape(unfinished, STARTDOC, 5, "Zelk", nullptr);
  Escape(unfinished, NEWFRAME, 0, nullptr, nullptr);
  DeleteDC(unfinished);
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(PdfPrinter, UnwritablePathGivesNoDc) {
  EXPECT_EQ(telvane::gdi::CreatePdfDC((dir_ / "missing" / "job.pdf").string(), 612, 792), nullptr);
  EXPECT_EQ(telvane::gdi::CreatePdfDC(path_, 0, 792), nullptr);
}

TEST_F(PdfPrinter, EscapesNeedAStartedDocumentAndAPrinter) {
  HDC dc = telvane::gdi::CreatePdfDC(path_, 612, 792);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_GT(Escape(dc, STARTDOC, 5, "Zelk", nullptr), 0);
  EXPECT_EQ(Escape(dc, STARTDOC, 5, "Zelk", nullptr), SP_ERROR);
  DeleteDC(dc);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(Escape(memory, STARTDOC, 5, "Zelk", nullptr), SP_ERROR);
  DeleteDC(memory);
}

// Prints `count` messages six to a page, as the client does, and returns ENDDOC's answer.
int PrintMessages(HDC dc, int count) {
  EXPECT_GT(Escape(dc, STARTDOC, 5, "Zelk", nullptr), 0);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  for (int slot = 0; slot < count; ++slot) {
    if (slot > 0 && slot % 6 == 0) {
      EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    }
    const int place = slot % 6;
    const std::string text = "Message " + std::to_string(slot + 1);
    TextOut(dc, (place % 2 ? 41 : 1) * tm.tmAveCharWidth, (1 + 20 * (place / 2)) * line, text.c_str(),
            static_cast<int>(text.size()));
  }
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  return Escape(dc, ENDDOC, 0, nullptr, nullptr);
}

TEST_F(PdfPrinter, FilePortReceivesTheWholeDocumentAtEndDoc) {
  const std::string port = "FILE:" + path_;
  HDC dc = CreateDC("telvane", "PDF", port.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_GT(Escape(dc, STARTDOC, 5, "Zelk", nullptr), 0);
  EXPECT_FALSE(fs::exists(path_)) << "nothing reaches the port before the document ends";
  DeleteDC(dc);
  EXPECT_FALSE(fs::exists(path_)) << "a document dropped before ENDDOC is not delivered";

  dc = CreateDC("telvane", "PDF", port.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_GT(PrintMessages(dc, 7), 0);
  DeleteDC(dc);
  EXPECT_EQ(Pages(path_), 2);
}

TEST_F(PdfPrinter, FailedDeliveryFailsEndDocAndLeavesNoFile) {
  // A file in a missing folder is no printer at all.
  const fs::path missing = dir_ / "no-such-dir" / "job.pdf";
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(CreateDC("telvane", "PDF", ("FILE:" + missing.string()).c_str(), nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  // A folder that goes while the job is open fails the job at its end.
  fs::create_directories(dir_ / "gone");
  const fs::path going = dir_ / "gone" / "job.pdf";
  HDC dc = CreateDC("telvane", "PDF", ("FILE:" + going.string()).c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  fs::remove(dir_ / "gone");
  EXPECT_EQ(PrintMessages(dc, 7), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  DeleteDC(dc);
  EXPECT_TRUE(fs::is_empty(dir_)) << "no partial or temporary file is left behind";

  // An existing file is kept as it was when the new one cannot be written whole.
  fs::create_directories(dir_ / "ro");
  { std::ofstream(dir_ / "ro" / "job.pdf") << "old"; }
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string roPort = "FILE:" + (dir_ / "ro" / "job.pdf").string();
  dc = CreateDC("telvane", "PDF", roPort.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  const int ended = PrintMessages(dc, 1);
  DeleteDC(dc);
  fs::permissions(dir_ / "ro", fs::perms::owner_all);
  if (::geteuid() != 0) {
    EXPECT_EQ(ended, SP_ERROR);
    std::ifstream in(dir_ / "ro" / "job.pdf");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "old");
  }
}

// A file port prints on the system's paper: /etc/papersize (here the file PAPERCONF names) when
// it says A4 or Letter, else the paper of the locale's country; its printable area lies a
// quarter of an inch inside the paper's edges.
TEST_F(PdfPrinter, FilePagesTakeTheSystemPaperSize) {
  struct Case {
    const char* papersize;   // nullptr: no such file
    const char* locale;
    double width;
    double height;
  };
  const Case cases[] = {{"a4\n", "en_US.UTF-8", 595.276, 841.89},   {"# paper\nletter\n", "de_DE.UTF-8", 612, 792},
                        {"legal\n", "fr_CA.UTF-8", 612, 792},      {nullptr, "en_US.UTF-8", 612, 792},
                        {nullptr, "en_GB.UTF-8", 595.276, 841.89}, {nullptr, "C", 595.276, 841.89}};
  const std::string conf = (dir_ / "papersize").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.papersize ? c.papersize : "(none)") + " " + c.locale);
    fs::remove(conf);
    if (c.papersize) std::ofstream(conf) << c.papersize;
    setenv("PAPERCONF", conf.c_str(), 1);
    setenv("LC_PAPER", c.locale, 1);
    const auto paper = telvane::system::SystemPaperSize();
    EXPECT_NEAR(paper.widthPt, c.width, 0.01);
    EXPECT_NEAR(paper.heightPt, c.height, 0.01);
    HDC dc = CreateDC("telvane", "PDF", ("FILE:" + path_).c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    // The printable area: the page less a quarter of an inch all round.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), static_cast<int>(std::lround((c.width - 36) * 300 / 72)));
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), static_cast<int>(std::lround((c.height - 36) * 300 / 72)));
    DeleteDC(dc);
  }
  unsetenv("PAPERCONF");
  unsetenv("LC_PAPER");
}

// The printing library is loaded only for a queue; without it a queue cannot be opened, and
// says why, while files still print.
TEST_F(PdfPrinter, QueuesNeedThePrintingLibraryFilesDoNot) {
  telvane::system::SetPrintLibraryForTesting("libtelvane-absent.so.0");
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(CreateDC("telvane", "Office", "LPT1:", nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(telvane::system::DefaultPrintDevice(), "");
  HDC dc = CreateDC("telvane", "PDF", ("FILE:" + path_).c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_GT(PrintMessages(dc, 1), 0);
  DeleteDC(dc);
  EXPECT_FALSE(telvane::system::PrintLibraryLoaded());
  telvane::system::SetPrintLibraryForTesting({});

  // With the library, a queue the print system does not know (no scheduler answers here).
  setenv("CUPS_SERVER", (dir_ / "no-scheduler.sock").c_str(), 1);
  EXPECT_EQ(CreateDC("telvane", "no-such-queue", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_TRUE(telvane::system::PrintLibraryLoaded());
  unsetenv("CUPS_SERVER");
}

TEST_F(PdfPrinter, UnusablePortsGiveNoDc) {
  EXPECT_EQ(CreateDC("telvane", "PDF", "FILE:", nullptr), nullptr);
  EXPECT_EQ(CreateDC("telvane", nullptr, "LPT1:", nullptr), nullptr);
  EXPECT_EQ(CreateDC(nullptr, nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
