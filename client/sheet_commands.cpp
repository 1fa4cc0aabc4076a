// What the buttons, pop-up menu items, accelerator keys and scroll bars of the sheet do.
#include <sys/stat.h>

#include <algorithm>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "store/paths.h"

using telvane::client::kMessageLines;
using telvane::client::SHEETMODE;

namespace {

struct MenuItem {
  int id;
  const char* text;
};

constexpr MenuItem kHelpMenu[] = {{IDM_INDEX, "Index"},           {IDM_KEYBOARD, "Keyboard"},
                                  {IDM_COMMANDS, "Commands"},     {IDM_PROCEDURES, "Procedures"},
                                  {IDM_USINGHELP, "Using Help"},  {IDM_OPTIONS, "Zelk Options"},
                                  {IDM_ABOUT, "About Zelk"}};
constexpr MenuItem kSaveMenu[] = {
    {IDM_TOFILE, "To File"}, {IDM_TOPRINTER, "To Printer"}, {IDM_TOCLIPBOARD, "To Clipboard"}};

bool IsEnabled(HWND sheet, int id) { return IsWindowEnabled(GetDlgItem(sheet, id)) != FALSE; }

// A pop-up menu of owner-drawn items whose item data is their text, opened with its top-left
// corner at the middle of `button`. The chosen item arrives as a command.
template <std::size_t N>
void OpenPopupMenu(HWND sheet, int button, const MenuItem (&items)[N]) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  for (const MenuItem& item : items) {
    AppendMenu(menu, MF_OWNERDRAW, static_cast<UINT_PTR>(item.id), item.text);
  }
  RECT r;
  GetWindowRect(GetDlgItem(sheet, button), &r);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, (r.left + r.right) / 2,
                 (r.top + r.bottom) / 2, 0, sheet, nullptr);
  DestroyMenu(menu);
}

// Exit hides the client as an icon that keeps watching for messages, or ends it when it was
// started with "/m "; a reading ends first.
void Exit(HWND sheet) {
  if (!QuitOnExit) ShowWindow(hWndFrame, SW_MINIMIZE);
  if (SheetMode != SHEETMODE::Compose) LeaveReadMode(sheet);
  if (QuitOnExit) SendMessage(hWndFrame, WM_CLOSE, 0, 0);
}

void HelpItem(HWND sheet, WORD id) {
  const std::string file = HelpFilePath();
  switch (id) {
    case IDM_INDEX:
      WinHelp(sheet, file.c_str(), HELP_INDEX, 0);
      break;
    case IDM_KEYBOARD:
    case IDM_COMMANDS:
    case IDM_PROCEDURES:
      WinHelp(sheet, file.c_str(), HELP_CONTEXT, id);
      break;
    case IDM_USINGHELP:
      WinHelp(sheet, file.c_str(), HELP_HELPONHELP, 0);
      break;
    case IDM_OPTIONS:
      DialogBox(hInstZelk, "Options", sheet, OPTIONSDLG);
      if (SheetMode == SHEETMODE::Compose) SetFocus(GetDlgItem(sheet, IDC_TO));
      break;
    case IDM_ABOUT:
      DialogBoxParam(hInstZelk, "AboutBox", sheet, ABOUT, reinterpret_cast<LPARAM>("ZELK"));
      break;
    default:
      break;
  }
}

// Alt with a letter acts as the button that the letter stands for in the current mode.
void AcceleratorCommand(HWND sheet, WORD id) {
  const bool compose = SheetMode == SHEETMODE::Compose;
  int button = 0;
  switch (id) {
    case IDK_HELP: button = IDC_HELP; break;
    case IDK_SEND: button = compose ? IDC_SEND : (IsEnabled(sheet, IDC_SAVE) ? IDC_SAVE : 0); break;
    case IDK_READ: button = compose ? IDC_READ : 0; break;
    case IDK_ERASE: button = compose ? IDC_ERASE : IDC_READ; break;
    case IDK_EXIT: button = IDC_EXIT; break;
    case IDK_OLD:
      button = SheetMode == SHEETMODE::ReadNew && IsEnabled(sheet, IDC_SEND) ? IDC_SEND : 0;
      break;
    case IDK_NEW:
      button = SheetMode == SHEETMODE::ReadOld && IsEnabled(sheet, IDC_SEND) ? IDC_SEND : 0;
      break;
    case IDK_USER: button = compose ? 0 : IDC_ERASE; break;
    default: break;
  }
  if (button) SendMessage(sheet, WM_COMMAND, static_cast<WPARAM>(button), 0);
}

}  // namespace

