// Snapshots of the message sheet on the headless screen, and the pixels that prove its colours on
// both kinds of screen.
#include "tests/client/client_fixture.h"

namespace telvane::client::testing {
namespace {

struct Screen {
  int height;
  COLORREF face;
  const char* file;
};

class SheetSnapshot : public ClientTest, public ::testing::WithParamInterface<Screen> {
 protected:
  static test::Harness::Options OptionsFor(const Screen& screen) {
    test::Harness::Options options;
    options.screen = {640, screen.height};
    return options;
  }
  SheetSnapshot() : ClientTest(OptionsFor(GetParam())) {}
};

// A form being filled in: the look of every field, the title, the panel and the buttons.
TEST_P(SheetSnapshot, FilledFormInCompose) {
  const Screen screen = GetParam();
  GivenOffice();
  Choose(IDC_TO, 1);
  TypeInto(IDC_FROM, "Dana Price");
  TypeInto(IDC_OF, "Price & Sons");
  TypeInto(IDC_PHONE, "555-0142");
  Choose(IDC_TYPE, 2);
  TypeInto(IDC_MESSAGE, "The delivery for Tuesday is ready; please call before noon to arrange it.");
  Then([this, screen] {
    InvalidateRect(hDlgSheet, nullptr, TRUE);
    UpdateWindow(hDlgSheet);
    h.snapshot(hWndFrame, screen.file);
    // The frame is placed by the sheet's size, and a sheet taller than the screen keeps its
    // caption bar in view.
    RECT frame;
    RECT sheet;
    GetWindowRect(hWndFrame, &frame);
    GetWindowRect(hDlgSheet, &sheet);
    EXPECT_EQ(frame.top, std::max(0, (screen.height - static_cast<int>(sheet.bottom - sheet.top) - 1) / 2));

    // The sheet's face, outside the panel and inside it.
    EXPECT_EQ(h.pixel(hDlgSheet, 1, 1), screen.face);
    const RECT from = kit::ControlRectInClient(hDlgSheet, Item(IDC_FROM));
    EXPECT_EQ(h.pixel(hDlgSheet, from.left - 8, from.top + 2), screen.face);
    // A field is sunken: its outline is dark above and white below.
    EXPECT_EQ(h.pixel(hDlgSheet, (from.left + from.right) / 2, from.top - 3), CurrentColourScheme().shadow);
    EXPECT_EQ(h.pixel(hDlgSheet, (from.left + from.right) / 2, from.bottom + 2), RGB(255, 255, 255));
    // The title's white face over its black shadow.
    bool white = false;
    bool black = false;
    for (int x = TitlePosition.x; x < TitlePosition.x + 100; ++x) {
      for (int y = TitlePosition.y; y < TitlePosition.y + 26; ++y) {
        const COLORREF c = h.pixel(hDlgSheet, x, y);
        white = white || c == RGB(255, 255, 255);
        black = black || c == RGB(0, 0, 0);
      }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);
  });
  EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SheetSnapshot,
                         ::testing::Values(Screen{480, RGB(192, 192, 192), "zelk_sheet_480.png"},
                                           Screen{350, RGB(128, 128, 128), "zelk_sheet_350.png"}),
                         [](const auto& info) { return std::to_string(info.param.height); });

// The Help menu drops from the middle of its button with its seven owner-drawn items.
TEST_F(ClientTest, HelpMenuSnapshot) {
  GivenOffice();
  Then([] { UpdateWindow(hDlgSheet); });
  Press(IDC_HELP);
  Then([this] {
    h.snapshotScreen("zelk_help_menu.png");
    QueueKey(VK_ESCAPE);
  });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace telvane::client::testing
