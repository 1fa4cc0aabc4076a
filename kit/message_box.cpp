#include "kit/message_box.h"

#include <algorithm>
#include <cstring>

#include "kit/colour_scheme.h"
#include "kit/dialog_brush.h"
#include "kit/dialog_geometry.h"
#include "kit/draw3d.h"
#include "platform/controls/controls.h"
#include "platform/core/window.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/module.h"
#include "platform/gdi/gdi.h"
#include "resources/resources.h"

namespace {

constexpr int kMaxButtons = 3;

// What one open box holds; it lives on ShowMessageBox's stack, so boxes opened while another is
// showing keep their own.
struct MessageBoxState {
  char text[256] = {};
  char labels[kMaxButtons][16] = {};
  int count = 0;
  int defaultButton = 0;
  int systemModal = 0;
  HWND previousSystemModal = nullptr;
  telvane::kit::DialogBrush brush;
};

// Copies at most size - 1 bytes and always ends the copy.
void CopyBounded(char* dest, std::size_t size, const char* src, std::size_t length) {
  const std::size_t n = std::min(length, size - 1);
  std::memcpy(dest, src, n);
  dest[n] = '\0';
}

// "Read|Cancel" -> labels "Read" and "Cancel", count 2. Labels past the third are dropped.
void SplitLabels(const char* list, MessageBoxState* box) {
  if (!list || !*list) return;
  const char* start = list;
  for (;;) {
    const char* end = std::strchr(start, '|');
    const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
    CopyBounded(box->labels[box->count], sizeof box->labels[0], start, length);
    ++box->count;
    if (!end || box->count == kMaxButtons) break;
    start = end + 1;
  }
}

// The module to load the template from: the owner's, or the kit's own when the owner's has none.
HINSTANCE TemplateModule(HWND owner) {
  auto module = owner ? reinterpret_cast<HINSTANCE>(GetWindowLong(owner, GWL_HINSTANCE)) : nullptr;
  if (module && telvane::dialogs::FindDialogTemplate(module, "ZelkMsgBox")) return module;
  return telvane::resources::ProgramModule({"kit.rc"});
}

// The text control is disabled, so that it takes neither the focus nor clicks (a click on it
// reaches the box). A disabled edit draws its text in grey, which the darker scheme's face would
// swallow, so the control's painting is taken over: the text in black on the box's background,
// each line centred, lines broken between words and inside words too wide for a line.
WNDPROC g_editProc = nullptr;

constexpr UINT kTextFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

// The text control's text as its lines break, in the DC (whose font becomes the control's).
std::string LaidOutText(HWND control, HDC hdc, int width) {
  if (auto font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0))) SelectObject(hdc, font);
  char text[256] = {};
  GetWindowText(control, text, sizeof text);
  return telvane::kit::BreakLongWords(hdc, text, width);
}

