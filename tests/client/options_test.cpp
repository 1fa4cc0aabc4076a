// The options dialog: what it shows from ZELK.INI, what Save writes, and how the running client
// takes the saved settings at once (home user, caption, Operator, the new-message timer).
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/clock.h"
#include "tests/client/reading_fixture.h"
#include "tests/platform/machine_peer_process.h"

namespace telvane::client::testing {
namespace {

using machine::testing::PeerProcess;

// The times (on the virtual clock) at which timer 1 reached the sheet.
std::vector<std::uint64_t> g_ticks;

LRESULT TickSpy(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kMonitorTimer) g_ticks.push_back(core::GetClock().now());
  return ZELK(sheet, message, wParam, lParam);
}

class OptionsTest : public ReadingTest {
 protected:
  OptionsTest() : OptionsTest(test::Harness::Options{}) {}
  explicit OptionsTest(const test::Harness::Options& options) : ReadingTest(options) { g_ticks.clear(); }

  std::string ProfilePath() const { return h.windowsDir() + "/ZELK.INI"; }
  std::string ProfileText() const {
    std::ifstream in(ProfilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::string Setting(const char* key) {
    char value[64] = "";
    GetPrivateProfileString("Telvane", key, "(none)", value, sizeof value, "ZELK.INI");
    return value;
  }

  // Opens the dialog as the Help menu's item does; `step` runs with the dialog open.
  void InOptions(std::function<void(HWND)> step) {
    Then([] { PostMessage(hDlgSheet, WM_COMMAND, IDM_OPTIONS, 0); });
    ThenModal(std::move(step));
  }
  // Counts the ticks of timer 1 from now on.
  static void WatchTicks() {
    SetWindowLong(hDlgSheet, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(TickSpy));
    g_ticks.clear();
  }
  void Save(HWND dialog) { h.clickControl(dialog, IDC_OPT_SAVE); }
  static int ListSelection(HWND dialog) {
    return static_cast<int>(SendDlgItemMessage(dialog, IDC_OPT_USER, CB_GETCURSEL, 0, 0));
  }
  static void SelectUser(HWND dialog, int index) {
    SendDlgItemMessage(dialog, IDC_OPT_USER, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  using ReadingTest::Checked;
  static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) != 0; }
};

// --- Opening -----------------------------------------------------------------------------------

TEST_F(OptionsTest, WithoutAProfileShowsTheShownUserThirtySecondsNoAndYes) {
  GivenOffice();
  InOptions([this](HWND dialog) {
    EXPECT_EQ(ListSelection(dialog), 1);
    EXPECT_EQ(test::Harness::text(dialog, IDC_OPT_SECONDS), "30");
    EXPECT_TRUE(Checked(dialog, IDC_OPT_MODAL_NO));
    EXPECT_FALSE(Checked(dialog, IDC_OPT_MODAL_YES));
    EXPECT_TRUE(Checked(dialog, IDC_OPT_HEADINGS_YES));
    EXPECT_FALSE(Checked(dialog, IDC_OPT_HEADINGS_NO));
    // The users of the To list, in its order; the panel markers do not show.
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_OPT_USER, CB_GETCOUNT, 0, 0), 3);
    char name[64] = "";
    SendDlgItemMessage(dialog, IDC_OPT_USER, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(name));
    EXPECT_STREQ(name, "Cy Young");
    EXPECT_FALSE(test::Harness::visible(test::Harness::control(dialog, IDC_OPT_PANEL)));
    EXPECT_FALSE(test::Harness::visible(test::Harness::control(dialog, IDC_OPT_GROUPPANEL)));
    h.clickControl(dialog, IDC_OPT_CANCEL);
  });
  Then([this] {
    EXPECT_FALSE(std::filesystem::exists(ProfilePath())) << "Cancel wrote " << ProfileText();
    EXPECT_EQ(FocusId(), IDC_TO);
  });
  EXPECT_EQ(Run("Bob Adams"), 0);
}

// The profile's values are shown; its name selects the first user it begins, in any case.
TEST_F(OptionsTest, ShowsTheProfilesSettings) {
  GivenOffice();
  GivenProfile("UserName", "cy");
  GivenProfile("NewMessageDelayTime", "75");
  GivenProfile("NotifySystemModal", "1");
  GivenProfile("SaveMessagesWithHeadings", "0");
  InOptions([this](HWND dialog) {
    EXPECT_EQ(ListSelection(dialog), 2);
    EXPECT_EQ(test::Harness::text(dialog, IDC_OPT_SECONDS), "75");
    EXPECT_TRUE(Checked(dialog, IDC_OPT_MODAL_YES));
    EXPECT_TRUE(Checked(dialog, IDC_OPT_HEADINGS_NO));
    QueueKey(VK_ESCAPE);
  });
  EXPECT_EQ(Run(), 0);
}

// The list is as high as the users and two more items, at most seven, and a pixel wider than
// its template.
TEST_F(OptionsTest, UserListHeightFollowsTheUsers) {
  for (const auto& [count, items] : {std::pair{1, 3}, std::pair{5, 7}, std::pair{9, 7}}) {
    std::vector<store::UserEntry> users;
    for (int i = 0; i < count; ++i) users.push_back({"User " + std::to_string(i), static_cast<WORD>(i + 1)});
    GivenUsers(users);
    InOptions([this, count, items](HWND dialog) {
      SCOPED_TRACE(count);
      RECT dropped;
      SendDlgItemMessage(dialog, IDC_OPT_USER, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      EXPECT_EQ(dropped.bottom - dropped.top, items * kit::OwnerDrawItemHeight(dialog));
      const RECT box = kit::ControlRectInClient(dialog, test::Harness::control(dialog, IDC_OPT_USER));
      EXPECT_EQ(box.right - box.left, 126 * 2 + 1);
      h.clickControl(dialog, IDC_OPT_CANCEL);
    });
    EXPECT_EQ(Run("User 0"), 0);
  }
}

TEST_F(OptionsTest, RadioButtonsChooseOneOfEachPair) {
  GivenOffice();
  InOptions([this](HWND dialog) {
    h.clickControl(dialog, IDC_OPT_MODAL_YES);
    h.clickControl(dialog, IDC_OPT_HEADINGS_NO);
    EXPECT_TRUE(Checked(dialog, IDC_OPT_MODAL_YES));
    EXPECT_FALSE(Checked(dialog, IDC_OPT_MODAL_NO));
    EXPECT_TRUE(Checked(dialog, IDC_OPT_HEADINGS_NO));
    EXPECT_FALSE(Checked(dialog, IDC_OPT_HEADINGS_YES));
    h.clickControl(dialog, IDC_OPT_MODAL_NO);
    EXPECT_FALSE(Checked(dialog, IDC_OPT_MODAL_YES));
    EXPECT_TRUE(Checked(dialog, IDC_OPT_MODAL_NO));
    Save(dialog);
  });
  Then([] {
    EXPECT_EQ(Setting("NotifySystemModal"), "0");
    EXPECT_EQ(Setting("SaveMessagesWithHeadings"), "0");
    EXPECT_EQ(NotifySystemModal, 0);
    EXPECT_EQ(SaveMessagesWithHeadings, 0);
  });
  EXPECT_EQ(Run(), 0);
}

// The Help menu's "Zelk Options" opens the dialog; afterwards the To box has the focus.
TEST_F(OptionsTest, HelpMenuItemOpensTheDialog) {
  GivenOffice();
  Then([this] {
    SetFocus(Item(IDC_FROM));
    PostMessage(hDlgSheet, WM_COMMAND, IDC_HELP, 0);
  });
  Then([this] {
    ASSERT_TRUE(MenuOpen());
    for (int i = 0; i < 6; ++i) QueueKey(VK_DOWN);
    QueueKey(VK_RETURN);
  });
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_OPT_TITLE), "ZELK Options");
    h.clickControl(dialog, IDC_OPT_CANCEL);
  });
  Then([] { EXPECT_EQ(FocusId(), IDC_TO); });
  EXPECT_EQ(Run(), 0);
}

