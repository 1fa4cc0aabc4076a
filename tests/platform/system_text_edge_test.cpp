// Text at the edge between the programs (1252) and the desktop (UTF-8): command lines, settings
// files and file names, with the wide form that keeps what 1252 lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/system.h"
#include "platform/system/text_edge.h"
#include "tests/platform/system_fixture.h"

namespace {

using telvane::system::CommandLineText;
using telvane::system::Cp1252ToUtf8;
using telvane::system::NativePath;
using telvane::system::ProgramPath;
using telvane::system::ProgramText;

// Names as a desktop spells them (UTF-8) and as the programs hold them (1252; a character 1252
// lacks in its wide form).
struct Name {
  const char* utf8;
  const char* cp1252;
};
const Name kNames[] = {
    {"Zo\u00EB M\u00FCller", "Zo\xEB M\xFCller"},
    {"Ren\u00E9e", "Ren\xE9" "e"},
    {"J\u00FCrgen Gro\u00DF", "J\xFCrgen Gro\xDF"},
    {"\u20AC Office", "\x80 Office"},
    {"\u0152uvre", "\x8Cuvre"},
    {"\u0141ukasz", "\x81" "0141ukasz"},
    {"\u6771\u4EAC", "\x81" "6771\x81" "4EAC"},
    {"\U0001F4DE Desk", "\x81" "D83D\x81" "DCDE Desk"},
    {"\xC2\x81" "0141", "\x81" "0081" "0141"},   // U+0081 before digits is never read as a wide form
};

TEST(TextEdge, NamesComeInAs1252AndGoBackWhole) {
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.utf8);
    EXPECT_EQ(ProgramText(name.utf8), name.cp1252);
    EXPECT_EQ(Cp1252ToUtf8(name.cp1252), name.utf8);
    EXPECT_EQ(ProgramPath(name.utf8), name.cp1252);
  }
}

// A text that is not UTF-8 was written in 1252 already (a terminal or an editor of that code
// page); a stray 0x81 is kept as the character it is.
TEST(TextEdge, TextThatIsNotUtf8IsTakenAs1252) {
  EXPECT_EQ(ProgramText("Zo\xEB M\xFCller"), "Zo\xEB M\xFCller");
  EXPECT_EQ(ProgramText("\x80 \x8C" "uvre"), "\x80 \x8C" "uvre");
  EXPECT_EQ(ProgramText("a\x81" "0041\xE9"), "a\x81" "0081" "0041\xE9");
  EXPECT_EQ(Cp1252ToUtf8(ProgramText("a\x81" "0041\xE9")), "a\xC2\x81" "0041\xC3\xA9");
}

// Digits in either case name the same character, so case mapping keeps it; anything short of a
// whole form is the bytes it is, and so is a form of a character that 1252 has or of a control
// character (a store or settings file cannot smuggle in a line break or an "A" that is no "A").
TEST(TextEdge, WideFormsReadInEitherCaseAndOnlyWhole) {
  char lower[] = "\x81" "017a \x81" "4e2d";
  EXPECT_EQ(Cp1252ToUtf8(lower), "\u017A \u4E2D");
  EXPECT_EQ(Cp1252ToUtf8(AnsiUpper(lower)), "\u017A \u4E2D");
  EXPECT_EQ(Cp1252ToUtf8("\x81" "12"), "\xC2\x81" "12");                         // cut short
  EXPECT_EQ(Cp1252ToUtf8("\x81" "12G4"), "\xC2\x81" "12G4");                     // not hexadecimal
  EXPECT_EQ(Cp1252ToUtf8("\x81" "DC00"), "\xC2\x81" "DC00");                     // half a pair
  EXPECT_EQ(Cp1252ToUtf8("\x81" "D83D!"), "\xC2\x81" "D83D!");                   // half a pair
  EXPECT_EQ(Cp1252ToUtf8("\x81" "0041"), "\xC2\x81" "0041");                     // 1252 has A
  EXPECT_EQ(Cp1252ToUtf8("\x81" "000A\x81" "0085"), "\xC2\x81" "000A\xC2\x81" "0085");   // controls
  EXPECT_EQ(ProgramText("a\u0085b\u0080"), "a?b?");   // control characters 1252 lacks
}

TEST(TextEdge, CommandLineJoinsTheArguments) {
  const char* args[] = {"zelk", "/m", "Zo\u00EB", "M\u00FCller"};
  EXPECT_EQ(CommandLineText(4, args), "/m Zo\xEB M\xFC" "ller");
  const char* latin1[] = {"zelk", "Zo\xEB"};
  EXPECT_EQ(CommandLineText(2, latin1), "Zo\xEB");
  const char* none[] = {"zelk"};
  EXPECT_EQ(CommandLineText(1, none), "");
}

// --- File names ----------------------------------------------------------------------------------

class TextEdgeFiles : public SystemDirTest {};

