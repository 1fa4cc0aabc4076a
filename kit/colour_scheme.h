// The two colours of the three-dimensional look.
//
// Each program chooses its scheme once, before its first window, from the height of the screen:
// a 350-pixel display (EGA) gets the darker pair, every other display the light grey pair. The
// highlight of every outline is white and text is black on both.
#pragma once

#include "platform/core/types.h"

struct ColourScheme {
  COLORREF face;     // dialog backgrounds and owner-drawn items
  COLORREF shadow;   // the dark side of every outline
};

inline constexpr COLORREF kHighlightColour = RGB(255, 255, 255);
inline constexpr COLORREF kTextColour = RGB(0, 0, 0);

// The scheme for a screen of the given height in pixels.
constexpr ColourScheme ColourSchemeForScreenHeight(int height) {
  return height == 350 ? ColourScheme{RGB(128, 128, 128), RGB(64, 64, 64)}
                       : ColourScheme{RGB(192, 192, 192), RGB(128, 128, 128)};
}

// Sets the scheme from SM_CYSCREEN; the programs call it at start-up. Returns the scheme chosen.
const ColourScheme& ChooseColourScheme();

// Sets the scheme directly (tests). Until a program chooses, the light grey pair is in force.
void SetColourScheme(const ColourScheme& scheme);

const ColourScheme& CurrentColourScheme();
