// Dialog creation, dialog units, the modal loop, DefDlgProc and the item helpers.
#include "dialogs_fixture.h"

using namespace dialogs_test;

namespace {

// Dialog units become pixels with base units 8 by 16, doubling both axes, so SHEET's 210 by 198
// becomes 420 by 396. FONTED adds a template font and DS_SYSMODAL; NOBUTTONS holds only a disabled
// edit; BROKEN names an unregistered class.
constexpr const char* kScript = R"(
SHEET DIALOG 0, 0, 210, 198
STYLE WS_CHILD | WS_VISIBLE
BEGIN
  CONTROL "", 100, "TestEdit",   WS_TABSTOP, 27, 7, 133, 47
  CONTROL "", 101, "TestEdit",   WS_TABSTOP, 27, 60, 133, 8
  CONTROL "Number", 102, "TestLabel", 0, 1, 1, 10, 8
  CONTROL "a", 103, "TestButton", BS_RADIOBUTTON | WS_TABSTOP, 1, 80, 20, 10
  CONTROL "b", 104, "TestButton", BS_RADIOBUTTON, 1, 90, 20, 10
  CONTROL "c", 105, "TestButton", BS_RADIOBUTTON, 1, 100, 20, 10
  CONTROL "x", 106, "TestButton", BS_CHECKBOX | WS_TABSTOP, 1, 110, 20, 10
END

BOX DIALOG 20, 10, 100, 60
STYLE WS_POPUP | WS_CAPTION
CAPTION "Box"
BEGIN
  CONTROL "OK", 1, "TestButton", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 40, 30, 14
  CONTROL "Cancel", 2, "TestButton", BS_PUSHBUTTON | WS_TABSTOP, 50, 40, 30, 14
END

FONTED DIALOG 0, 0, 50, 50
STYLE WS_POPUP | DS_SYSMODAL
FONT 8, "Helv"
BEGIN
  CONTROL "", 1, "TestEdit", WS_TABSTOP, 1, 1, 10, 10
END

NOBUTTONS DIALOG 0, 0, 60, 30
STYLE WS_POPUP | WS_BORDER
BEGIN
  CONTROL "text", 403, "TestEdit", WS_TABSTOP | WS_DISABLED, 1, 1, 50, 20
END

BROKEN DIALOG 0, 0, 10, 10
BEGIN
  CONTROL "", 1, "NoSuchClass", 0, 0, 0, 5, 5
END
)";

class Dialogs : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // Each test loads a fresh module from kScript after the base SetUp has reset the core and
    // registered the control classes.
    module_ = Module(kScript);
  }
  HINSTANCE module_ = nullptr;
};

}  // namespace

TEST_F(Dialogs, BaseUnitsComeFromTheSystemFont) {
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
  RECT r{0, 0, 210, 198};
  // x is scaled by 8/4 and y by 16/8, so {3, 5, 27, 9} becomes {6, 10, 54, 18}.
  MapDialogRect(nullptr, &r);
  EXPECT_EQ(r.right, 420);
  EXPECT_EQ(r.bottom, 396);
  RECT odd{3, 5, 27, 9};
  MapDialogRect(nullptr, &odd);
  EXPECT_EQ(odd.left, 6);
  EXPECT_EQ(odd.top, 10);
  EXPECT_EQ(odd.right, 54);
  EXPECT_EQ(odd.bottom, 18);
}

