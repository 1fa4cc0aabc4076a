/*
 * Defines the setup program's shared state declared in globals.h, each at its start value, and
 * ResetSetupState, which brings every one back to that value: both brushes destroyed, the three
 * tables released, the list file states defaulted, handles, flags, indices and texts cleared, and
 * ListMode back to the users.
 */
#include "setup/globals.h"

HINSTANCE hInstSetup = nullptr;
HWND hWndFrame = nullptr;
HWND hDlgMain = nullptr;
telvane::kit::DialogBrush MainBrush;

std::string ProgramDir;
telvane::kit::RecordTable<telvane::setup::USERRECORD> UserTable;
telvane::kit::RecordTable<telvane::setup::TYPERECORD> TypeTable;
telvane::kit::RecordTable<WORD> RemovedUsers;
telvane::store::ListFileState LoadedUsers;
telvane::store::ListFileState LoadedTypes;

telvane::setup::LISTMODE ListMode = telvane::setup::LISTMODE::Users;
BOOL UsersModified = FALSE;
BOOL TypesModified = FALSE;
WORD EditCommand = 0;
BOOL SetupFailed = FALSE;

telvane::kit::DialogBrush EditBrush;
WORD EditIndex = 0;
std::string EditOldText;
WORD EditUserId = 0;

namespace telvane::setup {

void ResetSetupState() {
  hInstSetup = nullptr;
  hWndFrame = nullptr;
  hDlgMain = nullptr;
  MainBrush.destroy();
  ProgramDir.clear();
  UserTable.release();
  TypeTable.release();
  RemovedUsers.release();
  LoadedUsers = {};
  LoadedTypes = {};
  ListMode = LISTMODE::Users;
  UsersModified = FALSE;
  TypesModified = FALSE;
  EditCommand = 0;
  SetupFailed = FALSE;
  EditBrush.destroy();
  EditIndex = 0;
  EditOldText.clear();
  EditUserId = 0;
}

}  // namespace telvane::setup
