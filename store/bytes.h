// Fixed-width fields in byte buffers: little-endian integers and NUL-terminated texts.
//
// Every stored record is handled as a span of bytes of known size, never as a struct laid over
// the bytes. These helpers are the only place that turns bytes into numbers or texts and back;
// each one checks that the field lies inside the buffer, so a wrong offset is a programming
// error caught at once, not a read past the end.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace telvane::store {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

inline std::uint16_t GetU16(ConstBytes bytes, std::size_t offset) {
  assert(offset + 2 <= bytes.size());
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void PutU16(Bytes bytes, std::size_t offset, std::uint16_t value) {
  assert(offset + 2 <= bytes.size());
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline std::int16_t GetI16(ConstBytes bytes, std::size_t offset) {
  return static_cast<std::int16_t>(GetU16(bytes, offset));
}

inline void PutI16(Bytes bytes, std::size_t offset, std::int16_t value) {
  PutU16(bytes, offset, static_cast<std::uint16_t>(value));
}

// The text held in a field of `width` bytes: up to its first NUL, or the whole width when the
// field holds no NUL (damaged or full data is read within the field, never beyond it).
inline std::string GetText(ConstBytes bytes, std::size_t offset, std::size_t width) {
  assert(offset + width <= bytes.size());
  std::size_t length = 0;
  while (length < width && bytes[offset + length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset), length);
}

// Stores `text` in a field of `width` bytes: at most width - 1 bytes of it (stopping early at an
// embedded NUL), then a NUL, then zeros to the end of the field. Returns the bytes kept.
inline std::size_t PutText(Bytes bytes, std::size_t offset, std::size_t width,
                           std::string_view text) {
  assert(width > 0 && offset + width <= bytes.size());
  std::size_t length = 0;
  while (length < width - 1 && length < text.size() && text[length] != '\0') {
    bytes[offset + length] = static_cast<std::uint8_t>(text[length]);
    ++length;
  }
  for (std::size_t i = length; i < width; ++i) bytes[offset + i] = 0;
  return length;
}

}  // namespace telvane::store
