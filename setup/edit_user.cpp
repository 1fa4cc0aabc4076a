// EDITUSER: adds a user (Add) or changes the selected one (Modify), and clears its password.
#include <cstring>

#include "kit/kit.h"
#include "setup/globals.h"
#include "setup/main_list.h"
#include "setup/user_table.h"
#include "setup/zsetup.h"

namespace {

// Names are stored with at most this many characters.
constexpr int kMaxNameLength = 26;

// Modify reads the selected entry's text from the list and the id from UserTable at the same
// index, which holds only while list entry i is record i.
void InitEditUser(HWND dialog) {
  EditBrush.create(telvane::setup::kSetupGrey);
  telvane::kit::CentreOnScreen(dialog);
  if (EditCommand == IDC_ADD) {
    SetDlgItemText(dialog, IDC_USERTITLE, "Add a new user");
    EditUserId = NewUserId();
  } else {
    SetDlgItemText(dialog, IDC_USERTITLE, "Update a user");
    EditIndex = static_cast<WORD>(telvane::setup::SelectedIndex());
    char name[64] = "";
    SendMessage(telvane::setup::MainList(), LB_GETTEXT, EditIndex, reinterpret_cast<LPARAM>(name));
    SetDlgItemText(dialog, IDC_USERNAME, name);
    EditOldText = name;
    EditUserId = UserTable.get(EditIndex).userId;
  }
  char id[8];
  // Four lowercase hex digits: id 42 shows "002a"; any WORD fits the 8-byte buffer.
  wsprintf(id, "%04x", static_cast<unsigned>(EditUserId));
  SetDlgItemText(dialog, IDC_USERID, id);
  // The panel control is hidden; PaintEditUser paints its place with DrawPanel3D.
  ShowWindow(GetDlgItem(dialog, IDC_USERPANEL), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, IDC_USERID), SW_SHOW);
}

// Ok: adds or changes the user; a name of blanks only keeps the dialog open.
void ConfirmEditUser(HWND dialog) {
  // Names longer than kMaxNameLength are cut to 26 characters by the buffer size.
  char typed[kMaxNameLength + 1] = "";
  GetDlgItemText(dialog, IDC_USERNAME, typed, sizeof typed);
  const char* name = typed;
  while (*name == ' ') ++name;
  // Leading blanks are dropped, trailing ones kept: "  Ann " is stored as "Ann ". Returning
  // without EndDialog leaves the dialog open.
  if (*name == '\0') return;

  if (EditCommand == IDC_ADD) {
    InsertUser(EditUserId, name);
  } else {
    // The trimmed name is compared, so an unchanged name is not renamed; the password is cleared
    // only on Modify.
    if (lstrcmp(name, EditOldText.c_str()) != 0) RenameUser(EditIndex, name);
    if (IsDlgButtonChecked(dialog, IDC_CLEARPASSWORD)) ClearPassword(EditUserId);
  }
  EndDialog(dialog, IDC_USEROK);
}

void PaintEditUser(HWND dialog) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(dialog, &ps);
  DrawFrame3D(dialog, hdc, IDC_USERTITLE, 1, 0);
  for (int id : {IDC_USERNAME, IDC_USERID, IDC_CLEARPASSWORD, IDC_USEROK, IDC_USERCANCEL}) {
    DrawFrame3D(dialog, hdc, id, 2, 1);
  }
  DrawPanel3D(dialog, hdc, IDC_USERPANEL);
  EndPaint(dialog, &ps);
}

void EditUserCommand(HWND dialog, WORD id) {
  switch (id) {
    case IDC_USEROK:
    case IDOK:
      ConfirmEditUser(dialog);
      break;
    case IDC_USERCANCEL:
    case IDCANCEL:
      EndDialog(dialog, IDC_USERCANCEL);
      break;
    case IDC_CLEARPASSWORD:
      // The check mark is flipped here on each click notice.
      CheckDlgButton(dialog, IDC_CLEARPASSWORD, !IsDlgButtonChecked(dialog, IDC_CLEARPASSWORD));
      break;
    default:
      break;
  }
}

}  // namespace

LRESULT EDITUSER(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      InitEditUser(dialog);
      return TRUE;   // the focus goes to the name field, the first tab stop
    case WM_CTLCOLOR:
      return EditBrush.ctlColor(reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      PaintEditUser(dialog);
      return TRUE;
    case WM_COMMAND:
      EditUserCommand(dialog, LOWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      EditBrush.destroy();
      return TRUE;
    default:
      return FALSE;
  }
}
