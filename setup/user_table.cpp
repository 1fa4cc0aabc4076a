#include "setup/user_table.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "setup/globals.h"
#include "setup/main_list.h"
#include "store/reading.h"
#include "store/store.h"

using telvane::setup::FieldText;
using telvane::setup::SetFieldText;
using telvane::setup::ShowFileFailure;
using telvane::setup::ShowNotice;
using telvane::setup::USERRECORD;

namespace {

constexpr WORD kNoUser = 0xFFFF;

// The folder given by UseProgramDirectory, when there is one.
std::string givenProgramDir;

std::string NameOf(const USERRECORD& user) { return FieldText(user.name, sizeof user.name); }

WORD IdOf(const USERRECORD& user) { return user.userId; }
WORD IdOf(WORD id) { return id; }

template <class Record>
bool IdInTable(const telvane::kit::RecordTable<Record>& table, WORD id) {
  for (WORD i = 0; i < table.count(); ++i) {
    if (IdOf(table.get(i)) == id) return true;
  }
  return false;
}

// Where a user named `name` goes: the place, among the users other than the one at `skip`,
// before the first whose key compares greater than the name's key.
WORD SortedPosition(std::string_view name, WORD skip) {
  const std::string_view key = SurnameKey(name);
  WORD position = 0;
  for (WORD i = 0; i < UserTable.count(); ++i) {
    if (i == skip) continue;
    const std::string other = NameOf(UserTable.get(i));
    if (telvane::system::CompareText(key, SurnameKey(other)) < 0) return position;
    ++position;
  }
  return position;
}

}  // namespace

BOOL LoadUserTable(HWND dialog) {
  ProgramDir = givenProgramDir.empty() ? telvane::store::ProgramDirectory() : givenProgramDir;
  auto state = telvane::store::ReadListFileState(ProgramDir, telvane::store::kUserDirectoryFile);
  if (!state) {
    ShowFileFailure("Unable to read file\r\n%s",
                    telvane::store::ListFilePath(ProgramDir, telvane::store::kUserDirectoryFile));
    return FALSE;
  }
  if (!TakeUserDirectory(*state)) return FALSE;
  HWND list = GetDlgItem(dialog, 100);
  for (WORD i = 0; i < UserTable.count(); ++i) {
    const std::string name = NameOf(UserTable.get(i));
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  return TRUE;
}

BOOL TakeUserDirectory(const telvane::store::ListFileState& state) {
  const std::vector<telvane::store::UserEntry> users =
      telvane::store::ParseUserDirectory(state.bytes);
  if (!UserTable.allocate(static_cast<WORD>(users.size()))) {
    ShowNotice("Not enough memory available for user table");
    return FALSE;
  }
  for (WORD i = 0; i < UserTable.count(); ++i) {
    USERRECORD user{};
    users[i].name.copy(user.name, sizeof user.name);   // a name of 28 bytes fills the field
    user.reserved = users[i].reserved;
    user.userId = users[i].id;
    UserTable.set(i, user);
  }
  LoadedUsers = state;
  return TRUE;
}

WORD NewUserId() {
  for (WORD candidate = 0; candidate < kNoUser; ++candidate) {
    if (IdInTable(UserTable, candidate)) continue;
    // A folder of that name that no listed user owns (left over, or made by hand) may hold
    // another person's messages and password: it is never handed to a new user. The folder of
    // a user deleted since the last save is removed by the next save, before the new user's.
    if (telvane::store::UserFolderNameTaken(ProgramDir, candidate) &&
        !IdInTable(RemovedUsers, candidate)) {
      continue;
    }
    return candidate;
  }
  return kNoUser;
}

std::string_view SurnameKey(std::string_view name) {
  const std::size_t blank = name.rfind(' ');
  return blank == std::string_view::npos ? name : name.substr(blank + 1);
}

BOOL InsertUser(WORD userId, LPCSTR name) {
  const WORD position = SortedPosition(name, kNoUser);
  // 0xFFFF is never a user id: the client takes it for "no user".
  if (userId == kNoUser || !UserTable.insert(position)) {
    ShowNotice("Not Enough memory to add a new user");
    return FALSE;
  }
  USERRECORD user{};
  user.userId = userId;
  SetFieldText(user.name, sizeof user.name, name);
  UserTable.set(position, user);
  telvane::setup::InsertListEntry(position, name);
  return TRUE;
}

void RemoveUser(WORD index, BOOL noteRemoval) {
  if (index >= UserTable.count()) return;
  const WORD removedSlot = RemovedUsers.count();
  if (noteRemoval && !RemovedUsers.insert(removedSlot)) {
    ShowNotice("Not Enough memory to delete a user");
    return;
  }
  if (!telvane::setup::DeleteListEntry(index)) {
    if (noteRemoval) RemovedUsers.erase(removedSlot);
    ShowNotice("Could not delete user");
    return;
  }
  if (noteRemoval) RemovedUsers.set(removedSlot, UserTable.get(index).userId);
  UserTable.erase(index);
  if (UserTable.count() == 0) telvane::setup::EnableEditButtons(FALSE);
}

void RenameUser(WORD index, LPCSTR name) {
  if (index >= UserTable.count()) return;
  if (!telvane::setup::DeleteListEntry(index)) {
    ShowNotice("Could not delete user");
    return;
  }
  const WORD position = SortedPosition(name, index);
  USERRECORD user = UserTable.get(index);
  SetFieldText(user.name, sizeof user.name, name);
  UserTable.move(index, position);
  UserTable.set(position, user);
  telvane::setup::InsertListEntry(position, name);
}

void ClearPassword(WORD userId) {
  // Under the folder's lock, so that a client rewriting the user file at this moment cannot
  // bring the old password back with the header it copies.
  const telvane::store::Status cleared =
      telvane::store::SetUserHeader(ProgramDir, userId, telvane::store::kNoPasswordHeader);
  if (!cleared && cleared.error().code != ENOENT) {
    ShowFileFailure("Unable to save file\r\n%s", telvane::store::UserFilePath(ProgramDir, userId));
  }
}

BOOL RemoveDeletedFolders() {
  BOOL removedAll = TRUE;
  for (WORD i = 0; i < RemovedUsers.count(); ++i) {
    const WORD userId = RemovedUsers.get(i);
    const telvane::store::Status removed = telvane::store::RemoveUserFolder(ProgramDir, userId);
    if (!removed && removedAll) {
      ShowFileFailure("Unable to remove folder\r\n%s", telvane::store::UserFolderPath(ProgramDir, userId));
      removedAll = FALSE;
    }
  }
  RemovedUsers.release();
  return removedAll;
}

BOOL CreateUserFolders() {
  BOOL createdAll = TRUE;
  for (WORD i = 0; i < UserTable.count(); ++i) {
    const telvane::store::Status created =
        telvane::store::CreateUserFolder(ProgramDir, UserTable.get(i).userId);
    if (!created && createdAll) {
      ShowFileFailure("Unable to save file\r\n%s", created.error().path);
      createdAll = FALSE;
    }
  }
  return createdAll;
}

namespace telvane::setup {

void UseProgramDirectory(std::string dir) {
  if (!dir.empty() && dir.back() != telvane::store::kSeparator) dir += telvane::store::kSeparator;
  givenProgramDir = std::move(dir);
}

}  // namespace telvane::setup
