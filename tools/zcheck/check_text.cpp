/*
 * Helpers that escape names and paths for the check report, so that no byte a record or path holds
 * is lost or hidden. IsUntyped defines the bytes counted as untypable for FirstUntypedByte and
 * QuotedName, while ShownPath escapes by UTF-8 validity instead. All \xNN escapes come from
 * AppendEscape. ErrorText gives the words for an errno value.
 */
#include "tools/zcheck/check_text.h"

#include <array>
#include <cstdio>
#include <system_error>

#include "platform/system/charset.h"
#include "platform/system/system.h"
#include "store/file_io.h"

namespace telvane::check {

namespace {

bool IsUntyped(unsigned char c) {
  // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252.
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

void AppendEscape(std::string& out, unsigned char c) {
  // Eight bytes hold "\xNN" and its terminating NUL.
  std::array<char, 8> escape{};
  std::snprintf(escape.data(), escape.size(), "\\x%02X", static_cast<unsigned>(c));
  out += escape.data();
}

}  // namespace

std::size_t FirstUntypedByte(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsUntyped(static_cast<unsigned char>(text[i]))) return i;
  }
  return std::string_view::npos;
}

std::string QuotedName(std::string_view cp1252) {
  std::string out = "\"";
  for (const char byte : cp1252) {
    const auto c = static_cast<unsigned char>(byte);
    if (IsUntyped(c)) {
      AppendEscape(out, c);
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      // Windows-1252 is a one-byte encoding, so each byte converts alone; bytes above 0x7F turn
      // into multibyte UTF-8.
      out += system::Cp1252ToUtf8(std::string_view(&byte, 1));
    }
  }
  out += '"';
  return out;
}

std::string ShownPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    const auto c = static_cast<unsigned char>(path[i]);
    char32_t cp = 0;
    const std::size_t length = system::DecodeUtf8(path, i, cp);
    // A length of 0 means no valid sequence starts here: only this one byte is escaped, and
    // decoding resumes at the next byte, so a lone 0xFF becomes "\xFF".
    if (length == 0 || c < 0x20 || c == 0x7F) {
      AppendEscape(out, c);
      ++i;
    } else if (c == '\\') {
      out += "\\\\";
      ++i;
    } else {
      out.append(path.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += byte;
    } else if (c < 0x20) {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(c));
      out += escape.data();
    } else {
      out += byte;
    }
  }
  out += '"';
  return out;
}

std::string ErrorText(int code) {
  // These two codes are checked before the generic category, which supplies the wording for all
  // other values.
  if (code == ELOOP) return "a symbolic link, which the programs refuse";
  if (code == store::kNotARegularFile) return "not a regular file";
  return std::generic_category().message(code);
}

}  // namespace telvane::check
