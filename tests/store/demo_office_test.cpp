// The demo office maker and the plain-text view of a message file.
#include <gtest/gtest.h>

#include <cerrno>

#include "store/store.h"
#include "store_fixture.h"
#include "tools/demo_office/demo_office.h"

namespace telvane::demo {
namespace {

using DemoOffice = store::testing::StoreTest;

// MakeDemoOffice writes the user directory with its records sorted by surname (Adams, Diaz, Evans,
// Foster, Lee). Ids follow first names, so Ann Lee keeps id 1 yet comes last. Each user gets a
// folder holding only an empty user file.
TEST_F(DemoOffice, HoldsFiveUsersInSurnameOrderWithEmptyUserFilesAndTheTypes) {
  ASSERT_TRUE(MakeDemoOffice(dir()));

  auto users = store::ReadUserDirectory(dir());
  ASSERT_TRUE(users);
  EXPECT_EQ(*users, (std::vector<store::UserEntry>{
                        {"Bob Adams", 2}, {"Carol Diaz", 3}, {"Dan Evans", 4}, {"Eve Foster", 5},
                        {"Ann Lee", 1}}));
  auto types = store::ReadMessageTypes(dir());
  ASSERT_TRUE(types);
  EXPECT_EQ(*types, (std::vector<std::string>{"Please Call", "Will Call Again",
                                              "Returned Your Call", "Urgent",
                                              "Came To See You"}));
  // Only the five user folders and the two list files may be present, so making the office must
  // leave no lock file or temporary behind.
  EXPECT_EQ(NamesIn(dir()), (std::vector<std::string>{"USER0001", "USER0002", "USER0003",
                                                       "USER0004", "USER0005", "ZELK.DAT",
                                                       "ZMSGTYPE.DAT"}));
  for (const auto& user : *users) {
    EXPECT_EQ(NamesIn(store::UserFolderPath(dir(), user.id)), std::vector<std::string>{"USER"});
    // An empty user file is a header of kUserHeaderSize zero bytes with no kept record after it.
    EXPECT_EQ(ReadBytes(store::UserFilePath(dir(), user.id)),
              std::vector<std::uint8_t>(store::kUserHeaderSize, 0))
        << user.name << " has no empty user file";
  }
}

// Each list file is planted alone in turn. Either one is enough for the folder to count as an
// office, and then MakeDemoOffice refuses with EEXIST without writing anything, not even the other
// list file.
TEST_F(DemoOffice, LeavesAnExistingOfficeAsItIs) {
  const std::vector<std::uint8_t> kept{'k', 'e', 'p', 't'};
  for (const std::string_view file : {store::kUserDirectoryFile, store::kMessageTypeFile}) {
    SCOPED_TRACE(file);
    const std::string path = store::ListFilePath(dir(), file);
    WriteBytes(path, kept);
    EXPECT_TRUE(HoldsOffice(dir()));
    store::Status made = MakeDemoOffice(dir());
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().code, EEXIST);
    EXPECT_EQ(NamesIn(dir()), std::vector<std::string>{std::string(file)});
    EXPECT_EQ(ReadBytes(path), kept);
    std::filesystem::remove(path);
  }
  // Once both planted files are removed, the folder no longer counts as an office.
  EXPECT_FALSE(HoldsOffice(dir()));
}

TEST_F(DemoOffice, FailsOnAMissingFolderWithItsPath) {
  // dir() ends in a separator, so this names a subfolder; the error reports that folder without
  // its trailing slash.
  const std::string missing = dir() + "gone/";
  store::Status made = MakeDemoOffice(missing);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().code, ENOENT);
  EXPECT_EQ(made.error().path, dir() + "gone");  // the program directory that is missing
}

// Fields are written one per line in layout order, from Mark to Operator, and Operator is shown
// even when it is empty. A byte outside printable ASCII becomes \xHH, a control character becomes
// its C escape, and a backslash is doubled so that the escapes stay unambiguous.
TEST(DescribeMessage, OneLinePerFieldWithControlAndAccentedBytesEscaped) {
  store::MessageRecord record;
  record.setMarkWord(-1);
  record.setText(store::MessageField::To, "Bob Adams");
  record.setText(store::MessageField::Date, "12/12/26");
  record.setText(store::MessageField::Time, "9:41pm");
  record.setText(store::MessageField::From, "Ren\xE9 Roy");
  record.setText(store::MessageField::Of, "Roy\\Sons");
  record.setText(store::MessageField::Phone, "555-0100");
  // StoredTypeText gives the form held in the Type field, which is upper-cased and padded, not the
  // name as it appears in the type list.
  record.setText(store::MessageField::Type, store::StoredTypeText("Urgent"));
  record.setText(store::MessageField::Message, "Call back\r\nsoon\tplease");
  EXPECT_EQ(DescribeMessage(record),
            "Mark: -1\n"
            "To: Bob Adams\n"
            "Date: 12/12/26\n"
            "Time: 9:41pm\n"
            "From: Ren\\xE9 Roy\n"
            "Of: Roy\\\\Sons\n"
            "Phone: 555-0100\n"
            "Type: " "      URGENT\n"  // centred by six blanks in 18 columns
            "Message: Call back\\r\\nsoon\\tplease\n"
            "Operator: \n");
}

}  // namespace
}  // namespace telvane::demo
