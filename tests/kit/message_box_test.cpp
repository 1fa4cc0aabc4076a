// The message box: layouts, results, the self-closing notice, the system-modal flag and the
// painting of its three-dimensional look.
#include <vector>

#include "tests/kit/kit_fixture.h"

namespace telvane::test {
namespace {

using MessageBoxTest = KitFixture;

// A control counts as shown only when IsWindowVisible says so, so a button hidden by the box reads
// false even though it still exists in the template.
bool Visible(HWND box, int id) { return IsWindowVisible(GetDlgItem(box, id)) != FALSE; }
// Keeps only the low four style bits, which hold the button kind, so BS_PUSHBUTTON and
// BS_DEFPUSHBUTTON can be compared without the other style bits.
DWORD ButtonKind(HWND box, int id) { return static_cast<DWORD>(GetWindowLong(GetDlgItem(box, id), GWL_STYLE)) & 0x0F; }

// One layout: the labels string passed to the box with "|" between labels, and the texts and left
// edges expected of the buttons it shows.
struct LayoutCase {
  const char* labels;
  std::vector<std::string> texts;   // of the buttons shown
  std::vector<int> lefts;           // their left edges, client pixels
};

// googletest calls this to name a failing case, so a failure shows the labels string instead of
// the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << '"' << c.labels << '"'; }

class MessageBoxLayout : public KitFixture, public testing::WithParamInterface<LayoutCase> {};

// Each of the three button slots is checked: slots past the number of texts must be hidden, and
// shown ones must carry their text, left edge, top of 122 and width of 70 pixels.
TEST_P(MessageBoxLayout, ButtonsAreLabelledAndPlacedForTheirCount) {
  const LayoutCase& c = GetParam();
  h_.thenModal([&](HWND box) {
    for (int i = 0; i < 3; ++i) {
      const int id = IDC_MSGBOX_BUTTON1 + i;
      const bool shown = i < static_cast<int>(c.texts.size());
      EXPECT_EQ(Visible(box, id), shown) << "button " << id;
      if (!shown) continue;
      EXPECT_EQ(Harness::text(box, id), c.texts[i]);
      const RECT r = ChildRect(box, id);
      EXPECT_EQ(r.left, c.lefts[i]) << "button " << id;
      EXPECT_EQ(r.top, 122) << "button " << id;
      EXPECT_EQ(r.right - r.left, 70) << "button " << id;
    }
    EXPECT_TRUE(Visible(box, IDC_MSGBOX_TEXT));
    EXPECT_FALSE(Visible(box, IDC_MSGBOX_PANEL));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, IDC_MSGBOX_TEXT)));
    EXPECT_EQ(Harness::text(box, IDC_MSGBOX_TEXT), "Some text");
    EXPECT_EQ(Harness::text(box, IDC_MSGBOX_TITLE), "Telvane");
    pressKey(VK_ESCAPE);
  });
  // The default button is 1 unless the case has no buttons, where 0 is passed; Escape closes
  // either kind of box.
  ShowMessageBox(owner_, c.texts.empty() ? 0 : 1, "Some text", c.labels, 0);
  // No step left over proves the checks above ran while the box was open.
  EXPECT_EQ(h_.pendingSteps(), 0u);
}

// Template slots at 16, 61 and 106 dialog units (2 pixels each), 35 units wide: one button takes
// the middle slot, two move half a width inwards from the outer slots.
INSTANTIATE_TEST_SUITE_P(Kit, MessageBoxLayout,
                         testing::Values(LayoutCase{"", {}, {}}, LayoutCase{"Ok", {"Ok"}, {122}},
                                         LayoutCase{"Read|Cancel", {"Read", "Cancel"}, {67, 177}},
                                         LayoutCase{"Yes|No|Cancel", {"Yes", "No", "Cancel"}, {32, 122, 212}},
                                         LayoutCase{"A|B|C|D", {"A", "B", "C"}, {32, 122, 212}},
                                         LayoutCase{"Abcdefghijklmnopqrst|x", {"Abcdefghijklmno", "x"}, {67, 177}}));

