// The message sheet ZELK: its set-up, look, owner-drawn items, notices and clean-up. Its
// commands are in sheet_commands.cpp.
#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"

using telvane::client::kFieldLimit;
using telvane::client::kMessageLimit;
using telvane::client::kNoUser;
using telvane::client::SHEETMODE;

namespace {

constexpr int kTitleHeight = 24;
constexpr int kMenuItemChars = 13;

// The controls of the read modes and of paging, hidden while the sheet composes.
constexpr int kHiddenAtSetUp[] = {IDC_POSITIONTEXT, IDC_POSITION, IDC_DELETE,   IDC_MESSAGESCROLL,
                                  IDC_SAVE,         IDC_TOTEXT,   IDC_FROMTEXT, IDC_OFTEXT,
                                  IDC_PHONETEXT,    IDC_TYPETEXT, IDC_OPERATORTEXT, IDC_PANEL};

RECT ScreenRectOf(HWND sheet, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(sheet, id), &r);
  return r;
}

// The message field stands further right in Compose: its right edge level with that of the
// message scroll bar, which only the read modes show.
void ShiftMessageField(HWND sheet) {
  const RECT scroll = ScreenRectOf(sheet, IDC_MESSAGESCROLL);
  const RECT message = ScreenRectOf(sheet, IDC_MESSAGE);
  MessageShift = scroll.right - message.right;
  HWND field = GetDlgItem(sheet, IDC_MESSAGE);
  const RECT place = telvane::kit::ControlRectInClient(sheet, field);
  MoveWindow(field, place.left + MessageShift, place.top, place.right - place.left,
             place.bottom - place.top, FALSE);
}

void ReadSettings() {
  SaveMessagesWithHeadings =
      static_cast<int>(GetPrivateProfileInt(kProductName, "SaveMessagesWithHeadings", 1, "ZELK.INI"));
  NewMessageDelayTime = GetPrivateProfileInt(kProductName, "NewMessageDelayTime", 30, "ZELK.INI") & 0xFFFF;
  NotifySystemModal =
      static_cast<int>(GetPrivateProfileInt(kProductName, "NotifySystemModal", 0, "ZELK.INI"));
}

// The product name centred across the panel, and in height in the gap between the date line
// and the From line.
void PlaceTitle(HWND sheet) {
  HDC hdc = GetDC(sheet);
  HGDIOBJ old = SelectObject(hdc, TitleFont);
  SIZE extent{0, 0};
  GetTextExtentPoint(hdc, kProductName, lstrlen(kProductName), &extent);
  SelectObject(hdc, old);
  ReleaseDC(sheet, hdc);

  const RECT panel = ScreenRectOf(sheet, IDC_PANEL);
  const RECT from = ScreenRectOf(sheet, IDC_FROM);
  const RECT date = ScreenRectOf(sheet, IDC_DATE);
  TitlePosition = POINT{(panel.left + panel.right - extent.cx) / 2,
                        (from.top + date.bottom - extent.cy) / 2};
  ScreenToClient(sheet, &TitlePosition);
}

// The field in which the Enter key went down, while it is down. Only a release whose press the
// sheet saw moves the focus: the release of an Enter that closed a message box or a dialog
// reaches the field that has the focus afterwards, and must not move it.
HWND EnterPressedIn = nullptr;

// Enter released in a subclassed field moves the focus to the next field that takes it.
void EnterReleased(HWND control) {
  const bool pressedHere = EnterPressedIn == control;
  EnterPressedIn = nullptr;
  if (!pressedHere) return;
  HWND sheet = GetParent(control);
  HWND next = GetNextDlgTabItem(sheet, control, FALSE);
  if (next) SetFocus(next);
}

// The Enter key's press reaches a field itself, or becomes the dialog manager's command 1.
void EnterKeyFilter(HWND hwnd, UINT message, WPARAM wParam) {
  if (wParam != VK_RETURN) return;
  if (message == WM_KEYDOWN) EnterPressedIn = hwnd;
  if (message == WM_KEYUP) EnterReleased(hwnd);
}