// --- Saving ------------------------------------------------------------------------------------

TEST_F(OptionsTest, SaveWritesEverySettingAndRemovesTheOldTypes) {
  GivenOffice();
  WritePrivateProfileString("User Message Types", "Type1", "Call Me", "ZELK.INI");
  WritePrivateProfileString("Other", "Kept", "yes", "ZELK.INI");
  InOptions([this](HWND dialog) {
    SelectUser(dialog, 2);
    SetDlgItemText(dialog, IDC_OPT_SECONDS, "45");
    h.clickControl(dialog, IDC_OPT_MODAL_YES);
    Save(dialog);
  });
  Then([this] {
    EXPECT_FALSE(test::Harness::visible(GetActiveWindow()) && GetActiveWindow() != hWndFrame);
    EXPECT_EQ(Setting("UserName"), "Cy Young");
    EXPECT_EQ(Setting("NewMessageDelayTime"), "45");
    EXPECT_EQ(Setting("NotifySystemModal"), "1");
    EXPECT_EQ(Setting("SaveMessagesWithHeadings"), "1");
    EXPECT_EQ(ProfileText().find("User Message Types"), std::string::npos) << ProfileText();
    EXPECT_EQ(ProfileText().find("Call Me"), std::string::npos);
    char kept[8] = "";
    GetPrivateProfileString("Other", "Kept", "", kept, sizeof kept, "ZELK.INI");
    EXPECT_STREQ(kept, "yes");
    EXPECT_EQ(NewMessageDelayTime, 45u);
    EXPECT_EQ(NotifySystemModal, 1);
  });
  EXPECT_EQ(Run(), 0);
}

