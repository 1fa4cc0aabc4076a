/*
 * Converts single Windows-1252 bytes to Unicode code points and encodes code points as UTF-8, the
 * two steps between the layer's byte text and glyph lookup. Neither function keeps state.
 */
#include "platform/gdi/codepage.h"

namespace telvane::gdi {

char32_t Cp1252ToUnicode(unsigned char byte) {
  // 0x80..0x9F: the code page's own characters; 0 marks the five undefined bytes.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // Only 0x80–0x9F differ from Latin-1. For example, 0x80 gives 0x20AC, while 0x81 finds 0 in the
  // table and comes back as 0x81.
  if (byte >= 0x80 && byte <= 0x9F) {
    char16_t mapped = kHigh[byte - 0x80];
    return mapped != 0 ? mapped : byte;
  }
  return byte;
}

// The byte count follows the code point's range. For example, 0x20AC needs three bytes: 0xE0|0x2,
// 0x80|0x02 and 0x80|0x2C, which is E2 82 AC.
std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace telvane::gdi
