// The datagram that carries one posted message from one process to another.
//
// Fixed size, little-endian, never laid over memory as a struct:
//
//   OFFSET  SIZE  FIELD
//        0     4  magic "TVPM"
//        4     2  version (1)
//        6     2  reserved, 0
//        8     8  target window handle: (pid << 32) | serial
//       16     4  message number
//       20     4  reserved, 0
//       24     8  wParam
//       32     8  lParam (two's complement)
//
// A datagram of any other size, magic, version, or with a reserved field not 0, is not ours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace telvane::machine {

inline constexpr size_t kDatagramBytes = 40;

struct PostedMessage {
  std::uint64_t handle = 0;    // the target window
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};

std::array<std::uint8_t, kDatagramBytes> EncodeDatagram(const PostedMessage& message);

// The message in `bytes`, or nothing when they are not a well-formed datagram.
std::optional<PostedMessage> DecodeDatagram(std::span<const std::uint8_t> bytes);

// Whether `message` may cross from one process to another. Only messages whose parameters are
// plain numbers qualify: the application's own range (WM_USER to 0x7FFF) and WM_TIMER without a
// callback address. Everything else may carry an address that means nothing in another process
// (WM_TIMER's lParam is called as a procedure when not 0), so it is neither sent nor accepted.
bool CanCrossProcesses(const PostedMessage& message);

}  // namespace telvane::machine
