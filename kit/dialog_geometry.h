// Placing dialogs and finding their controls, as the kit's boxes and the programs' dialogs do it.
#pragma once

#include "platform/core/types.h"

namespace telvane::kit {

// Moves a top-level window to the middle of the screen: left = (screen width - window width - 1)
// / 2, top likewise, truncating, and never above or left of the screen's corner (a window larger
// than the screen keeps its caption bar in view); size and z-order unchanged.
void CentreOnScreen(HWND window);

// Fits a frame window around its dialog: the frame is moved (not sized) so that a window of the
// dialog's size is centred on the screen as above, the dialog goes to the frame's client origin,
// and the frame takes the outer size whose client area is the dialog's size. A frame whose
// bottom edge would then pass the screen's moves up, no higher than the screen's top.
void PlaceFrameAroundDialog(HWND frame, HWND dialog);

// The height of one owner-drawn list, combo box or menu item in the font of `dialog`'s device
// context: the font's height and both leadings, and 2 pixels.
int OwnerDrawItemHeight(HWND dialog);

// The window rectangle of `control` in the client coordinates of `dialog`.
RECT ControlRectInClient(HWND dialog, HWND control);

}  // namespace telvane::kit
