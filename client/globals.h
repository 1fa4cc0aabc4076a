// The state of the message client: one set per running copy, held for the program's lifetime.
// ZelkMain resets it when it starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/dialog_brush.h"
#include "kit/record_table.h"
#include "platform/api.h"
#include "store/message_record.h"

namespace telvane::client {

// What the sheet shows: a blank form to send, the new messages, or the kept messages.
enum class SHEETMODE { Compose = 0, ReadNew = 1, ReadOld = 2 };

// A user id that names nobody.
inline constexpr WORD kNoUser = 0xFFFF;
// Names of users are kept to this many characters.
inline constexpr std::size_t kMaxUserName = 29;
// Field limits of the form.
inline constexpr int kFieldLimit = 31;
inline constexpr int kMessageLimit = 293;
// Lines of the message field that show at once.
inline constexpr int kMessageLines = 5;

}  // namespace telvane::client

// --- Frame and start-up ------------------------------------------------------------------------
extern HINSTANCE hInstZelk;
// The frame window of class ZelkClass; 0 before it exists and after it is gone.
extern HWND hWndFrame;
// The modeless message sheet; 0 when there is none.
extern HWND hDlgSheet;
// Set by the sheet's set-up when the program cannot run (no user directory, no memory, or the
// home user served by another client); the program then ends before showing anything.
extern BOOL StartupFailed;
// Set when the command line began with "/m ": Exit then ends the program.
extern BOOL QuitOnExit;

// --- Users -------------------------------------------------------------------------------------
// The user this client serves and its name; kNoUser when none was found.
extern WORD HomeUser;
extern std::string HomeUserName;
// The user whose messages the sheet shows (the home user in Compose).
extern WORD ShownUser;
extern std::string ShownUserName;
// 1: the name came from the command line; -1: it is still to be read from ZELK.INI; otherwise
// the id of the user found for the profile's name.
extern short HomeNameSource;
// The user ids of the To box's entries, in list order; no block when it could not be made.
extern telvane::kit::RecordTable<WORD> UserTable;
// Records of the user directory file and of the message type file at the last load.
extern WORD UserCount;
extern WORD TypeCount;
// Set by the active-user check when another frame on the machine serves the home user.
extern BOOL UserActiveElsewhere;

// --- The sheet ---------------------------------------------------------------------------------
extern telvane::client::SHEETMODE SheetMode;
// How much further right the message field stands in Compose than in the read modes.
extern int MessageShift;
extern HFONT TitleFont;
extern POINT TitlePosition;
extern telvane::kit::DialogBrush BackgroundBrush;
// Height of one owner-drawn item of the boxes and menus.
extern int ItemHeight;
// The class procedures behind COMBOPROC and EDITPROC.
extern WNDPROC ComboClassProc;
extern WNDPROC EditClassProc;
// The record being sent or shown.
extern telvane::store::MessageRecord MessageBuffer;

// --- Settings and the new-message monitor ------------------------------------------------------
extern int SaveMessagesWithHeadings;
extern UINT NewMessageDelayTime;
extern int NotifySystemModal;
extern WORD TimerUser;
extern UINT NewMessageCount;
extern UINT AnnouncedCount;
extern BOOL SignedIn;
extern BOOL NoticeActive;
// Set while the sign-in dialog is open: the user is choosing whose messages to read, and the
// new-message notice waits until the dialog has closed.
extern BOOL SigningIn;

// --- Reading -----------------------------------------------------------------------------------
// One new message of the shown user's folder, as listed when reading began.
struct NEWLISTENTRY {
  std::string name;           // the message file's name as the folder listing gives it
  bool erase = false;         // the Delete box is checked for it
  bool read = false;          // it has been shown
  std::uint64_t digest = 0;   // the message as shown: the rewrite takes in only that message
};
// The new messages found when reading began, in listing order; emptied when reading ends.
extern std::vector<NEWLISTENTRY> NewList;
// Number of new messages (NewList's entries) and the one shown, from 1.
extern WORD NewCount;
extern WORD NewIndex;
// Number of kept messages when reading began, and the one shown, from 1.
extern WORD OldCount;
extern WORD OldIndex;
// Delete boxes checked less those unchecked since the Read command.
extern short MarkChanges;
// The kept record as it was read for showing (its type as stored) and its number, 0 when no
// kept record is shown: a Delete mark is written to the record that holds this message.
extern telvane::store::MessageRecord ShownKeptRecord;
extern WORD ShownKeptIndex;

// --- Output ------------------------------------------------------------------------------------
// The open print job: printed messages share pages, six to a page, until reading ends.
struct PRINTJOB {
  HDC dc = nullptr;   // the printer's device context; none while no job is open
  WORD slots = 0;     // messages placed on the current page, 0 to 6
};
extern PRINTJOB PrintJob;

namespace telvane::client {
// Back to the start state: tables released, handles cleared, flags and counts zero.
void ResetClientState();
// The program directory, ending in its separator, worked out anew.
std::string ProgramDirectory();
}  // namespace telvane::client
