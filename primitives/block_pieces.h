// What the variants' byte copies and fills share: the misalignment of an address and the move of a
// short piece.
#pragma once

#include <cstdint>
#include <cstring>

#include "service/alignment.h"

namespace zor::primitives::ZOR_VARIANT {

using Byte = unsigned char;

// The bytes by which p lies past a multiple of `modulus`, a power of two.
inline int offset(const void* p, int modulus) {
  return static_cast<int>(misalignment(p, static_cast<std::size_t>(modulus)));
}

// A piece of up to 128 bytes, read whole before it is written.
inline void move(Byte* d, const Byte* s, int bytes) {
  alignas(32) Byte piece[128];
  std::memcpy(piece, s, std::size_t(bytes));
  std::memcpy(d, piece, std::size_t(bytes));
}

}  // namespace zor::primitives::ZOR_VARIANT