std::string HelpFilePath() {
  // The help that came with this program: beside it (installed on the share), or in
  // share/telvane beside the bin folder it was installed in on the desk; else the office's.
  const std::string programFolder = telvane::store::ProgramFileDirectory();
  for (const std::string& path :
       {programFolder + "ZELK.HLP", programFolder + "../share/telvane/ZELK.HLP"}) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      return telvane::system::ProgramPath(path);
    }
  }
  return telvane::system::ProgramPath(telvane::client::ProgramDirectory()) + "ZELK.HLP";
}

void SheetCommand(HWND sheet, WORD id, WORD code) {
  const bool compose = SheetMode == SHEETMODE::Compose;
  switch (id) {
    case IDC_MESSAGE:
      // Shown messages cannot be edited: a change that reaches the field anyway is undone.
      if (!compose && code == EN_UPDATE) {
        SetDlgItemText(sheet, IDC_MESSAGE,
                       MessageBuffer.text(telvane::store::MessageField::Message).c_str());
      }
      break;
    case IDC_HELP:
      OpenPopupMenu(sheet, IDC_HELP, kHelpMenu);
      break;
    case IDC_SEND:
      if (compose) {
        SendSheet(sheet);
      } else {
        SwitchOldNew(sheet);
      }
      break;
    case IDC_READ:
      if (compose) {
        ReadCommand(sheet);
      } else {
        LeaveReadMode(sheet);
      }
      break;
    case IDC_ERASE:
      if (compose) {
        ResetSheet(sheet);
      } else {
        UserCommand(sheet);
      }
      break;
    case IDC_SAVE:
      OpenPopupMenu(sheet, IDC_SAVE, kSaveMenu);
      break;
    case IDC_EXIT:
      Exit(sheet);
      break;
    case IDC_DELETE:
      DeleteCommand(sheet);
      break;
    case IDM_INDEX:
    case IDM_KEYBOARD:
    case IDM_COMMANDS:
    case IDM_PROCEDURES:
    case IDM_USINGHELP:
    case IDM_OPTIONS:
    case IDM_ABOUT:
      HelpItem(sheet, id);
      break;
    case IDM_TOFILE: {
      std::string name;
      if (AskFileName(sheet, "Enter name of file to save", "*.*", name)) SaveMessage(sheet, id, name);
      break;
    }
    case IDM_TOPRINTER:
    case IDM_TOCLIPBOARD:
      SaveMessage(sheet, id, {});
      break;
    case IDK_HELP:
    case IDK_SEND:
    case IDK_READ:
    case IDK_ERASE:
    case IDK_EXIT:
    case IDK_OLD:
    case IDK_NEW:
    case IDK_USER:
      AcceleratorCommand(sheet, id);
      break;
    default:
      // Enter (1), Escape (2) and the type box's notices are ignored.
      break;
  }
}

BOOL ScrollMessage(HWND sheet, WORD code, WORD thumb) {
  HWND bar = GetDlgItem(sheet, IDC_MESSAGESCROLL);
  const int p = GetScrollPos(bar, SB_CTL);
  int low = 0;
  int high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  int q = p;
  switch (code) {
    case SB_LINEUP: q = p - 1; break;
    case SB_LINEDOWN: q = p + 1; break;
    case SB_PAGEUP: q = p - kMessageLines; break;
    case SB_PAGEDOWN: q = p + kMessageLines; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: q = thumb; break;
    case SB_TOP: q = low; break;
    case SB_BOTTOM: q = high; break;
    default: return FALSE;
  }
  q = std::max(std::min(q, high), low);
  SetScrollPos(bar, SB_CTL, q, TRUE);
  SendDlgItemMessage(sheet, IDC_MESSAGE, EM_LINESCROLL, 0, MAKELONG(static_cast<WORD>(q - p), 0));
  return TRUE;
}
