// Device contexts over a window's backing surface: what BeginPaint and GetDC hand out.
#pragma once

#include <cairo.h>

#include "platform/core/types.h"

namespace telvane::gdi {

// A DC whose logical (0,0) is `origin` in surface pixels and whose drawing is clipped to `clip`
// (surface pixels). The surface must outlive the DC; the DC starts with the system font, the
// black pen, the white brush, black text on an opaque white background.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, RECT clip);

// Releases the DC and its selections; the objects selected into it become deletable again.
void DeleteSurfaceDC(HDC hdc);

}  // namespace telvane::gdi
