// The operations of the message client that its windows share.
#pragma once

#include <string>

#include "platform/api.h"

// --- Frame (frame.cpp) -------------------------------------------------------------------------
// The caption of the restored frame: "Telvane - <home user>", or "Telvane" without a home user.
void ShowRestoredCaption();
// The caption of the minimized frame for `count` new messages: "ZELK - <home user>", with
// " - <count> Message(s)" when there are any; "Telvane" without a home user.
void ShowMinimizedCaption(UINT count);

// --- Lists (directory.cpp) ---------------------------------------------------------------------
// Fills the To box and UserTable from the user directory file, finds the home user and checks
// that no other client on the machine serves it. FALSE when the client cannot go on with this
// load (the reason has been shown).
BOOL LoadUserDirectory(HWND sheet);
// Fills the type box from the message type file; a missing file leaves it empty.
void LoadMessageTypes(HWND sheet);
// Sizes the drop-down list of box `id` for `count` entries (between 2 and 9 item heights for
// the field and the list together); the box keeps its place and width.
void SetDropDownHeight(HWND sheet, int id, UINT count);
// Runs a user load as the setup program's notice asks, and sizes the To box afterwards.
void ReloadUsers(HWND sheet);
// Whether another client's frame on this machine serves `user` as its home user.
BOOL UserServedElsewhere(WORD user);

// --- Sending (sending.cpp) ---------------------------------------------------------------------
// Sends the filled form to the addressee chosen in the To box and clears the form.
void SendSheet(HWND sheet);
// Tells the monitor program, when one runs on this machine, that message files came or went.
void NotifyMonitor();
// Clears the form: the time of now, no addressee (or the only one), empty fields, the home
// user as operator, the first type; focus on the To box.
void ResetSheet(HWND sheet);

// --- The sheet (sheet.cpp) ---------------------------------------------------------------------
// Starts timer 1 of the sheet, which drives the new-message check, for `user` (TimerUser);
// with a check interval of 0 only TimerUser changes. A timer that cannot start is reported.
void StartMonitorTimer(HWND sheet, WORD user);

// --- The new-message monitor (monitor.cpp) ----------------------------------------------------
// The number of new message files in the folder of `user`: the folder is listed once and no
// file is opened. 0 when the folder cannot be read.
UINT CountNewMessages(WORD user);
// The check that timer 1 runs: announces the home user's new messages when there are more than
// were announced, and opens them when the user answers Read.
void CheckNewMessages(HWND sheet);

// --- Reading (reading.cpp, reading_pages.cpp) --------------------------------------------------
// Read in Compose: signs in (unless signed in already, or the frame is an icon) and shows the
// shown user's new messages.
void ReadCommand(HWND sheet);
// Turns the sheet to the new messages of ShownUser; `move` puts the message field in its place
// for reading (from Compose; a switch of user leaves it there).
void EnterReadMode(HWND sheet, BOOL move);
// Edit, and Exit while reading: back to a blank form for the home user.
void LeaveReadMode(HWND sheet);
// Ends a reading: the user file is rewritten when something changed, and an open print job ends.
void FinishReading(HWND sheet);
// User while reading: signs in as another user, finishes this reading and reads that user's.
void UserCommand(HWND sheet);
// Loads new message `n` (from 1) or kept message `n` into MessageBuffer and shows it.
void ShowNewMessage(HWND sheet, WORD n);
void ShowKeptMessage(HWND sheet, WORD n);
// The position bar: moves to the message the scroll code asks for.
void PageMessages(HWND sheet, WORD code, WORD thumb);
// The Delete box and the Delete key: toggle the erase mark of the shown message.
void DeleteCommand(HWND sheet);
// Old (in ReadNew) and New (in ReadOld).
void SwitchOldNew(HWND sheet);

// --- Sign-in (user_dialog.cpp) ----------------------------------------------------------------
// Runs the sign-in dialog USERDLG over the sheet; IDC_USER_OK when a user was accepted (ShownUser,
// ShownUserName and the frame's caption then name that user), IDC_USER_CANCEL otherwise.
int RunUserDialog(HWND sheet);

// --- Output (output.cpp, printing.cpp) ---------------------------------------------------------
// The shown message as one text: the heading part in the layout SaveMessagesWithHeadings
// chooses, then the message field's lines as it breaks them on the screen, each ended by CR LF;
// at most 1023 characters.
std::string BuildSaveText(HWND sheet);
// Saves the shown message to the file `fileName` (IDM_TOFILE), prints it (IDM_TOPRINTER) or
// copies it to the clipboard (IDM_TOCLIPBOARD), and tells the user how that went.
void SaveMessage(HWND sheet, WORD command, const std::string& fileName);
// Places `text` in the next slot of the open print job, opening the job on the printer of the
// device entry first when none is open.
void PrintSaveText(HWND sheet, const std::string& text);
// Ends the open print job, if there is one: its last page and the document go to the printer.
// A job that the print system refuses is reported.
void EndPrintJob();

// --- File name dialog (file_dialog.cpp) --------------------------------------------------------
// Asks for the name of a file, starting from `pattern` (wildcards, optionally after a folder).
// Non-zero when the user accepted a name: `name` is then its full path, as typed (case kept),
// against the folder the dialog showed; 0 when the user cancelled (`name` empty). The current
// directory is the same afterwards as before.
int AskFileName(HWND owner, LPCSTR title, LPCSTR pattern, std::string& name);

// --- Sheet commands (sheet_commands.cpp) -------------------------------------------------------
// Acts on a command of the sheet: a button, a menu item or an accelerator.
void SheetCommand(HWND sheet, WORD id, WORD code);
// Scrolls the message text as the message scroll bar asks; FALSE for a code it does not know.
BOOL ScrollMessage(HWND sheet, WORD code, WORD thumb);
// The full path of the client's help file: the one installed with the program, else the
// office's.
std::string HelpFilePath();
