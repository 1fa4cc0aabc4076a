// Strings of code page 1252: comparison order, case conversion, character classes, wsprintf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/system.h"

namespace {

struct OrderCase {
  const char* lower;   // sorts first
  const char* higher;
};

TEST(Lstrcmp, SortsAlphabeticallyThenAccentsThenLowerCaseFirst) {
  const OrderCase cases[] = {
      {"adams", "Adams"},            // case decides last, lower case first
      {"Adams", "Baker"},            // the letter decides before case
      {"adams", "baker"},
      {"Zoe", "zoey"},               // a prefix sorts first, whatever the case
      {"lee", "Lee"},
      {"resume", "Resume"},
      {"Resume", "r\xE9sum\xE9"},    // accents decide before case
      {"r\xE9sum\xE9", "rose"},      // and after the letters: é sorts with e
      {"\xE9t\xE9", "ett"},          // été < ett: letters first (e,t,e < e,t,t)
      {"Ann Lee", "Anna"},           // a blank sorts before letters
      {"USER0009", "USER000A"},      // digits before letters
      {"zebra", "\xFE" "orn"},       // þ after z
      {"\x9A" "a", "ta"},            // š is an s
      {"co\xF6p", "cop"},            // ö is an o: "coop" < "cop"
      {"\x8C" "uvre", "Oz"},         // Œ is two letters, "OE"
      {"", "a"},
  };
  for (const OrderCase& c : cases) {
    EXPECT_LT(lstrcmp(c.lower, c.higher), 0) << c.lower << " < " << c.higher;
    EXPECT_GT(lstrcmp(c.higher, c.lower), 0) << c.higher << " > " << c.lower;
  }
}

TEST(Lstrcmp, IsZeroOnlyForIdenticalStrings) {
  EXPECT_EQ(lstrcmp("ZelkClass", "ZelkClass"), 0);
  EXPECT_NE(lstrcmp("ZelkClass", "zelkclass"), 0);
  EXPECT_NE(lstrcmp("stra\xDF" "e", "strasse"), 0);   // ß and ss weigh the same, yet differ
  EXPECT_EQ(lstrcmp(nullptr, ""), 0);
  EXPECT_LT(lstrcmp(nullptr, "a"), 0);
}

TEST(Lstrcmp, SortingGivesTheDirectoryOrder) {
  std::vector<std::string> names = {"Baker", "adams", "\xC9mile", "Adams", "emile", "Emile", "b\xE4ker"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return lstrcmp(a.c_str(), b.c_str()) < 0;
  });
  const std::vector<std::string> expected = {"adams", "Adams", "Baker", "b\xE4ker", "emile", "Emile", "\xC9mile"};
  EXPECT_EQ(names, expected);
}

TEST(Lstrcmpi, IgnoresCaseButNotAccents) {
  EXPECT_EQ(lstrcmpi("Lee", "lEE"), 0);
  EXPECT_EQ(lstrcmpi("\xC9" "T\xC9", "\xE9t\xE9"), 0);   // ÉTÉ = été
  EXPECT_LT(lstrcmpi("ete", "\xE9t\xE9"), 0);
  EXPECT_LT(lstrcmpi("adams", "BAKER"), 0);
  EXPECT_NE(lstrcmpi("stra\xDF" "e", "STRASSE"), 0);
}

struct CaseCase {
  unsigned char lower;
  unsigned char upper;
};

TEST(AnsiUpper, ConvertsTheLettersOfCodePage1252) {
  const CaseCase pairs[] = {
      {'a', 'A'},   {'z', 'Z'},   {0xE9, 0xC9},  // é É
      {0xE0, 0xC0}, {0xFE, 0xDE}, {0xF8, 0xD8},  // à À, þ Þ, ø Ø
      {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E},  // š Š, œ Œ, ž Ž
      {0xFF, 0x9F},                              // ÿ Ÿ
  };
  for (const CaseCase& p : pairs) {
    EXPECT_EQ(AnsiUpperChar(p.lower), p.upper) << int(p.lower);
    EXPECT_EQ(AnsiLowerChar(p.upper), p.lower) << int(p.upper);
    EXPECT_TRUE(IsCharLower(static_cast<char>(p.lower)));
    EXPECT_TRUE(IsCharUpper(static_cast<char>(p.upper)));
  }
  // Characters without another case, and the signs between the letters, stay as they are.
  for (int same : std::initializer_list<int>{0xDF, 0xB5, 0x83, 0xD7, 0xF7, '1', ' ', '@', '['}) {
    EXPECT_EQ(AnsiUpperChar(same), same) << int(same);
    EXPECT_EQ(AnsiLowerChar(same), same) << int(same);
  }
}

