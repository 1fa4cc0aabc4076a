// Types, handles, structures and constants of the window-system API.
//
// This header is the vocabulary every part of the layer and every program shares: the integer
// and handle types, the message, style and notification numbers, and the structures that travel
// with messages. Values are those of the classic API wherever a value crosses a process boundary
// or appears in a program's own logic (WM_USER = 0x400, WM_TIMER = 0x113, WM_COMMAND = 0x111, ...).
// No function is declared here; each area of the layer declares its own in its header, and
// "platform/api.h" gathers them.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Integer types
// ---------------------------------------------------------------------------------------------

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using CHAR = char;
using ATOM = WORD;
using COLORREF = DWORD;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPBYTE = BYTE*;

// Message parameters are pointer-sized so that structures (DRAWITEMSTRUCT, CREATESTRUCT, ...)
// travel by address inside one process. Only plain numbers cross a process boundary.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;   // GetWindowLong/SetWindowLong values (a procedure address fits)
using UINT_PTR = std::uintptr_t;  // a menu item's id, or the HMENU of a pop-up item

// BOOL is an int, so any nonzero value counts as true; test against FALSE rather than TRUE, as
// InvalidateRect does with erase != FALSE, since an answer such as 2 is true but not equal to
// TRUE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// ---------------------------------------------------------------------------------------------
// Handles: opaque tokens, never dereferenced by callers.
// ---------------------------------------------------------------------------------------------

#define TELVANE_HANDLE(name) \
  struct name##__;           \
  using name = name##__*

// Each handle type points to its own incomplete struct, so one kind of handle can't be passed for
// another without a cast and none can be dereferenced; the layer answers nullptr where it has no
// handle to give.
TELVANE_HANDLE(HWND);
TELVANE_HANDLE(HINSTANCE);
// A DC from GetDC, GetWindowDC or BeginPaint draws into the top-level window's surface; handing it
// back through ReleaseDC or EndPaint deletes it and presents the window's visible area.
TELVANE_HANDLE(HDC);
TELVANE_HANDLE(HBRUSH);
TELVANE_HANDLE(HPEN);
TELVANE_HANDLE(HFONT);
TELVANE_HANDLE(HBITMAP);
TELVANE_HANDLE(HICON);
TELVANE_HANDLE(HCURSOR);
TELVANE_HANDLE(HMENU);
TELVANE_HANDLE(HACCEL);
TELVANE_HANDLE(HRSRC);
#undef TELVANE_HANDLE

using HANDLE = void*;
using HGDIOBJ = void*;   // any of HBRUSH, HPEN, HFONT, HBITMAP converts to it
using HGLOBAL = void*;
using HLOCAL = void*;
using HMODULE = HINSTANCE;
using HFILE = int;
inline constexpr HFILE HFILE_ERROR = -1;

