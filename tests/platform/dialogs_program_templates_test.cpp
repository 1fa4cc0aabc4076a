// Every dialog template of both programs makes a dialog with the real controls of the layer.
#include "dialogs_fixture.h"
#include "resources/resources.h"

using namespace dialogs_test;

TEST_F(DialogFixture, EveryProgramTemplateIsCreatedWithTheRealControls) {
  WNDCLASS wc;
  // Each standard class is checked first, so a missing registration stops the test before any
  // template is built.
  for (const char* cls : {"BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR"}) {
    ASSERT_TRUE(GetClassInfo(nullptr, cls, &wc)) << "the " << cls << " class is not registered";
  }
  struct Case {
    HINSTANCE module;
    const char* name;
    int width, height;   // client area in pixels
  };
  const Case cases[] = {
      {telvane::resources::ZelkModule(), "ZelkSheet", 420, 396},
      {telvane::resources::ZelkModule(), "UserBox", 280, 186},
      {telvane::resources::ZelkModule(), "Options", 460, 344},
      {telvane::resources::ZelkModule(), "DlgOpenBox", 400, 252},
      {telvane::resources::ZelkModule(), "ZelkMsgBox", 320, 168},
      {telvane::resources::ZelkModule(), "AboutBox", 328, 150},
      {telvane::resources::ZSetupModule(), "ZSetup", 324, 344},
      {telvane::resources::ZSetupModule(), "EditUser", 372, 200},
      {telvane::resources::ZSetupModule(), "EditType", 372, 180},
  };
  // One visible frame owns every dialog in turn.
  HWND host = Frame("Host");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parsed template supplies the control count the dialog must match; nullptr means the
    // module has no template by that name.
    const auto* t = telvane::dialogs::FindDialogTemplate(c.module, c.name);
    ASSERT_NE(t, nullptr);
    HWND dialog = CreateDialog(c.module, c.name, host, RecordingProc);
    ASSERT_NE(dialog, nullptr);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(client.bottom, c.height);
    std::size_t made = 0;
    // Counts the direct children through GW_CHILD and GW_HWNDNEXT; each template control must
    // yield exactly one child window, so a failed or extra creation breaks the count.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++made;
    EXPECT_EQ(made, t->controls.size());
    // Destroyed before the next case, so the host holds one dialog at a time.
    DestroyWindow(dialog);
  }
}
