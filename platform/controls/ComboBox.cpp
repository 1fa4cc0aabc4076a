/*
 * Implements the drop-down-list combo box as two windows: this field window and a separate pop-up
 * list box whose handle sits in the per-window ComboBoxState. ComboBoxProc forwards most of the
 * combo API to the list as LB_ messages and handles painting, focus, keys and the mouse itself.
 * Drop and CloseUp are the only places that change `dropped`. While the list is open it holds the
 * mouse capture and reports back through WM_COMMAND, which ListNotified turns into CBN_ codes or a
 * close. The window itself keeps FieldHeight, while droppedHeight remembers the height asked for,
 * and ListHeight sizes the list from it.
 */
#include "platform/controls/ComboBox.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/control_util.h"
#include "platform/controls/paint.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/builtin_classes.h"
#include "platform/core/window.h"
#include "platform/core/window_state.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {
namespace {

// The field's frame and the gap inside it, on each side of the item.
constexpr int kFieldMargin = 2;

// The window owns this state through core::SetWindowState. The items and the current selection
// live only in `list`, so every read of the selection asks the list.
struct ComboBoxState final : core::WindowState {
  DWORD style = 0;
  HWND list = nullptr;
  HFONT font = nullptr;
  // Row height in pixels. Create replaces it with the font height (at least 1) or the owner's
  // measured height, and CB_SETITEMHEIGHT changes it later.
  int itemHeight = 16;
  int droppedHeight = 0;   // field and list together, as last given
  bool dropped = false;
  bool focused = false;
  // Selection when the list last opened (-1 for none); CloseUp restores it on a cancel.
  int selectionAtDrop = -1;
};


bool OwnerDrawn(const ComboBoxState& st) { return (st.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// For example, an itemHeight of 16 gives 16 + 2 * 2 = 20.
int FieldHeight(const ComboBoxState& st) { return st.itemHeight + 2 * kFieldMargin; }
int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// Whole rows fit into what is left below the field, plus two pixels. With droppedHeight 120 and
// itemHeight 16, room is 100, rows is (100 - 2) / 16 = 6 and the height is 98. With no room, one
// row (18) is the minimum.
int ListHeight(const ComboBoxState& st) {
  const int room = std::max(0, st.droppedHeight - FieldHeight(st));
  // With CBS_NOINTEGRALHEIGHT the list takes all of the room, but never less than one row.
  if (st.style & CBS_NOINTEGRALHEIGHT) return std::max(room, st.itemHeight + 2);
  const int rows = std::max(1, (room - 2) / std::max(1, st.itemHeight));
  return rows * st.itemHeight + 2;
}

int Selection(const ComboBoxState& st) {
  const LRESULT sel = SendMessage(st.list, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL answers a negative LB_ERR when nothing is selected; any negative value becomes
  // -1.
  return sel < 0 ? -1 : static_cast<int>(sel);
}

void Notify(HWND hwnd, WORD code) { NotifyParent(hwnd, code); }

void RepaintField(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The item area lies inside the frame and left of the drop button. The right edge is clamped so
// the rectangle never gets a negative width on a narrow box.
RECT FieldItemRect(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return {client.left + kFieldMargin, client.top + kFieldMargin,
          std::max(client.left + kFieldMargin, client.right - ButtonWidth() - kFieldMargin + 1),
          client.bottom - kFieldMargin};
}

// ODS_SELECTED needs both the focus and a selected item, so an unfocused box draws its item
// without the highlight.
UINT FieldState(HWND hwnd, const ComboBoxState& st, int sel) {
  UINT state = 0;
  if (st.focused) state |= ODS_FOCUS;
  if (st.focused && sel != -1) state |= ODS_SELECTED;
  if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
  return state;
}

void PaintPlainField(HWND hwnd, const ComboBoxState& st, HDC dc, int sel, const RECT& rect) {
  const UINT state = FieldState(hwnd, st, sel);
  const COLORREF oldText = GetTextColor(dc);
  // Only the selected state fills its own background; otherwise the ControlBrush fill from Paint
  // shows through.
  if (state & ODS_SELECTED) {
    FillSolid(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (state & ODS_DISABLED) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  // No selection, or a negative LB_ERR length, draws no text, but the focus rectangle below is
  // still drawn.
  const LRESULT length = sel == -1 ? -1 : SendMessage(st.list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
  if (length >= 0) {
    // One extra character for the terminator that LB_GETTEXT writes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(st.list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    HGDIOBJ oldFont = SelectObject(dc, st.font ? static_cast<HGDIOBJ>(st.font) : GetStockObject(SYSTEM_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT textRect{rect.left + 2, rect.top, rect.right, rect.bottom};
    DrawText(dc, text.c_str(), static_cast<int>(length), &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
  }
  if (state & ODS_FOCUS) DrawFocusRect(dc, &rect);
  SetTextColor(dc, oldText);
}

// Paints in this order: background, black frame, drop button, then the item, so the item and the
// button sit on the frame. Owner-drawn boxes hand the item area to the parent through WM_DRAWITEM.
void Paint(HWND hwnd, const ComboBoxState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH background = ControlBrush(hwnd, dc);
  FillRect(dc, &client, background);
  FrameSolid(dc, client, kBlack);
  const RECT button{client.right - ButtonWidth(), client.top, client.right, client.bottom};
  // The button is drawn pressed for as long as the list is open.
  DrawDropButton(dc, button, st.dropped);

  const int sel = Selection(st);
  const RECT item = FieldItemRect(hwnd);
  if (OwnerDrawn(st)) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    // With no selection, -1 becomes (UINT)-1.
    dis.itemID = static_cast<UINT>(sel);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = FieldState(hwnd, st, sel);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = item;
    dis.itemData = sel == -1 ? 0 : static_cast<std::uintptr_t>(SendMessage(st.list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else {
    PaintPlainField(hwnd, st, dc, sel, item);
  }
  EndPaint(hwnd, &ps);
}

// ---------------------------------------------------------------------------------------------
// Dropping and closing the list
// ---------------------------------------------------------------------------------------------

void PlaceList(HWND hwnd, const ComboBoxState& st) {
  // Uses screen coordinates because the list is a pop-up. The list goes below the field and
  // matches its width. It goes above only when it would pass the screen's bottom and fits above.
  // For example, with a screen height of 768, a field from 680 to 700 and a list height of 98, the
  // list would end at 798, so it moves to y = 582.
  RECT r;
  GetWindowRect(hwnd, &r);
  const int height = ListHeight(st);
  int y = r.bottom;
  if (y + height > GetSystemMetrics(SM_CYSCREEN) && r.top - height >= 0) y = r.top - height;
  SetWindowPos(st.list, HWND_TOP, r.left, y, r.right - r.left, height, SWP_NOACTIVATE);
}

// CBN_DROPDOWN goes out before any change, so the parent can still fill the list. The parent may
// destroy the box in answer, which the IsWindow check catches.
void Drop(HWND hwnd, ComboBoxState& st, bool byMouse) {
  if (st.dropped || !st.list) return;
  Notify(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd)) return;
  st.selectionAtDrop = Selection(st);
  SendMessage(st.list, kComboListShow, byMouse ? TRUE : FALSE, 0);
  PlaceList(hwnd, st);
  // SWP_NOACTIVATE shows the pop-up without activating it, so the keyboard stays with the combo
  // box.
  SetWindowPos(st.list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  st.dropped = true;
  // The list takes the capture, so mouse input anywhere goes to it until CloseUp releases it.
  SetCapture(st.list);
  RepaintField(hwnd);
}

// `dropped` is cleared first, so a CloseUp reached again through the messages below returns at
// once. CBN_CLOSEUP is sent last, after any restored selection has been announced.
void CloseUp(HWND hwnd, ComboBoxState& st, bool cancel) {
  if (!st.dropped) return;
  st.dropped = false;
  // The capture is released only if the list still holds it, so a capture another window has taken
  // is left alone.
  if (GetCapture() == st.list) ReleaseCapture();
  SendMessage(st.list, kComboListHide, 0, 0);
  ShowWindow(st.list, SW_HIDE);
  // On a cancel, CBN_SELCHANGE is sent only when the selection actually differs from the one at
  // drop time.
  if (cancel && Selection(st) != st.selectionAtDrop) {
    SendMessage(st.list, LB_SETCURSEL, static_cast<WPARAM>(st.selectionAtDrop), 0);
    Notify(hwnd, CBN_SELCHANGE);
  }
  RepaintField(hwnd);
  Notify(hwnd, CBN_CLOSEUP);
}

// The list's own selection changes repaint the field and reach the parent as CBN_SELCHANGE. Accept
// and dismiss both close and keep the selection; only Escape, through KeyDown, cancels.
void ListNotified(HWND hwnd, ComboBoxState& st, WORD code) {
  switch (code) {
    case LBN_SELCHANGE:
      RepaintField(hwnd);
      Notify(hwnd, CBN_SELCHANGE);
      break;
    case kComboListAccept:
    case kComboListDismiss: CloseUp(hwnd, st, false); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse
// ---------------------------------------------------------------------------------------------

void KeyDown(HWND hwnd, ComboBoxState& st, int key) {
  switch (key) {
    case VK_F4:
      if (st.dropped) {
        CloseUp(hwnd, st, false);
      } else {
        Drop(hwnd, st, false);
      }
      return;
    // On a closed box, CloseUp returns at once, so Enter and Escape do nothing.
    case VK_RETURN: CloseUp(hwnd, st, false); return;
    case VK_ESCAPE: CloseUp(hwnd, st, true); return;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    // Navigation keys go to the list whether or not it is open, so a closed box moves its
    // selection through the list, and any change reaches the parent through ListNotified.
    case VK_NEXT: SendMessage(st.list, WM_KEYDOWN, static_cast<WPARAM>(key), 0); return;
    default: return;
  }
}

// Alt+Down and Alt+Up open and close the list; every other system key goes on to the default
// processing (Alt+F4, menus).
bool SysKeyDown(HWND hwnd, ComboBoxState& st, int key) {
  if (key != VK_DOWN && key != VK_UP) return false;
  if (st.dropped) {
    CloseUp(hwnd, st, false);
  } else {
    Drop(hwnd, st, false);
  }
  return true;
}

// A press or double click toggles the list after taking the focus. SetFocus runs other windows'
// focus handlers, which may destroy this box or move the focus elsewhere, so nothing happens
// unless this box ends up alive and focused.
void ButtonDown(HWND hwnd, ComboBoxState& st) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd) || GetFocus() != hwnd) return;
  if (st.dropped) {
    CloseUp(hwnd, st, false);
  } else {
    Drop(hwnd, st, true);
  }
}

void FocusChanged(HWND hwnd, ComboBoxState& st, bool gained) {
  // Losing the focus closes the list before the flag changes and before CBN_KILLFOCUS goes out.
  if (!gained) CloseUp(hwnd, st, false);
  st.focused = gained;
  RepaintField(hwnd);
  Notify(hwnd, gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

// Any height other than the field's is the height of field and list together.
void Resized(HWND hwnd, ComboBoxState& st) {
  RECT r;
  GetWindowRect(hwnd, &r);
  const int height = r.bottom - r.top;
  // The SetWindowPos below sends WM_SIZE again with exactly FieldHeight, and this early return
  // stops it there without overwriting droppedHeight.
  if (height == FieldHeight(st)) return;
  // For example, MoveWindow to a height of 120 with itemHeight 16 stores droppedHeight 120 and
  // shrinks the window to 20.
  st.droppedHeight = height;
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, FieldHeight(st), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (st.dropped) PlaceList(hwnd, st);
}

// Arrows and letters always; Enter and Escape only while the list is open, so that a closed box
// leaves them to the dialog (the default button, Cancel) and Tab always moves on.
LRESULT DialogCode(const ComboBoxState& st, const MSG* msg) {
  const LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (!st.dropped) return code;
  // With no MSG given (the plain query), an open box asks for every message.
  if (!msg) return code | DLGC_WANTMESSAGE;
  const bool enterOrEscape = msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
  return enterOrEscape ? (code | DLGC_WANTMESSAGE) : code;
}

// ---------------------------------------------------------------------------------------------
// Messages of the combo box API: most go on to the list.
// ---------------------------------------------------------------------------------------------

UINT ListMessageFor(UINT message) {
  // Returns 0 for a message that is not forwarded. wParam, lParam and the list's answer pass
  // through unchanged. CB_ messages in the range without a case here (CB_GETEDITSEL, for example)
  // end in the switch's CB_ERR.
  switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_DIR: return LB_DIR;
    default: return 0;
  }
}

// An item added or inserted leaves the selected item as it was, and so the field; a list filled
// with thousands of items repaints nothing until it is shown.
bool ChangesField(UINT message) {
  return message == CB_DELETESTRING || message == CB_RESETCONTENT || message == CB_SETCURSEL ||
         message == CB_SELECTSTRING || message == CB_DIR;
}

// Takes the width before the resize. The resize sends WM_SIZE at exactly the new FieldHeight,
// which Resized ignores, so droppedHeight keeps the height given earlier.
void SetItemHeight(HWND hwnd, ComboBoxState& st, int height) {
  RECT r;
  GetWindowRect(hwnd, &r);
  st.itemHeight = height;
  SendMessage(st.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(static_cast<WORD>(height), 0));
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, FieldHeight(st), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (st.dropped) PlaceList(hwnd, st);
}

LRESULT HandleComboMessage(HWND hwnd, ComboBoxState& st, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const UINT forwarded = ListMessageFor(message)) {
    const LRESULT result = SendMessage(st.list, forwarded, wParam, lParam);
    if (ChangesField(message)) RepaintField(hwnd);
    return result;
  }
  switch (message) {
    case CB_SHOWDROPDOWN:
      if (wParam) {
        Drop(hwnd, st, false);
      } else {
        CloseUp(hwnd, st, false);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE: return st.dropped ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
      // wParam -1 asks for the field's height. Any other index gets the single shared item height.
      return static_cast<int>(static_cast<std::intptr_t>(wParam)) == -1 ? FieldHeight(st) : st.itemHeight;
    case CB_SETITEMHEIGHT: {
      // LOWORD is never negative, so only 0 is refused.
      const int height = LOWORD(static_cast<std::uintptr_t>(lParam));
      if (height <= 0) return CB_ERR;
      SetItemHeight(hwnd, st, height);
      return CB_OKAY;
    }
    case CB_GETDROPPEDCONTROLRECT: {
      if (lParam == 0) return CB_ERR;
      RECT r;
      GetWindowRect(hwnd, &r);
      // The rectangle is in screen coordinates from GetWindowRect. It is never shorter than the
      // field, even when the height given was smaller.
      r.bottom = r.top + std::max(st.droppedHeight, FieldHeight(st));
      *reinterpret_cast<RECT*>(lParam) = r;
      return CB_OKAY;
    }
    default: return CB_ERR;
  }
}

// WM_GETTEXT answers the selected item's text, bounded by the caller's buffer size.
LRESULT GetSelectedText(const ComboBoxState& st, WPARAM size, LPARAM buffer, bool lengthOnly) {
  // The returned count excludes the terminator, while `size` includes it. For example, "Apple"
  // with size 4 copies "App" and returns 3. No selection copies an empty string.
  const int sel = Selection(st);
  const LRESULT length = sel == -1 ? 0 : SendMessage(st.list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
  if (length < 0) return 0;
  if (lengthOnly) return length;
  // Checking size 0 here keeps size - 1 below from wrapping around.
  if (buffer == 0 || size == 0) return 0;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (sel != -1) SendMessage(st.list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
  const size_t copied = std::min(static_cast<size_t>(length), static_cast<size_t>(size) - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), copied);
  reinterpret_cast<char*>(buffer)[copied] = '\0';
  return static_cast<LRESULT>(copied);
}

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

DWORD ListStyleFor(DWORD comboStyle) {
  // The list is a pop-up so it can reach past the dialog. Only the owner-draw, string, sort and
  // scroll bar styles carry over from the combo style.
  DWORD style = WS_POPUP;
  if (comboStyle & CBS_OWNERDRAWFIXED) style |= LBS_OWNERDRAWFIXED;
  if (comboStyle & CBS_OWNERDRAWVARIABLE) style |= LBS_OWNERDRAWVARIABLE;
  if (comboStyle & CBS_HASSTRINGS) style |= LBS_HASSTRINGS;
  if (comboStyle & CBS_SORT) style |= LBS_SORT;
  if (comboStyle & WS_VSCROLL) style |= WS_VSCROLL;
  return style;
}

// The state is installed before anything else. Until `list` exists, ComboBoxProc passes the
// messages this setup causes (the style change, WM_MEASUREITEM) to DefWindowProc. Returning false
// makes WM_CREATE answer -1.
bool Create(HWND hwnd, const CREATESTRUCT* cs) {
  auto owned = std::make_unique<ComboBoxState>();
  ComboBoxState& st = *owned;
  st.style = static_cast<DWORD>(cs->style);
  // A null font measures the system font.
  st.itemHeight = std::max(1, MeasureFont(hwnd, nullptr).tmHeight);
  // The height given at creation is the dropped height. The window is cut down to the field at the
  // end.
  st.droppedHeight = cs->cy;
  core::SetWindowState(hwnd, std::move(owned));
  // WS_VSCROLL belongs to the dropped list; the field has no window scroll bar.
  if (st.style & WS_VSCROLL) SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(st.style & ~WS_VSCROLL));
  // The parent is measured with the font height as the answer it may keep.
  if (OwnerDrawn(st)) st.itemHeight = MeasureOwnerDrawnItems(hwnd, ODT_COMBOBOX, cs->cx, st.itemHeight);
  ComboListLink link{hwnd};
  // The list is owned by the top-level window above the parent. ComboListLink passes this box's
  // handle into the list's creation. Position and size are placeholders until PlaceList runs on
  // the first drop.
  st.list = CreateWindow(kComboListClass, nullptr, ListStyleFor(st.style), 0, 0, std::max(1, cs->cx),
                         ListHeight(st), TopLevelOf(GetParent(hwnd)), nullptr, cs->hInstance, &link);
  if (!st.list) return false;
  SendMessage(st.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(static_cast<WORD>(st.itemHeight), 0));
  // The resulting WM_SIZE has exactly FieldHeight, so Resized leaves droppedHeight as cs->cy.
  SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, FieldHeight(st), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void Destroy(HWND hwnd, ComboBoxState& st) {
  // Closes first, so the capture is released and CBN_CLOSEUP is sent while the list still exists.
  CloseUp(hwnd, st, false);
  if (st.list && IsWindow(st.list)) DestroyWindow(st.list);
  st.list = nullptr;
}

}  // namespace

// Returns null for a window that carries no combo state or has no list.
HWND ComboDroppedList(HWND combo) {
  ComboBoxState* st = StateOf<ComboBoxState>(combo);
  return st ? st->list : nullptr;
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_CREATE is handled before the lookup because the state does not exist yet.
  if (message == WM_CREATE) return Create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam)) ? 0 : -1;
  ComboBoxState* st = StateOf<ComboBoxState>(hwnd);
  if (!st || !st->list) return DefWindowProc(hwnd, message, wParam, lParam);
  // CB_GETEDITSEL through CB_GETDROPPEDSTATE is treated as one contiguous range of combo API
  // messages.
  if (message >= CB_GETEDITSEL && message <= CB_GETDROPPEDSTATE) return HandleComboMessage(hwnd, *st, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: Paint(hwnd, *st); return 0;
    // Paint fills the whole client area itself, so erasing is skipped to avoid a second fill.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Resized(hwnd, *st); return 0;
    case WM_MOVE:
      if (st->dropped) PlaceList(hwnd, *st);
      return 0;
    case WM_SETFONT:
      // The font handle is only stored, not owned. The low word of lParam is the redraw flag.
      st->font = reinterpret_cast<HFONT>(wParam);
      SendMessage(st->list, WM_SETFONT, wParam, lParam);
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) RepaintField(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(st->font);
    case WM_GETTEXT: return GetSelectedText(*st, wParam, lParam, false);
    case WM_GETTEXTLENGTH: return GetSelectedText(*st, 0, 0, true);
    case WM_SETFOCUS: FocusChanged(hwnd, *st, true); return 0;
    case WM_KILLFOCUS: FocusChanged(hwnd, *st, false); return 0;
    case WM_ENABLE:
      if (!wParam) CloseUp(hwnd, *st, false);
      RepaintField(hwnd);
      return 0;
    case WM_GETDLGCODE: return DialogCode(*st, reinterpret_cast<const MSG*>(lParam));
    case WM_KEYDOWN: KeyDown(hwnd, *st, static_cast<int>(wParam)); return 0;
    case WM_SYSKEYDOWN:
      if (SysKeyDown(hwnd, *st, static_cast<int>(wParam))) return 0;
      return DefWindowProc(hwnd, message, wParam, lParam);
    // Characters go to the list, which does the letter search on the items.
    case WM_CHAR: SendMessage(st->list, WM_CHAR, wParam, lParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(hwnd, *st); return 0;
    case WM_COMMAND:
      // Commands from any window other than this box's list are ignored.
      if (reinterpret_cast<HWND>(lParam) == st->list) ListNotified(hwnd, *st, HIWORD(wParam));
      return 0;
    case WM_CANCELMODE: CloseUp(hwnd, *st, false); return 0;
    case WM_DESTROY: Destroy(hwnd, *st); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// CS_DBLCLKS makes a quick second click arrive as WM_LBUTTONDBLCLK, which ButtonDown treats like a
// press.
void RegisterComboBoxClass() { RegisterControlClass(kComboBoxClass, ComboBoxProc, CS_DBLCLKS); }

}  // namespace telvane::controls
