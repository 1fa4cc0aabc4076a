/*
 * Provides the CF_TEXT clipboard calls over the current display's clipboard text, with one
 * process-wide state from State(). OpenClipboard must succeed before EmptyClipboard,
 * SetClipboardData or GetClipboardData do anything, and EmptyClipboard makes the opener the owner.
 * The state keeps the block last handed to SetClipboardData and the block last made by
 * GetClipboardData, and frees each when it is replaced or the clipboard is emptied, so callers
 * free neither.
 */
#include "platform/display/clipboard.h"

#include <cstring>
#include <string>

#include "platform/core/window.h"
#include "platform/display/display.h"
#include "platform/system/system.h"

namespace {

struct Clipboard {
  bool open = false;
  HWND opener = nullptr;
  HWND owner = nullptr;
  HGLOBAL given = nullptr;   // the block the owner handed over
  HGLOBAL read = nullptr;    // the block the last GetClipboardData made
};

Clipboard& State() {
  static Clipboard clipboard;
  return clipboard;
}

void Release(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = nullptr;
}

// The NUL-terminated text of a block, never reading past its end.
bool TextOf(HGLOBAL block, std::string* text) {
  // memchr is bounded by the block's size, so text without a NUL stops at the block's end; an
  // 8-byte block holding "abc\0" gives "abc".
  DWORD size = GlobalSize(block);
  auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return false;
  const void* end = std::memchr(bytes, '\0', size);
  text->assign(bytes, end ? static_cast<const char*>(end) - bytes : size);
  GlobalUnlock(block);
  return true;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = State();
  if (c.open) return FALSE;
  c.open = true;
  c.opener = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = State();
  if (!c.open) return FALSE;
  c.open = false;
  c.opener = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = State();
  if (!c.open) return FALSE;
  Release(c.given);
  Release(c.read);
  c.owner = c.opener;
  telvane::core::CurrentDisplay().setClipboardText({});
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = State();
  std::string text;
  if (!c.open || format != CF_TEXT || !data || !TextOf(data, &text)) return nullptr;
  // Handing over the block already held keeps it, since freeing it here would free the data just
  // taken.
  if (c.given != data) Release(c.given);
  Release(c.read);
  c.given = data;
  telvane::core::CurrentDisplay().setClipboardText(text);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = State();
  if (!c.open || format != CF_TEXT) return nullptr;
  std::string text = telvane::core::CurrentDisplay().clipboardText();
  if (text.empty()) return nullptr;
  Release(c.read);
  // One byte more than the text, for the terminating NUL copied below.
  c.read = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  auto* bytes = static_cast<char*>(GlobalLock(c.read));
  if (!bytes) {
    Release(c.read);
    return nullptr;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(c.read);
  return c.read;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return format == CF_TEXT && !telvane::core::CurrentDisplay().clipboardText().empty();
}

HWND GetClipboardOwner() { return State().owner; }
