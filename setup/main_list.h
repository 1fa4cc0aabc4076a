// The main dialog's list and the notices of the setup program, shared by the user and the
// message type operations.
#pragma once

#include <string>
#include <string_view>

#include "platform/api.h"

namespace telvane::setup {

// The background of the setup program's own dialogs, the same light grey on every screen.
inline constexpr COLORREF kSetupGrey = RGB(192, 192, 192);

// The list box 100 of the main dialog.
HWND MainList();

// Enables or disables Delete (104) and Modify (105) of the main dialog.
void EnableEditButtons(BOOL enable);

// Inserts `text` at `position` of the list and, if the list accepted it, selects it.
void InsertListEntry(int position, LPCSTR text);

// Deletes entry `index` and selects the entry now at that index, or the new last entry when it
// was the last; an empty list keeps no selection. FALSE when the list refuses.
BOOL DeleteListEntry(int index);

// Empties the list and fills it with the texts of the current table, in table order, without
// redrawing in between; selects the first entry and repaints the list at once.
void FillList();

// The text of the list's selected entry, and its index (LB_ERR when nothing is selected).
int SelectedIndex();

// A notice in the program's message box over the main dialog, with the single button "Ok".
void ShowNotice(LPCSTR text);

// A failure notice whose text is `format` ("...\r\n%s") with the path of the file concerned
// (a store path, as the file system spells it).
void ShowFileFailure(LPCSTR format, const std::string& path);

// A name or text of a record field that may fill its field without a terminating NUL.
std::string FieldText(const char* field, std::size_t size);

// Copies `text` into a record field: at most size - 1 characters and the NUL. The bytes after
// the NUL keep what the field held.
void SetFieldText(char* field, std::size_t size, std::string_view text);

}  // namespace telvane::setup
