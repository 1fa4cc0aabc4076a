// Creating and destroying windows, their family, texts and window longs.
#include <algorithm>
#include <cstring>

#include "platform/core/internal.h"

using namespace telvane::core;

namespace {

// A null pointer gives an empty string, and at most 65535 bytes are read, so a longer or
// unterminated text is cut at that length.
std::string BoundedText(LPCSTR text) {
  if (!text) return {};
  return std::string(text, strnlen(text, 65535));
}

// The newest top-level window goes to the front, so GetTopWindow(nullptr) and GW_HWNDFIRST return
// the top-level window created last.
void InsertTopLevel(HWND hwnd) {
  Core& c = State();
  c.topLevels.insert(c.topLevels.begin(), hwnd);
}

// Removes the handle from whichever sibling list holds it: topLevels for a top-level window, the
// parent's children for a child. If the parent can no longer be found, nothing is removed.
void Unlink(Window& w) {
  Core& c = State();
  std::vector<HWND>* list = &c.topLevels;
  if (w.isChild()) {
    Window* p = Find(w.parent);
    if (!p) return;
    list = &p->children;
  }
  list->erase(std::remove(list->begin(), list->end(), w.handle), list->end());
}

// The counter is shared by all windows and cycles through eight positions 24 pixels apart. For
// example, the third call gives (64, 64), and the ninth wraps back to (16, 16).
POINT DefaultPosition() {
  static int cascade = 0;
  int step = (cascade++ % 8) * 24;
  return {16 + step, 16 + step};
}

// WM_DESTROY to the window, then to its children (top of the family first).
void SendDestroy(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  // The procedure runs here and may destroy or forget the window, so `w` is not trusted afterwards
  // and is looked up again.
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  w = Find(hwnd);
  if (!w) return;
  // The list is copied because handlers of WM_DESTROY may add or remove children while the loop
  // runs.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) {
    Window* kw = Find(k);
    if (kw) {
      // With `destroying` set, a DestroyWindow call on this child from inside a handler returns
      // TRUE at once instead of starting a second destruction.
      kw->destroying = true;
      SendDestroy(k);
    }
  }
}