TEST_F(Dialogs, ChildDialogIsLaidOutInPixels) {
  HWND frame = Frame("Frame");
  HWND sheet = CreateDialog(module_, "Sheet", frame, RecordingProc);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(GetParent(sheet), frame);
  EXPECT_TRUE(IsWindowVisible(sheet));
  RECT client;
  GetClientRect(sheet, &client);
  EXPECT_EQ(client.right, 420);
  EXPECT_EQ(client.bottom, 396);
  RECT item;
  GetWindowRect(GetDlgItem(sheet, 100), &item);
  POINT topLeft{item.left, item.top};
  ScreenToClient(sheet, &topLeft);
  // Item 100 at dialog units (27, 7), size 133 by 47, doubles to pixels (54, 14), size 266 by 94.
  EXPECT_EQ(topLeft.x, 54);
  EXPECT_EQ(topLeft.y, 14);
  EXPECT_EQ(item.right - item.left, 266);
  EXPECT_EQ(item.bottom - item.top, 94);
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(sheet, 101)), 101);
  EXPECT_EQ(GetDlgItem(sheet, 999), nullptr);
}

TEST_F(Dialogs, UnknownTemplateOrControlClassFails) {
  EXPECT_EQ(CreateDialog(module_, "NoSuchDialog", nullptr, RecordingProc), nullptr);
  // One control of an unknown class makes the whole dialog fail, and DialogBox reports a missing
  // template as -1.
  EXPECT_EQ(CreateDialog(module_, "Broken", nullptr, RecordingProc), nullptr);
  EXPECT_EQ(DialogBox(module_, "NoSuchDialog", nullptr, RecordingProc), -1);
}

TEST_F(Dialogs, ItemTextNumbersAndChecks) {
  HWND frame = Frame("Frame");
  HWND sheet = CreateDialog(module_, "Sheet", frame, RecordingProc);
  ASSERT_NE(sheet, nullptr);

  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  };
  // Unsigned parsing rejects a minus sign, surrounding spaces are accepted, and a value past the
  // range fails with 0: 4294967296 unsigned and 2147483648 signed.
  const Case cases[] = {
      {"42", FALSE, TRUE, 42},          {" -17 ", TRUE, TRUE, static_cast<UINT>(-17)},
      {"-17", FALSE, FALSE, 0},         {"12a", TRUE, FALSE, 0},
      {"", TRUE, FALSE, 0},             {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},  {"2147483648", TRUE, FALSE, 0},
      {"-2147483648", TRUE, TRUE, 0x80000000u}, {"+5", TRUE, TRUE, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemText(sheet, 101, c.text);
    // Starting at 2, which is neither TRUE nor FALSE, shows that every call writes the flag.
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(sheet, 101, &translated, c.isSigned), c.value);
    EXPECT_EQ(translated, c.translated);
  }

  // With the signed flag the value is formatted as -5 rather than as its unsigned form.
  SetDlgItemInt(sheet, 101, static_cast<UINT>(-5), TRUE);
  char buffer[16];
  EXPECT_EQ(GetDlgItemText(sheet, 101, buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "-5");
  SetDlgItemInt(sheet, 101, 4000000000u, FALSE);
  GetDlgItemText(sheet, 101, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "4000000000");
  EXPECT_EQ(GetDlgItemText(sheet, 999, buffer, sizeof buffer), 0);
  // An unknown item gives a count of 0 and leaves the buffer holding an empty string.
  EXPECT_STREQ(buffer, "");

  // Only the named button in 103 to 105 is checked and the rest of that range are cleared; 106 is
  // outside the range and untouched.
  CheckRadioButton(sheet, 103, 105, 104);
  EXPECT_EQ(IsDlgButtonChecked(sheet, 103), 0u);
  EXPECT_EQ(IsDlgButtonChecked(sheet, 104), 1u);
  EXPECT_EQ(IsDlgButtonChecked(sheet, 105), 0u);
  CheckRadioButton(sheet, 103, 105, 105);
  EXPECT_EQ(IsDlgButtonChecked(sheet, 104), 0u);
  EXPECT_EQ(IsDlgButtonChecked(sheet, 106), 0u);   // outside the range
  CheckDlgButton(sheet, 106, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(sheet, 106), 1u);
  EXPECT_EQ(SendDlgItemMessage(sheet, 106, BM_GETCHECK, 0, 0), 1);
}

