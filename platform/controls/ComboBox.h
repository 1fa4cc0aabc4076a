// The combo box control (class "COMBOBOX") of the drop-down list kind (CBS_DROPDOWNLIST): a
// selection field that shows the selected item, and a list that drops below it (above when the
// screen ends) in a pop-up window of its own, so that it can reach past the dialog.
//
// The height given at creation or by MoveWindow/SetWindowPos is the height of the field and the
// dropped list together; the window itself keeps the height of the field (item height + 4), and
// the list gets the rest (whole rows unless CBS_NOINTEGRALHEIGHT). CB_GETDROPPEDCONTROLRECT
// answers the whole given rectangle in screen coordinates.
//
// Owner-drawn boxes (CBS_OWNERDRAWFIXED) are measured once at creation (WM_MEASUREITEM, itemID
// 0, ODT_COMBOBOX) and paint the field and the list items with WM_DRAWITEM to the parent. The
// field is drawn with the selected item (itemID (UINT)-1 when none); while the box has the
// focus its state holds ODS_FOCUS, and ODS_SELECTED too when an item is selected.
//
// The keyboard stays with the combo box while the list is open, so a procedure that subclasses
// the box sees every key, WM_KEYUP included. Closed: arrows, Home/End and PgUp/PgDn move the
// selection (CBN_SELCHANGE), a letter selects the next item beginning with it, F4 or Alt+Down
// opens the list. Open: the same keys move in the list, Enter or F4 or Alt+Up closes it keeping
// the selection, Escape closes it and brings the selection back to what it was when the list
// opened. The box asks for Enter and Escape (WM_GETDLGCODE with the MSG in lParam) only while its
// list is open; Tab is always left to the dialog, and moving the focus away closes the list.
//
// Notifications: CBN_SELCHANGE (user changes only), CBN_DROPDOWN, CBN_CLOSEUP, CBN_SETFOCUS,
// CBN_KILLFOCUS. CBN_DBLCLK belongs to the simple kind of combo box and is never sent here.
#pragma once

#include "platform/core/types.h"

namespace telvane::controls {

inline constexpr char kComboBoxClass[] = "COMBOBOX";

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The dropped list of a combo box (tests and the dialog manager may need it); 0 for another window.
HWND ComboDroppedList(HWND combo);

}  // namespace telvane::controls
