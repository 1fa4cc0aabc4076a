// Placing dialogs and finding their controls, as the kit's boxes and the programs' dialogs do it.
#pragma once

#include "platform/core/types.h"

namespace telvane::kit {

// Moves a top-level window to the middle of the screen: left = (screen width - window width - 1)
// / 2, top likewise, truncating; size and z-order unchanged.
void CentreOnScreen(HWND window);

// The window rectangle of `control` in the client coordinates of `dialog`.
RECT ControlRectInClient(HWND dialog, HWND control);

}  // namespace telvane::kit
