// The scheme a program chooses at start-up follows the screen it runs on.
#include <gtest/gtest.h>

#include "kit/kit.h"
#include "tests/support/harness.h"

namespace telvane::test {
namespace {

// For each screen size a fresh Harness is built. ChooseColourScheme must pick the darker pair only
// for the 350-line screen and also make the chosen scheme current.
TEST(ColourScheme, ChooseColourSchemeReadsTheScreenHeight) {
  struct Case {
    SIZE screen;
    COLORREF face, shadow;
  };
  for (Case c : {Case{{640, 350}, RGB(128, 128, 128), RGB(64, 64, 64)},
                 Case{{640, 480}, RGB(192, 192, 192), RGB(128, 128, 128)},
                 Case{{1024, 768}, RGB(192, 192, 192), RGB(128, 128, 128)}}) {
    Harness h(Harness::Options{c.screen, {}});
    const ColourScheme& chosen = ChooseColourScheme();
    EXPECT_EQ(chosen.face, c.face) << c.screen.cy;
    EXPECT_EQ(chosen.shadow, c.shadow) << c.screen.cy;
    EXPECT_EQ(CurrentColourScheme().face, c.face);
  }
  // The scheme is shared state, so the 480-line scheme is put back for the tests that follow.
  SetColourScheme(ColourSchemeForScreenHeight(480));
}

}  // namespace
}  // namespace telvane::test
