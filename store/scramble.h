// Record scrambling: the keyless transform applied to every stored message record and to the
// password header of a user file. Byte i of a buffer is XORed with (i mod 256), so byte 0 is
// stored as it is and positions 256..511 repeat the masks of 0..255. The transform is its own
// inverse: scrambling twice gives the original bytes back.
#pragma once

#include "store/bytes.h"

namespace telvane::store {

// Scrambles (or unscrambles) `bytes` in place; any length.
void Scramble(Bytes bytes);

}  // namespace telvane::store
