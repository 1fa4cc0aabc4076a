/*
 * Keeps every menu in one process-wide table keyed by a serial number, and hands that serial out
 * as the HMENU. Each function looks a handle up with FindMenu and refuses any handle not in the
 * table. A pop-up item refers to its child menu only by handle. DestroyMenu and DeleteMenu destroy
 * those children with their item, while RemoveMenu only detaches the item. Items are found by
 * position or by command id. A search by command id descends into pop-up menus, so an item of a
 * submenu can be edited through its parent's handle.
 */
#include "platform/controls/Menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/controls/controls.h"

namespace telvane::controls {
namespace {

// Serials start at 1 and only grow, so a handle is never null and a destroyed handle does not name
// a later menu.
struct MenuTable {
  std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
  std::uintptr_t nextSerial = 1;
};

MenuTable& Table() {
  static MenuTable table;
  return table;
}

HMENU NewMenu(bool popup) {
  MenuTable& table = Table();
  const std::uintptr_t serial = table.nextSerial++;
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  table.menus.emplace(serial, std::move(menu));
  return reinterpret_cast<HMENU>(serial);
}

// An item found by command id (searching pop-up menus too) or by position.
struct ItemRef {
  Menu* menu = nullptr;
  int index = -1;
  // Used only on a ref that has a menu; its index was checked against that menu's items when the
  // ref was made.
  MenuItem* item() const { return menu ? &menu->items[static_cast<size_t>(index)] : nullptr; }
};

ItemRef FindById(Menu* menu, UINT id, int depth = 0) {
  // The depth limit ends the search in a chain of pop-ups more than 16 levels deep, including a
  // menu that leads back to itself.
  if (!menu || depth > 16) return {};
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (item.popup) {
      // Pop-up items are searched through, never matched: their id holds the child menu's handle,
      // not a command.
      if (ItemRef found = FindById(FindMenu(item.popup), id, depth + 1); found.menu) return found;
      continue;
    }
    if (!item.separator() && item.id == id) return {menu, static_cast<int>(i)};
  }
  return {};
}

ItemRef FindItem(HMENU handle, UINT position, UINT flags) {
  Menu* menu = FindMenu(handle);
  if (!menu) return {};
  // By position, the index is checked against this menu only. By command, the ref may name an item
  // of a submenu.
  if (flags & MF_BYPOSITION) {
    if (position >= menu->items.size()) return {};
    return {menu, static_cast<int>(position)};
  }
  return FindById(menu, position);
}

// Fills an item from the arguments of AppendMenu/InsertMenu/ModifyMenu.
bool MakeItem(UINT flags, UINT_PTR id, LPCSTR content, MenuItem* item) {
  // MF_BYPOSITION only says how the target was named, so it is not kept among the item's flags.
  item->flags = flags & ~(MF_BYPOSITION);
  item->id = id;
  item->text.clear();
  item->data = 0;
  item->popup = nullptr;
  if (flags & MF_POPUP) {
    // A pop-up item must name a menu in the table, or nothing is added or changed.
    if (!FindMenu(reinterpret_cast<HMENU>(id))) return false;
    item->popup = reinterpret_cast<HMENU>(id);
  }
  if (flags & MF_SEPARATOR) return true;
  if (flags & MF_OWNERDRAW) {
    // For an owner-drawn item, the content pointer itself is kept as item data and no string is
    // copied.
    item->data = reinterpret_cast<std::uintptr_t>(content);
  } else if (flags & MF_BITMAP) {
    return false;   // bitmap items are not supported
  } else if (content) {
    item->text = content;
  }
  return true;
}

}  // namespace

Menu* FindMenu(HMENU menu) {
  auto& menus = Table().menus;
  auto found = menus.find(reinterpret_cast<std::uintptr_t>(menu));
  return found == menus.end() ? nullptr : found->second.get();
}

char MenuMnemonic(const std::string& text) {
  // Returns the character after the first single ampersand: "Save && E&xit" skips the "&&" and
  // gives 'x'. A trailing "&" has nothing after it, so it gives 0.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1];
    ++i;   // "&&" is a plain ampersand
  }
  return 0;
}

}  // namespace telvane::controls

using telvane::controls::FindMenu;
using telvane::controls::Menu;
using telvane::controls::MenuItem;

HMENU CreateMenu() { return telvane::controls::NewMenu(false); }
HMENU CreatePopupMenu() { return telvane::controls::NewMenu(true); }

BOOL DestroyMenu(HMENU handle) {
  auto& menus = telvane::controls::Table().menus;
  auto found = menus.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == menus.end()) return FALSE;
  // The entry is taken out of the table before the children are destroyed. A pop-up that leads
  // back to this menu then finds it gone, and the recursion ends.
  std::unique_ptr<Menu> menu = std::move(found->second);
  menus.erase(found);
  for (const MenuItem& item : menu->items) {
    if (item.popup) DestroyMenu(item.popup);
  }
  return TRUE;
}

