// EDITTYPE: adds a message type (Add) or changes the selected one (Modify).
#include "kit/kit.h"
#include "setup/globals.h"
#include "setup/main_list.h"
#include "setup/type_table.h"
#include "setup/zsetup.h"

namespace {

// The field takes this many characters; only the first kMaxTypeLength are stored.
constexpr int kTypeFieldLimit = 31;
constexpr int kMaxTypeLength = 26;

void InitEditType(HWND dialog) {
  EditBrush.create(telvane::setup::kSetupGrey);
  telvane::kit::CentreOnScreen(dialog);
  if (EditCommand == IDC_ADD) {
    SetDlgItemText(dialog, IDC_TYPETITLE, "Add a new message type");
  } else {
    SetDlgItemText(dialog, IDC_TYPETITLE, "Update a message type");
    EditIndex = static_cast<WORD>(telvane::setup::SelectedIndex());
    char text[64] = "";
    SendMessage(telvane::setup::MainList(), LB_GETTEXT, EditIndex, reinterpret_cast<LPARAM>(text));
    SetDlgItemText(dialog, IDC_TYPETEXT, text);
    EditOldText = text;
  }
  ShowWindow(GetDlgItem(dialog, IDC_TYPEPANEL), SW_HIDE);
  SendDlgItemMessage(dialog, IDC_TYPETEXT, EM_LIMITTEXT, kTypeFieldLimit, 0);
}

// Ok: the text is taken as typed, blanks and all; an empty text is a type too.
void ConfirmEditType(HWND dialog) {
  char text[kMaxTypeLength + 1] = "";
  GetDlgItemText(dialog, IDC_TYPETEXT, text, sizeof text);
  if (EditCommand == IDC_ADD) {
    AppendType(text);
  } else if (lstrcmp(text, EditOldText.c_str()) != 0) {
    ReplaceType(EditIndex, text);
  }
  EndDialog(dialog, IDC_TYPEOK);
}

void PaintEditType(HWND dialog) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(dialog, &ps);
  DrawFrame3D(dialog, hdc, IDC_TYPETITLE, 1, 0);
  for (int id : {IDC_TYPETEXT, IDC_TYPEOK, IDC_TYPECANCEL}) DrawFrame3D(dialog, hdc, id, 2, 1);
  DrawPanel3D(dialog, hdc, IDC_TYPEPANEL);
  EndPaint(dialog, &ps);
}

void EditTypeCommand(HWND dialog, WORD id) {
  switch (id) {
    case IDC_TYPEOK:
    case IDOK:
      ConfirmEditType(dialog);
      break;
    case IDC_TYPECANCEL:
    case IDCANCEL:
      EndDialog(dialog, IDC_TYPECANCEL);
      break;
    default:
      break;
  }
}

}  // namespace

LRESULT EDITTYPE(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      InitEditType(dialog);
      return TRUE;   // the focus goes to the field, the first tab stop
    case WM_CTLCOLOR:
      return EditBrush.ctlColor(reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      PaintEditType(dialog);
      return TRUE;
    case WM_COMMAND:
      EditTypeCommand(dialog, LOWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      EditBrush.destroy();
      return TRUE;
    default:
      return FALSE;
  }
}