namespace {

LRESULT AnsweringProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLOR:
      return 0x1234;   // stands for a brush
    case WM_USER + 7:
      // The answer is put in the DWL_MSGRESULT slot and TRUE marks the message handled, so
      // SendMessage returns 99 instead of TRUE.
      SetWindowLong(dialog, DWL_MSGRESULT, 99);
      return TRUE;
    default:
      return RecordingProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

TEST_F(Dialogs, DefDlgProcAsksTheDialogProcedureFirst) {
  HWND frame = Frame("Frame");
  HWND sheet = CreateDialog(module_, "Sheet", frame, AnsweringProc);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(SendMessage(sheet, WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(GetDlgItem(sheet, 100))), 0x1234);
  EXPECT_EQ(SendMessage(sheet, WM_USER + 7, 0, 0), 99);
  EXPECT_EQ(GetWindowLong(sheet, DWL_DLGPROC), reinterpret_cast<LONG_PTR>(&AnsweringProc));
  SetWindowLong(sheet, DWL_USER, 4242);
  EXPECT_EQ(GetWindowLong(sheet, DWL_USER), 4242);

  Recorded().commands.clear();
  // DefDlgProc turns WM_CLOSE into a WM_COMMAND with IDCANCEL for the dialog procedure.
  SendMessage(sheet, WM_CLOSE, 0, 0);
  ASSERT_EQ(Recorded().commands.size(), 1u);
  EXPECT_EQ(Recorded().commands[0].id, IDCANCEL);
  EXPECT_TRUE(IsWindow(sheet));   // closing only asks: the procedure decides
}

TEST_F(Dialogs, FocusComesBackToTheLastControl) {
  HWND frame = Frame("Frame");
  SetActiveWindow(frame);
  HWND sheet = CreateDialog(module_, "Sheet", frame, RecordingProc);
  ASSERT_NE(sheet, nullptr);
  // With lParam TRUE, wParam is the handle of the control to move to, and the dialog remembers it.
  SendMessage(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(sheet, 101)), TRUE);
  SetFocus(frame);
  ASSERT_NE(GetFocus(), GetDlgItem(sheet, 101));
  SendMessage(sheet, WM_SETFOCUS, 0, 0);   // what the frame passes on when it gets the focus
  EXPECT_EQ(GetFocus(), GetDlgItem(sheet, 101));
}

