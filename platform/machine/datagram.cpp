/*
 * Packs a PostedMessage into the fixed 40-byte little-endian layout and back, byte by byte through
 * Put and Get, so host byte order and struct padding never enter the wire format. DecodeDatagram
 * rejects any buffer whose size, magic, version or reserved words differ, and CanCrossProcesses
 * separately decides which message numbers may travel.
 */
#include "platform/machine/datagram.h"

#include "platform/core/types.h"

namespace telvane::machine {

namespace {

constexpr std::uint32_t kMagic = 0x4D505654;  // "TVPM" read little-endian
constexpr std::uint16_t kVersion = 1;
constexpr std::uint32_t kLastApplicationMessage = 0x7FFF;

template <typename Number>
void Put(std::uint8_t* at, Number value) {
  // Widening keeps two's complement bits, so an lParam of -1 is written as eight 0xFF bytes,
  // lowest byte first.
  auto bits = static_cast<std::uint64_t>(value);
  for (size_t i = 0; i < sizeof(Number); ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

template <typename Number>
Number Get(const std::uint8_t* at) {
  std::uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(Number); ++i) bits |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  return static_cast<Number>(bits);
}

}  // namespace

std::array<std::uint8_t, kDatagramBytes> EncodeDatagram(const PostedMessage& message) {
  std::array<std::uint8_t, kDatagramBytes> bytes{};
  Put<std::uint32_t>(&bytes[0], kMagic);
  Put<std::uint16_t>(&bytes[4], kVersion);
  Put<std::uint64_t>(&bytes[8], message.handle);
  Put<std::uint32_t>(&bytes[16], message.message);
  Put<std::uint64_t>(&bytes[24], message.wParam);
  Put<std::int64_t>(&bytes[32], message.lParam);
  return bytes;
}

std::optional<PostedMessage> DecodeDatagram(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kDatagramBytes) return std::nullopt;
  const std::uint8_t* p = bytes.data();
  if (Get<std::uint32_t>(p) != kMagic || Get<std::uint16_t>(p + 4) != kVersion) return std::nullopt;
  // Offsets 6 and 20 are the reserved words, which EncodeDatagram leaves zero through the
  // value-initialised array.
  if (Get<std::uint16_t>(p + 6) != 0 || Get<std::uint32_t>(p + 20) != 0) return std::nullopt;
  PostedMessage message;
  message.handle = Get<std::uint64_t>(p + 8);
  message.message = Get<std::uint32_t>(p + 16);
  message.wParam = Get<std::uint64_t>(p + 24);
  message.lParam = Get<std::int64_t>(p + 32);
  return message;
}

bool CanCrossProcesses(const PostedMessage& message) {
  if (message.message >= WM_USER && message.message <= kLastApplicationMessage) return true;
  // Any other WM_TIMER, and every message outside both ranges, is refused.
  return message.message == WM_TIMER && message.lParam == 0;
}

}  // namespace telvane::machine
