// Code page 1252: conversion to and from UTF-8, case and letter classes, sort weights.
#include <array>

#include "platform/system/charset.h"
#include "platform/system/system.h"
#include "platform/system/text_edge.h"

namespace telvane::system {
namespace {

// Code points of the bytes 0x80-0x9F. The five bytes 1252 leaves undefined map to the C1
// control of the same number, so that every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,   // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,   // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,   // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,   // 98-9F
};

}  // namespace

// ASCII and 0xA0 to 0xFF map to themselves. Other code points are searched in kHighBlock, so
// U+20AC gives 0x80 and U+0081 gives 0x81. U+0080 appears in neither place and gives -1.
int ByteOfCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighBlock.size(); ++i) {
    if (kHighBlock[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

namespace {

// Picks the sequence length from the code point's size, so U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return kHighBlock[c - 0x80];
  return c;
}

// The reserve allows for some growth, since each high byte expands to two or three UTF-8 bytes.
// Wide forms are tried first at each position, so 0x81 followed by "0394" becomes U+0394 (CE 94).
// A 0x81 whose digits name a character with no wide form falls through and is converted byte by
// byte.
std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    if (const std::size_t length = WideCharAt(text, i, cp)) {
      AppendUtf8(out, cp);
      i += length;
    } else {
      AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(text[i++])));
    }
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The code unit of one wide form at text[i], or -1.
long WideUnitAt(std::string_view text, std::size_t i) {
  // A form needs five bytes, so a 0x81 closer than five bytes to the end is not a form.
  if (i + kWideFormLength > text.size() || text[i] != kWideMark) return -1;
  long unit = 0;
  for (std::size_t k = 1; k < kWideFormLength; ++k) {
    const int digit = HexDigit(text[i + k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Whether a character is held in the wide form: those 1252 lacks, but no control character,
// so that a wide form read from a store file or a settings file never brings in a line break or
// a character 1252 has under another spelling; and 0x81, which a stray byte of that value keeps.
bool HasWideForm(char32_t cp) {
  // For example, U+0394 has a wide form. U+0085 is below 0xA0 and U+00E9 has a 1252 byte, so
  // neither has one.
  return cp == static_cast<unsigned char>(kWideMark) || (cp >= 0xA0 && ByteOfCodePoint(cp) < 0);
}

bool IsHighSurrogate(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Always writes four upper-case digits, so 0x394 becomes 0x81 "0394".
void AppendWideUnit(std::string& out, unsigned unit) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kWideMark;
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 0xF];
}

}  // namespace

// A lone low surrogate, or a high surrogate not followed by a wide low one, yields 0, so those
// bytes are read literally. For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = U+1F600 and a length of 10.
std::size_t WideCharAt(std::string_view text, std::size_t i, char32_t& cp) {
  const long unit = WideUnitAt(text, i);
  if (unit < 0 || IsLowSurrogate(unit)) return 0;
  if (!IsHighSurrogate(unit)) {
    if (!HasWideForm(static_cast<char32_t>(unit))) return 0;
    cp = static_cast<char32_t>(unit);
    return kWideFormLength;
  }
  const long low = WideUnitAt(text, i + kWideFormLength);
  if (!IsLowSurrogate(low)) return 0;
  cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
  return 2 * kWideFormLength;
}

// A form that starts back bytes before i covers i only if it is longer than back. Starts are tried
// nearest first, up to nine bytes back. For a pair starting at 10 with i at 17, the low half at 15
// alone gives 0, and the start at 10 gives 10 > 7, so the result is 10.
std::size_t WideFormStart(std::string_view text, std::size_t i) {
  for (std::size_t back = 1; back < 2 * kWideFormLength && back <= i; ++back) {
    char32_t cp = 0;
    if (WideCharAt(text, i - back, cp) > back) return i - back;
  }
  return i;
}

// Does not check HasWideForm; deciding which characters take this form is left to the callers.
// U+1F600 is written as the units D83D and DE00.
void AppendWideChar(std::string& out, char32_t cp) {
  if (cp < 0x10000) {
    AppendWideUnit(out, static_cast<unsigned>(cp));
    return;
  }
  AppendWideUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
  AppendWideUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
}

// A lone 0x80 byte is read as U+20AC and comes back out as 0x80. A lone 0x81 byte becomes the wide
// form of U+0081. UTF-8 C2 85 (U+0085) becomes '?'.
std::string LosslessCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t length = DecodeUtf8(text, i, cp);
    if (length == 0) {
      // Not UTF-8: the byte is taken as the 1252 character it is.
      cp = Cp1252ToCodePoint(static_cast<unsigned char>(text[i]));
      length = 1;
    }
    // The byte is computed before the wide-form check but is used only when there is no wide form.
    const int byte = ByteOfCodePoint(cp);
    if (HasWideForm(cp)) {
      AppendWideChar(out, cp);
    } else {
      out += byte < 0 ? '?' : static_cast<char>(byte);   // '?': a control character 1252 lacks
    }
    i += length;
  }
  return out;
}

// The text is treated as UTF-8 only if every sequence decodes; empty text counts as UTF-8.
// Otherwise the bytes are already taken as 1252, and only each 0x81 byte is rewritten as its wide
// form, so that digits after it are never read as a wide character.
std::string ProgramText(std::string_view outside) {
  bool utf8 = true;
  for (std::size_t i = 0; i < outside.size() && utf8;) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(outside, i, cp);
    utf8 = length > 0;
    i += length;
  }
  if (utf8) return LosslessCp1252(outside);
  std::string out;
  out.reserve(outside.size());
  for (char c : outside) {
    if (c == kWideMark) AppendWideChar(out, 0x81);
    else out += c;
  }
  return out;
}

