// The scale of the look: how many device pixels make one pixel of the layer on a screen.
//
// Programs draw in their own pixels, as on the screens they were made for; on a HiDPI screen the
// layer multiplies everything (fonts drawn at the device's resolution, outlines, icons, the
// caption bar) by a whole factor, so lines stay crisp. The factor comes from the screen's
// resolution when the desktop states one (X's Xft.dpi: 2 from 144 dpi, 3 from 240), else from
// its size (2 from 2160 lines, the 4K screens); TELVANE_SCALE (1 to 4) overrides both. No factor
// leaves the layer a screen smaller than 640 x 350.
#pragma once

#include "platform/core/types.h"

namespace telvane::display {

// The factor for a screen of `device` pixels whose resolution is `dpi` (0: not stated).
int ScaleForScreen(double dpi, SIZE device);

// TELVANE_SCALE when it names a factor, else `detected`; lowered as far as the screen needs.
int ScaleFromEnvironment(int detected, SIZE device);

}  // namespace telvane::display
