// The dialog manager: keyboard navigation between a dialog's controls (Tab, arrows within
// groups, Enter, Escape, mnemonics) and the focus and default push button bookkeeping.
#include <cctype>
#include <string>

#include "platform/core/window.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/dialogs.h"

namespace telvane::dialogs {

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
  return out;
}

HWND DirectChild(HWND dialog, HWND hwnd) {
  while (hwnd && hwnd != dialog) {
    HWND parent = GetParent(hwnd);
    // The first ancestor whose parent is the dialog counts only with WS_CHILD set; the dialog
    // itself, or a window outside it, gives nullptr.
    if (parent == dialog) return (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? hwnd : nullptr;
    hwnd = parent;
  }
  return nullptr;
}

LRESULT DialogCode(HWND control, MSG* msg) {
  // Without a message both wParam and lParam are 0.
  return SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

std::string WindowTextOf(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  // Room for the terminator is made, then the string is cut to the count GetWindowText copied, so
  // a text shorter than its reported length leaves no trailing NULs.
  text.resize(static_cast<std::size_t>(GetWindowText(hwnd, text.data(), length + 1)));
  return text;
}

bool IsUsable(HWND control) {
  auto style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
  // Only the control's own style bits are read, not those of its parents.
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The upper-case letter after a single '&' in a control's text; 0 when there is none.
char MnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A doubled '&' is a literal ampersand and is skipped: "Save && &Close" gives 'C'; a '&' as
    // the last character gives 0.
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// A label (static text or group box) names the control that follows it in tab order; a button
// is pressed; anything else takes the focus.
bool HandleMnemonic(HWND dialog, char key) {
  char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  if (!wanted) return false;
  std::vector<HWND> children = ChildrenOf(dialog);
  if (children.empty()) return false;
  HWND focus = DirectChild(dialog, GetFocus());
  // Defaults to the last index so that, when the focus is not on a child, the search begins at the
  // first child.
  std::size_t start = children.size() - 1;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i] == focus) start = i;
  }
  // Going up to the full count tries the focused control last, so pressing one mnemonic again
  // moves on to the next control that shares it.
  for (std::size_t step = 1; step <= children.size(); ++step) {
    HWND c = children[(start + step) % children.size()];
    if (!IsUsable(c)) continue;
    LRESULT code = DialogCode(c);
    bool isStatic = (code & DLGC_STATIC) != 0;
    bool isButton = (code & (DLGC_BUTTON | DLGC_RADIOBUTTON)) != 0 || IsPushButton(code);
    if (!isStatic && !isButton) continue;
    // A label with SS_NOPREFIX shows its '&' literally and so has no mnemonic.
    if (isStatic && (StyleOf(c) & SS_NOPREFIX)) continue;
    if (MnemonicOf(WindowTextOf(c)) != wanted) continue;
    // The low four bits of a button's style are its type; labels and group boxes hand the focus to
    // the next tab stop after them.
    if (isStatic || (StyleOf(c) & 0x0F) == BS_GROUPBOX) {
      if (HWND next = GetNextDlgTabItem(dialog, c, FALSE)) SetDialogFocus(dialog, next);
    } else {
      SetDialogFocus(dialog, c);
      SendMessage(c, BM_CLICK, 0, 0);
    }
    return true;
  }
  return false;
}

