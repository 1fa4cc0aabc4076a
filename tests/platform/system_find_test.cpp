// DOS directory listings: wildcards, attributes, "." and "..", the listing's lifetime.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/system/system.h"
#include "tests/platform/system_fixture.h"

namespace {

// The fixture adds five files, including a dot-named file and a long name with spaces, plus a
// plain directory and a dot-named directory.
class FindFirst : public SystemDirTest {
 protected:
  void SetUp() override {
    SystemDirTest::SetUp();
    WriteFile(root_ / "x.msg", "12345");
    WriteFile(root_ / "017S0001.MSG", std::string(512, 'm'));
    WriteFile(root_ / "USER", "header!!");
    WriteFile(root_ / ".hidden.msg", "");
    WriteFile(root_ / "long name of a letter.txt", "");
    std::filesystem::create_directory(root_ / "USER000A");
    std::filesystem::create_directory(root_ / ".cache");
  }

  // Collects names until a call returns nonzero. After the last entry the listing must already be
  // released, without any _dos_findclose call.
  static std::vector<std::string> Names(const std::string& pattern, unsigned attributes) {
    std::vector<std::string> names;
    find_t entry;
    for (unsigned rc = _dos_findfirst(pattern.c_str(), attributes, &entry); rc == 0; rc = _dos_findnext(&entry)) {
      names.emplace_back(entry.name);
    }
    EXPECT_FALSE(entry.listing) << "the listing is released at its end";
    return names;
  }
};

using List = std::vector<std::string>;

TEST_F(FindFirst, SelectsByWildcardAndAttributes) {
  struct Case {
    const char* pattern;
    unsigned attributes;
    List expected;
  };
  // The expected lists are in byte order. FA_NORMAL gives files only. FA_HIDDEN adds names
  // starting with a dot, and FA_DIREC adds directories together with "." and "..", which are not
  // treated as hidden. "*" and "*.*" select the same names.
  const Case cases[] = {
      {"*.MSG", FA_NORMAL, {"017S0001.MSG", "x.msg"}},
      {"*.msg", FA_NORMAL | FA_HIDDEN, {".hidden.msg", "017S0001.MSG", "x.msg"}},
      {"*.*", FA_NORMAL, {"017S0001.MSG", "USER", "long name of a letter.txt", "x.msg"}},
      {"*", FA_NORMAL, {"017S0001.MSG", "USER", "long name of a letter.txt", "x.msg"}},
      {"*.*", FA_DIREC, {".", "..", "017S0001.MSG", "USER", "USER000A", "long name of a letter.txt", "x.msg"}},
      {"*.*", FA_DIREC | FA_HIDDEN,
       {".", "..", ".cache", ".hidden.msg", "017S0001.MSG", "USER", "USER000A", "long name of a letter.txt", "x.msg"}},
      {"user*", FA_DIREC, {"USER", "USER000A"}},
      {"USER.*", FA_NORMAL, {"USER"}},               // no extension matches ".*"
      {"?.MSG", FA_NORMAL, {"x.msg"}},
      {"???S????.MSG", FA_NORMAL, {"017S0001.MSG"}},
      {"*.TXT", FA_NORMAL, {"long name of a letter.txt"}},
      {"*.DAT", FA_NORMAL, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(c.pattern, c.attributes), c.expected) << c.pattern << " " << c.attributes;
}

// DOS date layout: year − 1980 in bits 9 to 15, month in bits 5 to 8. For example, 0x5A21 gives 45
// + 1980 = 2025, month 1. The hour is bits 11 to 15 of wr_time. Mode 0444 shows up as FA_RDONLY.
TEST_F(FindFirst, ReportsAttributesSizeAndDosTimestamps) {
  chmod((root_ / "USER").c_str(), 0444);
  find_t entry;
  ASSERT_EQ(_dos_findfirst("USER*", FA_DIREC, &entry), 0u);
  EXPECT_STREQ(entry.name, "USER");
  EXPECT_EQ(entry.size, 8u);
  EXPECT_TRUE(entry.attrib & FA_RDONLY);
  EXPECT_FALSE(entry.attrib & FA_DIREC);
  const unsigned year = 1980 + (entry.wr_date >> 9);
  const unsigned month = (entry.wr_date >> 5) & 15;
  EXPECT_GE(year, 2020u);
  EXPECT_TRUE(month >= 1 && month <= 12);
  EXPECT_LT(entry.wr_time >> 11, 24);
  ASSERT_EQ(_dos_findnext(&entry), 0u);
  EXPECT_STREQ(entry.name, "USER000A");
  EXPECT_EQ(entry.attrib & FA_DIREC, FA_DIREC);
  // A directory reports size 0.
  EXPECT_EQ(entry.size, 0u);
  EXPECT_NE(_dos_findnext(&entry), 0u);
}

// The directory part may carry a drive, backslashes and another case. A trailing backslash with no
// name lists every entry.
TEST_F(FindFirst, DirectoryPartMayBeWrittenTheDosWay) {
  WriteFile(root_ / "USER000A" / "001A0002.MSG", "m");
  std::string pattern = "C:" + root_.string() + "\\user000a\\*.msg";
  EXPECT_EQ(Names(pattern, FA_NORMAL), List{"001A0002.MSG"});
  EXPECT_EQ(Names("USER000A\\*.*", FA_DIREC), (List{".", "..", "001A0002.MSG"}));
  EXPECT_EQ(Names("USER000A\\", FA_NORMAL), List{"001A0002.MSG"});   // no wildcard: every name
}

// Expects the root listing to hold no dot entries and to hold "tmp" exactly once.
TEST_F(FindFirst, RootHasNoDotEntries) {
  const List names = Names("C:\\*.*", FA_DIREC);
  EXPECT_EQ(std::count(names.begin(), names.end(), ".."), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "."), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "tmp"), 1);
}