// ---------------------------------------------------------------------------------------------
// Word packing and colours
// ---------------------------------------------------------------------------------------------

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Keeps bits 16 to 31 only, so higher bits of a 64-bit value are dropped: HIWORD(0x123450000) is
// 0x2345.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(std::uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
// Bits 8 to 15: HIBYTE(0x1234) is 0x12 and LOBYTE(0x1234) is 0x34.
constexpr BYTE HIBYTE(std::uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// Goes through a 32-bit signed value, so a high word of 0x8000 or more comes out negative:
// MAKELONG(1, 0xFFFF) is -65535, not 0xFFFF0001.
constexpr LPARAM MAKELONG(WORD lo, WORD hi) {
  return static_cast<LPARAM>(static_cast<std::int32_t>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
// Turned back into an unsigned 32-bit pattern before widening, so nothing is sign-extended:
// MAKEWPARAM(0, 0xFF88) is 0xFF880000, and a cast of its HIWORD to SHORT gives back -120, one
// wheel notch toward the user.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }

// Red fills the low byte, green the next, blue bits 16 to 23 and the top byte stays 0: RGB(255,
// 128, 0) is 0x000080FF, and no RGB value can equal CLR_INVALID.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
// The three extractors undo RGB byte by byte, ignoring the top byte.
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// ---------------------------------------------------------------------------------------------
// Structures
// ---------------------------------------------------------------------------------------------

struct POINT {
  int x = 0;
  int y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};
using LPPOINT = POINT*;

struct SIZE {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

// right and bottom are exclusive.
struct RECT {
  // Width is right - left and height bottom - top: {10, 20, 30, 25} is 20 wide and 5 tall, and one
  // with right <= left or bottom <= top covers nothing.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // Compares all four edges, so two empty rectangles at different places compare unequal;
  // emptiness needs its own test, as paint.cpp's IsEmpty does.
  friend bool operator==(const RECT&, const RECT&) = default;
};
using LPRECT = RECT*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// A dialog procedure answers TRUE for a message it handled, FALSE otherwise, or a brush handle
// (cast to LRESULT) for WM_CTLCOLOR.
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using PROPENUMPROC = BOOL (*)(HWND, LPCSTR, HANDLE);
using FARPROC = void*;

// For a WM_TIMER, TakeDueTimer fills every field: the timer's window, its id in wParam, its
// procedure in lParam, the clock in time and the core's cursor in pt.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // The millisecond clock cut to 32 bits, as GetTickCount answers, so it wraps after about 49.7
  // days; the difference of two times stays right across a wrap when taken as DWORD.
  DWORD time = 0;
  POINT pt{};
};
using LPMSG = MSG*;

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  // Bytes of extra storage the class keeps with each of its windows, reached through GetWindowLong
  // and SetWindowLong at offsets from 0.
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  LPCSTR lpszMenuName = nullptr;
  // The name GetClassName copies out and FindWindow compares ignoring case.
  LPCSTR lpszClassName = nullptr;
};

// Size comes before position, and y before x, the reverse of the order CreateWindow takes them in.
struct CREATESTRUCT {
  LPVOID lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  // A signed LONG while the WS_ values are DWORD, so a style holding WS_POPUP reads as negative
  // here; test bits with a mask, never the sign.
  LONG style = 0;
  LPCSTR lpszName = nullptr;
  LPCSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// BeginPaint fills it and EndPaint reads only hdc back, deleting that DC and presenting the
// window.
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  // BeginPaint sets TRUE unless it sent WM_ERASEBKGND and got a nonzero answer, so TRUE also comes
  // back when no erase was asked for.
  BOOL fErase = FALSE;
  // Client coordinates of the area BeginPaint took from the window; the DC is clipped to it, so
  // when nothing was invalid it is empty and drawing shows nothing.
  RECT rcPaint{};
};

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  // Style flags are single bytes, nonzero when set.
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmFirstChar = 0;
  BYTE tmLastChar = 0;
  BYTE tmDefaultChar = 0;
  BYTE tmBreakChar = 0;
  BYTE tmPitchAndFamily = 0;
  // One of the *_CHARSET values.
  BYTE tmCharSet = 0;
  int tmOverhang = 0;
  int tmDigitizedAspectX = 0;
  int tmDigitizedAspectY = 0;
};

// Goes by address in lParam of WM_MEASUREITEM; the owner writes its sizes into itemWidth and
// itemHeight of this same structure.
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  // Pointer-sized so a program can keep an address with each item.
  std::uintptr_t itemData = 0;
};

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;   // (UINT)-1 for an empty list or combo box that has the focus
  // One or more ODA_ bits saying why the item is drawn.
  UINT itemAction = 0;
  // ODS_ bits combined, such as ODS_SELECTED | ODS_FOCUS (0x11) for a focused selected item.
  UINT itemState = 0;
  HWND hwndItem = nullptr;   // the control, or the menu (as HWND-sized token) for menu items
  HDC hDC = nullptr;
  // The item's rectangle in hDC's coordinates, right and bottom exclusive as in any RECT.
  RECT rcItem{};
  std::uintptr_t itemData = 0;
};

