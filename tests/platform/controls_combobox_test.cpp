/*
 * Drives a combo box through the controls fixture: each test makes one as a child of parent_ with
 * Child, fills it with CB_ADDSTRING, and then checks its answers to CB_ messages. It also checks
 * the owner-draw and notification records that the parent gathers in recorder_, and the box's
 * state after keys or mouse actions are fed in and Pump dispatches them. The default style gives
 * an owner-drawn drop-down list with fixed item height. The parent's measure answer therefore sets
 * the item height kItem, and each drawing of the field or of a list item arrives as a recorded
 * DRAWITEMSTRUCT with its text. Tests clear recorder_ after setup so that only the actions under
 * test are counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_list_fixture.h"
#include "platform/controls/ComboBox.h"

namespace telvane::controls::testing {
namespace {

constexpr int kComboId = 100;
// A drop-down list with no edit field, owner-drawn at a fixed item height and keeping its own
// strings, so CB_GETLBTEXT and the recorded drawing text both come from the box; the sorted test
// adds CBS_SORT on top.
constexpr DWORD kToBox = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
constexpr int kItem = 20;   // the item height the parent answers

class ComboBoxTest : public ControlsStage {
 protected:
  // The height given is the whole window height handed to Child, which for a drop-down box covers
  // field and list together; if creation fails, EXPECT_NE records it and the null handle is still
  // returned.
  HWND MakeCombo(DWORD style = kToBox, int height = 100) {
    HWND combo = Child("COMBOBOX", style, kComboId, 10, 10, 150, height);
    EXPECT_NE(combo, nullptr);
    return combo;
  }
  void Add(HWND combo, std::vector<std::string> texts) {
    for (const std::string& t : texts) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  int Sel(HWND combo) { return static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)); }
  bool Dropped(HWND combo) { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

// startAfter is the index after which the search begins, with -1 meaning from the first item;
// expected is the found index or CB_ERR.
struct FindCase {
  int startAfter;
  const char* prefix;
  LRESULT expected;
};

TEST_F(ComboBoxTest, FindStringMatchesAPrefixWithoutCaseAfterTheStartWrapping) {
  HWND combo = MakeCombo();
  Add(combo, {"Ann Lee", "Bob Stone", "anna Green", "ZELK"});
  // Traces: {0,"ann"} looks at 1 "Bob Stone", then 2 "anna Green", which matches without case;
  // {2,"ANN"} looks at 3 and wraps to 0; {3,"b"} wraps through 0 to 1; {1,""} matches the very
  // next item, 2; "Annie" is longer than any matching item start, so CB_ERR.
  const FindCase cases[] = {
      {-1, "ann", 0}, {0, "ann", 2}, {2, "ANN", 0}, {-1, "zelk", 3}, {3, "b", 1},
      {-1, "Annie", CB_ERR}, {-1, "q", CB_ERR}, {1, "", 2},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(c.startAfter), reinterpret_cast<LPARAM>(c.prefix)),
              c.expected)
        << c.startAfter << " '" << c.prefix << "'";
  }
  // A fresh, empty box finds nothing.
  EXPECT_EQ(SendMessage(MakeCombo(), CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("a")), CB_ERR);
}

TEST_F(ComboBoxTest, SelectionAndTextsAreBoundedByTheItems) {
  HWND combo = MakeCombo();
  Add(combo, {"Ann Lee", "Bob"});
  EXPECT_EQ(Sel(combo), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(Sel(combo), 1);
  // Index 2 equals the item count, so it is one past the end.
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), CB_ERR);
  EXPECT_EQ(Sel(combo), 1);   // a bad index leaves the selection
  // Clearing with -1 answers CB_ERR although it succeeds, so the return value alone does not tell
  // a clear from a refusal.
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
  EXPECT_EQ(Sel(combo), CB_ERR);   // -1 clears it
  char buffer[30] = {};
  // The count returned leaves out the terminating zero: "Ann Lee" is 7.
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 7);
  EXPECT_STREQ(buffer, "Ann Lee");
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 1, 0), 3);
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(-1), 0), CB_ERR);
  // Selecting by prefix from the start finds "Bob" at 1 and also puts its text in the field, which
  // GetWindowText then reads.
  EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b")), 1);
  char small[4] = {};
  // Four bytes hold exactly "Bob" and its zero, so the full length 3 comes back.
  EXPECT_EQ(GetWindowText(combo, small, sizeof small), 3);
  EXPECT_STREQ(small, "Bob");
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
  // CB_DELETESTRING answers the count left: 2 items become 1.
  EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 1);
  EXPECT_EQ(SendMessage(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(recorder_.commands.empty());   // none of this was the user's doing
}

TEST_F(ComboBoxTest, HeightGivenByMoveWindowIsFieldAndDroppedListTogether) {
  HWND combo = MakeCombo();
  // A fixed-height owner-drawn box asks its parent for the item height once, at creation.
  ASSERT_EQ(recorder_.measures.size(), 1u);
  EXPECT_EQ(recorder_.measures[0].CtlType, ODT_COMBOBOX);
  EXPECT_EQ(recorder_.measures[0].CtlID, static_cast<UINT>(kComboId));
  EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), kItem);
  Add(combo, {"Ann", "Bob"});
  // Two users: the box and its list are 4 item heights high, at the same place and width.
  RECT before{};
  GetWindowRect(combo, &before);
  POINT at{before.left, before.top};
  ScreenToClient(parent_, &at);
  // MoveWindow takes the parent's client coordinates, so the screen corner is converted first; the
  // height is 4 × 20 = 80, and FALSE skips the repaint.
  MoveWindow(combo, at.x, at.y, before.right - before.left, kItem * 4, FALSE);
  RECT dropped{};
  // The dropped rectangle is in screen coordinates, the same as GetWindowRect, so the two compare
  // directly.
  SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, kItem * 4);
  EXPECT_EQ(dropped.left, before.left);
  EXPECT_EQ(dropped.right, before.right);
  // The window itself keeps the height of the field.
  RECT field{};
  GetWindowRect(combo, &field);
  // Index -1 asks for the height of the selection field rather than of a list item.
  EXPECT_EQ(field.bottom - field.top, SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  // The field is under 2 × 20 = 40 pixels, well short of the 80 given.
  EXPECT_LT(field.bottom - field.top, kItem * 2);
  // Dropped, the list lies below the field and ends within the height given.
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = ComboDroppedList(combo);
  ASSERT_TRUE(IsWindowVisible(list));
  RECT listRect{};
  GetWindowRect(list, &listRect);
  EXPECT_EQ(listRect.top, field.bottom);
  EXPECT_LE(listRect.bottom, dropped.bottom);
  EXPECT_GE(listRect.bottom - listRect.top, 2 * kItem);   // both users show
  SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(list));
}

TEST_F(ComboBoxTest, FieldIsDrawnWithTheSelectionAndTheFocus) {
  HWND combo = MakeCombo();
  UpdateWindow(combo);
  // Gives the latest field drawing; when none was recorded, the EXPECT notes the failure and an
  // empty DrawRecord is returned so the checks go on without reading past an empty vector.
  auto field = [&] {
    const auto draws = DrawsOf(ODT_COMBOBOX);
    EXPECT_FALSE(draws.empty());
    return draws.empty() ? DrawRecord{} : draws.back();
  };
  // With nothing selected, the field is drawn with item -1.
  EXPECT_EQ(field().dis.itemID, static_cast<UINT>(-1));   // empty box
  EXPECT_EQ(field().dis.itemState & (ODS_SELECTED | ODS_FOCUS), 0u);
  SetFocus(combo);
  UpdateWindow(combo);
  EXPECT_EQ(field().dis.itemID, static_cast<UINT>(-1));
  // Focus alone gives ODS_FOCUS, but not ODS_SELECTED while nothing is chosen.
  EXPECT_EQ(field().dis.itemState & (ODS_SELECTED | ODS_FOCUS), static_cast<UINT>(ODS_FOCUS));
  Add(combo, {"Ann", "Bob"});
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  UpdateWindow(combo);
  EXPECT_EQ(field().dis.itemID, 1u);
  EXPECT_EQ(field().text, "Bob");
  EXPECT_EQ(field().dis.hwndItem, combo);
  EXPECT_EQ(field().dis.itemState & (ODS_SELECTED | ODS_FOCUS), static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
  SetFocus(parent_);
  UpdateWindow(combo);
  // Without focus, both bits clear although item 1 is still the selection.
  EXPECT_EQ(field().dis.itemState & (ODS_SELECTED | ODS_FOCUS), 0u);
}

TEST_F(ComboBoxTest, DroppedListItemsAreDrawnAsItemsOfTheComboBox) {
  HWND combo = MakeCombo();
  Add(combo, {"Ann", "Bob", "Cy"});
  SendMessage(combo, CB_SETCURSEL, 2, 0);
  SetFocus(combo);
  // Cleared here so that the draws counted below are only those of the list's paint.
  recorder_.clear();
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  UpdateWindow(ComboDroppedList(combo));
  const auto draws = DrawsOf(ODT_COMBOBOX);
  ASSERT_GE(draws.size(), 3u);
  // The last three draws must be items 0, 1 and 2 in order, as the loop checks each itemID.
  const DrawRecord* items = &draws[draws.size() - 3];
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i].dis.itemID, i);
    EXPECT_EQ(items[i].dis.CtlID, static_cast<UINT>(kComboId));
    EXPECT_EQ(items[i].dis.hwndItem, combo);
    // Only item 2, the current selection, is drawn selected.
    EXPECT_EQ(items[i].dis.itemState & ODS_SELECTED, i == 2 ? static_cast<UINT>(ODS_SELECTED) : 0u);
  }
  EXPECT_EQ(items[2].text, "Cy");
  EXPECT_EQ(items[1].dis.rcItem.top - items[0].dis.rcItem.top, kItem);
}

TEST_F(ComboBoxTest, KeyboardInTheClosedBoxChangesTheSelectionAndNotifies) {
  HWND combo = MakeCombo();
  Add(combo, {"Ann", "Bob", "Cy", "Bea"});
  SetFocus(combo);
  recorder_.clear();
  struct Step {
    int vk;
    unsigned char ch;
    int expected;
  };
  // Traces: Down from no selection → 0, Down → 1, End → 3, Up → 2, Home → 0; 'b' finds the next
  // item after 0 beginning with b, Bob at 1, and again after 1, Bea at 3; 'q' matches nothing and
  // leaves 3.
  const Step steps[] = {{VK_DOWN, 0, 0}, {VK_DOWN, 0, 1}, {VK_END, 0, 3}, {VK_UP, 0, 2}, {VK_HOME, 0, 0},
                        {'B', 'b', 1},   {'B', 'b', 3},   {'Q', 'q', 3}};
  for (const Step& s : steps) {
    Key(s.vk, s.ch);
    Pump();
    EXPECT_EQ(Sel(combo), s.expected) << "key " << s.vk;
    EXPECT_FALSE(Dropped(combo));
  }
  // Seven of the eight steps change the selection; the last one, 'q', does not, so it sends
  // nothing.
  EXPECT_EQ(recorder_.count(kComboId, CBN_SELCHANGE), 7);
}

TEST_F(ComboBoxTest, OpenListTakesArrowsEnterAcceptsEscapeRestores) {
  HWND combo = MakeCombo();
  Add(combo, {"Ann", "Bob", "Cy"});
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  recorder_.clear();
  Key(VK_F4);
  Pump();
  EXPECT_TRUE(Dropped(combo));
  EXPECT_EQ(recorder_.count(kComboId, CBN_DROPDOWN), 1);
  // WM_GETDLGCODE's lParam points at the message the dialog is asking about.
  MSG enter{combo, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  MSG tab{combo, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  // While open, the box claims Enter so the dialog does not make its default command of it; Tab is
  // not claimed and still moves on.
  EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE, DLGC_WANTMESSAGE);
  EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&tab)) & DLGC_WANTMESSAGE, 0);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Pump();
  // Arrows in the open list move the selection at once: 0 → 1 → 2.
  EXPECT_EQ(Sel(combo), 2);
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(Sel(combo), 0);   // back to the selection it had when it opened
  EXPECT_EQ(recorder_.count(kComboId, CBN_CLOSEUP), 1);
  // Closed again, the box leaves Enter to the dialog.
  EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE, 0);

  // Alt+Down opens, Enter keeps what the arrows chose.
  KeyDown(VK_MENU);
  // With Alt held through KeyDown and KeyUp around it, Down opens the list instead of moving the
  // selection.
  Key(VK_DOWN);
  KeyUp(VK_MENU);
  Pump();
  EXPECT_TRUE(Dropped(combo));
  // Down moves 0 → 1, and Enter closes the list keeping it.
  Key(VK_DOWN);
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(Sel(combo), 1);
  EXPECT_EQ(GetFocus(), combo);
}

// A stand-in for a program's subclass procedure in front of the combo box.
WNDPROC g_classProc = nullptr;
// The key messages that reached Subclass, in order; being global, it is cleared before use.
std::vector<std::pair<UINT, WPARAM>> g_seen;

// Records key presses and releases, then passes every message on to the class procedure, so the
// box behaves as it would without it.
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP) g_seen.emplace_back(message, wParam);
  return CallWindowProc(g_classProc, hwnd, message, wParam, lParam);
}

TEST_F(ComboBoxTest, KeysReachASubclassProcedureIncludingTheReleaseOfEnter) {
  HWND combo = MakeCombo();
  Add(combo, {"Ann", "Bob"});
  g_seen.clear();
  // SetWindowLong returns the previous procedure, which is stored before SetFocus sends the first
  // message through Subclass.
  g_classProc = reinterpret_cast<WNDPROC>(SetWindowLong(combo, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  SetFocus(combo);
  Key(VK_RETURN);
  Key(VK_F4);     // open: the list must not take the keyboard away from the box
  Key(VK_DOWN);
  Key(VK_RETURN);
  Pump();
  // Each press and release arrives at the box itself, even while the list is open, and the release
  // of the last Enter comes after the list has closed.
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}, {WM_KEYDOWN, VK_F4},     {WM_KEYUP, VK_F4},
      {WM_KEYDOWN, VK_DOWN},   {WM_KEYUP, VK_DOWN},   {WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN},
  };
  EXPECT_EQ(g_seen, expected);
  // The first Enter, with the list closed and nothing selected, changes nothing; F4 opens, Down
  // picks 0, and Enter closes on it.
  EXPECT_EQ(Sel(combo), 0);
  EXPECT_FALSE(Dropped(combo));
}

TEST_F(ComboBoxTest, MouseDropsSelectsAndClosesOutside) {
  HWND combo = MakeCombo();
  Add(combo, {"Ann", "Bob", "Cy"});
  recorder_.clear();
  // Click on the field: the list opens and stays open after the release.
  Click(combo, 10, 5);
  Pump();
  ASSERT_TRUE(Dropped(combo));
  EXPECT_EQ(GetFocus(), combo);
  HWND list = ComboDroppedList(combo);
  // Click on the second item: it is chosen and the list closes.
  Click(list, 10, 1 + kItem + 5);
  Pump();
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(Sel(combo), 1);
  // Only the chosen item sends CBN_SELCHANGE; the opening click sends none.
  EXPECT_EQ(recorder_.count(kComboId, CBN_SELCHANGE), 1);
  // Press on the field, drag into the list and release on the third item.
  Press(combo, 10, 5);
  Pump();
  ASSERT_TRUE(Dropped(combo));
  // The move with the button held goes to the screen point of the third row, y = 1 + 40 + 5 = 46,
  // before the release there.
  display_->mouse(display::MouseAction::Move, display::MouseButton::Left, ScreenPoint(list, 10, 1 + 2 * kItem + 5));
  Release(list, 10, 1 + 2 * kItem + 5);
  Pump();
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(Sel(combo), 2);
  // A click outside closes the list and keeps the selection.
  Click(combo, 10, 5);
  Pump();
  ASSERT_TRUE(Dropped(combo));
  // A point in the parent's client area far to the right of the box, which spans x 10 to 160.
  Click(parent_, 390, 290);
  Pump();
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(Sel(combo), 2);
}

TEST_F(ComboBoxTest, SortedComboBoxKeepsItsItemsInOrder) {
  HWND combo = MakeCombo(kToBox | CBS_SORT);
  Add(combo, {"Mary", "ann", "Bob"});
  char buffer[16] = {};
  SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer));
  // Sorting ignores case: "ann" comes before "Bob" and "Mary", where plain byte order would put it
  // last.
  EXPECT_STREQ(buffer, "ann");
  SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer));
  EXPECT_STREQ(buffer, "Mary");
}

}  // namespace
}  // namespace telvane::controls::testing