// Enter answers as the default button does, so with default 1 it returns 1 like a click on the
// first button; Escape returns 0.
TEST_F(MessageBoxTest, ReturnsTheButtonPressedOrZeroForEscape) {
  struct Case {
    std::function<void(HWND)> answer;
    int expected;
    const char* what;
  };
  const Case cases[] = {
      {[&](HWND box) { h_.clickControl(box, IDC_MSGBOX_BUTTON1); }, 1, "first button"},
      {[&](HWND box) { h_.clickControl(box, IDC_MSGBOX_BUTTON2); }, 2, "second button"},
      {[&](HWND box) { h_.clickControl(box, IDC_MSGBOX_BUTTON3); }, 3, "third button"},
      {[&](HWND) { pressKey(VK_ESCAPE); }, 0, "Escape"},
      {[&](HWND) { pressKey(VK_RETURN); }, 1, "Enter on the default button"},
  };
  for (const Case& c : cases) {
    // One step is queued before each box opens, so each box gets exactly its own answer.
    h_.thenModal(c.answer);
    EXPECT_EQ(ShowMessageBox(owner_, 1, "Which?", "One|Two|Three", 0), c.expected) << c.what;
  }
}

TEST_F(MessageBoxTest, DefaultButtonStyleOnlyForANumberWithinTheCount) {
  struct Case {
    int defaultButton;
    DWORD first, second;
  };
  // The first button has the focus, and a push button with the focus shows as the default one
  // whatever the box chose: what is seen of the choice is that no other button is marked, not
  // even the hidden third one for a number past the count.
  for (Case c : {Case{1, BS_DEFPUSHBUTTON, BS_PUSHBUTTON}, Case{0, BS_DEFPUSHBUTTON, BS_PUSHBUTTON},
                 Case{3, BS_DEFPUSHBUTTON, BS_PUSHBUTTON}}) {
    h_.thenModal([&](HWND box) {
      EXPECT_EQ(GetFocus(), GetDlgItem(box, IDC_MSGBOX_BUTTON1));
      EXPECT_EQ(ButtonKind(box, IDC_MSGBOX_BUTTON1), c.first) << "default " << c.defaultButton;
      EXPECT_EQ(ButtonKind(box, IDC_MSGBOX_BUTTON2), c.second) << "default " << c.defaultButton;
      EXPECT_EQ(ButtonKind(box, IDC_MSGBOX_BUTTON3), BS_PUSHBUTTON) << "a number past the count marks none";
      pressKey(VK_ESCAPE);
    });
    // Two buttons with defaults 1, 0 and 3: 0 and 3 both lie outside 1 to 2, yet all three cases
    // see the same styles, for the reason the comment above gives.
    ShowMessageBox(owner_, c.defaultButton, "Text", "Read|Cancel", 0);
  }
}

TEST_F(MessageBoxTest, ButtonlessBoxClosesItselfAfterThreeSeconds) {
  HWND opened = nullptr;
  const DWORD start = GetTickCount();
  h_.thenModal([&](HWND box) {
    opened = box;
    EXPECT_FALSE(IsWindowEnabled(owner_)) << "the owner waits while the box is open";
    // 2999 of the 3000 milliseconds pass here; the next step runs only if the box is still open,
    // which proves it did not close early.
    h_.advance(2999);
  });
  h_.thenModal([&](HWND box) {
    EXPECT_EQ(box, opened) << "still open just before three seconds";
    // The last millisecond makes 3000 in all, and the box closes; its self-close returns 1.
    h_.advance(1);
  });
  EXPECT_EQ(ShowMessageBox(owner_, 0, "Message sent", "", 0), 1);
  EXPECT_EQ(GetTickCount() - start, 3000u);
  EXPECT_FALSE(IsWindow(opened));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(h_.pendingSteps(), 0u);
}

