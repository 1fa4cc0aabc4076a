/*
 * MessageBox measures the text and button labels, creates a centred pop-up of kMessageBoxClass,
 * attaches a BoxState and adds one push button per answer. It then disables the owner and runs a
 * modal loop until Finish marks the state done. Clicks arrive as BN_CLICKED, closing and Escape
 * map to escapeAnswer, and PreTranslate answers keys aimed at the box or its buttons before they
 * are dispatched. Afterwards the owner, the system-modal window and the focus are restored and the
 * box is destroyed.
 */
#include "platform/controls/SystemMessageBox.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/control_util.h"
#include "platform/controls/controls.h"
#include "platform/controls/paint.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {

namespace {

constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kButtonGap = 12;

// The id is both the button's control id and the value MessageBox returns for it.
struct Answer {
  int id;
  const char* label;
};

// The low four type bits pick the button set; an unknown value falls back to a single OK.
std::vector<Answer> AnswersFor(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// Bits 4 to 7 pick the icon; any other value shows none.
HICON IconFor(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONEXCLAMATION: return LoadIcon(nullptr, IDI_EXCLAMATION);
    case MB_ICONHAND: case MB_ICONQUESTION: case MB_ICONASTERISK:
      return LoadIcon(nullptr, IDI_APPLICATION);
    default: return nullptr;
  }
}

struct BoxState final : core::WindowState {
  std::string text;
  HICON icon = nullptr;
  RECT textRect{};
  std::vector<HWND> buttons;
  int escapeAnswer = 0;   // 0: Escape does nothing
  // Read only once done is set; done is set once by Finish.
  int result = 0;
  bool done = false;
};

BoxState* Box(HWND hwnd) { return StateOf<BoxState>(hwnd); }

// The first answer wins; later calls find done already set and change nothing.
void Finish(HWND box, int result) {
  if (BoxState* s = Box(box); s && !s->done) {
    s->result = result;
    s->done = true;
    // Wakes the modal loop even when the answer came from outside its own dispatching.
    PostMessage(box, WM_NULL, 0, 0);
  }
}

void OnPaint(HWND hwnd, BoxState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillSolid(hdc, rc, kWhite);
  if (s.icon) DrawIcon(hdc, kMargin, kMargin, s.icon);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, kBlack);
  RECT r = s.textRect;
  DrawText(hdc, s.text.c_str(), static_cast<int>(s.text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  EndPaint(hwnd, &ps);
}

LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BoxState* s = Box(hwnd);
  // Messages sent during CreateWindow arrive before the state is attached and take the default
  // path.
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: OnPaint(hwnd, *s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND:
      // Each button's control id is its answer id, so the low word is the result itself.
      if (HIWORD(wParam) == BN_CLICKED) Finish(hwnd, LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      // Without an escape answer the close request is swallowed, so the box cannot be closed
      // without choosing a button.
      if (s->escapeAnswer) Finish(hwnd, s->escapeAnswer);
      return 0;
    case WM_SETFOCUS:
      // The first button is the default one after AddButtons' rotation.
      if (!s->buttons.empty()) SetFocus(s->buttons.front());
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// The button that Enter presses: the focused push button, else the default one.
HWND EnterTarget(HWND box, const BoxState& s) {
  HWND focus = GetFocus();
  if (std::find(s.buttons.begin(), s.buttons.end(), focus) != s.buttons.end()) return focus;
  for (HWND b : s.buttons) {
    if ((GetWindowLong(b, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) return b;
  }
  (void)box;
  return s.buttons.empty() ? nullptr : s.buttons.front();
}

void MoveFocus(const BoxState& s, int step) {
  if (s.buttons.empty()) return;
  const auto it = std::find(s.buttons.begin(), s.buttons.end(), GetFocus());
  const int n = static_cast<int>(s.buttons.size());
  const int at = it == s.buttons.end() ? 0 : static_cast<int>(it - s.buttons.begin());
  // Wraps both ways: with 3 buttons and focus on index 0, a step of -1 gives ((-1 % 3) + 3) % 3 =
  // 2, the last button.
  SetFocus(s.buttons[static_cast<std::size_t>(((at + step) % n + n) % n)]);
}

// The box's own keyboard: answered before the message reaches a button.
bool PreTranslate(HWND box, MSG& msg) {
  // Only key presses aimed at the box or one of its children are considered; returning true keeps
  // the key from the button.
  if (msg.message != WM_KEYDOWN || (msg.hwnd != box && !IsChild(box, msg.hwnd))) return false;
  BoxState* s = Box(box);
  if (!s) return false;
  switch (msg.wParam) {
    case VK_RETURN:
      // BM_CLICK makes the button send BN_CLICKED, so Enter ends the box through the same path as
      // a mouse click.
      if (HWND target = EnterTarget(box, *s)) SendMessage(target, BM_CLICK, 0, 0);
      return true;
    case VK_ESCAPE:
      // Escape is consumed even when it answers nothing.
      if (s->escapeAnswer) Finish(box, s->escapeAnswer);
      return true;
    case VK_TAB: MoveFocus(*s, KeyDown(VK_SHIFT) ? -1 : 1); return true;
    case VK_LEFT: case VK_UP: MoveFocus(*s, -1); return true;
    case VK_RIGHT: case VK_DOWN: MoveFocus(*s, 1); return true;
    default: return false;
  }
}

struct Layout {
  SIZE client{};
  RECT textRect{};
  int buttonWidth = 0;
  int buttonHeight = 0;
  int buttonsTop = 0;
};

Layout Measure(const std::string& text, bool hasIcon, const std::vector<Answer>& answers) {
  Layout l;
  // A memory DC measures with the same system font the box paints with.
  HDC hdc = CreateCompatibleDC(nullptr);
  // Wrap width is two thirds of the screen minus both margins, never below 200: a 640-pixel screen
  // gives 426 - 32 = 394.
  const int maxTextWidth = std::max(200, GetSystemMetrics(SM_CXSCREEN) * 2 / 3 - 2 * kMargin);
  RECT r{0, 0, maxTextWidth, 0};
  TEXTMETRIC tm;
  // Fallback metrics used when no memory DC could be created.
  tm.tmHeight = 16;
  tm.tmAveCharWidth = 8;
  if (hdc) {
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    GetTextMetrics(hdc, &tm);
    for (const Answer& a : answers) {
      // The low word of GetTextExtent is the width; 24 pixels of padding are added around each
      // label.
      l.buttonWidth = std::max(l.buttonWidth, static_cast<int>(LOWORD(GetTextExtent(hdc, a.label, static_cast<int>(std::char_traits<char>::length(a.label))))) + 24);
    }
    DeleteDC(hdc);
  }
  // At least ten average characters wide, e.g. 80 pixels with an 8-pixel average.
  l.buttonWidth = std::max(l.buttonWidth, 10 * tm.tmAveCharWidth);
  l.buttonHeight = tm.tmHeight + 12;
  const int textLeft = kMargin + (hasIcon ? kIconSize + kMargin : 0);
  const int textWidth = r.right - r.left;
  // An empty text still reserves one line of height.
  const int textHeight = std::max(static_cast<int>(r.bottom - r.top), tm.tmHeight);
  const int contentHeight = std::max(textHeight, hasIcon ? kIconSize : 0);
  // Centres the text against the icon: a 16-high line beside a 32-pixel icon gives textTop = 16 +
  // 8 = 24.
  const int textTop = kMargin + (contentHeight - textHeight) / 2;
  l.textRect = RECT{textLeft, textTop, textLeft + textWidth, textTop + textHeight};
  const int n = static_cast<int>(answers.size());
  const int buttonsWidth = n * l.buttonWidth + (n - 1) * kButtonGap;
  // Wide enough for the wider of the text row and the button row: three 80-pixel buttons give 3*80
  // + 2*12 + 32 = 296.
  l.client.cx = std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
  l.buttonsTop = kMargin + contentHeight + kMargin;
  l.client.cy = l.buttonsTop + l.buttonHeight + kMargin;
  return l;
}

HWND CreateBox(HWND owner, LPCSTR caption, const Layout& l) {
  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER | WS_SYSMENU;
  RECT outer{0, 0, l.client.cx, l.client.cy};
  // Grows the rectangle by caption and border so the client area keeps the measured size.
  AdjustWindowRect(&outer, style, FALSE);
  const int w = outer.right - outer.left;
  const int h = outer.bottom - outer.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  return CreateWindow(kMessageBoxClass, caption ? caption : "", style, x, y, w, h, owner, nullptr, nullptr, nullptr);
}

void AddButtons(HWND box, BoxState& s, const Layout& l, const std::vector<Answer>& answers, UINT type) {
  const int n = static_cast<int>(answers.size());
  const int total = n * l.buttonWidth + (n - 1) * kButtonGap;
  int x = (l.client.cx - total) / 2;
  // Bits 8 to 11 give the default button's index, capped at the last button: 0x100 picks the
  // second button.
  const int defaultIndex = std::min(n - 1, static_cast<int>((type & 0x0F00) >> 8));
  for (int i = 0; i < n; ++i) {
    const DWORD kind = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND b = CreateWindow("BUTTON", answers[static_cast<std::size_t>(i)].label,
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, x, l.buttonsTop, l.buttonWidth,
                          l.buttonHeight, box, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(answers[static_cast<std::size_t>(i)].id)),
                          nullptr, nullptr);
    if (b) s.buttons.push_back(b);
    x += l.buttonWidth + kButtonGap;
  }
  if (defaultIndex > 0 && defaultIndex < static_cast<int>(s.buttons.size())) {
    // Rotation puts the default button first so it takes the initial focus; Yes, No, Cancel with
    // default 1 become No, Cancel, Yes in focus order.
    std::rotate(s.buttons.begin(), s.buttons.begin() + defaultIndex, s.buttons.end());
  }
}

// Cancel where present, OK when it is the only button; otherwise 0, so for Yes/No or
// Abort/Retry/Ignore Escape and close do nothing.
int EscapeAnswerFor(const std::vector<Answer>& answers) {
  for (const Answer& a : answers) {
    if (a.id == IDCANCEL) return IDCANCEL;
  }
  return answers.size() == 1 && answers.front().id == IDOK ? IDOK : 0;
}

}  // namespace

void RegisterMessageBoxClass() { RegisterControlClass(kMessageBoxClass, BoxProc, 0); }

std::string MessageBoxText(HWND box) {
  const BoxState* s = Box(box);
  // Any window without a BoxState answers an empty string.
  return s ? s->text : std::string();
}

}  // namespace telvane::controls

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  using namespace telvane::controls;
  const std::vector<Answer> answers = AnswersFor(type);
  auto state = std::make_unique<BoxState>();
  state->text = text ? text : "";
  state->icon = IconFor(type);
  state->escapeAnswer = EscapeAnswerFor(answers);
  const Layout layout = Measure(state->text, state->icon != nullptr, answers);
  state->textRect = layout.textRect;

  HWND box = CreateBox(owner, caption, layout);
  // A box that cannot be created answers 0, as controls.h promises.
  if (!box) return 0;
  BoxState& s = *state;
  // The reference stays valid after the move because the window now owns the same object;
  // AddButtons fills its button list.
  telvane::core::SetWindowState(box, std::move(state));
  AddButtons(box, s, layout, answers, type);

  HWND previousFocus = GetFocus();
  // Only an owner that was enabled beforehand is enabled again afterwards.
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  HWND previousSysModal = nullptr;
  const bool systemModal = (type & MB_SYSTEMMODAL) != 0;
  // The previous system-modal window is kept so it can be reinstated.
  if (systemModal) previousSysModal = SetSysModalWindow(box);
  ShowWindow(box, SW_SHOW);
  if (!s.buttons.empty()) SetFocus(s.buttons.front());
  UpdateWindow(box);

  // The loop ends when an answer is given or the state is gone with the window; PreTranslate sees
  // each message before dispatch.
  telvane::core::RunModalLoop([box] {
    BoxState* bs = Box(box);
    return !bs || bs->done;
  }, [box](MSG& msg) { return PreTranslate(box, msg); });

  BoxState* left = Box(box);
  // A box destroyed without an answer returns 0.
  const int result = left && left->done ? left->result : 0;
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (systemModal) SetSysModalWindow(previousSysModal);
  if (IsWindow(box)) DestroyWindow(box);
  // Focus returns only to a window that still exists.
  if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
  return result;
}
