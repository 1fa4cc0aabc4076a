// Profile files: reading, writing, deleting, and keeping the rest of the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/system.h"
#include "tests/platform/system_fixture.h"
#include "tests/support/watchdog.h"

namespace {

// Get reads into a 256-byte buffer with "none" as the default, so a missing key can be told apart
// from an empty value.
class Profile : public SystemDirTest {
 protected:
  std::string Get(const char* section, const char* key, const char* fallback = "none", const char* file = "ZELK.INI") {
    char buffer[256];
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file);
    return buffer;
  }
  // A NUL-separated list as a vector.
  static std::vector<std::string> List(const char* buffer, int length) {
    std::vector<std::string> names;
    // Each name is followed by one NUL, so the step is its length plus one. The returned length
    // leaves out the final NUL. For "one\0two\0\0" with length 8: i=0 gives "one", i=4 gives
    // "two", and i=8 stops.
    for (int i = 0; i < length;) {
      names.emplace_back(buffer + i);
      i += static_cast<int>(names.back().size()) + 1;
    }
    return names;
  }
  // A bare file name resolves inside the Windows directory.
  std::filesystem::path ZelkIni() const { return windir_ / "ZELK.INI"; }
};

TEST_F(Profile, WritesReadsAndOverwritesInTheWindowsDirectory) {
  // The read comes before any file exists. It must fall back to the default and must not create
  // the Windows directory, which the next check confirms.
  EXPECT_EQ(Get("Telvane", "UserName", "ZELK"), "ZELK");   // no file yet
  EXPECT_FALSE(std::filesystem::exists(windir_));
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", "Ann Lee", "ZELK.INI"));
  EXPECT_TRUE(std::filesystem::exists(ZelkIni()));
  // Masking with perms::all keeps only the rwx bits. The directory made by the first write must be
  // 0700.
  EXPECT_EQ(std::filesystem::status(windir_).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  EXPECT_EQ(Get("Telvane", "UserName"), "Ann Lee");
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", "Bob", "ZELK.INI"));
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "NewMessageDelayTime", "45", "ZELK.INI"));
  EXPECT_EQ(Get("Telvane", "UserName"), "Bob");
  // An existing key is replaced on its own line. A new key goes at the end of its section, and the
  // file ends with LF.
  EXPECT_EQ(ReadFile(ZelkIni()), "[Telvane]\nUserName=Bob\nNewMessageDelayTime=45\n");
  EXPECT_EQ(GetPrivateProfileInt("Telvane", "NewMessageDelayTime", 30, "ZELK.INI"), 45u);
}

TEST_F(Profile, SectionsAndKeysMatchWithoutRegardToCase) {
  // Matching ignores case, and blanks around the key and the value are trimmed on reading. Writing
  // keeps the file's spelling of section and key but writes the line without blanks.
  WriteFile(ZelkIni(), "[TELVANE]\nusername = Ann Lee \n[Other]\nUserName=x\n");
  EXPECT_EQ(Get("telvane", "USERNAME"), "Ann Lee");
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", "Bob", "zelk.ini"));
  EXPECT_EQ(ReadFile(ZelkIni()), "[TELVANE]\nusername=Bob\n[Other]\nUserName=x\n");
}

TEST_F(Profile, KeepsCommentsAndEverythingElseWhenWriting) {
  const std::string before =
      "; settings of this workstation\r\n"
      "[Telvane]\r\n"
      "UserName=Ann\r\n"
      "; how often to look\r\n"
      "NewMessageDelayTime=30\r\n"
      "\r\n"
      "[User Message Types]\r\n"
      "1=Urgent\r\n";
  WriteFile(ZelkIni(), before);
  // The new key must land after NewMessageDelayTime and before the blank line that ends the
  // section. It must use the file's CRLF ending, and the comment lines must stay where they are.
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "NewMessageDelayTime", "60", "ZELK.INI"));
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "NotifySystemModal", "1", "ZELK.INI"));
  EXPECT_EQ(ReadFile(ZelkIni()),
            "; settings of this workstation\r\n"
            "[Telvane]\r\n"
            "UserName=Ann\r\n"
            "; how often to look\r\n"
            "NewMessageDelayTime=60\r\n"
            "NotifySystemModal=1\r\n"
            "\r\n"
            "[User Message Types]\r\n"
            "1=Urgent\r\n");
}

