// Texts of the office check's report: names from the store (Windows-1252) and paths shown on a
// UTF-8 terminal or in JSON, whatever bytes they hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telvane::check {

// The position of the first byte of `text` that no one types: a control byte (below 0x20, or
// 0x7F) or one of the five bytes Windows-1252 leaves undefined; npos when there is none.
std::size_t FirstUntypedByte(std::string_view text);

// A Windows-1252 name in UTF-8 between double quotes, every byte no one types written as \xNN
// (and a backslash as \\), so that what a record holds is seen exactly.
std::string QuotedName(std::string_view cp1252);

// A path as bytes of the file system, for a UTF-8 report: valid UTF-8 stays, control bytes and
// bytes of no valid sequence are written as \xNN, a backslash as \\.
std::string ShownPath(std::string_view path);

// `text` (UTF-8) as a JSON string, quotes included.
std::string JsonString(std::string_view text);

// The system's words for an errno value ("Permission denied"), with the store's own codes
// named: a refused link and a file that is not a regular file.
std::string ErrorText(int code);

}  // namespace telvane::check
