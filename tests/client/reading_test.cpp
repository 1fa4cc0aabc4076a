// Reading messages on the sheet: the read modes' look and commands, paging, the Delete mark, the
// switch between new and kept messages, another user's messages, and what leaving does to the
// files.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <fstream>

#include "store/reading.h"
#include "tests/client/reading_fixture.h"
#include "tests/platform/machine_peer_process.h"

namespace telvane::client::testing {
namespace {

using machine::testing::PeerProcess;
using store::kMarkErase;

class ReadingModeTest : public ReadingTest {
 protected:
  // Ann Lee reads: new messages Dana, Eli and Fay, kept ones Kim and Lou.
  void GivenAnnsMessages() {
    GivenOffice();
    GivenKept(1, {{"Kim", 1}, {"Lou", 1}});
    GivenNew(1, {"Dana", "Eli", "Fay"});
    order_ = NewFroms(1);
    Answer("Ann Lee, You Have 3 New Messages", 1);
    SignIn();
  }
  // The From of new message n in the order the sheet shows them.
  std::string NewAt(int n) const { return order_.at(static_cast<std::size_t>(n - 1)); }

  std::vector<std::string> order_;
};

TEST_F(ReadingModeTest, ReadShowsTheFirstNewMessageOnTheSheetTurnedToReading) {
  GivenAnnsMessages();
  Then([this] {
    EXPECT_EQ(SheetMode, SHEETMODE::ReadNew);
    EXPECT_TRUE(SignedIn);
    // The message, with its type in mixed case (MessageBuffer too, for saving).
    EXPECT_EQ(Text(IDC_TOTEXT), "Ann Lee");
    EXPECT_EQ(Text(IDC_DATE), "1/5/26");
    EXPECT_EQ(Text(IDC_TIME), "8:15am");
    EXPECT_EQ(Text(IDC_FROMTEXT), NewAt(1));
    EXPECT_EQ(Text(IDC_OFTEXT), "Price & Sons");
    EXPECT_EQ(Text(IDC_PHONETEXT), "555-0142");
    EXPECT_EQ(Text(IDC_TYPETEXT), "Please Call");
    EXPECT_EQ(MessageBuffer.text(store::MessageField::Type), "Please Call");
    EXPECT_EQ(Text(IDC_MESSAGE), "Message from " + NewAt(1));
    EXPECT_EQ(Text(IDC_OPERATORTEXT), "Eve");
    EXPECT_EQ(Text(IDC_POSITIONTEXT), "1 of 3");
    // The buttons and the controls of reading.
    EXPECT_EQ(Text(IDC_SEND), "Old");
    EXPECT_EQ(Text(IDC_READ), "Edit");
    EXPECT_EQ(Text(IDC_ERASE), "User");
    EXPECT_TRUE(test::Harness::enabled(Item(IDC_SEND)));
    EXPECT_TRUE(test::Harness::enabled(Item(IDC_SAVE)));
    for (int id : {IDC_TOTEXT, IDC_FROMTEXT, IDC_OFTEXT, IDC_PHONETEXT, IDC_TYPETEXT, IDC_OPERATORTEXT,
                   IDC_MESSAGESCROLL, IDC_POSITION, IDC_POSITIONTEXT, IDC_DELETE, IDC_SAVE}) {
      EXPECT_TRUE(test::Harness::visible(Item(id))) << id;
    }
    for (int id : {IDC_TO, IDC_FROM, IDC_OF, IDC_PHONE, IDC_TYPE, IDC_OPERATOR}) {
      EXPECT_FALSE(test::Harness::visible(Item(id))) << id;
    }
    EXPECT_FALSE(test::Harness::enabled(Item(IDC_MESSAGE)));
    EXPECT_FALSE(Checked(IDC_DELETE));
    // The message field stands level with the form's left edge, the scroll bar beside it.
    const RECT field = kit::ControlRectInClient(hDlgSheet, Item(IDC_MESSAGE));
    const RECT scroll = kit::ControlRectInClient(hDlgSheet, Item(IDC_MESSAGESCROLL));
    EXPECT_EQ(field.left, 24);
    EXPECT_LT(field.right, scroll.left);
    int low = 0;
    int high = 0;
    GetScrollRange(Item(IDC_POSITION), SB_CTL, &low, &high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 3);
    // Nothing changes on disk while reading.
    EXPECT_EQ(NewFroms(1).size(), 3u);
  });
  // Edit goes back to a blank form with everything in its place.
  Press(IDC_READ);
  Then([] {
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_EQ(Text(IDC_SEND), "Send");
    EXPECT_EQ(Text(IDC_READ), "Read");
    EXPECT_EQ(Text(IDC_ERASE), "Erase");
    EXPECT_TRUE(test::Harness::enabled(Item(IDC_MESSAGE)));
    EXPECT_TRUE(test::Harness::visible(Item(IDC_TO)));
    for (int id : {IDC_POSITION, IDC_POSITIONTEXT, IDC_DELETE, IDC_SAVE, IDC_MESSAGESCROLL, IDC_FROMTEXT}) {
      EXPECT_FALSE(test::Harness::visible(Item(id))) << id;
    }
    const RECT field = kit::ControlRectInClient(hDlgSheet, Item(IDC_MESSAGE));
    EXPECT_EQ(field.left, 24 + MessageShift);
    EXPECT_EQ(FocusId(), IDC_TO);
    EXPECT_EQ(Text(IDC_OPERATOR), "Ann Lee");
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(ReadingModeTest, NothingToReadSaysSoAndLeavingWritesNothing) {
  GivenOffice();
  Press(IDC_READ);
  SignIn();
  PassNotice("You have no new phone messages, Ann");
  Then([this] {
    EXPECT_EQ(SheetMode, SHEETMODE::ReadNew);
    EXPECT_FALSE(test::Harness::enabled(Item(IDC_SEND)));
    EXPECT_FALSE(test::Harness::enabled(Item(IDC_SAVE)));
    EXPECT_TRUE(test::Harness::visible(Item(IDC_SAVE)));
    EXPECT_FALSE(test::Harness::visible(Item(IDC_POSITION)));
    EXPECT_FALSE(test::Harness::visible(Item(IDC_DELETE)));
    EXPECT_EQ(Text(IDC_POSITIONTEXT), "");
    // The Delete key has nothing to mark, and Alt+S no Save menu to open.
    QueueKey(VK_DELETE);
  });
  Key('S', test::Harness::kAlt);
  Then([] {
    EXPECT_EQ(MarkChanges, 0);
    EXPECT_FALSE(MenuOpen());
  });
  Press(IDC_READ);
  Then([this] {
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_TRUE(std::filesystem::is_empty(store::UserFolderPath(dir(), 1)));
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(ReadingModeTest, PagingStaysWithinTheMessages) {
  GivenAnnsMessages();
  Page(SB_LINELEFT);   // at the first already
  Then([this] {
    EXPECT_EQ(NewIndex, 1);
    EXPECT_EQ(Text(IDC_FROMTEXT), NewAt(1));
  });
  Page(SB_LINERIGHT);
  Then([this] {
    EXPECT_EQ(Text(IDC_POSITIONTEXT), "2 of 3");
    EXPECT_EQ(Text(IDC_FROMTEXT), NewAt(2));
    EXPECT_EQ(GetScrollPos(Item(IDC_POSITION), SB_CTL), 2);
  });
  Page(SB_PAGERIGHT);
  Page(SB_LINERIGHT);   // at the last already
  Then([this] {
    EXPECT_EQ(Text(IDC_POSITIONTEXT), "3 of 3");
    EXPECT_EQ(Text(IDC_FROMTEXT), NewAt(3));
  });
  Page(SB_THUMBTRACK, 1);
  Then([this] {
    EXPECT_EQ(Text(IDC_POSITIONTEXT), "1 of 3");
    EXPECT_EQ(Text(IDC_FROMTEXT), NewAt(1));
  });
  // The keyboard: the arrows of the focused position bar; and the mouse on its right arrow.
  Then([this] {
    SetFocus(Item(IDC_POSITION));
    h.key(VK_RIGHT);
  });
  Then([this] { EXPECT_EQ(Text(IDC_FROMTEXT), NewAt(2)); });
  Then([this] {
    RECT bar;
    GetClientRect(Item(IDC_POSITION), &bar);
    h.click(Item(IDC_POSITION), POINT{bar.right - 3, bar.bottom / 2});
  });
  Then([this] { EXPECT_EQ(Text(IDC_FROMTEXT), NewAt(3)); });
  EXPECT_EQ(Run(), 0);
}

TEST_F(ReadingModeTest, OldAndNewKeepTheNewMessageShown) {
  GivenAnnsMessages();
  Page(SB_LINERIGHT);
  Key(VK_DELETE);   // the second new message is marked
  Key('N', test::Harness::kAlt);   // New in ReadNew: nothing
  Then([] { EXPECT_EQ(SheetMode, SHEETMODE::ReadNew); });
  Key('O', test::Harness::kAlt);
  Then([] {
    EXPECT_EQ(SheetMode, SHEETMODE::ReadOld);
    EXPECT_EQ(Text(IDC_FROMTEXT), "Kim");
    EXPECT_EQ(Text(IDC_POSITIONTEXT), "1 of 2");
    EXPECT_EQ(Text(IDC_SEND), "New");
    EXPECT_FALSE(Checked(IDC_DELETE));
    int low = 0;
    int high = 0;
    GetScrollRange(Item(IDC_POSITION), SB_CTL, &low, &high);
    EXPECT_EQ(high, 2);
  });
  Page(SB_LINERIGHT);
  Key('O', test::Harness::kAlt);   // Old in ReadOld: nothing
  Then([] { EXPECT_EQ(Text(IDC_FROMTEXT), "Lou"); });
  Key('N', test::Harness::kAlt);
  Then([this] {
    EXPECT_EQ(SheetMode, SHEETMODE::ReadNew);
    EXPECT_EQ(Text(IDC_FROMTEXT), NewAt(2));
    EXPECT_EQ(Text(IDC_POSITIONTEXT), "2 of 3");
    EXPECT_TRUE(Checked(IDC_DELETE));
    EXPECT_EQ(GetScrollPos(Item(IDC_POSITION), SB_CTL), 2);
    EXPECT_EQ(Text(IDC_SEND), "Old");
  });
  EXPECT_EQ(Run(), 0);
}

// With kept messages but no new ones, Old leads to them, and the focus leaves the disabled New.
TEST_F(ReadingModeTest, OldWithoutNewMessages) {
  GivenOffice();
  GivenKept(1, {{"Kim", 1}});
  Press(IDC_READ);
  SignIn();
  PassNotice("You have no new phone messages, Ann");
  Press(IDC_SEND);
  Then([] {
    EXPECT_EQ(SheetMode, SHEETMODE::ReadOld);
    EXPECT_EQ(Text(IDC_FROMTEXT), "Kim");
    EXPECT_FALSE(test::Harness::enabled(Item(IDC_SEND)));
    EXPECT_TRUE(test::Harness::enabled(Item(IDC_SAVE)));
    EXPECT_TRUE(test::Harness::visible(Item(IDC_POSITION)));
    EXPECT_TRUE(test::Harness::visible(Item(IDC_DELETE)));
    EXPECT_EQ(FocusId(), IDC_READ);
  });
  EXPECT_EQ(Run(), 0);
}

// Leaving: kept messages not marked stay with the owner's id, marked ones go; new messages shown
// are kept (mark word 0) unless marked, which are erased; unshown ones stay new.
TEST_F(ReadingModeTest, LeavingSortsTheMessagesOut) {
  GivenOffice();
  GivenKept(1, {{"Kim", 1}, {"Lou", 1}, {"Max", 0}});
  GivenNew(1, {"Dana", "Eli", "Fay"});
  order_ = NewFroms(1);
  PeerProcess monitor(h.machineDir());
  ASSERT_TRUE(monitor.started());
  ASSERT_EQ(monitor.Command("publish 1 ZelkMonitor"), "ok");
  Answer("Ann Lee, You Have 3 New Messages", 1);
  SignIn();
  Page(SB_LINERIGHT);
  Key(VK_DELETE);                  // new message 2 erased; 3 is never shown
  Key('O', test::Harness::kAlt);
  Then([] { SendMessage(hDlgSheet, WM_COMMAND, IDC_DELETE, 0); });   // Kim marked, by a click
  Page(SB_LINERIGHT);
  Key(VK_DELETE);
  Key(VK_DELETE);                  // Lou marked and unmarked again
  Then([this] {
    EXPECT_EQ(MarkChanges, 2);
    // The marks are in the user file at once.
    EXPECT_EQ(KeptOf(1), (std::vector<std::pair<std::string, int>>{{"Kim", kMarkErase}, {"Lou", 1}, {"Max", 0}}));
  });
  Key('E', test::Harness::kAlt);   // Edit
  Then([this, &monitor] {
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_EQ(KeptOf(1), (std::vector<std::pair<std::string, int>>{{"Lou", 1}, {"Max", 1}, {NewAt(1), 0}}));
    EXPECT_EQ(NewFroms(1), std::vector<std::string>{NewAt(3)});
    EXPECT_TRUE(NewList.empty());
    const std::vector<std::string> got = monitor.Call("count 1");
    ASSERT_FALSE(got.empty());
    EXPECT_NE(got.front().find(" 275 0 0"), std::string::npos) << got.front();
  });
  // The message left new is announced again.
  Then([this] { h.advance(30'000); });
  Answer("Ann Lee, You Have 1 New Message ", 2);
  EXPECT_EQ(Run(), 0);
}

// Marking a kept message that another reader's rewrite has moved marks it where it is now.
TEST_F(ReadingModeTest, MarkFollowsAKeptMessageThatAnotherReaderMoved) {
  GivenOffice();
  GivenKept(1, {{"Kim", 1}, {"Lou", 1}});
  Press(IDC_READ);
  SignIn();
  PassNotice("You have no new phone messages, Ann");
  Key('O', test::Harness::kAlt);
  Page(SB_LINERIGHT);
  Then([this] {
    EXPECT_EQ(Text(IDC_FROMTEXT), "Lou");
    GivenKept(1, {{"Lou", 1}, {"Nat", 0}});   // Kim erased and Nat kept by another reader
    QueueKey(VK_DELETE);
  });
  Then([this] {
    EXPECT_EQ(KeptOf(1), (std::vector<std::pair<std::string, int>>{{"Lou", kMarkErase}, {"Nat", 0}}));
  });
  Press(IDC_READ);
  Then([this] { EXPECT_EQ(KeptOf(1), (std::vector<std::pair<std::string, int>>{{"Nat", 1}})); });
  EXPECT_EQ(Run(), 0);
}

// User: the previous user's file is rewritten first, then the other user's messages are shown.
TEST_F(ReadingModeTest, UserFinishesThisReadingAndReadsAnothers) {
  GivenAnnsMessages();
  GivenNew(2, {"Ora"});
  Key('U', test::Harness::kAlt);
  SignIn("", "Bob Adams");
  Then([this] {
    EXPECT_EQ(KeptOf(1).size(), 3u);   // Kim, Lou and the message shown
    EXPECT_EQ(NewFroms(1).size(), 2u);
    EXPECT_EQ(ShownUser, 2);
    EXPECT_EQ(Caption(), "Telvane - Bob Adams");
    EXPECT_EQ(SheetMode, SHEETMODE::ReadNew);
    EXPECT_EQ(Text(IDC_FROMTEXT), "Ora");
    EXPECT_EQ(Text(IDC_POSITIONTEXT), "1 of 1");
    EXPECT_FALSE(test::Harness::enabled(Item(IDC_SEND)));   // Bob keeps nothing
    const RECT field = kit::ControlRectInClient(hDlgSheet, Item(IDC_MESSAGE));
    EXPECT_EQ(field.left, 24);   // not moved a second time
    EXPECT_EQ(HomeUser, 1);
  });
  Press(IDC_READ);
  Then([this] {
    EXPECT_EQ(KeptOf(2), (std::vector<std::pair<std::string, int>>{{"Ora", 0}}));
    EXPECT_EQ(ShownUser, 1);
    EXPECT_EQ(Caption(), "Telvane - Ann Lee");
  });
  EXPECT_EQ(Run(), 0);
}

// The Alt keys act by mode: Read does nothing while reading, Save opens its menu when enabled,
// Erase stands for Edit; the Delete key marks in both modes; a change of the disabled message
// field is undone.
TEST_F(ReadingModeTest, KeysActByMode) {
  GivenAnnsMessages();
  Key('R', test::Harness::kAlt);
  Then([] { EXPECT_EQ(SheetMode, SHEETMODE::ReadNew); });
  Key('S', test::Harness::kAlt);
  Then([this] {
    EXPECT_TRUE(MenuOpen());
    QueueKey(VK_ESCAPE);
  });
  Then([this] {
    SetDlgItemText(hDlgSheet, IDC_MESSAGE, "typed over");
    SendMessage(hDlgSheet, WM_COMMAND, MAKEWPARAM(IDC_MESSAGE, EN_UPDATE), reinterpret_cast<LPARAM>(Item(IDC_MESSAGE)));
    EXPECT_EQ(Text(IDC_MESSAGE), "Message from " + NewAt(1));
    QueueKey(VK_DELETE);
  });
  Then([] {
    EXPECT_TRUE(Checked(IDC_DELETE));
    EXPECT_TRUE(NewList[0].erase);
    EXPECT_EQ(MarkChanges, 1);
  });
  Key('E', test::Harness::kAlt);
  Then([this] {
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_EQ(NewFroms(1).size(), 2u);   // the first was erased
    EXPECT_EQ(KeptOf(1).size(), 2u);
  });
  EXPECT_EQ(Run(), 0);
}

// The message scroll bar reaches the last five lines of a long message.
TEST_F(ReadingModeTest, MessageScrollBarFitsTheText) {
  GivenOffice();
  store::MessageRecord record = Message("Dana");
  record.setText(store::MessageField::Message, "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven\r\neight");
  std::tm at{};
  ASSERT_TRUE(store::WriteNewMessage(dir(), 1, record, at));
  Answer("Ann Lee, You Have 1 New Message ", 1);
  SignIn();
  Then([] {
    int low = 0;
    int high = 0;
    GetScrollRange(Item(IDC_MESSAGESCROLL), SB_CTL, &low, &high);
    EXPECT_EQ(high, 3);
    SendMessage(hDlgSheet, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(Item(IDC_MESSAGESCROLL)));
    EXPECT_EQ(SendDlgItemMessage(hDlgSheet, IDC_MESSAGE, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  });
  EXPECT_EQ(Run(), 0);
}

// A message taken by another reader meanwhile cannot be shown; the sheet keeps what it showed.
TEST_F(ReadingModeTest, VanishedMessageIsReportedAndTheSheetKeepsItsMessage) {
  GivenAnnsMessages();
  Then([this] {
    std::filesystem::remove(store::UserFolderPath(dir(), 1) + "/" + NewList[1].name);
  });
  Page(SB_LINERIGHT);
  ThenModal([this](HWND box) {
    EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT),
              "Unable to open message file\r\n" + store::UserFolderPath(dir(), 1) + "/" + NewList[1].name);
    h.clickControl(box, IDC_MSGBOX_BUTTON1);
  });
  Then([this] {
    EXPECT_EQ(Text(IDC_POSITIONTEXT), "2 of 3");
    EXPECT_EQ(Text(IDC_FROMTEXT), NewAt(1));
  });
  // Leaving keeps the first, and the vanished one is no one's loss here.
  Press(IDC_READ);
  Then([this] { EXPECT_EQ(KeptOf(1).size(), 3u); });
  EXPECT_EQ(Run(), 0);
}

ssize_t FailWithDiskFull(int, const void*, std::size_t, off_t) {
  errno = ENOSPC;
  return -1;
}

// A rewrite that cannot be written names USER.NEW and leaves every file as it was; the sheet
// still goes back to composing.
TEST_F(ReadingModeTest, FailedRewriteIsReportedAndChangesNothing) {
  GivenAnnsMessages();
  store::WriteFunction saved = nullptr;
  std::vector<std::uint8_t> before;
  Then([this, &saved, &before] {
    before = store::ReadFile(store::UserFilePath(dir(), 1), 1 << 20).value();
    saved = store::SetWriteFunctionForTesting(&FailWithDiskFull);
    h.clickControl(hDlgSheet, IDC_READ);
  });
  Answer("Error writing message file\r\n" + store::UserFileTempPath(dir(), 1), 1);
  Then([this, &saved, &before] {
    store::SetWriteFunctionForTesting(saved);
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_EQ(store::ReadFile(store::UserFilePath(dir(), 1), 1 << 20).value(), before);
    EXPECT_EQ(NewFroms(1).size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(store::UserFileTempPath(dir(), 1)));
  });
  EXPECT_EQ(Run(), 0);
}

// Exit while reading makes the client an icon that has finished its reading; closing the client
// while reading finishes it too.
TEST_F(ReadingModeTest, ExitAndCloseFinishTheReading) {
  GivenAnnsMessages();
  Press(IDC_EXIT);
  Then([this] {
    EXPECT_TRUE(IsIconic(hWndFrame));
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_EQ(Caption(), "ZELK - Ann Lee");
    EXPECT_EQ(KeptOf(1).size(), 3u);
  });
  EXPECT_EQ(Run(), 0);

  GivenNew(2, {"Ora"});
  Answer("Ann Lee, You Have 2 New Messages", 2);
  Press(IDC_READ);
  SignIn("", "Bob Adams");
  Then([] { SendMessage(hWndFrame, WM_CLOSE, 0, 0); });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(closedItself);
  EXPECT_EQ(KeptOf(2), (std::vector<std::pair<std::string, int>>{{"Ora", 0}}));
}

// Senders that died mid-send leave temporary files; a day later the folder's owner's reading
// removes them. Another user's reading leaves that user's folder alone.
TEST_F(ReadingModeTest, StaleTemporariesGoWhenTheOwnerReads) {
  GivenOffice();
  const std::time_t old = std::time(nullptr) - 2 * 24 * 60 * 60;
  for (WORD user : {1, 2}) {
    const std::string path = store::UserFolderPath(dir(), user) + "/.msg-99-0.tmp";
    { std::ofstream out(path); out << "partial"; }
    const timespec times[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  Press(IDC_READ);
  SignIn();
  PassNotice("You have no new phone messages, Ann");
  Key('U', test::Harness::kAlt);
  SignIn("", "Bob Adams");
  PassNotice("You have no new phone messages, Bob");
  Then([this] {
    EXPECT_FALSE(std::filesystem::exists(store::UserFolderPath(dir(), 1) + "/.msg-99-0.tmp"));
    EXPECT_TRUE(std::filesystem::exists(store::UserFolderPath(dir(), 2) + "/.msg-99-0.tmp"));
  });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace telvane::client::testing

namespace telvane::client::testing {
namespace {

// A rewrite that fails while the client closes is still reported, and loses nothing.
TEST_F(ReadingModeTest, FailedRewriteAtCloseIsReported) {
  GivenAnnsMessages();
  store::WriteFunction saved = nullptr;
  Then([&saved] {
    saved = store::SetWriteFunctionForTesting(&FailWithDiskFull);
    SendMessage(hWndFrame, WM_CLOSE, 0, 0);
  });
  ThenModal([this](HWND box) {
    EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT), "Error writing message file\r\n" + store::UserFileTempPath(dir(), 1));
    h.clickControl(box, IDC_MSGBOX_BUTTON1);
  });
  EXPECT_EQ(Run(), 0);
  store::SetWriteFunctionForTesting(saved);
  EXPECT_TRUE(closedItself);
  EXPECT_EQ(NewFroms(1).size(), 3u);
  EXPECT_EQ(KeptOf(1).size(), 2u);
}

}  // namespace
}  // namespace telvane::client::testing
