// The autostart entry of "zelk --autostart on": its Exec line carries any user name as one
// argument, and it is written in one step into the user's autostart folder.
#include "client/autostart.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace telvane::client {
namespace {

// Gives the text after "Exec=" on the entry's first such line; a missing line yields "(none)", so
// the failed comparison shows a readable value instead of an empty one.
std::string ExecLine(const std::string& entry) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    // 5 is the length of "Exec=", so only the command itself is returned.
    if (line.starts_with("Exec=")) return line.substr(5);
  }
  return "(none)";
}

TEST(AutostartEntry, ExecQuotesAndEscapesAsDesktopEntriesDo) {
  struct Case {
    const char* program;
    const char* name;
    const char* exec;
  };
  // A name with no space is written bare, while a space, a quote, a semicolon or a backslash puts
  // it in quotes. For R"(a\b)" the backslash takes one backslash of its own under quoting and each
  // of the two is then doubled by the string escape, giving four. "100%" needs no quotes and only
  // its '%' is doubled.
  const Case cases[] = {
      {"/usr/bin/zelk", "", "/usr/bin/zelk"},
      {"/usr/bin/zelk", "Ann", "/usr/bin/zelk Ann"},
      {"/usr/bin/zelk", "Ann Lee", R"(/usr/bin/zelk "Ann Lee")"},
      {"/usr/bin/zelk", "/m Ann Lee", R"(/usr/bin/zelk "/m Ann Lee")"},
      {"/srv/phone office/zelk", "Ann", R"("/srv/phone office/zelk" Ann)"},
      {"/usr/bin/zelk", "José Núñez", R"(/usr/bin/zelk "José Núñez")"},
      // Inside quotes '"', '`', '$' and '\' take a backslash, which the entry's string escape
      // doubles; '%' is doubled so that it is no field code.
      {"/usr/bin/zelk", R"(Ann "Q" Lee)", R"(/usr/bin/zelk "Ann \\"Q\\" Lee")"},
      {"/usr/bin/zelk", "$(rm -rf ~)`x`", R"(/usr/bin/zelk "\\$(rm -rf ~)\\`x\\`")"},
      {"/usr/bin/zelk", R"(a\b)", R"(/usr/bin/zelk "a\\\\b")"},
      {"/usr/bin/zelk", "100%", "/usr/bin/zelk 100%%"},
      {"/usr/bin/zelk", "Ann;Lee", R"(/usr/bin/zelk "Ann;Lee")"},
  };
  // Each case must give an entry. The message after each check is the user name, so a failure
  // points at its case.
  for (const Case& c : cases) {
    const std::optional<std::string> entry = AutostartEntry(c.program, c.name);
    ASSERT_TRUE(entry) << c.name;
    EXPECT_EQ(ExecLine(*entry), c.exec) << c.name;
    // Every entry, whatever the name, must open with the same two header lines. The whole entry is
    // printed on failure.
    EXPECT_TRUE(entry->starts_with("[Desktop Entry]\nType=Application\n")) << *entry;
  }
}

TEST(AutostartEntry, RefusesWhatNoEntryCanCarry) {
  // Each of these names, one of them with a NUL inside it (hence the explicit length of 7), must
  // give no entry at all.
  for (const std::string& name : {std::string("Ann\nExec=evil"), std::string("Ann\tLee"),
                                 std::string("Ann\x7F"), std::string("Ann\xC2\x85"),
                                 std::string("Caf\xE9"), std::string("Ann\0Lee", 7)}) {
    EXPECT_FALSE(AutostartEntry("/usr/bin/zelk", name)) << name;
  }
  // The program path is checked as well as the name.
  EXPECT_FALSE(AutostartEntry("/usr/bin/ze\nlk", "Ann"));
}

// Gives each test a fresh temporary folder and puts XDG_CONFIG_HOME and HOME back afterwards,
// since the tests change them for the whole process.
class AutostartFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the string must be writable and afterwards
    // holds the folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "autostart-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is recorded as nullopt, so TearDown unsets it again instead of setting
      // it to an empty value.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
    std::filesystem::remove_all(root_);
  }
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
  // The names point at the string literals of SetUp, which live as long as the program.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(AutostartFiles, PathFollowsTheConfigurationHome) {
  ::setenv("HOME", "/home/ann", 1);
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(AutostartPath(), "/cfg/autostart/zelk.desktop");
  ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);   // to be ignored, by the rules
  // Falls back to HOME followed by .config, exactly as when the variable is unset.
  EXPECT_EQ(AutostartPath(), "/home/ann/.config/autostart/zelk.desktop");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(AutostartPath(), "/home/ann/.config/autostart/zelk.desktop");
}

TEST_F(AutostartFiles, WrittenWholeIntoNewPrivateFoldersAndReplaced) {
  const std::string path = root() + "/config/autostart/zelk.desktop";
  // An empty result means success. The second write must replace the first and create no error.
  ASSERT_EQ(WriteAutostartEntry(path, "first\n"), "");
  ASSERT_EQ(WriteAutostartEntry(path, "second\n"), "");
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second\n");

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The entry is readable by all, while the configuration folder that was created is private to
  // its owner.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  ASSERT_EQ(::stat((root() + "/config").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(root() + "/config/autostart")) {
    names.push_back(e.path().filename().string());
  }
  // Only the entry must remain in the folder after the write.
  EXPECT_EQ(names, std::vector<std::string>{"zelk.desktop"});   // no temporary file left
}

TEST_F(AutostartFiles, FailureSaysWhat) {
  // A plain file where the config folder belongs makes creating the folders fail.
  std::ofstream(root() + "/config") << "a file where the folder belongs";
  const std::string failed = WriteAutostartEntry(root() + "/config/autostart/zelk.desktop", "x\n");
  // The message names the folder it could not make, followed by the system's error text.
  EXPECT_EQ(failed, "cannot make " + root() + "/config/autostart: Not a directory");
}

}  // namespace
}  // namespace telvane::client
