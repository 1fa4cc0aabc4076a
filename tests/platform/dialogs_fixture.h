// A small world for dialog tests: the headless screen, a virtual clock, and stand-in control
// classes whose WM_GETDLGCODE answers are those of the real controls, so that the dialog
// manager is tested on its own.
//
//   "TestButton": push buttons (DLGC_DEFPUSHBUTTON / DLGC_UNDEFPUSHBUTTON by BS_ style, which
//                 BM_SETSTYLE changes), check boxes and radio buttons (DLGC_BUTTON /
//                 DLGC_RADIOBUTTON) with BM_SETCHECK/BM_GETCHECK; BM_CLICK notifies BN_CLICKED.
//   "TestEdit":   DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS; with ES_MULTILINE it also
//                 wants Enter (DLGC_WANTALLKEYS for VK_RETURN). Remembers EM_SETSEL and
//                 WM_SETFONT.
//   "TestLabel":  DLGC_STATIC.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/display/headless/headless_display.h"

namespace dialogs_test {

struct Command {
  WORD id;
  WORD code;
  LPARAM lParam;
};

// What the recording dialog procedure saw.
struct Record {
  std::vector<Command> commands;
  std::vector<UINT> messages;
  HWND initFocus = nullptr;
  LPARAM initParam = 0;
  LRESULT initAnswer = TRUE;
  int endOnCommand = -1;   // EndDialog(dialog, id) when this command arrives
};
Record& Recorded();

// Records everything; answers WM_INITDIALOG with Recorded().initAnswer; ends a modal dialog on
// Recorded().endOnCommand.
LRESULT RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterTestClasses();
int SelectionRequests(HWND edit);   // how many EM_SETSEL the edit received

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A module from script text.
  HINSTANCE Module(const std::string& script);
  // Dispatches everything pending the way the client's loop does: the accelerator table (when
  // given) for `target`, then the dialog manager of `dialog`, then ordinary dispatch.
  void Pump(HWND dialog, HACCEL table = nullptr, HWND target = nullptr);
  // A key press and release with the given character, then Pump.
  void Press(int vk, unsigned char ch, HWND dialog, HACCEL table = nullptr, HWND target = nullptr);
  void Hold(int vk) { display_->key(vk, true, 0); }
  void Release(int vk) { display_->key(vk, false, 0); }
  int Id(HWND h) { return h ? GetDlgCtrlID(h) : 0; }
  // A visible overlapped window of a plain class, to own or hold dialogs.
  HWND Frame(const char* title);

  telvane::core::VirtualClock clock_;
  telvane::display::HeadlessDisplay* display_ = nullptr;
};

}  // namespace dialogs_test
