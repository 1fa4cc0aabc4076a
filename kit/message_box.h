// The programs' own message box: a small grey panel with the product name at the top, the text
// in the middle and up to three buttons labelled by the caller.
//
// `buttons` holds the labels separated by "|" ("Ok", "Read|Cancel", "Yes|No"); an empty list
// makes a passing notice without buttons, which closes by itself after three seconds or at the
// first key press or mouse click. "\r\n" in the text starts a new line. `defaultButton` (counted
// from 1) gets the default push-button style; 0 or a number above the count marks none. A
// non-zero `systemModal` keeps every other window of the screen from taking input until the box
// is answered. The owner's module supplies the template ZELKMSGBOX and the owner is disabled
// while the box is open.
//
// Returns the button pressed (1 to 3), 0 when the box was cancelled (Escape), and 1 for a box
// without buttons. Texts are cut to 255 characters and labels to 15. The whole text shows: lines
// break between words, a word wider than a line (a long path) breaks after its last "/" that
// fits or else after its last character that fits, and the box grows downwards as far as the
// screen allows when the lines need more room than the template gives them.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/types.h"

int ShowMessageBox(HWND owner, int defaultButton, LPCSTR text, LPCSTR buttons, int systemModal);

// The box's dialog procedure (template ZELKMSGBOX); its creation parameter is the box's state,
// which only ShowMessageBox makes.
LRESULT ZMSGBOX(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

namespace telvane::kit {
// The text with a line break ("\r\n") put into every word that is wider than `width` pixels in
// the DC's font, after the last "/" or "\\" of the word that fits, else after the last
// character that fits; the rest of the lines are left to DrawText's breaks between words.
std::string BreakLongWords(HDC hdc, std::string_view text, int width);
}  // namespace telvane::kit

// Control ids of the template.
inline constexpr int IDC_MSGBOX_BUTTON1 = 400;
inline constexpr int IDC_MSGBOX_BUTTON2 = 401;
inline constexpr int IDC_MSGBOX_BUTTON3 = 402;
inline constexpr int IDC_MSGBOX_TEXT = 403;
inline constexpr int IDC_MSGBOX_PANEL = 404;
inline constexpr int IDC_MSGBOX_TITLE = 405;

// The timer that closes a box without buttons, and its interval.
inline constexpr UINT kMessageBoxTimer = 2;
inline constexpr UINT kMessageBoxTimeoutMs = 3000;
