// Files: OpenFile modes and errors, the _l* functions, paths written the DOS way, directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/system/system.h"
#include "tests/platform/system_fixture.h"
#include "tests/support/watchdog.h"

namespace {

using Files = SystemDirTest;

// OF_CREATE empties an existing file. On success nErrCode is 0 and szPathName holds the full path
// under the test directory.
TEST_F(Files, CreateTruncatesAndReadsBack) {
  WriteFile(root_ / "ZELK.DAT", "old contents that are longer");
  OFSTRUCT ofs;
  HFILE file = OpenFile("ZELK.DAT", &ofs, OF_CREATE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, 0);
  EXPECT_EQ(std::string(ofs.szPathName), Path("ZELK.DAT"));
  EXPECT_EQ(_lwrite(file, "new", 3), 3u);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(ReadFile(root_ / "ZELK.DAT"), "new");

  file = OpenFile("ZELK.DAT", &ofs, OF_READ | OF_SHARE_DENY_NONE);
  ASSERT_NE(file, HFILE_ERROR);
  char buffer[8] = {};
  // _lread returns the count actually read: 3 of 8 here, and 0 once the position is at the end.
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 3u);   // fewer bytes at the end of the file
  EXPECT_STREQ(buffer, "new");
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0u);   // beyond the end
  // A write on a handle opened for reading returns HFILE_ERROR cast to UINT.
  EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(HFILE_ERROR));   // opened for reading only
  _lclose(file);
}

// Trace: seeking to 12 and writing 4 bytes leaves the position at 16, moving back 8 gives 8, and
// seeking to the end gives the length, 16. Moving back 100 would fall before the start, so it
// fails.
TEST_F(Files, ReadWriteSeeksAndUpdatesInPlace) {
  WriteFile(root_ / "USER", std::string(8, '\0') + "AAAABBBB");
  HFILE file = _lopen("USER", OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_llseek(file, 12, SEEK_BEGIN), 12);
  EXPECT_EQ(_lwrite(file, "CCCC", 4), 4u);
  EXPECT_EQ(_llseek(file, -8, SEEK_CURRENT), 8);
  EXPECT_EQ(_llseek(file, 0, SEEK_FROMEND), 16);
  EXPECT_EQ(_llseek(file, -100, SEEK_CURRENT), HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "", 0), 0u);   // writes nothing, truncates nothing
  _lclose(file);
  EXPECT_EQ(ReadFile(root_ / "USER"), std::string(8, '\0') + "AAAACCCC");
}

// The handles are plain descriptors, so a socket pair can be used. Each _lwrite sends one packet.
// Reading 6 bytes takes the 3-byte packets "abc" and "def". The next read gets "gh" and then meets
// the end, because the writer has shut down its side.
TEST(Lread, GathersShortTransfersUntilTheCountOrTheEnd) {
  // A packet socket hands out one packet per read: the reader must keep reading.
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  ASSERT_EQ(_lwrite(pair[1], "abc", 3), 3u);
  ASSERT_EQ(_lwrite(pair[1], "def", 3), 3u);
  ASSERT_EQ(_lwrite(pair[1], "gh", 2), 2u);
  shutdown(pair[1], SHUT_WR);
  char buffer[16] = {};
  EXPECT_EQ(_lread(pair[0], buffer, 6), 6u);
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_EQ(_lread(pair[0], buffer, sizeof buffer), 2u);   // the end comes first
  EXPECT_EQ(_lread(pair[0], buffer, sizeof buffer), 0u);
  _lclose(pair[0]);
  _lclose(pair[1]);
  // Once the descriptor is closed, the read fails with HFILE_ERROR.
  EXPECT_EQ(_lread(pair[0], buffer, 1), static_cast<UINT>(HFILE_ERROR));   // closed handle
}