TEST(AnsiUpper, ChangesTheStringInPlace) {
  char text[] = "caf\xE9 na\xEFve stra\xDF" "e \xFF";
  EXPECT_EQ(AnsiUpper(text), text);
  EXPECT_STREQ(text, "CAF\xC9 NA\xCFVE STRA\xDF" "E \x9F");
  EXPECT_STREQ(AnsiLower(text), "caf\xE9 na\xEFve stra\xDF" "e \xFF");
}

TEST(IsCharAlpha, KnowsLettersOfCodePage1252) {
  for (int c : std::initializer_list<int>{'a', 'Z', 0xC9, 0xDF, 0x8A, 0x9F, 0xFF}) EXPECT_TRUE(IsCharAlpha(static_cast<char>(c))) << int(c);
  for (int c : std::initializer_list<int>{'1', ' ', 0xD7, 0xF7, 0x80, 0xA9}) EXPECT_FALSE(IsCharAlpha(static_cast<char>(c))) << int(c);
  EXPECT_TRUE(IsCharAlphaNumeric('7'));
}

TEST(AnsiNext, StepsOneByteAndStopsAtTheEnds) {
  const char text[] = "\xE9t";
  EXPECT_EQ(AnsiNext(text), text + 1);
  EXPECT_EQ(AnsiNext(text + 2), text + 2);   // stays on the NUL
  EXPECT_EQ(AnsiPrev(text, text + 2), text + 1);
  EXPECT_EQ(AnsiPrev(text, text), text);
}

TEST(Lstrcpyn, CutsAndAlwaysTerminates) {
  char buffer[6];
  std::memset(buffer, 'x', sizeof buffer);
  lstrcpyn(buffer, "Telvane", sizeof buffer);
  EXPECT_STREQ(buffer, "Telva");
  lstrcpyn(buffer, "ab", sizeof buffer);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(lstrlen("Ann Lee"), 7);
}

struct FormatCase {
  const char* expected;
  std::string actual;
};

std::string Format(const char* format, ...) {
  char buffer[1100];
  va_list args;
  va_start(args, format);
  const int length = wvsprintf(buffer, format, args);
  va_end(args);
  EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
  return buffer;
}

TEST(Wsprintf, FormatsTheClassicConversions) {
  const FormatCase cases[] = {
      {"USER000A", Format("USER%04X", 10)},
      {"017s2F0C.MSG", Format("%03d%c%04X.MSG", 17, 's', 0x2F0C)},
      {"1 of 3", Format("%d of %d", 1, 3)},
      {"-42|42|  -7|-7  |-07", Format("%d|%i|%4d|%-4d|%03d", -42, 42, -7, -7, -7)},
      {"4294967295 ffff FFFF", Format("%u %x %X", 0xFFFFFFFFu, 0xFFFF, 0xFFFF)},
      {"-2147483648 4294967295 0x1f", Format("%ld %lu %#lx", LONG(-2147483647 - 1), DWORD(0xFFFFFFFF), DWORD(31))},
      {"9000000000", Format("%lld", 9000000000LL)},
      {"[Ann  ][  Ann][An]", Format("[%-5s][%5s][%.2s]", "Ann", "Ann", "Ann")},
      {"[0042][   42]", Format("[%.4d][%5.2d]", 42, 42)},
      {"100% (null)", Format("100%% %s", static_cast<const char*>(nullptr))},
      {"ZELK - Ann Lee", Format("%s - %s", "ZELK", "Ann Lee")},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Wsprintf, CharacterZeroEndsTheText) {
  char buffer[64];
  EXPECT_EQ(wsprintf(buffer, "You Have %d New Message%c", 1, 0), 22);
  EXPECT_STREQ(buffer, "You Have 1 New Message");
  EXPECT_EQ(wsprintf(buffer, "You Have %d New Message%c", 2, 's'), 23);
  EXPECT_STREQ(buffer, "You Have 2 New Messages");
}

TEST(Wsprintf, NeverWritesMoreThan1024Bytes) {
  std::string longText(3000, 'a');
  std::vector<char> buffer(2048, 'x');
  EXPECT_EQ(wsprintf(buffer.data(), "%s", longText.c_str()), 1023);
  EXPECT_EQ(buffer[1023], '\0');
  EXPECT_EQ(buffer[1024], 'x');
}

TEST(FormatString, IsBoundedByTheBuffer) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(telvane::system::FormatString(buffer, 5, "%s-%d", "abc", 12345), 4);
  EXPECT_STREQ(buffer, "abc-");
  EXPECT_EQ(buffer[5], 'x');
  EXPECT_EQ(telvane::system::FormatString(buffer, 0, "%s", "abc"), 0);
  EXPECT_EQ(buffer[0], 'a');   // size 0 writes nothing at all
  EXPECT_EQ(telvane::system::FormatString(buffer, 1, "%s", "abc"), 0);
  EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
