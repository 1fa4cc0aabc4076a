// Measuring and drawing one line of text: the common ground of TextOut, TabbedTextOut and
// DrawText.
#pragma once

#include <string_view>

#include "platform/gdi/device_context.h"

namespace telvane::gdi {

// Tab stops in logical units. No stops: every `interval` (8 average character widths by
// default); one stop: every that many units; several: at those positions, then every interval.
// Positions count from `origin`.
struct TabStops {
  int count = 0;
  const int* stops = nullptr;
  int origin = 0;
  int interval = 0;

  int next(int x) const;
};

TabStops DefaultTabs(const RealizedFont& font, int count, const int* stops, int origin);

// The width of text starting at x; tabs expand only when `tabs` is given.
int RunWidth(const RealizedFont& font, std::string_view text, int x, const TabStops* tabs);

// Draws text with its cell's top-left corner at (x, top) in the DC's text colour, over a cell
// filled with the background colour when `opaque`. `dx` (optional) gives each character's
// advance. Returns the width drawn.
int DrawRun(DeviceContext& dc, int x, int top, std::string_view text, const TabStops* tabs,
            bool opaque, const int* dx = nullptr);

// The line under a mnemonic character whose cell starts at x.
void DrawMnemonicLine(DeviceContext& dc, int x, int top, int width);

}  // namespace telvane::gdi
