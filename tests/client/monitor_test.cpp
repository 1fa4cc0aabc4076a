// The new-message monitor: when it checks, what it counts, what its notice says, and what the
// notice's answers do.
#include <fstream>

#include "tests/client/reading_fixture.h"

namespace telvane::client::testing {
namespace {

using MonitorTest = ReadingTest;

constexpr std::uint64_t kPeriodMs = 30'000;

// The notice gives the total, not the increase; a count that does not grow is not announced.
TEST_F(MonitorTest, NoticeGivesTheTotalWhenTheCountGrows) {
  GivenOffice();
  GivenNew(1, {"Dana", "Eli"});
  Answer("Ann Lee, You Have 2 New Messages", 2);   // the first check runs at start-up
  Then([this] {
    EXPECT_EQ(h.beeps().size(), 1u);
    EXPECT_EQ(AnnouncedCount, 2u);
    GivenNew(1, {"Fay"});
  });
  Then([this] { h.advance(kPeriodMs); });
  Answer("Ann Lee, You Have 3 New Messages", 2);
  Then([this] { h.advance(3 * kPeriodMs); });   // nothing new: no notice
  Then([this] {
    EXPECT_EQ(h.beeps().size(), 2u);
    // Messages taken away by others do not lower what was announced.
    std::filesystem::remove_all(store::UserFolderPath(dir(), 1));
    std::filesystem::create_directory(store::UserFolderPath(dir(), 1));
    GivenNew(1, {"Gus"});
  });
  Then([this] { h.advance(kPeriodMs); });
  Then([] {
    EXPECT_EQ(AnnouncedCount, 3u);
    EXPECT_EQ(NewMessageCount, 1u);
  });
  EXPECT_EQ(Run(), 0);
}

// One message: the notice ends in a blank, the caption of the icon does not.
TEST_F(MonitorTest, CancelWhileMinimizedPutsTheCountInTheCaption) {
  GivenOffice();
  Then([this] {
    ShowWindow(hWndFrame, SW_MINIMIZE);
    GivenNew(1, {"Dana"});
  });
  Then([this] { h.advance(kPeriodMs); });
  Answer("Ann Lee, You Have 1 New Message ", 2);
  Then([this] {
    EXPECT_EQ(Caption(), "ZELK - Ann Lee - 1 Message");
    EXPECT_TRUE(IsIconic(hWndFrame));
    GivenNew(1, {"Eli"});
  });
  Then([this] { h.advance(kPeriodMs); });
  Key(VK_ESCAPE);   // Escape answers 0, as Cancel does
  Then([] { EXPECT_EQ(Caption(), "ZELK - Ann Lee - 2 Messages"); });
  EXPECT_EQ(Run(), 0);
}

TEST_F(MonitorTest, CancelWhileRestoredGivesTheFocusBack) {
  GivenOffice();
  Then([this] {
    SetFocus(Item(IDC_PHONE));
    GivenNew(1, {"Dana"});
  });
  Then([this] { h.advance(kPeriodMs); });
  Answer("Ann Lee, You Have 1 New Message ", 2);
  Then([] {
    EXPECT_EQ(FocusId(), IDC_PHONE);
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_FALSE(NoticeActive);
  });
  EXPECT_EQ(Run(), 0);
}

// While the sign-in dialog is open the notice waits; it comes once the dialog has closed.
TEST_F(MonitorTest, NoNoticeWhileSigningIn) {
  GivenOffice();
  Press(IDC_READ);
  ThenModal([this](HWND) { GivenNew(1, {"Dana"}); });
  ThenModal([this](HWND) { h.advance(3 * kPeriodMs); });
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog), "Select A User");
    EXPECT_EQ(h.beeps().size(), 0u);
    h.clickControl(dialog, IDC_USER_CANCEL);
  });
  Then([this] { h.advance(kPeriodMs); });
  Answer("Ann Lee, You Have 1 New Message ", 2);
  EXPECT_EQ(Run(), 0);
}

// Read on the notice of an icon reads at once, without signing in, and brings the frame back.
TEST_F(MonitorTest, ReadWhileMinimizedReadsWithoutSigningIn) {
  GivenOffice();
  GivenKept(1, {}, "SECRET");
  Then([this] {
    ShowWindow(hWndFrame, SW_MINIMIZE);
    GivenNew(1, {"Dana"});
  });
  Then([this] { h.advance(kPeriodMs); });
  Answer("Ann Lee, You Have 1 New Message ", 1);
  Then([] {
    EXPECT_EQ(SheetMode, SHEETMODE::ReadNew);
    EXPECT_FALSE(IsIconic(hWndFrame));
    EXPECT_EQ(Text(IDC_FROMTEXT), "Dana");
    // Reading the home user's messages starts the count afresh.
    EXPECT_EQ(AnnouncedCount, 0u);
    EXPECT_EQ(NewMessageCount, 0u);
  });
  EXPECT_EQ(Run(), 0);
}

