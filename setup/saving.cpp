#include "setup/saving.h"

#include <cerrno>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "setup/globals.h"
#include "setup/main_list.h"
#include "setup/type_table.h"
#include "setup/user_table.h"
#include "setup/zsetup.h"
#include "store/store.h"

using telvane::setup::FieldText;
using telvane::setup::LISTMODE;

namespace {

// The list saved elsewhere since this program loaded it replaces the one shown, when the
// administrator wants it; the changes made here are then dropped.
void OfferReload(LISTMODE list, const telvane::store::ListFileState& onDisk) {
  const bool users = list == LISTMODE::Users;
  const char* question =
      users ? "The users were saved by another program.\r\nLoad them again and lose your changes?"
            : "The message types were saved by another program.\r\nLoad them again and lose your "
              "changes?";
  if (ShowMessageBox(hDlgMain, 1, question, "Yes|No", 0) != 1) return;
  if (users) {
    if (TakeUserDirectory(onDisk)) UsersModified = FALSE;
    RemovedUsers.release();   // deletions were made against the old list
  } else if (TakeTypeFile(onDisk)) {
    TypesModified = FALSE;
  }
  if (ListMode == list) telvane::setup::FillList();
}

// Reports a list file that could not be replaced; the old file is still in place.
BOOL Written(const telvane::store::Status& status, std::string_view fileName) {
  if (status) return TRUE;
  telvane::setup::ShowFileFailure("Unable to save file\r\n%s",
                                  telvane::store::ListFilePath(ProgramDir, fileName));
  return FALSE;
}

}  // namespace

std::optional<telvane::store::FileLock> BeginSave(LISTMODE list) {
  auto lock = telvane::store::LockOfficeLists(ProgramDir, telvane::store::FileLock::Wait::No);
  if (!lock) {
    if (lock.error().code == EWOULDBLOCK) {
      telvane::setup::ShowNotice("Another program is saving the lists.\r\nPlease save again.");
    } else {
      telvane::setup::ShowFileFailure("Unable to save file\r\n%s", lock.error().path);
    }
    return std::nullopt;
  }
  const bool users = list == LISTMODE::Users;
  const std::string_view file =
      users ? telvane::store::kUserDirectoryFile : telvane::store::kMessageTypeFile;
  auto onDisk = telvane::store::ReadListFileState(ProgramDir, file);
  if (!onDisk) {
    telvane::setup::ShowFileFailure("Unable to read file\r\n%s",
                                    telvane::store::ListFilePath(ProgramDir, file));
    return std::nullopt;
  }
  if (*onDisk == (users ? LoadedUsers : LoadedTypes)) return std::move(lock).value();
  lock->Release();   // nobody waits while the administrator reads the question
  OfferReload(list, *onDisk);
  return std::nullopt;
}

BOOL WriteUserDirectory() {
  std::vector<telvane::store::UserEntry> users;
  users.reserve(UserTable.count());
  for (WORD i = 0; i < UserTable.count(); ++i) {
    const telvane::setup::USERRECORD user = UserTable.get(i);
    users.push_back({FieldText(user.name, sizeof user.name), user.userId, user.reserved});
  }
  if (!Written(telvane::store::WriteUserDirectory(ProgramDir, users),
               telvane::store::kUserDirectoryFile)) {
    return FALSE;
  }
  LoadedUsers = {true, telvane::store::SerializeUserDirectory(users)};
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
  LoadedTypes = {true, telvane::store::SerializeMessageTypes(types)};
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
