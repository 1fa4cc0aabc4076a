// Saving, printing and copying the shown message: the save text in both layouts, the file
// replaced only by a complete text, the print job of six messages to a page, the printer's
// failures told, and the clipboard.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "client/operations.h"
#include "platform/system/print_queue.h"
#include "tests/client/reading_fixture.h"

namespace telvane::client::testing {
namespace {

namespace fs = std::filesystem;
using store::MessageField;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  return data.str();
}

// The standard output of a command, empty when it cannot run.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

bool HavePoppler() { return !Output("command -v pdftotext pdfinfo").empty(); }

class OutputTest : public ReadingTest {
 protected:
  OutputTest() {
    GivenOffice();
    out_ = h.programDir() + "/out";
    fs::create_directories(out_);
  }
  ~OutputTest() override { system::SetPrintLibraryForTesting({}); }

  // A new message for Ann Lee with this From and text, as a sender's client stores it.
  void GivenMessage(const std::string& message, const std::string& from = "Dana Price") {
    store::MessageRecord record;
    record.setText(MessageField::To, "Ann Lee");
    record.setText(MessageField::Date, "1/5/26");
    record.setText(MessageField::Time, "9:01am");
    record.setText(MessageField::From, from);
    record.setText(MessageField::Of, "Price & Sons");
    record.setText(MessageField::Phone, "555-0142");
    record.setText(MessageField::Type, store::StoredTypeText("Please Call"));
    record.setText(MessageField::Message, message);
    record.setText(MessageField::Operator, "Eve");
    std::tm at{};
    at.tm_yday = 3;
    at.tm_hour = 9;
    at.tm_sec = next_++;
    ASSERT_TRUE(store::WriteNewMessage(dir(), 1, record, at));
  }
  // The sheet shows the one new message: Read on the notice, and the sign-in.
  void ShowMessage(const std::string& message, const std::string& from = "Dana Price") {
    GivenMessage(message, from);
    ReadFromNotice();
  }
  // Chooses a Save item as the menu does.
  void SaveItem(int id) {
    Then([this, id] { h.command(hDlgSheet, id); });
  }
  // To File through the dialog, with `name` typed into it.
  void SaveAs(const std::string& name) {
    SaveItem(IDM_TOFILE);
    ThenModal([this, name](HWND dialog) { TypeName(h, dialog, name); });
  }
  void UsePrinter(const std::string& device) {
    WriteProfileString("windows", "device", device.c_str());
  }
  std::string Pdf() const { return out_ + "/page.pdf"; }

  std::string out_;
  int next_ = 0;
};

constexpr char kHeadings[] =
    "To:    Ann Lee\r\n\nDate   1/5/26    Time   9:01am\r\n\nFrom:  Dana Price\r\nOf:    Price & Sons\r\n"
    "Phone: 555-0142\r\n\n\t   Please Call\r\n\n";
constexpr char kPlain[] = "Ann Lee\r\n1/5/26\r\n9:01am\r\nDana Price\r\nPrice & Sons\r\n555-0142\r\nPlease Call\r\n";

TEST_F(OutputTest, SavedFileHoldsEitherLayoutByteForByte) {
  struct Case {
    const char* setting;
    std::string expected;
  };
  const Case cases[] = {{"1", std::string(kHeadings) + "Call back\r\nbefore five.\r\n"},
                        {"0", std::string(kPlain) + "Call back\r\nbefore five.\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    GivenProfile("SaveMessagesWithHeadings", c.setting);
    const std::string file = out_ + "/saved" + c.setting + ".txt";
    ShowMessage("Call back\r\nbefore five.");
    SaveAs(file);
    PassNotice("Message has been saved to file " + file);
    Then([file, c] { EXPECT_EQ(ReadWhole(file), c.expected); });
    Run();
  }
}

TEST_F(OutputTest, SoftLineBreaksBecomeLineEnds) {
  const std::string message =
      "Please call back about the order of Tuesday before five if you can, and ask for the manager.";
  const std::string file = out_ + "/wrapped.txt";
  ShowMessage(message);
  SaveAs(file);
  PassNotice("Message has been saved to file " + file);
  Then([file, message] {
    const std::string saved = ReadWhole(file);
    ASSERT_EQ(saved.compare(0, sizeof kHeadings - 1, kHeadings), 0);
    const std::string body = saved.substr(sizeof kHeadings - 1);
    // The lines of the field, each ended by CR LF: more than one, none wider than the field,
    // and together the whole message.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = body.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(body.substr(start, end - start));
    }
    EXPECT_EQ(start, body.size());
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(static_cast<int>(lines.size()), static_cast<int>(SendDlgItemMessage(hDlgSheet, IDC_MESSAGE, EM_GETLINECOUNT, 0, 0)));
    std::string joined;
    RECT field;
    GetClientRect(Item(IDC_MESSAGE), &field);
    HDC dc = GetDC(Item(IDC_MESSAGE));
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(Item(IDC_MESSAGE), WM_GETFONT, 0, 0)));
    for (const std::string& line : lines) {
      // The blank at which a line breaks may stand past the edge.
      const std::size_t shown = line.find_last_not_of(' ') + 1;
      SIZE extent{};
      GetTextExtentPoint(dc, line.c_str(), static_cast<int>(shown), &extent);
      EXPECT_LE(extent.cx, field.right) << line;
      joined += line;
    }
    ReleaseDC(Item(IDC_MESSAGE), dc);
    std::string unspaced = message;
    std::erase(unspaced, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, unspaced);
  });
  Run();
}