TEST_F(MessageBoxTest, ButtonlessBoxClosesAtOnceOnAKeyOrAClick) {
  const std::function<void(HWND)> inputs[] = {
      [&](HWND) { pressKey('A'); },
      [&](HWND) { pressKey(VK_ESCAPE); },
      [&](HWND) { pressKey(VK_RETURN); },
      [&](HWND box) { h_.click(box, POINT{4, 4}); },
      [&](HWND box) { h_.click(box); },   // over the text
      [&](HWND box) { h_.rightClick(box, POINT{150, 20}); },
  };
  // A key, Escape, Enter, clicks at a corner and over the text, and a right click each close the
  // buttonless box with 1 and no time passing.
  for (const auto& input : inputs) {
    const DWORD start = GetTickCount();
    h_.thenModal(input);
    EXPECT_EQ(ShowMessageBox(owner_, 0, "Message sent", "", 0), 1);
    EXPECT_EQ(GetTickCount(), start) << "closed without waiting";
  }
  // No timer of a closed box is left to fire later.
  h_.advance(5000);
}

TEST_F(MessageBoxTest, ClicksAndKeysDoNotCloseABoxWithButtons) {
  HWND opened = nullptr;
  h_.thenModal([&](HWND box) {
    opened = box;
    // None of these mouse clicks or the key closes a box that has buttons; only a button answers
    // it, here the second, giving 2.
    h_.click(box, POINT{4, 4});
    h_.rightClick(box, POINT{150, 20});
    h_.click(box);   // over the text
    pressKey('X');
  });
  h_.thenModal([&](HWND box) {
    EXPECT_EQ(box, opened) << "the box still waits";
    h_.advance(10'000);
  });
  h_.thenModal([&](HWND box) {
    EXPECT_EQ(box, opened) << "and waits after ten seconds";
    h_.clickControl(box, IDC_MSGBOX_BUTTON2);
  });
  EXPECT_EQ(ShowMessageBox(owner_, 1, "Read them now?", "Read|Cancel", 0), 2);
  EXPECT_EQ(h_.pendingSteps(), 0u);
}

TEST_F(MessageBoxTest, OpensCentredOnTheScreen) {
  h_.thenModal([&](HWND box) {
    RECT r;
    GetWindowRect(box, &r);
    const int w = r.right - r.left, height = r.bottom - r.top;
    // Centred with the odd pixel to the left and top: (640 - 322 - 1) / 2 = 158 and (480 - 170 -
    // 1) / 2 = 154.
    EXPECT_EQ(r.left, (640 - w - 1) / 2);
    EXPECT_EQ(r.top, (480 - height - 1) / 2);
    EXPECT_EQ(w, 322) << "160 dialog units and the border";
    EXPECT_EQ(height, 170) << "84 dialog units and the border";
    pressKey(VK_ESCAPE);
  });
  ShowMessageBox(owner_, 1, "Text", "Ok", 0);
}

// The ink (pixels that are not the face colour) of each of the text's two lines must be centred
// in the text control.
TEST_F(MessageBoxTest, LinesOfTheTextAreCentredEachOnItsOwn) {
  h_.thenModal([&](HWND box) {
    HWND text = GetDlgItem(box, IDC_MSGBOX_TEXT);
    EXPECT_EQ(Harness::text(text), "A short line\r\nand a considerably longer second line");
    RECT client;
    GetClientRect(text, &client);
    const COLORREF face = CurrentColourScheme().face;
    // For each line, the leftmost and rightmost ink column; 10000 and -1 start them past any real
    // column so the first ink pixel replaces both.
    int extents[2][2] = {{10000, -1}, {10000, -1}};
    for (int line = 0; line < 2; ++line) {
      // Each text line is taken as 16 pixels high, and the scan stops at the client bottom if that
      // comes first.
      for (int y = line * 16; y < (line + 1) * 16 && y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
          if (h_.pixel(text, x, y) == face) continue;
          extents[line][0] = std::min(extents[line][0], x);
          extents[line][1] = std::max(extents[line][1], x);
        }
      }
    }
    ASSERT_GE(extents[1][1], 0) << "no second line";
    EXPECT_LT(extents[1][0], extents[0][0] - 20) << "the longer line starts further left";
    // Centred ink has its two extents summing to the client's last column: in a 200-pixel-wide
    // client, ink from 50 to 149 gives 199. A slack of 4 allows for glyph edges.
    for (auto& e : extents) EXPECT_NEAR(e[0] + e[1], client.right - 1, 4) << "centred";
    pressKey(VK_ESCAPE);
  });
  ShowMessageBox(owner_, 1, "A short line\r\nand a considerably longer second line", "Ok", 0);
}

