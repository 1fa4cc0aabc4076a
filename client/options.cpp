// The options dialog OPTIONS: the workstation's settings in ZELK.INI (the default user, the
// interval of the new-message check, the kind of notice, headings on saved messages). Saving
// takes effect at once in the running client.
#include <algorithm>
#include <string>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"

using telvane::client::kMaxUserName;
using telvane::client::kNoUser;
using telvane::client::SHEETMODE;

namespace {

constexpr const char* kProfile = "ZELK.INI";
// The section of an earlier release's message types, which saving the options removes.
constexpr const char* kOldTypesSection = "User Message Types";
// The list shows at most this many item heights, field included.
constexpr UINT kMaxListItems = 7;
constexpr int kNotFound = -1;

// One options dialog is open at a time: it is modal over the sheet.
telvane::kit::DialogBrush g_optionsBrush;
// The list position of the default user when the dialog opened (kNotFound when none).
int g_openedPosition = kNotFound;

// An entry of a list, cut to the length of a user name.
std::string ListText(HWND box, int index) {
  const LRESULT length = SendMessage(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::min(static_cast<std::size_t>(length), kMaxUserName));
  return text;
}

int ReadSetting(LPCSTR key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileInt(kProductName, key, defaultValue, kProfile));
}

// The list of users: one pixel wider than the template, and as many item heights as there are
// users and two more, at most seven.
void SizeUserList(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_OPT_USER);
  const RECT place = telvane::kit::ControlRectInClient(dialog, list);
  const int height = telvane::kit::OwnerDrawItemHeight(dialog) *
                     static_cast<int>(std::min<UINT>(UserCount + 2u, kMaxListItems));
  MoveWindow(list, place.left, place.top, place.right - place.left + 1, height, FALSE);
}

// The entries of the sheet's To list, in its order.
void FillUserList(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_OPT_USER);
  HWND toBox = GetDlgItem(hDlgSheet, IDC_TO);
  const int count = static_cast<int>(SendMessage(toBox, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const std::string name = ListText(toBox, i);
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

// Selects the default user: the profile's name, or the shown user while the profile names none.
// An empty name (saved with no user selected) selects nobody.
void SelectDefaultUser(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_OPT_USER);
  char name[kMaxUserName + 1] = "";
  GetPrivateProfileString(kProductName, "UserName", "ZELK", name, sizeof name, kProfile);
  const std::string wanted = lstrcmp(name, "ZELK") == 0 ? ShownUserName : std::string(name);
  const LRESULT found = wanted.empty() ? CB_ERR
                                       : SendMessage(list, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>(wanted.c_str()));
  g_openedPosition = found == CB_ERR ? kNotFound : static_cast<int>(found);
  if (found != CB_ERR) SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

void InitOptions(HWND dialog) {
  g_optionsBrush.create(CurrentColourScheme().face);
  SizeUserList(dialog);
  telvane::kit::CentreOnScreen(dialog);
  FillUserList(dialog);
  SelectDefaultUser(dialog);

  SaveMessagesWithHeadings = ReadSetting("SaveMessagesWithHeadings", 1);
  CheckRadioButton(dialog, IDC_OPT_HEADINGS_YES, IDC_OPT_HEADINGS_NO,
                   SaveMessagesWithHeadings ? IDC_OPT_HEADINGS_YES : IDC_OPT_HEADINGS_NO);
  SetDlgItemInt(dialog, IDC_OPT_SECONDS, static_cast<UINT>(ReadSetting("NewMessageDelayTime", 30)), FALSE);
  NotifySystemModal = ReadSetting("NotifySystemModal", 0);
  CheckRadioButton(dialog, IDC_OPT_MODAL_YES, IDC_OPT_MODAL_NO,
                   NotifySystemModal ? IDC_OPT_MODAL_YES : IDC_OPT_MODAL_NO);

  ShowWindow(GetDlgItem(dialog, IDC_OPT_PANEL), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, IDC_OPT_GROUPPANEL), SW_HIDE);
  SendDlgItemMessage(dialog, IDC_OPT_SECONDS, EM_LIMITTEXT, 2, 0);
}

// What Save is to write and do, gathered before anything is written.
struct Choice {
  int position = kNotFound;   // in the list; kNotFound: no user selected
  std::string name;           // empty when no user is selected
  WORD user = kNoUser;
  UINT seconds = 0;
  int headings = 0;
  int systemModal = 0;
};

Choice ReadChoice(HWND dialog) {
  Choice choice;
  const LRESULT selected = SendDlgItemMessage(dialog, IDC_OPT_USER, CB_GETCURSEL, 0, 0);
  // A position without an entry of the user table (the list of a failed load) names nobody.
  if (selected != CB_ERR && UserTable.exists() && selected < UserCount) {
    choice.position = static_cast<int>(selected);
    choice.name = ListText(GetDlgItem(dialog, IDC_OPT_USER), choice.position);
    choice.user = UserTable.get(static_cast<WORD>(selected));
  }
  BOOL translated = FALSE;
  const UINT seconds = GetDlgItemInt(dialog, IDC_OPT_SECONDS, &translated, FALSE);
  choice.seconds = translated ? seconds : 0;
  choice.headings = IsDlgButtonChecked(dialog, IDC_OPT_HEADINGS_YES) ? 1 : 0;
  choice.systemModal = IsDlgButtonChecked(dialog, IDC_OPT_MODAL_YES) ? 1 : 0;
  return choice;
}

// Writes the four settings, stopping at the first that cannot be written.
BOOL WriteChoice(const Choice& choice) {
  char seconds[16];
  wsprintf(seconds, "%d", static_cast<int>(choice.seconds));
  return WritePrivateProfileString(kProductName, "UserName", choice.name.c_str(), kProfile) &&
         WritePrivateProfileString(kProductName, "SaveMessagesWithHeadings", choice.headings ? "1" : "0",
                                   kProfile) &&
         WritePrivateProfileString(kProductName, "NewMessageDelayTime", seconds, kProfile) &&
         WritePrivateProfileString(kProductName, "NotifySystemModal", choice.systemModal ? "1" : "0",
                                   kProfile);
}

void ShowProfileFailure(HWND dialog) {
  char directory[256] = "";
  GetWindowsDirectory(directory, sizeof directory);
  const std::string text = std::string("Unable to save file\r\n") + directory + "/" + kProfile;
  ShowMessageBox(dialog, 1, text.c_str(), "Ok", 0);
}

// The chosen user becomes the home user of the running client.
void TakeHomeUser(const Choice& choice) {
  HomeUser = choice.user;
  HomeUserName = choice.name;
  SetProp(hWndFrame, kUserIdProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(HomeUser)));
  if (choice.position != g_openedPosition) SignedIn = FALSE;
  if (SheetMode == SHEETMODE::Compose) {
    ShownUser = HomeUser;
    ShownUserName = HomeUserName;
    ShowRestoredCaption();
    SetDlgItemText(hDlgSheet, IDC_OPERATOR, HomeUserName.c_str());
  }
}