// szPathName holds at most 127 characters and its terminating zero.
inline constexpr int OFS_MAXPATHNAME = 128;
struct OFSTRUCT {
  BYTE cBytes = 0;
  BYTE fFixedDisk = 0;
  WORD nErrCode = 0;
  BYTE reserved[4] = {};
  char szPathName[OFS_MAXPATHNAME] = {};
};

struct ACCEL {
  // Holds the F* flags below; with FVIRTKEY set, key is a VK_ code, otherwise a character code.
  BYTE fVirt = 0;
  WORD key = 0;
  // The id sent with WM_COMMAND when the key is pressed.
  WORD cmd = 0;
};

// ---------------------------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------------------------

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// UpdateWindow sends it; the area stays invalid until BeginPaint, or a ValidateRect covering it,
// clears it.
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;
// wParam carries the DC BeginPaint just made, already clipped to the update area.
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CTLCOLOR = 0x0019;   // wParam: HDC; lParam: the control (or dialog) HWND
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
// BeginPaint sends it, and UpdateWindow does when only the frame is dirty, with both parameters 0
// and ncDirty already cleared, so the frame is drawn before the client area.
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// Never waits in a queue: the loop builds one from a due timer, with the id in wParam and the
// TIMERPROC in lParam, null for timers set without one.
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
// A notch of the mouse wheel: wParam = MAKEWPARAM(MK_* keys, signed delta), WHEEL_DELTA a notch
// away from the user, lParam = the pointer in screen coordinates. Sent to the focus window; a
// child that leaves it to DefWindowProc passes it to its parent.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// A delta counts in units of this: -240 is two notches toward the user.
inline constexpr int WHEEL_DELTA = 120;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
// Numbers from WM_USER up are left for a program's own messages to its own window classes.
inline constexpr UINT WM_USER = 0x0400;

// WM_SIZE size types
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_CTLCOLOR kinds (high word of lParam)
inline constexpr WORD CTLCOLOR_MSGBOX = 0;
inline constexpr WORD CTLCOLOR_EDIT = 1;
inline constexpr WORD CTLCOLOR_LISTBOX = 2;
inline constexpr WORD CTLCOLOR_BTN = 3;
inline constexpr WORD CTLCOLOR_DLG = 4;
inline constexpr WORD CTLCOLOR_SCROLLBAR = 5;
inline constexpr WORD CTLCOLOR_STATIC = 6;

// WM_SYSCOMMAND
inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_TASKLIST = 0xF130;

// WM_GETDLGCODE answers
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// Same bit as DLGC_WANTALLKEYS, so a test for one is a test for the other.
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Mouse key state (wParam of mouse messages)
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
// MK_ bits combine: left button with Shift held gives 0x0005.
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;

// ---------------------------------------------------------------------------------------------
// Window styles
// ---------------------------------------------------------------------------------------------

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bit, so in a signed LONG such as CREATESTRUCT::style it is the sign bit.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
// MarkPartOf and FirstToPaint skip a window without this bit, and all its descendants with it, so
// hidden subtrees are neither marked nor painted.
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME, so test (style & WS_CAPTION) == WS_CAPTION: either bit alone
// also makes style & WS_CAPTION nonzero.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
// Same bits as WS_GROUP and WS_TABSTOP, so the style value alone can't tell which is meant.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// WS_OVERLAPPED is 0, so it adds nothing; the value is the OR of the other five.
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// The lowest int, -2147483648, made from 0x80000000 by the cast since the literal itself doesn't
// fit in int.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Dialog styles
inline constexpr DWORD DS_ABSALIGN = 0x01;
// DS_ bits share the low word with each control class's own styles, so 0x40 is DS_SETFONT on a
// dialog and ES_AUTOVSCROLL on an edit control.
inline constexpr DWORD DS_SYSMODAL = 0x02;
inline constexpr DWORD DS_LOCALEDIT = 0x20;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOIDLEMSG = 0x100;

