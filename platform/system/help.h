// The help engine: WinHelp and the layer's own help window.
//
// WinHelp shows a topic of a help file (the plain-text format of help_file.h) in the process's
// one help window, a top-level window of class "TelvaneHelp" that every later call reuses: it
// changes the topic and comes to the front. The window shows the topic's title above its text;
// links are followed with a click, or selected with Tab / Shift+Tab and followed with Enter;
// the arrows, Page Up / Page Down, Home / End and the scroll bar scroll; Backspace (or Back)
// returns to the topic shown before, Alt+I (or Index) shows the index, Escape closes it.
#pragma once

#include "platform/core/types.h"

// Shows help from `helpFile`. A name with a directory is used as written; a bare or relative
// name is looked for in the running program's directory, then in the current directory.
//  HELP_INDEX       the file's first topic (its index).
//  HELP_CONTEXT     the topic with context number `data`. An unknown number shows the system
//                   message box "Help topic does not exist." and then the index; returns FALSE.
//  HELP_HELPONHELP  the topic the file names with @helponhelp, else the layer's own "Using
//                   Help" topic.
//  HELP_QUIT        `owner` no longer needs the file: the window closes when no other living
//                   owner uses it. A null or empty file name stands for any file.
// Any other command returns FALSE. A file that cannot be read, is too large or holds no topic
// is reported in the system message box (naming the file), and the result is FALSE.
BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, DWORD data);

namespace telvane::help {

inline constexpr const char* kHelpWindowClass = "TelvaneHelp";
inline constexpr const char* kHelpTextClass = "TelvaneHelpText";

// The help window's children.
inline constexpr int kIdIndex = 1;     // "Index" button
inline constexpr int kIdBack = 2;      // "Back" button
inline constexpr int kIdClose = 3;     // "Close" button
inline constexpr int kIdText = 10;     // the topic's text, which holds the keyboard focus
inline constexpr int kIdScroll = 11;   // the text's vertical scroll bar (hidden when it all fits)

// The process's help window, 0 when none is open.
HWND CurrentHelpWindow();

}  // namespace telvane::help
