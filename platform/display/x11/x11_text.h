// Conversions at the edge between the X server and the layer, kept free of any connection so
// that they can be checked on their own: keysyms to virtual keys and 1252 characters, and the
// clipboard's text forms (UTF-8 and Latin-1 with "\n" lines on the X side, 1252 with "\r\n"
// lines inside).
#pragma once

#include <string>
#include <string_view>

namespace telvane::display::x11 {

// The virtual key (VK_*, 'A'..'Z', '0'..'9') of a keysym, 0 when the key has none. Pass the
// keysym of the key without modifiers for letters and digits, so that Shift+1 stays '1'.
int VirtualKeyFromKeysym(unsigned long keysym);

// The character a key produces in code page 1252, 0 when none. `latin1` is what
// XLookupString wrote for the key (Latin-1, control characters included); keysyms outside
// Latin-1 (the euro sign, Unicode keysyms) are converted through their code point. Keys that
// produce no character in the classic keyboard model (Delete, the keypad's navigation keys)
// give 0 whatever X says.
unsigned char CharFromKey(unsigned long keysym, std::string_view latin1);

// Whether a key types a character that 1252 lacks (Ł, a Greek or Cyrillic letter...): the
// layer refuses it with the bell rather than drop it without a sign.
bool TypesOtherCharacter(unsigned long keysym, std::string_view latin1);

// A window title for the old title properties, which carry Latin-1: '?' for what it lacks.
std::string TitleLatin1(std::string_view cp1252);

// Clipboard text offered to other X programs: lines end in "\n".
std::string ClipboardUtf8(std::string_view cp1252);
std::string ClipboardLatin1(std::string_view cp1252);   // '?' for what Latin-1 lacks
// Clipboard text received from another X program, for the layer: 1252 with "\r\n" lines. A
// character 1252 lacks comes in its wide form, so that the control it is pasted into can refuse
// it with the bell rather than take a look-alike.
std::string Cp1252FromClipboardUtf8(std::string_view utf8);
std::string Cp1252FromClipboardLatin1(std::string_view latin1);

}  // namespace telvane::display::x11