// No user selected: the name is written empty, the running client keeps its user, and the
// dialog opens next time with nobody selected.
TEST_F(OptionsTest, NoUserSelectedWritesAnEmptyNameAndKeepsTheHomeUser) {
  GivenOffice();
  InOptions([this](HWND dialog) {
    SelectUser(dialog, -1);
    Save(dialog);
  });
  Then([] {
    EXPECT_EQ(Setting("UserName"), "");
    EXPECT_EQ(HomeUser, 1);
    EXPECT_EQ(HomeUserName, "Ann Lee");
    EXPECT_EQ(Caption(), "Telvane - Ann Lee");
    EXPECT_EQ(Text(IDC_OPERATOR), "Ann Lee");
  });
  InOptions([this](HWND dialog) {
    EXPECT_EQ(ListSelection(dialog), CB_ERR);
    h.clickControl(dialog, IDC_OPT_CANCEL);
  });
  EXPECT_EQ(Run(), 0);
}

// In Compose another default user becomes the home and shown user at once: caption, Operator,
// the frame's property, the timer's user; the sign-in is asked for again.
TEST_F(OptionsTest, NewDefaultUserInComposeTakesEffectAtOnce) {
  GivenOffice();
  Then([] { SignedIn = TRUE; });
  InOptions([this](HWND dialog) {
    SelectUser(dialog, 1);
    Save(dialog);
  });
  Then([] {
    EXPECT_EQ(Setting("UserName"), "Bob Adams");
    EXPECT_EQ(HomeUser, 2);
    EXPECT_EQ(HomeUserName, "Bob Adams");
    EXPECT_EQ(ShownUser, 2);
    EXPECT_EQ(ShownUserName, "Bob Adams");
    EXPECT_EQ(Caption(), "Telvane - Bob Adams");
    EXPECT_EQ(Text(IDC_OPERATOR), "Bob Adams");
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetProp(hWndFrame, kUserIdProperty)), 2u);
    EXPECT_EQ(TimerUser, 2);
    EXPECT_FALSE(SignedIn);
  });
  EXPECT_EQ(Run(), 0);
}

// Saving the user the dialog opened with keeps the sign-in.
TEST_F(OptionsTest, SameDefaultUserKeepsTheSignIn) {
  GivenOffice();
  Then([] { SignedIn = TRUE; });
  InOptions([this](HWND dialog) { Save(dialog); });
  Then([] {
    EXPECT_TRUE(SignedIn);
    EXPECT_EQ(Setting("UserName"), "Ann Lee");
  });
  EXPECT_EQ(Run(), 0);
}

