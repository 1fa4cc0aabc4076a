// The file name dialog DLGFNOPEN over the template DlgOpenBox, in its Save form: a name field,
// the files of the shown folder that match the pattern, its subfolders with the places to go
// (the parent "[..]", the home folder and the root), and the folder's path.
//
// The user walks the folders by picking them or typing their names, changes the pattern by
// typing one, and picks or types the file's name, which need not exist. The name keeps the case
// it was typed in: on this system's file systems another case names another file. The folder
// walked to is the current directory only while the dialog is open.
#include <cstring>
#include <string>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"

namespace {

constexpr int IDC_FILENAME = 301;
constexpr int IDC_FILES = 302;
constexpr int IDC_FOLDERS = 303;
constexpr int IDC_FOLDERPATH = 304;
constexpr int IDC_ACCEPT = 306;
constexpr int IDC_CANCELNAME = 307;
constexpr int IDC_NAMEPANEL = 308;

// A name is at most 127 characters; a pattern at most 129.
constexpr int kNameLimit = 127;
constexpr std::size_t kPatternLimit = 129;
// Paths read back from the folder list and the current directory.
constexpr int kPathBuffer = 4096;

// The dialog's state while it is open.
std::string DialogTitle;               // the caller's title; empty keeps the template's
std::string CurrentPattern;            // the file patterns listed, separated by ";"
std::string ChosenName;                // the full path accepted
telvane::kit::DialogBrush NameBrush;   // the background of the dialog and its controls

bool EndsWithSeparator(const std::string& text) {
  return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

bool IsPattern(const std::string& name) {
  return name == "." || name == ".." || name.find_first_of("*?") != std::string::npos;
}

// Lists `text` (file patterns separated by ";", the first optionally after a folder): the folder
// becomes the current one and fills the folder list and the path, and the files of the folder
// that match any of the patterns fill the file list. Returns the patterns without the folder;
// an empty text when the folder cannot be entered (nothing is changed then).
std::string ListPattern(HWND dialog, const std::string& text) {
  const std::string first = text.substr(0, text.find(';'));
  const std::size_t cut = first.find_last_of("/\\");
  std::string folder = ".";
  std::string patterns = text;
  if (cut != std::string::npos) {
    folder = cut == 0 ? first.substr(0, 1) : first.substr(0, cut);   // the root keeps its separator
    patterns = text.substr(cut + 1);
  }
  char path[kPathBuffer];
  lstrcpyn(path, folder.c_str(), sizeof path);
  if (!DlgDirList(dialog, path, IDC_FOLDERS, IDC_FOLDERPATH, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE)) {
    MessageBeep(0);
    return {};
  }

  HWND files = GetDlgItem(dialog, IDC_FILES);
  SendMessage(files, LB_RESETCONTENT, 0, 0);
  SendMessage(files, WM_SETREDRAW, FALSE, 0);
  std::size_t start = 0;
  while (start <= patterns.size()) {
    const std::size_t end = std::min(patterns.find(';', start), patterns.size());
    std::string one = patterns.substr(start, end - start);
    one.erase(0, one.find_first_not_of(' '));
    if (!one.empty()) SendMessage(files, LB_DIR, 0, reinterpret_cast<LPARAM>(one.c_str()));
    start = end + 1;
  }
  SendMessage(files, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(files, nullptr, TRUE);
  return patterns.substr(0, kPatternLimit);
}

// Puts `name` into the name field; Save can be pressed exactly while the field holds a name.
void SetName(HWND dialog, const std::string& name) {
  SetDlgItemText(dialog, IDC_FILENAME, name.c_str());
  EnableWindow(GetDlgItem(dialog, IDC_ACCEPT), !name.empty());
}

// The name field shows `name` selected whole, so that typing replaces it.
void ShowName(HWND dialog, const std::string& name) {
  SetName(dialog, name);
  SendDlgItemMessage(dialog, IDC_FILENAME, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
}

// Lists `text` as the new pattern and shows it in the name field; an unusable folder leaves the
// dialog as it was.
void TakePattern(HWND dialog, const std::string& text) {
  const std::string listed = ListPattern(dialog, text);
  if (listed.empty()) return;
  CurrentPattern = listed;
  ShowName(dialog, CurrentPattern);
}

void InitDialog(HWND dialog) {
  if (!DialogTitle.empty()) SetWindowText(dialog, DialogTitle.c_str());
  SetDlgItemText(dialog, IDC_ACCEPT, "&Save");
  const std::string listed = ListPattern(dialog, CurrentPattern);
  if (!listed.empty()) CurrentPattern = listed;
  NameBrush.create(CurrentColourScheme().face);
  ShowWindow(GetDlgItem(dialog, IDC_NAMEPANEL), SW_HIDE);
  SendDlgItemMessage(dialog, IDC_FILENAME, EM_LIMITTEXT, kNameLimit, 0);
  ShowName(dialog, CurrentPattern);
}

// The picked entry goes into the name field: a file by its name, a folder or place by its
// path without the closing separator.
void EntryPicked(HWND dialog, int list) {
  char entry[kPathBuffer] = "";
  DlgDirSelectEx(dialog, entry, sizeof entry, list);
  std::string name = entry;
  if (EndsWithSeparator(name) && name.size() > 1) name.pop_back();
  if (!name.empty() && name.back() == ':') name += '.';
  SetName(dialog, name);
}

// Accept: a folder is entered, a pattern is listed, and anything else is the file's name.
void Accept(HWND dialog) {
  if (!IsWindowEnabled(GetDlgItem(dialog, IDC_ACCEPT))) return;
  char typed[kNameLimit + 1] = "";
  GetDlgItemText(dialog, IDC_FILENAME, typed, sizeof typed);
  std::string name = typed;
  if (EndsWithSeparator(name) && name.size() > 1) name.pop_back();

  const bool drive = name.size() >= 2 && name[1] == ':';
  if (_chdir(name.c_str()) == 0 && (!drive || _chdrive(AnsiUpperChar(name[0]) - 'A' + 1) == 0)) name = CurrentPattern;
  if (IsPattern(name)) {
    TakePattern(dialog, name);
    return;
  }
  char full[kPathBuffer];
  if (!_fullpath(full, name.c_str(), sizeof full)) {
    MessageBeep(0);
    return;
  }
  ChosenName = full;
  EndDialog(dialog, TRUE);
}

void PaintDialog(HWND dialog) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(dialog, &ps);
  for (int id : {IDC_FILES, IDC_FOLDERS, IDC_FOLDERPATH}) DrawFrame3D(dialog, hdc, id, 1, 0);
  for (int id : {IDC_FILENAME, IDC_ACCEPT, IDC_CANCELNAME}) DrawFrame3D(dialog, hdc, id, 2, 1);
  DrawPanel3D(dialog, hdc, IDC_NAMEPANEL);
  EndPaint(dialog, &ps);
}

void Command(HWND dialog, WORD id, WORD code) {
  switch (id) {
    case IDC_FILENAME:
      if (code == EN_CHANGE) {
        EnableWindow(GetDlgItem(dialog, IDC_ACCEPT), GetWindowTextLength(GetDlgItem(dialog, IDC_FILENAME)) > 0);
      }
      break;
    case IDC_FILES:
    case IDC_FOLDERS:
      if (code == LBN_SELCHANGE) EntryPicked(dialog, id);
      if (code == LBN_DBLCLK) PostMessage(dialog, WM_COMMAND, IDC_ACCEPT, 0);
      break;
    case IDOK:
    case IDC_ACCEPT:
      Accept(dialog);
      break;
    case IDCANCEL:
    case IDC_CANCELNAME:
      EndDialog(dialog, FALSE);
      break;
    default:
      break;
  }
}

}  // namespace

LRESULT DLGFNOPEN(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog);
      return TRUE;
    case WM_PAINT:
      PaintDialog(dialog);
      return FALSE;
    case WM_CTLCOLOR:
      return NameBrush.ctlColor(reinterpret_cast<HDC>(wParam));
    case WM_COMMAND:
      Command(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      NameBrush.destroy();
      return TRUE;
    default:
      return FALSE;
  }
}

int AskFileName(HWND owner, LPCSTR title, LPCSTR pattern, std::string& name) {
  char saved[kPathBuffer] = "";
  const bool haveSaved = _getcwd(saved, sizeof saved) != nullptr;
  name.clear();
  ChosenName.clear();
  DialogTitle = title ? title : "";
  CurrentPattern = std::string(pattern ? pattern : "").substr(0, kPatternLimit);
  const int result = DialogBox(hInstZelk, "DlgOpenBox", owner, DLGFNOPEN);
  if (result > 0) name = ChosenName;
  if (haveSaved) _chdir(saved);
  return result > 0 ? result : 0;
}
