// The help window's own input: links followed by Tab/Enter and by the mouse, Backspace and the
// Back button, Escape, scrolling by keys and by the scroll bar; and snapshots (help_*.png) with
// the pixels that prove the drawing.

#include "platform/dialogs/module.h"
#include "tests/platform/help_fixture.h"

namespace telvane::helptest {
namespace {

using telvane::help::kIdBack;
using telvane::help::kIdIndex;
using telvane::help::kIdScroll;
using telvane::help::kIdText;

// The colour unselected links are expected to be drawn in.
constexpr COLORREF kLink = RGB(0, 128, 0);

// The first point of the text window (client coordinates) painted in `colour`, scanning rows.
std::optional<POINT> FindColour(Harness& h, HWND text, COLORREF colour) {
  // Scans row by row, left to right, and returns the first match, or nullopt if no pixel has the
  // colour.
  RECT r;
  GetClientRect(text, &r);
  for (int y = 0; y < r.bottom; ++y) {
    for (int x = 0; x < r.right; ++x) {
      if (h.pixel(text, x, y) == colour) return POINT{x, y};
    }
  }
  return std::nullopt;
}

class HelpWindowTest : public HelpTest {
 protected:
  // Every test here starts on the index topic, "Contents", which is short; the 30 long paragraphs
  // go into topic 600.
  void SetUp() override { ASSERT_TRUE(Help(Sample(LongText(30)), HELP_INDEX)); }
};

// Tab from no selection goes to the first link (Keyboard), and a second Tab goes to Commands.
TEST_F(HelpWindowTest, TabSelectsLinksInOrderAndEnterFollows) {
  h.key(VK_TAB);
  h.key(VK_TAB);
  h.key(VK_RETURN);
  EXPECT_EQ(Caption(), "Sample Help - Commands");
}

TEST_F(HelpWindowTest, ShiftTabSelectsBackwardsAndWraps) {
  h.key(VK_TAB, Harness::kShift);   // the last link: [[503]], which takes its title
  h.key(VK_RETURN);
  EXPECT_EQ(Caption(), "Sample Help - Procedures");
  // After going back, Tab selects the first link and Shift+Tab wraps around to the last, so Enter
  // opens Procedures again.
  h.key(VK_BACK);
  h.key(VK_TAB);
  h.key(VK_TAB, Harness::kShift);   // from the first, back round to the last
  h.key(VK_RETURN);
  EXPECT_EQ(Caption(), "Sample Help - Procedures");
}

TEST_F(HelpWindowTest, EnterWithoutASelectedLinkStays) {
  h.key(VK_RETURN);
  EXPECT_EQ(Caption(), "Sample Help - Contents");
}

TEST_F(HelpWindowTest, BackspaceReturnsThroughTheHistory) {
  h.key(VK_TAB);
  h.key(VK_RETURN);   // Keyboard
  ASSERT_EQ(Caption(), "Sample Help - Keyboard");
  h.key(VK_TAB);
  h.key(VK_RETURN);   // Keyboard's link to Commands
  ASSERT_EQ(Caption(), "Sample Help - Commands");
  h.key(VK_BACK);
  EXPECT_EQ(Caption(), "Sample Help - Keyboard");
  h.key(VK_BACK);
  EXPECT_EQ(Caption(), "Sample Help - Contents");
  // With the history empty, Back is disabled. One more Backspace leaves the topic unchanged and
  // beeps exactly once.
  EXPECT_FALSE(Harness::enabled(Child(kIdBack))) << "nothing left to go back to";
  h.key(VK_BACK);
  EXPECT_EQ(Caption(), "Sample Help - Contents");
  EXPECT_EQ(h.beeps().size(), 1u);
}

TEST_F(HelpWindowTest, TopicsShownByWinHelpAreInTheHistoryToo) {
  // A second WinHelp call goes to the open window and pushes the index onto its history, which
  // enables Back.
  ASSERT_TRUE(Help(Sample(LongText(30)), HELP_CONTEXT, 502));
  ASSERT_TRUE(Harness::enabled(Child(kIdBack)));
  h.clickControl(Window(), kIdBack);
  EXPECT_EQ(Caption(), "Sample Help - Contents");
  EXPECT_EQ(GetFocus(), Child(kIdText)) << "the text keeps the keyboard after a button";
}

TEST_F(HelpWindowTest, IndexButtonAndAltIShowTheIndex) {
  ASSERT_TRUE(Help(Sample(LongText(30)), HELP_CONTEXT, 503));
  h.clickControl(Window(), kIdIndex);
  EXPECT_EQ(Caption(), "Sample Help - Contents");
  ASSERT_TRUE(Help(Sample(LongText(30)), HELP_CONTEXT, 503));
  h.key('I', Harness::kAlt);
  EXPECT_EQ(Caption(), "Sample Help - Contents");
  // Alt+B returns to Procedures, the topic shown before the index.
  h.key('B', Harness::kAlt);
  EXPECT_EQ(Caption(), "Sample Help - Procedures");
}

TEST_F(HelpWindowTest, EscapeCloses) {
  h.key(VK_ESCAPE);
  EXPECT_EQ(Window(), nullptr);
}

TEST_F(HelpWindowTest, ClickOnALinkFollowsIt) {
  const std::optional<POINT> link = FindColour(h, Child(kIdText), kLink);
  ASSERT_TRUE(link.has_value()) << "links are drawn in their colour";
  // Offset by 2 and 4 pixels from the first link-coloured pixel, so the click lands inside the
  // link text.
  h.click(Child(kIdText), POINT{link->x + 2, link->y + 4});
  EXPECT_EQ(Caption(), "Sample Help - Keyboard");
}

TEST_F(HelpWindowTest, ClickBesideALinkDoesNothing) {
  // Far enough right on the first line to miss the links' text.
  h.click(Child(kIdText), POINT{300, 8});
  EXPECT_EQ(Caption(), "Sample Help - Contents");
}

TEST_F(HelpWindowTest, ShortTopicHasNoScrollBar) {
  EXPECT_FALSE(Harness::visible(Child(kIdScroll)));
  // The index fits without scrolling, so Page Down leaves the position at 0.
  h.key(VK_NEXT);
  EXPECT_EQ(ScrollPos(), 0);
}

class HelpScrollTest : public HelpTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Help(Sample(LongText(30)), HELP_CONTEXT, 600)); }
  // Reads the upper end of the scroll bar's range.
  int Max() {
    int lo = 0, hi = 0;
    GetScrollRange(Child(kIdScroll), SB_CTL, &lo, &hi);
    return hi;
  }
};

