/*
 * Defines the client's shared state: window handles, the home and shown users, the user table, the
 * sheet's appearance, new-message timing, the message lists and the print job. The client's files
 * read and write this state directly. ResetClientState puts these values back to their start
 * values. ProgramDirectory chooses between a folder set by UseProgramDirectory and the store's
 * own.
 */
#include "client/globals.h"

#include <utility>

#include "client/zelk.h"
#include "store/paths.h"

using telvane::client::kNoUser;

HINSTANCE hInstZelk = nullptr;
HWND hWndFrame = nullptr;
HWND hDlgSheet = nullptr;
BOOL StartupFailed = FALSE;
BOOL QuitOnExit = FALSE;

WORD HomeUser = kNoUser;
std::string HomeUserName;
WORD ShownUser = kNoUser;
std::string ShownUserName;
// -1 means the home name is read from the profile at the next load of the user directory. The
// command line sets 1, and a successful load with -1 stores the found user's id here.
short HomeNameSource = -1;
telvane::kit::RecordTable<WORD> UserTable;
WORD UserCount = 0;
WORD TypeCount = 0;
BOOL UserActiveElsewhere = FALSE;

telvane::client::SHEETMODE SheetMode = telvane::client::SHEETMODE::Compose;
int MessageShift = 0;
HFONT TitleFont = nullptr;
POINT TitlePosition{0, 0};
telvane::kit::DialogBrush BackgroundBrush;
int ItemHeight = 0;
WNDPROC ComboClassProc = nullptr;
WNDPROC EditClassProc = nullptr;
telvane::store::MessageRecord MessageBuffer;

int SaveMessagesWithHeadings = 1;
UINT NewMessageDelayTime = 30;
int NotifySystemModal = 0;
WORD TimerUser = kNoUser;
UINT NewMessageCount = 0;
UINT AnnouncedCount = 0;
BOOL SignedIn = FALSE;
BOOL NoticeActive = FALSE;
BOOL SigningIn = FALSE;

std::vector<NEWLISTENTRY> NewList;
WORD NewCount = 0;
WORD NewIndex = 0;
WORD OldCount = 0;
WORD OldIndex = 0;
short MarkChanges = 0;
telvane::store::MessageRecord ShownKeptRecord;
WORD ShownKeptIndex = 0;

PRINTJOB PrintJob;

namespace telvane::client {

namespace {
// The folder given by UseProgramDirectory, when there is one.
std::string givenProgramDir;
}  // namespace

void UseProgramDirectory(std::string dir) { givenProgramDir = std::move(dir); }

// An empty given folder falls back to the store's. A given folder, such as /srv/office, comes back
// with store::kSeparator appended.
std::string ProgramDirectory() {
  if (givenProgramDir.empty()) return store::ProgramDirectory();
  return givenProgramDir + store::kSeparator;
}

// ZelkMain calls this before anything else, so state left by an earlier run in the same process
// does not carry over. The table is released and the brush destroyed rather than simply forgotten.
void ResetClientState() {
  hInstZelk = nullptr;
  hWndFrame = nullptr;
  hDlgSheet = nullptr;
  StartupFailed = FALSE;
  QuitOnExit = FALSE;
  HomeUser = kNoUser;
  HomeUserName.clear();
  ShownUser = kNoUser;
  ShownUserName.clear();
  HomeNameSource = -1;
  UserTable.release();
  UserCount = 0;
  TypeCount = 0;
  UserActiveElsewhere = FALSE;
  SheetMode = SHEETMODE::Compose;
  MessageShift = 0;
  TitleFont = nullptr;
  TitlePosition = POINT{0, 0};
  BackgroundBrush.destroy();
  ItemHeight = 0;
  ComboClassProc = nullptr;
  EditClassProc = nullptr;
  MessageBuffer.Clear();
  SaveMessagesWithHeadings = 1;
  NewMessageDelayTime = 30;
  NotifySystemModal = 0;
  TimerUser = kNoUser;
  NewMessageCount = 0;
  AnnouncedCount = 0;
  SignedIn = FALSE;
  NoticeActive = FALSE;
  SigningIn = FALSE;
  NewList.clear();
  NewCount = 0;
  NewIndex = 0;
  OldCount = 0;
  OldIndex = 0;
  MarkChanges = 0;
  ShownKeptRecord.Clear();
  ShownKeptIndex = 0;
  PrintJob = PRINTJOB{};
}

}  // namespace telvane::client