// Class styles
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// Static control styles
inline constexpr DWORD SS_LEFT = 0x00;
// SS_ values up to SS_LEFTNOWORDWRAP are one number, not flags: style & SS_ICON is nonzero for
// SS_CENTER and SS_RIGHT too, so compare the low bits with == instead; SS_NOPREFIX is a flag
// beside them.
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
inline constexpr DWORD SS_ICON = 0x03;
inline constexpr DWORD SS_BLACKRECT = 0x04;
inline constexpr DWORD SS_GRAYRECT = 0x05;
inline constexpr DWORD SS_WHITERECT = 0x06;
inline constexpr DWORD SS_BLACKFRAME = 0x07;
inline constexpr DWORD SS_GRAYFRAME = 0x08;
inline constexpr DWORD SS_WHITEFRAME = 0x09;
inline constexpr DWORD SS_SIMPLE = 0x0B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
inline constexpr DWORD SS_NOPREFIX = 0x80;

// Button styles
inline constexpr DWORD BS_PUSHBUTTON = 0x00;
// Button types 0 to 0x0B are one number too: BS_AUTOCHECKBOX (3) contains the bits of
// BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2); BS_LEFTTEXT is a separate flag.
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
inline constexpr DWORD BS_CHECKBOX = 0x02;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x03;
inline constexpr DWORD BS_RADIOBUTTON = 0x04;
inline constexpr DWORD BS_3STATE = 0x05;
inline constexpr DWORD BS_AUTO3STATE = 0x06;
inline constexpr DWORD BS_GROUPBOX = 0x07;
inline constexpr DWORD BS_USERBUTTON = 0x08;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
inline constexpr DWORD BS_OWNERDRAW = 0x0B;
inline constexpr DWORD BS_LEFTTEXT = 0x20;

// Edit styles
inline constexpr DWORD ES_LEFT = 0x0000;
// ES_LEFT, ES_CENTER and ES_RIGHT are one alignment number in the low two bits; the values from
// ES_MULTILINE up are flags.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_OEMCONVERT = 0x0400;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;

// List box styles
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_MULTICOLUMN = 0x0200;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
// Carries WS_VSCROLL and WS_BORDER, window-style bits, besides the two list box bits, so it is a
// style that already includes a border and scroll bar.
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// Combo box styles
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
// CBS_DROPDOWNLIST is CBS_SIMPLE | CBS_DROPDOWN, so style & CBS_DROPDOWN is nonzero for both
// drop-down kinds; compare the low two bits to tell the three apart.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_OEMCONVERT = 0x0080;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;

// Scroll bar styles
inline constexpr DWORD SBS_HORZ = 0x0000;
// SBS_HORZ is 0, so a scroll bar control without SBS_VERT is horizontal.
inline constexpr DWORD SBS_VERT = 0x0001;

// ---------------------------------------------------------------------------------------------
// Control messages and notifications
// ---------------------------------------------------------------------------------------------

// Buttons
inline constexpr UINT BM_GETCHECK = 0x00F0;
// wParam is one of the BST_ values below.
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
// BN_ values are notification codes sent to the parent, in a number space apart from the BM_
// messages.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_PAINT = 1;
inline constexpr WORD BN_HILITE = 2;
inline constexpr WORD BN_UNHILITE = 3;
inline constexpr WORD BN_DISABLE = 4;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
// The third state, for BS_3STATE and BS_AUTO3STATE buttons.
inline constexpr WPARAM BST_INDETERMINATE = 2;

// Edit controls
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SETRECT = 0x00B3;
inline constexpr UINT EM_SCROLL = 0x00B5;
inline constexpr UINT EM_LINESCROLL = 0x00B6;   // lParam: MAKELONG(vertical lines, horizontal chars)
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_GETLINE = 0x00C4;   // the first WORD of the buffer holds its size
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_FMTLINES = 0x00C8;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
// EN_ codes are WORDs because they share a packed parameter with the control's id.
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_ERRSPACE = 0x0500;
inline constexpr WORD EN_MAXTEXT = 0x0501;
inline constexpr WORD EN_HSCROLL = 0x0601;
inline constexpr WORD EN_VSCROLL = 0x0602;

// List boxes
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_DIR = 0x018D;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr LRESULT LB_OKAY = 0;
// List box calls that answer an index or count answer LB_ERR (-1) on failure and LB_ERRSPACE (-2)
// when out of memory, so any negative answer is an error.
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;
// The cast makes it 0xFFFE.
inline constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SELCANCEL = 3;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