BOOL IsMenu(HMENU handle) { return FindMenu(handle) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU handle, UINT flags, UINT_PTR id, LPCSTR content) {
  Menu* menu = FindMenu(handle);
  MenuItem item;
  if (!menu || !telvane::controls::MakeItem(flags, id, content, &item)) return FALSE;
  menu->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCSTR content) {
  Menu* menu = FindMenu(handle);
  MenuItem item;
  if (!menu || !telvane::controls::MakeItem(flags, id, content, &item)) return FALSE;
  if ((flags & MF_BYPOSITION) && position >= menu->items.size()) {
    menu->items.push_back(std::move(item));   // past the end (e.g. (UINT)-1) appends
    return TRUE;
  }
  // By command, the new item goes before the found item, in whichever submenu holds it.
  telvane::controls::ItemRef at = telvane::controls::FindItem(handle, position, flags);
  if (!at.menu) return FALSE;
  at.menu->items.insert(at.menu->items.begin() + at.index, std::move(item));
  return TRUE;
}

BOOL ModifyMenu(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCSTR content) {
  telvane::controls::ItemRef at = telvane::controls::FindItem(handle, position, flags);
  MenuItem item;
  // The whole item is replaced, so flags not given again, such as MF_CHECKED, are cleared.
  if (!at.menu || !telvane::controls::MakeItem(flags, id, content, &item)) return FALSE;
  *at.item() = std::move(item);
  return TRUE;
}

BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) {
  telvane::controls::ItemRef at = telvane::controls::FindItem(handle, position, flags);
  if (!at.menu) return FALSE;
  // Only the item goes; a pop-up menu it held stays in the table and its handle stays valid.
  at.menu->items.erase(at.menu->items.begin() + at.index);
  return TRUE;
}

BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) {
  telvane::controls::ItemRef at = telvane::controls::FindItem(handle, position, flags);
  if (!at.menu) return FALSE;
  // The pop-up handle is read before the erase, because the erase invalidates the item pointer.
  HMENU popup = at.item()->popup;
  at.menu->items.erase(at.menu->items.begin() + at.index);
  if (popup) DestroyMenu(popup);
  return TRUE;
}

UINT EnableMenuItem(HMENU handle, UINT idOrPosition, UINT enable) {
  // The enable argument also carries MF_BYPOSITION or MF_BYCOMMAND, which tells FindItem how to
  // look; the result is the previous gray and disabled bits, or -1.
  telvane::controls::ItemRef at = telvane::controls::FindItem(handle, idOrPosition, enable);
  if (!at.menu) return static_cast<UINT>(-1);
  MenuItem* item = at.item();
  const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
  // Only MF_GRAYED and MF_DISABLED are taken from enable; MF_ENABLED has no bit, so it clears
  // both.
  item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

DWORD CheckMenuItem(HMENU handle, UINT idOrPosition, UINT check) {
  telvane::controls::ItemRef at = telvane::controls::FindItem(handle, idOrPosition, check);
  if (!at.menu) return static_cast<DWORD>(-1);
  MenuItem* item = at.item();
  const DWORD previous = item->flags & MF_CHECKED;
  item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

int GetMenuItemCount(HMENU handle) {
  Menu* menu = FindMenu(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
  Menu* menu = FindMenu(handle);
  if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) return static_cast<UINT>(-1);
  const MenuItem& item = menu->items[static_cast<size_t>(position)];
  // A pop-up item answers -1 and a separator 0, whatever id it was given.
  if (item.popup) return static_cast<UINT>(-1);
  return item.separator() ? 0 : static_cast<UINT>(item.id);
}

HMENU GetSubMenu(HMENU handle, int position) {
  Menu* menu = FindMenu(handle);
  if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) return nullptr;
  return menu->items[static_cast<size_t>(position)].popup;
}

UINT GetMenuState(HMENU handle, UINT idOrPosition, UINT flags) {
  telvane::controls::ItemRef at = telvane::controls::FindItem(handle, idOrPosition, flags);
  if (!at.menu) return static_cast<UINT>(-1);
  const MenuItem* item = at.item();
  if (item->popup) {
    const int count = GetMenuItemCount(item->popup);
    // For a pop-up, the child's item count goes in bits 8 and up, above the low byte of the flags
    // and MF_POPUP: 3 items give 0x300 | flags | MF_POPUP.
    return (static_cast<UINT>(count) << 8) | (item->flags & 0xFF) | MF_POPUP;
  }
  return item->flags & 0xFFFF;
}

int GetMenuString(HMENU handle, UINT idOrPosition, LPSTR buffer, int size, UINT flags) {
  telvane::controls::ItemRef at = telvane::controls::FindItem(handle, idOrPosition, flags);
  if (!at.menu || !buffer || size <= 0) return 0;
  const std::string& text = at.item()->text;
  // At most size - 1 characters are copied, and the buffer is always terminated: a 6-character
  // text in a 4-byte buffer gives 3 characters and returns 3.
  const size_t copied = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}
