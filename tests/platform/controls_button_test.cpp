// Buttons: clicks by mouse and space bar, automatic check boxes, radio groups, the default
// push-button look, and the static control repainting its text.
#include "tests/platform/controls_fixture.h"

namespace telvane::controls::testing {
namespace {

class ButtonTest : public ControlsTest {
 protected:
  // Every button is a tab stop labelled "&Send", by default 80 by 28 pixels at (10, 10).
  HWND Button(DWORD kind, int id, RECT r = {10, 10, 90, 38}, DWORD extra = 0) {
    return Create("BUTTON", "&Send", kind | WS_TABSTOP | extra, r, id);
  }
  // Presses at (5, 5) and releases at up; the default release lies inside the button, while (200,
  // 5) lies past its 80-pixel width.
  static void MouseClick(HWND b, POINT up = {5, 5}) {
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessage(b, WM_LBUTTONUP, 0, At(up.x, up.y));
  }
};

TEST_F(ButtonTest, MouseReleaseInsideClicks) {
  HWND b = Button(BS_PUSHBUTTON, 114);
  SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  // 0x0004 is the pushed bit of BM_GETSTATE: set while the button is held, cleared on release.
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004) << "drawn pressed while held";
  EXPECT_TRUE(NotesOf(WM_COMMAND).empty()) << "nothing before the release";
  SendMessage(b, WM_LBUTTONUP, 0, At(6, 6));
  const auto commands = NotesOf(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(LOWORD(commands[0].wParam), 114);
  EXPECT_EQ(HIWORD(commands[0].wParam), BN_CLICKED);
  // The notice carries the id and BN_CLICKED in wParam and the button's handle in lParam.
  EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);
}

TEST_F(ButtonTest, MouseReleaseOutsideDoesNotClick) {
  HWND b = Button(BS_PUSHBUTTON, 114);
  MouseClick(b, {200, 5});
  EXPECT_TRUE(NotesOf(WM_COMMAND).empty());
  // Releasing outside still clears the pushed state, with no notice.
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);
}

TEST_F(ButtonTest, SpacePressesOnKeyDownAndClicksOnKeyUp) {
  HWND b = Button(BS_PUSHBUTTON, 114);
  SetFocus(b);
  // Space pushes on key down and clicks only on key up, as the mouse does on release.
  SendMessage(b, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);
  EXPECT_TRUE(CommandCodes(114).empty());
  SendMessage(b, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(CommandCodes(114), std::vector<WORD>{BN_CLICKED});
}

TEST_F(ButtonTest, DisabledButtonIgnoresClicksAndBmClick) {
  HWND b = Button(BS_PUSHBUTTON, 114);
  // A disabled button sends no notice for a mouse click or for BM_CLICK.
  EnableWindow(b, FALSE);
  MouseClick(b);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_TRUE(NotesOf(WM_COMMAND).empty());
}

struct CheckCase {
  const char* name;
  DWORD kind;
  // A plain check box stays 0 because its owner sets the check; a three-state one goes 1, 2, 0; a
  // radio button clicked again stays checked.
  std::vector<WPARAM> after;   // the check state after each of three clicks
};

class ButtonChecks : public ButtonTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ButtonChecks, ClickChangesTheCheckAsTheKindSays) {
  HWND b = Button(GetParam().kind, 123);
  std::vector<WPARAM> seen;
  for (int i = 0; i < 3; ++i) {
    MouseClick(b);
    seen.push_back(static_cast<WPARAM>(SendMessage(b, BM_GETCHECK, 0, 0)));
  }
  EXPECT_EQ(seen, GetParam().after);
  // Every click notifies, even where the check does not change.
  EXPECT_EQ(CommandCodes(123), std::vector<WORD>(3, BN_CLICKED));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ButtonChecks,
                         ::testing::Values(CheckCase{"AutoCheckBoxToggles", BS_AUTOCHECKBOX, {1, 0, 1}},
                                           CheckCase{"PlainCheckBoxLeavesItToTheOwner", BS_CHECKBOX, {0, 0, 0}},
                                           CheckCase{"AutoThreeStateCycles", BS_AUTO3STATE, {1, 2, 0}},
                                           CheckCase{"AutoRadioStaysChecked", BS_AUTORADIOBUTTON, {1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, AutoRadioUnchecksTheOthersOfItsGroupOnly) {
  // WS_GROUP on a and d starts two groups: a, b and c form one, and d begins the next.
  HWND a = Button(BS_AUTORADIOBUTTON, 811, {10, 10, 90, 26}, WS_GROUP);
  HWND b = Button(BS_AUTORADIOBUTTON, 812, {10, 30, 90, 46});
  HWND c = Button(BS_AUTORADIOBUTTON, 813, {10, 50, 90, 66});
  HWND d = Button(BS_AUTORADIOBUTTON, 815, {10, 70, 90, 86}, WS_GROUP);
  SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
  MouseClick(b);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 0);
  // Clicking b unchecks a and c but leaves d, the checked button of the other group.
  EXPECT_EQ(SendMessage(d, BM_GETCHECK, 0, 0), 1) << "another group";
}

TEST_F(ButtonTest, PlainRadioButtonsAreSetByTheirOwner) {
  HWND a = Button(BS_RADIOBUTTON, 811, {10, 10, 90, 26}, WS_GROUP);
  HWND b = Button(BS_RADIOBUTTON, 812, {10, 30, 90, 46});
  SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  // A plain radio button neither checks itself nor unchecks a, yet still sends BN_CLICKED.
  MouseClick(b);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(CommandCodes(812), std::vector<WORD>{BN_CLICKED});
  // A double click adds BN_DOUBLECLICKED after the earlier click.
  SendMessage(b, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5));
  EXPECT_EQ(CommandCodes(812), (std::vector<WORD>{BN_CLICKED, BN_DOUBLECLICKED}));
}

TEST_F(ButtonTest, SetStyleMakesTheDefaultLookAndDialogCode) {
  HWND b = Button(BS_PUSHBUTTON, 400);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  // The outline is one pixel deep for a plain button, two for the default one.
  EXPECT_NE(PixelOf(b, 1, 14), RGB(0, 0, 0));
  // FALSE asks for no redraw: the dialog code changes at once, but the pixels keep the old look
  // until a redraw.
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_NE(PixelOf(b, 1, 14), RGB(0, 0, 0)) << "not redrawn when asked not to";
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  // The default outline is two pixels deep, so both columns 0 and 1 at half height turn black; the
  // plain one-pixel outline leaves column 1 unblackened.
  EXPECT_EQ(PixelOf(b, 1, 14), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(b, 0, 14), RGB(0, 0, 0));
  EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_TABSTOP) << "other style bits stay";
  SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_NE(PixelOf(b, 1, 14), RGB(0, 0, 0));
}