// Combo boxes
inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_DIR = 0x0145;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;   // wParam: index to start after (-1: from the top)
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;
// The cast makes it 0xFFFF, one more than LBN_ERRSPACE.
inline constexpr WORD CBN_ERRSPACE = static_cast<WORD>(-1);
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

// Statics
inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;

// Scroll bars
inline constexpr int SB_HORZ = 0;
// SB_HORZ and SB_VERT pick a window's own scroll bars, SB_CTL a scroll bar control itself.
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr WORD SB_LINEUP = 0;
// The LEFT and UP names, the RIGHT and DOWN names, and so on share each value, so one handler
// serves WM_HSCROLL and WM_VSCROLL alike.
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

// Owner drawing
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
// ODA_ and ODS_ values are bits and combine.
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

// DlgDirList attributes
inline constexpr UINT DDL_READWRITE = 0x0000;
// DDL_ values are bits that combine; DDL_READWRITE is 0 and adds none.
inline constexpr UINT DDL_READONLY = 0x0001;
inline constexpr UINT DDL_HIDDEN = 0x0002;
inline constexpr UINT DDL_SYSTEM = 0x0004;
inline constexpr UINT DDL_DIRECTORY = 0x0010;
inline constexpr UINT DDL_ARCHIVE = 0x0020;
inline constexpr UINT DDL_POSTMSGS = 0x2000;
inline constexpr UINT DDL_DRIVES = 0x4000;
inline constexpr UINT DDL_EXCLUSIVE = 0x8000;

// ---------------------------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------------------------

inline constexpr UINT MF_INSERT = 0x0000;
// MF_INSERT through MF_BYCOMMAND are all 0, the defaults: they can't be tested with &, so (flags &
// MF_BYPOSITION) == 0 is what means by command.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// TPM_LEFTBUTTON and TPM_LEFTALIGN are 0, the defaults; TPM_CENTERALIGN and TPM_RIGHTALIGN are
// separate bits.
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;

// ---------------------------------------------------------------------------------------------
// Window management
// ---------------------------------------------------------------------------------------------

inline constexpr int SW_HIDE = 0;
// SW_ values are one command number each, not bits, and SW_NORMAL is another name for
// SW_SHOWNORMAL.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SWP_ values are bits and combine, such as SWP_NOSIZE | SWP_NOZORDER (0x5) to move only.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Negative, so these built-in fields stay apart from the extra window bytes at offsets 0 and up.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GWL_ID = -12;
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_DLGPROC = 4;
inline constexpr int DWL_USER = 8;

// GW_ values are one relation number each for GetWindow, not bits.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// RedrawWindow invalidates only with this bit; RDW_ERASE only sets the erase flag passed along
// with it, so alone it does nothing.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
// RedrawWindow paints at once through UpdateWindow, after invalidating and validating, so the area
// just invalidated is painted in the same call.
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;

// System metrics
inline constexpr int SM_CXSCREEN = 0;
// SM_ values are indexes into a table of metrics, not bits.
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;

// Predefined cursors and icons (resource ids)
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(32512);
// Small numbers cast to pointers name built-in resources instead of strings; being below 0x10000,
// such a pointer is one ValidName refuses as a property name.
inline const LPCSTR IDC_IBEAM = reinterpret_cast<LPCSTR>(32513);
inline const LPCSTR IDC_WAIT = reinterpret_cast<LPCSTR>(32514);
inline const LPCSTR IDI_APPLICATION = reinterpret_cast<LPCSTR>(32512);
inline const LPCSTR IDI_HAND = reinterpret_cast<LPCSTR>(32513);
inline const LPCSTR IDI_QUESTION = reinterpret_cast<LPCSTR>(32514);
inline const LPCSTR IDI_EXCLAMATION = reinterpret_cast<LPCSTR>(32515);
inline const LPCSTR IDI_ASTERISK = reinterpret_cast<LPCSTR>(32516);