TEST_F(Profile, StrayCarriageReturnsNeverHideAValueJustWritten) {
  // A section line ending in two CRs before its LF, in a file of LF line ends: the section is
  // the same when read and when written back, so the value written is the one read.
  WriteFile(ZelkIni(), "; settings\n[Telvane\r\r\nUserName=Old\nNewMessageDelayTime=30\r\r");
  EXPECT_EQ(Get("Telvane", "UserName"), "Old");
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", "Ann Lee", "ZELK.INI"));
  EXPECT_EQ(Get("Telvane", "UserName"), "Ann Lee");
  EXPECT_EQ(Get("Telvane", "NewMessageDelayTime"), "30");
  // After the write, the stray CRs are gone and a final LF is added.
  EXPECT_EQ(ReadFile(ZelkIni()), "; settings\n[Telvane\nUserName=Ann Lee\nNewMessageDelayTime=30\n");
}

TEST_F(Profile, APipeInPlaceOfTheFileReadsAsDefaultsAndIsNotWritten) {
  const telvane::test::Watchdog watchdog(30);   // an open that waits on the pipe ends the test
  std::filesystem::create_directories(windir_);
  // A FIFO named like the profile must not block the open. Reads give the defaults, the write
  // fails, and the FIFO is still there afterwards.
  ASSERT_EQ(::mkfifo(ZelkIni().c_str(), 0666), 0);
  EXPECT_EQ(Get("Telvane", "UserName", "ZELK"), "ZELK");
  EXPECT_EQ(GetPrivateProfileInt("Telvane", "NewMessageDelayTime", 30, "ZELK.INI"), 30u);
  EXPECT_FALSE(WritePrivateProfileString("Telvane", "UserName", "Ann Lee", "ZELK.INI"));
  EXPECT_TRUE(std::filesystem::is_fifo(ZelkIni()));
}

TEST_F(Profile, ReadsPastAByteOrderMarkAndKeepsIt) {
  WriteFile(ZelkIni(), "\xEF\xBB\xBF[Telvane]\nUserName=Ann\n");
  EXPECT_EQ(Get("Telvane", "UserName"), "Ann");
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", "Bob", "ZELK.INI"));
  // The byte order mark is skipped when looking for the first section and is written back in front
  // of the file.
  EXPECT_EQ(ReadFile(ZelkIni()), "\xEF\xBB\xBF[Telvane]\nUserName=Bob\n");
}

TEST_F(Profile, DeletesKeysAndSections) {
  WriteFile(ZelkIni(), "[Telvane]\nUserName=Ann\nNewMessageDelayTime=30\n\n[User Message Types]\n1=Urgent\n2=Call\n[Last]\nk=v\n");
  // A null value deletes only that key.
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", nullptr, "ZELK.INI"));
  EXPECT_EQ(Get("Telvane", "UserName"), "none");
  // A null key deletes the whole section, found without regard to case, down to the next section.
  // The blank line before the deleted section is kept, as the expected text shows.
  ASSERT_TRUE(WritePrivateProfileString("user message types", nullptr, nullptr, "ZELK.INI"));
  EXPECT_EQ(Get("User Message Types", "1"), "none");
  EXPECT_EQ(ReadFile(ZelkIni()), "[Telvane]\nNewMessageDelayTime=30\n\n[Last]\nk=v\n");
  // Deleting what is not there changes nothing and succeeds.
  EXPECT_TRUE(WritePrivateProfileString("Missing", nullptr, nullptr, "ZELK.INI"));
  EXPECT_TRUE(WritePrivateProfileString("Telvane", "Missing", nullptr, "ZELK.INI"));
  EXPECT_EQ(ReadFile(ZelkIni()), "[Telvane]\nNewMessageDelayTime=30\n\n[Last]\nk=v\n");
  // ...and creates no file.
  EXPECT_TRUE(WritePrivateProfileString("Telvane", nullptr, nullptr, "OTHER.INI"));
  EXPECT_FALSE(std::filesystem::exists(windir_ / "OTHER.INI"));
}

