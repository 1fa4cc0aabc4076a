/*
 * Keeps the one current scheme; height 0 starts it on the light grey pair.
 */
#include "kit/colour_scheme.h"

namespace {

ColourScheme g_scheme = ColourSchemeForScreenHeight(0);

}  // namespace

void SetColourScheme(const ColourScheme& scheme) { g_scheme = scheme; }

const ColourScheme& CurrentColourScheme() { return g_scheme; }
