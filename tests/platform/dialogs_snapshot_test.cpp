// A dialog of the real controls made from a resource script file (data/demo.rc), driven through
// the program test harness and compared with its snapshot (dialogs_demo.png); a few checks prove
// the layout, the keyboard and the background brush.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/api.h"
#include "platform/dialogs/module.h"
#include "tests/support/harness.h"

namespace {

HBRUSH gGrey = nullptr;
int gOkPressed = 0;

LRESULT DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CTLCOLOR:
      if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, 101)) {   // the field stays white
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(192, 192, 192));
        return reinterpret_cast<LRESULT>(gGrey);
      }
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        ++gOkPressed;
        EndDialog(dialog, IDOK);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// A key pressed and released without pumping: the modal loop that waits gets it.
void Press(telvane::test::Harness& h, int vk, unsigned char ch) {
  h.display().key(vk, true, ch);
  h.display().key(vk, false, 0);
}

}  // namespace

TEST(DialogSnapshot, DemoDialogFromAScriptFile) {
  telvane::test::Harness h;
  WNDCLASS wc;
  for (const char* cls : {"BUTTON", "EDIT", "STATIC"}) {
    ASSERT_TRUE(GetClassInfo(nullptr, cls, &wc)) << "the " << cls << " class is not registered";
  }
  std::ifstream in(std::string(TELVANE_SOURCE_DIR) + "/tests/platform/data/demo.rc");
  std::stringstream text;
  text << in.rdbuf();
  const std::string script = text.str();
  ASSERT_FALSE(script.empty());
  const telvane::dialogs::EmbeddedScript source{"demo.rc", script, {}};
  HINSTANCE module = telvane::dialogs::LoadModuleFromScripts(std::span(&source, 1));

  gGrey = CreateSolidBrush(RGB(192, 192, 192));
  gOkPressed = 0;
  h.thenModal([&](HWND dialog) {
    // The client area starts at the template's 20,20 units (40,40 pixels) on the screen.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(origin.x, 40);
    EXPECT_EQ(origin.y, 40);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 180);

    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101));   // the first tab stop
    h.type("Ann Lee");
    Press(h, VK_TAB, '\t');   // left to the dialog's own loop, which does the navigation
  });
  h.thenModal([&](HWND dialog) {
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 102));
    Press(h, VK_SPACE, ' ');   // the automatic check box checks itself
  });
  h.thenModal([&](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), 1u);
    EXPECT_EQ(h.text(dialog, 101), "Ann Lee");
    h.snapshotScreen("dialogs_demo.png");
    EXPECT_EQ(h.pixel(dialog, 4, 120), RGB(192, 192, 192));    // the dialog's own brush
    EXPECT_EQ(h.pixel(dialog, 296, 176), RGB(192, 192, 192));
    EXPECT_EQ(h.pixel(dialog, 260, 22), RGB(255, 255, 255));   // inside the name field
    Press(h, VK_RETURN, '\r');   // the default push button ends the dialog
  });
  EXPECT_EQ(DialogBox(module, "Demo", nullptr, DemoProc), IDOK);
  EXPECT_EQ(gOkPressed, 1);
  DeleteObject(gGrey);
}