LRESULT MessageTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return CallWindowProc(g_editProc, hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessage(GetParent(hwnd), WM_CTLCOLOR, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
  FillRect(hdc, &client, brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const std::string text = LaidOutText(hwnd, hdc, client.right);
  SetTextColor(hdc, kTextColour);
  SetBkMode(hdc, TRANSPARENT);
  DrawText(hdc, text.c_str(), -1, &client, kTextFormat);
  EndPaint(hwnd, &ps);
  return 0;
}

MessageBoxState* StateOf(HWND box) { return reinterpret_cast<MessageBoxState*>(GetWindowLong(box, DWL_USER)); }

void MoveControlTo(HWND control, int x, int y) {
  SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One button sits in the middle slot; two sit symmetrically about the middle; three stay where
// the template puts them.
void PlaceButtons(HWND box, int count) {
  HWND first = GetDlgItem(box, IDC_MSGBOX_BUTTON1);
  HWND second = GetDlgItem(box, IDC_MSGBOX_BUTTON2);
  HWND third = GetDlgItem(box, IDC_MSGBOX_BUTTON3);
  const RECT r1 = telvane::kit::ControlRectInClient(box, first);
  const RECT r2 = telvane::kit::ControlRectInClient(box, second);
  const RECT r3 = telvane::kit::ControlRectInClient(box, third);
  if (count == 1) {
    MoveControlTo(first, r2.left, r2.top);
  } else if (count == 2) {
    MoveControlTo(first, r1.left + (r1.right - r1.left) / 2, r1.top);
    MoveControlTo(second, r3.left - (r3.right - r3.left) / 2, r2.top);
  }
}

void MoveDown(HWND box, int id, int by) {
  HWND control = GetDlgItem(box, id);
  const RECT r = telvane::kit::ControlRectInClient(box, control);
  MoveControlTo(control, r.left, r.top + by);
}

void Grow(HWND window, int by) {
  RECT r;
  GetWindowRect(window, &r);
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + by, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes room for every line of the text: the text control, the panel and the box grow by what
// the lines need beyond the template's room, as far as the screen allows, and the buttons move
// down with the bottom of the box.
void FitText(HWND box) {
  HWND text = GetDlgItem(box, IDC_MSGBOX_TEXT);
  RECT room;
  GetClientRect(text, &room);
  HDC hdc = GetDC(text);
  const std::string lines = LaidOutText(text, hdc, room.right);
  RECT needed{0, 0, room.right, 0};
  DrawText(hdc, lines.c_str(), -1, &needed, kTextFormat | DT_CALCRECT);
  ReleaseDC(text, hdc);
  RECT outer;
  GetWindowRect(box, &outer);
  const int spare = GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top);
  const int extra = std::min(needed.bottom - room.bottom, spare);
  if (extra <= 0) return;
  Grow(box, extra);
  Grow(text, extra);
  Grow(GetDlgItem(box, IDC_MSGBOX_PANEL), extra);
  for (int id = IDC_MSGBOX_BUTTON1; id <= IDC_MSGBOX_BUTTON3; ++id) MoveDown(box, id, extra);
}

void LabelButtons(HWND box, const MessageBoxState& state) {
  for (int i = 0; i < kMaxButtons; ++i) {
    HWND button = GetDlgItem(box, IDC_MSGBOX_BUTTON1 + i);
    if (i < state.count) {
      SetWindowText(button, state.labels[i]);
    } else {
      ShowWindow(button, SW_HIDE);
    }
  }
}

// Returns whether the dialog manager should give the focus to the first tab stop.
bool OnInitDialog(HWND box, MessageBoxState* state) {
  SetWindowLong(box, DWL_USER, reinterpret_cast<LONG_PTR>(state));
  state->brush.create(CurrentColourScheme().face);
  if (state->systemModal) state->previousSystemModal = SetSysModalWindow(box);
  telvane::kit::CentreOnScreen(box);
  PlaceButtons(box, state->count);
  LabelButtons(box, *state);

  if (state->count > 0) {
    if (state->defaultButton >= 1 && state->defaultButton <= state->count) {
      SendDlgItemMessage(box, IDC_MSGBOX_BUTTON1 + state->defaultButton - 1, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
    }
  } else if (!SetTimer(box, kMessageBoxTimer, kMessageBoxTimeoutMs, nullptr)) {
    // The notice still shows its text below; it then waits for a key press or a click.
    MessageBox(box, "Too many timers", "Telvane", MB_ICONEXCLAMATION | MB_OK);
  }

  HWND text = GetDlgItem(box, IDC_MSGBOX_TEXT);
  auto editProc = reinterpret_cast<WNDPROC>(SetWindowLong(text, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MessageTextProc)));
  if (editProc != MessageTextProc) g_editProc = editProc;
  ShowWindow(text, SW_SHOW);
  ShowWindow(GetDlgItem(box, IDC_MSGBOX_PANEL), SW_HIDE);
  EnableWindow(text, FALSE);
  SetWindowText(text, state->text);
  FitText(box);
  telvane::kit::CentreOnScreen(box);

  // The first button takes the focus. Without buttons no control takes it: the box keeps it
  // itself, so that the first key press reaches it.
  if (state->count > 0) return true;
  SetFocus(box);
  return false;
}

void OnPaint(HWND box, const MessageBoxState& state) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(box, &ps);
  DrawPanel3D(box, hdc, IDC_MSGBOX_PANEL);
  DrawFrame3D(box, hdc, IDC_MSGBOX_TITLE, 1, 0);
  for (int i = 0; i < state.count; ++i) DrawFrame3D(box, hdc, IDC_MSGBOX_BUTTON1 + i, 2, 1);
  EndPaint(box, &ps);
}

// A key press, a click or the timer ends a box without buttons; a box with buttons waits for one.
bool OnPassingInput(HWND box, const MessageBoxState& state) {
  if (state.count != 0) return false;
  KillTimer(box, kMessageBoxTimer);
  EndDialog(box, 1);
  return true;
}

void OnCommand(HWND box, const MessageBoxState& state, WPARAM wParam) {
  const int id = LOWORD(wParam);
  if (id >= IDC_MSGBOX_BUTTON1 && id < IDC_MSGBOX_BUTTON1 + state.count && HIWORD(wParam) == BN_CLICKED) {
    EndDialog(box, id - IDC_MSGBOX_BUTTON1 + 1);
  } else if (state.count == 0 && (id == IDOK || id == IDCANCEL)) {
    // Enter and Escape reach a box without buttons as these commands: a key press like any other.
    OnPassingInput(box, state);
  } else if (id == IDCANCEL) {
    EndDialog(box, 0);
  }
}

void OnDestroy(HWND box, MessageBoxState* state) {
  KillTimer(box, kMessageBoxTimer);
  if (state->systemModal && GetSysModalWindow() == box) {
    SetSysModalWindow(IsWindow(state->previousSystemModal) ? state->previousSystemModal : nullptr);
  }
  state->brush.destroy();
}

}  // namespace

std::string telvane::kit::BreakLongWords(HDC hdc, std::string_view text, int width) {
  auto widthOf = [hdc](std::string_view part) {
    return static_cast<int>(LOWORD(GetTextExtent(hdc, part.data(), static_cast<int>(part.size()))));
  };
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \r\n", at), text.size());
    if (end == at) {
      out += text[at++];
      continue;
    }
    std::string_view word = text.substr(at, end - at);
    while (word.size() > 1 && widthOf(word) > width) {
      std::size_t fits = 1;
      while (fits < word.size() && widthOf(word.substr(0, fits + 1)) <= width) ++fits;
      // After a separator the rest of a path reads on; one at the very start would stand alone.
      const std::size_t separator = word.substr(0, fits).find_last_of("/\\");
      const std::size_t cut = separator != std::string_view::npos && separator > 0 ? separator + 1 : fits;
      out.append(word.substr(0, cut));
      out += "\r\n";
      word.remove_prefix(cut);
    }
    out.append(word);
    at = end;
  }
  return out;
}

