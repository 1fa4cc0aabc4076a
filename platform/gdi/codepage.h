// Windows-1252 text to Unicode, for glyph lookup.
#pragma once

#include <string>

namespace telvane::gdi {

// The Unicode code point of a Windows-1252 byte; bytes the code page leaves undefined map to
// themselves (C1 controls, which no font draws).
char32_t Cp1252ToUnicode(unsigned char byte);

// The UTF-8 form of one code point.
std::string Utf8Of(char32_t codePoint);

}  // namespace telvane::gdi
