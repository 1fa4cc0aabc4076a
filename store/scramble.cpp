/*
 * Applies the position-mask XOR in place; running it again restores the bytes.
 */
#include "store/scramble.h"

namespace telvane::store {

void Scramble(Bytes bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] ^= static_cast<std::uint8_t>(i & 0xFF);
  }
}

}  // namespace telvane::store
