// demo_dialog: a small program on the window-system layer, for driving the layer on a real X
// server (end-to-end tests, start-up measurements). A frame window owns a modeless dialog with an
// edit field, a check box and a button; every event the program sees is printed on stdout, one
// line each, so that a script can follow it.
//
//   demo_dialog [--at X Y] [--copy] [--sysmodal] [--save FILE] [--swatches]
//     --at X Y     places the frame at X, Y on the screen (10, 10 by default)
//     --copy       the button copies the edit field's text to the clipboard
//     --sysmodal   the button opens a system-modal box instead (Return or its OK closes it)
//     --save FILE  when the session ends, the edit field's text is written to FILE
//     --swatches   the frame's client area is pure red, with a child window of pure blue that
//                  turns yellow when clicked (it alone is painted again)
//
// The frame's caption follows its state: "Telvane - Ann Lee" restored, "ZELK - Ann Lee -
// 3 Messages" minimized.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/api.h"
#include "platform/dialogs/module.h"

namespace {

constexpr int kEditId = 101;
constexpr int kButtonId = 102;
constexpr int kCheckId = 103;

constexpr char kScript[] = R"(
DEMOBOX DIALOG 20, 60, 160, 80
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Demo Dialog"
BEGIN
    CONTROL "",       101, "EDIT",   ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 140, 12
    CONTROL "Urgent", 103, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP,                      10, 32,  60, 12
    CONTROL "Copy",   102, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP,                    100, 56,  50, 14
END

SYSBOX DIALOG 40, 40, 120, 50
STYLE WS_POPUP | WS_CAPTION | DS_SYSMODAL
CAPTION "System Modal"
BEGIN
    CONTROL "OK", 1, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 35, 25, 50, 14
END
)";

bool gCopy = false;
bool gSysModal = false;
bool gSwatches = false;
HWND gSwatch = nullptr;
const char* gSaveFile = nullptr;
int gX = 10;
int gY = 10;
HINSTANCE gInstance = nullptr;
HWND gDialog = nullptr;

std::string EditText() {
  char text[256] = {};
  if (gDialog) GetDlgItemText(gDialog, kEditId, text, sizeof text);
  return text;
}

void CopyToClipboard(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  auto* bytes = static_cast<char*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    std::printf("copy failed\n");
    return;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(gDialog)) {
    GlobalFree(block);
    std::printf("copy failed\n");
    return;
  }
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  std::printf("copied: %s\n", text.c_str());
}

LRESULT SysBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    std::printf("sysmodal open\n");
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

LRESULT DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      std::printf("ready\n");
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      int code = HIWORD(wParam);
      if (id == kEditId && code == EN_CHANGE) {
        std::printf("edit: %s\n", EditText().c_str());
      } else if (id == kCheckId && code == BN_CLICKED) {
        std::printf("check: %u\n", IsDlgButtonChecked(dialog, kCheckId));
      } else if (id == kButtonId || id == IDOK) {
        std::printf("clicked: %s\n", EditText().c_str());
        if (gCopy) CopyToClipboard(EditText());
        if (gSysModal) {
          DialogBox(gInstance, "SysBox", dialog, SysBoxProc);
          std::printf("sysmodal closed\n");
        }
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) SetWindowText(hwnd, "ZELK - Ann Lee - 3 Messages");
      if (wParam == SIZE_RESTORED) SetWindowText(hwnd, "Telvane - Ann Lee");
      return 0;
    case WM_LBUTTONDOWN:
      std::printf("frame click %d %d\n", static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_ENDSESSION:
      if (wParam && gSaveFile) {
        if (FILE* f = std::fopen(gSaveFile, "w")) {
          std::fputs(EditText().c_str(), f);
          std::fclose(f);
        }
      }
      std::printf("endsession %d\n", static_cast<int>(wParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT SwatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  static bool clicked = false;
  switch (message) {
    case WM_LBUTTONDOWN:
      clicked = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH brush = CreateSolidBrush(clicked ? RGB(255, 255, 0) : RGB(0, 0, 255));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &ps);
      if (clicked) std::printf("swatch painted yellow\n");
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Where a script should click: the centres of the controls, a point of the frame's client area
// and its minimize button (found by asking the frame what lies along its caption bar).
void PrintLayout(HWND frame) {
  for (int id : {kEditId, kCheckId, kButtonId}) {
    RECT r;
    GetWindowRect(GetDlgItem(gDialog, id), &r);
    std::printf("control %d %d %d\n", id, static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2));
  }
  RECT r;
  GetClientRect(frame, &r);
  POINT p{r.right / 2, r.bottom / 2};
  ClientToScreen(frame, &p);
  std::printf("frame client %d %d\n", static_cast<int>(p.x), static_cast<int>(p.y));
  if (gSwatch) {
    GetWindowRect(gSwatch, &r);
    std::printf("swatch %d %d %d %d\n", static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                static_cast<int>(r.bottom));
  }
  GetWindowRect(frame, &r);
  for (int y = r.top; y < r.top + 30; ++y) {
    for (int x = r.right - 1; x > r.left; --x) {
      if (SendMessage(frame, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTMINBUTTON) {
        std::printf("minimize button %d %d\n", x - 4, y + 4);
        return;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--copy") == 0) gCopy = true;
    else if (std::strcmp(argv[i], "--sysmodal") == 0) gSysModal = true;
    else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) gSaveFile = argv[++i];
    else if (std::strcmp(argv[i], "--swatches") == 0) gSwatches = true;
    else if (std::strcmp(argv[i], "--at") == 0 && i + 2 < argc) {
      gX = std::atoi(argv[++i]);
      gY = std::atoi(argv[++i]);
    }
    else {
      std::fprintf(stderr, "usage: demo_dialog [--at X Y] [--copy] [--sysmodal] [--save FILE] [--swatches]\n");
      return 2;
    }
  }
  const telvane::dialogs::EmbeddedScript script{"demo.rc", kScript, {}};
  gInstance = telvane::dialogs::LoadModuleFromScripts({&script, 1});

  WNDCLASS wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = gInstance;
  wc.hbrBackground = gSwatches ? CreateSolidBrush(RGB(255, 0, 0)) : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "DemoFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("DemoFrame", "Telvane - Ann Lee", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                            gX, gY, 300, 100, nullptr, nullptr, gInstance, nullptr);
  if (gSwatches) {
    WNDCLASS swatch{};
    swatch.lpfnWndProc = SwatchProc;
    swatch.hInstance = gInstance;
    swatch.lpszClassName = "Swatch";
    RegisterClass(&swatch);
    gSwatch = CreateWindow("Swatch", "", WS_CHILD | WS_VISIBLE, 20, 20, 30, 20, frame, nullptr, gInstance, nullptr);
  }
  ShowWindow(frame, SW_SHOWNORMAL);
  gDialog = CreateDialog(gInstance, "DemoBox", frame, DemoProc);
  RECT r;
  GetWindowRect(frame, &r);
  SetWindowPos(gDialog, nullptr, r.left, r.bottom + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(gDialog, SW_SHOWNORMAL);
  PrintLayout(frame);

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (gDialog && IsDialogMessage(gDialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
