// One dialog of every standard control, each in a typical state (data/controls.rc), shown on the
// headless screen and compared with its snapshot (controls_all.png). The checks
// read the few pixels that prove each control draws its state: the tick of the check box, the
// dot of the selected radio button, the highlighted selection of the fields and lists, the
// password's stars, the greyed text of a disabled button, the thumbs at their positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/api.h"
#include "platform/dialogs/module.h"
#include "tests/support/harness.h"

namespace {

constexpr int IDC_LEFT = 200, IDC_CENTRED = 201, IDC_RIGHT = 202, IDC_FRAME = 203, IDC_ICON = 204;
constexpr int IDC_PUSH = 210, IDC_DEFAULT = 211, IDC_CHECK = 212, IDC_RADIO1 = 213, IDC_RADIO2 = 214,
              IDC_DISABLED = 215;
constexpr int IDC_EDIT = 220, IDC_PASSWORD = 221, IDC_MULTI = 222, IDC_EDITOFF = 223;
constexpr int IDC_OWNERLIST = 230, IDC_PLAINLIST = 231, IDC_COMBO = 232;
constexpr int IDC_HSCROLL = 240, IDC_VSCROLL = 241;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kMarker = RGB(255, 0, 0);   // the square the owner-drawn list puts before each item

constexpr int kOwnerItemHeight = 16;

void Add(HWND dialog, int id, UINT message, const char* text) {
  SendDlgItemMessage(dialog, id, message, 0, reinterpret_cast<LPARAM>(text));
}

void FillDialog(HWND dialog) {
  SendDlgItemMessage(dialog, IDC_ICON, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_EXCLAMATION)), 0);
  CheckDlgButton(dialog, IDC_CHECK, 1);
  CheckRadioButton(dialog, IDC_RADIO1, IDC_RADIO2, IDC_RADIO2);

  SetDlgItemText(dialog, IDC_EDIT, "Selected text");
  SetDlgItemText(dialog, IDC_PASSWORD, "secret");
  SetDlgItemText(dialog, IDC_MULTI, "A field of several lines wraps its long text at the right edge.");
  SetDlgItemText(dialog, IDC_EDITOFF, "Disabled");

  for (const char* item : {"Alpha", "Beta", "Gamma"}) Add(dialog, IDC_COMBO, CB_ADDSTRING, item);
  SendDlgItemMessage(dialog, IDC_COMBO, CB_SETCURSEL, 1, 0);
  for (const char* item : {"Red", "Green", "Blue"}) Add(dialog, IDC_OWNERLIST, LB_ADDSTRING, item);
  SendDlgItemMessage(dialog, IDC_OWNERLIST, LB_SETCURSEL, 1, 0);
  for (const char* item : {"Item 1", "Item 2", "Item 3", "Item 4", "Item 5", "Item 6", "Item 7", "Item 8"})
    Add(dialog, IDC_PLAINLIST, LB_ADDSTRING, item);

  SetScrollRange(GetDlgItem(dialog, IDC_HSCROLL), SB_CTL, 0, 100, FALSE);
  SetScrollPos(GetDlgItem(dialog, IDC_HSCROLL), SB_CTL, 25, FALSE);
  SetScrollRange(GetDlgItem(dialog, IDC_VSCROLL), SB_CTL, 0, 100, FALSE);
  SetScrollPos(GetDlgItem(dialog, IDC_VSCROLL), SB_CTL, 75, FALSE);

  SetFocus(GetDlgItem(dialog, IDC_EDIT));
  SendDlgItemMessage(dialog, IDC_EDIT, EM_SETSEL, 0, MAKELONG(9, 13));   // "text"
}

