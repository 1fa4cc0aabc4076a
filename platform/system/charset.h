// Character properties of code page 1252, shared by the string, collation and path code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace telvane::system {
// Decodes the UTF-8 sequence at text[i]: its length, with cp set, or 0 when it is malformed.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp);
// The 1252 byte of a code point, or -1 when 1252 lacks it.
int ByteOfCodePoint(char32_t cp);
// UTF-8 to 1252: characters 1252 lacks become `replacement`; a malformed byte becomes
// `replacement` too, or stays as it is when `keepMalformed`.
std::string DecodeToCp1252(std::string_view text, char replacement, bool keepMalformed);

// The wide form of a character that 1252 lacks (see text_edge.h): the byte 0x81 followed by
// four upper-case hexadecimal digits of the character's UTF-16 code unit; a character beyond
// U+FFFF takes two forms, of its surrogate pair. Digits are read in either case, so a text that
// went through AnsiUpper or AnsiLower still holds the same character. Only characters that 1252
// lacks and that are no control characters have a wide form (a form naming any other is read as
// the bytes it is), and U+0081 itself, so that a 0x81 byte before four digits is never taken
// for one by accident. A control character 1252 lacks (U+0080, U+0085...) becomes '?'.
inline constexpr char kWideMark = '\x81';
inline constexpr std::size_t kWideFormLength = 5;
// The length of the wide form at text[i] (5, or 10 for a surrogate pair) with cp set; 0 when
// none begins there.
std::size_t WideCharAt(std::string_view text, std::size_t i, char32_t& cp);
// The start of the wide form that covers text[i], or i itself when none does.
std::size_t WideFormStart(std::string_view text, std::size_t i);
void AppendWideChar(std::string& out, char32_t cp);
// UTF-8 to 1252 without loss: a character 1252 lacks becomes its wide form; a byte that is not
// UTF-8 is taken as the 1252 character it is (a name written in a single-byte code page).
std::string LosslessCp1252(std::string_view text);
}  // namespace telvane::system

namespace telvane::system::charset {

unsigned char ToUpper(unsigned char c);
unsigned char ToLower(unsigned char c);
bool IsAlpha(unsigned char c);
bool IsUpper(unsigned char c);
bool IsLower(unsigned char c);
bool IsDigit(unsigned char c);
// Equal without regard to case (1252 letters included).
bool EqualNoCase(std::string_view a, std::string_view b);

// How a character sorts: one or two alphabetic weights (ß and the ligatures sort as two
// letters), an accent (0 = none) and its case.
struct Collation {
  std::uint16_t primary[2] = {0, 0};
  std::uint8_t count = 1;
  std::uint8_t accent = 0;
  bool upper = false;
};
const Collation& CollationOf(unsigned char c);

}  // namespace telvane::system::charset
