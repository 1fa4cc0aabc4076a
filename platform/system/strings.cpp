// String functions of code page 1252: copies, case, character classes and comparison.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/system/charset.h"
#include "platform/system/system.h"

namespace cs = telvane::system::charset;

namespace {

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

}  // namespace

LPSTR lstrcpy(LPSTR destination, LPCSTR source) { return std::strcpy(destination, source ? source : ""); }

LPSTR lstrcat(LPSTR destination, LPCSTR source) { return std::strcat(destination, source ? source : ""); }

LPSTR lstrcpyn(LPSTR destination, LPCSTR source, int size) {
  if (size <= 0) return destination;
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

// The sort keys of a text, one entry per alphabetic weight (ß and the ligatures give two).
struct SortKey {
  std::vector<std::uint16_t> primary;
  std::vector<std::uint8_t> accent;
  std::vector<std::uint8_t> upper;
};

SortKey MakeSortKey(std::string_view text) {
  SortKey key;
  key.primary.reserve(text.size());
  key.accent.reserve(text.size());
  key.upper.reserve(text.size());
  for (char c : text) {
    const cs::Collation& weights = cs::CollationOf(Byte(c));
    for (std::uint8_t i = 0; i < weights.count; ++i) {
      key.primary.push_back(weights.primary[i]);
      key.accent.push_back(weights.accent);
      key.upper.push_back(weights.upper ? 1 : 0);
    }
  }
  return key;
}

template <typename T>
int CompareLevel(const std::vector<T>& a, const std::vector<T>& b) {
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;
}

int CompareBytes(std::string_view a, std::string_view b) {
  // Bytes as unsigned values, as the rest of the layer sees 1252 text.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return Byte(a[i]) < Byte(b[i]) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(cs::ToLower(Byte(c)));
  return out;
}

int Compare(std::string_view a, std::string_view b, bool withCase) {
  if (a == b) return 0;
  const SortKey ka = MakeSortKey(a);
  const SortKey kb = MakeSortKey(b);
  if (int r = CompareLevel(ka.primary, kb.primary)) return r;
  if (int r = CompareLevel(ka.accent, kb.accent)) return r;
  if (withCase) {
    if (int r = CompareLevel(ka.upper, kb.upper)) return r;
    // Different texts with equal weights ("ß" and "ss"): still not equal.
    return CompareBytes(a, b);
  }
  return CompareBytes(Folded(a), Folded(b));
}

}  // namespace

int CompareText(std::string_view a, std::string_view b) { return Compare(a, b, true); }
int CompareTextNoCase(std::string_view a, std::string_view b) { return Compare(a, b, false); }

}  // namespace telvane::system

int lstrcmp(LPCSTR a, LPCSTR b) { return telvane::system::CompareText(a ? a : "", b ? b : ""); }
int lstrcmpi(LPCSTR a, LPCSTR b) { return telvane::system::CompareTextNoCase(a ? a : "", b ? b : ""); }
