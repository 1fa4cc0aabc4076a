/*
 * Registers the frame class and runs the message loop that filters each message through
 * accelerators and the dialog. It also reports a refused start on standard error, and in a message
 * box when DISPLAY is non-empty.
 */
#include "kit/frame_window.h"

#include <cstdio>
#include <cstdlib>

#include "platform/api.h"
#include "platform/system/text_edge.h"

namespace telvane::kit {

BOOL RegisterFrameClass(HINSTANCE instance, LPCSTR className, WNDPROC windowProc) {
  WNDCLASS wc{};
  wc.style = 0;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, "ZelkIcon");
  wc.hCursor = nullptr;   // the standard arrow
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = className;
  return RegisterClass(&wc) != 0;
}

int RunFrameMessageLoop(const HWND& dialog, HACCEL accelerators) {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    // Accelerators come first, so their keys reach the dialog as commands, not keystrokes.
    if (dialog && accelerators && TranslateAccelerator(dialog, accelerators, &msg)) continue;
    if (dialog && IsDialogMessage(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Once GetMessage returns zero, msg holds WM_QUIT, whose wParam is the exit code.
  return static_cast<int>(msg.wParam);
}

int RefuseStart(LPCSTR program, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program, text.c_str());
  const char* display = std::getenv("DISPLAY");
  // An unset or empty DISPLAY means no screen, so only standard error gets the text.
  if (display && *display) {
    // The text is UTF-8, as paths are outside the programs.
    MessageBox(nullptr, system::ProgramText(text).c_str(), "Telvane", MB_OK | MB_ICONSTOP);
  }
  return 1;
}

}  // namespace telvane::kit