TEST_F(Profile, ReadsIntegersLikeTheClassicFunction) {
  // Traced outcomes: leading blanks are skipped, and digits stop at the first other character
  // ("55zz" gives 55). A leading minus gives 0. An empty value falls back to the default, 30.
  // Overflow gives 0xFFFFFFFF, and surrounding quotes are dropped.
  WriteFile(ZelkIni(), "[T]\nplain=45\nblank= 7 \ntrailing=55zz\nword=abc\nnegative=-5\nempty=\nhuge=99999999999\nquoted=\"12\"\n");
  struct Case {
    const char* key;
    UINT expected;
  };
  const Case cases[] = {
      {"plain", 45}, {"blank", 7}, {"trailing", 55}, {"word", 0}, {"negative", 0},
      {"empty", 30}, {"missing", 30}, {"huge", 0xFFFFFFFFu}, {"quoted", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("T", c.key, 30, "ZELK.INI"), c.expected) << c.key;
}

TEST_F(Profile, ListsKeysAndSectionsWhenNotNamed) {
  WriteFile(ZelkIni(), "[A]\none=1\n; note\ntwo=2\nONE=again\n[B]\n[a]\nthree=3\n");
  char buffer[64];
  // With a null key the result is the section's key names. The comment line is skipped, and ONE is
  // dropped as a repeat of one. Only the first section matching "a" counts, so three from the
  // later [a] is absent. "one\0two\0" gives length 8 with a NUL at index 8.
  int length = GetPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, "ZELK.INI");
  EXPECT_EQ(length, 8);
  EXPECT_EQ(buffer[length], '\0');
  EXPECT_EQ(List(buffer, length), (std::vector<std::string>{"one", "two"}));
  // With a null section the result is the section names. The later [a] repeats [A] and is left
  // out.
  length = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, "ZELK.INI");
  EXPECT_EQ(List(buffer, length), (std::vector<std::string>{"A", "B"}));
  // A list cut to fit holds whole names only and still ends with two NULs.
  std::memset(buffer, 'x', sizeof buffer);
  // With size 7, "one\0" fits but "two" does not. The call returns 5, the rest of the 7 bytes
  // become NUL, and byte 7 stays 'x'.
  length = GetPrivateProfileString("A", nullptr, "", buffer, 7, "ZELK.INI");
  EXPECT_EQ(length, 5);
  EXPECT_EQ(std::string(buffer, 8), std::string("one\0\0\0\0x", 8));
  // With size 4 even "one" plus its list terminator does not fit. All four bytes become NUL, and 2
  // is returned.
  length = GetPrivateProfileString("A", nullptr, "", buffer, 4, "ZELK.INI");
  EXPECT_EQ(length, 2);
  EXPECT_EQ(std::string(buffer, 4), std::string("\0\0\0\0", 4));
}