// While reading there is no notice; back in Compose, what is still there is announced.
TEST_F(MonitorTest, NoNoticeWhileReading) {
  GivenOffice();
  GivenNew(1, {"Dana"});
  Answer("Ann Lee, You Have 1 New Message ", 1);
  SignIn();
  Then([this] { GivenNew(1, {"Eli", "Fay"}); });
  Then([this] { h.advance(5 * kPeriodMs); });
  Then([this] { EXPECT_EQ(h.beeps().size(), 1u); });
  Press(IDC_READ);   // Edit: Dana is kept, Eli and Fay stay new
  Then([this] { h.advance(kPeriodMs); });
  Answer("Ann Lee, You Have 2 New Messages", 2);
  EXPECT_EQ(Run(), 0);
}

struct DelayCase {
  const char* name;
  const char* setting;
  std::uint64_t silentMs;   // a new message is not announced within this time...
  bool announcedAfter;      // ...and is announced one second later
};

class MonitorDelay : public MonitorTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(MonitorDelay, ChecksComeAtTheSetPeriod) {
  const DelayCase c = GetParam();
  GivenOffice();
  GivenProfile("NewMessageDelayTime", c.setting);
  Then([this] {
    EXPECT_EQ(h.beeps().size(), 0u);   // the check at start-up found nothing
    GivenNew(1, {"Dana"});
  });
  Then([this, c] { h.advance(c.silentMs); });
  Then([this] { EXPECT_EQ(h.beeps().size(), 0u); });
  if (c.announcedAfter) {
    Then([this] { h.advance(1000); });
    Answer("Ann Lee, You Have 1 New Message ", 2);
  }
  EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, MonitorDelay,
                         ::testing::Values(DelayCase{"Every90Seconds", "90", 89'000, true},
                                           DelayCase{"OffChecksOnlyAtStartUp", "0", 3'600'000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hidden files and folders named like messages are not messages; a client without a home user
// never announces anything.
TEST_F(MonitorTest, OnlyPlainMessageFilesOfTheHomeUserCount) {
  GivenOffice();
  const std::string folder = store::UserFolderPath(dir(), 1);
  std::filesystem::create_directory(folder + "/0000AAAA.MSG");
  { std::ofstream hidden(folder + "/.0000BBBB.MSG"); hidden << std::string(512, 'x'); }
  GivenNew(2, {"Dana"});
  Then([] {
    EXPECT_EQ(CountNewMessages(1), 0u);
    EXPECT_EQ(CountNewMessages(2), 1u);
  });
  Then([this] { h.advance(kPeriodMs); });
  Then([this] { EXPECT_EQ(h.beeps().size(), 0u); });
  EXPECT_EQ(Run(), 0);
  GivenNew(1, {"Eli"});
  Then([this] { h.advance(2 * kPeriodMs); });
  Then([this] { EXPECT_EQ(h.beeps().size(), 0u); });
  EXPECT_EQ(Run("Nobody"), 0);
}

// A message one sends oneself is no news; one from another client is.
TEST_F(MonitorTest, MessageToOneselfIsNotAnnounced) {
  GivenOffice();
  Choose(IDC_TO, 0);
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nAnn Lee");
  Then([this] { h.advance(kPeriodMs); });
  Then([this] {
    EXPECT_EQ(h.beeps().size(), 0u);
    GivenNew(1, {"Dana"});
  });
  Then([this] { h.advance(kPeriodMs); });
  Answer("Ann Lee, You Have 2 New Messages", 2);
  EXPECT_EQ(Run(), 0);
}

// With Immediate Response Required, the notice is the system-modal window while it shows.
TEST_F(MonitorTest, NoticeIsSystemModalWhenAsked) {
  GivenOffice();
  GivenProfile("NotifySystemModal", "1");
  GivenNew(1, {"Dana"});
  ThenModal([this](HWND box) {
    EXPECT_EQ(GetSysModalWindow(), box);
    h.clickControl(box, IDC_MSGBOX_BUTTON2);
  });
  Then([] { EXPECT_EQ(GetSysModalWindow(), nullptr); });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace telvane::client::testing
