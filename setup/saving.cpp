#include "setup/saving.h"

#include <string>
#include <vector>

#include "setup/globals.h"
#include "setup/main_list.h"
#include "setup/zsetup.h"
#include "store/store.h"

using telvane::setup::FieldText;

namespace {

// Reports a list file that could not be replaced; the old file is still in place.
BOOL Written(const telvane::store::Status& status, std::string_view fileName) {
  if (status) return TRUE;
  telvane::setup::ShowFileFailure("Unable to save file\r\n%s",
                                  telvane::store::ListFilePath(ProgramDir, fileName));
  return FALSE;
}

}  // namespace

BOOL WriteUserDirectory() {
  std::vector<telvane::store::UserEntry> users;
  users.reserve(UserTable.count());
  for (WORD i = 0; i < UserTable.count(); ++i) {
    const telvane::setup::USERRECORD user = UserTable.get(i);
    users.push_back({FieldText(user.name, sizeof user.name), user.userId});
  }
  if (!Written(telvane::store::WriteUserDirectory(ProgramDir, users),
               telvane::store::kUserDirectoryFile)) {
    return FALSE;
  }
  EnumWindows(NOTIFYCHANGES, WM_USERSCHANGED);
  return TRUE;
}

BOOL WriteTypeFile() {
  std::vector<std::string> types;
  types.reserve(TypeTable.count());
  for (WORD i = 0; i < TypeTable.count(); ++i) {
    const telvane::setup::TYPERECORD type = TypeTable.get(i);
    types.push_back(FieldText(type.text, sizeof type.text));
  }
  if (!Written(telvane::store::WriteMessageTypes(ProgramDir, types),
               telvane::store::kMessageTypeFile)) {
    return FALSE;
  }
  EnumWindows(NOTIFYCHANGES, WM_TYPESCHANGED);
  return TRUE;
}

// Visits every top-level window of the machine. Class names are read into 12 characters, so a
// longer name counts by its first 11: a class beginning with "ZelkMonitor" is taken for the
// monitor, while one that merely begins with "ZelkClass" matches nothing.
BOOL NOTIFYCHANGES(HWND hwnd, LPARAM value) {
  if (hwnd == hWndFrame) return TRUE;
  char className[12];
  if (GetClassName(hwnd, className, sizeof className) <= 0) return TRUE;
  const bool client = lstrcmp(className, "ZelkClass") == 0;
  const bool monitor = lstrcmp(className, "ZelkMonitor") == 0;
  if (value == WM_TYPESCHANGED) {
    if (client) PostMessage(hwnd, WM_TYPESCHANGED, 0, 0);
  } else if (client || monitor) {
    PostMessage(hwnd, LOWORD(value), 0, 0);
  }
  return TRUE;
}
