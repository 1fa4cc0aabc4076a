// Which office a program serves: the share it lives on, or for a program installed on a desk the
// office named by TELVANE_OFFICE or /etc/telvane.conf.
#include "store/office_setting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "store_fixture.h"

namespace telvane::store {
namespace {

// The cases show the rule: only a program whose own folder is named exactly bin counts.
// "/tmp/root/usr/bin/zelk" passes, while "/srv/cabin/zelk", "/srv/bin2/zelk", a bare "/bin", a
// name without a folder and a file at the root all fail.
TEST(OfficeSetting, SystemFolderIsABinFolder) {
  struct Case {
    const char* path;
    bool system;
  };
  for (const Case& c : {Case{"/usr/bin/zelk", true}, Case{"/usr/local/bin/zsetup", true},
                        Case{"/bin/zelk", true}, Case{"/tmp/root/usr/bin/zelk", true},
                        Case{"/srv/phone/zelk", false}, Case{"/srv/cabin/zelk", false},
                        Case{"/srv/bin2/zelk", false}, Case{"/bin", false}, Case{"zelk", false},
                        Case{"/zelk", false}}) {
    EXPECT_EQ(InSystemFolder(c.path), c.system) << c.path;
  }
}

// Each test gets an empty office folder inside the temporary directory. The configuration path
// stays unwritten until Config is called.
class OfficeSettingFiles : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    office_ = dir() + "office";
    // The office must exist, since FindOffice refuses a missing folder, as
    // ProblemsAreSaidNotGuessed shows.
    ASSERT_EQ(::mkdir(office_.c_str(), 0755), 0);
    config_ = dir() + "telvane.conf";
  }
  // Binary mode keeps "\r\n" in the text byte for byte, so the CRLF case really reaches
  // FindOffice.
  void Config(const std::string& text) { std::ofstream(config_, std::ios::binary) << text; }
  // A path in a bin folder sends FindOffice to the variable and the configuration file instead of
  // the program's own folder.
  Office Installed(const char* variable) { return FindOffice("/usr/bin/zelk", variable, config_); }

  std::string office_;
  std::string config_;
};

// A program outside a bin folder serves its own folder, with a trailing slash. It does so even
// though both the variable and the file name a valid office here.
TEST_F(OfficeSettingFiles, ProgramOnAShareServesItsOwnFolderWhateverTheSetting) {
  Config("office=" + office_ + "\n");
  const Office found = FindOffice("/srv/phone/zelk", office_.c_str(), config_);
  EXPECT_EQ(found.dir, "/srv/phone/");
  EXPECT_EQ(found.problem, "");
}

TEST_F(OfficeSettingFiles, VariableComesBeforeTheFile) {
  const std::string other = dir() + "other";
  ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
  Config("office=" + other + "\n");
  EXPECT_EQ(Installed(office_.c_str()).dir, office_ + "/");
  // A name that already ends in '/' gets no second slash.
  EXPECT_EQ(Installed((office_ + "/").c_str()).dir, office_ + "/");
  // An empty variable names nothing: the file counts.
  EXPECT_EQ(Installed("").dir, other + "/");
  // A null variable, like an empty one, leaves the choice to the file.
  EXPECT_EQ(Installed(nullptr).dir, other + "/");
}

// Every case must give office_ plus '/'. Together they show that the key ignores letter case,
// blanks and a final CR are trimmed, quotes are stripped, and lines starting with # or ; are
// skipped, as are lines that are no setting. When office appears twice, the later line wins.
TEST_F(OfficeSettingFiles, FileSyntax) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"plain", "office=" + office_ + "\n"},
      {"no final newline", "office=" + office_},
      {"blanks, CRLF and letter case", "  Office  =  " + office_ + "  \r\n"},
      {"quoted", "office=\"" + office_ + "\"\n"},
      {"comments and other keys", "# office=/nowhere\n; office=/nowhere\n\nlanguage=en\n"
                                  "not a setting\noffice=" + office_ + "\n"},
      {"the last one counts", "office=/nowhere\noffice=" + office_ + "\n"},
  };
  for (const Case& c : cases) {
    Config(c.text);
    const Office found = Installed(nullptr);
    EXPECT_EQ(found.dir, office_ + "/") << c.name << ": " << found.problem;
  }
}

TEST_F(OfficeSettingFiles, ProblemsAreSaidNotGuessed) {
  std::ofstream(dir() + "plain-file") << "x";
  struct Case {
    const char* name;
    const char* variable;
    std::string config;   // written when not empty
    std::string expected;
  };
  const Case cases[] = {
      {"nothing set", nullptr, "", "No office is set for the programs installed on this desk."},
      {"file without office", nullptr, "# office=/srv/phone\n",
       "No office is set for the programs installed on this desk."},
      {"empty office", nullptr, "office=\n", "No office is set"},
      {"relative variable", "phone", "", "The office directory phone named in TELVANE_OFFICE is "
                                         "not an absolute path (one starting with /)."},
      {"relative in the file", nullptr, "office=phone\n", " is not an absolute path"},
      {"missing folder", "/nowhere/phone", "",
       "The office directory /nowhere/phone named in TELVANE_OFFICE cannot be used: No such "
       "file or directory."},
      {"a file, not a folder", nullptr, "office=" + dir() + "plain-file\n", " is not a directory."},
  };
  for (const Case& c : cases) {
    // The file is removed first so one case's configuration cannot leak into the next; "nothing
    // set" needs no file at all.
    std::remove(config_.c_str());
    if (!c.config.empty()) Config(c.config);
    const Office found = Installed(c.variable);
    EXPECT_EQ(found.dir, "") << c.name;
    // Only a fragment of the message is checked, so cases can match just the part they are about.
    EXPECT_NE(found.problem.find(c.expected), std::string::npos) << c.name << ": " << found.problem;
  }
}

// Opening a FIFO for reading blocks until a writer appears, so the file's type must be checked
// first. If it were not, this test would hang instead of failing.
TEST_F(OfficeSettingFiles, ConfigurationThatIsNoFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(config_.c_str(), 0644), 0);
  const Office fifo = Installed(nullptr);
  EXPECT_EQ(fifo.dir, "");
  EXPECT_EQ(fifo.problem, config_ + " is not a file.");
}

TEST(OfficeSetting, WithoutItsOwnFileAProgramHasNoOffice) {
  // An empty program path ends the search before the configuration is looked at.
  const Office found = FindOffice("", nullptr, "/etc/telvane.conf");
  EXPECT_EQ(found.dir, "");
  EXPECT_EQ(found.problem, "The program cannot find its own file.");
}

}  // namespace
}  // namespace telvane::store
