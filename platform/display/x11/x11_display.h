// The X11 screen: opens the X server named by DISPLAY.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"

namespace telvane::display {

// Returns nullptr with `error` filled when the server cannot be reached.
std::unique_ptr<Display> OpenX11Display(std::string* error);

}  // namespace telvane::display