int ShowMessageBox(HWND owner, int defaultButton, LPCSTR text, LPCSTR buttons, int systemModal) {
  MessageBoxState state;
  SplitLabels(buttons, &state);
  if (text) CopyBounded(state.text, sizeof state.text, text, std::strlen(text));
  state.defaultButton = defaultButton;
  state.systemModal = systemModal;
  const int result = DialogBoxParam(TemplateModule(owner), "ZelkMsgBox", owner, ZMSGBOX,
                                    reinterpret_cast<LPARAM>(&state));
  // A box that could not be made was not answered: nothing the caller would act on.
  return result < 0 ? 0 : result;
}

LRESULT ZMSGBOX(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    return OnInitDialog(box, reinterpret_cast<MessageBoxState*>(lParam)) ? TRUE : FALSE;
  }
  MessageBoxState* state = StateOf(box);
  if (!state) return FALSE;
  switch (message) {
    case WM_CTLCOLOR:
      return state->brush.ctlColor(reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      OnPaint(box, *state);
      return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return OnPassingInput(box, *state) ? TRUE : FALSE;
    case WM_TIMER:
      return wParam == kMessageBoxTimer && OnPassingInput(box, *state) ? TRUE : FALSE;
    case WM_COMMAND:
      OnCommand(box, *state, wParam);
      return TRUE;
    case WM_DESTROY:
      OnDestroy(box, state);
      SetWindowLong(box, DWL_USER, 0);
      return TRUE;
    default:
      return FALSE;
  }
}
