// The client at the edges where it meets the desktop's UTF-8: a user named on the command line
// or in ZELK.INI, a program directory whose name 1252 may lack, and text typed into the form.
#include <fstream>

#include "platform/system/text_edge.h"
#include "tests/client/client_fixture.h"

namespace telvane::client::testing {
namespace {

// Users as ZELK.DAT spells them (1252) and as a desktop does (UTF-8).
struct Person {
  const char* cp1252;
  const char* utf8;
};
const Person kPeople[] = {
    {"Zo\xEB M\xFCller", "Zo\u00EB M\u00FCller"},
    {"Ren\xE9" "e Roy", "Ren\u00E9e Roy"},
    {"J\xFCrgen Gro\xDF", "J\u00FCrgen Gro\u00DF"},
    {"\x80uro Desk", "\u20ACuro Desk"},
    {"\x8C" "dipe Lamy", "\u0152dipe Lamy"},
};

class TextEdgeTest : public ClientTest {
 protected:
  TextEdgeTest() {
    std::vector<store::UserEntry> users;
    WORD id = 1;
    for (const Person& person : kPeople) users.push_back({person.cp1252, id++});
    users.push_back({"Lukasz Nowak", id++});
    GivenUsers(users);
    GivenTypes({"Please Call"});
  }
  // The command line as the program's entry makes it from its arguments.
  static std::string CommandLine(const char* utf8) {
    const char* args[] = {"zelk", utf8};
    return system::CommandLineText(2, args);
  }
  void GivenProfileBytes(const std::string& bytes) {
    std::ofstream(h.windowsDir() + "/ZELK.INI", std::ios::binary) << bytes;
  }
  void ExpectHomeUser(const std::string& cp1252) {
    Then([cp1252] {
      EXPECT_EQ(Caption(), "Telvane - " + cp1252);
      EXPECT_EQ(Text(IDC_OPERATOR), cp1252);
      EXPECT_EQ(HomeUserName, cp1252);
    });
  }
};

TEST_F(TextEdgeTest, UsersNamedOnTheCommandLine) {
  for (const Person& person : kPeople) {
    SCOPED_TRACE(person.utf8);
    ExpectHomeUser(person.cp1252);
    EXPECT_EQ(Run(CommandLine(person.utf8)), 0);
  }
  // A name with a letter 1252 lacks names nobody of the office; it never passes for a
  // look-alike ("Łukasz" is not "Lukasz").
  Then([] {
    EXPECT_EQ(Caption(), "Telvane");
    EXPECT_EQ(HomeUser, kNoUser);
  });
  EXPECT_EQ(Run(CommandLine("\u0141ukasz")), 0);
}

// ZELK.INI edited by hand reads right in UTF-8 (with or without a byte-order mark) and in 1252.
TEST_F(TextEdgeTest, UsersNamedInTheProfile) {
  for (const Person& person : kPeople) {
    SCOPED_TRACE(person.utf8);
    for (const std::string& file : {std::string("[Telvane]\nUserName=") + person.utf8 + "\n",
                                     std::string("\xEF\xBB\xBF[Telvane]\r\nUserName=") + person.utf8 + "\r\n",
                                     std::string("[Telvane]\nUserName=") + person.cp1252 + "\n"}) {
      GivenProfileBytes(file);
      ExpectHomeUser(person.cp1252);
      EXPECT_EQ(Run(""), 0);
    }
  }
}

// Saving the options writes the name back in UTF-8.
TEST_F(TextEdgeTest, OptionsWriteTheProfileInUtf8) {
  Then([] { PostMessage(hDlgSheet, WM_COMMAND, IDM_OPTIONS, 0); });
  ThenModal([this](HWND dialog) { h.clickControl(dialog, IDC_OPT_SAVE); });
  Then([this] {
    std::ifstream in(h.windowsDir() + "/ZELK.INI", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("UserName=J\u00FCrgen Gro\u00DF\n"), std::string::npos) << text;
  });
  EXPECT_EQ(Run(CommandLine("J\u00FCrgen Gro\u00DF")), 0);
}

// Characters of 1252 typed into the form travel in the message as they were typed.
TEST_F(TextEdgeTest, TypedCharactersReachTheMessage) {
  Choose(IDC_TO, 0);
  TypeInto(IDC_FROM, "Ren\xE9" "e \x8C" "dipe");
  TypeInto(IDC_OF, "Gro\xDF & S\xF6hne");
  TypeInto(IDC_MESSAGE, "\x80 12, \xFC" "ber alles");
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nZo\xEB M\xFCller");
  Then([this] {
    const auto messages = MessagesOf(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text(store::MessageField::From), "Ren\xE9" "e \x8C" "dipe");
    EXPECT_EQ(messages[0].text(store::MessageField::Of), "Gro\xDF & S\xF6hne");
    EXPECT_EQ(messages[0].text(store::MessageField::Message), "\x80 12, \xFC" "ber alles");
  });
  EXPECT_EQ(Run(CommandLine("Lukasz")), 0);
}

// --- A program directory whose name is not ASCII ------------------------------------------------

struct Folder {
  const char* name;       // UTF-8, as the file system holds it
  const char* snapshot;   // the error box's snapshot
};

class ProgramDirectoryName : public TextEdgeTest, public ::testing::WithParamInterface<Folder> {
 protected:
  ProgramDirectoryName() : folder_(h.programDir() + "/" + GetParam().name) {
    std::filesystem::create_directories(folder_);
    UseProgramDirectory(folder_);
    const std::string dir = folder_ + "/";
    EXPECT_TRUE(store::WriteUserDirectory(dir, {{"Ann Lee", 1}, {"Bob Adams", 2}, {"Cy Young", 3}}));
    std::filesystem::create_directories(store::UserFolderPath(dir, 1));
    std::filesystem::create_directories(store::UserFolderPath(dir, 2));
    std::ofstream(store::UserFolderPath(dir, 3)) << "a file where Cy's folder should be";
  }
  std::string folder_;
};

// Sending works in such a folder, and an error box shows the path as it is named: the text
// holds it in 1252 (a character 1252 lacks in its wide form, which the box draws as itself).
TEST_P(ProgramDirectoryName, SendsAndNamesThePathInErrors) {
  const std::string shown = system::ProgramPath(folder_) + "/USER0003/";
  Choose(IDC_TO, 1);
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nBob Adams");
  Then([this] {
    auto names = store::ListMessageFiles(folder_ + "/USER0002");
    ASSERT_TRUE(names);
    EXPECT_EQ(names->size(), 1u);
  });
  Choose(IDC_TO, 2);
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nCy Young");
  ThenModal([this, shown](HWND box) {
    const std::string text = test::Harness::text(box, IDC_MSGBOX_TEXT);
    EXPECT_EQ(text.substr(0, text.find("\r\n") + 2 + shown.size()), "Unable to create message file\r\n" + shown);
    EXPECT_EQ(system::Cp1252ToUtf8(shown), folder_ + "/USER0003/");
    // The path lies in the harness's temporary folder, whose name changes from run to run.
    h.fixTemporaryName(box, IDC_MSGBOX_TEXT);
    h.snapshot(box, GetParam().snapshot);
    h.clickControl(box, IDC_MSGBOX_BUTTON1);
  });
  EXPECT_EQ(Run("Ann Lee"), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, ProgramDirectoryName,
                         ::testing::Values(Folder{"B\u00FCro Zo\u00EB", "path-box-latin.png"},
                                           Folder{"\u20AC \u0152uvres", "path-box-windows.png"},
                                           Folder{"\u0141\u00F3d\u017A", "path-box-beyond.png"},
                                           Folder{"\u6771\u4EAC", "path-box-no-glyph.png"}));

}  // namespace
}  // namespace telvane::client::testing
