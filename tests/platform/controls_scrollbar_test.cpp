// The scroll bar control: each scroll code from the mouse and the keyboard, how positions are
// clamped, a bar without a range, and the repeat while an arrow is held.
#include "tests/platform/controls_fixture.h"

namespace telvane::controls::testing {
namespace {

constexpr int kId = 131;

class ScrollBarTest : public ControlsTest {
 protected:
  // A vertical bar 18 x 160 pixels with the range 0..10 at 5.
  HWND Vertical() {
    // The rectangle {10, 10, 28, 170} gives 18 x 160; range and position are set without
    // redrawing.
    HWND bar = Create("SCROLLBAR", "", SBS_VERT | WS_TABSTOP, {10, 10, 28, 170}, kId);
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    SetScrollPos(bar, SB_CTL, 5, FALSE);
    return bar;
  }
  static std::vector<WORD> Codes(UINT msg = WM_VSCROLL) {
    // Keeps the scroll code, the low word of wParam, of each note of the given message, in order.
    std::vector<WORD> out;
    for (const Note& n : NotesOf(msg)) out.push_back(LOWORD(n.wParam));
    return out;
  }
  static void Click(HWND bar, int x, int y) {
    // Both messages are sent directly, so the parent's notes exist as soon as Click returns.
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessage(bar, WM_LBUTTONUP, 0, At(x, y));
  }
};

struct MouseCase {
  const char* name;
  int y;
  WORD code;
};

class ScrollBarMouse : public ScrollBarTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(ScrollBarMouse, ClickSendsItsCodeThenEndScroll) {
  HWND bar = Vertical();
  Click(bar, 9, GetParam().y);
  // Each click yields its code and then SB_ENDSCROLL, and the lParam of every note is the bar's
  // handle.
  EXPECT_EQ(Codes(), (std::vector<WORD>{GetParam().code, SB_ENDSCROLL}));
  for (const Note& n : NotesOf(WM_VSCROLL)) EXPECT_EQ(n.lParam, reinterpret_cast<LPARAM>(bar));
}

// Arrows are the 16 pixels at each end; the thumb of a 0..10 bar at 5 sits in the middle.
INSTANTIATE_TEST_SUITE_P(Parts, ScrollBarMouse,
                         ::testing::Values(MouseCase{"UpArrow", 3, SB_LINEUP},
                                           MouseCase{"DownArrow", 156, SB_LINEDOWN},
                                           MouseCase{"AboveTheThumb", 30, SB_PAGEUP},
                                           MouseCase{"BelowTheThumb", 130, SB_PAGEDOWN}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
  const char* name;
  int vk;
  WORD code;
};

class ScrollBarKeys : public ScrollBarTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ScrollBarKeys, KeySendsItsCodeAndReleaseEndsTheScroll) {
  HWND bar = Vertical();
  // Left and Right map to line steps like Up and Down, Home and End to SB_TOP and SB_BOTTOM; the
  // key-up sends SB_ENDSCROLL.
  SendMessage(bar, WM_KEYDOWN, static_cast<WPARAM>(GetParam().vk), 0);
  SendMessage(bar, WM_KEYUP, static_cast<WPARAM>(GetParam().vk), 0);
  EXPECT_EQ(Codes(), (std::vector<WORD>{GetParam().code, SB_ENDSCROLL}));
}

INSTANTIATE_TEST_SUITE_P(Keys, ScrollBarKeys,
                         ::testing::Values(KeyCase{"Up", VK_UP, SB_LINEUP},
                                           KeyCase{"Left", VK_LEFT, SB_LINEUP},
                                           KeyCase{"Down", VK_DOWN, SB_LINEDOWN},
                                           KeyCase{"Right", VK_RIGHT, SB_LINEDOWN},
                                           KeyCase{"PageUp", VK_PRIOR, SB_PAGEUP},
                                           KeyCase{"PageDown", VK_NEXT, SB_PAGEDOWN},
                                           KeyCase{"Home", VK_HOME, SB_TOP},
                                           KeyCase{"End", VK_END, SB_BOTTOM}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollBarTest, DraggingTheThumbTracksEachPositionAndDropsWhereReleased) {
  HWND bar = Vertical();
  // Track from 16 to 144 with a 16-pixel thumb: 112 pixels for 10 steps.
  const int thumbMiddle = 16 + 56 + 8;
  SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(9, thumbMiddle));
  // Moving 12 pixels puts the thumb top at 84, (84 - 16) / 11.2 = 6.07, position 6; moving 23
  // gives 95, 7.05, position 7; y = 400 lies past the end and gives 10.
  SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, At(9, thumbMiddle + 12));
  SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, At(9, thumbMiddle + 23));
  SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, At(9, 400));   // far below: clamped to the end
  SendMessage(bar, WM_LBUTTONUP, 0, At(9, 400));
  // Three SB_THUMBTRACK notes, then SB_THUMBPOSITION with the drop position 10, then SB_ENDSCROLL.
  const auto notes = NotesOf(WM_VSCROLL);
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_EQ(LOWORD(notes[0].wParam), SB_THUMBTRACK);
  EXPECT_EQ(HIWORD(notes[0].wParam), 6);
  EXPECT_EQ(HIWORD(notes[1].wParam), 7);
  EXPECT_EQ(HIWORD(notes[2].wParam), 10);
  EXPECT_EQ(LOWORD(notes[3].wParam), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(notes[3].wParam), 10);
  EXPECT_EQ(LOWORD(notes[4].wParam), SB_ENDSCROLL);
  // The bar itself moves only when its owner sets the position.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
}

