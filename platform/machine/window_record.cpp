/*
 * Converts a WindowRecord to and from its text file form and builds its file name. FormatRecord
 * writes the header, the fixed fields and one "prop" line per property, passing every text field
 * through AppendEscaped. ParseRecord runs the other way: it splits the text into lines, checks the
 * header, each key in its fixed place and the closing "end", and undoes the escaping with Unescape
 * under each field's byte limit. It ends with RecordFitsLimits, which FormatRecord's callers must
 * also satisfy. FindProperty searches names without regard to ASCII case.
 */
#include "platform/machine/window_record.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace telvane::machine {

namespace {

constexpr std::string_view kHeader = "telvane-window 1";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Plain bytes are '!' to '~' except '%', so a space becomes "%20" and a '%' becomes "%25".
bool IsPlain(unsigned char c) { return c > ' ' && c <= '~' && c != '%'; }

// Folds ASCII only; a byte 0x80 or above is left as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (unsigned char c : text) {
    if (IsPlain(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0xF];
    }
  }
}

// Only upper-case digits are accepted, matching what AppendEscaped writes, so "%2a" is rejected.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one escaped field; nothing when it is malformed or decodes to more than `limit`.
std::optional<std::string> Unescape(std::string_view text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      unsigned char decoded = static_cast<unsigned char>(hi * 16 + lo);
      if (IsPlain(decoded)) return std::nullopt;  // one spelling per text
      out += static_cast<char>(decoded);
      i += 2;
    } else if (IsPlain(c)) {
      out += static_cast<char>(c);
    } else {
      return std::nullopt;
    }
    // The limit is checked after every decoded byte, so decoding stops as soon as a field passes
    // it.
    if (out.size() > limit) return std::nullopt;
  }
  return out;
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base, size_t exactDigits = 0) {
  // With exactDigits set, the length must match exactly, so a 15-digit handle is rejected even
  // though its value would fit.
  if (text.empty() || (exactDigits != 0 && text.size() != exactDigits)) return std::nullopt;
  Number value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole field must be consumed: "12x" and " 12" both fail.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits "key rest" at the first space; the rest may be empty ("title " has an empty title).
bool SplitKey(std::string_view line, std::string_view key, std::string_view& rest) {
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ')
    return false;
  rest = line.substr(key.size() + 1);
  return true;
}

// A final newline does not add an empty line: "a\nb\n" gives ["a","b"] with complete true. Empty
// text gives no lines and complete true, which ParseRecord then rejects for having fewer than six
// lines.
std::vector<std::string_view> SplitLines(std::string_view text, bool& complete) {
  std::vector<std::string_view> lines;
  complete = text.empty() || text.back() == '\n';
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

}  // namespace

// The scan is linear because the map is ordered by case-sensitive bytes, so a case-blind match
// cannot use its lookup. For example, "userid" finds "Userid".
const std::string* FindProperty(const WindowRecord& record, std::string_view name) {
  for (const auto& [key, value] : record.properties) {
    if (EqualNoCase(key, name)) return &value;
  }
  return nullptr;
}

bool RecordFitsLimits(const WindowRecord& record) {
  // The pid (upper 32 bits) must be non-zero and positive as an int32, and the serial (lower 32
  // bits) must be non-zero. For example, 0x0000001200000003 passes.
  if ((record.handle >> 32) == 0 || (record.handle >> 63) != 0 || (record.handle & 0xFFFFFFFF) == 0)
    return false;
  if (record.className.size() > kMaxClassNameBytes || record.title.size() > kMaxTitleBytes)
    return false;
  if (record.properties.size() > kMaxProperties) return false;
  for (const auto& [name, value] : record.properties) {
    if (name.empty() || name.size() > kMaxPropertyNameBytes) return false;
    if (value.size() > kMaxPropertyValueBytes) return false;
  }
  return true;
}

std::string RecordFileName(std::uint64_t handle, std::uint64_t startTime) {
  // The longest name is 16 hex digits, '-', 20 decimal digits and ".win", which is 41 bytes plus
  // the terminator.
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%llu.win", static_cast<unsigned long long>(handle),
                static_cast<unsigned long long>(startTime));
  return name;
}

std::string FormatRecord(const WindowRecord& record) {
  char number[32];
  std::string out;
  out += kHeader;
  // The handle is written as lower-case hex padded to 16 digits, which is the exact width
  // ParseRecord requires.
  std::snprintf(number, sizeof number, "%016llx", static_cast<unsigned long long>(record.handle));
  out += "\nhandle ";
  out += number;
  out += "\nstart ";
  out += std::to_string(record.startTime);
  out += "\nclass ";
  AppendEscaped(out, record.className);
  out += "\ntitle ";
  AppendEscaped(out, record.title);
  for (const auto& [name, value] : record.properties) {
    out += "\nprop ";
    AppendEscaped(out, name);
    out += ' ';
    AppendEscaped(out, value);
  }
  out += "\nend\n";
  return out;
}

std::optional<WindowRecord> ParseRecord(std::string_view text) {
  if (text.size() > kMaxRecordBytes) return std::nullopt;
  bool complete = false;
  std::vector<std::string_view> lines = SplitLines(text, complete);
  // Header, handle, start, class, title, the properties, end.
  if (!complete || lines.size() < 6 || lines.size() - 6 > kMaxProperties) return std::nullopt;
  if (lines[0] != kHeader || lines.back() != "end") return std::nullopt;

  WindowRecord record;
  std::string_view field;
  if (!SplitKey(lines[1], "handle", field)) return std::nullopt;
  auto handle = ParseNumber<std::uint64_t>(field, 16, 16);
  if (!handle) return std::nullopt;
  record.handle = *handle;
  if (!SplitKey(lines[2], "start", field)) return std::nullopt;
  auto start = ParseNumber<std::uint64_t>(field, 10);
  if (!start) return std::nullopt;
  record.startTime = *start;
  if (!SplitKey(lines[3], "class", field)) return std::nullopt;
  auto className = Unescape(field, kMaxClassNameBytes);
  if (!className) return std::nullopt;
  record.className = std::move(*className);
  if (!SplitKey(lines[4], "title", field)) return std::nullopt;
  auto title = Unescape(field, kMaxTitleBytes);
  if (!title) return std::nullopt;
  record.title = std::move(*title);

  for (size_t i = 5; i + 1 < lines.size(); ++i) {
    if (!SplitKey(lines[i], "prop", field)) return std::nullopt;
    size_t space = field.find(' ');
    // Escaped fields never hold a space, so the first space separates name from value. Any further
    // space makes the value fail in Unescape, and a leading space means an empty name.
    if (space == std::string_view::npos || space == 0) return std::nullopt;
    auto name = Unescape(field.substr(0, space), kMaxPropertyNameBytes);
    auto value = Unescape(field.substr(space + 1), kMaxPropertyValueBytes);
    if (!name || !value) return std::nullopt;
    // Ascending order without repeats: what the writer produces, and proof of no duplicates.
    if (!record.properties.empty() && !(record.properties.rbegin()->first < *name))
      return std::nullopt;
    // Each new name is larger than every earlier key, so hinting at end() makes each insertion
    // constant time.
    record.properties.emplace_hint(record.properties.end(), std::move(*name), std::move(*value));
  }
  // Parsing has not yet checked the handle's pid and serial rule, so a well-formed file with
  // handle zero still fails here.
  if (!RecordFitsLimits(record)) return std::nullopt;
  return record;
}

}  // namespace telvane::machine
