/*
 * Wraps the main dialog's list box and the setup program's notices, finding the list through
 * hDlgMain each time, so every call needs the main dialog to exist. FillList rebuilds the list
 * from UserTable or TypeTable as ListMode says, keeping list entry i equal to record i. FieldText
 * and SetFieldText move text between fixed-size record fields and strings without needing a NUL
 * inside the field.
 */
#include "setup/main_list.h"

#include <algorithm>
#include <cstring>

#include "kit/kit.h"
#include "setup/globals.h"
#include "setup/zsetup.h"

namespace telvane::setup {

HWND MainList() { return GetDlgItem(hDlgMain, IDC_LIST); }

void EnableEditButtons(BOOL enable) {
  EnableWindow(GetDlgItem(hDlgMain, IDC_DELETE), enable);
  EnableWindow(GetDlgItem(hDlgMain, IDC_MODIFY), enable);
}

void InsertListEntry(int position, LPCSTR text) {
  const LRESULT inserted =
      SendMessage(MainList(), LB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text));
  // LB_INSERTSTRING returns the new index, or a negative error, in which case the selection is
  // left alone.
  if (inserted >= 0) SendMessage(MainList(), LB_SETCURSEL, static_cast<WPARAM>(inserted), 0);
}

BOOL DeleteListEntry(int index) {
  const LRESULT left = SendMessage(MainList(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  if (left == LB_ERR) return FALSE;
  // left is the number of entries remaining: deleting index 2 of 3 leaves 2 and selects min(2, 1)
  // = 1.
  if (left > 0) SendMessage(MainList(), LB_SETCURSEL, static_cast<WPARAM>(std::min<LRESULT>(index, left - 1)), 0);
  return TRUE;
}

void FillList() {
  HWND list = MainList();
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  WORD count = 0;
  if (ListMode == LISTMODE::Users) {
    count = UserTable.count();
    for (WORD i = 0; i < count; ++i) {
      const USERRECORD user = UserTable.get(i);
      const std::string name = FieldText(user.name, sizeof user.name);
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
  } else {
    count = TypeTable.count();
    for (WORD i = 0; i < count; ++i) {
      const TYPERECORD type = TypeTable.get(i);
      const std::string text = FieldText(type.text, sizeof type.text);
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  EnableEditButtons(count > 0);
  // On an empty list this selects nothing.
  SendMessage(list, LB_SETCURSEL, 0, 0);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
}

int SelectedIndex() { return static_cast<int>(SendMessage(MainList(), LB_GETCURSEL, 0, 0)); }

void ShowNotice(LPCSTR text) { ShowMessageBox(hDlgMain, 1, text, "Ok", 0); }

void ShowFileFailure(LPCSTR format, const std::string& path) {
  char text[256];
  system::FormatString(text, sizeof text, format, system::ProgramPath(path).c_str());
  ShowNotice(text);
}

std::string FieldText(const char* field, std::size_t size) {
  // strnlen stops at size, so a 28-byte name with no NUL gives all 28 characters.
  return std::string(field, strnlen(field, size));
}

void SetFieldText(char* field, std::size_t size, std::string_view text) {
  // Longer text is cut: with size 32, a 40-character text keeps 31 characters and the NUL.
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

}  // namespace telvane::setup
