// The keyboard focus of the client when the keyboard goes to another program and comes back, and
// when the client comes back from its desktop icon.
#include <cstdint>

#include "tests/client/client_fixture.h"

namespace telvane::client::testing {
namespace {

class ClientFocus : public ClientTest {
 protected:
  static display::NativeId FrameId() { return reinterpret_cast<std::uintptr_t>(hWndFrame); }

  // Whether the caret stands after the text of an edit field of the sheet (its black line, a
  // pixel right of the text, halfway down the field).
  bool CaretShown(int id) {
    HWND edit = Item(id);
    HDC hdc = GetDC(edit);
    const std::string text = Text(id);
    const int width = LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<int>(text.size())));
    ReleaseDC(edit, hdc);
    RECT client;
    GetClientRect(edit, &client);
    return h.pixel(edit, 1 + width, client.bottom / 2) == RGB(0, 0, 0);
  }
};

// A field keeps no caret, and nothing wakes the program for one, while another program has the
// keyboard; the focus comes back to the same field with the keyboard.
TEST_F(ClientFocus, NoCaretAndNoTimerWhileAnotherProgramHasTheKeyboard) {
  GivenOffice();
  GivenProfile("NewMessageDelayTime", "0");   // no timer of the program's own
  TypeInto(IDC_FROM, "Dana");
  Then([this] {
    EXPECT_EQ(FocusId(), IDC_FROM);
    EXPECT_TRUE(CaretShown(IDC_FROM));
    EXPECT_TRUE(core::NextTimerDue().has_value()) << "the caret blinks";

    h.display().keyboardFocus(FrameId(), false);
    h.pump();
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(CaretShown(IDC_FROM));
    EXPECT_FALSE(core::NextTimerDue().has_value()) << "no timer left to wake the program";
    h.advance(10'000);
    EXPECT_FALSE(CaretShown(IDC_FROM));

    h.display().keyboardFocus(FrameId(), true);
    h.pump();
    EXPECT_EQ(FocusId(), IDC_FROM) << "the focus is back where it was";
    EXPECT_TRUE(CaretShown(IDC_FROM));
    EXPECT_TRUE(core::NextTimerDue().has_value());
  });
  EXPECT_EQ(Run(), 0);
}

// Exit (Alt+X) leaves the client as a desktop icon (no window manager on the headless screen); a
// click selects the icon, a double click opens the client with the focus where it was.
TEST_F(ClientFocus, RestoredFromItsIconTheFocusIsBackInItsField) {
  GivenOffice();
  TypeInto(IDC_PHONE, "555-0142");
  Key('X', test::Harness::kAlt);
  Then([this] {
    ASSERT_TRUE(IsIconic(hWndFrame));
    const RECT icon = h.display().rect(FrameId());
    const POINT centre{(icon.left + icon.right) / 2, icon.top + 19};
    h.clickScreen(centre);
    EXPECT_EQ(GetActiveWindow(), hWndFrame);
    EXPECT_EQ(GetFocus(), nullptr) << "the icon takes the keys itself";
    h.display().doubleClick(centre);
    h.pump();
    EXPECT_FALSE(IsIconic(hWndFrame));
    EXPECT_EQ(FocusId(), IDC_PHONE);
    h.type("9");
    EXPECT_EQ(Text(IDC_PHONE), "555-01429") << "typing goes on in the field";
  });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace telvane::client::testing
