// Reading messages: the sheet's turn from the blank form to a user's messages and back, and the
// rewrite of the user file that ends a reading. Showing, paging and marking the messages is in
// reading_pages.cpp.
#include <algorithm>
#include <ctime>
#include <string>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "store/reading.h"
#include "store/store.h"

using telvane::client::kNoUser;
using telvane::client::SHEETMODE;

namespace {

// The controls of the form and, laid over each, the text that shows a message while reading.
constexpr int kComposeControls[] = {IDC_TO, IDC_FROM, IDC_OF, IDC_PHONE, IDC_TYPE, IDC_OPERATOR};
constexpr int kReadingTexts[] = {IDC_TOTEXT,    IDC_FROMTEXT, IDC_OFTEXT,
                                 IDC_PHONETEXT, IDC_TYPETEXT, IDC_OPERATORTEXT};

void Show(HWND sheet, int id, bool show) { ShowWindow(GetDlgItem(sheet, id), show ? SW_SHOW : SW_HIDE); }
void Enable(HWND sheet, int id, bool enable) { EnableWindow(GetDlgItem(sheet, id), enable ? TRUE : FALSE); }

void ShowReadingControls(HWND sheet, bool reading) {
  for (int id : kComposeControls) Show(sheet, id, !reading);
  for (int id : kReadingTexts) Show(sheet, id, reading);
  Enable(sheet, IDC_MESSAGE, !reading);
}

void MoveMessageField(HWND sheet, int by) {
  HWND field = GetDlgItem(sheet, IDC_MESSAGE);
  const RECT place = telvane::kit::ControlRectInClient(sheet, field);
  MoveWindow(field, place.left + by, place.top, place.right - place.left, place.bottom - place.top, FALSE);
}

void SetButtonTexts(HWND sheet, const char* send, const char* read, const char* erase) {
  SetDlgItemText(sheet, IDC_SEND, send);
  SetDlgItemText(sheet, IDC_READ, read);
  SetDlgItemText(sheet, IDC_ERASE, erase);
}

// The first word of a name: its characters up to the first blank.
std::string FirstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

// Keyboard input never goes to a control that cannot take it: when the focus sits on one that
// the turn of the sheet has hidden or disabled, it moves to the position bar, or to Edit.
void KeepFocusOnAVisibleControl(HWND sheet) {
  HWND focus = GetFocus();
  if (focus && (!IsChild(sheet, focus) || (IsWindowVisible(focus) && IsWindowEnabled(focus)))) return;
  HWND bar = GetDlgItem(sheet, IDC_POSITION);
  SetFocus(IsWindowVisible(bar) ? bar : GetDlgItem(sheet, IDC_READ));
}

// The new messages of the shown user's folder, in listing order.
void BuildNewList(const std::string& folder) {
  NewList.clear();
  auto names = telvane::store::ListMessageFiles(folder);
  if (names) {
    const std::size_t count = std::min<std::size_t>(names->size(), 0xFFFF);
    NewList.reserve(count);
    for (std::size_t i = 0; i < count; ++i) NewList.push_back(NEWLISTENTRY{std::move((*names)[i])});
  }
  NewCount = static_cast<WORD>(NewList.size());
}

WORD CountKeptMessages() {
  auto count = telvane::store::CountKeptRecords(telvane::client::ProgramDirectory(), ShownUser);
  return count ? static_cast<WORD>(std::min<std::size_t>(*count, 0xFFFF)) : 0;
}

void ShowRewriteFailure(HWND sheet, const telvane::store::FileError& error) {
  const std::string text =
      (error.writing ? "Error writing message file\r\n" : "Unable to open message file\r\n") +
      telvane::system::ProgramPath(error.path);
  ShowMessageBox(sheet, 1, text.c_str(), "Ok", 0);
}

// The user file of ShownUser after a reading: the kept messages not marked, then the new
// messages shown and not marked for erasure; the shown message files go. A message file that
// cannot be read is named and stays new; a failure leaves every file as it was, and is named.
void RewriteUserFile(HWND sheet) {
  std::vector<telvane::store::ShownMessage> shown;
  for (const NEWLISTENTRY& entry : NewList) {
    if (entry.read) shown.push_back({entry.name, entry.erase, entry.digest});
  }
  auto report = telvane::store::RewriteAfterReading(telvane::client::ProgramDirectory(), ShownUser, shown);
  if (!report) {
    ShowRewriteFailure(sheet, report.error());
    return;
  }
  for (const telvane::store::FileError& unreadable : report->unreadable) ShowRewriteFailure(sheet, unreadable);
  if (NewCount > 0) NotifyMonitor();
}

}  // namespace

