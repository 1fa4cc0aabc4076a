// String functions of code page 1252: copies, case, character classes and comparison.
#include <algorithm>
#include <cstring>

#include "platform/system/charset.h"
#include "platform/system/system.h"

namespace cs = telvane::system::charset;

namespace {

// Converts to unsigned so that bytes 0x80-0xFF reach the case and collation tables as 128-255
// instead of as negative values.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

}  // namespace

// A null source copies the empty string, so the destination still gets a terminating NUL.
LPSTR lstrcpy(LPSTR destination, LPCSTR source) { return std::strcpy(destination, source ? source : ""); }

LPSTR lstrcat(LPSTR destination, LPCSTR source) { return std::strcat(destination, source ? source : ""); }

LPSTR lstrcpyn(LPSTR destination, LPCSTR source, int size) {
  if (size <= 0) return destination;
  // Scans at most size - 1 bytes, which leaves room for the NUL: with size 4 and "hello", "hel" is
  // copied. A null source gives an empty string.
  const std::size_t length = source ? strnlen(source, static_cast<std::size_t>(size) - 1) : 0;
  if (length) std::memcpy(destination, source, length);
  destination[length] = '\0';
  return destination;
}

int lstrlen(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

LPSTR AnsiUpper(LPSTR text) {
  AnsiUpperBuff(text, static_cast<UINT>(lstrlen(text)));
  return text;
}

LPSTR AnsiLower(LPSTR text) {
  AnsiLowerBuff(text, static_cast<UINT>(lstrlen(text)));
  return text;
}

UINT AnsiUpperBuff(LPSTR text, UINT length) {
  // A null text converts nothing and returns 0; otherwise exactly `length` bytes are mapped, NULs
  // included.
  for (UINT i = 0; text && i < length; ++i) text[i] = static_cast<char>(cs::ToUpper(Byte(text[i])));
  return text ? length : 0;
}

UINT AnsiLowerBuff(LPSTR text, UINT length) {
  for (UINT i = 0; text && i < length; ++i) text[i] = static_cast<char>(cs::ToLower(Byte(text[i])));
  return text ? length : 0;
}

int AnsiUpperChar(int c) { return cs::ToUpper(static_cast<unsigned char>(c)); }
int AnsiLowerChar(int c) { return cs::ToLower(static_cast<unsigned char>(c)); }

LPSTR AnsiNext(LPCSTR current) {
  if (!current) return nullptr;
  // Each 1252 character is one byte, so the next character is one byte on, except on the
  // terminating NUL, where the pointer stays.
  return const_cast<LPSTR>(*current ? current + 1 : current);
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR current) {
  if (!current) return nullptr;
  return const_cast<LPSTR>(current > start ? current - 1 : start);
}

BOOL IsCharAlpha(char c) { return cs::IsAlpha(Byte(c)); }
BOOL IsCharAlphaNumeric(char c) { return cs::IsAlpha(Byte(c)) || cs::IsDigit(Byte(c)); }
BOOL IsCharUpper(char c) { return cs::IsUpper(Byte(c)); }
BOOL IsCharLower(char c) { return cs::IsLower(Byte(c)); }

namespace telvane::system {
namespace {

// Walks the sort weights of a text one level at a time (ß and the ligatures give two weights).
enum class Level { kPrimary, kAccent, kCase };

// `pos_` indexes the byte and `sub_` indexes which of that byte's `count` weights comes next. The
// accent and case levels also step once per sub-weight, so a two-weight character gives its accent
// or case weight twice.
class WeightCursor {
 public:
  WeightCursor(std::string_view text, Level level) : text_(text), level_(level) {}

  // The next weight, or -1 at the end of the text.
  int Next() {
    if (pos_ >= text_.size()) return -1;
    const cs::Collation& weights = cs::CollationOf(Byte(text_[pos_]));
    int weight = 0;
    switch (level_) {
      case Level::kPrimary: weight = weights.primary[sub_]; break;
      case Level::kAccent: weight = weights.accent; break;
      case Level::kCase: weight = weights.upper ? 1 : 0; break;
    }
    // The byte is left only after all of its weights are given; "ß" with two weights is read over
    // two calls.
    if (++sub_ >= weights.count) {
      sub_ = 0;
      ++pos_;
    }
    return weight;
  }

 private:
  std::string_view text_;
  Level level_;
  std::size_t pos_ = 0;
  std::uint8_t sub_ = 0;
};

int CompareLevel(std::string_view a, std::string_view b, Level level) {
  WeightCursor ca(a, level), cb(b, level);
  for (;;) {
    const int wa = ca.Next();
    const int wb = cb.Next();
    // When one text ends first, its -1 is compared with the other's weight, and that decides the
    // order.
    if (wa != wb) return wa < wb ? -1 : 1;
    // Both texts ended together with every weight equal, so the texts tie at this level.
    if (wa < 0) return 0;
  }
}

// Bytes as unsigned values, as the rest of the layer sees 1252 text; `fold` compares the
// lower-case forms.
int CompareBytes(std::string_view a, std::string_view b, bool fold) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = fold ? cs::ToLower(Byte(a[i])) : Byte(a[i]);
    const unsigned char cb = fold ? cs::ToLower(Byte(b[i])) : Byte(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int Compare(std::string_view a, std::string_view b, bool withCase) {
  if (a == b) return 0;
  // Levels are compared strictly in order. "resume" and "résumé" tie on primary weights and are
  // first told apart at the accent level.
  if (int r = CompareLevel(a, b, Level::kPrimary)) return r;
  if (int r = CompareLevel(a, b, Level::kAccent)) return r;
  if (withCase) {
    if (int r = CompareLevel(a, b, Level::kCase)) return r;
    // Different texts with equal weights ("ß" and "ss"): still not equal.
    return CompareBytes(a, b, false);
  }
  // Without the case level, texts that fold to the same lower-case bytes compare 0, so "ABC" and
  // "abc" are equal here.
  return CompareBytes(a, b, true);
}

}  // namespace

int CompareText(std::string_view a, std::string_view b) { return Compare(a, b, true); }
int CompareTextNoCase(std::string_view a, std::string_view b) { return Compare(a, b, false); }

}  // namespace telvane::system

int lstrcmp(LPCSTR a, LPCSTR b) { return telvane::system::CompareText(a ? a : "", b ? b : ""); }
int lstrcmpi(LPCSTR a, LPCSTR b) { return telvane::system::CompareTextNoCase(a ? a : "", b ? b : ""); }
