// Reading messages one at a time: showing a new or kept message, paging with the position bar,
// the Delete mark, and the switch between new and kept messages.
#include <string>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "store/reading.h"
#include "store/store.h"

using telvane::client::kMessageLines;
using telvane::client::SHEETMODE;
using telvane::store::MessageField;

namespace {

void ShowOpenFailure(HWND sheet, const std::string& path) {
  const std::string text = "Unable to open message file\r\n" + path;
  ShowMessageBox(sheet, 1, text.c_str(), "Ok", 0);
}

// Puts MessageBuffer on the sheet. The type is put in its shown form in MessageBuffer itself,
// which saving and printing then use.
void FillSheet(HWND sheet) {
  constexpr struct {
    MessageField field;
    int id;
  } kTexts[] = {{MessageField::To, IDC_TOTEXT},       {MessageField::Date, IDC_DATE},
                {MessageField::Time, IDC_TIME},       {MessageField::From, IDC_FROMTEXT},
                {MessageField::Of, IDC_OFTEXT},       {MessageField::Phone, IDC_PHONETEXT},
                {MessageField::Message, IDC_MESSAGE}, {MessageField::Operator, IDC_OPERATORTEXT}};
  MessageBuffer.setText(MessageField::Type, telvane::store::ShownTypeText(MessageBuffer.text(MessageField::Type)));
  SetDlgItemText(sheet, IDC_TYPETEXT, MessageBuffer.text(MessageField::Type).c_str());
  for (const auto& text : kTexts) SetDlgItemText(sheet, text.id, MessageBuffer.text(text.field).c_str());

  // The message scroll bar reaches the last five lines of the text.
  const int lines = static_cast<int>(SendDlgItemMessage(sheet, IDC_MESSAGE, EM_GETLINECOUNT, 0, 0));
  HWND scroll = GetDlgItem(sheet, IDC_MESSAGESCROLL);
  SetScrollRange(scroll, SB_CTL, 0, lines > kMessageLines ? lines - kMessageLines : 0, FALSE);
  SetScrollPos(scroll, SB_CTL, 0, TRUE);
}

void SetPositionText(HWND sheet, WORD index, WORD count) {
  char text[20];
  wsprintf(text, "%d of %d", static_cast<int>(index), static_cast<int>(count));
  SetDlgItemText(sheet, IDC_POSITIONTEXT, text);
}

// The position bar over `count` messages, at `index`.
void SetPositionBar(HWND sheet, WORD index, WORD count) {
  HWND bar = GetDlgItem(sheet, IDC_POSITION);
  SetScrollRange(bar, SB_CTL, 1, count, FALSE);
  SetScrollPos(bar, SB_CTL, index, TRUE);
  ShowWindow(bar, SW_SHOW);
  ShowWindow(GetDlgItem(sheet, IDC_DELETE), SW_SHOW);
}

// Whether the shown message is marked for erasure: the erase flag of the new message, or the
// mark word of the kept record as read.
bool ShownMessageMarked() {
  if (SheetMode == SHEETMODE::ReadNew) return NewIndex >= 1 && NewIndex <= NewList.size() && NewList[NewIndex - 1].erase;
  return MessageBuffer.markWord() == telvane::store::kMarkErase;
}

void SetMarkOfShownMessage(bool marked) {
  if (SheetMode == SHEETMODE::ReadNew) {
    NewList[NewIndex - 1].erase = marked;
    return;
  }
  // Another reader may have moved the record meanwhile: the mark goes to the record that holds
  // the message shown, or nowhere when it is gone or nothing could be read.
  if (ShownKeptIndex != OldIndex) return;
  auto written = telvane::store::MarkKeptRecord(telvane::client::ProgramDirectory(), ShownUser, OldIndex, ShownKeptRecord,
                                                marked ? telvane::store::kMarkErase : static_cast<std::int16_t>(ShownUser));
  static_cast<void>(written);   // a user file that cannot be written keeps its mark unchanged
}

}  // namespace