void ReadCommand(HWND sheet) {
  // Signing in once is enough until the client loses its user; a client without a home user
  // always asks whom to read.
  int answer = IDC_USER_OK;
  if (ShownUser == kNoUser || (!SignedIn && !IsIconic(hWndFrame))) {
    answer = RunUserDialog(sheet);
  }
  MarkChanges = 0;
  if (answer == IDC_USER_OK) EnterReadMode(sheet, TRUE);
}

void EnterReadMode(HWND sheet, BOOL move) {
  SignedIn = TRUE;
  if (TimerUser == kNoUser) {
    StartMonitorTimer(sheet, ShownUser);
  } else if (ShownUser == TimerUser) {
    AnnouncedCount = 0;
    NewMessageCount = 0;
  }
  SheetMode = SHEETMODE::ReadNew;

  // The messages: new ones from the folder, kept ones counted in the user file.
  const std::string folder = telvane::store::UserFolderPath(telvane::client::ProgramDirectory(), ShownUser);
  if (ShownUser == HomeUser) {
    telvane::store::RemoveStaleTemporaries(folder, std::time(nullptr), telvane::store::kStaleTemporaryAge);
  }
  BuildNewList(folder);
  OldCount = CountKeptMessages();
  ShownKeptIndex = 0;
  Enable(sheet, IDC_SEND, OldCount > 0);
  Enable(sheet, IDC_SAVE, NewCount > 0);
  OldIndex = 1;
  NewIndex = 1;

  // The first new message, and the position bar over them all.
  HWND bar = GetDlgItem(sheet, IDC_POSITION);
  if (NewCount > 0) {
    char position[20];
    wsprintf(position, "1 of %d", static_cast<int>(NewCount));
    SetDlgItemText(sheet, IDC_POSITIONTEXT, position);
    ShowNewMessage(sheet, 1);
    Show(sheet, IDC_POSITION, true);
    Show(sheet, IDC_DELETE, true);
    SetScrollRange(bar, SB_CTL, 1, NewCount, FALSE);
  } else {
    SetDlgItemText(sheet, IDC_POSITIONTEXT, "");
    Show(sheet, IDC_POSITION, false);
    Show(sheet, IDC_DELETE, false);
  }
  SetScrollPos(bar, SB_CTL, 1, TRUE);
  if (move) MoveMessageField(sheet, -MessageShift);

  // The sheet turns to reading.
  SetButtonTexts(sheet, "Old", "Edit", "User");
  Show(sheet, IDC_POSITIONTEXT, true);
  Show(sheet, IDC_SAVE, true);
  CheckDlgButton(sheet, IDC_DELETE, 0);
  ShowReadingControls(sheet, true);
  Show(sheet, IDC_MESSAGESCROLL, true);
  InvalidateRect(sheet, nullptr, TRUE);
  KeepFocusOnAVisibleControl(sheet);
  PrintJob = PRINTJOB{};

  if (NewCount == 0) {
    const std::string notice = "You have no new phone messages, " + FirstWord(ShownUserName);
    ShowMessageBox(sheet, 0, notice.c_str(), "", 0);
  }
}

void LeaveReadMode(HWND sheet) {
  for (int id : {IDC_POSITIONTEXT, IDC_POSITION, IDC_DELETE, IDC_MESSAGESCROLL, IDC_SAVE}) Show(sheet, id, false);
  MoveMessageField(sheet, MessageShift);
  SetButtonTexts(sheet, "Send", "Read", "Erase");
  Enable(sheet, IDC_SEND, true);
  ShowReadingControls(sheet, false);
  FinishReading(sheet);
  SheetMode = SHEETMODE::Compose;
  ShownUser = HomeUser;
  ShownUserName = HomeUserName;
  // Exit makes the frame an icon before it leaves reading: the icon keeps the icon's caption.
  if (IsIconic(hWndFrame)) {
    ShowMinimizedCaption(NewMessageCount);
  } else {
    ShowRestoredCaption();
  }
  InvalidateRect(sheet, nullptr, TRUE);
  ResetSheet(sheet);
}

void FinishReading(HWND sheet) {
  if (SheetMode != SHEETMODE::Compose && (NewCount != 0 || MarkChanges != 0)) RewriteUserFile(sheet);
  NewList.clear();
  NewCount = 0;
  ShownKeptIndex = 0;
  EndPrintJob();
}

void UserCommand(HWND sheet) {
  const WORD previous = ShownUser;
  if (RunUserDialog(sheet) != IDC_USER_OK) return;
  const WORD chosen = ShownUser;
  ShownUser = previous;
  FinishReading(sheet);
  ShownUser = chosen;
  ResetSheet(sheet);
  EnterReadMode(sheet, FALSE);
}
