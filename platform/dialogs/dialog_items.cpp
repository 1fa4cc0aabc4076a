// A dialog's controls by id: texts, numbers, check states, messages.
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/core/window.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/dialogs.h"

using telvane::dialogs::ChildrenOf;

// Scans only the direct children in creation order and returns the first match, so with duplicate
// ids the earliest-created control wins; nullptr when none has the id.
HWND GetDlgItem(HWND dialog, int id) {
  for (HWND c : ChildrenOf(dialog)) {
    if (GetDlgCtrlID(c) == id) return c;
  }
  return nullptr;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  if (HWND c = GetDlgItem(dialog, id)) SetWindowText(c, text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferSize) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // Even with no such control the buffer gets an empty string when it has room, so a caller
    // never reads stale contents.
    if (buffer && bufferSize > 0) buffer[0] = '\0';
    return 0;
  }
  return GetWindowText(c, buffer, bufferSize);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  // Signed mode reinterprets the bits, so a value of 0xFFFFFFFF shows as "-1"; 16 bytes hold the
  // longest text, "-2147483648" and its terminator.
  if (isSigned) std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else std::snprintf(text, sizeof text, "%u", value);
  SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return 0;
  const std::string text = telvane::dialogs::WindowTextOf(c);

  std::size_t i = 0;
  auto blank = [&](std::size_t at) { return at < text.size() && (text[at] == ' ' || text[at] == '\t'); };
  while (blank(i)) ++i;
  bool negative = false;
  if (isSigned && i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::size_t digits = i;
  unsigned long long value = 0;
  // The largest magnitude that fits: signed "-2147483648" reaches 0x80000000 and passes, while
  // "2147483648" exceeds 0x7FFFFFFF and gives 0 with *translated FALSE.
  const unsigned long long limit = isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + static_cast<unsigned>(text[i++] - '0');
    // Checking after every digit keeps value far below the range of unsigned long long, however
    // long the run of digits.
    if (value > limit) return 0;
  }
  // A sign or blanks with no digit after them is not a number.
  if (i == digits) return 0;
  while (blank(i)) ++i;
  // Anything left after the trailing blanks, as in "12a" or "1 2", rejects the whole text.
  if (i != text.size()) return 0;
  if (translated) *translated = TRUE;
  // Negating in long long and truncating gives the two's complement bits: "-5" returns 0xFFFFFFFB.
  return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessage(c, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessage(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  // A missing control answers 0 through SendDlgItemMessage, the same as an unchecked button.
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  bool any = false;
  for (HWND c : ChildrenOf(dialog)) {
    int id = GetDlgCtrlID(c);
    // Every child whose id lies in the range is sent BM_SETCHECK, whatever its type; with checkId
    // outside the range all of them end up unchecked.
    if (id < firstId || id > lastId) continue;
    SendMessage(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    any = true;
  }
  // FALSE only when no child's id falls in the range.
  return any ? TRUE : FALSE;
}
