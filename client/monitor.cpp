// The new-message monitor: timer 1 of the sheet counts the home user's message files and
// announces them when there are more than were announced before.
#include <algorithm>
#include <string>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "store/store.h"

using telvane::client::kNoUser;
using telvane::client::SHEETMODE;

UINT CountNewMessages(WORD user) {
  const std::string folder = telvane::store::UserFolderPath(telvane::client::ProgramDirectory(), user);
  auto count = telvane::store::CountMessageFiles(folder);
  if (!count) return 0;
  return static_cast<UINT>(std::min<std::size_t>(*count, 0xFFFF));
}

void CheckNewMessages(HWND sheet) {
  if (HomeUser == kNoUser || SheetMode != SHEETMODE::Compose || NoticeActive || SigningIn) return;
  // A file server that does not answer counts as no messages, without a prompt.
  const UINT errorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  NewMessageCount = CountNewMessages(HomeUser);
  SetErrorMode(errorMode);
  if (NewMessageCount <= AnnouncedCount) return;

  NoticeActive = TRUE;
  char text[96];
  wsprintf(text, "%s, You Have %d New Message%c", ShownUserName.c_str(), static_cast<int>(NewMessageCount),
           NewMessageCount > 1 ? 's' : ' ');
  MessageBeep(0);
  HWND focus = GetFocus();
  if (ShowMessageBox(sheet, 1, text, "Read|Cancel", NotifySystemModal) == 1) {
    SendMessage(sheet, WM_COMMAND, IDC_READ, 0);
    if (IsIconic(hWndFrame)) ShowWindow(hWndFrame, SW_RESTORE);
  } else if (IsIconic(hWndFrame)) {
    ShowMinimizedCaption(NewMessageCount);
  } else if (focus && IsWindow(focus)) {
    SetFocus(focus);
  }
  // Reading the home user's messages has set the count to 0 meanwhile.
  AnnouncedCount = NewMessageCount;
  NoticeActive = FALSE;
}
