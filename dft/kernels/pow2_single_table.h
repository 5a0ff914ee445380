// The table of the single power-of-two kernel set, for n = 2^L: twiddles in the orders in which
// the kernels' passes consume them, and the index lists of the bit reversals.
//
// Offsets count bytes from T, the block's address rounded strictly up to a multiple of
// pow2_table_alignment (an aligned block moves up by a whole step). w^k = (cos 2 pi k / n,
// -sin 2 pi k / n); rev_b reverses the b lowest bits.
//
// Below T, at the block's own address, n as a float and a zero word, which no kernel reads.
// L = 3: cos pi/4 at byte 16. L = 13, 14: stage tables from 0; stage s (m = n / 2^s, s = 0 to
// L - 11) holds e^(-2 pi i j / m), j < m / 4, in groups of four (four real parts, then four
// imaginary parts), from float offset n - n / 2^s. L >= 15: triple h at 24h holds (w^(2 rho),
// w^rho, w^rho w^(2 rho)), rho = rev_(L-2)(h); at U = T + 6n the vectors cos pi/4, cos pi/8 and
// -sin pi/8, four copies each, and bytes 48 to 63 left alone; from U + 64 the first two entries
// of triples 1 to n/1024 - 1, 16 bytes each, and cos pi/4 four times in the slot of entry 0.
//
// From T + 8n, for L >= 5, 32-bit words. L = 5 to 12: 0, K = n/16, 4 rev_(L-4)(g) for g < K; 2K
// words not written; 0, X, the X groups g < rev(g) ascending; 0, Y, Y pairs (a, rev_L(a)) for
// every a >= 3n/4 with a < rev_L(a). L >= 13: 0, P, and P pairs (i, rev_(L-4)(i)), every i <= rev.
#pragma once

#include <cstddef>
#include <cstdint>

#include "service/variant.h"

namespace zor::dft {

// The table's alignment: 4096 bytes from AVX on, 64 below.
constexpr std::size_t pow2_table_alignment(Variant variant) {
  return variant == Variant::v1 || variant == Variant::v2 || variant == Variant::v3 ? 4096 : 64;
}

// The block's bytes, (3n/2 + alignment) * 8, of which 12n lie above T.
constexpr std::size_t pow2_table_bytes(std::int32_t n, Variant variant) {
  return (std::size_t(n) / 2 * 3 + pow2_table_alignment(variant)) * 8;
}

inline std::byte* pow2_table_base(void* block, Variant variant) {
  const std::size_t alignment = pow2_table_alignment(variant);
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  return static_cast<std::byte*>(block) + (alignment - address % alignment);
}

// Fills the block for the order *order. AVX-512 and AVX2 form the third entry of each triple with
// fused steps, so those entries may differ from the other variants' in their last bits.
void zor_dft_pow2_twiddles_s(const std::int32_t* order, void* block, Variant variant);

}  // namespace zor::dft
