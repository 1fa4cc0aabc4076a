/*
 * Provides the shared pieces of the dialog tests: a single Record that RecordingProc fills, and
 * three small control classes (button, edit, label) whose per-window data hangs off the core
 * window state. SetUp resets the core, installs the fake clock and a 640 by 480 headless display,
 * registers the classes and clears the Record, and TearDown undoes this, clearing the idle hook
 * before the reset. Tests load templates with Module, make owners with Frame, and feed keys with
 * Press, which runs Pump after each key event.
 */
#include "dialogs_fixture.h"

#include <memory>

#include "platform/core/window_state.h"
#include "platform/dialogs/module.h"

namespace dialogs_test {

Record& Recorded() {
  // A function-local static lives across tests, so SetUp assigns a fresh Record to it each time.
  static Record r;
  return r;
}

LRESULT RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Record& r = Recorded();
  r.messages.push_back(message);
  switch (message) {
    case WM_INITDIALOG:
      r.initFocus = reinterpret_cast<HWND>(wParam);
      r.initParam = lParam;
      return r.initAnswer;
    case WM_COMMAND:
      // Each command is logged as id, notification code and control handle, and when the id equals
      // endOnCommand the dialog ends with that id.
      r.commands.push_back({LOWORD(wParam), HIWORD(wParam), lParam});
      if (r.endOnCommand == LOWORD(wParam)) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

namespace {

struct ControlState : telvane::core::WindowState {
  WPARAM check = 0;
  int selections = 0;
  HFONT font = nullptr;
};

// State is made on first use and handed to the core, which owns it from then on; later calls
// return the same object.
ControlState& StateOf(HWND hwnd) {
  auto* s = static_cast<ControlState*>(telvane::core::GetWindowState(hwnd));
  if (!s) {
    telvane::core::SetWindowState(hwnd, std::make_unique<ControlState>());
    s = static_cast<ControlState*>(telvane::core::GetWindowState(hwnd));
  }
  return *s;
}

// The low four style bits hold the button kind, for example BS_RADIOBUTTON.
DWORD Kind(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F; }

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      switch (Kind(hwnd)) {
        case BS_DEFPUSHBUTTON: return DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
      }
    case BM_SETSTYLE: {
      auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
      // BM_SETSTYLE replaces only those four kind bits and keeps the rest of the style.
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~0x0Fu) | (wParam & 0x0F)));
      return 0;
    }
    case BM_SETCHECK: StateOf(hwnd).check = wParam; return 0;
    case BM_GETCHECK: return static_cast<LRESULT>(StateOf(hwnd).check);
    case BM_CLICK:
      // A click is reported to the parent as BN_CLICKED, with the control id in the low word and
      // the button handle in lParam.
      SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), BN_CLICKED),
                  reinterpret_cast<LPARAM>(hwnd));
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* msg = reinterpret_cast<MSG*>(lParam);
      // A multiline edit asks for all keys only for a Return key-down, so the dialog passes it on
      // instead of acting on Return itself.
      if ((GetWindowLong(hwnd, GWL_STYLE) & ES_MULTILINE) && msg && msg->message == WM_KEYDOWN &&
          msg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case EM_SETSEL: ++StateOf(hwnd).selections; return 0;
    case WM_SETFONT: StateOf(hwnd).font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(StateOf(hwnd).font);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_STATIC;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void Register(const char* name, WNDPROC proc) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  // CS_GLOBALCLASS lets the controls in module-loaded dialogs find these classes.
  wc.style = CS_GLOBALCLASS;
  RegisterClass(&wc);
}

}  // namespace

void RegisterTestClasses() {
  Register("TestButton", ButtonProc);
  Register("TestEdit", EditProc);
  Register("TestLabel", LabelProc);
}

int SelectionRequests(HWND edit) { return StateOf(edit).selections; }

void DialogFixture::SetUp() {
  // The reset comes first so the clock, display and classes that follow are not cleared again.
  telvane::core::ResetForTests();
  telvane::core::SetClock(&clock_);
  auto display = std::make_unique<telvane::display::HeadlessDisplay>(SIZE{640, 480});
  display_ = display.get();
  telvane::core::InstallDisplay(std::move(display));
  RegisterTestClasses();
  Recorded() = Record{};
}

void DialogFixture::TearDown() {
  telvane::core::SetIdleHook({});
  telvane::core::ResetForTests();
  telvane::core::SetClock(nullptr);
}

HINSTANCE DialogFixture::Module(const std::string& script) {
  const telvane::dialogs::EmbeddedScript source{"test.rc", script, {}};
  return telvane::dialogs::LoadModuleFromScripts(std::span(&source, 1));
}

HWND DialogFixture::Frame(const char* title) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TestFrame";
  RegisterClass(&wc);   // once per test; later calls fail harmlessly
  return CreateWindow("TestFrame", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 450, nullptr, nullptr,
                      nullptr, nullptr);
}

void DialogFixture::Pump(HWND dialog, HACCEL table, HWND target) {
  MSG msg;
  // PeekMessage with PM_REMOVE drains the queue without waiting; the loop returns once it is empty
  // or at WM_QUIT.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    // Accelerators are tried before dialog navigation, and only messages neither consumes are
    // translated and dispatched.
    if (table && TranslateAccelerator(target, table, &msg)) continue;
    if (dialog && IsDialogMessage(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void DialogFixture::Press(int vk, unsigned char ch, HWND dialog, HACCEL table, HWND target) {
  display_->key(vk, true, ch);
  // Pumping after both the key-down and the key-up lets each be handled before the next event
  // arrives.
  Pump(dialog, table, target);
  display_->key(vk, false, 0);
  Pump(dialog, table, target);
}

}  // namespace dialogs_test
