// The message client ZELK: the program every user runs to take, send and read telephone
// messages.
//
// A frame window of class ZelkClass holds the modeless message sheet ZELK, which does nearly all
// the work: it loads the user and message type lists, serves one home user (at most one client
// per user on a machine, told by the frame's "Userid" property), sends the filled form as a
// message file into the addressee's folder, watches the home user's folder for new messages, and
// shows a signed-in user's new and kept messages, keeping or erasing them when reading ends.
#pragma once

#include <string>

#include "platform/api.h"

// The program entry: the instance, the previous instance (0 for the first copy), the command
// line (a user name, optionally after "/m ") and the show command. Returns the exit code (0).
int ZelkMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int cmdShow);

// The window and dialog procedures, the Enter-key filters of the sheet's fields, and the
// enumeration callback of the one-active-user check.
LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ZELK(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OPTIONSDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT COMBOPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EDITPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The sign-in dialog USERBOX (run by RunUserDialog, which gives it its state).
LRESULT USERDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The file name dialog DLGOPENBOX (run by AskFileName).
LRESULT DLGFNOPEN(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CHECKUSERS(HWND hwnd, LPARAM homeUser);

namespace telvane::client {

// Takes the program directory from `dir` (without its separator) instead of the folder of the
// running program; an empty text goes back to the program's folder. For tests.
void UseProgramDirectory(std::string dir);

}  // namespace telvane::client

// The frame's class, the monitor program's class and the property that names a frame's user.
inline constexpr const char* kZelkClassName = "ZelkClass";
inline constexpr const char* kMonitorClassName = "ZelkMonitor";
inline constexpr const char* kUserIdProperty = "Userid";
// The frame's office: the identity of its program directory (store::ProgramDirectoryIdentity).
// Clients of two offices on one machine serve different users under the same ids.
inline constexpr const char* kOfficeProperty = "Office";
inline constexpr const char* kProductName = "Telvane";

// Controls of the message sheet ZELKSHEET.
inline constexpr int IDC_TO = 100;
inline constexpr int IDC_TOLABEL = 102;
inline constexpr int IDC_FROM = 105;
inline constexpr int IDC_OF = 107;
inline constexpr int IDC_PHONE = 109;
inline constexpr int IDC_TYPE = 111;
inline constexpr int IDC_MESSAGE = 112;
inline constexpr int IDC_HELP = 113;
inline constexpr int IDC_SEND = 114;     // Send, Old or New
inline constexpr int IDC_READ = 115;     // Read or Edit
inline constexpr int IDC_ERASE = 116;    // Erase or User
inline constexpr int IDC_SAVE = 117;
inline constexpr int IDC_EXIT = 118;
inline constexpr int IDC_DATE = 119;
inline constexpr int IDC_TIME = 120;
inline constexpr int IDC_POSITION = 121;
inline constexpr int IDC_POSITIONTEXT = 122;
inline constexpr int IDC_DELETE = 123;
inline constexpr int IDC_PANEL = 124;
inline constexpr int IDC_FROMTEXT = 126;
inline constexpr int IDC_OFTEXT = 127;
inline constexpr int IDC_PHONETEXT = 128;
inline constexpr int IDC_TOTEXT = 129;
inline constexpr int IDC_TYPETEXT = 130;
inline constexpr int IDC_MESSAGESCROLL = 131;
inline constexpr int IDC_OPERATOR = 132;
inline constexpr int IDC_OPERATORTEXT = 134;

// Controls of the options dialog OPTIONS.
inline constexpr int IDC_OPT_USER = 802;           // the default user
inline constexpr int IDC_OPT_CANCEL = 806;
inline constexpr int IDC_OPT_SAVE = 807;
inline constexpr int IDC_OPT_TITLE = 808;
inline constexpr int IDC_OPT_PANEL = 809;          // panel marker of the whole dialog
inline constexpr int IDC_OPT_SECONDS = 810;        // seconds between checks, 0 for none
inline constexpr int IDC_OPT_HEADINGS_YES = 811;
inline constexpr int IDC_OPT_HEADINGS_NO = 812;
inline constexpr int IDC_OPT_GROUPPANEL = 813;     // panel marker of the notification group
inline constexpr int IDC_OPT_GROUPTITLE = 814;
inline constexpr int IDC_OPT_MODAL_YES = 815;      // the new-message notice is system-modal
inline constexpr int IDC_OPT_MODAL_NO = 816;

// Controls of the sign-in dialog USERBOX.
inline constexpr int IDC_USER_LIST = 200;
inline constexpr int IDC_USER_PASSWORD = 201;
inline constexpr int IDC_USER_TITLE = 208;
inline constexpr int IDC_USER_OK = 203;
inline constexpr int IDC_USER_CANCEL = 204;
inline constexpr int IDC_USER_NEWPASSWORD = 205;
inline constexpr int IDC_USER_NEWLABEL = 206;
inline constexpr int IDC_USER_NEW = 207;

// Items of the Help and Save pop-up menus.
inline constexpr int IDM_INDEX = 500;
inline constexpr int IDM_KEYBOARD = 501;
inline constexpr int IDM_COMMANDS = 502;
inline constexpr int IDM_PROCEDURES = 503;
inline constexpr int IDM_USINGHELP = 504;
inline constexpr int IDM_OPTIONS = 505;
inline constexpr int IDM_ABOUT = 506;
inline constexpr int IDM_TOFILE = 600;
inline constexpr int IDM_TOPRINTER = 601;
inline constexpr int IDM_TOCLIPBOARD = 602;

// Commands of the accelerator table (Alt with a letter).
inline constexpr int IDK_HELP = 700;
inline constexpr int IDK_SEND = 701;
inline constexpr int IDK_READ = 702;
inline constexpr int IDK_ERASE = 703;
inline constexpr int IDK_EXIT = 704;
inline constexpr int IDK_OLD = 705;
inline constexpr int IDK_NEW = 706;
inline constexpr int IDK_USER = 707;

// The change notices of the setup program: the user list, the message type list.
inline constexpr UINT WM_USERSCHANGED = WM_USER + 1;
inline constexpr UINT WM_TYPESCHANGED = WM_USER + 2;

// Timer 1 of the sheet drives the new-message check.
inline constexpr UINT kMonitorTimer = 1;
