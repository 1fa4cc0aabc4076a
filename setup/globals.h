// The state of the setup program: one set per running copy, held for the program's lifetime.
// Every flag and count starts at zero; ZSetupMain resets them when it starts.
#pragma once

#include <string>

#include "kit/dialog_brush.h"
#include "kit/record_table.h"
#include "platform/api.h"
#include "store/office_lists.h"

namespace telvane::setup {

// A user as the setup program holds it. The name is at most 26 characters and NUL-terminated
// when entered here; a name read from the file may fill all 28 bytes.
struct USERRECORD {
  char name[28];   // display name
  WORD reserved;   // 0 for users added here; the value read from the file for the others
  WORD userId;     // names the folder USER%04X
};
static_assert(sizeof(USERRECORD) == 32);

// A message type: its text, NUL-terminated (at most 26 characters entered here, 31 read).
struct TYPERECORD {
  char text[32];
};
static_assert(sizeof(TYPERECORD) == 32);

// Which list the main dialog shows, and which one Add, Delete, Modify and Save act on.
enum class LISTMODE { Users = 0, Types = 1 };

}  // namespace telvane::setup

// The program's own module (templates, accelerators, icon).
extern HINSTANCE hInstSetup;
// The frame window of class ZelkSetup; 0 before it exists and after it is gone.
extern HWND hWndFrame;
// The modeless main dialog ZSETUP; cleared when the program leaves.
extern HWND hDlgMain;
// The main dialog's background: a solid light grey (192) brush on every screen.
extern telvane::kit::DialogBrush MainBrush;

// The program directory (ends in the separator), set when the user directory is loaded; every
// file name of the program is built on it.
extern std::string ProgramDir;
// The users in list order; record i is entry i of the list box while the users are shown.
extern telvane::kit::RecordTable<telvane::setup::USERRECORD> UserTable;
// The message types in list order; record i is entry i while the types are shown.
extern telvane::kit::RecordTable<telvane::setup::TYPERECORD> TypeTable;
// The ids of users deleted since the last save of the users, in order of deletion; their
// folders are removed by that save.
extern telvane::kit::RecordTable<WORD> RemovedUsers;

// The user directory file and the message type file as this program last loaded or saved
// them. A save is refused when the file on disk holds something else: another program saved
// the list meanwhile, and saving over it would drop what that one added.
extern telvane::store::ListFileState LoadedUsers;
extern telvane::store::ListFileState LoadedTypes;

// The list shown, and acted on by the buttons.
extern telvane::setup::LISTMODE ListMode;
// Set by an edit dialog ended with Ok or by Delete in the list's mode; cleared by a Save that
// wrote everything.
extern BOOL UsersModified;
extern BOOL TypesModified;
// The command that opened the current edit dialog: 101 (Add) adds, any other id updates the
// selected entry.
extern WORD EditCommand;
// Set when a list cannot be loaded at start; the program then ends without showing its frame.
extern BOOL SetupFailed;

// While an edit dialog (EDITUSER or EDITTYPE) is open; only one is open at a time:
// its background, a solid light grey (192) brush;
extern telvane::kit::DialogBrush EditBrush;
// the index of the entry being changed (Modify);
extern WORD EditIndex;
// the entry's text as it was when the dialog opened (Modify);
extern std::string EditOldText;
// the id of the user being added, or of the user being changed (EDITUSER).
extern WORD EditUserId;

namespace telvane::setup {
// Back to the start state: tables released, flags and handles cleared.
void ResetSetupState();
}  // namespace telvane::setup
