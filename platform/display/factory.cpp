#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"

namespace telvane::display {

std::unique_ptr<Display> CreateDisplay(std::string* error) {
  const char* kind = std::getenv("TELVANE_DISPLAY");
  if (kind && std::strcmp(kind, "headless") == 0) {
    return std::make_unique<HeadlessDisplay>(HeadlessDisplay::ScreenFromEnvironment());
  }
  const char* x = std::getenv("DISPLAY");
  if (error) {
    // FIXME: open the X11 backend here once it exists.
    *error = (x && *x) ? "no display: this build has no X11 backend yet (set TELVANE_DISPLAY=headless)"
                       : "no display: neither DISPLAY nor TELVANE_DISPLAY=headless is set";
  }
  return nullptr;
}

}  // namespace telvane::display
