// Dialog windows from templates: the dialog class, modeless and modal creation, EndDialog and
// the default dialog procedure.
#include <memory>

#include "platform/core/window.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/module.h"
#include "platform/gdi/gdi.h"

namespace telvane::dialogs {
namespace {

// This is the "#<number>" form that CreateWindowEx gives integer class names, so the atom 32770
// and this string reach the same class.
constexpr char kDialogClass[] = "#32770";

void EnsureDialogClass() {
  WNDCLASS wc;
  // The class is registered once. Later calls find it and return.
  if (GetClassInfo(nullptr, kDialogClass, &wc)) return;
  wc = WNDCLASS{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = DefDlgProc;
  // DLGWINDOWEXTRA reserves the window longs used for DWL_DLGPROC and DWL_MSGRESULT.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = kDialogClass;
  RegisterClass(&wc);
}

RECT ToPixels(int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  // Dialog units are converted to pixels with no dialog given, so the conversion uses
  // MapDialogRect's behaviour for a null window.
  MapDialogRect(nullptr, &r);
  return r;
}

HFONT CreateTemplateFont(const DialogTemplate& t) {
  if (t.pointSize <= 0) return nullptr;
  // Points at the screen's 96 pixels per inch; dialog fonts are bold, like the system font.
  int height = -((t.pointSize * 96 + 36) / 72);
  return CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, t.faceName.c_str());
}

bool CreateControls(HWND dialog, const DialogTemplate& t, HINSTANCE instance, HFONT font) {
  for (const ControlTemplate& c : t.controls) {
    RECT r = ToPixels(c.x, c.y, c.cx, c.cy);
    HWND control = CreateWindowEx(0, c.className.c_str(), c.text.c_str(), c.style, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, dialog,
                                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id)), instance, nullptr);
    if (!control) return false;
    // For a static icon control, the text names an icon resource. A missing icon leaves the
    // control empty.
    if ((c.style & 0x0F) == SS_ICON && SameResourceName(c.className, "STATIC")) {
      if (HICON icon = LoadIcon(instance, c.text.c_str()))
        SendMessage(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    // Controls get the dialog font with FALSE, so they do not repaint now. The first failed
    // control ends the loop with false.
    if (font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return true;
}

// The top-level window that owns `hwnd` (itself when it is not a child).
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// Creates the dialog, its controls, and runs WM_INITDIALOG. A modal frame is attached before
// WM_INITDIALOG so that EndDialog works from there.
HWND CreateFromTemplate(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param,
                        ModalFrame* modal) {
  const DialogTemplate* t = FindDialogTemplate(instance, name);
  if (!t) return nullptr;
  EnsureDialogClass();

  // Frame: the template gives the client area, relative to the parent's client area (a child
  // dialog) or to the owner's (a pop-up; the screen with DS_ABSALIGN or without an owner).
  const DWORD style = t->style;
  const DWORD exStyle = (style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  RECT r = ToPixels(t->x, t->y, t->cx, t->cy);
  // Pop-ups without DS_ABSALIGN are placed relative to the owner's client origin. Children are
  // already relative to the parent.
  if (!(style & WS_CHILD) && parent && !(style & DS_ABSALIGN)) {
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    r.left += origin.x;
    r.right += origin.x;
    r.top += origin.y;
    r.bottom += origin.y;
  }
  // The template rectangle is the client area. This grows it to the full window rectangle for the
  // style.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  const char* cls = t->className.empty() ? kDialogClass : t->className.c_str();
  HWND dialog = CreateWindowEx(exStyle, cls, t->caption.c_str(), style & ~WS_VISIBLE, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, parent, nullptr, instance,
                               reinterpret_cast<LPVOID>(param));
  if (!dialog) return nullptr;

  // The state and DWL_DLGPROC are attached only after CreateWindowEx returns. During creation
  // messages, DefDlgProc finds no procedure and uses its default handling.
  auto owned = std::make_unique<DialogState>();
  DialogState* state = owned.get();
  state->modal = modal;
  state->font = CreateTemplateFont(*t);
  core::SetWindowState(dialog, std::move(owned));
  SetWindowLong(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

  // Controls, in template order (which is the tab order).
  if (state->font) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  // Any control that fails destroys the whole dialog, and creation returns nullptr.
  if (!CreateControls(dialog, *t, instance, state->font)) {
    DestroyWindow(dialog);
    return nullptr;
  }

  // Initialisation: the procedure learns the first tab stop; TRUE asks us to focus it.
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // The procedure may destroy the dialog or call EndDialog here. A destroyed dialog yields
  // nullptr; an ended one is still returned for DialogBoxParam to tear down.
  LRESULT focusIt = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  // The default button found among the controls becomes the starting answer to DM_GETDEFID.
  if (HWND def = CurrentDefaultButton(dialog)) state->defaultId = GetDlgCtrlID(def);
  if (focusIt && first) SetDialogFocus(dialog, first);
  RememberFocus(dialog);

  // Modal dialogs are shown by DialogBoxParam once the owner is disabled, not here.
  if ((style & WS_VISIBLE) && !modal) ShowWindow(dialog, SW_SHOW);
  if (style & DS_SYSMODAL) SetSysModalWindow(dialog);
  return dialog;
}

}  // namespace

DialogState::~DialogState() {
  // The template font lives exactly as long as the state, which the window destroys after
  // WM_NCDESTROY.
  if (font) DeleteObject(font);
}

// dynamic_cast gives nullptr for windows whose state is not a DialogState, so non-dialogs have no
// dialog state.
DialogState* StateOf(HWND dialog) { return dynamic_cast<DialogState*>(core::GetWindowState(dialog)); }

}  // namespace telvane::dialogs

using namespace telvane::dialogs;

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, parent, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
  return CreateFromTemplate(instance, templateName, parent, proc, initParam, nullptr);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
  HWND ownerTop = TopLevelOf(owner);
  ModalFrame frame;
  HWND dialog = CreateFromTemplate(instance, templateName, ownerTop, proc, initParam, &frame);
  // -1 is returned only when creation failed without EndDialog. An EndDialog inside WM_INITDIALOG
  // still returns its result.
  if (!dialog && !frame.ended) return -1;

  // The owner is disabled only if it was enabled, so it is re-enabled only in that case.
  const bool disableOwner = ownerTop && IsWindowEnabled(ownerTop);
  if (disableOwner) EnableWindow(ownerTop, FALSE);
  if (dialog && IsWindow(dialog) && !frame.ended) {
    ShowWindow(dialog, SW_SHOW);
    if (GetActiveWindow() != dialog) SetActiveWindow(dialog);
    // The loop ends on EndDialog or when the dialog is destroyed. IsDialogMessage takes dialog
    // keys before normal dispatch.
    telvane::core::RunModalLoop([&] { return frame.ended || !IsWindow(dialog); },
                                [dialog](MSG& msg) { return IsDialogMessage(dialog, &msg) != FALSE; });
  }

  // The owner comes back before the dialog goes, so that it is the one activated.
  if (disableOwner && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
  if (dialog && IsWindow(dialog)) {
    // Only the dialog itself is cleared as the system-modal window.
    if (GetSysModalWindow() == dialog) SetSysModalWindow(nullptr);
    ShowWindow(dialog, SW_HIDE);
    if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
    DestroyWindow(dialog);
  } else if (ownerTop && IsWindow(ownerTop)) {
    SetActiveWindow(ownerTop);
  }
  return frame.result;
}

BOOL EndDialog(HWND dialog, int result) {
  DialogState* state = StateOf(dialog);
  if (!state) return FALSE;
  if (state->modal) {
    // Only the modal frame is marked. DialogBoxParam's loop notices `ended` and destroys the
    // dialog.
    state->modal->ended = true;
    state->modal->result = result;
  }
  return TRUE;
}

namespace {

// Messages whose answer is the dialog procedure's return value itself, not DWL_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // WM_CTLCOLOR answers with a brush, and WM_INITDIALOG with the focus request.
  return message == WM_CTLCOLOR || message == WM_INITDIALOG;
}

void EraseBackground(HWND dialog, HDC hdc) {
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessage(dialog, WM_CTLCOLOR, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(dialog)));
  // Without a brush from WM_CTLCOLOR, the background is white.
  if (!brush) brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT client;
  GetClientRect(dialog, &client);
  FillRect(hdc, &client, brush);
}

void MoveFocusByMessage(HWND dialog, WPARAM wParam, LPARAM lParam) {
  // A nonzero LOWORD(lParam) means wParam is the target handle. Otherwise wParam nonzero means the
  // previous tab item, zero the next.
  HWND target = LOWORD(static_cast<std::uintptr_t>(lParam))
                    ? reinterpret_cast<HWND>(wParam)
                    : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
  if (target && IsChild(dialog, target)) SetDialogFocus(dialog, target);
}

}  // namespace

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLong(dialog, DWL_DLGPROC))) {
    // DWL_MSGRESULT is cleared first, so a procedure that returns TRUE without setting it answers
    // 0.
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    LRESULT answer = proc(dialog, message, wParam, lParam);
    if (AnswersDirectly(message)) {
      // A zero WM_CTLCOLOR answer falls through to default handling. WM_INITDIALOG always returns
      // the procedure's value.
      if (answer || message == WM_INITDIALOG) return answer;
    } else if (answer) {
      return IsWindow(dialog) ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
    }
    // If the procedure destroyed the dialog, no default handling runs.
    if (!IsWindow(dialog)) return 0;
  }
  switch (message) {
    case WM_ERASEBKGND:
      EraseBackground(dialog, reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_CLOSE:
      // Closing becomes an IDCANCEL command, with the cancel button's handle, or nullptr if there
      // is none.
      SendMessage(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(dialog);
      return 0;
    case WM_ACTIVATE:
      // On deactivation the focused control is remembered. On activation it is restored only when
      // focus is not already inside the dialog.
      if (LOWORD(wParam) == WA_INACTIVE) {
        RememberFocus(dialog);
      } else if (!IsChild(dialog, GetFocus())) {
        RestoreFocus(dialog);
        // A dialog without a control that can take the focus (a message box without buttons)
        // takes the keys itself.
        if (!IsChild(dialog, GetFocus())) SetFocus(dialog);
      }
      return 0;
    case WM_NEXTDLGCTL:
      MoveFocusByMessage(dialog, wParam, lParam);
      return 0;
    case WM_GETFONT: {
      DialogState* state = StateOf(dialog);
      return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    case DM_GETDEFID: {
      DialogState* state = StateOf(dialog);
      // The ID is in the low word and DC_HASDEFID in the high word. Zero means no default button.
      return state && state->defaultId ? MAKELONG(static_cast<WORD>(state->defaultId), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      if (DialogState* state = StateOf(dialog)) {
        state->defaultId = static_cast<int>(wParam);
        // An ID of 0 clears the default button.
        SetDefaultButton(dialog, wParam ? GetDlgItem(dialog, static_cast<int>(wParam)) : nullptr);
      }
      return TRUE;
    case WM_INITDIALOG:
      // Reached only without a dialog procedure: no request to focus the first tab stop.
      return FALSE;
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}