// WM_NCDESTROY to the children first, then the window; each is forgotten right after.
void SendNcDestroyAndForget(HWND hwnd) {
  Core& c = State();
  Window* w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  // Children are handled and forgotten before their parent, so a parent's WM_NCDESTROY sees no
  // remaining children.
  for (HWND k : kids) SendNcDestroyAndForget(k);
  w = Find(hwnd);
  if (!w) return;
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  w = Find(hwnd);
  if (!w) return;
  // Once WM_NCDESTROY is handled, pending timers and queued messages for the handle are dropped,
  // so nothing arrives for a window that no longer exists.
  KillTimersOf(hwnd);
  RemoveQueuedFor(hwnd);
  ForgetWindow(hwnd);
  if (!w->isChild()) telvane::core::UnpublishWindow(hwnd);
  // The state object is destroyed only after WM_NCDESTROY, so the class procedure can still use it
  // while handling that message.
  w->state.reset();
  auto it = c.windows.find(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd)));
  if (it != c.windows.end()) {
    // The Window object moves to the graveyard instead of being freed with its map entry, so
    // Window pointers obtained before this call still point at a live object.
    c.graveyard.push_back(std::move(it->second));
    c.windows.erase(it);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------------------------

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  // Same as CreateWindowEx with no extended style.
  return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menuOrId, instance, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param) {
  EnsureInitialised();
  Core& c = State();
  if (!className) return nullptr;
  // A class "name" below 0x10000 is an integer, not a pointer, and is spelt "#<number>". For
  // example, 32770 becomes "#32770", the name the dialog class registers under.
  std::string name = reinterpret_cast<std::uintptr_t>(className) < 0x10000
                         ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(className))
                         : BoundedText(className);
  auto cls = c.classes.find(name);
  if (cls == c.classes.end()) return nullptr;

  bool child = (style & WS_CHILD) != 0;
  // A child needs an existing parent. Otherwise creation fails before anything is allocated.
  if (child && !Find(parent)) return nullptr;
  // A window that is neither a child nor a pop-up is overlapped and gets WS_CAPTION added, also in
  // the style reported to WM_NCCREATE and WM_CREATE.
  if (!child && !(style & WS_POPUP)) style |= WS_CAPTION;   // overlapped windows always have one

  // Default position and size of top-level windows.
  if (!child) {
    SIZE screen = CurrentDisplay().screenSize();
    // A default x also replaces y. A default width also replaces height, with three quarters of
    // the screen. For example, a 1024x768 screen gives 768x576.
    if (x == CW_USEDEFAULT) {
      POINT p = DefaultPosition();
      x = p.x;
      y = p.y;
    }
    if (width == CW_USEDEFAULT) {
      width = screen.cx * 3 / 4;
      height = screen.cy * 3 / 4;
    }
  } else {
    // For children, CW_USEDEFAULT means zero for the position or size pair.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  // Negative sizes are clamped to zero, so the rectangle is never inverted.
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto w = std::make_unique<Window>();
  // Serials come from nextSerial. Serial 0 stays reserved for GetDesktopWindow.
  HWND hwnd = MakeHandle(c.nextSerial++);
  w->handle = hwnd;
  w->cls = cls->second;
  w->proc = cls->second->proc;
  // WS_VISIBLE is kept off until creation messages succeed. ShowWindow at the end sets it.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->rect = {x, y, x + width, y + height};
  w->text = BoundedText(title);
  w->instance = instance;
  // Extra bytes are rounded up to four-byte slots. For example, wndExtra 30 gives (30+3)/4 = 8
  // slots, addressed by ExtraSlot as offset/4.
  w->extra.assign(static_cast<std::size_t>((cls->second->wndExtra + 3) / 4), 0);
  if (child) {
    w->parent = parent;
    // For a child, the menu argument carries the control ID.
    w->id = static_cast<int>(reinterpret_cast<std::intptr_t>(menuOrId));
  } else {
    // The owner is normalised to a top-level window, never a child.
    w->owner = TopLevelOf(parent);
    w->menu = menuOrId;
  }
  // The reference is taken before the move; the Window stays at the same address inside its
  // unique_ptr, so `ref` stays valid.
  Window& ref = *w;
  c.windows.emplace(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd)), std::move(w));
  if (child) {
    // Children are appended, so GW_CHILD returns the earliest created child still present.
    Find(parent)->children.push_back(hwnd);
  } else {
    // Only top-level windows get a surface and a window on the display.
    InsertTopLevel(hwnd);
    EnsureSurface(ref);
    CurrentDisplay().createWindow(reinterpret_cast<std::uintptr_t>(hwnd), ref.rect, ref.style, exStyle);
    CurrentDisplay().describeWindow(reinterpret_cast<std::uintptr_t>(hwnd), reinterpret_cast<std::uintptr_t>(ref.owner),
                                    ref.cls->name);
    CurrentDisplay().setTitle(reinterpret_cast<std::uintptr_t>(hwnd), ref.text);
  }

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // If WM_NCCREATE returns 0 or WM_CREATE returns -1, the window is destroyed and creation returns
  // nullptr.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  Window* made = Find(hwnd);
  if (!made) return nullptr;   // the window procedure destroyed it
  // A top-level window is published only once its creation messages have succeeded.
  if (!child) telvane::core::PublishWindow(hwnd);

  RECT client;
  GetClientRect(hwnd, &client);
  // The client width and height are each truncated to 16 bits to fit the lParam.
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  POINT origin{};
  if (Window* again = Find(hwnd)) {
    RECT inWindow = ClientRectInWindow(*again);
    // WM_MOVE carries the client area's origin: the window position plus the client offset inside
    // the frame. It stays (0,0) if the window vanished during WM_SIZE.
    origin = {again->rect.left + inWindow.left, again->rect.top + inWindow.top};
  }
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  if ((style & WS_VISIBLE) && Find(hwnd)) ShowWindow(hwnd, SW_SHOW);
  // Any message above may have destroyed the window, so it is checked before the handle is
  // returned.
  return Find(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // Re-entrant calls during a destruction already under way report success without repeating it.
  if (w->destroying) return TRUE;
  w->destroying = true;
  Core& c = State();

  // Hide it first, so that the screen never shows a half-destroyed family.
  if (w->style & WS_VISIBLE) {
    w->style &= ~WS_VISIBLE;
    if (w->isChild()) {
      InvalidateAreaOfParent(*w);
    } else {
      CurrentDisplay().showWindow(reinterpret_cast<std::uintptr_t>(hwnd), false);
    }
  }

  // Owned pop-ups go before their owner.
  std::vector<HWND> owned;
  // Owned windows are collected first because destroying each one removes it from topLevels, which
  // the loop would otherwise be walking.
  for (HWND t : c.topLevels) {
    Window* tw = Find(t);
    if (tw && tw->owner == hwnd) owned.push_back(t);
  }
  for (HWND o : owned) DestroyWindow(o);

  // Whether focus lay inside this family is taken before destruction, while `c.active` is still
  // meaningful.
  bool wasActive = c.active && IsDescendant(hwnd, c.active);
  SendDestroy(hwnd);
  w = Find(hwnd);
  if (!w) return TRUE;
  bool child = w->isChild();
  HWND owner = w->owner;
  // `owner` and `child` were copied out above because the Window may be forgotten by the next
  // call.
  SendNcDestroyAndForget(hwnd);

  Window* gone = c.graveyard.empty() ? nullptr : c.graveyard.back().get();
  // SendNcDestroyAndForget adds this window to the graveyard last, after its children. So the back
  // entry is this handle exactly when it was forgotten, and only then is it unlinked.
  if (gone && gone->handle == hwnd) {
    Unlink(*gone);
    if (!child) CurrentDisplay().destroyWindow(reinterpret_cast<std::uintptr_t>(hwnd));
  }
  // Activation passes on, starting from the owner, only when the active window was inside the
  // destroyed top-level family.
  if (!child && wasActive) ActivateAfterLoss(owner);
  FreeGraveyardIfIdle();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

// ---------------------------------------------------------------------------------------------
// Family
// ---------------------------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // For a top-level window, the "parent" returned is its owner.
  return w->isChild() ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = Find(child);
  // Only children can move. A new parent that is the child or one of its descendants would make a
  // cycle and is refused.
  if (!w || !w->isChild() || !Find(newParent) || IsDescendant(child, newParent)) return nullptr;
  HWND old = w->parent;
  // The old area is repainted before unlinking and the new one after relinking, while the window
  // can still be placed in each parent.
  if (w->style & WS_VISIBLE) InvalidateAreaOfParent(*w);
  Unlink(*w);
  w->parent = newParent;
  Find(newParent)->children.push_back(child);
  if (w->style & WS_VISIBLE) InvalidateWindow(*w, nullptr, true, true);
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  Core& c = State();
  const std::vector<HWND>* siblings = &c.topLevels;
  if (w->isChild()) {
    Window* p = Find(w->parent);
    if (!p) return nullptr;
    siblings = &p->children;
  }
  // If the window is missing from its sibling list, NEXT and PREV return nullptr, while FIRST and
  // LAST still answer.
  auto at = std::find(siblings->begin(), siblings->end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return siblings->empty() ? nullptr : siblings->front();
    case GW_HWNDLAST: return siblings->empty() ? nullptr : siblings->back();
    case GW_HWNDNEXT: return (at == siblings->end() || at + 1 == siblings->end()) ? nullptr : *(at + 1);
    case GW_HWNDPREV: return (at == siblings->end() || at == siblings->begin()) ? nullptr : *(at - 1);
    case GW_OWNER: return w->isChild() ? nullptr : w->owner;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  // A null handle or the desktop handle means the first top-level window.
  if (!hwnd || hwnd == GetDesktopWindow()) {
    Core& c = State();
    return c.topLevels.empty() ? nullptr : c.topLevels.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() {
  // Serial 0 is never given to a window: this handle names the screen.
  return MakeHandle(0);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = Find(hwnd);
  // False for top-level windows and when both handles are the same window.
  return w && w->isChild() && parent != hwnd && IsDescendant(parent, hwnd);
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return (w && w->isChild()) ? w->id : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* w = Find(parent);
  if (!w || !proc) return FALSE;
  // Every descendant, each child followed by its own children.
  std::vector<HWND> all;
  // The stack is filled in reverse so children pop in list order, giving a depth-first order. For
  // example, children A (with A1) and B give A, A1, B.
  std::vector<HWND> pending(w->children.rbegin(), w->children.rend());
  while (!pending.empty()) {
    HWND h = pending.back();
    pending.pop_back();
    all.push_back(h);
    if (Window* k = Find(h)) pending.insert(pending.end(), k->children.rbegin(), k->children.rend());
  }
  // The list is fixed before any callback. Windows created by callbacks are not visited, destroyed
  // ones are skipped, and a FALSE from the callback stops the walk.
  for (HWND h : all) {
    if (Find(h) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------

void SetWindowText(HWND hwnd, LPCSTR text) {
  // A null text is sent as an empty string.
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int bufferSize) {
  if (!buffer || bufferSize <= 0) return 0;
  // The buffer starts empty so a window that ignores WM_GETTEXT leaves no stale text.
  buffer[0] = 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// ---------------------------------------------------------------------------------------------
// Window longs
// ---------------------------------------------------------------------------------------------

namespace {

LONG_PTR* ExtraSlot(Window& w, int offset) {
  // Only non-negative multiples of four are valid. For example, offset 8 is slot 2. An offset past
  // the slots gives nullptr.
  if (offset < 0 || offset % 4 != 0) return nullptr;
  auto slot = static_cast<std::size_t>(offset / 4);
  return slot < w.extra.size() ? &w.extra[slot] : nullptr;
}

}  // namespace

LONG_PTR GetWindowLong(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID: return w->isChild() ? w->id : reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->isChild() ? w->parent : w->owner);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_USERDATA: return w->userData;
    // Any other index is a byte offset into the class's extra slots. An invalid one reads as 0.
    default: {
      LONG_PTR* slot = ExtraSlot(*w, index);
      return slot ? *slot : 0;
    }
  }
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  // The old value is read through GetWindowLong before any change, so every branch returns what
  // was there.
  LONG_PTR old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      // A null procedure is ignored, so a window never loses its procedure.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_STYLE: {
      DWORD keep = WS_VISIBLE | WS_CHILD;   // ShowWindow and SetParent own these bits
      w->style = (static_cast<DWORD>(value) & ~keep) | (w->style & keep);
      break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_ID:
      // The ID belongs to children only, and the owner to top-level windows only. Other calls
      // leave the window unchanged but still return the old value.
      if (w->isChild()) w->id = static_cast<int>(value);
      break;
    case GWL_HWNDPARENT:
      if (!w->isChild()) w->owner = TopLevelOf(reinterpret_cast<HWND>(value));
      break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_USERDATA: w->userData = value; break;
    default: {
      LONG_PTR* slot = ExtraSlot(*w, index);
      // An invalid offset returns 0 without writing.
      if (!slot) return 0;
      *slot = value;
    }
  }
  return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  // Word offsets must be even. The slot is the offset rounded down to four, and the shift is 0 or
  // 16. For example, index 6 is the upper 16 bits of slot 1's low 32 bits.
  if (!w || index < 0 || index % 2 != 0) return 0;
  LONG_PTR* slot = ExtraSlot(*w, index - index % 4);
  if (!slot) return 0;
  return static_cast<WORD>((static_cast<std::uint64_t>(*slot) >> ((index % 4) * 8)) & 0xFFFF);
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = Find(hwnd);
  if (!w || index < 0 || index % 2 != 0) return 0;
  LONG_PTR* slot = ExtraSlot(*w, index - index % 4);
  if (!slot) return 0;
  int shift = (index % 4) * 8;
  WORD old = static_cast<WORD>((static_cast<std::uint64_t>(*slot) >> shift) & 0xFFFF);
  auto bits = static_cast<std::uint64_t>(*slot);
  // Only the 16 bits at `shift` are replaced. The rest of the slot keeps its bits.
  bits = (bits & ~(std::uint64_t{0xFFFF} << shift)) | (static_cast<std::uint64_t>(value) << shift);
  *slot = static_cast<LONG_PTR>(bits);
  return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallProc(proc, hwnd, message, wParam, lParam);
}
