// Sending the form as a message file into the addressee's folder, and clearing the form.
#include <string>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "platform/core/clock.h"
#include "store/store.h"

using telvane::client::kNoUser;
using telvane::store::MessageField;

namespace {

constexpr int kNoSelection = -1;

std::string ItemText(HWND sheet, int id) {
  char text[telvane::client::kMessageLimit + 1] = "";
  GetDlgItemText(sheet, id, text, sizeof text);
  return text;
}

// The selected entry's text of a drop-down list, empty when none is selected.
std::string SelectedText(HWND box, LRESULT index) {
  if (index == CB_ERR) return {};
  const LRESULT length = SendMessage(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void ShowSendFailure(HWND sheet, const telvane::store::FileError& error) {
  const std::string text =
      std::string(error.writing ? "Error writing message file\r\n" : "Unable to create message file\r\n") +
      telvane::system::ProgramPath(error.path);
  ShowMessageBox(sheet, 1, text.c_str(), "Ok", 0);
}

}  // namespace

void NotifyMonitor() {
  HWND monitor = FindWindow(kMonitorClassName, nullptr);
  if (monitor) PostMessage(monitor, WM_TIMER, 0, 0);
}

void SendSheet(HWND sheet) {
  MessageBuffer.Clear();
  HWND toBox = GetDlgItem(sheet, IDC_TO);
  const LRESULT selected = SendMessage(toBox, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR || selected >= UserCount) {
    // No addressee yet: the list opens for the choice.
    SendMessage(toBox, CB_SHOWDROPDOWN, TRUE, 0);
    SetFocus(toBox);
    return;
  }
  const std::string to = SelectedText(toBox, selected);
  MessageBuffer.setText(MessageField::To, to);

  const std::string notice = "Sending telephone message to\r\n" + to;
  ShowMessageBox(sheet, 0, notice.c_str(), "", 0);

  // The time of sending, taken once the notice has closed.
  const std::tm now = telvane::core::GetClock().localTime();
  MessageBuffer.setText(MessageField::Date, telvane::store::DateText(now));
  MessageBuffer.setText(MessageField::Time, telvane::store::TimeText(now));
  MessageBuffer.setText(MessageField::From, ItemText(sheet, IDC_FROM));
  MessageBuffer.setText(MessageField::Of, ItemText(sheet, IDC_OF));
  MessageBuffer.setText(MessageField::Phone, ItemText(sheet, IDC_PHONE));
  MessageBuffer.setText(MessageField::Message, ItemText(sheet, IDC_MESSAGE));
  MessageBuffer.setText(MessageField::Operator, ItemText(sheet, IDC_OPERATOR));
  HWND typeBox = GetDlgItem(sheet, IDC_TYPE);
  const std::string type = SelectedText(typeBox, SendMessage(typeBox, CB_GETCURSEL, 0, 0));
  MessageBuffer.setText(MessageField::Type, telvane::store::StoredTypeText(type));

  // A new file in the addressee's folder; a taken name never replaces the message there, and
  // a failed write leaves no file and the form as it was typed.
  const WORD addressee = UserTable.get(static_cast<WORD>(selected));
  auto written = telvane::store::WriteNewMessage(telvane::client::ProgramDirectory(), addressee,
                                                 MessageBuffer, now);
  if (!written) {
    ShowSendFailure(sheet, written.error());
    return;
  }

  // A message to oneself is no news to announce.
  if (lstrcmp(to.c_str(), ShownUserName.c_str()) == 0) ++AnnouncedCount;
  NotifyMonitor();
  ResetSheet(sheet);
}

void ResetSheet(HWND sheet) {
  const std::tm now = telvane::core::GetClock().localTime();
  SetDlgItemText(sheet, IDC_DATE, telvane::store::DateText(now).c_str());
  SetDlgItemText(sheet, IDC_TIME, telvane::store::TimeText(now).c_str());

  // With one user the addressee is known; with more the operator chooses.
  SendDlgItemMessage(sheet, IDC_TO, CB_SETCURSEL,
                     UserCount > 1 ? static_cast<WPARAM>(kNoSelection) : 0, 0);
  for (int id : {IDC_TOTEXT, IDC_FROM, IDC_OF, IDC_PHONE, IDC_FROMTEXT, IDC_OFTEXT, IDC_PHONETEXT}) {
    SetDlgItemText(sheet, id, "");
  }
  if (HomeUser != kNoUser) SetDlgItemText(sheet, IDC_OPERATOR, HomeUserName.c_str());
  SetDlgItemText(sheet, IDC_OPERATORTEXT, "");
  SendDlgItemMessage(sheet, IDC_TYPE, CB_SETCURSEL, 0, 0);
  SetDlgItemText(sheet, IDC_TYPETEXT, "");
  SetDlgItemText(sheet, IDC_MESSAGE, "");

  InvalidateRect(sheet, nullptr, TRUE);
  UpdateWindow(sheet);
  SetFocus(GetDlgItem(sheet, IDC_TO));
}
