// Dialogs: windows made from templates, modal loops, the dialog manager, accelerator tables.
//
// Templates come from a module's resource scripts (platform/dialogs/module.h). Template
// coordinates are dialog units: one horizontal unit is a quarter of the system font's average
// character width and one vertical unit an eighth of its height (8 x 16 pixels: 2 pixels each
// way). Base units always come from the system font, also for a template with its own FONT,
// so that layouts are the same on every machine; the FONT only chooses the controls' font.
//
// The dialog window class ("#32770") has DLGWINDOWEXTRA bytes: DWL_MSGRESULT, DWL_DLGPROC and
// DWL_USER through GetWindowLong/SetWindowLong. A template's CLASS names a program class whose
// procedure passes unhandled messages to DefDlgProc and which reserves DLGWINDOWEXTRA bytes.
//
// How the dialog manager talks to the dialog (with the controls' conventions of
// platform/controls/controls.h):
//   - Enter: WM_COMMAND(MAKEWPARAM(id of the default push button, BN_CLICKED), button), or
//     WM_COMMAND(IDOK, 0) when there is none; Escape and WM_CLOSE: WM_COMMAND(IDCANCEL,
//     the IDCANCEL control or 0). A control that answers WM_GETDLGCODE with DLGC_WANTALLKEYS
//     (DLGC_WANTMESSAGE) gets its keys instead (a multi-line edit and Enter, an open drop-down
//     and Enter/Escape); DLGC_WANTTAB keeps Tab, DLGC_WANTARROWS the arrow keys,
//     DLGC_WANTCHARS the characters (which otherwise act as mnemonics).
//   - The default push button follows the focus among push buttons (BM_SETSTYLE), and returns to
//     the dialog's own default button when the focus leaves them.
//   - Accelerators: WM_COMMAND(command id, 0) sent to the window given to TranslateAccelerator.
#pragma once

#include "platform/core/types.h"

inline constexpr int DLGWINDOWEXTRA = 30;

// Dialog messages (classic values)
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// ---------------------------------------------------------------------------------------------
// Creating and ending dialogs
// ---------------------------------------------------------------------------------------------

// A modeless dialog; nullptr when the template is unknown or a control cannot be created.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                       LPARAM initParam);

// A modal dialog: the owner (its top-level window) is disabled while the dialog's own loop runs;
// the loop goes on dispatching to every window (timers, posted notices). Returns the value given
// to EndDialog, or -1 when the dialog cannot be created.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                   LPARAM initParam);

// Ends a modal dialog with `result` when control returns to its loop.
BOOL EndDialog(HWND dialog, int result);

// The dialog class's window procedure: the dialog procedure first, then the defaults.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Controls of a dialog
// ---------------------------------------------------------------------------------------------

HWND GetDlgItem(HWND dialog, int id);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferSize);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The number in the control's text (blanks around it allowed); *translated (when given) tells
// whether it was a number that fits. Not a number: 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `checkId` and clears every other button whose id lies between first and last.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

// The next (or previous) visible, enabled control with WS_TABSTOP after `control`, wrapping
// round; `control` 0 starts at the beginning.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) visible, enabled control of the group of `control` (a group starts at a
// control with WS_GROUP and runs to the next one), wrapping within the group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Keyboard navigation for `dialog`: handles (translates and dispatches) every message meant for
// the dialog or one of its controls and returns TRUE; FALSE for messages of other windows.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// ---------------------------------------------------------------------------------------------
// Dialog units
// ---------------------------------------------------------------------------------------------

// MAKELONG(horizontal, vertical) base units of the system font (8 and 16).
LONG GetDialogBaseUnits();
// Dialog units to pixels, in place.
void MapDialogRect(HWND dialog, RECT* rect);

// ---------------------------------------------------------------------------------------------
// Accelerators
// ---------------------------------------------------------------------------------------------

// A table of the module's resource scripts; nullptr when there is none of that name.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR tableName);
// For a key message matching an entry of the table, sends WM_COMMAND(entry's command, 0) to
// `hwnd` and returns TRUE. Virtual-key entries match WM_KEYDOWN/WM_SYSKEYDOWN with exactly
// their Shift, Ctrl and Alt state; character entries match WM_CHAR, or WM_SYSCHAR with ALT.
// Keys of a window under another top-level window than `hwnd`'s (the help window) are left
// alone.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