void SubclassFields(HWND sheet) {
  ComboClassProc = reinterpret_cast<WNDPROC>(GetWindowLong(GetDlgItem(sheet, IDC_TO), GWL_WNDPROC));
  EditClassProc = reinterpret_cast<WNDPROC>(GetWindowLong(GetDlgItem(sheet, IDC_FROM), GWL_WNDPROC));
  for (int id : {IDC_TO, IDC_TYPE}) {
    SetWindowLong(GetDlgItem(sheet, id), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(COMBOPROC));
  }
  for (int id : {IDC_FROM, IDC_OF, IDC_PHONE}) {
    SetWindowLong(GetDlgItem(sheet, id), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(EDITPROC));
  }
}

void InitSheet(HWND sheet) {
  hDlgSheet = sheet;
  BackgroundBrush.create(CurrentColourScheme().face);
  telvane::kit::PlaceFrameAroundDialog(hWndFrame, sheet);

  HWND scroll = GetDlgItem(sheet, IDC_MESSAGESCROLL);
  SetScrollRange(scroll, SB_CTL, 0, 0, FALSE);
  SetScrollPos(scroll, SB_CTL, 0, FALSE);
  for (int id : kHiddenAtSetUp) ShowWindow(GetDlgItem(sheet, id), SW_HIDE);
  for (int id : {IDC_FROM, IDC_OF, IDC_PHONE}) SendDlgItemMessage(sheet, id, EM_LIMITTEXT, kFieldLimit, 0);
  SendDlgItemMessage(sheet, IDC_MESSAGE, EM_LIMITTEXT, kMessageLimit, 0);
  ShiftMessageField(sheet);

  // The lists
  if (!LoadUserDirectory(sheet)) {
    StartupFailed = TRUE;
    return;
  }
  LoadMessageTypes(sheet);
  ResetSheet(sheet);
  SheetMode = SHEETMODE::Compose;

  // The settings and the new-message monitor. A timer that cannot start is reported, and the
  // sheet is still set up whole: the first check below then runs alone.
  ReadSettings();
  if (HomeUser != kNoUser) StartMonitorTimer(sheet, HomeUser);
  AnnouncedCount = 0;
  NewMessageCount = 0;
  SignedIn = FALSE;
  NoticeActive = FALSE;

  // The look
  TitleFont = CreateFont(kTitleHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                         VARIABLE_PITCH | FF_SWISS, "Helv");
  ItemHeight = telvane::kit::OwnerDrawItemHeight(sheet);
  SetDropDownHeight(sheet, IDC_TO, UserCount);
  SetDropDownHeight(sheet, IDC_TYPE, TypeCount);
  PlaceTitle(sheet);
  InvalidateRect(sheet, nullptr, TRUE);

  // The first check for new messages runs as soon as the sheet is up.
  if (HomeUser != kNoUser) PostMessage(sheet, WM_TIMER, kMonitorTimer, 0);

  SubclassFields(sheet);
  SetFocus(GetDlgItem(sheet, IDC_TO));
}

void DrawTitle(HDC hdc) {
  if (!TitleFont) return;
  HGDIOBJ old = SelectObject(hdc, TitleFont);
  const int mode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF colour = SetTextColor(hdc, RGB(0, 0, 0));
  TextOut(hdc, TitlePosition.x + 2, TitlePosition.y + 2, kProductName, lstrlen(kProductName));
  SetTextColor(hdc, RGB(255, 255, 255));
  TextOut(hdc, TitlePosition.x, TitlePosition.y, kProductName, lstrlen(kProductName));
  SetTextColor(hdc, colour);
  SetBkMode(hdc, mode);
  SelectObject(hdc, old);
}

