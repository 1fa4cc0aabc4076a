// The About box: the name and its mark, the version and notice lines, centring, closing and
// painting.

#include "tests/kit/kit_fixture.h"
#include "version.h"

namespace telvane::test {
namespace {

// Each test queues its checks with h_.thenModal before calling run, because DialogBoxParam blocks
// until the box closes; the queued step runs while the box is open and must end by closing it.
class AboutBoxTest : public KitFixture {
 protected:
  int run(const char* name) {
    // Opens the "AboutBox" template owned by owner_ with ABOUT as its procedure and the name
    // pointer as the init parameter. It returns the value the box ends with, which the tests
    // expect to be 1 however it is closed.
    return DialogBoxParam(module_, "AboutBox", owner_, ABOUT, reinterpret_cast<LPARAM>(name));
  }
};

// Only the name "ZELK" gets the "TM" mark next to it; the next test shows that near variants do
// not.
TEST_F(AboutBoxTest, ClientsBoxShowsTheNameWithTheMark) {
  h_.thenModal([&](HWND box) {
    EXPECT_EQ(Harness::text(box, IDC_ABOUT_NAME), "ZELK");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(box, IDC_ABOUT_MARK)));
    EXPECT_EQ(Harness::text(box, IDC_ABOUT_MARK), "TM");
    // The whole mark shows, also where it overlaps the name's control.
    const RECT mark = ChildRect(box, IDC_ABOUT_MARK);
    const RECT name = ChildRect(box, IDC_ABOUT_NAME);
    // Counts black pixels in the mark's columns from the name control's top to the mark's bottom.
    // More than 10 means the mark's glyphs are drawn on top, not painted over by the name control
    // where the two overlap.
    int ink = 0;
    for (int y = name.top; y < mark.bottom; ++y)
      for (int x = mark.left; x < mark.right; ++x) ink += h_.pixel(box, x, y) == RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(ink, 10) << "the lower part of the mark is covered";
    EXPECT_EQ(Harness::text(box, IDC_ABOUT_PLATFORM), "For the X Window System");
    EXPECT_EQ(Harness::text(box, IDC_ABOUT_VERSION), std::string("Version ") + TELVANE_VERSION);
    EXPECT_EQ(Harness::text(box, IDC_ABOUT_NOTICE), kAboutNoticeLine);
    // With no control id, Harness::text reads the box's own caption.
    EXPECT_EQ(Harness::text(box), "Telvane");
    pressKey(VK_RETURN);
  });
  EXPECT_EQ(run("ZELK"), 1);
}

TEST_F(AboutBoxTest, OtherNamesShowWithoutTheMark) {
  // Each of these differs from "ZELK" only by extra words, case or a trailing space, so the test
  // expects an exact match before the mark is shown.
  for (const char* name : {"ZELK Setup", "zelk", "ZELK "}) {
    h_.thenModal([&](HWND box) {
      EXPECT_EQ(Harness::text(box, IDC_ABOUT_NAME), name);
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, IDC_ABOUT_MARK))) << name;
      pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(run(name), 1);
  }
}

TEST_F(AboutBoxTest, OpensCentredWhereverItsOwnerIs) {
  MoveWindow(owner_, 400, 300, 200, 150, TRUE);
  h_.thenModal([&](HWND box) {
    RECT r;
    GetWindowRect(box, &r);
    // The box is centred on the 640x480 screen, not on the owner just moved to (400, 300). For
    // example, a box 301 wide gives left = (640 - 301 - 1) / 2 = 169.
    EXPECT_EQ(r.left, (640 - (r.right - r.left) - 1) / 2);
    EXPECT_EQ(r.top, (480 - (r.bottom - r.top) - 1) / 2);
    pressKey(VK_ESCAPE);
  });
  run("ZELK");
}

TEST_F(AboutBoxTest, EnterEscapeAndOkCloseIt) {
  // The last closer posts WM_CLOSE and pumps so the message is handled inside the modal loop,
  // before the step returns.
  const std::function<void(HWND)> closers[] = {
      [&](HWND) { pressKey(VK_RETURN); },
      [&](HWND) { pressKey(VK_ESCAPE); },
      [&](HWND box) { h_.clickControl(box, IDC_ABOUT_OK); },
      [&](HWND box) { PostMessage(box, WM_CLOSE, 0, 0); h_.pump(); },
  };
  for (const auto& closer : closers) {
    h_.thenModal(closer);
    EXPECT_EQ(run("ZELK"), 1);
    // A pending count of 0 shows the queued step really ran, so the box did open and was closed by
    // that closer.
    EXPECT_EQ(h_.pendingSteps(), 0u);
  }
}

TEST_F(AboutBoxTest, OtherCommandsLeaveItOpen) {
  HWND opened = nullptr;
  h_.thenModal([&](HWND box) {
    opened = box;
    // The box should ignore these command ids; the second queued step checks that the same window
    // is still the modal one.
    for (int id : {3, 4, 9, 400}) SendMessage(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
  });
  h_.thenModal([&](HWND box) {
    EXPECT_EQ(box, opened) << "still open";
    pressKey(VK_RETURN);
  });
  EXPECT_EQ(run("ZELK"), 1);
  EXPECT_EQ(h_.pendingSteps(), 0u);
}

TEST_F(AboutBoxTest, NoticeAndIconsRaisedOkButtonSunken) {
  const ColourScheme scheme = CurrentColourScheme();
  h_.thenModal([&](HWND box) {
    for (int id : {IDC_ABOUT_NOTICE, IDC_ABOUT_ICON_LEFT, IDC_ABOUT_ICON_RIGHT}) {
      const RECT r = ChildRect(box, id);
      // Raised: white two pixels above and left of the control, shadow two pixels below and right.
      EXPECT_EQ(h_.pixel(box, r.left - 2, r.top - 2), RGB(255, 255, 255)) << id;
      EXPECT_EQ(h_.pixel(box, r.right + 2, r.bottom + 2), scheme.shadow) << id;
    }
    const RECT ok = ChildRect(box, IDC_ABOUT_OK);
    // The OK button is sunken the other way round, with shadow three pixels out above and left and
    // white two pixels out below and right.
    EXPECT_EQ(h_.pixel(box, ok.left - 3, ok.top - 3), scheme.shadow);
    EXPECT_EQ(h_.pixel(box, ok.right + 2, ok.bottom + 2), RGB(255, 255, 255));
    EXPECT_EQ(h_.pixel(box, 2, 2), scheme.face) << "the background";
    h_.snapshot(box, "about-zelk.png");
    pressKey(VK_RETURN);
  });
  run("ZELK");
  h_.thenModal([&](HWND box) {
    h_.snapshot(box, "about-zelk-setup.png");
    pressKey(VK_RETURN);
  });
  run("ZELK Setup");
}

}  // namespace
}  // namespace telvane::test