TEST_F(Profile, CutsValuesToTheBuffer) {
  WritePrivateProfileString("Telvane", "UserName", "Ann Lee", "ZELK.INI");
  char buffer[5] = "xxxx";
  // "Ann Lee" is cut to size minus one characters, "Ann ", and that length is returned.
  EXPECT_EQ(GetPrivateProfileString("Telvane", "UserName", "", buffer, sizeof buffer, "ZELK.INI"), 4);
  EXPECT_STREQ(buffer, "Ann ");
  // A null default reads as an empty string.
  EXPECT_EQ(GetPrivateProfileString("Telvane", "Missing", nullptr, buffer, sizeof buffer, "ZELK.INI"), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Profile, ValuesKeepTheirBlanksAndQuotesOverARoundTrip) {
  // Each value must come back byte for byte: blanks, quotes, the empty string, '=' and ';' inside
  // the value, and a 1252 byte above 0x7F.
  for (const char* value : {"  padded  ", "\"quoted\"", "'single'", "", "a=b;c", "caf\xE9"}) {
    ASSERT_TRUE(WritePrivateProfileString("S", "k", value, "ZELK.INI"));
    EXPECT_EQ(Get("S", "k"), value);
  }
}

TEST_F(Profile, RefusesTextThatWouldBreakTheFile) {
  // A value with a line break, a key with '=', a section with ']' and an empty key are each
  // refused. None of them creates the file.
  EXPECT_FALSE(WritePrivateProfileString("Telvane", "UserName", "Ann\r\n[Evil]\r\nx=1", "ZELK.INI"));
  EXPECT_FALSE(WritePrivateProfileString("Telvane", "User=Name", "x", "ZELK.INI"));
  EXPECT_FALSE(WritePrivateProfileString("Tel]vane", "UserName", "x", "ZELK.INI"));
  EXPECT_FALSE(WritePrivateProfileString("Telvane", "", "x", "ZELK.INI"));
  EXPECT_FALSE(std::filesystem::exists(ZelkIni()));
}

TEST_F(Profile, WritesThroughATemporaryFileAndKeepsTheMode) {
  WriteFile(ZelkIni(), "[Telvane]\nUserName=Ann\n");
  std::filesystem::permissions(ZelkIni(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  struct stat before;
  ASSERT_EQ(stat(ZelkIni().c_str(), &before), 0);
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", "Bob", "ZELK.INI"));
  struct stat after;
  ASSERT_EQ(stat(ZelkIni().c_str(), &after), 0);
  // A new inode means the file was replaced, not rewritten in place. Even so, the 0600 mode must
  // carry over.
  EXPECT_NE(before.st_ino, after.st_ino);   // replaced, not rewritten in place
  EXPECT_EQ(after.st_mode & 0777, 0600u);
  // No temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(windir_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(Profile, WritersInTwoProcessesLoseNoUpdate) {
  constexpr int kKeys = 25;
  // Parent and child write 25 distinct keys each into the same section at the same time. A write
  // that read, changed and replaced the file without coordination could drop the other process's
  // keys.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  const char* who = child == 0 ? "child" : "parent";
  bool allWritten = true;
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = std::string(who) + std::to_string(i);
    // The write comes before the &&, so one failure does not skip the later writes.
    allWritten = WritePrivateProfileString("Shared", key.c_str(), "1", "ZELK.INI") && allWritten;
  }
  // _exit ends the child without running the test framework's exit handling a second time. The
  // exit code reports whether all writes succeeded.
  if (child == 0) _exit(allWritten ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(allWritten);
  for (const char* name : {"child", "parent"}) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = name + std::to_string(i);
      EXPECT_EQ(GetPrivateProfileInt("Shared", key.c_str(), 0, "ZELK.INI"), 1u) << key;
    }
  }
}

TEST_F(Profile, UnwritableDirectoryFailsAndKeepsTheOldFile) {
  // Root ignores directory permissions, so the failure below could not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  WriteFile(ZelkIni(), "[Telvane]\nUserName=Ann\n");
  // With the directory read and execute only, no temporary file can be made beside the profile.
  // The write fails and the old text must survive.
  std::filesystem::permissions(windir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_FALSE(WritePrivateProfileString("Telvane", "UserName", "Bob", "ZELK.INI"));
  // Write permission comes back before checking the contents.
  std::filesystem::permissions(windir_, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadFile(ZelkIni()), "[Telvane]\nUserName=Ann\n");
}

TEST_F(Profile, FileWithAPathIsUsedWhereItIs) {
  // A backslash path is taken relative to the current directory, root_. No missing directory is
  // created, so the first write fails.
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "sub\\my.ini") == FALSE);   // no such directory
  std::filesystem::create_directory(root_ / "sub");
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "sub\\my.ini"));
  EXPECT_EQ(ReadFile(root_ / "sub" / "my.ini"), "[S]\nk=v\n");
  // The full path in other case, /SUB/MY.INI, still finds sub/my.ini, and section and key match
  // without regard to case.
  EXPECT_EQ(Get("s", "K", "none", (root_.string() + "/SUB/MY.INI").c_str()), "v");
}

TEST_F(Profile, WinIniDeviceFallsBackToTheDefaultPrinter) {
  char buffer[128];
  // With no WIN.INI entry and no provider, the device reads as the default, the empty string.
  GetProfileString("windows", "device", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  // The provider supplies the device only when WIN.INI names none; [windows] and device match
  // without regard to case.
  telvane::system::SetDefaultDeviceProvider([] { return std::string("Office,cups,Office"); });
  GetProfileString("Windows", "Device", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Office,cups,Office");
  // A device named in WIN.INI wins over the provider.
  ASSERT_TRUE(WriteProfileString("windows", "device", "PDF,pdf,FILE:/tmp/out.pdf"));
  GetProfileString("windows", "device", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "PDF,pdf,FILE:/tmp/out.pdf");
  EXPECT_TRUE(std::filesystem::exists(windir_ / "WIN.INI"));
  // The provider is shared by the whole process, so it is reset to keep it out of later tests.
  telvane::system::SetDefaultDeviceProvider(nullptr);
}

}  // namespace
