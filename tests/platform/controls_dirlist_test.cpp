/*
 * Tests the directory-list helpers on a scratch tree. SetUp makes a fresh directory under /tmp
 * holding two plain subdirectories, a dot-named one, files whose extensions differ in case, a dot
 * file and a nested file. It also creates a files list, a directories list and a path label as
 * children of parent_. DlgDirList fills one list, changes the current directory, writes the path
 * into the label and writes the leftover pattern back into the caller's buffer. DlgDirSelect reads
 * the chosen entry back, and SplitDirListPattern is checked on its own. TearDown restores the
 * saved current directory before removing the tree, because the tests leave it inside root_.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls_list_fixture.h"
#include "platform/controls/DirList.h"

namespace telvane::controls::testing {
namespace {

namespace fs = std::filesystem;

// The control ids by which DlgDirList and DlgDirSelect find the three children under parent_.
constexpr int kFiles = 302;
constexpr int kDirs = 303;
constexpr int kPath = 304;

// The label only has to keep the text DlgDirList sets and PathShown reads; every message goes to
// DefWindowProc.
LRESULT LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class DirListTest : public ControlsStage {
 protected:
  void SetUp() override {
    ControlsStage::SetUp();
    saved_ = fs::current_path();
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the path it made.
    char pattern[] = "/tmp/dirlistXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* d : {"sub", "Alpha", ".git"}) fs::create_directory(root_ / d);
    // Each temporary stream creates its file, writes one byte and closes at the end of the
    // statement.
    for (const char* f : {"b.txt", "a.doc", "notes.TXT", ".hidden", "sub/inner.txt"}) std::ofstream(root_ / f) << "x";
    WNDCLASS wc;
    wc.lpfnWndProc = LabelProc;
    wc.lpszClassName = "DirListLabel";
    RegisterClass(&wc);
    // Both lists sort, so Items returns entries in the sorted order the expected vectors use.
    files_ = Child("LISTBOX", LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL, kFiles, 10, 10, 120, 160);
    dirs_ = Child("LISTBOX", LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL, kDirs, 150, 40, 120, 100);
    path_ = Child("DirListLabel", 0, kPath, 150, 10, 220, 16);
    ASSERT_TRUE(files_ && dirs_ && path_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    fs::remove_all(root_);
    ControlsStage::TearDown();
  }
  std::vector<std::string> Items(HWND list) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buffer[260] = {};
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      out.push_back(buffer);
    }
    return out;
  }
  std::string PathShown() {
    char buffer[512] = {};
    GetWindowText(path_, buffer, sizeof buffer);
    return buffer;
  }

  fs::path saved_;
  fs::path root_;
  HWND files_ = nullptr;
  HWND dirs_ = nullptr;
  HWND path_ = nullptr;
};

TEST_F(DirListTest, ListsSubdirectoriesParentAndPlacesAndEntersTheDirectory) {
  std::string given = root_.string();
  ASSERT_TRUE(DlgDirList(parent_, given.data(), kDirs, kPath, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE));
  // DDL_EXCLUSIVE leaves out files, and .git does not appear; the bracketed directories and the
  // two place entries come back in the list's sorted order.
  EXPECT_EQ(Items(dirs_), (std::vector<std::string>{"[-/-]", "[-~-]", "[..]", "[Alpha]", "[sub]"}));
  EXPECT_EQ(fs::current_path(), root_);
  EXPECT_EQ(PathShown(), root_.string());
  // Given only a directory, the caller's buffer is overwritten with the pattern "*.*".
  EXPECT_STREQ(given.c_str(), "*.*");
}

TEST_F(DirListTest, FileListTakesOrdinaryFilesMatchingThePattern) {
  fs::current_path(root_);
  // Pattern matching ignores case, so notes.TXT is taken; no directory is listed with attribute 0,
  // and the nested inner.txt is not in this directory.
  SendMessage(files_, LB_DIR, 0, reinterpret_cast<LPARAM>("*.txt"));
  EXPECT_EQ(Items(files_), (std::vector<std::string>{"b.txt", "notes.TXT"}));
  SendMessage(files_, LB_RESETCONTENT, 0, 0);
  // DDL_HIDDEN adds the dot file; directories are still left out.
  SendMessage(files_, LB_DIR, DDL_HIDDEN, reinterpret_cast<LPARAM>("*.*"));
  EXPECT_EQ(Items(files_), (std::vector<std::string>{".hidden", "a.doc", "b.txt", "notes.TXT"}));
  SendMessage(files_, LB_RESETCONTENT, 0, 0);
  // A missing directory answers LB_ERR and adds nothing.
  EXPECT_EQ(SendMessage(files_, LB_DIR, 0, reinterpret_cast<LPARAM>("/no/such/dir/*.*")), LB_ERR);
  EXPECT_EQ(SendMessage(files_, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(DirListTest, PathWithAPatternEntersItsDirectoryAndKeepsThePattern) {
  // The pattern follows a backslash, as a Windows-style path would give it, after a POSIX
  // directory.
  std::string given = (root_ / "sub").string() + "\\*.txt";
  ASSERT_TRUE(DlgDirList(parent_, given.data(), kFiles, kPath, 0));
  EXPECT_EQ(fs::current_path(), root_ / "sub");
  EXPECT_EQ(Items(files_), std::vector<std::string>{"inner.txt"});
  EXPECT_STREQ(given.c_str(), "*.txt");
  // Up again through "..", which is a directory, not a pattern.
  std::string up = "..";
  ASSERT_TRUE(DlgDirList(parent_, up.data(), kDirs, kPath, DDL_DIRECTORY | DDL_EXCLUSIVE));
  EXPECT_EQ(fs::current_path(), root_);
  std::string missing = (root_ / "nowhere" / "*.*").string();
  // The call fails, and the current directory stays where it was.
  EXPECT_FALSE(DlgDirList(parent_, missing.data(), kDirs, kPath, DDL_DIRECTORY));
  EXPECT_EQ(fs::current_path(), root_);
}

TEST_F(DirListTest, SelectionReadsBackAsFileDirectoryOrPlace) {
  const char* previous = getenv("HOME");
  const std::string savedHome = previous ? previous : "";
  // HOME is set so that the home entry reads back as a known path with a trailing slash.
  setenv("HOME", "/home/ann", 1);
  const std::string home = "/home/ann/";
  std::string given = root_.string();
  ASSERT_TRUE(DlgDirList(parent_, given.data(), kDirs, kPath, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE));
  SendMessage(files_, LB_DIR, 0, reinterpret_cast<LPARAM>("*.*"));
  // Prefilled so the check can see that a call with no selection leaves the buffer untouched.
  char out[128] = "unchanged";
  EXPECT_FALSE(DlgDirSelect(parent_, out, kDirs));   // nothing selected
  EXPECT_STREQ(out, "unchanged");
  struct Case {
    HWND list;
    int id;
    const char* entry;
    const char* expected;
    BOOL isDirectory;
  };
  // Directories come back without brackets and with a trailing backslash, and places come back as
  // their path, all answering TRUE; a file comes back as listed, answering FALSE.
  const Case cases[] = {
      {dirs_, kDirs, "[sub]", "sub\\", TRUE},
      {dirs_, kDirs, "[..]", "..\\", TRUE},
      {dirs_, kDirs, "[-/-]", "/", TRUE},
      {dirs_, kDirs, "[-~-]", home.c_str(), TRUE},
      {files_, kFiles, "notes.TXT", "notes.TXT", FALSE},
  };
  for (const Case& c : cases) {
    const LRESULT index = SendMessage(c.list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.entry));
    ASSERT_GE(index, 0) << c.entry;
    SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    EXPECT_EQ(DlgDirSelect(parent_, out, c.id), c.isDirectory) << c.entry;
    EXPECT_STREQ(out, c.expected);
  }
  char tiny[3] = {};
  // notes.TXT is still selected: with room for 3 bytes, only "no" and the zero are copied, and the
  // answer is FALSE because it is a file.
  EXPECT_FALSE(DlgDirSelectEx(parent_, tiny, sizeof tiny, kFiles));
  EXPECT_STREQ(tiny, "no");
  if (previous) setenv("HOME", savedHome.c_str(), 1);
}

TEST(DirListPattern, SplitsDirectoryAndWildcard) {
  struct Case {
    const char* given;
    const char* directory;
    const char* pattern;
  };
  // The separator between a directory and a pattern is dropped ("c:\\docs"), but a root separator
  // stays ("\\", "c:\\"); a lone "." or ".." is a directory, and an empty or pattern-less input
  // gets "*.*".
  const Case cases[] = {
      {"*.txt", "", "*.txt"},           {"", "", "*.*"},
      {".", ".", "*.*"},                {"..", "..", "*.*"},
      {"c:\\docs\\*.t?t", "c:\\docs", "*.t?t"}, {"c:*.txt", "c:", "*.txt"},
      {"\\*.txt", "\\", "*.txt"},       {"c:\\*.*", "c:\\", "*.*"},
      {"/", "/", "*.*"},
  };
  for (const Case& c : cases) {
    const DirListPattern split = SplitDirListPattern(c.given);
    EXPECT_EQ(split.directory, c.directory) << c.given;
    EXPECT_EQ(split.pattern, c.pattern) << c.given;
  }
}

}  // namespace
}  // namespace telvane::controls::testing