// Dialog command ids
inline constexpr int IDOK = 1;
// MessageBox answers and the command ids of a dialog's standard buttons.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The system's message box
inline constexpr UINT MB_OK = 0x0000;
// The low four bits are one number choosing the buttons, bits 4 to 7 one number choosing the icon:
// MB_ICONEXCLAMATION (0x30) is its own value, not MB_ICONHAND | MB_ICONQUESTION, though it has
// their bits. Default button and modality sit above.
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;

// ---------------------------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------------------------

inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_CANCEL = 0x03;
// VK_BACK, VK_TAB, VK_RETURN, VK_ESCAPE and VK_SPACE equal the ASCII codes of the same keys: 8, 9,
// 13, 27 and 32.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
// The Alt key.
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SELECT = 0x29;
inline constexpr int VK_PRINT = 0x2A;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
inline constexpr int VK_NUMPAD0 = 0x60;
// The keypad digits run from VK_NUMPAD0 up by one each, 0x60 to 0x69, so VK_MULTIPLY follows at
// 0x6A.
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
// F1 to F12 are consecutive, so VK_F1 + n - 1 gives Fn: F5 is 0x74.
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;

// lParam bit of key messages: the Alt key was down (WM_SYSKEYDOWN, WM_SYSCHAR)
inline constexpr LPARAM KF_ALTDOWN_LPARAM = 0x20000000;

// Accelerator flags
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
// FSHIFT, FCONTROL and FALT combine with FVIRTKEY: Ctrl+Shift on a virtual key is 0x0D.
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// ---------------------------------------------------------------------------------------------
// GDI
// ---------------------------------------------------------------------------------------------

inline constexpr int WHITE_BRUSH = 0;
// Indexes for GetStockObject, one numbering shared by brushes, pens and fonts; HOLLOW_BRUSH names
// the same object as NULL_BRUSH.
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;

// PS_ values are one style number, not bits.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;

// Background modes: TRANSPARENT leaves the area behind text as it is, OPAQUE fills it with the
// background colour.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Indexes of system colours, 0 to 18 here and 19 and 20 further down.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;

// DrawText flags
inline constexpr UINT DT_TOP = 0x0000;
// DT_TOP and DT_LEFT are 0, the defaults; the rest are bits that combine, such as DT_CENTER |
// DT_VCENTER | DT_SINGLELINE (0x25).
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_TABSTOP = 0x0080;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_EXTERNALLEADING = 0x0200;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// Fonts
inline constexpr int FW_DONTCARE = 0;
// FW_DONTCARE (0) leaves the weight open; a larger number asks for a heavier face.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
// Pitch takes the low two bits of lfPitchAndFamily and family the high nibble, so FIXED_PITCH |
// FF_MODERN is 0x31.
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_SEMIBOLD = 600;

// Printer escapes
inline constexpr int NEWFRAME = 1;
// Printer escape numbers, one per request, not bits.
inline constexpr int ABORTDOC = 2;
inline constexpr int NEXTBAND = 3;
inline constexpr int STARTDOC = 10;
inline constexpr int ENDDOC = 11;

// GetDeviceCaps
inline constexpr int HORZRES = 8;
// GetDeviceCaps indexes; each asks for one number.
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int ASPECTX = 40;
inline constexpr int ASPECTY = 42;
inline constexpr int ASPECTXY = 44;
inline constexpr int DT_RASDISPLAY = 1;   // TECHNOLOGY answers
inline constexpr int DT_RASPRINTER = 2;

// Printer escapes: failure answer, and the support query
inline constexpr int SP_ERROR = -1;
inline constexpr int QUERYESCSUPPORT = 8;

// Text alignment (SetTextAlign)
inline constexpr UINT TA_NOUPDATECP = 0x0000;
// Horizontal alignment is one number where TA_CENTER (6) has TA_RIGHT's bit, and TA_BASELINE
// (0x18) has TA_BOTTOM's, so test with (align & TA_CENTER) == TA_CENTER and the like, not with &
// alone.
inline constexpr UINT TA_UPDATECP = 0x0001;
inline constexpr UINT TA_LEFT = 0x0000;
inline constexpr UINT TA_RIGHT = 0x0002;
inline constexpr UINT TA_CENTER = 0x0006;
inline constexpr UINT TA_TOP = 0x0000;
inline constexpr UINT TA_BOTTOM = 0x0008;
inline constexpr UINT TA_BASELINE = 0x0018;