// Save: the settings are written first, and the client takes them only once all are on disk.
// A default user that another client on this machine serves is refused, and a file that cannot
// be written is named; either way the dialog stays open and the client is as it was.
void SaveOptions(HWND dialog) {
  if (!WritePrivateProfileString(kOldTypesSection, nullptr, nullptr, kProfile)) {
    ShowProfileFailure(dialog);
    return;
  }
  const Choice choice = ReadChoice(dialog);
  if (choice.position != kNotFound && UserServedElsewhere(choice.user)) {
    const std::string text = choice.name +
                             " is already an active ZELK user.  The Default User cannot currently be running.";
    ShowMessageBox(dialog, 1, text.c_str(), "Ok", 0);
    return;
  }
  if (!WriteChoice(choice)) {
    ShowProfileFailure(dialog);
    return;
  }

  if (choice.position != kNotFound) TakeHomeUser(choice);
  NewMessageDelayTime = choice.seconds;
  SaveMessagesWithHeadings = choice.headings;
  NotifySystemModal = choice.systemModal;
  if (hDlgSheet) {
    KillTimer(hDlgSheet, kMonitorTimer);
    if (NewMessageDelayTime != 0 && HomeUser != kNoUser) StartMonitorTimer(hDlgSheet, HomeUser);
  }
  EndDialog(dialog, 1);
}

// Input fields and buttons are sunken with two lines, the radio buttons with one; the titles are
// raised.
void PaintOptions(HWND dialog) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(dialog, &ps);
  for (int id : {IDC_OPT_SAVE, IDC_OPT_CANCEL, IDC_OPT_USER, IDC_OPT_SECONDS}) DrawFrame3D(dialog, hdc, id, 2, 1);
  DrawFrame3D(dialog, hdc, IDC_OPT_TITLE, 1, 0);
  for (int id : {IDC_OPT_HEADINGS_YES, IDC_OPT_HEADINGS_NO, IDC_OPT_MODAL_YES, IDC_OPT_MODAL_NO}) {
    DrawFrame3D(dialog, hdc, id, 1, 1);
  }
  DrawFrame3D(dialog, hdc, IDC_OPT_GROUPTITLE, 1, 0);
  DrawPanel3D(dialog, hdc, IDC_OPT_PANEL);
  DrawPanel3D(dialog, hdc, IDC_OPT_GROUPPANEL);
  EndPaint(dialog, &ps);
}

BOOL OptionsCommand(HWND dialog, WORD id) {
  switch (id) {
    case IDC_OPT_HEADINGS_YES:
    case IDC_OPT_HEADINGS_NO:
      CheckRadioButton(dialog, IDC_OPT_HEADINGS_YES, IDC_OPT_HEADINGS_NO, id);
      return TRUE;
    case IDC_OPT_MODAL_YES:
    case IDC_OPT_MODAL_NO:
      CheckRadioButton(dialog, IDC_OPT_MODAL_YES, IDC_OPT_MODAL_NO, id);
      return TRUE;
    case IDC_OPT_SAVE:
      SaveOptions(dialog);
      return TRUE;
    case IDC_OPT_CANCEL:
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

LRESULT OPTIONSDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitOptions(dialog);
      return TRUE;
    case WM_PAINT:
      PaintOptions(dialog);
      return TRUE;
    case WM_CTLCOLOR:
      return g_optionsBrush.ctlColor(reinterpret_cast<HDC>(wParam));
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
          static_cast<UINT>(telvane::kit::OwnerDrawItemHeight(dialog));
      return TRUE;
    case WM_DRAWITEM:
      DrawButton3D(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      return OptionsCommand(dialog, LOWORD(wParam));
    case WM_DESTROY:
      g_optionsBrush.destroy();
      return TRUE;
    default:
      return FALSE;
  }
}