// Up and Down move one step. A page is a larger step, so Page Up from page+1 lands on 1. End and
// Home reach the ends, and Page Down at the end stays at Max.
TEST_F(HelpScrollTest, LongTopicScrollsByKeys) {
  ASSERT_TRUE(Harness::visible(Child(kIdScroll)));
  ASSERT_GT(Max(), 20);
  h.key(VK_DOWN);
  EXPECT_EQ(ScrollPos(), 1);
  h.key(VK_NEXT);
  const int page = ScrollPos() - 1;
  EXPECT_GT(page, 5) << "a page is most of the window";
  h.key(VK_PRIOR);
  EXPECT_EQ(ScrollPos(), 1);
  h.key(VK_UP);
  h.key(VK_UP);
  EXPECT_EQ(ScrollPos(), 0);
  h.key(VK_END);
  EXPECT_EQ(ScrollPos(), Max());
  h.key(VK_NEXT);
  EXPECT_EQ(ScrollPos(), Max());
  h.key(VK_HOME);
  EXPECT_EQ(ScrollPos(), 0);
}

TEST_F(HelpScrollTest, ScrollBarScrollsTheText) {
  HWND bar = Child(kIdScroll);
  RECT r;
  GetClientRect(bar, &r);
  // A click 4 pixels from the bottom hits the down arrow and moves one step. A click 40 pixels up
  // lands on the track and moves a page. Afterwards, focus goes back to the text.
  h.click(bar, POINT{r.right / 2, r.bottom - 4});   // the down arrow
  EXPECT_EQ(ScrollPos(), 1);
  h.click(bar, POINT{r.right / 2, r.bottom - 40});   // the track below the thumb
  EXPECT_GT(ScrollPos(), 5);
  EXPECT_EQ(GetFocus(), Child(kIdText));
}

TEST_F(HelpScrollTest, WheelScrollsThreeLinesANotch) {
  RECT r;
  GetWindowRect(Child(kIdText), &r);
  const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Each notch scrolls three lines. Two notches down give 6, one notch up gives 3, and ten notches
  // up stop at 0 instead of going negative.
  h.display().wheel(-2 * WHEEL_DELTA, middle);   // towards the user: down
  h.pump();
  EXPECT_EQ(ScrollPos(), 6);
  h.display().wheel(WHEEL_DELTA, middle);
  h.pump();
  EXPECT_EQ(ScrollPos(), 3);
  h.display().wheel(10 * WHEEL_DELTA, middle);
  h.pump();
  EXPECT_EQ(ScrollPos(), 0);
}

TEST_F(HelpScrollTest, ScrolledTextIsPaintedFromItsNewTop) {
  // A block of pixels over the first line serves as a fingerprint of what is drawn at the top.
  auto firstLine = [this] {
    std::vector<COLORREF> row;
    for (int y = 10; y < 26; ++y) {
      for (int x = 10; x < 120; ++x) row.push_back(h.pixel(Child(kIdText), x, y));
    }
    return row;
  };
  const std::vector<COLORREF> top = firstLine();
  h.key(VK_NEXT);
  EXPECT_NE(firstLine(), top);
  h.key(VK_HOME);
  EXPECT_EQ(firstLine(), top);
}

// Each history entry keeps its scroll position. A new topic opens at 0, and Back restores the
// earlier position.
TEST_F(HelpScrollTest, BackReturnsToTheScrolledPlace) {
  h.key(VK_NEXT);
  const int pos = ScrollPos();
  ASSERT_GT(pos, 0);
  ASSERT_TRUE(Help(Sample(LongText(30)), HELP_CONTEXT, 501));
  EXPECT_EQ(ScrollPos(), 0);
  h.key(VK_BACK);
  EXPECT_EQ(Caption(), "Sample Help - Long Topic");
  EXPECT_EQ(ScrollPos(), pos);
}