void ShowNewMessage(HWND sheet, WORD n) {
  if (n < 1 || n > NewList.size()) return;
  NEWLISTENTRY& entry = NewList[n - 1];
  const std::string path = telvane::store::MessageFilePath(telvane::client::ProgramDirectory(), ShownUser, entry.name);
  auto record = telvane::store::ReadMessageFile(path);
  if (!record) {
    ShowOpenFailure(sheet, path);
    return;
  }
  MessageBuffer = *record;
  entry.read = true;
  entry.digest = telvane::store::RecordDigest(*record);
  FillSheet(sheet);
}

void ShowKeptMessage(HWND sheet, WORD n) {
  const std::string dir = telvane::client::ProgramDirectory();
  auto record = telvane::store::ReadKeptRecordAsStored(dir, ShownUser, n);
  if (!record) {
    ShowOpenFailure(sheet, telvane::store::UserFilePath(dir, ShownUser));
    return;
  }
  MessageBuffer = *record;
  ShownKeptRecord = *record;
  ShownKeptIndex = n;
  FillSheet(sheet);
}

void PageMessages(HWND sheet, WORD code, WORD thumb) {
  if (SheetMode == SHEETMODE::Compose) return;
  const bool readNew = SheetMode == SHEETMODE::ReadNew;
  WORD& index = readNew ? NewIndex : OldIndex;
  const WORD count = readNew ? NewCount : OldCount;
  const WORD before = index;
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
      if (index > 1) --index;
      break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
      if (index < count) ++index;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      if (thumb >= 1 && thumb <= count) index = thumb;
      break;
    default:
      break;
  }
  if (index == before) return;

  SetPositionText(sheet, index, count);
  if (readNew) {
    ShowNewMessage(sheet, index);
  } else {
    ShowKeptMessage(sheet, index);
  }
  CheckDlgButton(sheet, IDC_DELETE, ShownMessageMarked() ? 1 : 0);
  SetScrollPos(GetDlgItem(sheet, IDC_POSITION), SB_CTL, index, TRUE);
}

void DeleteCommand(HWND sheet) {
  if (SheetMode == SHEETMODE::Compose) return;
  // Only a shown message can be marked: with no new messages there is none.
  if (SheetMode == SHEETMODE::ReadNew && (NewIndex < 1 || NewIndex > NewList.size())) return;
  const bool marked = IsDlgButtonChecked(sheet, IDC_DELETE) == 0;
  SetMarkOfShownMessage(marked);
  CheckDlgButton(sheet, IDC_DELETE, marked ? 1 : 0);
  MarkChanges = static_cast<short>(MarkChanges + (marked ? 1 : -1));
}

void SwitchOldNew(HWND sheet) {
  if (SheetMode == SHEETMODE::ReadNew) {
    if (OldCount == 0) return;
    SheetMode = SHEETMODE::ReadOld;
    OldIndex = 1;
    SetPositionText(sheet, 1, OldCount);
    ShowKeptMessage(sheet, 1);
    CheckDlgButton(sheet, IDC_DELETE, ShownMessageMarked() ? 1 : 0);
    SetDlgItemText(sheet, IDC_SEND, "New");
    EnableWindow(GetDlgItem(sheet, IDC_SEND), NewCount > 0);
    EnableWindow(GetDlgItem(sheet, IDC_SAVE), OldCount > 0);
    if (NewCount == 0) SetFocus(GetDlgItem(sheet, IDC_READ));
    SetPositionBar(sheet, 1, OldCount);
  } else if (SheetMode == SHEETMODE::ReadOld && NewCount > 0) {
    SheetMode = SHEETMODE::ReadNew;
    SetPositionText(sheet, NewIndex, NewCount);
    ShowNewMessage(sheet, NewIndex);
    CheckDlgButton(sheet, IDC_DELETE, ShownMessageMarked() ? 1 : 0);
    SetPositionBar(sheet, NewIndex, NewCount);
    SetDlgItemText(sheet, IDC_SEND, "Old");
    EnableWindow(GetDlgItem(sheet, IDC_SAVE), TRUE);
  }
  InvalidateRect(sheet, nullptr, TRUE);
}
