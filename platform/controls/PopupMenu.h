// Tracking of pop-up menus: the pop-up window that shows a menu, TrackPopupMenu's modal loop,
// and the window's system menu.
//
// The menu opens left-aligned at a point in screen coordinates (TPM_CENTERALIGN and
// TPM_RIGHTALIGN move it) and is kept on the screen. The mouse tracks with the left button
// (also the right one with TPM_RIGHTBUTTON): pressing, dragging and releasing over an item
// chooses it, and so does a click on an item after the menu opened; a press outside the menu
// closes it. The keyboard: Up and Down move (skipping separators), Home and End, Enter chooses,
// Escape, Alt or F10 close, a letter chooses the item whose "&" mnemonic (or, without one, first
// letter) it is; when several items share it the letter moves among them. Owner-drawn items
// are measured by the owner with WM_MEASUREITEM and drawn by it with WM_DRAWITEM (ODT_MENU,
// the item's id and data, hwndItem holding the HMENU); the item under the mouse or the keyboard
// has ODS_SELECTED.
//
// The chosen item is posted to the owner once tracking has ended: WM_COMMAND with wParam = the
// item's id, or WM_SYSCOMMAND for the system menu.
#pragma once

#include "platform/core/types.h"

namespace telvane::controls {

inline constexpr char kMenuPopupClass[] = "MenuPopup";

// Opens `hwnd`'s system menu below the system-menu box of its caption and tracks it; the core's
// caption calls this on a press of the box, and on Alt+Space (fromKeyboard: the first item is
// highlighted at once).
void TrackSystemMenu(HWND hwnd, bool fromKeyboard = false);

// The pop-up window of the menu being tracked, 0 when none (tests look at it).
HWND TrackedMenuWindow();

}  // namespace telvane::controls
