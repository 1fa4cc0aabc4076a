// Moving a top-level window by the user: dragging its caption bar, or the arrow keys after the
// system menu's Move. A window manager that moves windows does it itself (the display hands the
// move over, and reports where the window ends up); without one the core moves the window live,
// under the pointer or by the keys, until the button goes up, Enter or a click accepts the place,
// or Escape puts the window back where it was.
#include <algorithm>

#include "platform/core/internal.h"

namespace telvane::core {

namespace {

constexpr int kKeyStep = 8;   // pixels an arrow key moves the window

// Where a window may go: its caption bar stays within reach, at least a caption's height of it
// on the screen and a few caption boxes' width of it across.
POINT Reachable(const Window& w, POINT at) {
  const SIZE screen = CurrentDisplay().screenSize();
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int keep = std::min(static_cast<int>(w.rect.right - w.rect.left), 3 * caption);
  at.x = std::clamp(static_cast<int>(at.x), keep - static_cast<int>(w.rect.right - w.rect.left),
                    std::max(0, static_cast<int>(screen.cx) - keep));
  at.y = std::clamp(static_cast<int>(at.y), 0, std::max(0, static_cast<int>(screen.cy) - caption));
  return at;
}

class Move {
 public:
  Move(HWND hwnd, bool byKeyboard, POINT pointer, RECT start)
      : hwnd_(hwnd), byKeyboard_(byKeyboard), pointer_(pointer), start_{start.left, start.top} {}

  bool done() const { return done_ || !IsWindow(hwnd_) || GetCapture() != hwnd_; }

  // The pointer and the keys belong to the move while it lasts.
  bool take(const MSG& msg) {
    switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        if (!byKeyboard_) moveTo({start_.x + msg.pt.x - pointer_.x, start_.y + msg.pt.y - pointer_.y});
        return true;
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP:
        if (!byKeyboard_) done_ = true;
        return true;
      case WM_LBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_NCLBUTTONDBLCLK:
        if (byKeyboard_) done_ = true;
        return true;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: key(static_cast<int>(msg.wParam)); return true;
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_CHAR:
      case WM_SYSCHAR:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_NCRBUTTONDOWN:
      case WM_NCRBUTTONUP: return true;
      default: return false;
    }
  }

 private:
  void key(int vk) {
    const Window* w = Find(hwnd_);
    if (!w) return;
    const POINT at{w->rect.left, w->rect.top};
    switch (vk) {
      case VK_LEFT: moveTo({at.x - kKeyStep, at.y}); break;
      case VK_RIGHT: moveTo({at.x + kKeyStep, at.y}); break;
      case VK_UP: moveTo({at.x, at.y - kKeyStep}); break;
      case VK_DOWN: moveTo({at.x, at.y + kKeyStep}); break;
      case VK_RETURN: done_ = true; break;
      case VK_ESCAPE:
        moveTo(start_);
        done_ = true;
        break;
      default: break;
    }
  }

  void moveTo(POINT at) {
    const Window* w = Find(hwnd_);
    if (!w) return;
    at = Reachable(*w, at);
    if (at.x == w->rect.left && at.y == w->rect.top) return;
    SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  HWND hwnd_;
  bool byKeyboard_;
  POINT pointer_;   // where the drag began
  POINT start_;     // where the window was
  bool done_ = false;
};

}  // namespace

void TrackMove(HWND hwnd, bool byKeyboard, POINT pointer) {
  const Window* w = Find(hwnd);
  if (!w || w->isChild() || w->iconic || w->destroying) return;
  if (CurrentDisplay().beginManagedMove(reinterpret_cast<std::uintptr_t>(hwnd), pointer, byKeyboard)) {
    // The manager holds the pointer now: the button's release goes to it, not to us.
    ReleaseMouseButtons();
    return;
  }
  Move move(hwnd, byKeyboard, pointer, w->rect);
  SetCapture(hwnd);
  RunModalLoop([&move] { return move.done(); }, [&move](MSG& msg) { return move.take(msg); });
  if (GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace telvane::core
