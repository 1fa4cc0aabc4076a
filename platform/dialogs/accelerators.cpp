// Accelerator tables: keys that become commands before any other handling of the key.
#include "platform/core/window.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/module.h"

using telvane::dialogs::AcceleratorTable;

namespace {

bool KeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

bool Matches(const ACCEL& entry, const MSG& msg) {
  const bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
  const bool alt = (entry.fVirt & FALT) != 0;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      if (!virtualKey || entry.key != msg.wParam) return false;
      const bool altDown = msg.message == WM_SYSKEYDOWN || (msg.lParam & KF_ALTDOWN_LPARAM) != 0;
      return alt == altDown && ((entry.fVirt & FSHIFT) != 0) == KeyDown(VK_SHIFT) &&
             ((entry.fVirt & FCONTROL) != 0) == KeyDown(VK_CONTROL);
    }
    case WM_CHAR:
      return !virtualKey && !alt && entry.key == msg.wParam;
    case WM_SYSCHAR:
      return !virtualKey && alt && entry.key == msg.wParam;
    default:
      return false;
  }
}

// The top-level window that holds `hwnd` (itself when it is one).
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR tableName) {
  const AcceleratorTable* table = telvane::dialogs::FindAcceleratorTable(instance, tableName);
  return table ? reinterpret_cast<HACCEL>(const_cast<AcceleratorTable*>(table)) : nullptr;
}

int TranslateAccelerator(HWND hwnd, HACCEL handle, MSG* msg) {
  const AcceleratorTable* table = telvane::dialogs::AcceleratorTableFromHandle(handle);
  if (!table || !msg || !IsWindow(hwnd)) return FALSE;
  // Keys typed into another top-level window, such as the help window, are that window's own,
  // as they would be in a program of its own.
  if (msg->hwnd && IsWindow(msg->hwnd) && TopLevelOf(msg->hwnd) != TopLevelOf(hwnd)) return FALSE;
  for (const ACCEL& entry : table->entries) {
    if (Matches(entry, *msg)) {
      SendMessage(hwnd, WM_COMMAND, entry.cmd, 0);
      return TRUE;
    }
  }
  return FALSE;
}
