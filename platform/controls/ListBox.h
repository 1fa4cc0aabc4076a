// The list box control (class "LISTBOX") and the dropped list of a combo box (class
// "ComboLBox", the same procedure in combo mode).
//
// Single selection. Plain strings, or owner-drawn items of fixed height (LBS_OWNERDRAWFIXED)
// measured once at creation with WM_MEASUREITEM and painted by the parent with WM_DRAWITEM;
// LBS_HASSTRINGS keeps the strings of owner-drawn items, without it the string argument of
// LB_ADDSTRING is stored as the item data. LBS_SORT keeps the items in alphabetical order
// without regard to case. The vertical scroll bar (WS_VSCROLL) is drawn inside the client area
// and shown only while the items do not fit.
//
// Notifications (LBS_NOTIFY): LBN_SELCHANGE for selection changes made by the user (never for
// LB_SETCURSEL), LBN_DBLCLK, LBN_SETFOCUS, LBN_KILLFOCUS.
//
// In combo mode the list belongs to a combo box: owner-drawn requests go to the combo box's
// parent as ODT_COMBOBOX items of the combo box, colours are asked for the combo box, and every
// notification goes to the combo box instead of a parent.
#pragma once

#include "platform/core/types.h"

namespace telvane::controls {

inline constexpr char kListBoxClass[] = "LISTBOX";
inline constexpr char kComboListClass[] = "ComboLBox";

// What a combo box passes as the creation parameter of its dropped list.
struct ComboListLink {
  HWND combo = nullptr;
};

// Notifications of the dropped list to its combo box, besides LBN_SELCHANGE: the user chose an
// item with the mouse (close and keep it), or clicked outside the list (close).
inline constexpr WORD kComboListAccept = 0x7F01;
inline constexpr WORD kComboListDismiss = 0x7F02;

// Private messages from the combo box to its dropped list.
inline constexpr UINT kComboListShow = WM_USER + 0x7E0;   // wParam: TRUE when opened by a mouse press
inline constexpr UINT kComboListHide = WM_USER + 0x7E1;

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace telvane::controls