// OF_EXIST reports success but closes the handle itself, so a second _lclose fails. szPathName
// gives the name as stored on disk ("a.msg"), not as asked. OF_DELETE returns 1.
TEST_F(Files, ExistAndDeleteLeaveNoHandleOpen) {
  WriteFile(root_ / "a.msg", "x");
  OFSTRUCT ofs;
  const HFILE tested = OpenFile("A.MSG", &ofs, OF_EXIST);
  ASSERT_NE(tested, HFILE_ERROR);
  EXPECT_EQ(_lclose(tested), HFILE_ERROR);   // already closed
  EXPECT_EQ(std::string(ofs.szPathName), Path("a.msg"));
  EXPECT_EQ(OpenFile("A.MSG", &ofs, OF_DELETE), 1);
  EXPECT_FALSE(std::filesystem::exists(root_ / "a.msg"));
  EXPECT_EQ(OpenFile("A.MSG", &ofs, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, DOSERR_FILE_NOT_FOUND);
}

TEST_F(Files, ReportsDosErrorCodes) {
  std::filesystem::create_directory(root_ / "dir");
  struct Case {
    const char* path;
    UINT style;
    WORD code;
  };
  // A missing file and a missing directory get different codes, even when creating. A directory
  // opened as a file is refused with access denied. A drive other than C is an invalid drive.
  const Case cases[] = {
      {"missing.dat", OF_READ, DOSERR_FILE_NOT_FOUND},
      {"nodir\\missing.dat", OF_READ, DOSERR_PATH_NOT_FOUND},
      {"nodir\\new.dat", OF_CREATE, DOSERR_PATH_NOT_FOUND},
      {"missing.dat", OF_DELETE, DOSERR_FILE_NOT_FOUND},
      {"dir", OF_READ, DOSERR_ACCESS_DENIED},
      {"dir", OF_DELETE, DOSERR_ACCESS_DENIED},
      {"D:\\ZELK.DAT", OF_READ, DOSERR_INVALID_DRIVE},
  };
  for (const Case& c : cases) {
    OFSTRUCT ofs;
    EXPECT_EQ(OpenFile(c.path, &ofs, c.style), HFILE_ERROR) << c.path;
    EXPECT_EQ(ofs.nErrCode, c.code) << c.path;
  }
}

// Opening a FIFO with no other end could block, so the watchdog ends a hung test. Every mode must
// fail with access denied, and the FIFO must still exist afterwards rather than be replaced by a
// new file.
TEST_F(Files, APipeIsRefusedAtOnceAndNeverTruncated) {
  const telvane::test::Watchdog watchdog(30);   // an open that waits on the pipe ends the test
  ASSERT_EQ(::mkfifo((root_ / "pipe.dat").c_str(), 0666), 0);
  for (UINT style : {UINT{OF_READ}, UINT{OF_READWRITE}, UINT{OF_WRITE}, UINT{OF_CREATE}, UINT{OF_EXIST}}) {
    OFSTRUCT ofs;
    EXPECT_EQ(OpenFile("pipe.dat", &ofs, style), HFILE_ERROR) << style;
    EXPECT_EQ(ofs.nErrCode, DOSERR_ACCESS_DENIED) << style;
  }
  EXPECT_EQ(_lcreat("pipe.dat", 0), HFILE_ERROR);
  EXPECT_TRUE(std::filesystem::is_fifo(root_ / "pipe.dat"));
}

TEST_F(Files, DosPathsFindFilesWithoutRegardToCase) {
  WriteFile(root_ / "phone" / "User000A" / "USER", "header!!");
  // Turns the test directory into a DOS path: drive prefix, backslashes, and directory names in
  // another case.
  std::string backslashed = "C:" + root_.string() + "\\PHONE\\USER000A\\user";
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  OFSTRUCT ofs;
  HFILE file = OpenFile(backslashed.c_str(), &ofs, OF_READ);
  ASSERT_NE(file, HFILE_ERROR) << backslashed;
  // szPathName reports the on-disk spelling of each component.
  EXPECT_EQ(std::string(ofs.szPathName), Path("phone/User000A/USER"));
  char buffer[9] = {};
  EXPECT_EQ(_lread(file, buffer, 8), 8u);
  EXPECT_STREQ(buffer, "header!!");
  _lclose(file);

  // A new file in a directory spelled in another case lands in that directory, as written.
  file = OpenFile("PHONE\\USER000A\\USER.NEW", &ofs, OF_CREATE);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  EXPECT_TRUE(std::filesystem::exists(root_ / "phone" / "User000A" / "USER.NEW"));
}

// The code page 1252 name "r\xE9sum\xE9" is stored in UTF-8 as \xC3\xA9. Opening it with
// upper-case \xC9 finds it, so case folding also covers letters beyond ASCII.
TEST_F(Files, NamesBeyondAsciiAreUtf8OnDisk) {
  HFILE file = _lcreat("r\xE9sum\xE9.txt", 0);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  EXPECT_TRUE(std::filesystem::exists(root_ / "r\xC3\xA9sum\xC3\xA9.txt"));
  EXPECT_NE(_lopen("R\xC9SUM\xC9.TXT", OF_READ), HFILE_ERROR);
}

// _mkdir fails on an existing directory. _rename overwrites its target. _rmdir fails while the
// directory is not empty. Every name is matched in any case.
TEST_F(Files, DirectoryOperationsTranslatePaths) {
  EXPECT_EQ(_mkdir("USER0001"), 0);
  EXPECT_EQ(_mkdir("USER0001"), -1);   // exists
  WriteFile(root_ / "USER0001" / "USER.NEW", "new");
  WriteFile(root_ / "USER0001" / "USER", "old");
  EXPECT_EQ(_rename("USER0001\\USER.NEW", "user0001\\USER"), 0);   // replaces the old file
  EXPECT_EQ(ReadFile(root_ / "USER0001" / "USER"), "new");
  EXPECT_EQ(_rmdir("USER0001"), -1);   // not empty
  EXPECT_EQ(_unlink("USER0001\\user"), 0);
  EXPECT_EQ(_rmdir("user0001"), 0);
  EXPECT_FALSE(std::filesystem::exists(root_ / "USER0001"));
}

// _chdir matches "DOCS" to "Docs", and _getcwd reports the on-disk spelling. With a buffer of 3,
// _getcwd returns null. _fullpath resolves ".." and "." against the current directory even though
// the file does not exist.
TEST_F(Files, CurrentDirectoryAndDrive) {
  std::filesystem::create_directory(root_ / "Docs");
  char cwd[512];
  ASSERT_EQ(_chdir("DOCS"), 0);
  ASSERT_NE(_getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), Path("Docs"));
  EXPECT_EQ(_getcwd(cwd, 3), nullptr);   // does not fit
  char full[512];
  ASSERT_NE(_fullpath(full, "..\\notes\\.\\note.txt", sizeof full), nullptr);
  EXPECT_EQ(std::string(full), Path("notes/note.txt"));
  // "C:\" is the filesystem root "/". Drive 3 is C, counting A as 1, and it is the only drive
  // accepted.
  ASSERT_EQ(_chdir("C:\\"), 0);
  ASSERT_NE(_getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(cwd, "/");
  EXPECT_EQ(_getdrive(), 3);
  EXPECT_EQ(_chdrive(3), 0);
  EXPECT_EQ(_chdrive(4), -1);
  EXPECT_EQ(_chdir("D:\\"), -1);
}

TEST_F(Files, ModuleFileNameIsTheRunningProgram) {
  char path[4096];
  const int length = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical("/proc/self/exe"));
  char small[8];
  // When the path is cut off, the size is returned and seven characters plus the terminator are
  // written.
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 8);   // cut: result == size
  EXPECT_EQ(std::strlen(small), 7u);
}