// A path has no blanks to wrap at: it breaks where the field ends and shows whole (a character
// that 1252 lacks included), every line within the field.
TEST_F(MessageBoxTest, LongPathsBreakAtTheFieldsEdge) {
  const std::string path = "/srv/telephone-messages/office-\x81" "0141\xF3" "d\x81" "017A/USER0003/00407E96.MSG";
  h_.thenModal([&](HWND box) {
    HWND text = GetDlgItem(box, IDC_MSGBOX_TEXT);
    // The heading line plus the path broken at the field's edge make three lines.
    EXPECT_EQ(SendMessage(text, EM_GETLINECOUNT, 0, 0), 3);
    RECT client;
    GetClientRect(text, &client);
    const COLORREF face = CurrentColourScheme().face;
    for (int line = 0; line < 3; ++line) {
      int left = client.right;
      int right = -1;
      for (int y = line * 16; y < (line + 1) * 16 && y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
          if (h_.pixel(text, x, y) == face) continue;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
      SCOPED_TRACE(line);
      ASSERT_GE(right, 0) << "nothing drawn";
      // Ink that starts after column 0 and ends before the last column shows no line is cut off at
      // either side.
      EXPECT_GT(left, 0);
      EXPECT_LT(right, client.right - 1);
    }
    pressKey(VK_ESCAPE);
  });
  ShowMessageBox(owner_, 1, ("Unable to create message file\r\n" + path).c_str(), "Ok", 0);
}

TEST_F(MessageBoxTest, SystemModalBoxHoldsAllInputUntilAnswered) {
  h_.thenModal([&](HWND box) {
    // With the last argument 1 the box is system-modal: it is the system-modal window and the
    // display's input grab points at it.
    EXPECT_EQ(GetSysModalWindow(), box);
    EXPECT_EQ(h_.display().grab(), reinterpret_cast<std::uintptr_t>(box)) << "the screen's input is grabbed";
    pressKey(VK_RETURN);
  });
  EXPECT_EQ(ShowMessageBox(owner_, 1, "You have mail", "Read|Cancel", 1), 1);
  // Both the flag and the grab are cleared once the box returns, and the second box, opened with
  // 0, finds the flag still off.
  EXPECT_EQ(GetSysModalWindow(), nullptr);
  EXPECT_EQ(h_.display().grab(), 0u);

  h_.thenModal([&](HWND) {
    EXPECT_EQ(GetSysModalWindow(), nullptr) << "the flag is off";
    pressKey(VK_RETURN);
  });
  ShowMessageBox(owner_, 1, "Plain", "Ok", 0);
}

// The screen's focus moving to another program's window while a system-modal box holds all
// input takes nothing from the box: its button keeps the focus and Escape still answers it.
TEST_F(MessageBoxTest, SystemModalBoxKeepsTheKeysWhenTheScreensFocusMoves) {
  h_.thenModal([&](HWND box) {
    HWND focused = GetFocus();
    EXPECT_TRUE(IsChild(box, focused));
    // The display reports the box as having lost the keyboard focus, as when another program's
    // window takes it.
    h_.display().keyboardFocus(reinterpret_cast<std::uintptr_t>(box), false);
    h_.pump();
    EXPECT_EQ(GetFocus(), focused);
    pressKey(VK_ESCAPE);
  });
  EXPECT_EQ(ShowMessageBox(owner_, 1, "You have mail", "Read|Cancel", 1), 0);
}

TEST_F(MessageBoxTest, NestedBoxesKeepTheirOwnTextsAndLabels) {
  h_.thenModal([&](HWND outer) {
    // The inner step is queued while the outer box waits, so it runs once the inner box opens;
    // advancing 3000 closes that buttonless box by its timer.
    h_.thenModal([&](HWND inner) {
      EXPECT_NE(inner, outer);
      EXPECT_EQ(Harness::text(inner, IDC_MSGBOX_TEXT), "Inner");
      h_.advance(3000);
    });
    EXPECT_EQ(ShowMessageBox(owner_, 0, "Inner", "", 0), 1);
    // After the inner box is gone the outer one still shows its own text and labels, so the two
    // boxes share none of them.
    EXPECT_EQ(Harness::text(outer, IDC_MSGBOX_TEXT), "Outer");
    EXPECT_EQ(Harness::text(outer, IDC_MSGBOX_BUTTON2), "No");
    h_.clickControl(outer, IDC_MSGBOX_BUTTON2);
  });
  EXPECT_EQ(ShowMessageBox(owner_, 1, "Outer", "Yes|No", 0), 2);
}

TEST_F(MessageBoxTest, TextIsCutTo255Characters) {
  const std::string text(400, 'x');
  h_.thenModal([&](HWND box) {
    // 400 characters are passed, and only the first 255 reach the text control.
    EXPECT_EQ(Harness::text(box, IDC_MSGBOX_TEXT), std::string(255, 'x'));
    pressKey(VK_ESCAPE);
  });
  ShowMessageBox(owner_, 1, text.c_str(), "Ok", 0);
}

TEST_F(MessageBoxTest, WithoutATimerTheNoticeWarnsShowsItsTextAndWaitsForAKey) {
  // With no timers allowed, the buttonless notice cannot close itself: a warning captioned
  // "Telvane" opens first, then the notice waits for a key however long passes.
  core::LimitTimers(0);
  HWND opened = nullptr;
  h_.thenModal([&](HWND warning) {
    char caption[32] = {};
    GetWindowText(warning, caption, sizeof caption);
    EXPECT_STREQ(caption, "Telvane");
    pressKey(VK_RETURN);
  });
  h_.thenModal([&](HWND box) {
    opened = box;
    EXPECT_TRUE(Visible(box, IDC_MSGBOX_TEXT));
    EXPECT_FALSE(Visible(box, IDC_MSGBOX_PANEL));
    EXPECT_EQ(Harness::text(box, IDC_MSGBOX_TEXT), "Message sent");
    h_.advance(10'000);
  });
  h_.thenModal([&](HWND box) {
    EXPECT_EQ(box, opened) << "no timer closes it";
    pressKey(VK_SPACE);
  });
  EXPECT_EQ(ShowMessageBox(owner_, 0, "Message sent", "", 0), 1);
  EXPECT_EQ(h_.pendingSteps(), 0u);
  // The limit of -1 set here ends the timer limit for later tests.
  core::LimitTimers(-1);
}

TEST_F(MessageBoxTest, OwnerlessBoxUsesTheKitsOwnTemplate) {
  h_.thenModal([&](HWND box) {
    EXPECT_EQ(Harness::text(box, IDC_MSGBOX_TEXT), "No owner");
    pressKey(VK_ESCAPE);
  });
  // Escape answers the ownerless box with 0, as with an owner.
  EXPECT_EQ(ShowMessageBox(nullptr, 1, "No owner", "Ok", 0), 0);
}

// The painting, checked at the pixels that prove each outline, on both kinds of screen.
class MessageBoxPainting : public KitFixture, public testing::WithParamInterface<int> {
 protected:
  // The screen is 640 wide and the parameter's height, so the fixture picks the colour scheme for
  // that height; the fixture's destructor puts back the scheme for 480.
  MessageBoxPainting() : KitFixture(SIZE{640, GetParam()}) {}
};

TEST_P(MessageBoxPainting, PanelTitleAndButtonsHaveTheirOutlines) {
  const ColourScheme scheme = CurrentColourScheme();
  EXPECT_EQ(scheme.face, ColourSchemeForScreenHeight(GetParam()).face) << "chosen from the screen";
  h_.thenModal([&](HWND box) {
    const RECT panel = ChildRect(box, IDC_MSGBOX_PANEL);   // T' = T - 2, B' = B - 3
    EXPECT_EQ(h_.pixel(box, panel.left, panel.top - 2), scheme.shadow);
    EXPECT_EQ(h_.pixel(box, panel.left + 1, panel.top - 1), RGB(255, 255, 255));
    EXPECT_EQ(h_.pixel(box, panel.right + 1, panel.bottom - 2), RGB(255, 255, 255));
    const RECT title = ChildRect(box, IDC_MSGBOX_TITLE);   // raised, single
    EXPECT_EQ(h_.pixel(box, title.left - 2, title.top - 2), RGB(255, 255, 255));
    EXPECT_EQ(h_.pixel(box, title.right + 2, title.bottom + 2), scheme.shadow);
    for (int id : {IDC_MSGBOX_BUTTON1, IDC_MSGBOX_BUTTON2}) {   // sunken, double
      const RECT b = ChildRect(box, id);
      // A sunken double outline puts two shadow rings outside the button, at 3 and 2 pixels out on
      // the top left, and white 3 pixels out on the bottom right.
      EXPECT_EQ(h_.pixel(box, b.left - 3, b.top - 3), scheme.shadow) << id;
      EXPECT_EQ(h_.pixel(box, b.left - 2, b.top - 2), scheme.shadow) << id;
      EXPECT_EQ(h_.pixel(box, b.right + 3, b.bottom + 3), RGB(255, 255, 255)) << id;
    }
    const RECT hidden = ChildRect(box, IDC_MSGBOX_BUTTON3);
    // The third slot still has a rectangle though the button is hidden; the face colour there
    // shows nothing was drawn round it.
    EXPECT_EQ(h_.pixel(box, hidden.right + 3, hidden.bottom + 3), scheme.face) << "no outline round a hidden button";
    EXPECT_EQ(h_.pixel(box, 40, 40), scheme.face) << "the background";
    // The text shows in black on either face colour.
    HWND text = GetDlgItem(box, IDC_MSGBOX_TEXT);
    RECT client;
    GetClientRect(text, &client);
    // Counts pure black pixels over the whole text client; more than 100 means the text drew in
    // black on the face.
    int ink = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) ink += h_.pixel(text, x, y) == RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(ink, 100) << "the text is readable";
    // A picture of the box is saved per screen height for inspection; the test checks nothing in
    // it.
    h_.snapshot(box, "message-box-" + std::to_string(GetParam()) + ".png");
    pressKey(VK_ESCAPE);
  });
  ShowMessageBox(owner_, 1, "Ann Lee, You Have 3 New Messages", "Read|Cancel", 0);
}

// Runs the painting checks at screen heights 350 and 480 and names the cases Screen350 and
// Screen480.
INSTANTIATE_TEST_SUITE_P(Kit, MessageBoxPainting, testing::Values(350, 480),
                         [](const testing::TestParamInfo<int>& info) { return "Screen" + std::to_string(info.param); });

// Lines of a text laid out as the box lays it out, in the font of a fresh DC of `window`.
std::vector<std::string> BoxLines(HWND window, const std::string& text, int width) {
  // BreakLongWords inserts its breaks into the text, and the result is split back into lines at
  // each "\r\n".
  HDC hdc = GetDC(window);
  std::string broken = kit::BreakLongWords(hdc, text, width);
  std::vector<std::string> lines;
  std::size_t at = 0;
  // After each break the search resumes two characters on, past the "\r\n"; the piece after the
  // last break, or the whole text if there is none, is added after the loop.
  for (std::size_t brk; (brk = broken.find("\r\n", at)) != std::string::npos; at = brk + 2) {
    lines.push_back(broken.substr(at, brk - at));
  }
  lines.push_back(broken.substr(at));
  ReleaseDC(window, hdc);
  return lines;
}

int WidthOf(HWND window, const std::string& text) {
  HDC hdc = GetDC(window);
  // The low word of GetTextExtent is the width of the text in the DC's font.
  const int width = LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<int>(text.size())));
  ReleaseDC(window, hdc);
  return width;
}