TEST_F(HelpTest, TabBringsALinkBelowTheWindowIntoView) {
  // The link comes after 20 long paragraphs, below the visible text, so selecting it with Tab must
  // scroll.
  const std::string file = Sample(LongText(20) + "At the end: [[501|the keyboard]].\n");
  ASSERT_TRUE(Help(file, HELP_CONTEXT, 600));
  h.key(VK_TAB);
  EXPECT_GT(ScrollPos(), 0);
  h.key(VK_RETURN);
  EXPECT_EQ(Caption(), "Sample Help - Keyboard");
}

TEST_F(HelpTest, LinkToAMissingTopicSaysSoAndStays) {
  // The file has no @title, and the caption below expects "BROKEN Help", taken from the file name.
  ASSERT_TRUE(Help(Write("BROKEN.HLP", "@topic 1 Start\nSee [[99|nowhere]].\n"), HELP_INDEX));
  h.key(VK_TAB);
  ExpectBox();
  h.key(VK_RETURN);
  EXPECT_EQ(boxText, "Help topic does not exist.");
  EXPECT_EQ(Caption(), "BROKEN Help - Start");
}

TEST_F(HelpTest, SnapshotsLookFinished) {
  ASSERT_TRUE(Help(Sample(LongText(30)), HELP_INDEX));
  h.key(VK_TAB);
  h.snapshot(Window(), "help_index.png");
  HWND text = Child(kIdText);
  // The selected link is expected in navy and the rest in kLink, and both appear after one Tab.
  EXPECT_EQ(h.pixel(text, 2, 2), RGB(255, 255, 255)) << "white paper";
  EXPECT_EQ(h.pixel(Window(), 2, 2), GetSysColor(COLOR_BTNFACE)) << "the button row";
  EXPECT_TRUE(FindColour(h, text, RGB(0, 0, 128)).has_value()) << "the selected link";
  EXPECT_TRUE(FindColour(h, text, kLink).has_value()) << "the other links";
  ASSERT_TRUE(Help(Sample(LongText(30)), HELP_CONTEXT, 600));
  h.snapshot(Window(), "help_long.png");
  // SAMPLE.HLP names topic 504 as its help on help. PLAIN.HLP names none, and WinHelp still
  // returns TRUE and shows a window, which is then captured.
  ASSERT_TRUE(Help(Sample(), HELP_HELPONHELP));
  ASSERT_TRUE(Help(Write("PLAIN.HLP", "@topic 1 Start\nHello.\n"), HELP_HELPONHELP));
  h.snapshot(Window(), "help_using.png");
}

}  // namespace
}  // namespace telvane::helptest

namespace telvane::helptest {
namespace {

// The program's loop tries its accelerators first; keys typed into the help window must not
// become the program's commands (Alt+S would send, Delete would mark a message).
TEST_F(HelpTest, KeysOfTheHelpWindowAreNotTheProgramsAccelerators) {
  // Delete maps to command 123 and Alt+S to 701.
  constexpr std::string_view kScript =
      "KEYS ACCELERATORS\nBEGIN\n    VK_DELETE, 123, VIRTKEY\n    \"s\", 701, ALT\nEND\n";
  const telvane::dialogs::EmbeddedScript source{"keys.rc", kScript, {}};
  HINSTANCE module = telvane::dialogs::LoadModuleFromScripts(std::span(&source, 1));
  HACCEL keys = LoadAccelerators(module, "keys");
  ASSERT_NE(keys, nullptr);
  // The vector is static because the window procedure is a lambda without captures, so it can
  // convert to a plain function pointer.
  static std::vector<WPARAM> commands;
  commands.clear();
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == WM_COMMAND) commands.push_back(wParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  };
  wc.lpszClassName = "HelpTestProgram";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND program = CreateWindow("HelpTestProgram", "Program", WS_CAPTION | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                              nullptr, nullptr, nullptr);
  // Sends key down and key up, wrapped in Alt when asked, then drains the queue the way the
  // program's loop does: accelerators first, then translate and dispatch.
  auto press = [&](int vk, bool alt) {
    auto& screen = h.display();
    if (alt) screen.key(VK_MENU, true, 0);
    screen.key(vk, true, alt ? 's' : 0);
    screen.key(vk, false, 0);
    if (alt) screen.key(VK_MENU, false, 0);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAccelerator(program, keys, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  };
  SetFocus(program);
  press(VK_DELETE, false);
  press('S', true);
  ASSERT_EQ(commands, (std::vector<WPARAM>{123, 701})) << "the program's own keys";
  // Once the help window owns the focus, the same two key presses must leave the command list
  // unchanged.
  ASSERT_TRUE(Help(Sample(), HELP_INDEX, 0, program));
  ASSERT_EQ(GetFocus(), Child(kIdText));
  press(VK_DELETE, false);
  press('S', true);
  EXPECT_EQ(commands, (std::vector<WPARAM>{123, 701})) << "nothing more from the help window";
}

}  // namespace
}  // namespace telvane::helptest