// A folder of each name is found again from the name the programs were given for it, and a file
// created through that name lands inside it.
TEST_F(TextEdgeFiles, FoldersOfEveryNameMakeTheRoundTrip) {
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.utf8);
    const std::filesystem::path folder = root_ / name.utf8;
    std::filesystem::create_directory(folder);
    const std::string program = ProgramPath(folder.string());
    EXPECT_EQ(NativePath(program), folder.string());
    const std::string file = program + "\\USER";
    HFILE handle = _lcreat(file.c_str(), 0);
    ASSERT_NE(handle, HFILE_ERROR);
    _lclose(handle);
    EXPECT_TRUE(std::filesystem::exists(folder / "USER"));
  }
}

// The listing gives each name in the form that opens it again.
TEST_F(TextEdgeFiles, ListedNamesOpenAgain) {
  std::filesystem::create_directory(root_ / "list");
  for (const Name& name : kNames) WriteFile(root_ / "list" / (std::string(name.utf8) + ".TXT"), "x");
  find_t entry;
  int found = 0;
  for (unsigned done = _dos_findfirst("list\\*.TXT", 0, &entry); done == 0; done = _dos_findnext(&entry)) {
    const std::string path = std::string("list\\") + entry.name;
    EXPECT_NE(_lopen(path.c_str(), OF_READ), HFILE_ERROR) << entry.name;
    ++found;
  }
  EXPECT_EQ(found, static_cast<int>(std::size(kNames)));
}

// A Windows directory named by the environment in UTF-8 is given to the programs in 1252, and
// profiles are kept in it.
TEST_F(TextEdgeFiles, WindowsDirectoryFromTheEnvironment) {
  const std::filesystem::path windows = root_ / "Zo\u00EB \u0141ukasz";
  setenv("TELVANE_WINDIR", windows.c_str(), 1);
  char directory[512];
  ASSERT_GT(GetWindowsDirectory(directory, sizeof directory), 0u);
  EXPECT_EQ(std::string(directory), ProgramPath(root_.string()) + "/Zo\xEB \x81" "0141ukasz");
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", "Ann", "ZELK.INI"));
  EXPECT_TRUE(std::filesystem::exists(windows / "ZELK.INI"));
  const std::string full = std::string(directory) + "/ZELK.INI";
  char value[16];
  GetPrivateProfileString("Telvane", "UserName", "", value, sizeof value, full.c_str());
  EXPECT_STREQ(value, "Ann");
}

// --- Settings files ------------------------------------------------------------------------------

class TextEdgeProfile : public SystemDirTest {
 protected:
  std::filesystem::path ZelkIni() const { return windir_ / "ZELK.INI"; }
  std::string UserName(const char* file = "ZELK.INI") {
    char value[64];
    GetPrivateProfileString("Telvane", "UserName", "none", value, sizeof value, file);
    return value;
  }
};

// A file edited by hand reads right whether the editor saved it in UTF-8 or in 1252.
TEST_F(TextEdgeProfile, ReadsUtf8And1252Files) {
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.utf8);
    WriteFile(ZelkIni(), std::string("[Telvane]\nUserName=") + name.utf8 + "\n");
    EXPECT_EQ(UserName(), name.cp1252);
  }
  WriteFile(ZelkIni(), "[Telvane]\nUserName=Zo\xEB M\xFCller\n");
  EXPECT_EQ(UserName(), "Zo\xEB M\xFCller");
  WriteFile(ZelkIni(), "\xEF\xBB\xBF[Telvane]\nUserName=Zo\u00EB\n");
  EXPECT_EQ(UserName(), "Zo\xEB");
}

// Writing leaves UTF-8: the programs' values are converted, and every other line keeps its
// characters, those 1252 lacks included. A file that was 1252 becomes UTF-8 whole.
TEST_F(TextEdgeProfile, WritesUtf8AndKeepsTheOtherLines) {
  WriteFile(ZelkIni(), "; \u0141\u00F3d\u017A office \u2603\n[Telvane]\nUserName=Ann\n");
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", "Zo\xEB M\xFCller", "ZELK.INI"));
  EXPECT_EQ(ReadFile(ZelkIni()), "; \u0141\u00F3d\u017A office \u2603\n[Telvane]\nUserName=Zo\u00EB M\u00FCller\n");

  WriteFile(ZelkIni(), "; caf\xE9\n[Telvane]\nUserName=Ann\n");
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "NewMessageDelayTime", "45", "ZELK.INI"));
  EXPECT_EQ(ReadFile(ZelkIni()), "; caf\u00E9\n[Telvane]\nUserName=Ann\nNewMessageDelayTime=45\n");

  WriteFile(ZelkIni(), "\xEF\xBB\xBF[Telvane]\nUserName=Ann\n");
  ASSERT_TRUE(WritePrivateProfileString("Telvane", "UserName", "\x80", "ZELK.INI"));
  EXPECT_EQ(ReadFile(ZelkIni()), "\xEF\xBB\xBF[Telvane]\nUserName=\u20AC\n");
}

TEST_F(TextEdgeProfile, WinIniReadsTheSameWay) {
  WriteFile(windir_ / "WIN.INI", "[windows]\ndevice=B\u00FCro,PDF,FILE:/tmp/b\u00FCro.pdf\n");
  char device[64];
  GetProfileString("windows", "device", "", device, sizeof device);
  EXPECT_STREQ(device, "B\xFCro,PDF,FILE:/tmp/b\xFCro.pdf");
}

}  // namespace
