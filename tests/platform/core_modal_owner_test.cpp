// A window disabled by its modal dialog: a click on it brings the dialog forward instead.
#include "tests/platform/core_fixture.h"

namespace telvane::coretest {
namespace {

using ModalOwner = CoreTest;

TEST_F(ModalOwner, AClickOnTheDisabledOwnerActivatesItsDialog) {
  HWND owner = MakeTop(kFrameStyle | WS_VISIBLE, {0, 0, 300, 200}, "Owner");
  HWND dialog = CreateWindow(kClass, "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 320, 0, 100, 100, owner, nullptr,
                             nullptr, nullptr);
  HWND other = MakeTop(kFrameStyle | WS_VISIBLE, {0, 250, 300, 450}, "Other");
  h.pump();
  EnableWindow(owner, FALSE);
  SetActiveWindow(other);
  h.pump();
  Log().clear();
  h.click(owner, {150, 100});
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_TRUE(Of(owner, WM_LBUTTONDOWN).empty()) << "the owner itself still takes no input";

  // Without an enabled dialog the click changes nothing.
  DestroyWindow(dialog);
  SetActiveWindow(other);
  h.click(owner, {150, 100});
  EXPECT_EQ(GetActiveWindow(), other);
}

}  // namespace
}  // namespace telvane::coretest
