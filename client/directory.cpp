// Loading the user directory and the message types into the sheet, and the rule that one user
// is served by at most one client on a machine.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "store/store.h"

using telvane::client::kMaxUserName;
using telvane::client::kNoUser;
using telvane::client::SHEETMODE;

namespace {

// The client runs for nobody: no monitoring, no property checks, the plain caption.
void LoseHomeUser() {
  TimerUser = kNoUser;
  HomeUser = kNoUser;
  if (SheetMode == SHEETMODE::Compose) ShownUser = kNoUser;
  SignedIn = FALSE;
  ShowRestoredCaption();
}

// A load that cannot go on: the name is to be read from the profile again next time.
BOOL FailLoad(HWND sheet, LPCSTR text, LPCSTR buttons, int defaultButton) {
  ShowMessageBox(sheet, defaultButton, text, buttons, 0);
  HomeNameSource = -1;
  HomeUser = kNoUser;
  if (SheetMode == SHEETMODE::Compose) ShownUser = kNoUser;
  return FALSE;
}

std::string ProfileUserName() {
  char name[kMaxUserName + 1] = "";
  GetPrivateProfileString(kProductName, "UserName", "ZELK", name, sizeof name, "ZELK.INI");
  return name;
}

BOOL FoundUserId(HWND, LPCSTR name, HANDLE) { return lstrcmpi(name, kUserIdProperty) != 0; }

BOOL HasUserIdProperty(HWND frame) { return EnumProps(frame, FoundUserId) == FALSE; }

}  // namespace

BOOL UserServedElsewhere(WORD user) {
  UserActiveElsewhere = FALSE;
  EnumWindows(CHECKUSERS, static_cast<LPARAM>(static_cast<short>(user)));
  return UserActiveElsewhere;
}

BOOL LoadUserDirectory(HWND sheet) {
  const std::string dir = telvane::client::ProgramDirectory();
  HWND toBox = GetDlgItem(sheet, IDC_TO);

  auto users = telvane::store::ReadUserDirectory(dir);
  if (!users) {
    return FailLoad(sheet, "Unable to open or locate file\r\nZELK.DAT.  Please run ZSETUP", "Ok", 1);
  }
  UserCount = static_cast<WORD>(std::min<std::size_t>(users->size(), 0xFFFF));
  if (!UserTable.allocate(UserCount)) {
    // Without a table no entry of the To box could be sent to, so the box goes too.
    SendMessage(toBox, CB_RESETCONTENT, 0, 0);
    UserCount = 0;
    return FailLoad(sheet, "Could not allocate user table", "", 0);
  }

  SendMessage(toBox, CB_RESETCONTENT, 0, 0);
  for (WORD i = 0; i < UserCount; ++i) {
    const telvane::store::UserEntry& user = (*users)[i];
    UserTable.set(i, user.id);
    SendMessage(toBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(user.name.c_str()));
  }

  if (HomeNameSource == -1) HomeUserName = ProfileUserName();
  const LRESULT found = HomeUserName.empty()
                            ? CB_ERR
                            : SendMessage(toBox, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(HomeUserName.c_str()));
  UserActiveElsewhere = FALSE;
  if (found == CB_ERR) {
    LoseHomeUser();
    return TRUE;
  }

  const WORD index = static_cast<WORD>(found);
  const WORD user = UserTable.get(index);
  char name[64] = "";
  SendMessage(toBox, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(name));
  // The old value goes first: a frame that changes its user never counts as serving the old one.
  SetProp(hWndFrame, kUserIdProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(kNoUser)));
  SetProp(hWndFrame, kOfficeProperty,
          reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(telvane::store::ProgramDirectoryIdentity(dir))));
  if (UserServedElsewhere(user)) {
    char text[96];
    wsprintf(text, "%s is already an active ZELK user", name);
    ShowMessageBox(sheet, 1, text, "Ok", 0);
    // Two clients never serve one user: this one goes on (or, at start-up, ends) for nobody.
    RemoveProp(hWndFrame, kUserIdProperty);
    LoseHomeUser();
    return FALSE;
  }

  HomeUser = user;
  if (HomeNameSource == -1) HomeNameSource = static_cast<short>(user);
  HomeUserName = std::string(name).substr(0, kMaxUserName);
  if (SheetMode == SHEETMODE::Compose) {
    ShownUser = HomeUser;
    ShownUserName = HomeUserName;
  }
  ShowRestoredCaption();
  SetProp(hWndFrame, kUserIdProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(HomeUser)));
  return TRUE;
}

BOOL CHECKUSERS(HWND hwnd, LPARAM homeUser) {
  if (hwnd == hWndFrame) return TRUE;
  char className[10] = "";
  GetClassName(hwnd, className, sizeof className);
  if (std::strcmp(className, "ZelkClass") != 0) return TRUE;
  // A frame that serves nobody has no property, and names no user (not even user 0).
  if (!HasUserIdProperty(hwnd)) return TRUE;
  // A client of another office serves another user of the same id. A frame that names no
  // office counts, as every frame did before offices were told apart.
  const HANDLE office = GetProp(hwnd, kOfficeProperty);
  const HANDLE ownOffice = GetProp(hWndFrame, kOfficeProperty);
  if (office && ownOffice && office != ownOffice) return TRUE;
  const HANDLE value = GetProp(hwnd, kUserIdProperty);
  const short user = static_cast<short>(reinterpret_cast<UINT_PTR>(value));
  if (static_cast<LPARAM>(user) == homeUser) UserActiveElsewhere = TRUE;
  return TRUE;
}

void LoadMessageTypes(HWND sheet) {
  HWND typeBox = GetDlgItem(sheet, IDC_TYPE);
  TypeCount = 0;
  SendMessage(typeBox, CB_RESETCONTENT, 0, 0);
  auto types = telvane::store::ReadMessageTypes(telvane::client::ProgramDirectory());
  if (types) {
    for (const std::string& type : *types) {
      if (TypeCount == 0xFFFF) break;
      SendMessage(typeBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.c_str()));
      ++TypeCount;
    }
  }
  SendMessage(typeBox, CB_SETCURSEL, TypeCount > 0 ? 0 : static_cast<WPARAM>(-1), 0);
}

void SetDropDownHeight(HWND sheet, int id, UINT count) {
  HWND box = GetDlgItem(sheet, id);
  const RECT place = telvane::kit::ControlRectInClient(sheet, box);
  const int height = ItemHeight * static_cast<int>(std::min<UINT>(count + 2, 9));
  MoveWindow(box, place.left, place.top, place.right - place.left, height, FALSE);
}

void ReloadUsers(HWND sheet) {
  const BOOL loaded = LoadUserDirectory(sheet);
  if (!loaded && !UserTable.exists()) {
    // The To box of the previous load stays only while its table does.
    SendMessage(GetDlgItem(sheet, IDC_TO), CB_RESETCONTENT, 0, 0);
    UserCount = 0;
  }
  SetDropDownHeight(sheet, IDC_TO, UserCount);
}
