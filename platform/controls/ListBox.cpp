/*
 * A list box control, standalone or as the dropped list of a combo box, whose items, selection,
 * scroll position and input state live in a ListBoxState that WM_CREATE attaches to the window and
 * every later message looks up. List API messages go to HandleListMessage; painting, keys, mouse,
 * focus and the combo's show and hide messages have their own handlers. Selection changes pass
 * through ChangeSelection, which repaints the whole view when it had to scroll and otherwise
 * redraws only the rows concerned through GetDC. In combo mode notifications go to the combo box,
 * owner-draw requests go to the combo's parent, and a black frame surrounds the list. The vertical
 * bar is a ScrollBarLogic drawn inside the client area and synced with the model's top before each
 * use.
 */
#include "platform/controls/ListBox.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/DirList.h"
#include "platform/controls/ListModel.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/builtin_classes.h"
#include "platform/controls/control_util.h"
#include "platform/controls/paint.h"
#include "platform/core/window.h"
#include "platform/core/window_state.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {
namespace {

struct ListBoxState final : core::WindowState {
  ListModel model;
  DWORD style = 0;
  HWND combo = nullptr;     // set in combo mode
  HFONT font = nullptr;
  int itemHeight = 16;
  bool redraw = true;
  bool focused = false;
  bool selecting = false;   // the left button is down over the items
  bool trackingFromCombo = false;   // opened by a press on the combo box, button still down
  ScrollBarLogic bar;        // the vertical bar, laid out in the client area when shown
};

// Either owner-draw style bit is enough; fixed and variable are treated alike.
bool OwnerDrawn(const ListBoxState& st) { return (st.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Without strings, the lParam of an add or insert is stored as item data and the item's text stays
// empty.
bool KeepsStrings(const ListBoxState& st) { return !OwnerDrawn(st) || (st.style & LBS_HASSTRINGS) != 0; }

// The window that owner-draw requests and colour questions go to, and the control they name.
HWND DrawTarget(HWND hwnd, const ListBoxState& st) { return GetParent(st.combo ? st.combo : hwnd); }
// In combo mode the combo box, not the dropped list window, is named in DRAWITEMSTRUCT and decides
// whether items are drawn disabled.
HWND NamedControl(HWND hwnd, const ListBoxState& st) { return st.combo ? st.combo : hwnd; }

// The items area and the scroll bar, in client coordinates. A dropped list draws its own border.
RECT InnerRect(HWND hwnd, const ListBoxState& st) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The one-pixel inset leaves room for the black frame that Paint draws around a dropped list.
  if (st.combo) r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  return r;
}

// Whole rows only: an inner height of 100 with itemHeight 16 gives 6. The result is at least 1,
// even for a window shorter than one row.
int RowsThatFit(HWND hwnd, const ListBoxState& st) {
  const RECT r = InnerRect(hwnd, st);
  return std::max(1, (r.bottom - r.top) / std::max(1, st.itemHeight));
}

// Tests st.style, which keeps WS_VSCROLL although Create removes it from the window's own style.
bool ScrollBarShown(const ListBoxState& st) {
  return (st.style & WS_VSCROLL) != 0 && st.model.count() > st.model.pageSize();
}

RECT ItemsRect(HWND hwnd, const ListBoxState& st) {
  RECT r = InnerRect(hwnd, st);
  // The clamp keeps right at or beyond left when the window is narrower than the bar.
  if (ScrollBarShown(st)) r.right = std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
  return r;
}

// Brings the bar up to date with the view: its place, the range of first rows and the top.
void SyncBar(HWND hwnd, ListBoxState& st) {
  const RECT inner = InnerRect(hwnd, st);
  // The bar takes the rightmost SM_CXVSCROLL pixels at full height, and its range 0..maxTop makes
  // a thumb position the index of the first visible row.
  st.bar.setBounds({std::max(inner.left, inner.right - GetSystemMetrics(SM_CXVSCROLL)), inner.top, inner.right, inner.bottom},
                   true);
  st.bar.setRange(0, st.model.maxTop());
  st.bar.setPos(st.model.top());
}

// The rectangle of item `index` relative to the current top (it may lie outside the view).
RECT ItemRect(HWND hwnd, const ListBoxState& st, int index) {
  const RECT items = ItemsRect(hwnd, st);
  // With items.top 0, top 3 and itemHeight 16, item 5 lies at y = 32 and item 1 at y = -32.
  const int y = items.top + (index - st.model.top()) * st.itemHeight;
  return {items.left, y, items.right, y + st.itemHeight};
}

bool RowVisible(const ListBoxState& st, int index) {
  // Only the pageSize whole rows count; the partly shown row below them does not.
  return index >= st.model.top() && index < st.model.top() + st.model.pageSize();
}

// The item under a point of the items area, clamped to the visible rows; -1 for an empty list.
int ItemAtY(HWND hwnd, const ListBoxState& st, int y) {
  if (st.model.count() == 0) return -1;
  const RECT items = ItemsRect(hwnd, st);
  // The index is clamped to the item range, not to the page: with top 4, a y above the items gives
  // row -1 and item 3, and a y far below gives the last item.
  const int row = y < items.top ? -1 : (y - items.top) / std::max(1, st.itemHeight);
  return std::clamp(st.model.top() + row, 0, st.model.count() - 1);
}

// Both the immediate row redraws and invalidation stop while WM_SETREDRAW has turned redraw off.
bool CanPaint(HWND hwnd, const ListBoxState& st) { return st.redraw && IsWindowVisible(hwnd); }

// A hidden list is painted whole when it is shown: changes while it is hidden paint nothing.
void Repaint(HWND hwnd, const ListBoxState& st) {
  if (CanPaint(hwnd, st)) InvalidateRect(hwnd, nullptr, TRUE);
}

bool ShowsFocus(const ListBoxState& st) { return st.focused; }

// Index -1 never gets ODS_SELECTED; it gets ODS_FOCUS only when the caret is also -1.
UINT ItemState(HWND hwnd, const ListBoxState& st, int index) {
  UINT state = 0;
  if (index >= 0 && index == st.model.selection()) state |= ODS_SELECTED;
  if (ShowsFocus(st) && index == st.model.caret()) state |= ODS_FOCUS;
  if (!IsWindowEnabled(NamedControl(hwnd, st))) state |= ODS_DISABLED;
  return state;
}

// The rectangle is passed in because the empty-list focus request draws index -1 in the row of an
// item.
void SendDrawItem(HWND hwnd, const ListBoxState& st, HDC dc, int index, UINT action, UINT state, const RECT& rect) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = st.combo ? ODT_COMBOBOX : ODT_LISTBOX;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(NamedControl(hwnd, st)));
  dis.itemID = static_cast<UINT>(index);
  dis.itemAction = action;
  dis.itemState = state;
  dis.hwndItem = NamedControl(hwnd, st);
  dis.hDC = dc;
  dis.rcItem = rect;
  const ListItem* item = st.model.item(index);
  // When the model has no item at the index, itemData is 0.
  dis.itemData = item ? item->data : 0;
  SendMessage(DrawTarget(hwnd, st), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

// Selected rows take the highlight colours, others the control brush. DC colours are saved and
// restored around the drawing.
void DrawPlainItem(HWND hwnd, const ListBoxState& st, HDC dc, HBRUSH background, int index) {
  const RECT rect = ItemRect(hwnd, st, index);
  const UINT state = ItemState(hwnd, st, index);
  const ListItem* item = st.model.item(index);
  const COLORREF oldText = GetTextColor(dc);
  const COLORREF oldBack = GetBkColor(dc);
  if (state & ODS_SELECTED) {
    FillSolid(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  } else {
    FillRect(dc, &rect, background);
    if (state & ODS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  if (item) {
    // SYSTEM_FONT stands in while no WM_SETFONT has supplied a font.
    HGDIOBJ oldFont = SelectObject(dc, st.font ? static_cast<HGDIOBJ>(st.font) : GetStockObject(SYSTEM_FONT));
    // Transparent text keeps the row fill drawn above instead of a text background box.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT textRect{rect.left + 2, rect.top, rect.right, rect.bottom};
    DrawText(dc, item->text.c_str(), static_cast<int>(item->text.size()), &textRect,
             DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
  }
  // Drawn after the text, so the focus rectangle lies on top of it.
  if (state & ODS_FOCUS) DrawFocusRect(dc, &rect);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

// Draws one item at once (outside WM_PAINT) after a change of its selection or focus.
void RedrawItem(HWND hwnd, const ListBoxState& st, int index, UINT action) {
  // Draws outside WM_PAINT through GetDC, so it returns early when painting is off or the row is
  // outside the view.
  if (!CanPaint(hwnd, st)) return;
  // Focus on an empty list has no item: owner-drawn lists get a request for index -1 in the top
  // row, plain lists erase row 0 and draw the focus rectangle there.
  const bool emptyFocus = index == -1 && st.model.count() == 0;
  if (!emptyFocus && !RowVisible(st, index)) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  HBRUSH background = ControlBrush(NamedControl(hwnd, st), dc);
  if (OwnerDrawn(st)) {
    const int shown = emptyFocus ? st.model.top() : index;
    SendDrawItem(hwnd, st, dc, index, action, ItemState(hwnd, st, index), ItemRect(hwnd, st, shown));
  } else if (!emptyFocus) {
    DrawPlainItem(hwnd, st, dc, background, index);
  } else {
    RECT rect = ItemRect(hwnd, st, 0);
    FillRect(dc, &rect, background);
    if (ShowsFocus(st)) DrawFocusRect(dc, &rect);
  }
  ReleaseDC(hwnd, dc);
}

void Paint(HWND hwnd, ListBoxState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  // While redraw is off, BeginPaint and EndPaint still validate the area, so it is not painted
  // again later.
  if (st.redraw) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH background = ControlBrush(NamedControl(hwnd, st), dc);
    FillRect(dc, &client, background);
    // One row past the page is drawn to fill the partial row: top 10, pageSize 6, count 30 paints
    // rows 10 to 16.
    const int last = std::min(st.model.count(), st.model.top() + st.model.pageSize() + 1);
    for (int i = st.model.top(); i < last; ++i) {
      if (OwnerDrawn(st)) {
        SendDrawItem(hwnd, st, dc, i, ODA_DRAWENTIRE, ItemState(hwnd, st, i), ItemRect(hwnd, st, i));
      } else {
        DrawPlainItem(hwnd, st, dc, background, i);
      }
    }
    // An empty list with the focus still shows a focus rectangle in the first row.
    if (st.model.count() == 0 && ShowsFocus(st)) {
      const RECT rect = ItemRect(hwnd, st, 0);
      if (OwnerDrawn(st)) {
        SendDrawItem(hwnd, st, dc, -1, ODA_FOCUS, ItemState(hwnd, st, -1), rect);
      } else {
        DrawFocusRect(dc, &rect);
      }
    }
    if (ScrollBarShown(st)) {
      // Synced again here because scrolling may have moved the top since the bar was last laid
      // out.
      SyncBar(hwnd, st);
      st.bar.draw(dc, IsWindowEnabled(NamedControl(hwnd, st)) != FALSE, false);
    }
    // Drawn last over the client edge, inside the one-pixel inset of InnerRect.
    if (st.combo) FrameSolid(dc, client, kBlack);
  }
  EndPaint(hwnd, &ps);
}

// ---------------------------------------------------------------------------------------------
// Changes of the view and of the selection
// ---------------------------------------------------------------------------------------------

void Notify(HWND hwnd, const ListBoxState& st, WORD code) {
  // A dropped list reports every code to its combo as WM_COMMAND, whatever LBS_NOTIFY says; a
  // standalone list tells its parent only with LBS_NOTIFY.
  if (st.combo) {
    SendMessage(st.combo, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(hwnd));
    return;
  }
  if (st.style & LBS_NOTIFY) NotifyParent(hwnd, code);
}

// Called on creation, resize, font change and item-height change, since each alters how many rows
// fit.
void UpdatePage(HWND hwnd, ListBoxState& st) { st.model.setPageSize(RowsThatFit(hwnd, st)); }

void ScrollTo(HWND hwnd, ListBoxState& st, int top) {
  // Repaints only when setTop reports that the top moved.
  if (st.model.setTop(top)) Repaint(hwnd, st);
}

// Moves the selection (and the focus item) to `index`, redrawing the two items concerned.
// Returns true when the selection changed.
bool ChangeSelection(HWND hwnd, ListBoxState& st, int index) {
  const int oldSel = st.model.selection();
  const int oldCaret = st.model.caret();
  // Nothing to do when the item is already both selected and caret, or when clearing a selection
  // that is already clear. With selection 3 and caret 5, index 3 still proceeds, so the caret
  // moves to 3.
  if (index == oldSel && (index == -1 || index == oldCaret)) return false;
  if (!st.model.setSelection(index)) return false;
  // When ensureVisible scrolled, the whole view repaints; otherwise only the old selection, a
  // separate old caret and the new item are redrawn.
  if (st.model.ensureVisible(index)) {
    Repaint(hwnd, st);
  } else {
    if (oldSel != -1 && oldSel != index) RedrawItem(hwnd, st, oldSel, ODA_SELECT);
    if (oldCaret != oldSel && oldCaret != index && oldCaret != -1) RedrawItem(hwnd, st, oldCaret, ODA_FOCUS);
    if (index != -1) RedrawItem(hwnd, st, index, ODA_SELECT);
  }
  // Moving only the caret returns false, so no LBN_SELCHANGE follows.
  return oldSel != index;
}

void SelectByUser(HWND hwnd, ListBoxState& st, int index) {
  // Also drops the -1 that ItemAtY gives for an empty list.
  if (index < 0 || index >= st.model.count()) return;
  if (ChangeSelection(hwnd, st, index)) Notify(hwnd, st, LBN_SELCHANGE);
}

void ContentChanged(HWND hwnd, ListBoxState& st) {
  // Setting the current top again lets the model bring it back into range after the item count
  // changed; the view repaints either way.
  st.model.setTop(st.model.top());
  Repaint(hwnd, st);
}

void ScrollByCode(HWND hwnd, ListBoxState& st, WORD code, int pos) {
  const int top = st.model.top();
  // Paging moves one row less than a page, so one row stays in view: pageSize 6 pages by 5, and
  // never by less than 1.
  const int page = std::max(1, st.model.pageSize() - 1);
  switch (code) {
    case SB_LINEUP: ScrollTo(hwnd, st, top - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, st, top + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, st, top - page); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, st, top + page); break;
    case SB_THUMBTRACK:
    // Both thumb codes jump to pos, which is a row index because the bar's range is 0..maxTop.
    case SB_THUMBPOSITION: ScrollTo(hwnd, st, pos); break;
    case SB_TOP: ScrollTo(hwnd, st, 0); break;
    case SB_BOTTOM: ScrollTo(hwnd, st, st.model.maxTop()); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Messages of the list box API
// ---------------------------------------------------------------------------------------------

std::string ArgumentText(const ListBoxState& st, LPARAM lParam) {
  // Without strings lParam is not read as text; a null pointer gives an empty string.
  if (!KeepsStrings(st) || lParam == 0) return {};
  return std::string(reinterpret_cast<LPCSTR>(lParam));
}

std::uintptr_t ArgumentData(const ListBoxState& st, LPARAM lParam) {
  // Lists that keep strings start each item's data at 0; LB_SETITEMDATA can change it later.
  return KeepsStrings(st) ? 0 : static_cast<std::uintptr_t>(lParam);
}

// Widened through intptr_t, so a wParam of -1 gives index -1 where WPARAM is 64 bits.
int IndexArg(WPARAM wParam) { return static_cast<int>(static_cast<std::intptr_t>(wParam)); }

LRESULT GetText(const ListBoxState& st, WPARAM wParam, LPARAM lParam) {
  const ListItem* item = st.model.item(IndexArg(wParam));
  if (!item || lParam == 0) return LB_ERR;
  // Without strings the item data's bytes are copied and their count returned, matching
  // LB_GETTEXTLEN.
  if (!KeepsStrings(st)) {
    std::memcpy(reinterpret_cast<void*>(lParam), &item->data, sizeof item->data);
    return sizeof item->data;
  }
  // Copies the terminating null as well, but returns the length without it.
  std::memcpy(reinterpret_cast<char*>(lParam), item->text.c_str(), item->text.size() + 1);
  return static_cast<LRESULT>(item->text.size());
}

LRESULT HandleListMessage(HWND hwnd, ListBoxState& st, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING: {
      // Returns the index the model placed the item at, which in a sorted list need not be the
      // end.
      const int index = st.model.add(ArgumentText(st, lParam), ArgumentData(st, lParam));
      ContentChanged(hwnd, st);
      return index;
    }
    case LB_INSERTSTRING: {
      const int index = st.model.insert(IndexArg(wParam), ArgumentText(st, lParam), ArgumentData(st, lParam));
      if (index < 0) return LB_ERR;
      ContentChanged(hwnd, st);
      return index;
    }
    case LB_DELETESTRING:
      if (!st.model.remove(IndexArg(wParam))) return LB_ERR;
      ContentChanged(hwnd, st);
      // On success LB_DELETESTRING answers with the number of items left.
      return st.model.count();
    case LB_RESETCONTENT:
      // A press that began on the old items selects nothing among the new ones (a double click
      // that refilled the list, as a folder list does when it enters the folder).
      st.selecting = false;
      st.model.clear();
      ContentChanged(hwnd, st);
      return LB_OKAY;
    case LB_GETTEXT: return GetText(st, wParam, lParam);
    case LB_GETTEXTLEN: {
      const ListItem* item = st.model.item(IndexArg(wParam));
      if (!item) return LB_ERR;
      return KeepsStrings(st) ? static_cast<LRESULT>(item->text.size()) : static_cast<LRESULT>(sizeof item->data);
    }
    case LB_GETCOUNT: return st.model.count();
    case LB_SETCURSEL: {
      const int index = IndexArg(wParam);
      // Index -1 clears the selection and returns LB_ERR. No LBN_SELCHANGE is sent for a program's
      // selection, unlike a user's.
      if (index != -1 && !st.model.valid(index)) return LB_ERR;
      ChangeSelection(hwnd, st, index);
      return index == -1 ? LB_ERR : index;
    }
    case LB_GETCURSEL: return st.model.selection() == -1 ? LB_ERR : st.model.selection();
    case LB_GETSEL: {
      const int index = IndexArg(wParam);
      if (!st.model.valid(index)) return LB_ERR;
      // With a single selection only the selected item answers 1.
      return index == st.model.selection() ? 1 : 0;
    }
    case LB_FINDSTRING: {
      if (lParam == 0) return LB_ERR;
      // wParam gives the index findPrefix starts from.
      const int found = st.model.findPrefix(IndexArg(wParam), reinterpret_cast<LPCSTR>(lParam));
      return found == -1 ? LB_ERR : found;
    }
    case LB_SELECTSTRING: {
      if (lParam == 0) return LB_ERR;
      const int found = st.model.findPrefix(IndexArg(wParam), reinterpret_cast<LPCSTR>(lParam));
      if (found == -1) return LB_ERR;
      // Selects the match without notifying, as LB_SETCURSEL does.
      ChangeSelection(hwnd, st, found);
      return found;
    }
    case LB_GETITEMDATA: {
      const ListItem* item = st.model.item(IndexArg(wParam));
      return item ? static_cast<LRESULT>(item->data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
      ListItem* item = st.model.item(IndexArg(wParam));
      if (!item) return LB_ERR;
      item->data = static_cast<std::uintptr_t>(lParam);
      return LB_OKAY;
    }
    case LB_GETTOPINDEX: return st.model.top();
    case LB_SETTOPINDEX:
      if (!st.model.valid(IndexArg(wParam))) return LB_ERR;
      // The index is checked against the items, while ScrollTo leaves the resulting top to the
      // model's setTop.
      ScrollTo(hwnd, st, IndexArg(wParam));
      return LB_OKAY;
    case LB_GETITEMRECT: {
      if (!st.model.valid(IndexArg(wParam)) || lParam == 0) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, st, IndexArg(wParam));
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: return st.itemHeight;
    case LB_SETITEMHEIGHT:
      // Only the low word of lParam is used; zero is refused so a row never has zero height.
      if (LOWORD(static_cast<std::uintptr_t>(lParam)) == 0) return LB_ERR;
      st.itemHeight = LOWORD(static_cast<std::uintptr_t>(lParam));
      UpdatePage(hwnd, st);
      Repaint(hwnd, st);
      return LB_OKAY;
    case LB_DIR: {
      if (lParam == 0) return LB_ERR;
      // wParam carries the attributes and lParam the file pattern for AddDirectoryEntries.
      return AddDirectoryEntries(hwnd, static_cast<UINT>(wParam), reinterpret_cast<LPCSTR>(lParam));
    }
    default: return LB_ERR;
  }
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

void KeyDown(HWND hwnd, ListBoxState& st, int key) {
  const int count = st.model.count();
  if (count == 0) return;
  const int caret = st.model.caret();
  // With no selection, Up, Down, Left and Right select the caret item itself instead of stepping
  // away from it.
  const bool none = st.model.selection() == -1;
  const int page = std::max(1, st.model.pageSize() - 1);
  int target = caret;
  switch (key) {
    case VK_UP:
    case VK_LEFT: target = none ? caret : caret - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = none ? caret : caret + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_PRIOR: target = caret - page; break;
    case VK_NEXT: target = caret + page; break;
    default: return;
  }
  // The target is clamped to the items, so Up on item 0 selects item 0 again, which
  // ChangeSelection ignores.
  SelectByUser(hwnd, st, std::clamp(target, 0, count - 1));
}

void CharTyped(HWND hwnd, ListBoxState& st, unsigned char c) {
  // Control characters such as Enter, Tab and Backspace are ignored.
  if (c < 0x20) return;
  const char prefix[2] = {static_cast<char>(c), '\0'};
  // The typed byte becomes a one-character prefix searched from the caret's index.
  const int found = st.model.findPrefix(st.model.caret(), prefix);
  if (found != -1) SelectByUser(hwnd, st, found);
}

ScrollBarLogic::Notify BarNotifier(HWND hwnd, ListBoxState& st) {
  // Captures the state by reference; each bar call invokes it while handling the same message.
  return [hwnd, &st](WORD code, int pos) { ScrollByCode(hwnd, st, code, pos); };
}

// A press on the bar scrolls at once; holding it repeats on a timer until the release.
bool BarPress(HWND hwnd, ListBoxState& st, POINT p) {
  // Returns true for any press on the bar, so it never falls through to selecting an item.
  if (!ScrollBarShown(st)) return false;
  SyncBar(hwnd, st);
  if (!Contains(st.bar.bounds(), p)) return false;
  if (st.bar.mouseDown(p, BarNotifier(hwnd, st))) {
    // Capture is taken only when mouseDown reports a press that scrolled or tracks.
    if (GetCapture() != hwnd) SetCapture(hwnd);
    StartScrollRepeat(hwnd);
    Repaint(hwnd, st);
  }
  return true;
}

void BarRelease(HWND hwnd, ListBoxState& st, POINT p) {
  // Stops the repeat timer before the tracking test, so a hide with a point off the list always
  // ends repeating.
  StopScrollRepeat(hwnd);
  if (!st.bar.tracking()) return;
  st.bar.mouseUp(p, BarNotifier(hwnd, st));
  Repaint(hwnd, st);
}

void RepeatTick(HWND hwnd, ListBoxState& st) {
  // Resyncs before ticking because the last repeat may have moved the top.
  if (!NextScrollRepeat(hwnd, st.bar)) return;
  SyncBar(hwnd, st);
  st.bar.tick(BarNotifier(hwnd, st));
}

void ButtonDown(HWND hwnd, ListBoxState& st, POINT p) {
  // A dropped list leaves the focus with its combo box.
  if (!st.combo && GetFocus() != hwnd) SetFocus(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  if (st.combo && !Contains(client, p)) {
    // A press outside a dropped list asks its combo to close it.
    Notify(hwnd, st, kComboListDismiss);
    return;
  }
  if (BarPress(hwnd, st, p)) return;
  st.selecting = true;
  // A standalone list captures the mouse so drags beyond its edges keep selecting.
  if (!st.combo) SetCapture(hwnd);
  SelectByUser(hwnd, st, ItemAtY(hwnd, st, p.y));
}

// While selecting, the selection follows the pointer; above or below the items it scrolls.
void DragTo(HWND hwnd, ListBoxState& st, int y) {
  // Above the items it selects the row before the top, below them the row after the page;
  // ensureVisible then scrolls one row per move. With top 10 and pageSize 6, below gives 16.
  if (st.model.count() == 0) return;
  const RECT items = ItemsRect(hwnd, st);
  int index;
  if (y < items.top) {
    index = st.model.top() - 1;
  } else if (y >= items.bottom) {
    index = st.model.top() + st.model.pageSize();
  } else {
    index = ItemAtY(hwnd, st, y);
  }
  SelectByUser(hwnd, st, std::clamp(index, 0, st.model.count() - 1));
}

void MouseMove(HWND hwnd, ListBoxState& st, WPARAM keys, POINT p) {
  // A bar drag takes every move until the release.
  if (st.bar.tracking()) {
    SyncBar(hwnd, st);
    st.bar.mouseMove(p, BarNotifier(hwnd, st));
    return;
  }
  if (st.combo) {
    // A dropped list follows the pointer while the button is down over its items.
    if ((keys & MK_LBUTTON) == 0 || !Contains(ItemsRect(hwnd, st), p)) return;
    st.selecting = true;
    SelectByUser(hwnd, st, ItemAtY(hwnd, st, p.y));
    return;
  }
  if (st.selecting) DragTo(hwnd, st, p.y);
}

void ButtonUp(HWND hwnd, ListBoxState& st, POINT p) {
  if (st.bar.tracking()) {
    BarRelease(hwnd, st, p);
    if (!st.combo && GetCapture() == hwnd) ReleaseCapture();
    return;
  }
  const bool wasSelecting = st.selecting;
  st.selecting = false;
  // A standalone list only ends its drag; the selection was already made during the drag.
  if (!st.combo) {
    if (GetCapture() == hwnd) ReleaseCapture();
    return;
  }
  const bool fromCombo = st.trackingFromCombo;
  st.trackingFromCombo = false;
  // A dropped list accepts an item only on a release over the items after a press in the list, or
  // after the combo opened on a press with the button still down.
  if (Contains(ItemsRect(hwnd, st), p) && (wasSelecting || fromCombo) && st.model.count() > 0) {
    SelectByUser(hwnd, st, ItemAtY(hwnd, st, p.y));
    Notify(hwnd, st, kComboListAccept);
  }
}

void DoubleClick(HWND hwnd, ListBoxState& st, POINT p) {
  // With CS_DBLCLKS the second press arrives as WM_LBUTTONDBLCLK, so it is handled as a press
  // first.
  ButtonDown(hwnd, st, p);
  // LBN_DBLCLK is sent only for a click on an item, not on the bar or empty space.
  if (st.bar.tracking() || st.model.count() == 0 || !Contains(ItemsRect(hwnd, st), p)) return;
  Notify(hwnd, st, LBN_DBLCLK);
}

void FocusChanged(HWND hwnd, ListBoxState& st, bool gained) {
  st.focused = gained;
  // For an empty list the caret row is the empty-focus case of RedrawItem.
  RedrawItem(hwnd, st, st.model.caret(), ODA_FOCUS);
  Notify(hwnd, st, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

void Create(HWND hwnd, const CREATESTRUCT* cs) {
  auto owned = std::make_unique<ListBoxState>();
  ListBoxState& st = *owned;
  st.style = static_cast<DWORD>(cs->style);
  // Creation parameters mark the combo's dropped list; a standalone list has none.
  if (cs->lpCreateParams) st.combo = static_cast<const ComboListLink*>(cs->lpCreateParams)->combo;
  st.model.setSorted((st.style & LBS_SORT) != 0);
  // The starting row height comes from the default font, since no WM_SETFONT has arrived yet.
  st.itemHeight = std::max(1, MeasureFont(hwnd, nullptr).tmHeight);
  // The reference st stays valid: moving the unique_ptr hands over the pointer, not the object.
  core::SetWindowState(hwnd, std::move(owned));
  // The list draws its scroll bar inside its client area, shown only while needed, so the
  // window itself carries no WS_VSCROLL bar.
  if (st.style & WS_VSCROLL) SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(st.style & ~WS_VSCROLL));
  // FIXME: without LBS_NOINTEGRALHEIGHT the list should shrink to whole rows; it keeps the
  // template's height and shows part of the row below the last whole one (the programs' dialogs
  // are laid out with that height).
  // A combo box measures its items itself and tells its list the height.
  if (OwnerDrawn(st) && !st.combo) st.itemHeight = MeasureOwnerDrawnItems(hwnd, ODT_LISTBOX, cs->cx, st.itemHeight);
  UpdatePage(hwnd, st);
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    Create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    return 0;
  }
  ListBoxState* st = StateOf<ListBoxState>(hwnd);
  // Messages before WM_CREATE, or after the state is gone, get default handling.
  if (!st) return DefWindowProc(hwnd, message, wParam, lParam);
  // List API messages are handled before the point is read, since their lParam is no point.
  if (message >= LB_ADDSTRING && message <= LB_GETITEMHEIGHT) return HandleListMessage(hwnd, *st, message, wParam, lParam);
  const POINT p = PointFromLParam(lParam);
  switch (message) {
    case WM_PAINT: Paint(hwnd, *st); return 0;
    // Returning 1 leaves all background painting to Paint, which fills the client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: UpdatePage(hwnd, *st); Repaint(hwnd, *st); return 0;
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (!OwnerDrawn(*st)) {
        st->itemHeight = std::max(1, MeasureFont(hwnd, st->font).tmHeight);
        UpdatePage(hwnd, *st);
      }
      // The low word of lParam asks for a redraw.
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) Repaint(hwnd, *st);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(st->font);
    // Turning redraw back on repaints nothing by itself.
    case WM_SETREDRAW: st->redraw = wParam != 0; return 0;
    case WM_SETFOCUS: FocusChanged(hwnd, *st, true); return 0;
    case WM_KILLFOCUS: FocusChanged(hwnd, *st, false); return 0;
    case WM_ENABLE: Repaint(hwnd, *st); return 0;
    // Arrow keys and characters stay with the list, not with dialog navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: KeyDown(hwnd, *st, static_cast<int>(wParam)); return 0;
    case WM_CHAR: CharTyped(hwnd, *st, static_cast<unsigned char>(wParam)); return 0;
    case WM_MOUSEWHEEL:
      // Dropped lists and lists whose items all fit pass the wheel to DefWindowProc, which hands
      // it to the parent.
      if (st->combo || st->model.count() <= st->model.pageSize()) return DefWindowProc(hwnd, message, wParam, lParam);
      ScrollTo(hwnd, *st, st->model.top() + WheelLines(wParam));
      return 0;
    // The thumb position is taken as a signed 16-bit value.
    case WM_VSCROLL: ScrollByCode(hwnd, *st, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))); return 0;
    case WM_LBUTTONDOWN: ButtonDown(hwnd, *st, p); return 0;
    case WM_LBUTTONDBLCLK: DoubleClick(hwnd, *st, p); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, *st, wParam, p); return 0;
    case WM_LBUTTONUP: ButtonUp(hwnd, *st, p); return 0;
    case WM_TIMER:
      if (wParam == kScrollRepeatTimer) RepeatTick(hwnd, *st);
      return 0;
    case kComboListShow:
      st->focused = true;
      st->selecting = false;
      // A non-zero wParam means the combo opened on a press whose button is still down.
      st->trackingFromCombo = wParam != 0;
      // Scrolls the selection into view without repainting; the list is painted when it appears.
      st->model.ensureVisible(st->model.selection());
      return 0;
    case kComboListHide:
      st->focused = false;
      st->selecting = false;
      st->trackingFromCombo = false;
      // A point off the list ends any bar drag and its repeat timer.
      BarRelease(hwnd, *st, {-1, -1});
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void RegisterListBoxClass() {
  // Both classes share one procedure; the dropped list differs only through its creation
  // parameters. CS_DBLCLKS is what produces WM_LBUTTONDBLCLK.
  RegisterControlClass(kListBoxClass, ListBoxProc, CS_DBLCLKS);
  RegisterControlClass(kComboListClass, ListBoxProc, CS_DBLCLKS);
}

}  // namespace telvane::controls
