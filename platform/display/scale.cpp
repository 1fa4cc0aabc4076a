/*
 * Derives a whole scale factor from a stated dpi or else the screen's height, clamps it to
 * 1..kMaxScale, then lowers it in Fitting until the layer's screen is at least 640x350.
 */
#include "platform/display/scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace telvane::display {

namespace {

constexpr int kMaxScale = 4;
constexpr double kBaseDpi = 96;
constexpr int kLinesPerScale = 1080;
// The smallest screen the programs are laid out for.
constexpr SIZE kSmallestScreen{640, 350};

int Fitting(int scale, SIZE device) {
  while (scale > 1 && (device.cx / scale < kSmallestScreen.cx || device.cy / scale < kSmallestScreen.cy)) --scale;
  return scale;
}

}  // namespace

int ScaleForScreen(double dpi, SIZE device) {
  int scale = 1;
  if (dpi > 0) {
    // Rounded to nearest: 144 dpi is 1.5 + 0.5, floored to 2.
    scale = static_cast<int>(std::floor(dpi / kBaseDpi + 0.5));
  } else {
    scale = static_cast<int>(device.cy / kLinesPerScale);
  }
  if (scale < 1) scale = 1;
  if (scale > kMaxScale) scale = kMaxScale;
  return Fitting(scale, device);
}

int ScaleFromEnvironment(int detected, SIZE device) {
  int scale = detected;
  const char* text = std::getenv("TELVANE_SCALE");
  // Only a single digit 1 to 4 counts; "0" or "12" keep the detected factor.
  if (text && std::strlen(text) == 1 && text[0] >= '1' && text[0] <= '0' + kMaxScale) scale = text[0] - '0';
  return Fitting(scale, device);
}

}  // namespace telvane::display
