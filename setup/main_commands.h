// The commands of the main dialog ZSETUP.
#pragma once

#include "platform/api.h"

// Add (101), Modify (105) and a double click on the list (100): runs the edit dialog of the
// list shown, for a new entry (Add) or for the selected one; sets the list's modified flag when
// the dialog ends with Ok.
void OpenEditDialog(WORD command);

// Deletes the selected entry of the list shown; a deleted user's folder goes at the next save.
void DeleteSelectedEntry();

// Saves the list shown, under the office lock and only when its file holds what was loaded
// (see BeginSave): for the users, removes the folders of deleted users and creates the
// missing ones first. The list's modified flag is cleared only when everything was written.
void SaveList();

// Shows the other list.
void SwitchList();

// Asks about each modified list, the users first, saving those the user wants, then leaves.
void ExitSetup();

// Leaves at once; unsaved changes are lost.
void LeaveSetup();