void PressDefault(HWND dialog) {
  if (HWND button = CurrentDefaultButton(dialog)) {
    // A disabled default button only beeps and no command is sent.
    if (!IsWindowEnabled(button)) {
      MessageBeep(0);
      return;
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
    return;
  }
  // With no default button, IDOK goes out with the IDOK control, or nullptr when there is none.
  SendMessage(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

bool HandleKeyDown(HWND dialog, MSG* msg) {
  LRESULT code = DialogCode(msg->hwnd, msg);
  if (code & DLGC_WANTMESSAGE) return false;
  HWND focus = GetFocus();
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      // GetKeyState is negative while Shift is down, so Shift+Tab moves backwards.
      if (HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0)) SetDialogFocus(dialog, next);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      HWND next = GetNextDlgGroupItem(dialog, focus, back);
      // GetNextDlgGroupItem returns the starting control when nothing else in the group is usable,
      // so nothing moves; a radio button reached by an arrow is clicked, so the selection follows
      // the focus.
      if (next && next != DirectChild(dialog, focus)) {
        SetDialogFocus(dialog, next);
        if (DialogCode(next) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
      }
      return true;
    }
    case VK_RETURN:
      PressDefault(dialog);
      return true;
    case VK_ESCAPE:
      SendMessage(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    default:
      return false;
  }
}

// Plain characters act as mnemonics while the focus is on a button or a label, which have no
// use for them.
bool HandleChar(HWND dialog, MSG* msg) {
  LRESULT code = DialogCode(msg->hwnd, msg);
  if (code & (DLGC_WANTMESSAGE | DLGC_WANTCHARS)) return false;
  bool onButton = (code & (DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_STATIC)) != 0 || IsPushButton(code);
  // Only 0x21 to 0xFF act as mnemonics; space and control characters stay with the control.
  if (!onButton || msg->wParam < 0x21 || msg->wParam > 0xFF) return false;
  return HandleMnemonic(dialog, static_cast<char>(msg->wParam));
}

// The controls that navigation may land on, in order, starting after `from`.
template <typename Accept>
HWND Step(const std::vector<HWND>& order, HWND from, bool previous, Accept accept) {
  if (order.empty()) return nullptr;
  const std::size_t n = order.size();
  // When `from` is not in the list, forward starts at n-1 so the first step lands on index 0, and
  // backward starts at 0 so it lands on n-1.
  std::size_t at = previous ? 0 : n - 1;   // so that the first step lands on the first/last one
  for (std::size_t i = 0; i < n; ++i) {
    if (order[i] == from) at = i;
  }
  // `from` itself is offered last, at step n, so it is only returned when nothing else qualifies.
  for (std::size_t step = 1; step <= n; ++step) {
    std::size_t i = previous ? (at + n - step) % n : (at + step) % n;
    if (accept(order[i])) return order[i];
  }
  return nullptr;
}

}  // namespace

void SetDialogFocus(HWND dialog, HWND control) {
  if (!control) return;
  LRESULT code = DialogCode(control);
  DialogState* state = StateOf(dialog);
  // Focus on a push button makes it the default; focus elsewhere gives the default back to the
  // defaultId control when that is a push button, or to none.
  if (IsPushButton(code)) {
    SetDefaultButton(dialog, control);
  } else if (state) {
    HWND home = state->defaultId ? GetDlgItem(dialog, state->defaultId) : nullptr;
    if (home && !IsPushButton(DialogCode(home))) home = nullptr;
    SetDefaultButton(dialog, home);
  }
  SetFocus(control);
  // Selects the whole text: from 0 to 0x7FFF.
  if (code & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
  if (state) state->lastFocus = control;
}

void RememberFocus(HWND dialog) {
  DialogState* state = StateOf(dialog);
  if (!state) return;
  HWND focus = GetFocus();
  // The dialog itself is excluded, so lastFocus only ever names a descendant.
  if (focus && focus != dialog && IsChild(dialog, focus)) state->lastFocus = focus;
}

void RestoreFocus(HWND dialog) {
  DialogState* state = StateOf(dialog);
  HWND target = state ? state->lastFocus : nullptr;
  // The remembered control may since have been destroyed, moved out of the dialog, hidden or
  // disabled (judged by its direct-child ancestor); the first tab stop is taken instead.
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsUsable(DirectChild(dialog, target)))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target) SetFocus(target);
}

HWND CurrentDefaultButton(HWND dialog) {
  for (HWND c : ChildrenOf(dialog)) {
    // The first child answering DLGC_DEFPUSHBUTTON, in creation order.
    if (DialogCode(c) & DLGC_DEFPUSHBUTTON) return c;
  }
  return nullptr;
}

void SetDefaultButton(HWND dialog, HWND button) {
  HWND current = CurrentDefaultButton(dialog);
  // No-op when nothing changes; the TRUE argument asks both buttons to repaint with their new
  // style.
  if (current == button) return;
  if (current) SendMessage(current, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (button) SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

}  // namespace telvane::dialogs

using namespace telvane::dialogs;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog)) return nullptr;
  // A null or foreign control gives nullptr here, which Step treats as starting before the first
  // child.
  HWND from = DirectChild(dialog, control);
  HWND found = Step(ChildrenOf(dialog), from, previous != FALSE, [](HWND c) {
    return IsUsable(c) && (GetWindowLong(c, GWL_STYLE) & WS_TABSTOP);
  });
  // When no other tab stop is usable, `from` comes back unchanged, possibly nullptr.
  return found ? found : from;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog)) return nullptr;
  HWND from = DirectChild(dialog, control);
  std::vector<HWND> children = ChildrenOf(dialog);
  if (!from) return nullptr;
  // The group of `from`: back to the control that starts it (WS_GROUP, or the first control),
  // forward to the one before the next start.
  std::size_t at = 0;
  while (children[at] != from) ++at;
  // Walks back to the control with WS_GROUP or to index 0, whichever comes first.
  std::size_t first = at;
  while (first > 0 && !(GetWindowLong(children[first], GWL_STYLE) & WS_GROUP)) --first;
  // end is exclusive: the next WS_GROUP control starts another group.
  std::size_t end = at + 1;
  while (end < children.size() && !(GetWindowLong(children[end], GWL_STYLE) & WS_GROUP)) ++end;
  std::vector<HWND> group(children.begin() + static_cast<std::ptrdiff_t>(first),
                          children.begin() + static_cast<std::ptrdiff_t>(end));
  // Within a group, any usable control qualifies, whether or not it has WS_TABSTOP.
  HWND found = Step(group, from, previous != FALSE, [](HWND c) { return IsUsable(c); });
  return found ? found : from;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  // Only here is FALSE returned for a real message; every message for the dialog or a descendant
  // yields TRUE.
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  bool handled = false;
  switch (msg->message) {
    case WM_KEYDOWN: handled = HandleKeyDown(dialog, msg); break;
    case WM_CHAR: handled = HandleChar(dialog, msg); break;
    case WM_SYSCHAR: {
      LRESULT code = DialogCode(msg->hwnd, msg);
      // Alt+key mnemonics work whatever control holds the focus, unless it wants the message.
      handled = !(code & DLGC_WANTMESSAGE) && HandleMnemonic(dialog, static_cast<char>(msg->wParam));
      break;
    }
    default: break;
  }
  if (!handled) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  // A dispatched message may have destroyed the dialog, hence the check before recording the
  // focus.
  if (IsWindow(dialog)) RememberFocus(dialog);
  return TRUE;
}
