// What a dialog window keeps beside its window longs, and the helpers the dialog files share.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.h"
#include "platform/core/window_state.h"

namespace telvane::dialogs {

// The state of one modal loop; it lives on DialogBoxParam's stack, so it outlives the dialog.
struct ModalFrame {
  bool ended = false;
  int result = 0;
};

struct DialogState : core::WindowState {
  ~DialogState() override;

  ModalFrame* modal = nullptr;   // set while DialogBoxParam runs this dialog
  HWND lastFocus = nullptr;      // the control to give the focus back to
  int defaultId = 0;             // the dialog's own default push button; 0 for none
  HFONT font = nullptr;          // the template's FONT, owned by the dialog; 0: system font
};

// The state of a dialog made by CreateDialogParam; nullptr for any other window.
DialogState* StateOf(HWND dialog);

// The direct children of a window, in creation (template) order.
std::vector<HWND> ChildrenOf(HWND parent);
// `hwnd` or the ancestor of it that is a direct child of `dialog`; nullptr if it is neither.
HWND DirectChild(HWND dialog, HWND hwnd);
// The control's answer to WM_GETDLGCODE for the message (or for none).
LRESULT DialogCode(HWND control, MSG* msg = nullptr);
// The window's whole text.
std::string WindowTextOf(HWND hwnd);
// Visible and enabled by its own style bits (also while the dialog itself is hidden).
bool IsUsable(HWND control);

// Moves the focus to a control the way the dialog manager does: the default push button
// follows, and an edit field's text is selected.
void SetDialogFocus(HWND dialog, HWND control);
// Remembers the focused control of the dialog, if the focus is inside it.
void RememberFocus(HWND dialog);
// Gives the focus back to the remembered control, or the first tab stop.
void RestoreFocus(HWND dialog);
// The push button that is the default now (it answers DLGC_DEFPUSHBUTTON); nullptr if none.
HWND CurrentDefaultButton(HWND dialog);
// Makes `button` the default push button (nullptr: none), plain-styling the previous one.
void SetDefaultButton(HWND dialog, HWND button);

}  // namespace telvane::dialogs
