// The start of the message client, its message loop and its frame window.
#include <cstring>
#include <string_view>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"

using telvane::client::kMaxUserName;
using telvane::client::kNoUser;

namespace {

// The home user's name from the command line: the text after "/m " (which also makes Exit end
// the program), or the whole line. Nothing is trimmed or changed in case; names are cut to the
// length the name fields hold.
void ReadCommandLine(LPCSTR commandLine) {
  std::string_view line = commandLine ? commandLine : "";
  if (line.empty()) {
    HomeNameSource = -1;
    HomeUserName.clear();
  } else {
    HomeNameSource = 1;
    if (line.substr(0, 3) == "/m ") {
      QuitOnExit = TRUE;
      line.remove_prefix(3);
    }
    HomeUserName = std::string(line.substr(0, kMaxUserName));
  }
  ShownUserName = HomeUserName;
}

}  // namespace

int ZelkMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int cmdShow) {
  telvane::client::ResetClientState();
  hInstZelk = instance;
  if (!previous && !telvane::kit::RegisterFrameClass(instance, kZelkClassName, MAINWNDPROC)) return 0;
  ReadCommandLine(commandLine);
  ChooseColourScheme();

  // The frame and the sheet, which places and sizes the frame and loads the lists
  hWndFrame = CreateWindow(kZelkClassName, kProductName, telvane::kit::kFrameStyle, CW_USEDEFAULT, 0,
                           CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
  if (!hWndFrame) return 0;
  hDlgSheet = CreateDialog(instance, "ZelkSheet", hWndFrame, ZELK);
  if (!hDlgSheet || StartupFailed) {
    // Nothing to show: destroying the frame (and the sheet with it) posts the quit message.
    DestroyWindow(hWndFrame);
    hDlgSheet = nullptr;
  } else {
    ShowWindow(hWndFrame, cmdShow);
    UpdateWindow(hDlgSheet);
  }

  return telvane::kit::RunFrameMessageLoop(hDlgSheet, LoadAccelerators(instance, "ZelkAccelerators"));
}

void ShowRestoredCaption() {
  if (HomeUser == kNoUser) {
    SetWindowText(hWndFrame, kProductName);
    return;
  }
  char caption[80];
  wsprintf(caption, "%s - %s", kProductName, HomeUserName.c_str());
  SetWindowText(hWndFrame, caption);
}

void ShowMinimizedCaption(UINT count) {
  if (HomeUser == kNoUser) {
    SetWindowText(hWndFrame, kProductName);
    return;
  }
  char caption[80];
  if (count == 0) {
    wsprintf(caption, "ZELK - %s", HomeUserName.c_str());
  } else {
    wsprintf(caption, "ZELK - %s - %d Message%s", HomeUserName.c_str(), static_cast<int>(count),
             count > 1 ? "s" : "");
  }
  SetWindowText(hWndFrame, caption);
}

LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_RESTORED) {
        ShowRestoredCaption();
      } else if (wParam == SIZE_MINIMIZED) {
        ShowMinimizedCaption(NewMessageCount);
      }
      return 0;
    case WM_SETFOCUS:
      if (hDlgSheet) SendMessage(hDlgSheet, WM_SETFOCUS, wParam, lParam);
      return 0;
    case WM_USERSCHANGED:
    case WM_TYPESCHANGED:
      if (hDlgSheet) SendMessage(hDlgSheet, message, wParam, lParam);
      return 0;
    case WM_ENDSESSION:
      // The sheet's clean-up finishes a reading in progress before the session ends.
      if (wParam && hDlgSheet) DestroyWindow(hDlgSheet);
      return 0;
    case WM_CLOSE:
      // The sheet goes first, while the program still runs: a reading in progress is finished,
      // and a failure to write it can still be shown.
      if (hDlgSheet) DestroyWindow(hDlgSheet);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      hWndFrame = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
