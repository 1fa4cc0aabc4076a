// Control-specific functions of the window-system API: scroll bars, menus, directory lists and
// the system's own message box. The controls themselves (static, button, edit, scroll bar, list
// box, combo box) are window classes driven by messages; this header holds what is called
// directly.
//
// How controls talk to their parent (binding for every control of the layer):
//
//  * WM_COMMAND from a control: wParam = MAKEWPARAM(control id, notification code),
//    lParam = (LPARAM)hwndControl. Read the id with LOWORD(wParam) and the code (BN_CLICKED,
//    EN_CHANGE, EN_UPDATE, LBN_SELCHANGE, CBN_SELCHANGE, ...) with HIWORD(wParam). Our window
//    handles do not fit in 16 bits, so the whole handle travels alone in lParam. A menu item or
//    an accelerator sends wParam = its command id (high word 0) and lParam = 0.
//
//  * WM_HSCROLL / WM_VSCROLL from a scroll bar control: wParam = MAKEWPARAM(scroll code,
//    position), lParam = (LPARAM)hwndScrollBar. The code (SB_LINEUP ... SB_ENDSCROLL) is
//    LOWORD(wParam); the position, meaningful with SB_THUMBTRACK and SB_THUMBPOSITION, is
//    HIWORD(wParam) (a 16-bit value: cast it to short for ranges below zero). A window's own
//    WS_HSCROLL/WS_VSCROLL bars send lParam = 0.
//
//  * EM_SETSEL keeps the 16-bit packing: lParam = MAKELONG(start, end), wParam unused; an end of
//    0xFFFF (or past the text) means the end of the text, a start of 0xFFFF removes the selection
//    and leaves the caret. EM_GETSEL answers MAKELONG(start, end) and also stores start and end
//    through wParam and lParam when they point to DWORDs.
//
//  * WM_GETDLGCODE: lParam points to the MSG being considered (or is 0). A multi-line edit
//    answers DLGC_WANTALLKEYS only for Enter, so Enter makes a new line there while Tab and
//    Escape stay with the dialog.
//
//  * WM_CTLCOLOR before painting: wParam = (WPARAM)hdc, lParam = (LPARAM)hwndControl. A 0
//    answer means the default look (a white field, black text); otherwise the answer is the
//    HBRUSH that fills the control's background, and the DC's text and background colours are
//    used as the parent left them.
#pragma once

#include "platform/core/types.h"

// ---------------------------------------------------------------------------------------------
// Scroll bars
// ---------------------------------------------------------------------------------------------

// `bar` is SB_CTL for a scroll bar control, or SB_HORZ/SB_VERT for the bar of a window that
// carries one (a list box's vertical bar). Positions are clamped to the range; a range of
// min == max hides the thumb. Both setters redraw the bar when `redraw` is TRUE.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);

// ---------------------------------------------------------------------------------------------
// The system's own message box
// ---------------------------------------------------------------------------------------------

// A modal box with a caption, an icon chosen by MB_ICON*, the text (several lines are fine) and
// the buttons of MB_OK, MB_OKCANCEL, MB_YESNO, ...; returns IDOK, IDCANCEL, IDYES, IDNO, ...
// (0 when the box cannot be shown). The owner is disabled while the box is up. MB_SYSTEMMODAL
// makes the box the system-modal window until it closes.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---------------------------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------------------------

// Menu handles name entries of a table: a destroyed or unknown handle is refused (FALSE, -1 or
// 0 as each function answers for a failure), never followed. For MF_OWNERDRAW items `content`
// is the item data (given back in MEASUREITEMSTRUCT and DRAWITEMSTRUCT); for MF_POPUP items `id`
// is the HMENU of the pop-up. MF_BYCOMMAND (the default) finds an item by id, also inside
// pop-up menus; MF_BYPOSITION by its position. Bitmap items are not supported.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);   // destroys the pop-up menus of its items too
BOOL IsMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR content);
// A position past the end (e.g. (UINT)-1 with MF_BYPOSITION) appends.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR content);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR content);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);   // destroys the item's pop-up menu
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);   // keeps the item's pop-up menu
// Both return the previous state of the item (MF_GRAYED/MF_DISABLED, MF_CHECKED), or -1 when
// there is no such item.
UINT EnableMenuItem(HMENU menu, UINT idOrPosition, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT check);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags);
int GetMenuString(HMENU menu, UINT idOrPosition, LPSTR buffer, int size, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);

// Shows `menu` at (x, y) in screen coordinates and tracks it in a modal loop until an item is
// chosen or the menu is dismissed; the chosen item's WM_COMMAND (wParam = its id, lParam = 0)
// is then posted to `owner`. Returns TRUE when the menu was shown. `reserved` and `rect` are
// ignored. See platform/controls/PopupMenu.h for the mouse and keyboard.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// The window's own copy of the system menu (Restore, Move, Size, Minimize, Maximize, Close,
// Switch To...), made on first use; revert = TRUE throws the copy away and returns 0. Items a
// program appends send WM_SYSCOMMAND with their id to the window; the standard ones send SC_*.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// ---------------------------------------------------------------------------------------------
// Directory lists
// ---------------------------------------------------------------------------------------------

// Makes the directory part of `pathPattern` current, fills list box `idListBox` (0: none) with the
// entries that match its wildcard ("*.*" when it names a directory) as LB_DIR does with
// `attributes` (DDL_*), and shows the current directory (a POSIX path, as the file system spells
// it) in control `idStaticPath` (0: none). `pathPattern` is then left holding the wildcard alone
// when that is not longer than what it held. Returns FALSE, changing nothing, when the
// directory cannot be entered.
int DlgDirList(HWND dialog, LPSTR pathPattern, int idListBox, int idStaticPath, UINT attributes);
// Reads the selection of a list filled by DlgDirList: a file name as it stands, a directory as
// "name\", and a place as its path ("/home/ann/", "/") (both return TRUE). With no selection
// `out` is left as it was and the answer is FALSE. DlgDirSelect writes at most 128 bytes, NUL
// included; DlgDirSelectEx at most `size`.
BOOL DlgDirSelect(HWND dialog, LPSTR out, int idListBox);
BOOL DlgDirSelectEx(HWND dialog, LPSTR out, int size, int idListBox);
