/*
 * Sets the current scheme from the screen height and returns it.
 */
#include "kit/colour_scheme.h"
#include "platform/core/window.h"

const ColourScheme& ChooseColourScheme() {
  SetColourScheme(ColourSchemeForScreenHeight(GetSystemMetrics(SM_CYSCREEN)));
  return CurrentColourScheme();
}
