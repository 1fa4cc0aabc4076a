// The file name dialog of To File: patterns, walking the folders, picking and typing names, the
// places offered instead of drives, cancelling, and the current directory left as it was.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "client/operations.h"
#include "tests/client/reading_fixture.h"

namespace telvane::client::testing {
namespace {

namespace fs = std::filesystem;

// Control ids of the file name dialog, as the tests address them.
constexpr int kName = 301;
constexpr int kFiles = 302;
constexpr int kFolders = 303;
constexpr int kPath = 304;
constexpr int kSave = 306;

class FileDialogTest : public ReadingTest {
 protected:
  // Builds Docs with three files and a sub folder holding one more, then makes Docs the current
  // directory. The tests check afterwards that the dialog left it there, and the destructor
  // restores the directory the process had before.
  FileDialogTest() {
    GivenOffice();
    root_ = h.programDir() + "/files";
    docs_ = root_ + "/Docs";
    fs::create_directories(docs_ + "/sub");
    for (const char* f : {"a.txt", "B.TXT", "notes.doc", "sub/inner.txt"}) std::ofstream(docs_ + "/" + f) << "old";
    saved_ = fs::current_path();
    fs::current_path(docs_);
  }
  ~FileDialogTest() override { fs::current_path(saved_); }

  // Opens the dialog as To File does, keeping what it returns.
  void Ask() {
    // AskFileName's result goes to accepted_ (-1 until the dialog has returned). name_ starts as
    // "unchanged", so the tests can see that the dialog wrote it even on cancel.
    Then([this] { accepted_ = AskFileName(hDlgSheet, "Enter name of file to save", "*.*", name_); });
  }
  void Type(const std::string& text) {
    ThenModal([this, text](HWND dialog) {
      TypeName(h, dialog, text);
    });
  }
  static std::vector<std::string> Entries(HWND dialog, int list) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendDlgItemMessage(dialog, list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // Each list entry is read into a fixed 260-byte buffer.
      char text[260] = "";
      SendDlgItemMessage(dialog, list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  // Clicks (or double-clicks) the entry `text` of a list.
  void Pick(HWND dialog, int list, const std::string& text, bool twice) {
    const auto entries = Entries(dialog, list);
    const auto found = std::find(entries.begin(), entries.end(), text);
    // ASSERT in a void function only returns from it, so the click below is skipped when the entry
    // is missing.
    ASSERT_NE(found, entries.end()) << text;
    const LRESULT index = found - entries.begin();
    // Scrolling the entry to the top puts its rectangle inside the visible list, so a click at its
    // centre hits it.
    SendDlgItemMessage(dialog, list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    RECT r;
    SendDlgItemMessage(dialog, list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (twice) {
      h.doubleClick(GetDlgItem(dialog, list), p);
    } else {
      h.click(GetDlgItem(dialog, list), p);
    }
  }

  std::string root_, docs_;
  fs::path saved_;
  int accepted_ = -1;
  std::string name_ = "unchanged";
};

TEST_F(FileDialogTest, OpensOnTheCurrentFolderWithThePattern) {
  Ask();
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog), "Enter name of file to save");
    EXPECT_EQ(test::Harness::text(dialog, kSave), "&Save");
    EXPECT_EQ(test::Harness::text(dialog, kName), "*.*");
    EXPECT_EQ(test::Harness::text(dialog, kPath), docs_);
    // a.txt comes before B.TXT, so the order is not by byte value. The sub folder is listed only
    // among the folders.
    EXPECT_EQ(Entries(dialog, kFiles), (std::vector<std::string>{"a.txt", "B.TXT", "notes.doc"}));
    const auto folders = Entries(dialog, kFolders);
    // The parent, the sub folder and the two places for home and the root are the only folder
    // entries.
    for (const char* e : {"[..]", "[sub]", "[-~-]", "[-/-]"}) {
      EXPECT_NE(std::find(folders.begin(), folders.end(), e), folders.end()) << e;
    }
    EXPECT_EQ(folders.size(), 4u);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 308)));
    // The path lies in the harness's temporary folder, whose name changes from run to run.
    h.fixTemporaryName(dialog, kPath);
    h.snapshot(dialog, "file-dialog.png");
    SetDlgItemText(dialog, kPath, docs_.c_str());
    // An empty name cannot be accepted: Enter leaves the dialog open.
    TypeName(h, dialog, "");
  });
  ThenModal([this](HWND dialog) {
    // After Enter on an empty name the dialog is still open, with Save disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSave)));
    EXPECT_EQ(test::Harness::text(dialog, kName), "");
    QueueKey(VK_ESCAPE);
  });
  Then([this] {
    // Escape cancels: the result is 0 and the name is set to empty.
    EXPECT_EQ(accepted_, 0);
    EXPECT_EQ(name_, "");
    EXPECT_EQ(fs::current_path(), fs::path(docs_));
  });
  Run();
}

