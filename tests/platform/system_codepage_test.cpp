// Code page 1252 <-> UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/system.h"

namespace {

using telvane::system::Cp1252ToCodePoint;
using telvane::system::Cp1252ToUtf8;
using telvane::system::Utf8ToCp1252;

// Every byte must come back unchanged through UTF-8, so no byte may map to the '#' replacement.
// The encoded length follows the code point: 0xE9 gives U+00E9 in 2 bytes, and 0x80 gives U+20AC
// in 3 bytes.
TEST(Cp1252, EveryByteMakesTheRoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Cp1252ToUtf8(byte);
    EXPECT_EQ(Utf8ToCp1252(utf8, '#'), byte) << "byte " << b;
    EXPECT_EQ(utf8.size(), b < 0x80 ? 1u : (Cp1252ToCodePoint(static_cast<unsigned char>(b)) < 0x800 ? 2u : 3u));
  }
}

TEST(Cp1252, MapsTheWindowsBlockAndTheUndefinedBytes) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  // The five bytes that code page 1252 leaves undefined map to the C1 control with the same value,
  // for example 0x81 becomes U+0081, encoded C2 81. This keeps the round trip whole.
  const Case cases[] = {
      {0x80, "\u20AC"}, {0x85, "\u2026"}, {0x8A, "\u0160"}, {0x8C, "\u0152"}, {0x91, "\u2018"},
      {0x99, "\u2122"}, {0x9F, "\u0178"}, {0xE9, "\u00E9"}, {0xA0, "\u00A0"}, {0xFF, "\u00FF"},
      {0x81, "\xC2\x81"}, {0x8D, "\xC2\x8D"}, {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"}, {0x9D, "\xC2\x9D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
  }
}

TEST(Cp1252, ReplacesWhatItCannotSpell) {
  // '?' is the default replacement, one per unmappable character. In malformed input each byte of
  // a bad sequence is replaced on its own, so an overlong pair gives two and a surrogate gives
  // three.
  EXPECT_EQ(Utf8ToCp1252("caf\u00E9 \u4E2D \U0001F600!"), "caf\xE9 ? ?!");
  EXPECT_EQ(Utf8ToCp1252("\xC2\x80"), "?");            // U+0080 is not the euro sign
  EXPECT_EQ(Utf8ToCp1252("a\xFF" "b", '_'), "a_b");    // not UTF-8 at all
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "?");                // cut sequence
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");           // overlong '/'
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");      // surrogate
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC 5"), "\x80 5");
}

}  // namespace