TEST_F(ScrollBarTest, PositionsAreClampedToTheRange) {
  HWND bar = Vertical();
  struct Step { int set; int expect; };
  // Values above 10 and below 0 are clamped to the range ends; 7 is kept.
  for (const Step step : {Step{15, 10}, Step{-3, 0}, Step{7, 7}}) {
    SetScrollPos(bar, SB_CTL, step.set, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), step.expect) << step.set;
  }
  SetScrollRange(bar, SB_CTL, 4, 1, TRUE);   // given backwards
  int lo = -1;
  int hi = -1;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 4);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);   // the narrower range pulled it in
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 2, FALSE), 4);   // answers the previous position
}

TEST_F(ScrollBarTest, RangeOfZeroToZeroReportsNothing) {
  HWND bar = Vertical();
  // With minimum equal to maximum the bar has no range: clicks on both arrows and in the middle
  // send no note and the position stays 0.
  SetScrollRange(bar, SB_CTL, 0, 0, TRUE);
  Click(bar, 9, 3);
  Click(bar, 9, 80);
  Click(bar, 9, 156);
  EXPECT_TRUE(NotesOf(WM_VSCROLL).empty());
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsItsLineStep) {
  HWND bar = Vertical();
  // The press sends one SB_LINEDOWN at once; a repeat follows 400 ms later and another after 100
  // ms more, and the release adds SB_ENDSCROLL.
  SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(9, 156));
  EXPECT_EQ(Codes(), std::vector<WORD>{SB_LINEDOWN});
  clock_.advance(400);
  // PumpPending handles what has come due on the advanced clock_.
  core::PumpPending();
  clock_.advance(100);
  core::PumpPending();
  SendMessage(bar, WM_LBUTTONUP, 0, At(9, 156));
  EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
}

TEST_F(ScrollBarTest, HorizontalBarSendsHScroll) {
  // The rectangle gives 60 x 40; x = 58 is in the right arrow, so the bar sends SB_LINERIGHT,
  // through WM_HSCROLL only.
  HWND bar = Create("SCROLLBAR", "", SBS_HORZ, {10, 200, 70, 240}, 121);
  SetScrollRange(bar, SB_CTL, 1, 3, FALSE);
  SetScrollPos(bar, SB_CTL, 1, FALSE);
  SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(58, 20));
  SendMessage(bar, WM_LBUTTONUP, 0, At(58, 20));
  EXPECT_EQ(Codes(WM_HSCROLL), (std::vector<WORD>{SB_LINERIGHT, SB_ENDSCROLL}));
  EXPECT_TRUE(NotesOf(WM_VSCROLL).empty());
}

TEST_F(ScrollBarTest, DisabledBarIgnoresInput) {
  HWND bar = Vertical();
  // A disabled bar sends nothing for a click on its up arrow or for the Down key.
  EnableWindow(bar, FALSE);
  Click(bar, 9, 3);
  SendMessage(bar, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(NotesOf(WM_VSCROLL).empty());
}

}  // namespace
}  // namespace telvane::controls::testing