TEST_F(FileDialogTest, TypedPatternListsItsFilesAndStays) {
  Ask();
  Type("*.TXT");
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(Entries(dialog, kFiles), (std::vector<std::string>{"a.txt", "B.TXT"}));
    EXPECT_EQ(test::Harness::text(dialog, kName), "*.TXT");
    // "b*" matches B.TXT but not a.txt, so matching ignores case.
    TypeName(h, dialog, "*.doc; b*");   // several patterns at once
  });
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(Entries(dialog, kFiles), (std::vector<std::string>{"B.TXT", "notes.doc"}));
    QueueKey(VK_ESCAPE);
  });
  Run();
}

TEST_F(FileDialogTest, FoldersAreEnteredByNameAndLeftByTheParentEntry) {
  Ask();
  Type("*.txt");
  // The backslash is taken as a separator, and entering a folder keeps the pattern that was typed
  // before.
  Type("sub\\");   // with or without the closing separator
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, kPath), docs_ + "/sub");
    EXPECT_EQ(test::Harness::text(dialog, kName), "*.txt");
    EXPECT_EQ(Entries(dialog, kFiles), std::vector<std::string>{"inner.txt"});
    Pick(dialog, kFolders, "[..]", true);
  });
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, kPath), docs_);
    TypeName(h, dialog, "sub");
  });
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, kPath), docs_ + "/sub");
    // A name typed there is a file of that folder, in the case it was typed.
    TypeName(h, dialog, "Note.Txt");
  });
  Then([this] {
    EXPECT_EQ(accepted_, 1);
    // The accepted name is the full path, joined to the folder shown in the dialog.
    EXPECT_EQ(name_, docs_ + "/sub/Note.Txt");
    EXPECT_EQ(fs::current_path(), fs::path(docs_));
  });
  Run();
}

TEST_F(FileDialogTest, PickingAFileNamesItAndADoubleClickAcceptsIt) {
  Ask();
  ThenModal([this](HWND dialog) {
    Pick(dialog, kFiles, "notes.doc", false);
    EXPECT_EQ(test::Harness::text(dialog, kName), "notes.doc");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kSave)));
    Pick(dialog, kFiles, "B.TXT", true);
  });
  Then([this] {
    EXPECT_EQ(accepted_, 1);
    EXPECT_EQ(name_, docs_ + "/B.TXT");
  });
  Run();
}

TEST_F(FileDialogTest, HomeAndRootStandWhereDrivesStood) {
  const std::string home = root_ + "/home";
  fs::create_directories(home);
  const char* previous = getenv("HOME");
  const std::string savedHome = previous ? previous : "";
  setenv("HOME", home.c_str(), 1);
  Ask();
  ThenModal([this, home](HWND dialog) {
    // A single click on the home place only puts the home path into the name field. Enter then
    // goes there and restores the "*.*" pattern.
    Pick(dialog, kFolders, "[-~-]", false);
    EXPECT_EQ(test::Harness::text(dialog, kName), home);
    QueueKey(VK_RETURN);
  });
  ThenModal([this, home](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, kPath), home);
    EXPECT_EQ(test::Harness::text(dialog, kName), "*.*");
    Pick(dialog, kFolders, "[-/-]", true);
  });
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, kPath), "/");
    const auto folders = Entries(dialog, kFolders);
    EXPECT_EQ(std::find(folders.begin(), folders.end(), "[..]"), folders.end()) << "the root has no parent";
    // A relative name typed while the root is shown is joined to it, giving /tmp/x.txt.
    TypeName(h, dialog, "tmp/x.txt");
  });
  Then([this] {
    EXPECT_EQ(name_, "/tmp/x.txt");
    EXPECT_EQ(fs::current_path(), fs::path(docs_));
  });
  Run();
  if (previous) setenv("HOME", savedHome.c_str(), 1);
}

// To File through the dialog: the shown folder's file, named as typed, takes the message.
TEST_F(FileDialogTest, ToFileSavesUnderTheNameAcceptedAndTheCurrentFolderStays) {
  GivenNew(1, {"Dana Price"});
  ReadFromNotice();
  // Opens the dialog through the sheet's To File command.
  Then([this] { h.command(hDlgSheet, IDM_TOFILE); });
  Type("sub");
  Type("Call.txt");
  PassNotice("Message has been saved to file " + docs_ + "/sub/Call.txt");
  Then([this] {
    EXPECT_TRUE(fs::exists(docs_ + "/sub/Call.txt"));
    // The file keeps the case in which its name was typed.
    EXPECT_FALSE(fs::exists(docs_ + "/sub/CALL.TXT"));
    EXPECT_EQ(fs::current_path(), fs::path(docs_));
    // Cancelling saves nothing and says nothing.
    h.command(hDlgSheet, IDM_TOFILE);
  });
  ThenModal([this](HWND) { QueueKey(VK_ESCAPE); });
  Then([this] {
    // Only inner.txt and Call.txt are there, so the cancelled second save wrote nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(docs_ + "/sub"), fs::directory_iterator()), 2);
  });
  Run();
}

}  // namespace
}  // namespace telvane::client::testing