struct BreakCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;   // the lines the breaks make (DrawText's own breaks not applied)
};

// A path breaks after its last "/" that fits; a word without one (or with one only at its start)
// breaks after its last character that fits; words that fit and the breaks the text has stay.
TEST_F(MessageBoxTest, WordsWiderThanALineBreakAtASlashElseAnywhere) {
  // The line width is that of "/srv/phone/USER0001/", so the path case must break exactly after
  // that last slash, leaving "260105091500.MSG" on the second line.
  const int width = WidthOf(owner_, "/srv/phone/USER0001/");
  const BreakCase cases[] = {
      {"path", "/srv/phone/USER0001/260105091500.MSG", {"/srv/phone/USER0001/", "260105091500.MSG"}},
      {"no slash", "abcdefghijklmnopqrstuvwxyz", {}},
      {"words that fit", "Unable to create\r\nmessage file", {"Unable to create", "message file"}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = BoxLines(owner_, c.text, width);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(WidthOf(owner_, line), width) << line;
      EXPECT_FALSE(line.empty());
      joined += line;
    }
    std::string expected = c.text;
    // The breaks are dropped from both sides, so joining the lines must give back every other
    // character of the text.
    std::erase(expected, '\r');
    std::erase(expected, '\n');
    EXPECT_EQ(joined, expected) << "nothing lost";
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines);
    } else {
      // The slashless word has no expected lines; instead it must take more than one line, and
      // each line must be as full as possible: adding the next line's first character would
      // overflow the width.
      EXPECT_GT(lines.size(), 1u);
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GT(WidthOf(owner_, lines[i] + lines[i + 1].substr(0, 1)), width) << "as much as fits";
      }
    }
  }
}