// The owner-drawn list: a red square, then the text, on the highlight when selected.
void DrawOwnerItem(const DRAWITEMSTRUCT& dis) {
  if (dis.itemAction == ODA_FOCUS) {
    DrawFocusRect(dis.hDC, &dis.rcItem);
    return;
  }
  const bool selected = (dis.itemState & ODS_SELECTED) != 0;
  HBRUSH back = CreateSolidBrush(selected ? kHighlight : kWhite);
  FillRect(dis.hDC, &dis.rcItem, back);
  DeleteObject(back);
  HBRUSH marker = CreateSolidBrush(kMarker);
  const RECT square{dis.rcItem.left + 2, dis.rcItem.top + 4, dis.rcItem.left + 10, dis.rcItem.top + 12};
  FillRect(dis.hDC, &square, marker);
  DeleteObject(marker);
  char text[64] = {};
  SendMessage(dis.hwndItem, LB_GETTEXT, dis.itemID, reinterpret_cast<LPARAM>(text));
  SetBkMode(dis.hDC, TRANSPARENT);
  SetTextColor(dis.hDC, selected ? kWhite : kBlack);
  TextOut(dis.hDC, dis.rcItem.left + 14, dis.rcItem.top, text, static_cast<int>(std::string(text).size()));
  if (dis.itemState & ODS_FOCUS) DrawFocusRect(dis.hDC, &dis.rcItem);
}

LRESULT ControlsProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      FillDialog(dialog);
      return FALSE;   // the focus is set
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kOwnerItemHeight;
      return TRUE;
    case WM_DRAWITEM:
      DrawOwnerItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

HINSTANCE LoadControlsScript() {
  std::ifstream in(std::string(TELVANE_SOURCE_DIR) + "/tests/platform/data/controls.rc");
  std::stringstream text;
  text << in.rdbuf();
  static const std::string script = text.str();
  const telvane::dialogs::EmbeddedScript source{"controls.rc", script, {}};
  return telvane::dialogs::LoadModuleFromScripts(std::span(&source, 1));
}

// Pixels of a control's client area whose colour is `color`, within `rect`.
int CountPixels(telvane::test::Harness& h, HWND control, RECT rect, COLORREF color) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) count += h.pixel(control, x, y) == color;
  }
  return count;
}

// Pixels of dark grey or black within `rect`: text, antialiased or not.
int CountInk(telvane::test::Harness& h, HWND control, RECT rect) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      const COLORREF c = h.pixel(control, x, y);
      count += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
    }
  }
  return count;
}

RECT ClientOf(HWND control) {
  RECT r;
  GetClientRect(control, &r);
  return r;
}

// Where a bar's thumb starts along the bar: the thumb is the only raised face on the track,
// and its lit edge the only white across the middle of the track.
int ThumbStart(telvane::test::Harness& h, HWND bar, bool vertical) {
  const RECT r = ClientOf(bar);
  const int length = vertical ? r.bottom : r.right;
  const int middle = (vertical ? r.right : r.bottom) / 2;
  const int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  for (int along = arrow; along < length - arrow; ++along) {
    const COLORREF c = vertical ? h.pixel(bar, middle, along) : h.pixel(bar, along, middle);
    if (c == kWhite) return along - 1;   // inside the thumb's black outline
  }
  return -1;
}

// Where the thumb of a bar of `length` pixels belongs for `percent` of its range.
int ExpectedThumbStart(int length, bool vertical, int percent) {
  const int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  const int thumb = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  return arrow + (length - 2 * arrow - thumb) * percent / 100;
}

