/*
 * Drives the list box control through its messages and through simulated mouse, keyboard and wheel
 * input, then checks what the owner receives in recorder_: MEASUREITEM and DRAWITEM records, LBN_
 * notifications and wheel turns passed on to the parent. ListBoxTest adds helpers that create the
 * list as child kListId of the stage parent, fill it, read an item's text and find the latest draw
 * request for an item. Most tests clear the recorder just before the step they observe, so only
 * the draws or notifications caused by that step are counted. Tests call Pump() after input and
 * focus changes so that queued messages are handled before results are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_list_fixture.h"
#include "platform/core/clock.h"

namespace telvane::controls::testing {
namespace {

constexpr int kListId = 100;
// LBS_NOTIFY makes the list send LBN_SELCHANGE and LBN_DBLCLK to its parent, LBS_HASSTRINGS keeps
// the texts so LB_GETTEXT and draw records carry them, and with LBS_OWNERDRAWFIXED the item height
// is asked of the owner.
constexpr DWORD kOwnerDrawnList = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL;

class ListBoxTest : public ControlsStage {
 protected:
  // Places the list at (10, 10), 120 pixels wide; with 20-pixel rows the default height of 100
  // shows five rows and 60 shows three.
  HWND MakeList(DWORD style, int height = 100) {
    HWND list = Child("LISTBOX", style, kListId, 10, 10, 120, height);
    EXPECT_NE(list, nullptr);
    return list;
  }
  // Appends each text in order with LB_ADDSTRING; the c_str pointer only has to live for the
  // synchronous SendMessage.
  void Add(HWND list, std::vector<std::string> texts) {
    for (const std::string& t : texts) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  // Reads an item's text into an 80-byte buffer; a negative LB_GETTEXT result, as for an index
  // past the end, becomes the marker "<err>" that the error test compares against.
  std::string Text(HWND list, int index) {
    char buffer[80] = {};
    if (SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)) < 0) return "<err>";
    return buffer;
  }
  // The last draw request for item `index` of the list.
  const DrawRecord* LastDrawOf(int index) {
    // Scans from the newest record backwards so the latest state of the item wins. Index -1
    // converts to the all-ones UINT, which matches the itemID of a focus request on an empty list.
    // Returns null when the item was never drawn.
    for (auto it = recorder_.draws.rbegin(); it != recorder_.draws.rend(); ++it) {
      if (it->dis.itemID == static_cast<UINT>(index)) return &*it;
    }
    return nullptr;
  }
};

TEST_F(ListBoxTest, OwnerDrawnListIsMeasuredOnceAtCreation) {
  // The owner answers MEASUREITEM with 21, so item 1 spans 21..42 below item 0; adding items must
  // not measure again, which the final count of one checks.
  recorder_.measuredHeight = 21;
  HWND list = MakeList(kOwnerDrawnList);
  ASSERT_EQ(recorder_.measures.size(), 1u);
  EXPECT_EQ(recorder_.measures[0].CtlType, ODT_LISTBOX);
  EXPECT_EQ(recorder_.measures[0].CtlID, static_cast<UINT>(kListId));
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 21);
  Add(list, {"a", "b"});
  RECT r{};
  ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
  EXPECT_EQ(r.top, 21);
  EXPECT_EQ(r.bottom, 42);
  EXPECT_EQ(recorder_.measures.size(), 1u);
}

TEST_F(ListBoxTest, PaintsEveryVisibleItemWithItsStateTextAndData) {
  HWND list = MakeList(kOwnerDrawnList);
  Add(list, {"Ann", "Bob", "Cy"});
  // Item data and selection are set on item 1 only, so the loop can tell its record from the
  // others.
  SendMessage(list, LB_SETITEMDATA, 1, 0x5150);
  SendMessage(list, LB_SETCURSEL, 1, 0);
  // Drops the records made while filling so only the full repaint is counted: three ODA_DRAWENTIRE
  // requests at tops 0, 20 and 40.
  recorder_.clear();
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  const auto draws = DrawsOf(ODT_LISTBOX);
  ASSERT_EQ(draws.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(draws[i].dis.itemID, i);
    EXPECT_EQ(draws[i].dis.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(draws[i].dis.CtlID, static_cast<UINT>(kListId));
    EXPECT_EQ(draws[i].dis.hwndItem, list);
    EXPECT_EQ(draws[i].dis.rcItem.top, static_cast<int>(i) * 20);
    EXPECT_EQ(draws[i].dis.itemState & ODS_SELECTED, i == 1 ? ODS_SELECTED : 0u);
    EXPECT_EQ(draws[i].dis.itemState & ODS_FOCUS, 0u);   // the list does not have the focus
  }
  EXPECT_EQ(draws[0].text, "Ann");
  EXPECT_EQ(draws[1].dis.itemData, 0x5150u);
}

TEST_F(ListBoxTest, FocusIsDrawnOnTheSelectedItemAndOnItemMinusOneWhenEmpty) {
  HWND list = MakeList(kOwnerDrawnList);
  SetFocus(list);
  Pump();
  // Empty: a focus request for item -1.
  const DrawRecord* empty = LastDrawOf(-1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->dis.itemAction, ODA_FOCUS);
  EXPECT_EQ(empty->dis.itemState & ODS_FOCUS, ODS_FOCUS);

  Add(list, {"Ann", "Bob"});
  SendMessage(list, LB_SETCURSEL, 0, 0);
  Pump();
  recorder_.clear();
  // With item 0 selected, Down moves to item 1: item 0 is redrawn with ODA_SELECT and is neither
  // selected nor focused, item 1 carries both bits.
  Key(VK_DOWN);
  Pump();
  const DrawRecord* old = LastDrawOf(0);
  const DrawRecord* now = LastDrawOf(1);
  ASSERT_NE(old, nullptr);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(old->dis.itemAction, ODA_SELECT);
  EXPECT_EQ(old->dis.itemState & (ODS_SELECTED | ODS_FOCUS), 0u);
  EXPECT_EQ(now->dis.itemState & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);

  recorder_.clear();
  // Moving focus to the parent redraws item 1 with ODA_FOCUS and a state of exactly ODS_SELECTED:
  // the selection stays and only the focus bit goes.
  SetFocus(parent_);
  Pump();
  const DrawRecord* lost = LastDrawOf(1);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->dis.itemAction, ODA_FOCUS);
  EXPECT_EQ(lost->dis.itemState, static_cast<UINT>(ODS_SELECTED));
}

TEST_F(ListBoxTest, SelectionChangeIsNotifiedForTheUserOnly) {
  HWND list = MakeList(kOwnerDrawnList);
  Add(list, {"a", "b", "c", "d"});
  // LB_SETCURSEL and LB_SELECTSTRING (searching from the start for "b") move the selection to item
  // 1 without any LBN_SELCHANGE, because neither came from the user.
  SendMessage(list, LB_SETCURSEL, 2, 0);
  SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b"));
  Pump();
  EXPECT_EQ(recorder_.count(kListId, LBN_SELCHANGE), 0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);

  // With 20-pixel rows, y = 65 falls in row 3; the click also gives the list the focus.
  Click(list, 5, 3 * 20 + 5);   // item 3
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(recorder_.count(kListId, LBN_SELCHANGE), 1);
  EXPECT_EQ(GetFocus(), list);

  // The first Home moves from 3 to 0 and notifies; the second finds item 0 already selected, so
  // the count rises by one only. The last notification's sender is the list's own handle.
  Key(VK_HOME);
  Key(VK_HOME);   // no change, no notification
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(recorder_.count(kListId, LBN_SELCHANGE), 2);
  ASSERT_FALSE(recorder_.commandSenders.empty());
  EXPECT_EQ(recorder_.commandSenders.back(), reinterpret_cast<LPARAM>(list));
}

TEST_F(ListBoxTest, DoubleClickSelectsAndNotifies) {
  HWND list = MakeList(kOwnerDrawnList);
  Add(list, {"a", "b", "c"});
  // Both clicks hit y = 25, row 1; the pair is reported once as LBN_DBLCLK and leaves item 1
  // selected.
  Click(list, 5, 25);
  Click(list, 5, 25);
  Pump();
  EXPECT_EQ(recorder_.count(kListId, LBN_DBLCLK), 1);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, WithoutNotifyStyleTheParentHearsNothing) {
  // Without LBS_NOTIFY the click on row 0 and the Down key still move the selection to item 1, yet
  // no WM_COMMAND reaches the parent.
  HWND list = MakeList(LBS_HASSTRINGS);
  Add(list, {"a", "b", "c"});
  Click(list, 5, 2);
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(recorder_.commands.empty());
}

TEST_F(ListBoxTest, KeyboardMovesThroughTheList) {
  HWND list = MakeList(kOwnerDrawnList, 100);   // 5 rows of 20
  Add(list, {"Apple", "Banana", "Blueberry", "Cherry", "Date", "Elder", "Fig", "Grape", "Kiwi", "Lime"});
  SetFocus(list);
  struct Step {
    int vk;
    unsigned char ch;
    int expected;
  };
  // Each step is a key, its character for the type-ahead search, and the selection it must leave.
  // With five visible rows a page moves four items, so PageUp from 9 gives 5 and PageDown from 0
  // gives 4. Typing b cycles through the items starting with b, 1 and then 2, matching regardless
  // of case; z matches nothing and the selection stays at 1.
  const Step steps[] = {
      {VK_DOWN, 0, 0},    // nothing selected: the focus item is taken
      {VK_DOWN, 0, 1},  {VK_END, 0, 9},  {VK_PRIOR, 0, 5}, {VK_HOME, 0, 0}, {VK_NEXT, 0, 4},
      {VK_UP, 0, 3},    {'B', 'b', 1},   {'B', 'b', 2},    {'B', 'b', 1},   {'Z', 'z', 1},
  };
  for (const Step& s : steps) {
    Key(s.vk, s.ch);
    Pump();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), s.expected) << "key " << s.vk;
  }
  // Selecting item 9 scrolls it into view at the bottom: top index 5 shows items 5 to 9.
  SendMessage(list, LB_SETCURSEL, 9, 0);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 5);   // scrolled to show the selection
}

TEST_F(ListBoxTest, SortedListInsertsAlphabetically) {
  HWND list = MakeList(LBS_SORT | LBS_HASSTRINGS);
  // LBS_SORT places texts without regard to case: "Apple" goes before "pear" and "mango" between
  // them, at 1. LB_INSERTSTRING ignores the sort and puts "zz" at 0, giving zz, Apple, mango,
  // pear.
  EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("pear")), 0);
  EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Apple")), 0);
  EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("mango")), 1);
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zz")), 0);
  EXPECT_EQ(Text(list, 0), "zz");
  EXPECT_EQ(Text(list, 1), "Apple");
  EXPECT_EQ(Text(list, 3), "pear");
}

TEST_F(ListBoxTest, MessagesAnswerErrorsOutsideTheItems) {
  HWND list = MakeList(LBS_HASSTRINGS);
  Add(list, {"one", "two"});
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
  // No selection was ever made, so LB_GETCURSEL answers LB_ERR; index 2 is one past the two items.
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 2, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 1, 0), 3);
  EXPECT_EQ(Text(list, 5), "<err>");
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 7, 0), LB_ERR);
  // LB_DELETESTRING answers the number of items left, 1; LB_FINDSTRING then matches "TW" as a
  // case-insensitive prefix of "two" at index 0.
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 1);
  EXPECT_EQ(Text(list, 0), "two");
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("TW")), 0);
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, OwnerDrawnWithoutStringsKeepsTheArgumentAsData) {
  // Without LBS_HASSTRINGS the LB_ADDSTRING argument is stored as item data rather than read as
  // text.
  HWND list = MakeList(LBS_OWNERDRAWFIXED);
  SendMessage(list, LB_ADDSTRING, 0, 0x1234);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 0x1234);
}

TEST_F(ListBoxTest, RedrawOffSuspendsPaintingUntilTurnedOn) {
  HWND list = MakeList(kOwnerDrawnList);
  UpdateWindow(list);
  recorder_.clear();
  // With redraw off, filling, selecting and invalidating produce no DRAWITEM; turning it back on
  // and repainting draws all three items.
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  Add(list, {"a", "b", "c"});
  SendMessage(list, LB_SETCURSEL, 0, 0);
  InvalidateRect(list, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(DrawsOf(ODT_LISTBOX).empty());
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  EXPECT_EQ(DrawsOf(ODT_LISTBOX).size(), 3u);
}

// A list filled while it or its parent is hidden draws nothing then, and every visible item,
// with the selection, once it is shown.
TEST_F(ListBoxTest, ListFilledWhileHiddenPaintsWhenShown) {
  struct Case {
    const char* name;
    bool hideParent;
  };
  // Each case hides either the list or the parent, fills the list and selects item 2 while hidden,
  // then shows the same window again.
  for (Case c : {Case{"list hidden", false}, Case{"parent hidden", true}}) {
    SCOPED_TRACE(c.name);
    HWND list = MakeList(kOwnerDrawnList);
    HWND hidden = c.hideParent ? parent_ : list;
    ShowWindow(hidden, SW_HIDE);
    Pump();
    recorder_.clear();
    Add(list, {"Ann", "Bob", "Cy", "Dee"});
    SendMessage(list, LB_SETCURSEL, 2, 0);
    Pump();
    EXPECT_TRUE(DrawsOf(ODT_LISTBOX).empty());
    // SW_SHOWNA shows without activating; the pending paint then draws the four items in order
    // with only item 2 selected.
    ShowWindow(hidden, SW_SHOWNA);
    Pump();
    const auto draws = DrawsOf(ODT_LISTBOX);
    ASSERT_EQ(draws.size(), 4u);
    for (UINT i = 0; i < 4; ++i) {
      EXPECT_EQ(draws[i].dis.itemID, i);
      EXPECT_EQ(draws[i].dis.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
      EXPECT_EQ(draws[i].dis.itemState & ODS_SELECTED, i == 2 ? ODS_SELECTED : 0u);
    }
    EXPECT_EQ(draws[3].text, "Dee");
    // The list is destroyed so that the next case starts with only its own list.
    DestroyWindow(list);
  }
}

TEST_F(ListBoxTest, ScrollBarAppearsWhenItemsOverflowAndNarrowsTheItems) {
  // Sixty pixels hold three 20-pixel rows: the fourth item overflows, the vertical bar appears,
  // and item 0's rectangle loses exactly the bar's width on the right.
  HWND list = MakeList(kOwnerDrawnList, 60);   // three rows
  Add(list, {"a", "b", "c"});
  RECT before{};
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&before));
  Add(list, {"d"});
  RECT after{};
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(before.right - after.right, GetSystemMetrics(SM_CXVSCROLL));
  // A click on the bar's lower arrow scrolls one row.
  RECT client{};
  GetClientRect(list, &client);
  // Two pixels in from the bottom-right corner is the lower arrow; the click scrolls by one row
  // and selects nothing.
  Click(list, client.right - 2, client.bottom - 2);
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, HoldingAScrollArrowRepeatsUntilTheRelease) {
  // The virtual clock makes timer repeats happen only when the test advances it; Restore clears it
  // with SetClock(nullptr) even when an ASSERT leaves the test early.
  core::VirtualClock clock;
  core::SetClock(&clock);
  struct Restore {
    ~Restore() { core::SetClock(nullptr); }
  } restore;
  HWND list = MakeList(kOwnerDrawnList, 60);   // three rows
  Add(list, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  RECT client{};
  GetClientRect(list, &client);
  // Pressing the lower arrow scrolls one row at once, giving top 1; the repeats after 400 ms and
  // then after each 100 ms reach 2, 3 and 4.
  Press(list, client.right - 2, client.bottom - 2);
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
  clock.advance(400);   // the first repeat waits longer than the next ones
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2);
  clock.advance(100);
  Pump();
  clock.advance(100);
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 4);
  // After the release no repeat fires even a second later, and the mouse capture is gone.
  Release(list, client.right - 2, client.bottom - 2);
  Pump();
  clock.advance(1000);
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 4);
  EXPECT_EQ(GetCapture(), nullptr);
}

// Ten items in three rows allow top indexes 0 to 7. Each notch scrolls three rows, clamped: the
// down notches give 3, 6 and then 7 instead of 9; two notches up give 7 - 6 = 1; one more up would
// be -2 and stops at 0.
TEST_F(ListBoxTest, WheelScrollsTheFocusedListThreeRowsANotch) {
  HWND list = MakeList(kOwnerDrawnList, 60);   // three rows
  Add(list, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  SetFocus(list);
  const POINT elsewhere{600, 400};   // the focus decides, not the pointer
  const struct {
    int delta;
    int top;
  } turns[] = {{-WHEEL_DELTA, 3}, {-WHEEL_DELTA, 6}, {-WHEEL_DELTA, 7}, {2 * WHEEL_DELTA, 1}, {WHEEL_DELTA, 0}};
  for (const auto& turn : turns) {
    display_->wheel(turn.delta, elsewhere);
    Pump();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), turn.top) << "after " << turn.delta;
  }
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);   // scrolling selects nothing
  // The list used every turn, so none reached the parent's recorder.
  EXPECT_TRUE(recorder_.wheels.empty());
}

TEST_F(ListBoxTest, ListThatShowsEverythingLeavesTheWheelToItsParent) {
  // Two items fit in three rows, so nothing can scroll and the turn is passed to the parent, which
  // records its delta.
  HWND list = MakeList(kOwnerDrawnList, 60);
  Add(list, {"a", "b"});
  SetFocus(list);
  display_->wheel(-WHEEL_DELTA, POINT{30, 30});
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(recorder_.wheels, std::vector<SHORT>{-WHEEL_DELTA});
}

}  // namespace
}  // namespace telvane::controls::testing
