/*
 * Picks the display backend from the environment: TELVANE_DISPLAY=headless wins over DISPLAY, and
 * with neither set (or DISPLAY empty) the result is nullptr and a message.
 */
#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"
#include "platform/display/scale.h"
#include "platform/display/x11/x11_display.h"

namespace telvane::display {

std::unique_ptr<Display> CreateDisplay(std::string* error) {
  const char* kind = std::getenv("TELVANE_DISPLAY");
  if (kind && std::strcmp(kind, "headless") == 0) {
    const SIZE device = HeadlessDisplay::ScreenFromEnvironment();
    // The headless screen states no resolution, so its factor comes from its size (dpi 0), and
    // TELVANE_SCALE may override that.
    return std::make_unique<HeadlessDisplay>(device, ScaleFromEnvironment(ScaleForScreen(0, device), device));
  }
  const char* x = std::getenv("DISPLAY");
  if (x && *x) return OpenX11Display(error);
  if (error) *error = "no display: neither DISPLAY nor TELVANE_DISPLAY=headless is set";
  return nullptr;
}

}  // namespace telvane::display
