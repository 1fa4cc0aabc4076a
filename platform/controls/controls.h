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
