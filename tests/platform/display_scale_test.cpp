// The scale of the look on a screen: from the resolution the desktop states, else the screen's
// size, overridden by TELVANE_SCALE, and never so large that the screen would be smaller than
// 640 x 350 of the layer's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/display/scale.h"

namespace {

using telvane::display::ScaleForScreen;
using telvane::display::ScaleFromEnvironment;

struct ScaleCase {
  double dpi;
  SIZE device;
  int scale;
};

TEST(DisplayScale, FromTheStatedResolutionElseTheScreensSize) {
  const ScaleCase cases[] = {
      {96, {1920, 1080}, 1},  {120, {1920, 1080}, 1}, {143, {2560, 1440}, 1}, {144, {2560, 1440}, 2},
      {192, {3840, 2160}, 2}, {240, {3840, 2160}, 3}, {288, {3840, 2160}, 3},   // 3840 / 4 < 640
      {96, {3840, 2160}, 1},  {0, {1024, 768}, 1},    {0, {2560, 1440}, 1},   {0, {3840, 2160}, 2},
      {0, {7680, 4320}, 4},   {192, {1024, 768}, 1},  // 512 x 384 would be too small
      {144, {1280, 700}, 2},  {144, {1279, 700}, 1},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(ScaleForScreen(c.dpi, c.device), c.scale) << c.dpi << " dpi, " << c.device.cx << "x" << c.device.cy;
  }
}

TEST(DisplayScale, TelvaneScaleOverridesWithinWhatTheScreenAllows) {
  const char* old = std::getenv("TELVANE_SCALE");
  const std::string saved = old ? old : "";
  struct Case {
    const char* value;   // nullptr: unset
    int detected;
    SIZE device;
    int scale;
  };
  const Case cases[] = {
      {nullptr, 2, {3840, 2160}, 2}, {"1", 2, {3840, 2160}, 1}, {"3", 1, {3840, 2160}, 3},
      {"4", 1, {1920, 1080}, 3},     {"0", 2, {3840, 2160}, 2}, {"5", 2, {3840, 2160}, 2},
      {"2x", 1, {3840, 2160}, 1},    {"", 1, {3840, 2160}, 1},
  };
  for (const Case& c : cases) {
    if (c.value) {
      setenv("TELVANE_SCALE", c.value, 1);
    } else {
      unsetenv("TELVANE_SCALE");
    }
    EXPECT_EQ(ScaleFromEnvironment(c.detected, c.device), c.scale) << (c.value ? c.value : "(unset)");
  }
  if (old) {
    setenv("TELVANE_SCALE", saved.c_str(), 1);
  } else {
    unsetenv("TELVANE_SCALE");
  }
}

}  // namespace
