// The start of the setup program, its message loop and its frame window.
#include "kit/kit.h"
#include "setup/globals.h"
#include "setup/zsetup.h"

namespace {

void AppendAboutItem(HWND frame) {
  HMENU menu = GetSystemMenu(frame, FALSE);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, IDM_ABOUT, "About ZELK Setup...");
}

void ShowAbout(HWND frame) {
  DialogBoxParam(hInstSetup, "AboutBox", frame, ABOUT, reinterpret_cast<LPARAM>("ZELK Setup"));
  SetFocus(GetDlgItem(hDlgMain, IDC_LIST));
}

}  // namespace

int ZSetupMain(HINSTANCE instance, HINSTANCE previous, LPSTR /*commandLine*/, int cmdShow) {
  telvane::setup::ResetSetupState();
  hInstSetup = instance;
  if (!previous && !telvane::kit::RegisterFrameClass(instance, kSetupClassName, MAINWNDPROC)) return 0;
  ChooseColourScheme();

  // The frame and the main dialog, which places and sizes the frame and loads the lists
  hWndFrame = CreateWindow(kSetupClassName, kSetupCaption, telvane::kit::kFrameStyle, CW_USEDEFAULT, 0,
                           CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
  if (!hWndFrame) return 0;
  const HWND dialog = CreateDialog(instance, "ZSetup", hWndFrame, ZSETUP);
  if (!dialog || SetupFailed) {
    // Nothing to show: destroying the frame posts the quit message that ends the loop.
    DestroyWindow(hWndFrame);
    hDlgMain = nullptr;
  } else {
    ShowWindow(hWndFrame, cmdShow);
    UpdateWindow(hWndFrame);
  }

  return telvane::kit::RunFrameMessageLoop(hDlgMain, LoadAccelerators(instance, "ZSetupAccelerators"));
}

LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      AppendAboutItem(hwnd);
      return 0;
    case WM_SETFOCUS:
      if (hDlgMain) SendMessage(hDlgMain, WM_SETFOCUS, wParam, lParam);
      return 0;
    case WM_CLOSE:
      if (hDlgMain) {
        SendMessage(hDlgMain, WM_COMMAND, IDC_EXIT, 0);
      } else {
        DestroyWindow(hwnd);
      }
      return 0;
    case WM_SYSCOMMAND:
      if (wParam == IDM_ABOUT) {
        ShowAbout(hwnd);
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      hWndFrame = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
