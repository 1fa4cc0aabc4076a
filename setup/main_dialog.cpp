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

// hDlgMain is set first because MainList and EnableEditButtons find the list through it during
// loading.
void InitMainDialog(HWND dialog) {
  hDlgMain = dialog;
  MainBrush.create(telvane::setup::kSetupGrey);
  telvane::kit::PlaceFrameAroundDialog(hWndFrame, dialog);

  // The lists
  if (!LoadUserTable(dialog) || !LoadTypeTable(dialog)) {
    // ZSetupMain then destroys the frame instead of showing it.
    SetupFailed = TRUE;
    return;
  }
  // ListMode starts at Users; the first user is selected, or with no users Delete and Modify are
  // disabled.
  if (UserTable.count() > 0) {
    SendDlgItemMessage(dialog, IDC_LIST, LB_SETCURSEL, 0, 0);
  } else {
    telvane::setup::EnableEditButtons(FALSE);
  }

  ShowWindow(GetDlgItem(dialog, IDC_PANEL), SW_HIDE);
  SetFocus(GetDlgItem(dialog, IDC_LIST));
  // The dialog starts with no pending user deletions.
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

void MeasureListItem(HWND dialog, MEASUREITEMSTRUCT* item) {
  // Every list item gets the same height.
  item->itemHeight = static_cast<UINT>(telvane::kit::OwnerDrawItemHeight(dialog));
}

void MainCommand(WORD id, WORD code) {
  switch (id) {
    case IDC_ADD:
    case IDC_MODIFY:
      OpenEditDialog(id);
      break;
    case IDC_LIST:
      // Only a double click opens the edit dialog, with id 100, which is not IDC_ADD and so
      // changes the selected entry.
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

// Tables and the brush are released, and the quit message is posted.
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
      // Every control, and the dialog itself, on the fixed light grey.
      return MainBrush.ctlColorAligned(dialog, reinterpret_cast<HDC>(wParam));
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