// Fields that take input are sunken with two lines, texts that only show are raised with one.
void PaintSheet(HWND sheet) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(sheet, &ps);
  DrawTitle(hdc);

  auto frameIfVisible = [&](int id, int lines, int sunken) {
    if (IsWindowVisible(GetDlgItem(sheet, id))) DrawFrame3D(sheet, hdc, id, lines, sunken);
  };
  frameIfVisible(IDC_TO, 2, 1);
  frameIfVisible(IDC_TOTEXT, 1, 0);
  DrawFrame3D(sheet, hdc, IDC_DATE, 1, 0);
  DrawFrame3D(sheet, hdc, IDC_TIME, 1, 0);
  for (int id : {IDC_FROM, IDC_OF, IDC_PHONE}) frameIfVisible(id, 2, 1);
  for (int id : {IDC_FROMTEXT, IDC_OFTEXT, IDC_PHONETEXT}) frameIfVisible(id, 1, 0);
  frameIfVisible(IDC_OPERATOR, 2, 1);
  frameIfVisible(IDC_OPERATORTEXT, 1, 0);
  frameIfVisible(IDC_TYPE, 2, 1);
  frameIfVisible(IDC_TYPETEXT, 1, 0);
  if (SheetMode == SHEETMODE::Compose) {
    DrawFrame3D(sheet, hdc, IDC_MESSAGE, 2, 1);
  } else {
    DrawFrame3D(sheet, hdc, IDC_MESSAGE, 1, 0);
  }

  DrawPanel3D(sheet, hdc, IDC_PANEL);

  frameIfVisible(IDC_DELETE, 2, 1);
  if (IsWindowVisible(GetDlgItem(sheet, IDC_POSITION))) {
    DrawFrame3D(sheet, hdc, IDC_POSITION, 2, 1);
    DrawFrame3D(sheet, hdc, IDC_POSITIONTEXT, 1, 0);
  }
  frameIfVisible(IDC_MESSAGESCROLL, 2, 1);
  for (int id = IDC_HELP; id <= IDC_EXIT; ++id) frameIfVisible(id, 2, 1);
  EndPaint(sheet, &ps);
}

// Every item is as high as the sheet's font needs (the boxes ask before the set-up has run);
// menu items are 13 average characters wide.
void MeasureItem(HWND sheet, MEASUREITEMSTRUCT* item) {
  item->itemHeight = static_cast<UINT>(telvane::kit::OwnerDrawItemHeight(sheet));
  if (item->CtlType == ODT_MENU) {
    HDC hdc = GetDC(sheet);
    TEXTMETRIC metrics;
    GetTextMetrics(hdc, &metrics);
    ReleaseDC(sheet, hdc);
    item->itemWidth = static_cast<UINT>(kMenuItemChars * metrics.tmAveCharWidth);
  }
}

void DestroySheet(HWND sheet) {
  RemoveProp(GetParent(sheet), kUserIdProperty);
  RemoveProp(GetParent(sheet), kOfficeProperty);
  WinHelp(sheet, HelpFilePath().c_str(), HELP_QUIT, 0);
  KillTimer(sheet, kMonitorTimer);
  FinishReading(sheet);
  BackgroundBrush.destroy();
  if (TitleFont) DeleteObject(TitleFont);
  TitleFont = nullptr;
  UserTable.release();
  hDlgSheet = nullptr;
  PostQuitMessage(0);
}

}  // namespace

void StartMonitorTimer(HWND sheet, WORD user) {
  TimerUser = user;
  if (NewMessageDelayTime == 0) return;
  if (!SetTimer(sheet, kMonitorTimer, NewMessageDelayTime * 1000, nullptr)) {
    MessageBox(sheet, "Too many timers", kProductName, MB_ICONEXCLAMATION | MB_OK);
  }
}

LRESULT ZELK(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitSheet(sheet);
      return FALSE;   // the focus is set
    case WM_PAINT:
      PaintSheet(sheet);
      return TRUE;
    case WM_CTLCOLOR:
      return BackgroundBrush.ctlColorAligned(sheet, reinterpret_cast<HDC>(wParam));
    case WM_MEASUREITEM:
      MeasureItem(sheet, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      DrawButton3D(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) EnterPressedIn = GetFocus();   // Enter went down in the sheet
      SheetCommand(sheet, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_HSCROLL:
      PageMessages(sheet, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_VSCROLL:
      return ScrollMessage(sheet, LOWORD(wParam), HIWORD(wParam));
    case WM_TIMER:
      CheckNewMessages(sheet);
      return TRUE;
    case WM_USERSCHANGED:
      ReloadUsers(sheet);
      return TRUE;
    case WM_TYPESCHANGED:
      LoadMessageTypes(sheet);
      SetDropDownHeight(sheet, IDC_TYPE, TypeCount);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(sheet);
      hDlgSheet = nullptr;
      return TRUE;
    case WM_DESTROY:
      DestroySheet(sheet);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT COMBOPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EnterKeyFilter(hwnd, message, wParam);
  return CallWindowProc(ComboClassProc, hwnd, message, wParam, lParam);
}

LRESULT EDITPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EnterKeyFilter(hwnd, message, wParam);
  return CallWindowProc(EditClassProc, hwnd, message, wParam, lParam);
}
