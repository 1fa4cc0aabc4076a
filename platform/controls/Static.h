// The STATIC control class: text (left, centred or right, word-wrapped; left without wrapping;
// simple), frames and filled rectangles in black, grey or white, and icons (SS_ICON: the text
// names an icon of the creating module; STM_SETICON replaces it). Text and its background take
// the colours that the parent answers to WM_CTLCOLOR; "&" marks a mnemonic unless SS_NOPREFIX.
#pragma once

namespace telvane::controls {}  // the class is reached through CreateWindow("STATIC", ...)