TEST_F(OutputTest, SavingReplacesAnExistingFileWhole) {
  const std::string file = out_ + "/existing.txt";
  std::ofstream(file) << std::string(3000, 'x');
  // A private file stays private: the new text takes the old file's permissions.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  GivenProfile("SaveMessagesWithHeadings", "0");
  ShowMessage("Short.");
  SaveAs(file);
  PassNotice("Message has been saved to file " + file);
  Then([this, file] {
    EXPECT_EQ(ReadWhole(file), std::string(kPlain) + "Short.\r\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 1);
  });
  Run();
}

// A write that falls short (here the file size limit of the process) is reported, never
// followed by the saved notice, and the old file keeps what it held.
TEST_F(OutputTest, FailedWriteKeepsTheOldFileAndSaysSo) {
  const std::string file = out_ + "/kept.txt";
  const std::string old(500, 'k');
  std::ofstream(file) << old;
  ShowMessage("Call back before five.");
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  Then([saved] {
    rlimit small = saved;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
  });
  SaveAs(file);
  Answer("Unable to write file\r\n" + file + "\r\nThe old file is kept", 1);
  Then([this, file, old, saved] {
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(ReadWhole(file), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 1);
  });
  Run();
  signal(SIGXFSZ, previous);
}

TEST_F(OutputTest, FileInAMissingFolderCannotBeCreated) {
  const std::string file = out_ + "/missing/note.txt";
  ShowMessage("Call back.");
  SaveAs(file);
  Answer("Unable to create file\r\n" + file, 1);
  Then([file] { EXPECT_FALSE(fs::exists(file)); });
  Run();
}

TEST_F(OutputTest, CopyPutsTheSaveTextOnTheClipboard) {
  ShowMessage("Call back\r\nbefore five.");
  SaveItem(IDM_TOCLIPBOARD);
  PassNotice("Message has been saved to the clipboard");
  Then([this] {
    EXPECT_EQ(h.display().clipboardText(), std::string(kHeadings) + "Call back\r\nbefore five.\r\n");
    EXPECT_EQ(GetClipboardOwner(), hDlgSheet);
  });
  Run();
}

// Seven prints in one spell of reading: the first six share page one in their slots, two
// columns of three; nothing reaches the printer until reading ends, and the seventh then stands
// alone at the top left of page two.
TEST_F(OutputTest, SixMessagesShareAPageAndTheSeventhStartsTheNext) {
  if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
  std::ofstream(out_ + "/papersize") << "a4\n";
  setenv("PAPERCONF", (out_ + "/papersize").c_str(), 1);
  UsePrinter("PDF,telvane,FILE:" + Pdf());
  for (int i = 1; i <= 7; ++i) GivenMessage("Message number " + std::to_string(i), "Caller" + std::to_string(i));
  const std::vector<std::string> order = NewFroms(1);   // the order reading shows them in
  ReadFromNotice();
  for (int i = 1; i <= 7; ++i) {
    if (i > 1) Page(SB_LINEDOWN);
    SaveItem(IDM_TOPRINTER);
    PassNotice("Message has been queued to the printer");
  }
  Then([this] {
    EXPECT_FALSE(fs::exists(Pdf())) << "the job went to the printer before reading ended";
    EXPECT_EQ(PrintJob.slots, 1);
  });
  Press(IDC_READ);   // Edit: reading ends, and the job with it
  Then([this] {
    EXPECT_EQ(PrintJob.dc, nullptr);
    EXPECT_TRUE(fs::exists(Pdf()));
  });
  Run();
  unsetenv("PAPERCONF");
  ASSERT_TRUE(fs::exists(Pdf()));
  const std::string info = Output("pdfinfo '" + Pdf() + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;

  // Where each caller's line stands: x and y of the word's box, in points.
  const std::string boxes = Output("pdftotext -bbox '" + Pdf() + "' -");
  auto place = [&](const std::string& word, int* page) {
    const std::size_t at = boxes.find(">" + word + "<");
    EXPECT_NE(at, std::string::npos) << word;
    std::string before = boxes.substr(0, at);
    *page = 0;
    for (std::size_t p = before.find("<page"); p != std::string::npos; p = before.find("<page", p + 1)) ++*page;
    const std::size_t tag = before.rfind("<word");
    std::smatch m;
    const std::string element = before.substr(tag);
    std::regex_search(element, m, std::regex("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
    return std::pair<double, double>(std::stod(m[1]), std::stod(m[2]));
  };
  int pages[8];
  std::pair<double, double> at[8];
  // at[k]: where the k-th message printed stands.
  for (int k = 1; k <= 7; ++k) at[k] = place(order[static_cast<std::size_t>(k - 1)], &pages[k]);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(pages[i], 1) << i;
  EXPECT_EQ(pages[7], 2);
  // Columns: odd slots left, even slots right, 40 columns of 1/12 inch apart.
  for (int i : {1, 3, 5}) {
    EXPECT_NEAR(at[i + 1].first - at[i].first, 40 * 6.0, 1.0) << i;
    EXPECT_NEAR(at[i + 1].second, at[i].second, 0.5) << i;
  }
  // Rows: 20 lines of 1/6 inch apart.
  EXPECT_NEAR(at[3].second - at[1].second, 20 * 12.0, 1.0);
  EXPECT_NEAR(at[5].second - at[3].second, 20 * 12.0, 1.0);
  EXPECT_NEAR(at[7].first, at[1].first, 0.5);
  EXPECT_NEAR(at[7].second, at[1].second, 0.5);
  // The printed page as a picture, to look at.
  const std::string shots = std::string(TELVANE_BINARY_DIR) + "/snapshots";
  fs::create_directories(shots);
  Output("pdftoppm -png -r 50 -f 1 -l 1 -singlefile '" + Pdf() + "' '" + shots + "/printed-page'");
  // The tab before the type goes to the first default stop (8 columns of 25 units from the
  // page's origin), and three blanks follow it: "Please" stands 10 columns right of "To:",
  // which starts one column in.
  auto leftmost = [&](const std::string& word) {
    double x = 1e9;
    const std::regex box("xMin=\"([0-9.]+)\"[^>]*>" + word + "<");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), box); it != std::sregex_iterator(); ++it) {
      x = std::min(x, std::stod((*it)[1]));
    }
    return x;
  };
  EXPECT_NEAR(leftmost("Please") - leftmost("To:"), 10 * 6.0, 0.5);
}

TEST_F(OutputTest, DeviceEntryIsSplitIntoDeviceDriverAndPort) {
  system::SetPrintLibraryForTesting("libtelvane-absent.so.0");
  struct Case {
    std::string entry;
    std::string box;   // empty: printed to the file
  };
  const std::string pdf = Pdf();
  const Case cases[] = {
      {"", "No printer is set up\r\nChoose a default printer\r\nand print again"},
      {"Office", "Unable to print: the printing\r\nsystem (CUPS) is not installed"},
      {"Office,telvane", "Unable to print: the printing\r\nsystem (CUPS) is not installed"},
      {"Office,telvane,LPT1:", "Unable to print: the printing\r\nsystem (CUPS) is not installed"},
      {"PDF,telvane,FILE:" + out_ + "/none/page.pdf", "Unable to open the printer\r\nPDF\r\nCheck that it is set up"},
      {"PDF,  telvane,   FILE:" + pdf, ""},
      {"PDF,,FILE:" + pdf, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    UsePrinter(c.entry);
    fs::remove(pdf);
    ShowMessage("Call back.");
    SaveItem(IDM_TOPRINTER);
    if (c.box.empty()) {
      PassNotice("Message has been queued to the printer");
    } else {
      Answer(c.box, 1);
    }
    Then([c] { EXPECT_EQ(PrintJob.dc != nullptr, c.box.empty()); });
    Press(IDC_READ);   // Edit
    Then([c, pdf] { EXPECT_EQ(fs::exists(pdf), c.box.empty()); });
    Run();
  }
  // A machine without the printing library never loaded it to start and run the client.
  EXPECT_FALSE(system::PrintLibraryLoaded());
}

// A job refused at its end is reported, whether reading ends by Edit or by closing the client.
TEST_F(OutputTest, RefusedJobIsReportedWhenReadingEnds) {
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing the client" : "Edit");
    // The document's file goes away with its folder before the job ends.
    const std::string folder = out_ + "/gone";
    fs::create_directories(folder);
    UsePrinter("PDF,telvane,FILE:" + folder + "/page.pdf");
    ShowMessage("Call back.");
    SaveItem(IDM_TOPRINTER);
    PassNotice("Message has been queued to the printer");
    Then([folder] { fs::remove_all(folder); });
    if (closing) {
      Then([] { PostMessage(hWndFrame, WM_CLOSE, 0, 0); });
    } else {
      Press(IDC_READ);   // Edit
    }
    Answer("The printer did not take\r\nthe printed messages", 1);
    Run();
    EXPECT_EQ(closedItself, closing);
  }
}

TEST_F(OutputTest, AltSOpensTheSaveMenuInTheReadModes) {
  ShowMessage("Call back.");
  Key('S', test::Harness::kAlt);
  Then([this] {
    EXPECT_TRUE(MenuOpen());
    for (int i = 0; i < 3; ++i) QueueKey(VK_DOWN);   // the third item: To Clipboard
    QueueKey(VK_RETURN);
  });
  PassNotice("Message has been saved to the clipboard");
  Then([this] { EXPECT_NE(h.display().clipboardText().find("Call back."), std::string::npos); });
  Run();
}

}  // namespace
}  // namespace telvane::client::testing
