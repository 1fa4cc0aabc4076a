/*
 * Exercises popup menus with owner-drawn, grayed and separator items, the menu editing functions,
 * and the system menu of a frame. Each tracking test queues input with Script before calling
 * TrackPopupMenu or TrackSystemMenu; the queued steps act on the menu window found by
 * TrackedMenuWindow while tracking runs, and the call returns once an item is chosen or the menu
 * is dismissed. A chosen command is posted to the owner, so CommandIds pumps before reading
 * recorder_.commands, while system commands collect in recorder_.sysCommands. Other tests call the
 * menu functions directly and check item order, states, text and what a destroyed handle answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_list_fixture.h"
#include "platform/controls/PopupMenu.h"

namespace telvane::controls::testing {
namespace {

class MenuTest : public ControlsStage {
 protected:
  // The Help menu of the message sheet: owner-drawn items whose data is their text.
  HMENU HelpMenu() {
    // With MF_OWNERDRAW the last argument is item data rather than text, so each item's data is
    // the pointer to its string literal, which outlives the menu; the ids run 500 to 502.
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_OWNERDRAW, 500, "Index");
    AppendMenu(menu, MF_OWNERDRAW, 501, "Keyboard");
    AppendMenu(menu, MF_OWNERDRAW, 502, "Commands");
    return menu;
  }
  // Tracking starts at client point (50, 40) of the parent, converted to screen coordinates.
  POINT Origin() { return ScreenPoint(parent_, 50, 40); }
  // The chosen command arrives after tracking, posted.
  std::vector<WORD> CommandIds() {
    Pump();
    // Keeps only each command's id, in arrival order.
    std::vector<WORD> ids;
    for (auto& c : recorder_.commands) ids.push_back(c.first);
    return ids;
  }
};

TEST_F(MenuTest, KeyboardChoosesAnOwnerDrawnItem) {
  HMENU menu = HelpMenu();
  // The first Down highlights 500 and the second 501, so Enter chooses 501; once TrackPopupMenu
  // returns, no menu window is tracked any more.
  Script({[&] { Key(VK_DOWN); }, [&] { Key(VK_DOWN); }, [&] { Key(VK_RETURN); }});
  ASSERT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, Origin().x, Origin().y, 0, parent_, nullptr));
  EXPECT_EQ(TrackedMenuWindow(), nullptr);
  EXPECT_EQ(CommandIds(), std::vector<WORD>{501});
  // Every item was measured by the owner with its data.
  ASSERT_EQ(recorder_.measures.size(), 3u);
  // Measures arrive in item order, so index 1 is the Keyboard item; its itemData is compared as a
  // C string because it is the pointer passed to AppendMenu.
  EXPECT_EQ(recorder_.measures[1].CtlType, ODT_MENU);
  EXPECT_EQ(recorder_.measures[1].itemID, 501u);
  EXPECT_STREQ(reinterpret_cast<const char*>(recorder_.measures[1].itemData), "Keyboard");
  // The highlighted item was drawn pressed, the others not.
  const auto draws = DrawsOf(ODT_MENU);
  ASSERT_FALSE(draws.empty());
  bool sawKeyboardSelected = false;
  for (const DrawRecord& d : draws) {
    if (d.dis.itemID == 501 && (d.dis.itemState & ODS_SELECTED)) sawKeyboardSelected = true;
    if (d.dis.itemID == 502) {
      EXPECT_EQ(d.dis.itemState & ODS_SELECTED, 0u);
    }
    // For menu items hwndItem carries the menu handle, not a window.
    EXPECT_EQ(d.dis.hwndItem, reinterpret_cast<HWND>(menu));
  }
  EXPECT_TRUE(sawKeyboardSelected);
  DestroyMenu(menu);
}

TEST_F(MenuTest, EscapeAndAClickOutsideChooseNothing) {
  HMENU menu = HelpMenu();
  // Two trackings of the same menu: Escape after a highlight, then a click at parent point (390,
  // 290), away from the menu opened at (50, 40); neither posts a command.
  Script({[&] { Key(VK_DOWN); }, [&] { Key(VK_ESCAPE); }});
  ASSERT_TRUE(TrackPopupMenu(menu, 0, Origin().x, Origin().y, 0, parent_, nullptr));
  Script({[&] { Click(parent_, 390, 290); }});
  ASSERT_TRUE(TrackPopupMenu(menu, 0, Origin().x, Origin().y, 0, parent_, nullptr));
  EXPECT_TRUE(CommandIds().empty());
  DestroyMenu(menu);
}

TEST_F(MenuTest, MouseChoosesByClickAndByPressDragRelease) {
  HMENU menu = HelpMenu();
  recorder_.measuredHeight = 18;
  // Items lie one under the other inside a one-pixel border.
  auto itemY = [](int i) { return 1 + 18 * i + 9; };
  // itemY(i) is the middle of item i: 1 for the border, 18 per item above it, and half of 18, so
  // item 2 is at y = 46. Moving there and clicking chooses 502.
  Script({[&] { MoveTo(TrackedMenuWindow(), 10, itemY(2)); }, [&] { Click(TrackedMenuWindow(), 10, itemY(2)); }});
  ASSERT_TRUE(TrackPopupMenu(menu, 0, Origin().x, Origin().y, 0, parent_, nullptr));
  EXPECT_EQ(CommandIds(), std::vector<WORD>{502});
  recorder_.clear();
  // Opened with the button down (from a press elsewhere): dragging onto an item and releasing.
  Script({[&] { display_->mouse(display::MouseAction::Move, display::MouseButton::Left, ScreenPoint(TrackedMenuWindow(), 10, itemY(0))); },
          [&] { Release(TrackedMenuWindow(), 10, itemY(0)); }});
  // The move reports the left button held, so the menu behaves as opened by a press; the release
  // over item 0 (y = 10) chooses 500 without a click.
  ASSERT_TRUE(TrackPopupMenu(menu, 0, Origin().x, Origin().y, 0, parent_, nullptr));
  EXPECT_EQ(CommandIds(), std::vector<WORD>{500});
  DestroyMenu(menu);
}

TEST_F(MenuTest, GrayedItemsAndSeparatorsCannotBeChosen) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 600, "&File");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | MF_GRAYED, 601, "&Printer");
  AppendMenu(menu, MF_STRING, 602, "&Clipboard");
  // EnableMenuItem answers the previous state, which the MF_GRAYED flag given to AppendMenu had
  // already set.
  EXPECT_EQ(EnableMenuItem(menu, 601, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(MF_GRAYED));
  // Down from the top skips the separator and stops on the grayed item; Enter there does nothing.
  Script({[&] { Key(VK_DOWN); }, [&] { Key(VK_DOWN); }, [&] { Key(VK_RETURN); }, [&] { Key('C', 'c'); }});
  // Tracking is still running after that Enter, so the key C then chooses &Clipboard by its
  // mnemonic and 602 is the only command.
  ASSERT_TRUE(TrackPopupMenu(menu, 0, Origin().x, Origin().y, 0, parent_, nullptr));
  EXPECT_EQ(CommandIds(), std::vector<WORD>{602});
  DestroyMenu(menu);
}

TEST_F(MenuTest, MenuFunctionsEditItemsAndRefuseStaleHandles) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 10, "Ten");
  AppendMenu(menu, MF_STRING, 30, "Thirty");
  // Inserting by command puts 20 before item 30, and position -1 appends 40, giving ids 10, 20,
  // 30, 40.
  EXPECT_TRUE(InsertMenu(menu, 30, MF_BYCOMMAND | MF_STRING, 20, "Twenty"));
  EXPECT_TRUE(InsertMenu(menu, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 40, "Forty"));
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(GetMenuItemID(menu, 1), 20u);
  EXPECT_EQ(GetMenuItemID(menu, 3), 40u);
  // CheckMenuItem answers the previous check state, or -1 when the command does not exist.
  EXPECT_EQ(CheckMenuItem(menu, 20, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(menu, 20, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(menu, 99, MF_BYCOMMAND), static_cast<DWORD>(-1));
  // Deleting position 0 removes Ten, so "Twenty" (six characters) comes first; the eight-byte
  // buffer holds it with its terminator.
  EXPECT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
  char text[8] = {};
  EXPECT_EQ(GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION), 6);
  EXPECT_STREQ(text, "Twenty");
  // Once destroyed, the handle is refused: the count is -1, and appending and tracking fail.
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, "x"));
  EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, parent_, nullptr));
}

TEST_F(MenuTest, MenuIsKeptOnTheScreen) {
  HMENU menu = HelpMenu();
  RECT placed{};
  Script({[&] { GetWindowRect(TrackedMenuWindow(), &placed); }, [&] { Key(VK_ESCAPE); }});
  // Asked to open at (630, 470), close to the bounds 640 and 480 checked below, the menu is moved
  // so it ends inside them while keeping a width above 100.
  ASSERT_TRUE(TrackPopupMenu(menu, 0, 630, 470, 0, parent_, nullptr));
  EXPECT_LE(placed.right, 640);
  EXPECT_LE(placed.bottom, 480);
  EXPECT_GT(placed.right - placed.left, 100);
  DestroyMenu(menu);
}

TEST_F(MenuTest, SystemMenuItemAppendedByTheProgramSendsItsSystemCommand) {
  HWND frame = CreateWindow("ControlsStageParent", "frame", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
                            60, 60, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  // Asking twice without reverting gives the same handle, so items appended to it stay for later
  // tracking.
  HMENU system = GetSystemMenu(frame, FALSE);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(GetSystemMenu(frame, FALSE), system);
  ASSERT_TRUE(AppendMenu(system, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(system, MF_STRING, 1, "About ZELK Setup..."));
  // End highlights the last item, the appended one with id 1, and Enter sends it as system command
  // 1.
  Script({[&] { Key(VK_END); }, [&] { Key(VK_RETURN); }});
  TrackSystemMenu(frame, true);
  Pump();
  EXPECT_EQ(recorder_.sysCommands, std::vector<WPARAM>{1});
  // The standard Close item sends SC_CLOSE; the menu opened below the caption.
  POINT client{0, 0};
  ClientToScreen(frame, &client);
  // The client origin lies below the window top at 60 because of the caption, and the menu's
  // top-left is placed exactly there.
  EXPECT_GT(client.y, 60);
  RECT placed{};
  // C picks Close by its mnemonic; SC_CLOSE then destroys the frame.
  Script({[&] { GetWindowRect(TrackedMenuWindow(), &placed); }, [&] { Key('C', 'c'); }});
  TrackSystemMenu(frame, false);
  Pump();
  EXPECT_EQ(recorder_.sysCommands, (std::vector<WPARAM>{1, SC_CLOSE}));
  EXPECT_EQ(placed.top, client.y);
  EXPECT_EQ(placed.left, client.x);
  EXPECT_FALSE(IsWindow(frame));   // Close went on to the default processing
}

TEST_F(MenuTest, PressOnTheCaptionBoxOpensTheSystemMenuAndAClickChoosesAnItem) {
  HWND frame = CreateWindow("ControlsStageParent", "Telvane - Setup",
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 100, 100, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
  HMENU system = GetSystemMenu(frame, FALSE);
  AppendMenu(system, MF_SEPARATOR, 0, nullptr);
  AppendMenu(system, MF_STRING, 1, "About ZELK Setup...");
  RECT window{};
  GetWindowRect(frame, &window);
  // Four pixels in from the window's top-left corner lies the system menu box in the caption; a
  // press and release there opens the menu.
  const POINT box{window.left + 4, window.top + 4};
  bool opened = false;
  display_->mouse(display::MouseAction::Down, display::MouseButton::Left, box);
  display_->mouse(display::MouseAction::Up, display::MouseButton::Left, box);
  // The scripted step clicks six pixels above the menu's bottom, on the last item, the appended id
  // 1; the frame survives because that command is not Close.
  Script({[&] {
            HWND menu = TrackedMenuWindow();
            opened = menu != nullptr;
            RECT client{};
            if (menu) GetClientRect(menu, &client);
            Click(menu, 10, client.bottom - 6);   // the last item
          }});
  Pump();
  EXPECT_TRUE(opened);
  EXPECT_EQ(recorder_.sysCommands, std::vector<WPARAM>{1});
  EXPECT_TRUE(IsWindow(frame));
}

TEST_F(MenuTest, SystemMenuOfAWindowOffersWhatItsFrameAllows) {
  HWND frame = CreateWindow("ControlsStageParent", "setup", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND dialog = CreateWindow("ControlsStageParent", "File Open", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 100,
                             nullptr, nullptr, nullptr, nullptr);
  // A frame with caption, system menu and minimize box gets nine items; a popup with caption and
  // system menu gets only two.
  HMENU full = GetSystemMenu(frame, FALSE);
  EXPECT_EQ(GetMenuItemCount(full), 9);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(dialog, FALSE)), 2);   // Move, Close
  // What cannot be done now is gray: no sizing border, no maximize box, not minimized.
  Script({[&] { Key(VK_ESCAPE); }});
  TrackSystemMenu(frame, true);
  EXPECT_NE(GetMenuState(full, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(full, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(full, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(full, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(full, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(MenuTest, RevertingTheSystemMenuDropsTheProgramsItems) {
  HMENU system = GetSystemMenu(parent_, FALSE);
  AppendMenu(system, MF_STRING, 1, "About");
  const int count = GetMenuItemCount(system);
  // Reverting destroys the program's copy and answers null; the next GetSystemMenu builds a fresh
  // one without the appended item, one item fewer.
  EXPECT_EQ(GetSystemMenu(parent_, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(system));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(parent_, FALSE)), count - 1);
}

}  // namespace
}  // namespace telvane::controls::testing