namespace {

// These globals are shared between TickingProc and the test below, which resets the tick count and
// the flag before each run.
HWND gModalDialog = nullptr;
int gTicks = 0;
bool gOwnerEnabledDuringLoop = true;

LRESULT TickingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    ++gTicks;
    // The flag stays true only if the owner was enabled on every tick.
    gOwnerEnabledDuringLoop = gOwnerEnabledDuringLoop && IsWindowEnabled(hwnd);
    if (gTicks == 3) {
      // The modal box is the active window during the loop, so the third tick ends it with 42.
      gModalDialog = GetActiveWindow();
      EndDialog(gModalDialog, 42);
    }
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(Dialogs, ModalLoopKeepsDispatchingTimersAndDisablesTheOwner) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TickingProc;
  wc.lpszClassName = "Ticking";
  RegisterClass(&wc);
  HWND owner = CreateWindow("Ticking", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
  SetActiveWindow(owner);
  ASSERT_NE(SetTimer(owner, 1, 1000, nullptr), 0u);
  gTicks = 0;
  gOwnerEnabledDuringLoop = true;
  int idle = 0;
  telvane::core::SetIdleHook([&] {
    if (++idle > 100) {   // the timer never came: end the box instead of waiting for ever
      EndDialog(GetActiveWindow(), -99);
      return true;
    }
    // Each idle pass moves the fake clock 1000 ms on, the timer's full period, so every pass lets
    // one WM_TIMER fire.
    clock_.advance(1000);
    return true;
  });

  EXPECT_EQ(DialogBox(module_, "Box", owner, RecordingProc), 42);
  EXPECT_EQ(gTicks, 3);
  // The owner was disabled while the loop ran, and afterwards it is enabled and active again.
  EXPECT_FALSE(gOwnerEnabledDuringLoop);
  EXPECT_FALSE(IsWindow(gModalDialog));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(Dialogs, ModalDialogEndsFromItsKeys) {
  HWND owner = Frame("Owner");
  SetActiveWindow(owner);
  // Escape becomes a WM_COMMAND with IDCANCEL, and RecordingProc ends the box with that id.
  Recorded().endOnCommand = IDCANCEL;
  bool pressed = false;
  telvane::core::SetIdleHook([&] {
    if (pressed) return false;
    pressed = true;
    display_->key(VK_ESCAPE, true, 0x1B);
    display_->key(VK_ESCAPE, false, 0);
    return true;
  });
  // The last argument reaches WM_INITDIALOG as lParam, which RecordingProc stores as initParam.
  EXPECT_EQ(DialogBoxParam(module_, "BOX", owner, RecordingProc, 5), IDCANCEL);
  EXPECT_EQ(Recorded().initParam, 5);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Dialogs, EndDialogDuringInitDialogNeverShowsTheBox) {
  HWND owner = Frame("Owner");
  Recorded().initAnswer = TRUE;
  struct Ender {
    static LRESULT Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_INITDIALOG) {
        EndDialog(dialog, 7);
        return TRUE;
      }
      return RecordingProc(dialog, message, wParam, lParam);
    }
  };
  // The idle hook returns false in every case.
  telvane::core::SetIdleHook([] { return false; });
  // Ending the box inside WM_INITDIALOG makes DialogBox return 7 and leaves the owner enabled.
  EXPECT_EQ(DialogBox(module_, "Box", owner, Ender::Proc), 7);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Dialogs, TemplateFontGoesToEveryControlAndSysModalTakesTheScreen) {
  HWND plain = CreateDialog(module_, "Box", nullptr, RecordingProc);
  ASSERT_NE(plain, nullptr);
  // Box has no FONT line, so the dialog answers 0.
  EXPECT_EQ(SendMessage(plain, WM_GETFONT, 0, 0), 0);   // the system font
  EXPECT_EQ(GetSysModalWindow(), nullptr);

  HWND fonted = CreateDialog(module_, "Fonted", nullptr, RecordingProc);
  ASSERT_NE(fonted, nullptr);
  LRESULT font = SendMessage(fonted, WM_GETFONT, 0, 0);
  EXPECT_NE(font, 0);
  // The template font is sent to each control, and the test edit stores it through WM_SETFONT, so
  // both give the same handle.
  EXPECT_EQ(SendDlgItemMessage(fonted, 1, WM_GETFONT, 0, 0), font);
  EXPECT_EQ(GetSysModalWindow(), fonted);
  DestroyWindow(fonted);
  // DS_SYSMODAL made Fonted the system-modal window, and destroying it clears that role.
  EXPECT_NE(GetSysModalWindow(), fonted);
}

TEST_F(Dialogs, BoxWithoutAFocusableControlGetsTheKeysItself) {
  HWND owner = Frame("Owner");
  SetActiveWindow(owner);
  struct KeyEnder {
    static LRESULT Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
      if (message == WM_KEYDOWN) EndDialog(dialog, 1);
      // The procedure answers TRUE only for WM_INITDIALOG and FALSE for every other message.
      return message == WM_INITDIALOG;
    }
  };
  int idle = 0;
  telvane::core::SetIdleHook([&] {
    if (++idle == 1) {
      display_->key('A', true, 'a');
      display_->key('A', false, 0);
    } else if (idle > 20) {
      EndDialog(GetActiveWindow(), -99);   // the key never arrived
    }
    return true;
  });
  // NoButtons' only control is disabled and cannot take the focus, so the key reaches the dialog's
  // own procedure, which ends the box with 1.
  EXPECT_EQ(DialogBox(module_, "NoButtons", owner, KeyEnder::Proc), 1);
}
