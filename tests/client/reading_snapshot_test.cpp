// Snapshots of reading: the sheet showing a new and a kept message, and the sign-in dialog, on
// screens of 480 and 350 lines; and the pixels that prove their outlines.
#include <array>

#include "tests/client/reading_fixture.h"

namespace telvane::client::testing {
namespace {

class ReadingSnapshot : public ReadingTest, public ::testing::WithParamInterface<int> {
 protected:
  static test::Harness::Options OptionsFor(int height) {
    test::Harness::Options options;
    options.screen = {640, height};
    return options;
  }
  ReadingSnapshot() : ReadingTest(OptionsFor(GetParam())) {}
  std::string Name(const std::string& what) const { return "zelk_" + what + "_" + std::to_string(GetParam()) + ".png"; }

  // The outline around the middle of each side of control `id`, `distance` pixels above and left
  // of it and `distance` past its exclusive bottom and right edges (where outlines are drawn):
  // top, left, bottom and right colours.
  std::array<COLORREF, 4> Outline(HWND window, int id, int distance) {
    const RECT r = kit::ControlRectInClient(window, GetDlgItem(window, id));
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    return {h.pixel(window, x, r.top - distance), h.pixel(window, r.left - distance, y),
            h.pixel(window, x, r.bottom + distance), h.pixel(window, r.right + distance, y)};
  }
  static std::array<COLORREF, 4> Raised() {
    const COLORREF shadow = CurrentColourScheme().shadow;
    return {RGB(255, 255, 255), RGB(255, 255, 255), shadow, shadow};
  }
  static std::array<COLORREF, 4> Sunken() {
    const COLORREF shadow = CurrentColourScheme().shadow;
    return {shadow, shadow, RGB(255, 255, 255), RGB(255, 255, 255)};
  }
};

TEST_P(ReadingSnapshot, SheetShowingNewAndKeptMessages) {
  GivenOffice();
  GivenKept(1, {{"Kim Novak", 1}});
  store::MessageRecord record = Message("Dana Price");
  record.setText(store::MessageField::Message,
                 "The delivery for Tuesday is ready; please call before noon to arrange the time, "
                 "and ask for the loading bay at the back of the building.");
  std::tm at{};
  ASSERT_TRUE(store::WriteNewMessage(dir(), 1, record, at));
  GivenNew(1, {"Eli Moss"});
  Answer("Ann Lee, You Have 2 New Messages", 1);
  SignIn();
  Then([] {
    // The long message, whichever place the folder listing gave it.
    if (Text(IDC_FROMTEXT) != "Dana Price") {
      SendMessage(hDlgSheet, WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(Item(IDC_POSITION)));
    }
  });
  Then([this] {
    UpdateWindow(hDlgSheet);
    EXPECT_EQ(Text(IDC_FROMTEXT), "Dana Price");
    h.snapshot(hWndFrame, Name("read_new"));
    // The message and the texts of the message are raised single outlines; the position bar,
    // the Delete box and the message scroll bar sunken double ones.
    EXPECT_EQ(Outline(hDlgSheet, IDC_MESSAGE, 2), Raised());
    EXPECT_EQ(Outline(hDlgSheet, IDC_FROMTEXT, 2), Raised());
    EXPECT_EQ(Outline(hDlgSheet, IDC_POSITIONTEXT, 2), Raised());
    EXPECT_EQ(Outline(hDlgSheet, IDC_POSITION, 3), Sunken());
    EXPECT_EQ(Outline(hDlgSheet, IDC_DELETE, 3), Sunken());
    EXPECT_EQ(Outline(hDlgSheet, IDC_MESSAGESCROLL, 3), Sunken());
    EXPECT_EQ(Outline(hDlgSheet, IDC_SAVE, 3), Sunken());
    // No outline of the hidden form's fields is left: beside From's text the face shows.
    const RECT from = kit::ControlRectInClient(hDlgSheet, Item(IDC_FROMTEXT));
    EXPECT_EQ(h.pixel(hDlgSheet, (from.left + from.right) / 2, from.top - 3), CurrentColourScheme().face);
    QueueKey('O', test::Harness::kAlt);
  });
  Then([this] {
    UpdateWindow(hDlgSheet);
    EXPECT_EQ(Text(IDC_FROMTEXT), "Kim Novak");
    h.snapshot(hWndFrame, Name("read_old"));
    EXPECT_EQ(Outline(hDlgSheet, IDC_MESSAGE, 2), Raised());
    EXPECT_EQ(Outline(hDlgSheet, IDC_POSITION, 3), Sunken());
  });
  EXPECT_EQ(Run(), 0);
}

TEST_P(ReadingSnapshot, SignInDialog) {
  GivenOffice();
  GivenKept(1, {}, "SECRET");
  Press(IDC_READ);
  ThenModal([this](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_USER_PASSWORD));
    h.type("secret");
  });
  ThenModal([this](HWND dialog) {
    UpdateWindow(dialog);
    h.snapshotScreen(Name("sign_in"));
    EXPECT_EQ(h.pixel(dialog, 2, 2), CurrentColourScheme().face);
    EXPECT_EQ(Outline(dialog, IDC_USER_LIST, 3), Sunken());
    EXPECT_EQ(Outline(dialog, IDC_USER_PASSWORD, 3), Sunken());
    EXPECT_EQ(Outline(dialog, IDC_USER_TITLE, 2), Raised());
    EXPECT_EQ(Outline(dialog, IDC_USER_NEW, 3), Sunken());
    EXPECT_EQ(Outline(dialog, IDC_USER_OK, 3), Sunken());
    h.clickControl(dialog, IDC_USER_NEW);
  });
  ThenModal([this](HWND dialog) {
    UpdateWindow(dialog);
    h.snapshotScreen(Name("sign_in_new"));
    EXPECT_EQ(Outline(dialog, IDC_USER_NEWPASSWORD, 3), Sunken());
    // Where New was, only the face is left.
    const RECT gone = kit::ControlRectInClient(dialog, GetDlgItem(dialog, IDC_USER_NEW));
    EXPECT_EQ(h.pixel(dialog, (gone.left + gone.right) / 2, gone.top - 3), CurrentColourScheme().face);
    h.clickControl(dialog, IDC_USER_CANCEL);
  });
  EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ReadingSnapshot, ::testing::Values(480, 350),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace telvane::client::testing
