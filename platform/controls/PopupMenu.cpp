/*
 * Shows a menu as a pop-up window and tracks it in a modal loop until an item is chosen or the
 * menu is cancelled. It then posts the choice as WM_COMMAND, or as WM_SYSCOMMAND for a system
 * menu. RunTracking sends WM_INITMENUPOPUP, publishes a Tracking record through g_tracking and
 * calls Track. Track creates and places the window, takes the capture and runs the loop. The
 * window procedure and the keyboard filter both act on that one record, changing only hot, chosen
 * and ended. The file also builds, grays and keeps one system menu per window, dropping those of
 * destroyed windows whenever GetSystemMenu is called.
 */
#include "platform/controls/PopupMenu.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/control_util.h"
#include "platform/controls/paint.h"
#include "platform/controls/Menu.h"
#include "platform/controls/builtin_classes.h"
#include "platform/controls/controls.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {
namespace {

// One menu being tracked. Only one menu is tracked at a time.
struct Tracking {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  // Each message's window is compared with this one, so the procedure ignores any other window of
  // the class.
  HWND window = nullptr;
  UINT flags = 0;
  bool systemMenu = false;
  std::vector<RECT> rects;   // item rectangles in the pop-up's client coordinates
  int hot = -1;              // the highlighted item
  int chosen = -1;           // the item chosen, when tracking ended by a choice
  // Set by Choose or Cancel; the modal loop's end condition reads it.
  bool ended = false;
  int checkWidth = 0;        // the left margin that holds a check mark
};

// Points at RunTracking's local record only while Track runs; while it is set, another request to
// track is refused.
Tracking* g_tracking = nullptr;

const MenuItem* ItemAt(const Tracking& t, int index) {
  // The menu is looked up on every call, so a menu destroyed during tracking gives no item rather
  // than a dangling one.
  Menu* menu = FindMenu(t.menu);
  if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) return nullptr;
  return &menu->items[static_cast<size_t>(index)];
}