// While messages are shown, a new default user changes the home user only: the messages shown
// stay those of the user who signed in, and so do the caption and the sign-in.
TEST_F(OptionsTest, NewDefaultUserWhileReadingChangesTheHomeUserOnly) {
  GivenOffice();
  GivenNew(1, {"Dana Price"});
  Answer("Ann Lee, You Have 1 New Message ", 2);   // the first check, at start-up
  StartReading();
  InOptions([this](HWND dialog) {
    ASSERT_EQ(SheetMode, SHEETMODE::ReadNew);
    SelectUser(dialog, 1);
    Save(dialog);
  });
  Then([] {
    EXPECT_EQ(SheetMode, SHEETMODE::ReadNew);
    EXPECT_EQ(HomeUser, 2);
    EXPECT_EQ(HomeUserName, "Bob Adams");
    EXPECT_EQ(ShownUser, 1);
    EXPECT_EQ(ShownUserName, "Ann Lee");
    EXPECT_EQ(Text(IDC_FROMTEXT), "Dana Price");
    EXPECT_EQ(Caption(), "Telvane - Ann Lee");
    EXPECT_EQ(Text(IDC_OPERATOR), "Ann Lee");
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetProp(hWndFrame, kUserIdProperty)), 2u);
    EXPECT_EQ(TimerUser, 2);
    EXPECT_FALSE(SignedIn);
  });
  EXPECT_EQ(Run(), 0);
}

// The home user of another running client is refused: nothing is written, the client is as it
// was, and the dialog stays open for another choice.
TEST_F(OptionsTest, UserOfAnotherRunningClientIsRefusedAndNothingIsWritten) {
  PeerProcess other(h.machineDir());
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.Command("publish 1 ZelkClass Userid=2"), "ok");
  GivenOffice();
  GivenProfile("NewMessageDelayTime", "30");
  const std::string written = ProfileText();
  InOptions([this](HWND dialog) {
    SelectUser(dialog, 1);
    SetDlgItemText(dialog, IDC_OPT_SECONDS, "5");
    Save(dialog);
  });
  ThenModal([this](HWND box) {
    EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT),
              "Bob Adams is already an active ZELK user.  The Default User cannot currently be running.");
    h.clickControl(box, IDC_MSGBOX_BUTTON1);
  });
  ThenModal([&](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_OPT_TITLE), "ZELK Options");
    EXPECT_EQ(ProfileText(), written);
    EXPECT_EQ(HomeUser, 1);
    EXPECT_EQ(NewMessageDelayTime, 30u);
    EXPECT_EQ(Caption(), "Telvane - Ann Lee");
    h.clickControl(dialog, IDC_OPT_CANCEL);
  });
  EXPECT_EQ(Run(), 0);
}

// A settings file that cannot be written is named in a box; the dialog stays open and the
// client keeps its settings, so nothing seems saved that would be gone at the next start.
TEST_F(OptionsTest, ProfileThatCannotBeWrittenIsReportedAndTheDialogStays) {
  GivenOffice();
  std::filesystem::create_directories(ProfilePath());   // a folder where the file should be
  InOptions([this](HWND dialog) {
    SelectUser(dialog, 1);
    SetDlgItemText(dialog, IDC_OPT_SECONDS, "0");
    Save(dialog);
  });
  Answer("Unable to save file\r\n" + h.windowsDir() + "/ZELK.INI", 1);
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_OPT_TITLE), "ZELK Options");
    EXPECT_EQ(HomeUser, 1);
    EXPECT_EQ(NewMessageDelayTime, 30u);
    EXPECT_EQ(Caption(), "Telvane - Ann Lee");
    h.clickControl(dialog, IDC_OPT_CANCEL);
  });
  EXPECT_EQ(Run(), 0);
}

// --- The new-message timer ---------------------------------------------------------------------