// ExtTextOut options
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Raster operations (BitBlt, PatBlt)
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// BitBlt takes the operations that read a source; PatBlt takes PATCOPY, PATINVERT, DSTINVERT,
// BLACKNESS and WHITENESS, which need none.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Clip answers (IntersectClipRect, GetClipBox); 0 is a failure
inline constexpr int NULLREGION = 1;
// NULLREGION means nothing is left to draw in, SIMPLEREGION a single rectangle.
inline constexpr int SIMPLEREGION = 2;

// GetPixel's answer for a point outside the drawable area
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Colours added after the first set of system colours
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
// Continues the colour indexes after COLOR_BTNTEXT (18).
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

// Logical font: heights below 0 give the character (em) height, above 0 the cell height.
inline constexpr int LF_FACESIZE = 32;
struct LOGFONT {
  // -12 asks for characters 12 units high, 12 for cells that high including internal leading.
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  // At most 31 characters and the terminating zero.
  char lfFaceName[LF_FACESIZE] = {};
};
using LPLOGFONT = LOGFONT*;

// ---------------------------------------------------------------------------------------------
// System services
// ---------------------------------------------------------------------------------------------

// GetLastError codes
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PRINT_CANCELLED = 63;
inline constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;

// OpenFile
inline constexpr UINT OF_READ = 0x0000;
// The access mode is one number in the low two bits and the sharing mode one number in bits 4 to
// 6: OF_SHARE_DENY_READ (0x30) has the bits of both OF_SHARE_EXCLUSIVE and OF_SHARE_DENY_WRITE, so
// compare fields, don't test bits. The flags from OF_PARSE up combine.
inline constexpr UINT OF_WRITE = 0x0001;
inline constexpr UINT OF_READWRITE = 0x0002;
inline constexpr UINT OF_SHARE_COMPAT = 0x0000;
inline constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
inline constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
inline constexpr UINT OF_SHARE_DENY_READ = 0x0030;
inline constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
inline constexpr UINT OF_PARSE = 0x0100;
inline constexpr UINT OF_DELETE = 0x0200;
inline constexpr UINT OF_VERIFY = 0x0400;
inline constexpr UINT OF_CANCEL = 0x0800;
inline constexpr UINT OF_CREATE = 0x1000;
inline constexpr UINT OF_PROMPT = 0x2000;
inline constexpr UINT OF_EXIST = 0x4000;
inline constexpr UINT OF_REOPEN = 0x8000;

// _llseek origins
inline constexpr int SEEK_BEGIN = 0;   // spelled like the stdio constants, values equal
inline constexpr int SEEK_CURRENT = 1;
inline constexpr int SEEK_FROMEND = 2;

// SetErrorMode
inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
inline constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// DOS file attributes (find first / find next)
inline constexpr BYTE FA_NORMAL = 0x00;
// FA_ attribute bits combine, so a read-only hidden file is 0x03; FA_NORMAL is 0, no bits.
inline constexpr BYTE FA_RDONLY = 0x01;
inline constexpr BYTE FA_HIDDEN = 0x02;
inline constexpr BYTE FA_SYSTEM = 0x04;
inline constexpr BYTE FA_LABEL = 0x08;
inline constexpr BYTE FA_DIREC = 0x10;
inline constexpr BYTE FA_ARCH = 0x20;

// Global memory
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
// GMEM_MOVEABLE | GMEM_ZEROINIT, 0x42.
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Clipboard
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_OEMTEXT = 7;

// WinHelp
inline constexpr UINT HELP_CONTEXT = 0x0001;
// WinHelp commands, one number each.
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_SETINDEX = 0x0005;
inline constexpr UINT HELP_KEY = 0x0101;