// argv[0] is skipped and the remaining arguments are joined with single spaces. The UTF-8 decision
// in ProgramText is made once, for the whole joined line.
std::string CommandLineText(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return ProgramText(line);
}

// Malformed: a bad lead byte, a missing continuation, an overlong form, a surrogate, > U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Each malformed byte consumes exactly one byte, so decoding resynchronises on the next one.
std::string DecodeToCp1252(std::string_view text, char replacement, bool keepMalformed) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(text, i, cp);
    if (length == 0) {
      out += keepMalformed ? text[i] : replacement;
      ++i;
      continue;
    }
    const int byte = ByteOfCodePoint(cp);
    out += byte < 0 ? replacement : static_cast<char>(byte);
    i += length;
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) { return DecodeToCp1252(text, replacement, false); }

}  // namespace telvane::system

namespace telvane::system::charset {
namespace {

// Accents, in the order accented letters sort after the plain one.
enum Accent : std::uint8_t {
  // kNone is 0, so a plain letter sorts before any accented form of the same letter.
  kNone, kAcute, kGrave, kCircumflex, kDiaeresis, kTilde, kRing, kCedilla, kCaron, kStroke, kHook
};

// Sort weights: other characters by byte value, then digits, then letters.
constexpr std::uint16_t kDigitBase = 0x100;
// Digits weigh 0x100 to 0x109 and letters from 0x200, both above every raw byte weight of 0 to
// 0xFF.
constexpr std::uint16_t kLetterBase = 0x200;
// For example, 'a' weighs 0x200, 'z' 0x219, and thorn 0x21A.
constexpr std::uint16_t Letter(char lower) { return kLetterBase + static_cast<std::uint16_t>(lower - 'a'); }
constexpr std::uint16_t kThorn = kLetterBase + 26;   // þ sorts after z

struct Tables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  std::array<bool, 256> alpha{};
  std::array<Collation, 256> collation{};
};

constexpr void SetPair(Tables& t, unsigned upper, unsigned lower) {
  t.upper[lower] = static_cast<unsigned char>(upper);
  t.lower[upper] = static_cast<unsigned char>(lower);
  t.alpha[upper] = t.alpha[lower] = true;
}

// A non-zero second gives two weights: Æ sorts as 'a' then 'e' (0x200, 0x204).
constexpr void SetLetter(Tables& t, unsigned c, char base, Accent accent, bool upper, char second = 0) {
  Collation& entry = t.collation[c];
  entry.primary[0] = Letter(base);
  entry.count = second ? 2 : 1;
  entry.primary[1] = second ? Letter(second) : 0;
  entry.accent = accent;
  entry.upper = upper;
  t.alpha[c] = true;
}

// The letters of 0xC0-0xDE in order (upper case; 0xE0-0xFE are their lower-case forms).
struct LatinLetter {
  char base;
  Accent accent;
  char second;
};
// Entry i describes byte 0xC0+i, and its lower-case form is 0xE0+i. Entries with base 0 are
// skipped by BuildTables.
constexpr std::array<LatinLetter, 31> kLatin = {{
    {'a', kGrave, 0}, {'a', kAcute, 0}, {'a', kCircumflex, 0}, {'a', kTilde, 0},   // C0-C3
    {'a', kDiaeresis, 0}, {'a', kRing, 0}, {'a', kNone, 'e'}, {'c', kCedilla, 0},  // C4-C7
    {'e', kGrave, 0}, {'e', kAcute, 0}, {'e', kCircumflex, 0}, {'e', kDiaeresis, 0},  // C8-CB
    {'i', kGrave, 0}, {'i', kAcute, 0}, {'i', kCircumflex, 0}, {'i', kDiaeresis, 0},  // CC-CF
    {'d', kStroke, 0}, {'n', kTilde, 0}, {'o', kGrave, 0}, {'o', kAcute, 0},          // D0-D3
    {'o', kCircumflex, 0}, {'o', kTilde, 0}, {'o', kDiaeresis, 0}, {0, kNone, 0},      // D4-D7 (× is no letter)
    {'o', kStroke, 0}, {'u', kGrave, 0}, {'u', kAcute, 0}, {'u', kCircumflex, 0},     // D8-DB
    {'u', kDiaeresis, 0}, {'y', kAcute, 0}, {0, kNone, 0},                            // DC-DE (Þ below)
}};

// Starts from the identity case mapping with each byte weighing its own value. Later steps
// overwrite entries, so 0xDE is skipped in kLatin and then set on its own.
constexpr Tables BuildTables() {
  Tables t;
  for (unsigned c = 0; c < 256; ++c) {
    t.upper[c] = t.lower[c] = static_cast<unsigned char>(c);
    t.collation[c].primary[0] = static_cast<std::uint16_t>(c);
  }
  for (unsigned c = '0'; c <= '9'; ++c) t.collation[c].primary[0] = kDigitBase + static_cast<std::uint16_t>(c - '0');
  for (unsigned c = 'a'; c <= 'z'; ++c) {
    SetPair(t, c - 0x20, c);
    SetLetter(t, c, static_cast<char>(c), kNone, false);
    SetLetter(t, c - 0x20, static_cast<char>(c), kNone, true);
  }
  for (unsigned i = 0; i < kLatin.size(); ++i) {
    const LatinLetter& l = kLatin[i];
    if (l.base == 0) continue;
    SetPair(t, 0xC0 + i, 0xE0 + i);
    SetLetter(t, 0xC0 + i, l.base, l.accent, true, l.second);
    SetLetter(t, 0xE0 + i, l.base, l.accent, false, l.second);
  }
  SetPair(t, 0xDE, 0xFE);   // Þ þ
  // Set directly because SetLetter only takes a letter from 'a' to 'z', and thorn's weight lies
  // beyond 'z'.
  t.collation[0xDE] = Collation{{kThorn, 0}, 1, kNone, true};
  t.collation[0xFE] = Collation{{kThorn, 0}, 1, kNone, false};
  SetPair(t, 0x8A, 0x9A);   // Š š
  SetLetter(t, 0x8A, 's', kCaron, true);
  SetLetter(t, 0x9A, 's', kCaron, false);
  SetPair(t, 0x8C, 0x9C);   // Œ œ
  SetLetter(t, 0x8C, 'o', kNone, true, 'e');
  SetLetter(t, 0x9C, 'o', kNone, false, 'e');
  SetPair(t, 0x8E, 0x9E);   // Ž ž
  SetLetter(t, 0x8E, 'z', kCaron, true);
  SetLetter(t, 0x9E, 'z', kCaron, false);
  SetPair(t, 0x9F, 0xFF);   // Ÿ ÿ
  SetLetter(t, 0x9F, 'y', kDiaeresis, true);
  SetLetter(t, 0xFF, 'y', kDiaeresis, false);
  // Lower-case letters without an upper-case form in 1252.
  SetLetter(t, 0xDF, 's', kNone, false, 's');   // ß
  SetLetter(t, 0x83, 'f', kHook, false);        // ƒ
  // These count as letters but keep their byte weights and have no case pair.
  t.alpha[0xAA] = t.alpha[0xB5] = t.alpha[0xBA] = true;   // ª µ º
  return t;
}

// As a constexpr variable the tables are constant-initialised, so they are ready before any
// dynamic initialiser runs.
constexpr Tables kTables = BuildTables();

}  // namespace

unsigned char ToUpper(unsigned char c) { return kTables.upper[c]; }
unsigned char ToLower(unsigned char c) { return kTables.lower[c]; }
bool IsAlpha(unsigned char c) { return kTables.alpha[c]; }
// Upper means "has a different lower-case form", so ß, ƒ, ª, µ and º count as lower in IsLower.
bool IsUpper(unsigned char c) { return kTables.lower[c] != c; }
bool IsLower(unsigned char c) { return kTables.alpha[c] && !IsUpper(c); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
const Collation& CollationOf(unsigned char c) { return kTables.collation[c]; }

// Compares upper-case forms, so ÿ (0xFF) equals Ÿ (0x9F), while ß equals only itself.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToUpper(static_cast<unsigned char>(a[i])) != ToUpper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace telvane::system::charset
