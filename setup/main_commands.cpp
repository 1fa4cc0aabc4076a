/*
 * Carries out the main dialog's commands on whichever list ListMode names. An edit dialog is modal
 * and reports Ok through its end code, which sets that list's modified flag; Delete sets the flag
 * at once; Save clears it only when every write succeeded. On exit ListMode is switched to each
 * modified list in turn and IDC_SAVE is sent to the main dialog, so SaveList saves that list,
 * before the frame is destroyed.
 */
#include "setup/main_commands.h"

#include "kit/kit.h"
#include "setup/globals.h"
#include "setup/main_list.h"
#include "setup/saving.h"
#include "setup/type_table.h"
#include "setup/user_table.h"
#include "setup/zsetup.h"

using telvane::setup::LISTMODE;

namespace {

WORD CurrentCount() { return ListMode == LISTMODE::Users ? UserTable.count() : TypeTable.count(); }

BOOL AskToSave(LPCSTR question) {
  // Button 1 is the first of "Yes|No", so true means Yes.
  return ShowMessageBox(hDlgMain, 1, question, "Yes|No", 0) == 1;
}

}  // namespace

void OpenEditDialog(WORD command) {
  EditCommand = command;
  // EditCommand is already set; Modify or a double click with nothing selected opens no dialog.
  if (command != IDC_ADD && telvane::setup::SelectedIndex() == LB_ERR) return;
  int result;
  if (ListMode == LISTMODE::Users) {
    result = DialogBox(hInstSetup, "EditUser", hDlgMain, EDITUSER);
  } else {
    result = DialogBox(hInstSetup, "EditType", hDlgMain, EDITTYPE);
  }
  // After either ending, Delete and Modify follow whether the list has any entries.
  telvane::setup::EnableEditButtons(CurrentCount() > 0);
  SetFocus(telvane::setup::MainList());
  if (ListMode == LISTMODE::Users && result == IDC_USEROK) UsersModified = TRUE;
  if (ListMode == LISTMODE::Types && result == IDC_TYPEOK) TypesModified = TRUE;
}

void DeleteSelectedEntry() {
  const int index = telvane::setup::SelectedIndex();
  if (index == LB_ERR) return;
  if (ListMode == LISTMODE::Types) {
    RemoveType(static_cast<WORD>(index));
    TypesModified = TRUE;
  } else {
    RemoveUser(static_cast<WORD>(index), TRUE);
    UsersModified = TRUE;
  }
}

void SaveList() {
  // When BeginSave refuses, nothing is written and the flag stays set; the returned lock lives
  // until this function returns.
  const auto lock = BeginSave(ListMode);
  if (!lock) return;
  if (ListMode == LISTMODE::Types) {
    if (WriteTypeFile()) TypesModified = FALSE;
    return;
  }
  BOOL saved = TRUE;
  // Every step runs even after an earlier one fails, and any failure leaves UsersModified set.
  if (RemovedUsers.count() > 0) saved = RemoveDeletedFolders();
  if (!CreateUserFolders()) saved = FALSE;
  if (!WriteUserDirectory()) saved = FALSE;
  if (saved) UsersModified = FALSE;
}

void SwitchList() {
  const bool types = ListMode == LISTMODE::Users;
  ListMode = types ? LISTMODE::Types : LISTMODE::Users;
  SetDlgItemText(hDlgMain, IDC_SWITCH, types ? "User Names" : "Message Types");
  SetDlgItemText(hDlgMain, IDC_TITLE, types ? "Telvane Message Types" : "Telvane User Names");
  telvane::setup::FillList();
}

void ExitSetup() {
  if (UsersModified) {
    // The sent IDC_SAVE acts on ListMode, so it is switched first; the list box is not refilled.
    ListMode = LISTMODE::Users;
    if (AskToSave("Users have been modified.  Do you want to save the data?")) {
      SendMessage(hDlgMain, WM_COMMAND, IDC_SAVE, 0);
    }
  }
  if (TypesModified) {
    ListMode = LISTMODE::Types;
    if (AskToSave("Message types have been modified.  Do you want to save the data?")) {
      SendMessage(hDlgMain, WM_COMMAND, IDC_SAVE, 0);
    }
  }
  LeaveSetup();
}

void LeaveSetup() {
  DestroyWindow(hWndFrame);
  hDlgMain = nullptr;
}