TEST(ControlsSnapshot, EveryControlDrawsItsState) {
  telvane::test::Harness h;
  HINSTANCE module = LoadControlsScript();
  ASSERT_NE(module, nullptr);

  h.thenModal([&](HWND dialog) {
    auto item = [&](int id) { return GetDlgItem(dialog, id); };
    h.snapshotScreen("controls_all.png");

    // --- Statics: left, centred and right texts in the same width; the frame; the icon.
    auto inkColumns = [&](int id) {
      const RECT r = ClientOf(item(id));
      int first = r.right, last = -1;
      for (int x = 0; x < r.right; ++x) {
        for (int y = 0; y < r.bottom; ++y) {
          if (h.pixel(item(id), x, y) == kBlack) {
            first = std::min(first, x);
            last = std::max(last, x);
          }
        }
      }
      return std::pair{first, r.right - 1 - last};   // free columns on the left and on the right
    };
    const auto [leftFree, leftRight] = inkColumns(IDC_LEFT);
    const auto [rightLeft, rightFree] = inkColumns(IDC_RIGHT);
    const auto [centreLeft, centreRight] = inkColumns(IDC_CENTRED);
    EXPECT_LE(leftFree, 2);
    EXPECT_GT(leftRight, 60);
    EXPECT_LE(rightFree, 2);
    EXPECT_GT(rightLeft, 60);
    EXPECT_NEAR(centreLeft, centreRight, 3);
    const RECT frame = ClientOf(item(IDC_FRAME));
    EXPECT_EQ(h.pixel(item(IDC_FRAME), 0, frame.bottom / 2), kBlack);
    EXPECT_EQ(h.pixel(item(IDC_FRAME), frame.right - 1, frame.bottom / 2), kBlack);
    EXPECT_NE(h.pixel(item(IDC_FRAME), frame.right / 2, frame.bottom / 2), kBlack);   // hollow
    const RECT icon = ClientOf(item(IDC_ICON));
    const int iconWhite = CountPixels(h, item(IDC_ICON), icon, kWhite);
    EXPECT_GT(icon.right * icon.bottom - iconWhite, 100);   // drawn over the dialog's white
    EXPECT_GT(iconWhite, 0);                                 // with its transparent corners

    // --- Buttons: 3-D faces, the default one with a heavier outline, tick and dot, grey text.
    const RECT push = ClientOf(item(IDC_PUSH));
    EXPECT_EQ(h.pixel(item(IDC_PUSH), push.right / 2, 0), kBlack);                 // outline
    EXPECT_EQ(h.pixel(item(IDC_PUSH), push.right / 2, 1), kWhite);                 // lit top edge
    EXPECT_EQ(h.pixel(item(IDC_PUSH), push.right / 2, push.bottom - 2), kGrey);    // shadow
    EXPECT_EQ(h.pixel(item(IDC_PUSH), 1, push.bottom / 2), kWhite);
    EXPECT_EQ(h.pixel(item(IDC_DEFAULT), 1, push.bottom / 2), kBlack);             // outline two deep
    EXPECT_EQ(h.pixel(item(IDC_DEFAULT), 2, push.bottom / 2), kWhite);
    const RECT box{0, 0, 16, ClientOf(item(IDC_CHECK)).bottom};
    const RECT boxInside{3, 3, 12, 16};
    EXPECT_GT(CountPixels(h, item(IDC_CHECK), boxInside, kBlack), 8);              // the tick
    EXPECT_GT(CountPixels(h, item(IDC_RADIO2), box, kBlack),
              CountPixels(h, item(IDC_RADIO1), box, kBlack) + 8);                    // the dot
    const RECT disabled = ClientOf(item(IDC_DISABLED));
    const RECT disabledFace{3, 3, disabled.right - 3, disabled.bottom - 3};
    EXPECT_EQ(CountPixels(h, item(IDC_DISABLED), disabledFace, kBlack), 0);
    EXPECT_GT(CountPixels(h, item(IDC_DISABLED), disabledFace, kGrey), 20);

    // --- Edits: the selection highlighted, stars for the password, wrapped lines, grey text.
    const RECT edit = ClientOf(item(IDC_EDIT));
    EXPECT_GT(CountPixels(h, item(IDC_EDIT), edit, kHighlight), 40);
    EXPECT_EQ(h.pixel(item(IDC_EDIT), edit.right - 3, edit.bottom / 2), kWhite);   // white field
    char password[32] = {};
    GetDlgItemText(dialog, IDC_PASSWORD, password, sizeof password);
    EXPECT_STREQ(password, "secret");
    // Stars stand high on the line; the letters of the text would reach down to the baseline.
    const RECT lowerHalf{2, edit.bottom / 2, edit.right - 2, edit.bottom - 2};
    EXPECT_GT(CountInk(h, item(IDC_EDIT), lowerHalf), 20);
    EXPECT_EQ(CountInk(h, item(IDC_PASSWORD), lowerHalf), 0);
    const RECT upperHalf{2, 2, edit.right - 2, edit.bottom / 2};
    HDC dc = GetDC(item(IDC_PASSWORD));
    SIZE stars{};
    GetTextExtentPoint(dc, "******", 6, &stars);
    ReleaseDC(item(IDC_PASSWORD), dc);
    EXPECT_GT(CountInk(h, item(IDC_PASSWORD), upperHalf), 6 * 4);
    EXPECT_EQ(CountInk(h, item(IDC_PASSWORD), RECT{stars.cx + 4, 2, edit.right - 2, edit.bottom - 2}), 0);
    EXPECT_GE(SendDlgItemMessage(dialog, IDC_MULTI, EM_GETLINECOUNT, 0, 0), 3);
    const RECT multi = ClientOf(item(IDC_MULTI));
    EXPECT_GT(CountPixels(h, item(IDC_MULTI), RECT{0, 34, multi.right, 48}, kBlack), 20);   // third line
    const RECT off = ClientOf(item(IDC_EDITOFF));
    const RECT offInside{2, 2, off.right - 2, off.bottom - 2};
    // A disabled field keeps its text readable in the parent's colour, and shows no caret.
    EXPECT_GT(CountPixels(h, item(IDC_EDITOFF), offInside, kBlack), 20);

    // --- Lists: the owner-drawn selection on the highlight, a scroll bar on the long list.
    EXPECT_EQ(h.pixel(item(IDC_OWNERLIST), 6, kOwnerItemHeight * 0 + 8), kMarker);
    EXPECT_EQ(h.pixel(item(IDC_OWNERLIST), 12, kOwnerItemHeight * 1 + 2), kHighlight);
    EXPECT_EQ(h.pixel(item(IDC_OWNERLIST), 12, kOwnerItemHeight * 0 + 2), kWhite);
    const RECT plain = ClientOf(item(IDC_PLAINLIST));
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(h.pixel(item(IDC_PLAINLIST), plain.right - barWidth, plain.bottom / 2), kBlack);   // bar's edge
    EXPECT_EQ(h.pixel(item(IDC_PLAINLIST), plain.right - barWidth - 4, plain.bottom / 2), kWhite);

    // --- The combo box shows its selection beside the drop button.
    char combo[32] = {};
    GetDlgItemText(dialog, IDC_COMBO, combo, sizeof combo);
    EXPECT_STREQ(combo, "Beta");
    const RECT comboRect = ClientOf(item(IDC_COMBO));
    EXPECT_GT(CountPixels(h, item(IDC_COMBO), RECT{2, 2, comboRect.right - barWidth, comboRect.bottom - 2}, kBlack), 20);

    // --- Scroll bars: thumbs at a quarter and three quarters of their tracks.
    EXPECT_NEAR(ThumbStart(h, item(IDC_HSCROLL), false), ExpectedThumbStart(ClientOf(item(IDC_HSCROLL)).right, false, 25), 3);
    EXPECT_NEAR(ThumbStart(h, item(IDC_VSCROLL), true), ExpectedThumbStart(ClientOf(item(IDC_VSCROLL)).bottom, true, 75), 3);

    // --- The focus moves to the check box: a dotted frame around its text, and the field that
    // lost it hides its selection.
    const RECT check = ClientOf(item(IDC_CHECK));
    const int checkInk = CountPixels(h, item(IDC_CHECK), check, kBlack);
    SetFocus(item(IDC_CHECK));
    h.pump();
    EXPECT_GT(CountPixels(h, item(IDC_CHECK), check, kBlack), checkInk + 20);
    EXPECT_EQ(CountPixels(h, item(IDC_EDIT), edit, kHighlight), 0);
    h.snapshotScreen("controls_focus.png");

    EndDialog(dialog, IDOK);
  });
  EXPECT_EQ(DialogBox(module, "Controls", nullptr, ControlsProc), IDOK);
}

}  // namespace
