// The three drawing operations of the three-dimensional look.
//
// All three create their pens and brushes on entry and delete them before they return, and leave
// the device context with the pen it had on entry. Lines exclude their end points, so of every
// outline the two upper corners take the top-left colour and the two lower corners the
// bottom-right colour.
#pragma once

#include "platform/core/types.h"

// An outline around control `id` of `dialog`, in the dialog's client coordinates: `lines` 2 draws
// a double outline (3 and 2 pixels outside the control), any other value a single one (2 pixels
// outside). `sunken` 1 makes the top and left edges dark and the bottom and right edges white;
// any other value the reverse (raised).
void DrawFrame3D(HWND dialog, HDC hdc, int id, int lines, int sunken);

// The etched groove along the rectangle of the panel marker `id` (a hidden black-frame static).
void DrawPanel3D(HWND dialog, HDC hdc, int id);

// One item of an owner-drawn combo box, list box or menu as a small raised button, pressed in
// when selected. The item's text comes from the combo box (CB_GETLBTEXT), the list box
// (LB_GETTEXT) or, for a menu item, the item data; item -1 gets no text.
void DrawButton3D(const DRAWITEMSTRUCT* item);

namespace telvane::kit {

// The drawing behind DrawFrame3D and DrawPanel3D for a rectangle already in the DC's
// coordinates (right and bottom exclusive).
void DrawOutline(HDC hdc, RECT control, int lines, int sunken);
void DrawPanel(HDC hdc, RECT marker);

// What kind of item DrawButton3D paints, and so which state turns its text white.
enum class ItemKind { Menu, ComboBox, ListBox };

// The drawing behind DrawButton3D once the text is known (nullptr: no text).
void DrawButtonItem(HDC hdc, RECT item, UINT state, ItemKind kind, const char* text);

}  // namespace telvane::kit