// A new interval takes effect at the save: timer 1 ticks at that period from then on, and 0
// seconds (or a text that is no number) stops it at once.
TEST_F(OptionsTest, SavedIntervalRestartsOrStopsTheTimerAtOnce) {
  struct Case {
    const char* seconds;
    std::vector<std::uint64_t> ticksAfter;   // ms after the save, within 35 s
    UINT kept;
  };
  for (const Case& c : {Case{"10", {10'000, 20'000, 30'000}, 10}, Case{"0", {}, 0}, Case{"x", {}, 0}}) {
    GivenOffice();
    std::uint64_t saved = 0;
    Then([] { WatchTicks(); });
    Then([this] { h.advance(7'000); });   // into the period the client started with
    InOptions([this, c, &saved](HWND dialog) {
      SetDlgItemText(dialog, IDC_OPT_SECONDS, c.seconds);
      saved = h.clock().now();
      g_ticks.clear();
      Save(dialog);
    });
    Then([this] { h.advance(35'000); });
    Then([c, &saved] {
      SCOPED_TRACE(c.seconds);
      std::vector<std::uint64_t> after;
      for (std::uint64_t tick : g_ticks) after.push_back(tick - saved);
      EXPECT_EQ(after, c.ticksAfter);
      EXPECT_EQ(NewMessageDelayTime, c.kept);
      EXPECT_EQ(Setting("NewMessageDelayTime"), std::to_string(c.kept));
    });
    EXPECT_EQ(Run(), 0);
  }
}

// The new period governs the new-message notice from the save on.
TEST_F(OptionsTest, NewIntervalGovernsTheNoticeAtOnce) {
  GivenOffice();
  InOptions([this](HWND dialog) {
    SetDlgItemText(dialog, IDC_OPT_SECONDS, "10");
    Save(dialog);
  });
  Then([this] {
    GivenNew(1, {"Dana Price"});
    h.advance(9'000);
  });
  Then([this] {
    EXPECT_EQ(GetActiveWindow(), hWndFrame) << "a notice before the period ended";
    h.advance(1'000);
  });
  Answer("Ann Lee, You Have 1 New Message ", 2);
  EXPECT_EQ(Run(), 0);
}

// Without a home user no timer starts, whatever the interval.
TEST_F(OptionsTest, NoTimerWithoutAHomeUser) {
  GivenOffice();
  Then([] { WatchTicks(); });
  InOptions([this](HWND dialog) {
    SelectUser(dialog, -1);
    SetDlgItemText(dialog, IDC_OPT_SECONDS, "5");
    Save(dialog);
  });
  Then([this] { h.advance(20'000); });
  Then([] {
    EXPECT_TRUE(g_ticks.empty());
    EXPECT_EQ(NewMessageDelayTime, 5u);
  });
  EXPECT_EQ(Run("Nobody"), 0);
}

// --- The look ----------------------------------------------------------------------------------

struct Screen {
  int height;
  COLORREF face;
  const char* file;
};

class OptionsSnapshot : public OptionsTest, public ::testing::WithParamInterface<Screen> {
 protected:
  static test::Harness::Options OptionsFor(const Screen& screen) {
    test::Harness::Options options;
    options.screen = {640, screen.height};
    return options;
  }
  OptionsSnapshot() : OptionsTest(OptionsFor(GetParam())) {}
};

// The dialog centred on the screen in the face colour, its fields sunken, its panels etched and
// the selected user drawn as a raised item.
TEST_P(OptionsSnapshot, LooksOfTheDialog) {
  const Screen screen = GetParam();
  GivenOffice();
  InOptions([this, screen](HWND dialog) {
    h.snapshot(dialog, screen.file);
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, (640 - (r.right - r.left) - 1) / 2);
    EXPECT_EQ(r.top, std::max(0L, static_cast<long>((screen.height - (r.bottom - r.top) - 1) / 2)));
    EXPECT_EQ(h.pixel(dialog, 4, 4), screen.face);
    const RECT seconds = kit::ControlRectInClient(dialog, test::Harness::control(dialog, IDC_OPT_SECONDS));
    EXPECT_EQ(h.pixel(dialog, (seconds.left + seconds.right) / 2, seconds.top - 3), CurrentColourScheme().shadow);
    EXPECT_EQ(h.pixel(dialog, (seconds.left + seconds.right) / 2, seconds.bottom + 2), RGB(255, 255, 255));
    const RECT title = kit::ControlRectInClient(dialog, test::Harness::control(dialog, IDC_OPT_TITLE));
    EXPECT_EQ(h.pixel(dialog, (title.left + title.right) / 2, title.top - 2), RGB(255, 255, 255));
    h.clickControl(dialog, IDC_OPT_CANCEL);
  });
  EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, OptionsSnapshot,
                         ::testing::Values(Screen{480, RGB(192, 192, 192), "options-480.png"},
                                           Screen{350, RGB(128, 128, 128), "options-350.png"}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::to_string(info.param.height); });

}  // namespace
}  // namespace telvane::client::testing
