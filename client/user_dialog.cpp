// USERDLG, the sign-in dialog USERBOX: who reads, with that user's password, and the change of a
// password.
//
// A password is the upper-cased text of at most 7 characters in the scrambled header of the
// user's file. It keeps a colleague from reading someone's messages by accident; the files
// themselves are guarded only by the permissions of the office's share. Typed passwords live in
// small buffers that are wiped after use, and are never shown, logged or written anywhere but
// in the header.
#include <string.h>

#include <algorithm>
#include <string>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "store/reading.h"
#include "store/store.h"

namespace {

// Users fit this many item heights, the selection field included.
constexpr UINT kMaxListItems = 7;
// Names are fetched into a buffer of this size.
constexpr std::size_t kNameBuffer = 30;

enum class Step { SignIn, Change };

// What the open dialog holds.
struct UserDialogState {
  telvane::kit::DialogBrush brush;
  Step step = Step::SignIn;
};

// The dialog's state; none before WM_INITDIALOG (the list measures its items before that).
UserDialogState* StateOf(HWND dialog) {
  return reinterpret_cast<UserDialogState*>(GetWindowLong(dialog, DWL_USER));
}

// A typed password: at most 7 characters, upper-cased, wiped when it goes.
class TypedPassword {
 public:
  TypedPassword(HWND dialog, int id) {
    GetDlgItemText(dialog, id, text_, sizeof text_);
    AnsiUpper(text_);
  }
  ~TypedPassword() { explicit_bzero(text_, sizeof text_); }
  TypedPassword(const TypedPassword&) = delete;
  TypedPassword& operator=(const TypedPassword&) = delete;
  bool empty() const { return text_[0] == '\0'; }
  const char* text() const { return text_; }

