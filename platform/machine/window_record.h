// The record a process keeps in the machine directory for each of its top-level windows.
//
// File name: "<handle as 16 lower-case hex digits>-<owner's start time>.win". A window handle
// is (owner pid << 32) | serial, so the name alone tells which process (pid and start time)
// the record belongs to, and whether that process still runs.
//
// Contents: text lines ending in "\n", in this order, nothing else:
//
//   LINE                         MEANING
//   telvane-window 1             format and version
//   handle <16 hex digits>       the window handle (equal to the one in the file name)
//   start <decimal>              the owner's start time (equal to the one in the file name)
//   class <text>                 the window's class name
//   title <text>                 the window's title (may be empty)
//   prop <name> <text>           one per property, names in ascending byte order, no repeats
//   end                          marks a complete record
//
// <text> and <name> are byte strings with every byte outside '!'..'~', and '%', written as
// "%XX" (two upper-case hex digits), so no field holds a space or a line break. A property
// name is never empty. Reading is strict: any deviation, any field over its limit, or a file
// over kMaxRecordBytes makes the whole record damaged, and a damaged record is ignored.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace telvane::machine {

inline constexpr size_t kMaxClassNameBytes = 256;
inline constexpr size_t kMaxTitleBytes = 4096;
inline constexpr size_t kMaxPropertyNameBytes = 256;
inline constexpr size_t kMaxPropertyValueBytes = 1024;
inline constexpr size_t kMaxProperties = 64;
// Every field at its limit, escaped (three bytes a byte), still fits.
inline constexpr size_t kMaxRecordBytes = 3 * (kMaxClassNameBytes + kMaxTitleBytes +
    kMaxProperties * (kMaxPropertyNameBytes + kMaxPropertyValueBytes)) + 4096;

struct WindowRecord {
  std::uint64_t handle = 0;                        // (pid << 32) | serial
  std::string className;                           // as registered, case kept
  std::string title;                               // window text, code page 1252 bytes
  std::map<std::string, std::string> properties;   // e.g. "Userid" -> "47"
  std::uint64_t startTime = 0;                     // the owner's; filled in by the registry

  std::int32_t pid() const { return static_cast<std::int32_t>(handle >> 32); }
};

// The property named `name`, matched without regard to ASCII case as window properties are;
// nullptr when the window has none of that name.
const std::string* FindProperty(const WindowRecord& record, std::string_view name);

// Whether every field is within its limit and the handle names a process and a window.
bool RecordFitsLimits(const WindowRecord& record);

// The file text of `record` (which must fit the limits).
std::string FormatRecord(const WindowRecord& record);

// The record in `text`, or nothing when the text is damaged.
std::optional<WindowRecord> ParseRecord(std::string_view text);

// The file name of a record: "<handle>-<start>.win".
std::string RecordFileName(std::uint64_t handle, std::uint64_t startTime);

}  // namespace telvane::machine
