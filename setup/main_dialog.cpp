// The main dialog ZSETUP: its set-up, look and destruction. Its commands are in
// main_commands.cpp.
#include "kit/kit.h"
#include "setup/globals.h"
#include "setup/main_commands.h"
#include "setup/main_list.h"
#include "setup/type_table.h"
#include "setup/user_table.h"
#include "setup/zsetup.h"

namespace {

// Places the frame centred on the screen, puts the dialog at the frame's client origin and
// sizes the frame around it.
void PlaceFrame(HWND dialog) {
  telvane::setup::CentreOnScreen(hWndFrame, dialog);

  SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT client;
  GetClientRect(dialog, &client);
  AdjustWindowRect(&client, static_cast<DWORD>(GetWindowLong(hWndFrame, GWL_STYLE)), FALSE);
  SetWindowPos(hWndFrame, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER);
}

void InitMainDialog(HWND dialog) {
  hDlgMain = dialog;
  MainBrush.create(telvane::setup::kSetupGrey);
  PlaceFrame(dialog);

  // The lists
  if (!LoadUserTable(dialog) || !LoadTypeTable(dialog)) {
    SetupFailed = TRUE;
    return;
  }
  if (UserTable.count() > 0) {
    SendDlgItemMessage(dialog, IDC_LIST, LB_SETCURSEL, 0, 0);
  } else {
    telvane::setup::EnableEditButtons(FALSE);
  }

  ShowWindow(GetDlgItem(dialog, IDC_PANEL), SW_HIDE);
  SetFocus(GetDlgItem(dialog, IDC_LIST));
  RemovedUsers.release();
}

void PaintMainDialog(HWND dialog) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(dialog, &ps);
  for (int id : {IDC_LIST, IDC_ADD, IDC_DELETE, IDC_MODIFY, IDC_SAVE, IDC_CANCEL, IDC_EXIT}) {
    DrawFrame3D(dialog, hdc, id, 2, 1);
  }
  DrawFrame3D(dialog, hdc, IDC_SWITCH, 1, 0);
  DrawFrame3D(dialog, hdc, IDC_TITLE, 1, 0);
  DrawPanel3D(dialog, hdc, IDC_PANEL);
  EndPaint(dialog, &ps);
}

// Every control, and the dialog itself, on the fixed light grey; the brush is aligned with the
// dialog's client origin.
LRESULT ColourMainControl(HWND dialog, HDC hdc) {
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  UnrealizeObject(MainBrush.handle());
  SetBrushOrg(hdc, origin.x, origin.y);
  return MainBrush.ctlColor(hdc);
}

void MeasureListItem(HWND dialog, MEASUREITEMSTRUCT* item) {
  HDC hdc = GetDC(dialog);
  TEXTMETRIC metrics;
  GetTextMetrics(hdc, &metrics);
  ReleaseDC(dialog, hdc);
  item->itemHeight =
      static_cast<UINT>(metrics.tmHeight + metrics.tmExternalLeading + metrics.tmInternalLeading + 2);
}

void MainCommand(WORD id, WORD code) {
  switch (id) {
    case IDC_ADD:
    case IDC_MODIFY:
      OpenEditDialog(id);
      break;
    case IDC_LIST:
      if (code == LBN_DBLCLK) OpenEditDialog(id);
      break;
    case IDC_DELETE:
      DeleteSelectedEntry();
      break;
    case IDC_SAVE:
      SaveList();
      break;
    case IDC_SWITCH:
      SwitchList();
      break;
    case IDC_EXIT:
      ExitSetup();
      break;
    case IDC_CANCEL:
    case IDCANCEL:
      LeaveSetup();
      break;
    default:   // Enter (IDOK) among them
      break;
  }
}

void DestroyMainDialog() {
  MainBrush.destroy();
  UserTable.release();
  TypeTable.release();
  RemovedUsers.release();
  PostQuitMessage(0);
}

}  // namespace

LRESULT ZSETUP(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitMainDialog(dialog);
      return FALSE;   // the focus is set
    case WM_CTLCOLOR:
      return ColourMainControl(dialog, reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      PaintMainDialog(dialog);
      return TRUE;
    case WM_MEASUREITEM:
      MeasureListItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      DrawButton3D(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      MainCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      DestroyMainDialog();
      return TRUE;
    default:
      return FALSE;
  }
}