// An error about a long path shows all of it on every screen: the box grows downwards as far as
// the lines need, and stays on the screen.
class MessageBoxLongText : public KitFixture, public testing::WithParamInterface<ScreenCase> {
 protected:
  // Each screen case supplies the device size and scale the fixture opens its window system with.
  MessageBoxLongText() : KitFixture(GetParam().device, GetParam().scale) {}
};

TEST_P(MessageBoxLongText, GrowsToShowEveryLineOfALongPath) {
  const std::string text = "Error writing message file\r\n/srv/telephone/office/second-floor/USER0001/"
                           "some/deeper/folder/of/the/office/share/260105091500.MSG";
  h_.thenModal([&](HWND box) {
    // An empty misfits string means every control fits where it belongs on this screen.
    EXPECT_EQ(Harness::misfits(box), "");
    HWND control = GetDlgItem(box, IDC_MSGBOX_TEXT);
    RECT room;
    GetClientRect(control, &room);
    HDC hdc = GetDC(control);
    const std::string broken = kit::BreakLongWords(hdc, text, room.right);
    RECT needed{0, 0, room.right, 0};
    // With DT_CALCRECT and the width fixed, DrawText measures instead of drawing and returns the
    // height the broken text needs.
    const int height = DrawText(hdc, broken.c_str(), -1, &needed, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    ReleaseDC(control, hdc);
    // 30 dialog units mapped to pixels for this box's font: the text height must exceed it, which
    // proves the box grew past its template.
    RECT templateRoom{0, 0, 0, 30};   // the text control's height in the template
    MapDialogRect(box, &templateRoom);
    EXPECT_GT(height, templateRoom.bottom) << "more lines than the template has room for";
    EXPECT_GE(room.bottom, height) << "every line shows";
    const RECT textRect = ChildRect(box, IDC_MSGBOX_TEXT);
    const RECT button = ChildRect(box, IDC_MSGBOX_BUTTON1);
    EXPECT_GT(button.top, textRect.bottom) << "the button stays below the text";
    const RECT panel = ChildRect(box, IDC_MSGBOX_PANEL);
    EXPECT_GT(panel.bottom, button.bottom) << "the panel holds the button";
    h_.snapshotScreen(std::string("message-box-long-") + GetParam().name + ".png");
    pressKey(VK_ESCAPE);
  });
  ShowMessageBox(owner_, 1, text.c_str(), "Ok", 0);
}

// One case for each screen in kEveryScreen, named after it.
INSTANTIATE_TEST_SUITE_P(Kit, MessageBoxLongText, testing::ValuesIn(kEveryScreen),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telvane::test
