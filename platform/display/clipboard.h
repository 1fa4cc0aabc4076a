// The clipboard: text (CF_TEXT) shared with every program on the screen. On X it is the
// CLIPBOARD selection, so other programs paste what a program copied, and the other way round.
//
// One window of the process has the clipboard open at a time. A block handed over with
// SetClipboardData belongs to the clipboard from then on (the program must not free it); a block
// that GetClipboardData returns belongs to the clipboard too and stays valid until the clipboard
// is emptied or read again.
#pragma once

#include "platform/core/types.h"

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
