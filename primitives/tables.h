// The tables that a specification is built from: the master twiddle table of a length, and what is
// sampled from it. Every twiddle in a specification is a bit-exact copy of a master table entry.
//
// Each builder writes at the first 64-byte boundary at or after `memory` and returns the end of
// what it wrote, so that calls chain as a cursor. None fails or allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor::primitives {

// n entries exp(-2 pi i k / n), computed on a half, a quarter or an eighth of the circle and
// filled by exact symmetries.
template <class T>
std::byte* vrx_dft_build_twiddles(std::int32_t n, std::byte* memory);

// The VrxDirectDftTable of a length p from a master table of a multiple N of it: the p roots
// master[k N / p], then two runs of p int32 entries 0, 2, ..., 2p - 2. With `matrix` the p x p
// roots exp(-2 pi i jk / p) follow, computed from the unreduced product jk.
template <class T>
std::byte* vrx_dft_build_radix_table(std::int32_t p, const T* master, std::int32_t N,
                                     std::byte* memory, bool matrix);

// The recombination tables of an even real length n from its master table, entries k = 1, 2, ...
// in blocks of two (k, k + 1): the coefficients (A, A', B, B') with A = cos / 2 and
// B = 1/2 - sin / 2 of 2 pi k / n, and the twiddles (re, re', im, im') of exp(-2 pi i k / n).
template <class T>
std::byte* vrx_dft_build_real_coefficients(std::int32_t n, const T* master, std::byte* memory);
template <class T>
std::byte* vrx_dft_build_real_twiddles(std::int32_t n, const T* master, std::byte* memory);

// Room for the tables, in bytes rounded up to 64; 64 bits, so that no size wraps.
template <class T>
constexpr std::int64_t vrx_size_master(std::int64_t n) {
  return (std::int64_t{2 * sizeof(T)} * n + 63) & ~std::int64_t{63};
}

template <class T>
constexpr std::int64_t vrx_size_radix_table(std::int64_t p, bool matrix) {
  const std::int64_t roots = 2 * sizeof(T) * p;
  return (roots + 8 * p + (matrix ? roots * p : 0) + 63) & ~std::int64_t{63};
}

// The recombination tables of the lengths that are no powers of two hold their entries k = 1, 2,
// ... in blocks of this many, the first values of a block's entries and then their second values:
// blocks of two in double, one pair per k in single. The power-of-two tables are blocks of two.
template <class T>
inline constexpr int vrx_real_table_run = sizeof(T) == 8 ? 2 : 1;

// One recombination table of whole blocks of two entries, q = floor((n + 3) / 4) or q + 1 of them:
// 16 q + 16 bytes in double, unless `tight`; in single the 8 q bytes rounded up always hold them.
// Tight, 16 q rounded up holds them too: for an odd q, 16 q is not a multiple of 64.
template <class T>
constexpr std::int64_t vrx_size_real_table(std::int64_t n, bool tight = false) {
  const std::int64_t q = (n + 3) / 4;
  return ((sizeof(T) == 8 ? 16 * q + (tight ? 0 : 16) : 8 * q) + 63) & ~std::int64_t{63};
}

}  // namespace zor::primitives
