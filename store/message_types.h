// The message type file ZMSGTYPE.DAT: the texts offered in the sheet's type list.
//
// No header; a sequence of 32-byte records in the order the setup program keeps them. Not
// scrambled.
//
//   OFFSET  SIZE  DESCRIPTION
//      0     32   type text, NUL-terminated (the setup program enters at most 26 characters;
//                 readers take up to 31, or the whole field when it holds no NUL)
//
// A missing or empty file means an empty type list; both programs treat that as normal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/bytes.h"
#include "store/result.h"

namespace telvane::store {

inline constexpr std::size_t kTypeRecordSize = 32;
inline constexpr std::size_t kMaxTypeRecords = 0xFFFF;  // the client counts types in 16 bits

std::vector<std::string> ParseMessageTypes(ConstBytes bytes);

// One record per text, cut to 31 bytes and NUL-terminated, zeros after the NUL.
std::vector<std::uint8_t> SerializeMessageTypes(const std::vector<std::string>& types);

// Reads programDir + ZMSGTYPE.DAT. The error of a missing file is returned like any other; the
// callers show an empty list for it.
Result<std::vector<std::string>> ReadMessageTypes(std::string_view programDir);

// Replaces programDir + ZMSGTYPE.DAT through a temporary file of the stem ZMSGDAT.NEW.
Status WriteMessageTypes(std::string_view programDir, const std::vector<std::string>& types);

}  // namespace telvane::store
