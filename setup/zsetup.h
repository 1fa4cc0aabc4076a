// The setup program ZSETUP: the administrator's tool for the list of users and the list of
// message types, the users' folders, clearing passwords, and the change notices to running
// clients.
//
// One frame window of class ZelkSetup holds the modeless main dialog ZSETUP, which shows one of
// the two lists; EDITUSER and EDITTYPE add or change an entry; saving a list replaces its file
// and tells every client on the machine (NOTIFYCHANGES).
#pragma once

#include "platform/api.h"

// The program entry: the instance, the previous instance (0 for the first copy), the command
// line (ignored) and the show command. Returns the exit code (0).
int ZSetupMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int cmdShow);

// The window and dialog procedures, and the enumeration callback of the change notices.
LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ZSETUP(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EDITUSER(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EDITTYPE(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL NOTIFYCHANGES(HWND hwnd, LPARAM value);

// The frame's class and caption.
inline constexpr const char* kSetupClassName = "ZelkSetup";
inline constexpr const char* kSetupCaption = "Telvane - Setup";

// Controls and commands of the main dialog ZSETUP.
inline constexpr int IDC_LIST = 100;
inline constexpr int IDC_ADD = 101;
inline constexpr int IDC_SAVE = 102;
inline constexpr int IDC_TITLE = 103;
inline constexpr int IDC_DELETE = 104;
inline constexpr int IDC_MODIFY = 105;
inline constexpr int IDC_CANCEL = 106;
inline constexpr int IDC_PANEL = 107;
inline constexpr int IDC_SWITCH = 108;
inline constexpr int IDC_EXIT = 109;

// The item appended to the frame's system menu.
inline constexpr int IDM_ABOUT = 1;

// Controls of EDITUSER.
inline constexpr int IDC_USERNAME = 300;
inline constexpr int IDC_USERID = 302;
inline constexpr int IDC_CLEARPASSWORD = 304;
inline constexpr int IDC_USEROK = 305;
inline constexpr int IDC_USERCANCEL = 306;
inline constexpr int IDC_USERTITLE = 307;
inline constexpr int IDC_USERPANEL = 308;

// Controls of EDITTYPE.
inline constexpr int IDC_TYPETITLE = 600;
inline constexpr int IDC_TYPETEXT = 601;
inline constexpr int IDC_TYPEOK = 602;
inline constexpr int IDC_TYPECANCEL = 603;
inline constexpr int IDC_TYPEPANEL = 304;

// The change notices posted to running clients (and, for the users, to the monitor program).
inline constexpr UINT WM_USERSCHANGED = WM_USER + 1;
inline constexpr UINT WM_TYPESCHANGED = WM_USER + 2;
