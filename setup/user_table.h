// The user list of the setup program: loading it, choosing ids, keeping it in surname order,
// deleting users, clearing passwords, and the users' folders at save time.
#pragma once

#include <string>
#include <string_view>

#include "platform/api.h"
#include "store/office_lists.h"

// Loads the user directory file of the program directory into UserTable and the list, in file
// order; sets the program directory. A missing file gives an empty list. FALSE (after its
// notice) when the file exists but cannot be read or memory is short: the program must not go
// on, so that a save can never replace the stored list by a partial one.
BOOL LoadUserTable(HWND dialog);

// Puts the users of a user directory file's state into UserTable, in file order, each record as
// read (a name of 28 bytes whole, the reserved word kept), and remembers the state as the one
// loaded. FALSE, after the notice, when memory is short. The list is not touched.
BOOL TakeUserDirectory(const telvane::store::ListFileState& state);

// The smallest user id that no user of UserTable has and whose folder name is free (or held by
// the folder of a user deleted since the last save); 0xFFFF when there is none.
WORD NewUserId();

// The sort key of a name: the text after its last blank; the whole name without a blank; the
// empty text when it ends in a blank.
std::string_view SurnameKey(std::string_view name);

// Adds a user at its sorted place: before the first user whose key compares greater (lstrcmp),
// so after every user with an equal key; selects the new entry. FALSE, after the notice, when
// memory is short; nothing changes then.
BOOL InsertUser(WORD userId, LPCSTR name);

// Takes the user at list index `index` out. With `noteRemoval` its id waits in RemovedUsers for
// the next save, which removes its folder.
void RemoveUser(WORD index, BOOL noteRemoval);

// Gives the user at `index` a new name and moves it to the sorted place of that name (as if it
// were removed and inserted again), keeping its id, folder and messages; selects it. The record
// moves inside the table, so a rename needs no memory and never loses the user.
void RenameUser(WORD index, LPCSTR name);

// Clears the user's password at once: eight zero bytes over the header of its user file. A user
// without a user file has no password, and nothing happens.
void ClearPassword(WORD userId);

// Deletes the files and folders of the users deleted since the last save; empties RemovedUsers.
// FALSE when a folder could not be removed (the first such failure is reported).
BOOL RemoveDeletedFolders();

// Creates, for every user, the folder if it is missing and an empty user file when the folder
// has none; an existing user file is never touched. FALSE when something could not be created
// (the first failure is reported with its path).
BOOL CreateUserFolders();

namespace telvane::setup {

// The program directory that LoadUserTable takes: the folder of the running program file, or
// the folder given here (program tests run the program inside the test process, on a store of
// their own). An empty text goes back to the program file's folder.
void UseProgramDirectory(std::string dir);

}  // namespace telvane::setup