TEST_F(ButtonTest, RadioAndCheckBoxDialogCodes) {
  // An automatic radio button adds DLGC_RADIOBUTTON to DLGC_BUTTON; a check box has DLGC_BUTTON
  // alone.
  EXPECT_EQ(SendMessage(Button(BS_AUTORADIOBUTTON, 1), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  EXPECT_EQ(SendMessage(Button(BS_CHECKBOX, 2), WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
}

TEST_F(ButtonTest, CheckBoxTakesTheParentsBackground) {
  // The grey brush is set before the box is created, so its first painting uses it; the box is
  // destroyed before the brush is deleted and cleared.
  ctlBrush() = CreateSolidBrush(RGB(192, 192, 192));
  HWND box = Button(BS_CHECKBOX, 123, {10, 10, 110, 30});
  // Column 99 near the box's right end lies past the check mark and text, so it shows only the
  // background.
  EXPECT_EQ(PixelOf(box, 99, 1), RGB(192, 192, 192));
  SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(PixelOf(box, 3, 6), RGB(0, 0, 0)) << "the cross of the check mark";
  DestroyWindow(box);
  DeleteObject(ctlBrush());
  ctlBrush() = nullptr;
}

class StaticTest : public ControlsTest {
 protected:
  // Counts pure black pixels in the top-left w by h pixels of the window.
  int DarkPixels(HWND hwnd, int w, int h) {
    int dark = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) dark += PixelOf(hwnd, x, y) == RGB(0, 0, 0);
    }
    return dark;
  }
};

TEST_F(StaticTest, SetWindowTextRepaintsTheText) {
  HWND text = Create("STATIC", "", SS_LEFT, {10, 10, 70, 26}, 122);
  // 60 by 16 is the control's whole size, so an empty text leaves no black pixel anywhere.
  EXPECT_EQ(DarkPixels(text, 60, 16), 0);
  SetWindowText(text, "1 of 3");
  EXPECT_GT(DarkPixels(text, 60, 16), 10);
  EXPECT_EQ(TextOf(text), "1 of 3");
  SetWindowText(text, "");
  EXPECT_EQ(DarkPixels(text, 60, 16), 0);
}

TEST_F(StaticTest, TextBackgroundComesFromTheParent) {
  ctlBrush() = CreateSolidBrush(RGB(192, 192, 192));
  HWND text = Create("STATIC", "x", SS_CENTER, {10, 10, 110, 26}, 405);
  EXPECT_EQ(PixelOf(text, 1, 1), RGB(192, 192, 192));
  DestroyWindow(text);
  DeleteObject(ctlBrush());
  ctlBrush() = nullptr;
}

TEST_F(StaticTest, BlackFrameDrawsOnlyItsOutline) {
  // Something already on the parent where the frame goes: the frame must leave it be.
  HDC hdc = GetDC(parent_);
  // Paints the parent grey where the frame will go, so any fill by the frame would show.
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  RECT area{0, 0, 100, 100};
  FillRect(hdc, &area, grey);
  ReleaseDC(parent_, hdc);
  DeleteObject(grey);
  HWND frame = Create("STATIC", "Text", SS_BLACKFRAME, {10, 10, 60, 60}, 809);
  // The opposite corners of the 50 by 50 frame are black, while its middle keeps the grey: only
  // the outline is drawn.
  EXPECT_EQ(PixelOf(frame, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(frame, 49, 49), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(frame, 25, 25), RGB(128, 128, 128));
}

}  // namespace
}  // namespace telvane::controls::testing
