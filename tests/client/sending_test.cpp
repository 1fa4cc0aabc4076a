// Sending the form: the message file it makes, the limits of its fields, its failures, and the
// form cleared afterwards.
#include <algorithm>
#include <cerrno>

#include "store/file_io.h"
#include "tests/client/client_fixture.h"

namespace telvane::client::testing {
namespace {

using store::MessageField;
using SendingTest = ClientTest;

// Bob Adams is To entry 1, and type entry 1 becomes " WILL CALL AGAIN" in the file: capitals with
// a leading blank, not the mixed case the reading sheet shows.
TEST_F(SendingTest, SendWritesTheFormAsOneMessageFileAndClearsTheSheet) {
  GivenOffice();
  Choose(IDC_TO, 1);
  TypeInto(IDC_FROM, "Dana Price");
  TypeInto(IDC_OF, "Price & Sons");
  TypeInto(IDC_PHONE, "555-0142");
  Choose(IDC_TYPE, 1);
  // The bare \r typed here is stored as \r\n, as the check on the Message field below expects.
  TypeInto(IDC_MESSAGE, "About the order\rof Tuesday.");
  Then([this] {
    // The operator field is emptied first so that "Eve" replaces the name already there; after
    // sending, the reset puts the home user's name back.
    SetDlgItemText(hDlgSheet, IDC_OPERATOR, "");
    SetFocus(Item(IDC_OPERATOR));
    h.type("Eve");
  });
  Then([this] { h.advance(65'000); });   // the time of sending, not of the reset, is stored
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nBob Adams");
  Then([this] {
    const auto messages = MessagesOf(2);
    ASSERT_EQ(messages.size(), 1u);
    const store::MessageRecord& m = messages[0];
    EXPECT_EQ(m.markWord(), 0);
    EXPECT_EQ(m.text(MessageField::To), "Bob Adams");
    EXPECT_EQ(m.text(MessageField::Date), "1/5/26");
    EXPECT_EQ(m.text(MessageField::Time), "9:01am");
    EXPECT_EQ(m.text(MessageField::From), "Dana Price");
    EXPECT_EQ(m.text(MessageField::Of), "Price & Sons");
    EXPECT_EQ(m.text(MessageField::Phone), "555-0142");
    EXPECT_EQ(m.text(MessageField::Type), " WILL CALL AGAIN");
    EXPECT_EQ(m.text(MessageField::Message), "About the order\r\nof Tuesday.");
    EXPECT_EQ(m.text(MessageField::Operator), "Eve");
    // The file's name is the time of sending: 5 January (day 4), 9:01:08.
    auto names = store::ListMessageFiles(store::UserFolderPath(dir(), 2));
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, std::vector<std::string>{"00407ED4.MSG"});
    // The sender's own folder stays empty: only the addressee's folder gets the file.
    EXPECT_TRUE(MessagesOf(1).empty());

    // The form is blank again, with the time of the reset.
    EXPECT_EQ(Selection(IDC_TO), CB_ERR);
    EXPECT_EQ(Text(IDC_FROM), "");
    EXPECT_EQ(Text(IDC_OF), "");
    EXPECT_EQ(Text(IDC_PHONE), "");
    EXPECT_EQ(Text(IDC_MESSAGE), "");
    EXPECT_EQ(Selection(IDC_TYPE), 0);
    EXPECT_EQ(Text(IDC_OPERATOR), "Ann Lee");
    EXPECT_EQ(Text(IDC_TIME), "9:01am");
    EXPECT_EQ(FocusId(), IDC_TO);
    // The count stays at zero because the message went to someone other than the home user.
    EXPECT_EQ(AnnouncedCount, 0u);
  });
  EXPECT_EQ(Run(), 0);
}

// Only users are given here, so the type list is empty.
TEST_F(SendingTest, FieldsTakeNoMoreThanTheRecordHolds) {
  GivenUsers({{"Ann Lee", 1}});
  // The 290 m's plus "end" make 293 characters, the most the Message field takes, so the "!" typed
  // after them is dropped. From likewise keeps 31 of the 40 letters typed, and Of drops the x that
  // would be its 32nd.
  const std::string message293 = std::string(290, 'm') + "end";
  TypeInto(IDC_FROM, std::string(40, 'f'));
  TypeInto(IDC_OF, std::string(31, 'o') + "x");
  TypeInto(IDC_PHONE, "123");
  TypeInto(IDC_MESSAGE, message293 + "!");
  Then([message293] {
    EXPECT_EQ(Text(IDC_FROM), std::string(31, 'f'));
    EXPECT_EQ(Text(IDC_OF), std::string(31, 'o'));
    EXPECT_EQ(Text(IDC_MESSAGE), message293);
  });
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nAnn Lee");
  Then([this, message293] {
    const auto messages = MessagesOf(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text(MessageField::From), std::string(31, 'f'));
    EXPECT_EQ(messages[0].text(MessageField::Message), message293);
    // With an empty type list the type is stored as blanks.
    EXPECT_EQ(messages[0].text(MessageField::Type), std::string(9, ' '));
  });
  EXPECT_EQ(Run(), 0);
}

// With no addressee chosen, Send drops the To list down and moves the focus there. It writes into
// no user's folder and leaves the typed From as it was.
TEST_F(SendingTest, WithoutAnAddresseeSendOnlyOpensTheList) {
  GivenOffice();
  TypeInto(IDC_FROM, "Dana");
  Press(IDC_SEND);
  Then([this] {
    EXPECT_TRUE(SendDlgItemMessage(hDlgSheet, IDC_TO, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(FocusId(), IDC_TO);
    EXPECT_EQ(Text(IDC_FROM), "Dana");
    for (WORD user : {1, 2, 3}) EXPECT_TRUE(MessagesOf(user).empty());
    // Escape closes the dropped list before the run ends.
    QueueKey(VK_ESCAPE);
  });
  EXPECT_EQ(Run(), 0);
}

// With a single user the addressee is chosen already, so the first Send sends.
TEST_F(SendingTest, TheOnlyUserIsPreselected) {
  // With one user, the To list starts on entry 0 and is still on it after the send, where a send
  // among several users leaves no selection.
  GivenUsers({{"Ann Lee", 1}});
  Then([] { EXPECT_EQ(Selection(IDC_TO), 0); });
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nAnn Lee");
  Then([this] {
    EXPECT_EQ(MessagesOf(1).size(), 1u);
    EXPECT_EQ(Selection(IDC_TO), 0);
  });
  EXPECT_EQ(Run(), 0);
}

// A message to oneself is counted as announced already; one to anybody else is not.
TEST_F(SendingTest, SendingToOneselfIsNotNews) {
  // Entry 0 is Ann Lee, the home user, so her send raises the count to 1. The later send to Cy
  // Young, entry 2, leaves it at 1.
  GivenOffice();
  Choose(IDC_TO, 0);
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nAnn Lee");
  Then([] { EXPECT_EQ(AnnouncedCount, 1u); });
  Choose(IDC_TO, 2);
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nCy Young");
  Then([] { EXPECT_EQ(AnnouncedCount, 1u); });
  EXPECT_EQ(Run(), 0);
}

// Two sends in one second to one addressee both arrive: the second never replaces the first.
TEST_F(SendingTest, TwoSendsInOneSecondKeepBothMessages) {
  GivenOffice();
  // No time passes between the two sends, so both are made within the same second to entry 1.
  for (const char* from : {"first", "second"}) {
    Choose(IDC_TO, 1);
    TypeInto(IDC_FROM, from);
    Press(IDC_SEND);
    ThenModal([this](HWND box) { h.clickControl(box, IDC_MSGBOX_TEXT); });   // a click closes it
  }
  Then([this] {
    const auto messages = MessagesOf(2);
    ASSERT_EQ(messages.size(), 2u);
    std::vector<std::string> froms{messages[0].text(MessageField::From), messages[1].text(MessageField::From)};
    // Sorting makes the check hold whatever order the two files are listed in.
    std::sort(froms.begin(), froms.end());
    EXPECT_EQ(froms, (std::vector<std::string>{"first", "second"}));
  });
  EXPECT_EQ(Run(), 0);
}

// User 3's folder is removed, so creating the file fails. The report names the path the file would
// have had, and To and From keep their values.
TEST_F(SendingTest, MissingFolderIsReportedAndTheFormKept) {
  GivenOffice();
  std::filesystem::remove_all(store::UserFolderPath(dir(), 3));
  Choose(IDC_TO, 2);
  TypeInto(IDC_FROM, "Dana");
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nCy Young");
  Answer("Unable to create message file\r\n" + dir() + "USER0003/00407E93.MSG", 1);
  Then([] {
    EXPECT_EQ(Text(IDC_FROM), "Dana");
    EXPECT_EQ(Selection(IDC_TO), 2);
  });
  EXPECT_EQ(Run(), 0);
}

// Replaces the store's write call: every write fails with ENOSPC, as a full disk reports.
ssize_t FailWithDiskFull(int, const void*, std::size_t, off_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(SendingTest, FailedWriteLeavesNoFileAndTheFormKept) {
  GivenOffice();
  Choose(IDC_TO, 1);
  TypeInto(IDC_FROM, "Dana");
  // Holds the write function in use before this test, so it can be put back once the failure has
  // been reported.
  store::WriteFunction saved = nullptr;
  Then([this, &saved] {
    // The failing writes are set only inside this step, so the typing done earlier is not
    // affected, and the click that follows meets a full disk.
    saved = store::SetWriteFunctionForTesting(&FailWithDiskFull);
    h.clickControl(hDlgSheet, IDC_SEND);
  });
  PassNotice("Sending telephone message to\r\nBob Adams");
  Answer("Error writing message file\r\n" + dir() + "USER0002/00407E93.MSG", 1);
  Then([this, &saved] {
    store::SetWriteFunctionForTesting(saved);
    // An empty folder shows that the failed write left no partial message file behind.
    EXPECT_TRUE(std::filesystem::is_empty(store::UserFolderPath(dir(), 2)));
    EXPECT_EQ(Text(IDC_FROM), "Dana");
    EXPECT_EQ(Selection(IDC_TO), 1);
  });
  EXPECT_EQ(Run(), 0);
}

// Erase empties the form, leaves To unselected and puts the type back on entry 0. It sends nothing
// to any user.
TEST_F(SendingTest, EraseClearsTheForm) {
  GivenOffice();
  Choose(IDC_TO, 1);
  TypeInto(IDC_FROM, "Dana");
  TypeInto(IDC_MESSAGE, "Call back");
  Choose(IDC_TYPE, 2);
  Press(IDC_ERASE);
  Then([this] {
    EXPECT_EQ(Selection(IDC_TO), CB_ERR);
    EXPECT_EQ(Text(IDC_FROM), "");
    EXPECT_EQ(Text(IDC_MESSAGE), "");
    EXPECT_EQ(Selection(IDC_TYPE), 0);
    EXPECT_EQ(FocusId(), IDC_TO);
    for (WORD user : {1, 2, 3}) EXPECT_TRUE(MessagesOf(user).empty());
  });
  EXPECT_EQ(Run(), 0);
}

// Without a home user the operator's name stays as last typed.
TEST_F(SendingTest, WithoutHomeUserTheOperatorIsKept) {
  // The typed operator name survives Erase because no home user's name is put back in its place.
  GivenOffice();
  TypeInto(IDC_OPERATOR, "Front desk");
  Press(IDC_ERASE);
  Then([] { EXPECT_EQ(Text(IDC_OPERATOR), "Front desk"); });
  // Run is given "Nobody" here, which the test's name and comment describe as starting with no
  // home user.
  EXPECT_EQ(Run("Nobody"), 0);
}

}  // namespace
}  // namespace telvane::client::testing
