// DrawButton3D: the text of an owner-drawn item, fetched from its control or its item data.
#include <algorithm>
#include <cstring>
#include <string>

#include "kit/draw3d.h"
#include "platform/core/window.h"

namespace {

// The text of item `index` of a list or combo box, cut to the 79 characters an item shows;
// false when the control has no such item.
bool ItemText(HWND control, UINT lengthMessage, UINT textMessage, UINT index, std::string* text) {
  const LRESULT length = SendMessage(control, lengthMessage, index, 0);
  if (length < 0) return false;
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessage(control, textMessage, index, reinterpret_cast<LPARAM>(buffer.data()));
  if (copied < 0) return false;
  buffer.resize(std::min({static_cast<std::size_t>(copied), static_cast<std::size_t>(length), std::size_t{79}}));
  *text = std::move(buffer);
  return true;
}

}  // namespace

void DrawButton3D(const DRAWITEMSTRUCT* item) {
  using telvane::kit::ItemKind;
  if (!item) return;
  const bool hasItem = item->itemID != static_cast<UINT>(-1);
  std::string text;
  bool hasText = false;
  ItemKind kind = ItemKind::Menu;
  switch (item->CtlType) {
    case ODT_MENU:
      if (hasItem && item->itemData) {
        const char* data = reinterpret_cast<const char*>(item->itemData);
        text.assign(data, strnlen(data, 79));
        hasText = true;
      }
      break;
    case ODT_COMBOBOX:
      kind = ItemKind::ComboBox;
      hasText = hasItem && ItemText(item->hwndItem, CB_GETLBTEXTLEN, CB_GETLBTEXT, item->itemID, &text);
      break;
    case ODT_LISTBOX:
      kind = ItemKind::ListBox;
      hasText = hasItem && ItemText(item->hwndItem, LB_GETTEXTLEN, LB_GETTEXT, item->itemID, &text);
      break;
    default:
      break;
  }
  telvane::kit::DrawButtonItem(item->hDC, item->rcItem, item->itemState, kind, hasText ? text.c_str() : nullptr);
}
