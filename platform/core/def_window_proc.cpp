// The default window procedure: what a window does with a message its own procedure passes on.
// Input to a disabled window never arrives here (the loop drops it); each message that needs
// more than a line has its own small helper.
#include <cstring>

#include "platform/controls/PopupMenu.h"
#include "platform/core/internal.h"
#include "platform/gdi/gdi.h"

using namespace telvane::core;

namespace {

LRESULT SetText(HWND hwnd, LPCSTR text) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  w->text = text ? std::string(text, strnlen(text, 65535)) : std::string();
  if (!w->isChild()) {
    CurrentDisplay().setTitle(reinterpret_cast<std::uintptr_t>(hwnd), w->text);
    PublishWindow(hwnd);
    // The caption shows the title at once.
    if ((w->style & WS_CAPTION) == WS_CAPTION && IsReallyVisible(*w)) PaintNonClientNow(*w);
    // A minimized window's icon shows its title.
    if (ShowsDesktopIcon(*w)) PaintDesktopIcon(*w);
  }
  return TRUE;
}

LRESULT GetText(HWND hwnd, WPARAM size, LPARAM buffer) {
  Window* w = Find(hwnd);
  auto* out = reinterpret_cast<char*>(buffer);
  if (!w || !out || size == 0) return 0;
  std::size_t n = std::min<std::size_t>(w->text.size(), size - 1);
  std::memcpy(out, w->text.data(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT EraseBackground(HWND hwnd, HDC dc) {
  Window* w = Find(hwnd);
  if (!w || !dc || !w->cls->background) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, w->cls->background);
  return 1;
}

void DefaultPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
}

// The system menu opens under the caption's box: from a press on the box, or from Alt+Space with
// its first item highlighted.
void OpenSystemMenu(HWND hwnd, bool fromKeyboard = false) { telvane::controls::TrackSystemMenu(hwnd, fromKeyboard); }

// lParam packs a screen point as two signed 16-bit numbers.
POINT ScreenPointOf(LPARAM lParam) {
  return {static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam))),
          static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

// A press on the caption bar activates the window and starts moving it (SC_MOVE with HTCAPTION
// in the low bits, as the classic system has it); an icon is only activated.
LRESULT NonClientButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  switch (hit) {
    case HTMINBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case HTSYSMENU: OpenSystemMenu(hwnd); break;
    case HTCAPTION:
      SetActiveWindow(hwnd);
      if (IsWindow(hwnd) && !IsIconic(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | static_cast<WPARAM>(HTCAPTION), lParam);
      break;
    case HTBORDER: SetActiveWindow(hwnd); break;
    default: break;
  }
  return 0;
}

LRESULT SystemCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE: {
      // From the caption: a drag from the press. From the menu: the keyboard moves the window.
      const bool byKeyboard = static_cast<LRESULT>(command & 0x000F) != HTCAPTION;
      POINT pointer{};
      if (byKeyboard) {
        GetCursorPos(&pointer);
      } else {
        pointer = ScreenPointOf(lParam);
      }
      TrackMove(hwnd, byKeyboard, pointer);   // top-level windows only
      break;
    }
    default: break;   // sizing and maximizing are not offered
  }
  return 0;
}

LRESULT SystemKey(HWND hwnd, WPARAM vk) {
  HWND top = TopLevelOf(hwnd);
  // Enter on the selected icon of a minimized window opens it.
  if (vk == VK_RETURN && IsIconic(top)) {
    SendMessage(top, WM_SYSCOMMAND, SC_RESTORE, 0);
    return 0;
  }
  if (vk == VK_F4 && (GetKeyState(VK_MENU) & 0x8000)) {
    PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

LRESULT SystemChar(HWND hwnd, WPARAM ch) {
  if (ch == ' ') OpenSystemMenu(TopLevelOf(hwnd), true);
  return 0;
}

LRESULT Activate(HWND hwnd, WPARAM state) {
  if (LOWORD(state) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
  return 0;
}

LRESULT NonClientActivate(HWND hwnd, WPARAM active) {
  Window* w = Find(hwnd);
  if (!w) return TRUE;
  w->active = active != 0;
  if ((w->style & WS_CAPTION) == WS_CAPTION && IsReallyVisible(*w)) PaintNonClientNow(*w);
  if (ShowsDesktopIcon(*w)) PaintDesktopIcon(*w);   // the label shows the activation
  return TRUE;
}

LRESULT HitTest(HWND hwnd, LPARAM lParam) {
  Window* w = Find(hwnd);
  return w ? NonClientHitTest(*w, ScreenPointOf(lParam)) : HTNOWHERE;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: return SetText(hwnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return GetText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH: {
      Window* w = Find(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_PAINT: DefaultPaint(hwnd); return 0;
    case WM_ERASEBKGND: return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT: {
      if (Window* w = Find(hwnd)) PaintNonClient(*w);
      return 0;
    }
    case WM_NCHITTEST: return HitTest(hwnd, lParam);
    case WM_NCLBUTTONDOWN: return NonClientButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      if (IsIconic(hwnd)) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);   // a double click on the icon
      } else if (wParam == HTSYSMENU) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == HTMINBUTTON) {
        NonClientButtonDown(hwnd, wParam, lParam);   // a quick second click on the button still counts
      }
      return 0;
    case WM_NCACTIVATE: return NonClientActivate(hwnd, wParam);
    case WM_ACTIVATE: return Activate(hwnd, wParam);
    case WM_SYSCOMMAND: return SystemCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN: return SystemKey(hwnd, wParam);
    case WM_SYSCHAR: return SystemChar(hwnd, wParam);
    case WM_CTLCOLOR: return 0;   // the controls' own default look
    case WM_MOUSEWHEEL: {
      // A child that does not scroll leaves the wheel to its parent (a list in a dialog...).
      Window* w = Find(hwnd);
      return w && w->isChild() && w->parent ? SendMessage(w->parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
    }
    case WM_QUERYENDSESSION: return TRUE;
    case WM_QUERYOPEN: return TRUE;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_GETDLGCODE: return 0;
    default: return 0;
  }
}