TEST_F(Files, WindowsDirectoryFollowsTheEnvironment) {
  char buffer[512];
  // The return value excludes the terminator. A buffer that is too small instead gets the size
  // needed, terminator included.
  EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), windir_.string().size());
  EXPECT_EQ(std::string(buffer), windir_.string());
  EXPECT_EQ(GetWindowsDirectory(buffer, 4), windir_.string().size() + 1);
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  // With TELVANE_WINDIR unset, the directory is XDG_CONFIG_HOME/telvane. Without XDG_CONFIG_HOME
  // it is HOME/.config/telvane.
  unsetenv("TELVANE_WINDIR");
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  EXPECT_EQ(telvane::system::WindowsDirectory(), Path("config") + "/telvane");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", Path("home").c_str(), 1);
  EXPECT_EQ(telvane::system::WindowsDirectory(), Path("home") + "/.config/telvane");
  // HOME and XDG_CONFIG_HOME are restored. XDG_CONFIG_HOME stays unset if it was absent at the
  // start.
  if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
}

// Setting a mode returns the previous one, so setting the original back returns
// SEM_FAILCRITICALERRORS.
TEST(SetErrorMode, ReturnsThePreviousMode) {
  const UINT original = SetErrorMode(SEM_FAILCRITICALERRORS);
  EXPECT_EQ(SetErrorMode(original), SEM_FAILCRITICALERRORS);
}

}  // namespace