 private:
  char text_[telvane::store::kMaxPasswordLength + 1] = {};
};

void Say(HWND dialog, const std::string& text) { ShowMessageBox(dialog, 1, text.c_str(), "Ok", 0); }

// Moves the focus as the dialog manager does, so that Enter presses OK again once the focus has
// left New.
void Focus(HWND dialog, int id) {
  SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

std::string EntryText(HWND box, LRESULT index) {
  char text[kNameBuffer] = "";
  const LRESULT length = SendMessage(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR || length >= static_cast<LRESULT>(sizeof text)) return {};
  SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

// The entry of `box` whose text is `name`, or else the first that begins with it, in any case.
LRESULT FindName(HWND box, const std::string& name) {
  const LRESULT count = SendMessage(box, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (EntryText(box, i) == name) return i;
  }
  return SendMessage(box, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
}

struct ChosenUser {
  WORD id = 0;
  std::string name;
};

// The user selected in the list. The setup program's notice may have reloaded the sheet's To
// list while the dialog is open: the user is then looked up by name in the list as it is now.
bool SelectedUser(HWND dialog, ChosenUser& user) {
  const LRESULT selected = SendDlgItemMessage(dialog, IDC_USER_LIST, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return false;
  user.name = EntryText(GetDlgItem(dialog, IDC_USER_LIST), selected);
  HWND toBox = GetDlgItem(hDlgSheet, IDC_TO);
  LRESULT index = selected;
  if (EntryText(toBox, index) != user.name) index = FindName(toBox, user.name);
  if (index == CB_ERR || index >= UserTable.count()) return false;
  user.id = UserTable.get(static_cast<WORD>(index));
  return true;
}

// Whether the password field holds the user's password (or the user has none). Otherwise the
// user is told why, and the field takes the focus. A user file that exists but cannot be read
// lets nobody in: its password cannot be checked.
bool PasswordGiven(HWND dialog, WORD user, const char* missing, const char* wrong) {
  const std::string dir = telvane::client::ProgramDirectory();
  auto header = telvane::store::ReadUserHeader(dir, user);
  const char* refusal = nullptr;
  std::string unreadable;
  if (!header) {
    unreadable = "Unable to open message file\r\n" + telvane::system::ProgramPath(telvane::store::UserFilePath(dir, user));
    refusal = unreadable.c_str();
  } else {
    std::string stored = telvane::store::PasswordOf(*header);
    if (!stored.empty()) {
      const TypedPassword typed(dialog, IDC_USER_PASSWORD);
      if (typed.empty()) {
        refusal = missing;
      } else if (stored != typed.text()) {
        refusal = wrong;
      }
    }
    explicit_bzero(stored.data(), stored.size());
  }
  if (!refusal) return true;
  Say(dialog, refusal);
  Focus(dialog, IDC_USER_PASSWORD);
  return false;
}

// Writes the new password; an empty field removes the password. A password that cannot be
// written is reported with the user file's path, and the new password field takes the focus.
bool WriteNewPassword(HWND dialog, WORD user) {
  const TypedPassword typed(dialog, IDC_USER_NEWPASSWORD);
  telvane::store::UserHeader header = telvane::store::HeaderWithPassword(typed.text());
  const std::string dir = telvane::client::ProgramDirectory();
  const telvane::store::Status written = telvane::store::SetUserHeader(dir, user, header);
  explicit_bzero(header.data(), header.size());
  if (written) return true;
  Say(dialog, "Unable to write the new password to file\r\n" +
                  telvane::system::ProgramPath(telvane::store::UserFilePath(dir, user)));
  Focus(dialog, IDC_USER_NEWPASSWORD);
  return false;
}

void InitUserDialog(HWND dialog, UserDialogState* state) {
  SetWindowLong(dialog, DWL_USER, reinterpret_cast<LONG_PTR>(state));
  state->brush.create(CurrentColourScheme().face);

  // The list shows every user up to five, with the selection field.
  HWND list = GetDlgItem(dialog, IDC_USER_LIST);
  const RECT place = telvane::kit::ControlRectInClient(dialog, list);
  const int height = telvane::kit::OwnerDrawItemHeight(dialog) * static_cast<int>(std::min<UINT>(UserCount + 2u, kMaxListItems));
  MoveWindow(list, place.left, place.top, place.right - place.left + 1, height, FALSE);

  // Over the middle of the sheet.
  RECT sheet;
  RECT box;
  GetWindowRect(hDlgSheet, &sheet);
  GetWindowRect(dialog, &box);
  const int left = sheet.left + ((sheet.right - sheet.left) - (box.right - box.left)) / 2;
  const int top = sheet.top + ((sheet.bottom - sheet.top) - (box.bottom - box.top)) / 2;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  ShowWindow(GetDlgItem(dialog, IDC_USER_NEWPASSWORD), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, IDC_USER_NEWLABEL), SW_HIDE);

  // The users of the To list, in its order, so that an entry's place names its user id.
  HWND toBox = GetDlgItem(hDlgSheet, IDC_TO);
  const LRESULT count = SendMessage(toBox, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const std::string name = EntryText(toBox, i);
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  if (!ShownUserName.empty()) {
    const LRESULT shown = FindName(list, ShownUserName);
    if (shown != CB_ERR) SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
  }
  state->step = Step::SignIn;
}

// OK: the chosen user is accepted when the password matches, a new password (Change step) is
// written, and no other client on this machine serves the user.
void AcceptUser(HWND dialog, UserDialogState& state) {
  ChosenUser user;
  if (!SelectedUser(dialog, user)) {
    Say(dialog, "No User Selected");
    return;
  }
  if (!PasswordGiven(dialog, user.id, "A password is required to read messages", "Password is incorrect")) return;
  if (state.step == Step::Change && !WriteNewPassword(dialog, user.id)) return;
  if (UserServedElsewhere(user.id)) {
    Say(dialog, user.name + " is already an active ZELK user");
    // New is hidden once a password is being changed; OK then takes the focus.
    Focus(dialog, state.step == Step::Change ? IDC_USER_OK : IDC_USER_NEW);
    return;
  }
  ShownUser = user.id;
  ShownUserName = user.name;
  const std::string caption = std::string(kProductName) + " - " + user.name;
  SetWindowText(hWndFrame, caption.c_str());
  EndDialog(dialog, IDC_USER_OK);
}

// New: once the old password is given, the field for the new one takes the place of New.
void StartPasswordChange(HWND dialog, UserDialogState& state) {
  ChosenUser user;
  if (!SelectedUser(dialog, user)) {
    MessageBox(dialog, "No User Selected", "User Error", MB_ICONEXCLAMATION | MB_OK);
    return;
  }
  if (!PasswordGiven(dialog, user.id, "The old password is required to change the password",
                     "Old password is incorrect")) {
    return;
  }
  state.step = Step::Change;
  HWND button = GetDlgItem(dialog, IDC_USER_NEW);
  ShowWindow(button, SW_HIDE);
  // The outlines of New go, and the field's come.
  RECT r = telvane::kit::ControlRectInClient(dialog, button);
  r.right = telvane::kit::ControlRectInClient(dialog, GetDlgItem(dialog, IDC_USER_NEWPASSWORD)).right;
  r = RECT{r.left - 5, r.top - 5, r.right + 5, r.bottom + 5};
  InvalidateRect(dialog, &r, TRUE);
  ShowWindow(GetDlgItem(dialog, IDC_USER_NEWPASSWORD), SW_SHOW);
  ShowWindow(GetDlgItem(dialog, IDC_USER_NEWLABEL), SW_SHOW);
  Focus(dialog, IDC_USER_NEWPASSWORD);
}

void PaintUserDialog(HWND dialog, const UserDialogState& state) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(dialog, &ps);
  DrawFrame3D(dialog, hdc, IDC_USER_LIST, 2, 1);
  DrawFrame3D(dialog, hdc, IDC_USER_PASSWORD, 2, 1);
  DrawFrame3D(dialog, hdc, IDC_USER_TITLE, 1, 0);
  DrawFrame3D(dialog, hdc, state.step == Step::Change ? IDC_USER_NEWPASSWORD : IDC_USER_NEW, 2, 1);
  DrawFrame3D(dialog, hdc, IDC_USER_OK, 2, 1);
  DrawFrame3D(dialog, hdc, IDC_USER_CANCEL, 2, 1);
  EndPaint(dialog, &ps);
}

void UserDialogCommand(HWND dialog, UserDialogState& state, WORD id) {
  switch (id) {
    case IDC_USER_OK:
    case IDOK:
      AcceptUser(dialog, state);
      break;
    case IDC_USER_NEW:
      StartPasswordChange(dialog, state);
      break;
    case IDC_USER_CANCEL:
    case IDCANCEL:
      EndDialog(dialog, IDC_USER_CANCEL);
      break;
    default:
      break;
  }
}

}  // namespace

int RunUserDialog(HWND sheet) {
  UserDialogState state;
  SigningIn = TRUE;
  const int result = DialogBoxParam(hInstZelk, "UserBox", sheet, USERDLG, reinterpret_cast<LPARAM>(&state));
  SigningIn = FALSE;
  return result;
}

LRESULT USERDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitUserDialog(dialog, reinterpret_cast<UserDialogState*>(lParam));
    return TRUE;   // the focus goes to the user list, the first tab stop
  }
  if (message == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
        static_cast<UINT>(telvane::kit::OwnerDrawItemHeight(dialog));
    return TRUE;
  }
  UserDialogState* state = StateOf(dialog);
  if (!state) return FALSE;
  switch (message) {
    case WM_CTLCOLOR:
      return state->brush.ctlColor(reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      PaintUserDialog(dialog, *state);
      return TRUE;
    case WM_DRAWITEM:
      DrawButton3D(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      UserDialogCommand(dialog, *state, LOWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      state->brush.destroy();
      return TRUE;
    default:
      return FALSE;
  }
}
