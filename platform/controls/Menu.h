// Menu objects: what CreateMenu/CreatePopupMenu hand out as HMENU and the menu functions edit.
//
// A handle names an entry of a table, so a destroyed or made-up handle is refused, never
// followed. Destroying a menu destroys the pop-up menus attached to its items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/types.h"

namespace telvane::controls {

struct MenuItem {
  UINT flags = 0;            // MF_* of the item (MF_GRAYED, MF_CHECKED, MF_OWNERDRAW, ...)
  UINT_PTR id = 0;           // the command id, or the HMENU of an MF_POPUP item
  std::string text;          // string items; "\t" separates the shortcut text
  std::uintptr_t data = 0;   // the item data of an owner-drawn item
  HMENU popup = nullptr;     // the pop-up menu of an MF_POPUP item

  bool separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool ownerDrawn() const { return (flags & MF_OWNERDRAW) != 0; }
  bool enabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
  // An item that can be chosen: a command that is enabled.
  bool choosable() const { return !separator() && enabled() && (flags & MF_POPUP) == 0; }
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// The menu named by `menu`, or nullptr for a stale or unknown handle.
Menu* FindMenu(HMENU menu);

// The mnemonic of a string item: the character after a single "&", else 0.
char MenuMnemonic(const std::string& text);

}  // namespace telvane::controls