int ItemCount(const Tracking& t) {
  Menu* menu = FindMenu(t.menu);
  return menu ? static_cast<int>(menu->items.size()) : 0;
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

SIZE MeasureItem(const Tracking& t, HDC dc, const MenuItem& item, const TEXTMETRIC& tm) {
  // A separator is half a text line tall, never less than 4 pixels, and adds nothing to the width.
  if (item.separator()) return {0, std::max(4, tm.tmHeight / 2)};
  if (item.ownerDrawn()) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemID = static_cast<UINT>(item.id);
    // The owner gets the height of a string item as a starting value and answers with the size it
    // wants in the same struct.
    mis.itemHeight = static_cast<UINT>(tm.tmHeight + 4);
    mis.itemData = item.data;
    SendMessage(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return {static_cast<int>(mis.itemWidth), static_cast<int>(mis.itemHeight)};
  }
  const size_t tab = item.text.find('\t');
  const std::string label = item.text.substr(0, tab);
  SIZE size{};
  GetTextExtentPoint(dc, label.c_str(), static_cast<int>(label.size()), &size);
  // Width is the check margin, the label and two average characters; a shortcut adds two more
  // characters and its own width. With checkWidth 16, characters 8 wide, a 40-pixel label and a
  // 30-pixel shortcut: 16 + 40 + 16 + 16 + 30 = 118.
  int width = t.checkWidth + size.cx + 2 * tm.tmAveCharWidth;
  if (tab != std::string::npos) {
    const std::string shortcut = item.text.substr(tab + 1);
    SIZE extra{};
    GetTextExtentPoint(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &extra);
    width += 2 * tm.tmAveCharWidth + extra.cx;
  }
  return {width, tm.tmHeight + 4};
}

// Lays the items out in one column and returns the size of the pop-up window (border included).
SIZE Layout(Tracking& t) {
  HDC dc = GetDC(t.window);
  // Measures with the system font, the same font DrawStringItem selects to draw.
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  t.checkWidth = 2 * tm.tmAveCharWidth;
  std::vector<SIZE> sizes;
  int width = 0;
  const int count = ItemCount(t);
  for (int i = 0; i < count; ++i) {
    sizes.push_back(MeasureItem(t, dc, *ItemAt(t, i), tm));
    width = std::max(width, sizes.back().cx);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(t.window, dc);
  t.rects.clear();
  // Rows are stacked from y 1, each as wide as the widest item; the pixel on every side holds the
  // frame Paint draws. Three rows 20 high give a window 1 + 60 + 1 = 62 pixels tall.
  int y = 1;
  for (const SIZE& s : sizes) {
    t.rects.push_back({1, y, 1 + width, y + s.cy});
    y += s.cy;
  }
  return {width + 2, y + 1};
}

POINT PlaceOnScreen(int x, int y, SIZE size, UINT flags) {
  // Alignment moves x left of the anchor. A menu past the right edge is moved left. One past the
  // bottom opens upward from y if it fits above, else sits on the bottom edge: with a screen 480
  // high, y 400 and height 100, it goes to y 300. Both coordinates end non-negative.
  if (flags & TPM_CENTERALIGN) {
    x -= size.cx / 2;
  } else if (flags & TPM_RIGHTALIGN) {
    x -= size.cx;
  }
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  if (x + size.cx > screenW) x = screenW - size.cx;
  if (y + size.cy > screenH) y = (y - size.cy >= 0) ? y - size.cy : screenH - size.cy;
  return {std::max(0, x), std::max(0, y)};
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

UINT ItemStateBits(const Tracking& t, int index, const MenuItem& item) {
  UINT state = 0;
  // The hot item reports itself as selected to an owner-drawn item.
  if (index == t.hot) state |= ODS_SELECTED;
  if (item.flags & MF_GRAYED) state |= ODS_GRAYED;
  if (item.flags & MF_DISABLED) state |= ODS_DISABLED;
  if (item.flags & MF_CHECKED) state |= ODS_CHECKED;
  return state;
}

void DrawCheckMark(HDC dc, const RECT& rect, int width, COLORREF ink) {
  const int cx = rect.left + width / 2;
  const int cy = (rect.top + rect.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ old = SelectObject(dc, pen);
  // Draws a tick two pixels thick in the check margin: a short stroke down to the right, then a
  // longer one up to the right.
  for (int k = 0; k < 2; ++k) {
    MoveTo(dc, cx - 4, cy - 1 + k);
    LineTo(dc, cx - 1, cy + 2 + k);
    LineTo(dc, cx + 5, cy - 4 + k);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawStringItem(const Tracking& t, HDC dc, int index, const MenuItem& item) {
  const RECT& rect = t.rects[static_cast<size_t>(index)];
  if (item.separator()) {
    FillSolid(dc, rect, GetSysColor(COLOR_MENU));
    // A separator is a one-pixel line across the middle of its row, in the menu text colour.
    const int y = (rect.top + rect.bottom) / 2;
    const RECT line{rect.left, y, rect.right, y + 1};
    FillSolid(dc, line, GetSysColor(COLOR_MENUTEXT));
    return;
  }
  const bool hot = index == t.hot;
  FillSolid(dc, rect, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
  COLORREF ink = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  // Gray ink overrides the highlight ink, so a grayed hot item shows gray text on the highlight
  // colour.
  if (item.flags & MF_GRAYED) ink = GetSysColor(COLOR_GRAYTEXT);
  if (item.flags & MF_CHECKED) DrawCheckMark(dc, rect, t.checkWidth, ink);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const COLORREF oldText = SetTextColor(dc, ink);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const size_t tab = item.text.find('\t');
  const std::string label = item.text.substr(0, tab);
  // The label starts after the check margin, and the shortcut is right-aligned half a margin from
  // the edge. Only the shortcut uses DT_NOPREFIX, so an "&" in the label underlines its mnemonic.
  RECT textRect{rect.left + t.checkWidth, rect.top, rect.right - t.checkWidth / 2, rect.bottom};
  DrawText(dc, label.c_str(), static_cast<int>(label.size()), &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  if (tab != std::string::npos) {
    const std::string shortcut = item.text.substr(tab + 1);
    DrawText(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &textRect,
             DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  SelectObject(dc, oldFont);
}

void DrawItem(const Tracking& t, HDC dc, int index, UINT action) {
  const MenuItem* item = ItemAt(t, index);
  // An item with no laid-out rectangle, such as one added while tracking, is not drawn.
  if (!item || index >= static_cast<int>(t.rects.size())) return;
  if (!item->ownerDrawn()) {
    DrawStringItem(t, dc, index, *item);
    return;
  }
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_MENU;
  dis.itemID = static_cast<UINT>(item->id);
  dis.itemAction = action;
  dis.itemState = ItemStateBits(t, index, *item);
  // For ODT_MENU, hwndItem carries the menu handle.
  dis.hwndItem = reinterpret_cast<HWND>(t.menu);
  dis.hDC = dc;
  dis.rcItem = t.rects[static_cast<size_t>(index)];
  dis.itemData = item->data;
  SendMessage(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

void Paint(HWND hwnd, const Tracking& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  FillSolid(dc, client, GetSysColor(COLOR_MENU));
  // Items are drawn over the background fill, and the frame last so that no item covers it.
  for (int i = 0; i < ItemCount(t); ++i) DrawItem(t, dc, i, ODA_DRAWENTIRE);
  FrameSolid(dc, client, kBlack);
  EndPaint(hwnd, &ps);
}

void SetHot(Tracking& t, int index) {
  if (index == t.hot) return;
  const int old = t.hot;
  t.hot = index;
  // Only the two rows whose state changed are redrawn, at once through GetDC. WM_MENUSELECT then
  // names the new hot item; moving off every item sends nothing.
  HDC dc = GetDC(t.window);
  if (!dc) return;
  if (old != -1) DrawItem(t, dc, old, ODA_SELECT);
  if (index != -1) DrawItem(t, dc, index, ODA_SELECT);
  ReleaseDC(t.window, dc);
  if (index != -1) {
    const MenuItem* item = ItemAt(t, index);
    SendMessage(t.owner, WM_MENUSELECT, static_cast<WPARAM>(item ? item->id : 0),
                MAKELPARAM(static_cast<WORD>(item ? item->flags : 0), 0));
  }
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

int ItemAtPoint(const Tracking& t, int x, int y) {
  for (size_t i = 0; i < t.rects.size(); ++i) {
    // The first rectangle holding the point decides; a separator there gives -1, so it never
    // becomes hot.
    if (Contains(t.rects[i], POINT{x, y})) {
      const MenuItem* item = ItemAt(t, static_cast<int>(i));
      return (item && !item->separator()) ? static_cast<int>(i) : -1;
    }
  }
  return -1;
}

void Choose(Tracking& t, int index) {
  const MenuItem* item = ItemAt(t, index);
  // A separator, a disabled or grayed item or a pop-up item is not chosen, and the menu stays
  // open.
  if (!item || !item->choosable()) return;
  t.chosen = index;
  t.ended = true;
}

void Cancel(Tracking& t) { t.ended = true; }

bool InsideMenu(const Tracking& t, int x, int y) {
  RECT client;
  GetClientRect(t.window, &client);
  return Contains(client, POINT{x, y});
}

void MouseMessage(Tracking& t, UINT message, int x, int y) {
  const bool inside = InsideMenu(t, x, y);
  const bool rightTracks = (t.flags & TPM_RIGHTBUTTON) != 0;
  switch (message) {
    case WM_MOUSEMOVE: SetHot(t, inside ? ItemAtPoint(t, x, y) : -1); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      // A press outside the pop-up cancels, and a press inside only highlights. The choice is made
      // on release, so pressing on one item and releasing on another chooses the second.
      if (!inside) {
        Cancel(t);
      } else {
        SetHot(t, ItemAtPoint(t, x, y));
      }
      break;
    case WM_RBUTTONUP:
      // The right button's release chooses only with TPM_RIGHTBUTTON; without it, the right button
      // can only highlight or cancel.
      if (!rightTracks) break;
      [[fallthrough]];
    case WM_LBUTTONUP:
      if (inside) Choose(t, ItemAtPoint(t, x, y));
      break;
    default: break;
  }
}

int NextHot(const Tracking& t, int from, int step) {
  const int count = ItemCount(t);
  if (count == 0) return -1;
  int index = from;
  for (int k = 0; k < count; ++k) {
    // From -1 the walk starts at the first item (step 1) or the last (step -1); otherwise it
    // wraps: from item 0 with step -1 in 5 items, it goes to item 4. It gives up after one full
    // round, so a menu of separators only gives -1.
    index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
    const MenuItem* item = ItemAt(t, index);
    if (item && !item->separator()) return index;
  }
  return -1;
}

char LetterOf(const MenuItem& item) {
  // Separators, owner-drawn items and empty items have no letter.
  if (item.separator() || item.ownerDrawn() || item.text.empty()) return 0;
  const char mnemonic = MenuMnemonic(item.text);
  return mnemonic ? mnemonic : item.text[0];
}

void LetterTyped(Tracking& t, unsigned char c) {
  // Control characters and space are ignored.
  if (c <= ' ') return;
  const int upper = std::toupper(c);
  std::vector<int> matches;
  for (int i = 0; i < ItemCount(t); ++i) {
    const MenuItem* item = ItemAt(t, i);
    if (item && std::toupper(static_cast<unsigned char>(LetterOf(*item))) == upper) matches.push_back(i);
  }
  if (matches.empty()) {
    MessageBeep(0);
    return;
  }
  // A letter only one item has chooses it at once. A letter shared by several items moves the
  // highlight to the next of them after the hot item, wrapping to the first, and leaves the choice
  // to Enter.
  if (matches.size() == 1) {
    SetHot(t, matches[0]);
    Choose(t, matches[0]);
    return;
  }
  // Matches are in index order, so upper_bound finds the first match after t.hot; with hot -1 it
  // is the first match.
  auto next = std::upper_bound(matches.begin(), matches.end(), t.hot);
  SetHot(t, next == matches.end() ? matches.front() : *next);
}

void KeyDown(Tracking& t, int key) {
  switch (key) {
    case VK_DOWN: SetHot(t, NextHot(t, t.hot, 1)); break;
    case VK_UP: SetHot(t, NextHot(t, t.hot, -1)); break;
    case VK_HOME: SetHot(t, NextHot(t, -1, 1)); break;
    case VK_END: SetHot(t, NextHot(t, -1, -1)); break;
    // With no hot item, chosen stays -1 and the menu stays open.
    case VK_RETURN: Choose(t, t.hot); break;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10: Cancel(t); break;
    default: break;
  }
}

// Keyboard input belongs to the menu while it is tracked; nothing reaches the focus window.
bool PreTranslate(Tracking& t, MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      TranslateMessage(&msg);   // the letters come back as WM_CHAR
      KeyDown(t, static_cast<int>(msg.wParam));
      // Reporting key messages as handled keeps them from the focus window; key releases are
      // swallowed the same way.
      return true;
    case WM_CHAR:
    case WM_SYSCHAR: LetterTyped(t, static_cast<unsigned char>(msg.wParam)); return true;
    case WM_KEYUP:
    case WM_SYSKEYUP: return true;
    default: return false;
  }
}

LRESULT MenuPopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Tracking* t = g_tracking;
  // Messages arriving with no tracking, or for a pop-up that is not the tracked one, get default
  // handling.
  if (!t || t->window != hwnd) return DefWindowProc(hwnd, message, wParam, lParam);
  // Coordinates are sign-extended through SHORT, so a point left of or above the pop-up, seen
  // under the capture, stays negative and counts as outside.
  const int x = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
  const int y = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
  switch (message) {
    case WM_PAINT: Paint(hwnd, *t); return 0;
    // The background is left to WM_PAINT, which fills the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: MouseMessage(*t, message, x, y); return 0;
    case WM_CANCELMODE: Cancel(*t); return 0;
    case WM_MOUSEACTIVATE: return 3;   // MA_NOACTIVATE: the owner keeps the activation
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Runs the tracking of an already validated menu; returns the chosen item's id, or -1.
bool Track(Tracking& t, int x, int y, int initialHot) {
  // The pop-up is created 1×1, owned by the owner's top-level window. Layout needs this window's
  // DC to measure the items, so the pop-up is sized and placed afterwards.
  t.window = CreateWindowEx(WS_EX_TOPMOST, kMenuPopupClass, nullptr, WS_POPUP, 0, 0, 1, 1, TopLevelOf(t.owner), nullptr,
                            nullptr, nullptr);
  // If the window cannot be created, nothing is shown and RunTracking returns false.
  if (!t.window) return false;
  const SIZE size = Layout(t);
  const POINT at = PlaceOnScreen(x, y, size, t.flags);
  // The initial hot item is set before the first paint, so it shows at once; it is not announced
  // with WM_MENUSELECT.
  t.hot = initialHot;
  SetWindowPos(t.window, HWND_TOP, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(t.window);
  // The capture sends all mouse input to the pop-up. The loop ends on a choice or cancel, on the
  // loss of the capture, or when the pop-up, owner or menu is destroyed.
  SetCapture(t.window);
  core::RunModalLoop(
      [&t] { return t.ended || !IsWindow(t.window) || !IsWindow(t.owner) || !FindMenu(t.menu) || GetCapture() != t.window; },
      [&t](MSG& msg) { return PreTranslate(t, msg); });
  // The capture is released only if still held, so one taken by another window is left alone.
  if (GetCapture() == t.window) ReleaseCapture();
  if (IsWindow(t.window)) DestroyWindow(t.window);
  t.window = nullptr;
  return true;
}

// Posts the chosen command to the owner, after the tracking has ended.
void PostChoice(const Tracking& t, UINT_PTR id) {
  if (!IsWindow(t.owner)) return;
  // Posted rather than sent, so the command arrives after tracking has finished; nothing is posted
  // if the owner is gone.
  PostMessage(t.owner, t.systemMenu ? WM_SYSCOMMAND : WM_COMMAND, static_cast<WPARAM>(id), 0);
}

bool RunTracking(HMENU menu, UINT flags, int x, int y, HWND owner, bool systemMenu, int initialHot) {
  // A second menu is refused while one is tracked, as is a stale menu or owner.
  if (g_tracking || !FindMenu(menu) || !IsWindow(owner)) return false;
  Tracking t;
  t.menu = menu;
  t.owner = owner;
  t.flags = flags;
  t.systemMenu = systemMenu;
  SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, systemMenu ? 1 : 0));
  // The owner can change, destroy or itself be destroyed while handling WM_INITMENUPOPUP, so both
  // are checked again.
  if (!FindMenu(menu) || !IsWindow(owner)) return false;
  // g_tracking points at this stack record only for the duration of Track.
  g_tracking = &t;
  const bool shown = Track(t, x, y, initialHot);
  g_tracking = nullptr;
  if (!shown) return false;
  // The chosen item is looked up again by index; with no choice, chosen is -1 and nothing is
  // posted.
  if (const MenuItem* item = ItemAt(t, t.chosen)) PostChoice(t, item->id);
  return true;
}

// ---------------------------------------------------------------------------------------------
// System menus
// ---------------------------------------------------------------------------------------------

std::map<HWND, HMENU>& SystemMenus() {
  static std::map<HWND, HMENU> menus;
  return menus;
}

// Forgets the menus of windows that no longer exist.
void PruneSystemMenus() {
  auto& menus = SystemMenus();
  for (auto it = menus.begin(); it != menus.end();) {
    if (IsWindow(it->first)) {
      ++it;
      continue;
    }
    // DestroyMenu also destroys the pop-up menus of the menu's items.
    DestroyMenu(it->second);
    it = menus.erase(it);
  }
}

// A window that can be minimized, maximized or sized gets the whole menu; a dialog frame only
// Move and Close.
HMENU BuildSystemMenu(DWORD style) {
  HMENU menu = CreatePopupMenu();
  // Any of the minimize box, maximize box or sizing frame counts; with none of them only Move and
  // Close are built.
  const bool full = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) != 0;
  if (full) AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
  if (full) {
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  }
  AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  if (full) {
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
  }
  return menu;
}

// Grays the standard items that do not apply to the window as it is now. Sizing and maximizing
// are not offered by this window system, nor is a task list, so they stay gray; an icon keeps
// its place along the bottom of the screen.
void UpdateSystemMenu(HWND hwnd, HMENU menu) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const bool iconic = IsIconic(hwnd) != FALSE;
  // Works by command, so an id the menu lacks, as in a Move-and-Close menu, is not found and left
  // alone.
  auto set = [menu](UINT id, bool enabled) { EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)); };
  set(SC_RESTORE, iconic);
  set(SC_MOVE, !iconic);
  set(SC_SIZE, false);
  set(SC_MINIMIZE, (style & WS_MINIMIZEBOX) != 0 && !iconic);
  set(SC_MAXIMIZE, false);
  set(SC_CLOSE, true);
  set(SC_TASKLIST, false);
}

}  // namespace

HWND TrackedMenuWindow() { return g_tracking ? g_tracking->window : nullptr; }

void TrackSystemMenu(HWND hwnd, bool fromKeyboard) {
  // GetSystemMenu builds the menu on first use, so it is null only for a window that does not
  // exist.
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  UpdateSystemMenu(hwnd, menu);
  RECT window;
  GetWindowRect(hwnd, &window);
  RECT frame{0, 0, 0, 0};
  // AdjustWindowRect on an empty rectangle gives the frame as negative left and top. Subtracting
  // them from the outer corner gives the client area's corner, where the menu opens; an icon opens
  // it at its top edge.
  AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)), FALSE);
  const int x = window.left - frame.left;
  const int y = IsIconic(hwnd) ? window.top : window.top - frame.top;
  // From the keyboard the first item is hot at once; from the mouse no item is.
  RunTracking(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, x, y, hwnd, true, fromKeyboard ? 0 : -1);
}

void RegisterMenuClasses() { RegisterControlClass(kMenuPopupClass, MenuPopupProc, 0); }

}  // namespace telvane::controls

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner, const RECT* /*rect*/) {
  // The reserved argument and the rectangle are ignored; TRUE means the menu was shown, not that
  // an item was chosen.
  return telvane::controls::RunTracking(menu, flags, x, y, owner, false, -1) ? TRUE : FALSE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return nullptr;
  // Each call first drops the menus of destroyed windows.
  telvane::controls::PruneSystemMenus();
  auto& menus = telvane::controls::SystemMenus();
  auto found = menus.find(hwnd);
  // revert destroys the window's menu and returns null; the next call without revert builds a new
  // one from the window's current style.
  if (revert) {
    if (found != menus.end()) {
      DestroyMenu(found->second);
      menus.erase(found);
    }
    return nullptr;
  }
  // The stored menu is returned as it is, so edits made through it last until revert or until the
  // window is gone.
  if (found != menus.end()) return found->second;
  HMENU menu = telvane::controls::BuildSystemMenu(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)));
  menus.emplace(hwnd, menu);
  return menu;
}