TEST_F(FindFirst, FailsForNothingFoundAndMissingDirectories) {
  find_t entry;
  EXPECT_NE(_dos_findfirst("*.DAT", FA_NORMAL, &entry), 0u);
  EXPECT_NE(_dos_findfirst("NOWHERE\\*.*", FA_DIREC, &entry), 0u);
  EXPECT_NE(_dos_findfirst("D:\\*.*", FA_DIREC, &entry), 0u);
  // _dos_findnext fails after a failed _dos_findfirst.
  EXPECT_NE(_dos_findnext(&entry), 0u);
}

// _dos_findclose releases the listing and clears it, after which _dos_findnext fails.
TEST_F(FindFirst, AbandonedListingIsReleased) {
  find_t entry;
  ASSERT_EQ(_dos_findfirst("*.*", FA_NORMAL, &entry), 0u);
  EXPECT_TRUE(entry.listing);
  EXPECT_EQ(_dos_findclose(&entry), 0u);
  EXPECT_FALSE(entry.listing);
  EXPECT_NE(_dos_findnext(&entry), 0u);
  // A new listing on the same structure replaces an unfinished one.
  ASSERT_EQ(_dos_findfirst("*.*", FA_NORMAL, &entry), 0u);
  ASSERT_EQ(_dos_findfirst("USER", FA_NORMAL, &entry), 0u);
  EXPECT_STREQ(entry.name, "USER");
  EXPECT_NE(_dos_findnext(&entry), 0u);
}

// Deleting files while the listing runs must not lose entries, or _rmdir would find the folder
// still holding files.
TEST_F(FindFirst, DeletingEveryFileFoundEmptiesTheFolder) {
  std::filesystem::path folder = root_ / "USER000B";
  for (const char* name : {"USER", "USER.NEW", "001A0001.MSG", "001A0002.MSG"}) WriteFile(folder / name, "x");
  find_t entry;
  const std::string prefix = "USER000B\\";
  for (unsigned rc = _dos_findfirst((prefix + "*.*").c_str(), FA_NORMAL, &entry); rc == 0; rc = _dos_findnext(&entry)) {
    EXPECT_EQ(_unlink((prefix + entry.name).c_str()), 0) << entry.name;
  }
  EXPECT_EQ(_rmdir("USER000B"), 0);
}

TEST(MatchesWildcard, MatchesLikeDos) {
  using telvane::system::MatchesWildcard;
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // "*.MSG" needs the whole rest of the name to match, so "x.msg.bak" fails. "NOTE.*" also matches
  // a name with no extension. "*A*B" has to try later A's. \xC9 and \xE9 match as the two cases of
  // the same code page 1252 letter.
  const Case cases[] = {
      {"*.*", "README", true},     {"*.*", "a.b.c", true},       {"*.MSG", "x.msg", true},
      {"*.MSG", "x.msg.bak", false}, {"*.MSG", "MSG", false},    {"A?C", "abc", true},
      {"A?C", "ac", false},        {"*A*B", "xxAyyAzzB", true},  {"*.t*", "note.TXT", true},
      {"NOTE.*", "note", true},    {"NOTE.*", "notes", false},   {"caf\xC9", "caf\xE9", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
