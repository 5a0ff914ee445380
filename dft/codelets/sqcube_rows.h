// The rows of a small square or cube, as many at once as a register holds complex values.
//
// The primitives layer's row codelets of up to 16 points (and of 32 where its networks take real
// coefficients only) hold one complex value in a 16-byte vector, and their networks act on each
// complex value alone. Run on a wider register that holds point k of several rows, the same
// network gives every row the bits of its own codelet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "primitives/codelets/complex_single.h"
#include "simd/memory.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace sqcube {

template <class T>
using RowTraits =
    std::conditional_t<sizeof(T) == 8, primitives::ZOR_VARIANT::ComplexTraits<this_variant>,
                       primitives::ZOR_VARIANT::codelets::SingleTraits<this_variant>>;

// Rows in one register, and whether the row codelet of length N is one network of complex values.
template <class T>
inline constexpr int rows_per_register = simd::vector_bytes / (2 * int{sizeof(T)});

template <class T, int N>
inline constexpr bool rows_group = rows_per_register<T> > 1 &&
                                   (N <= 16 || (N == 32 && RowTraits<T>::real_coefficients));

// `rows` rows of N points from in to out, the rows `in_rows` and `out_rows` complex elements
// apart; each group of rows is loaded whole before it is stored, so that out may be in. Points
// are loaded one row's at a time into their lanes; whole squares of outputs are transposed and
// stored as registers of one row, which the column codelets then read as they were stored.
template <class T, butterflies::Sign S, int N>
void row_groups(const T* in, std::int32_t in_rows, T* out, std::int32_t out_rows,
                std::int32_t rows) {
  using V = simd::Pack<T>;
  using Traits = RowTraits<T>;
  constexpr int per = rows_per_register<T>;
  constexpr int squares = N / per;
  const std::ptrdiff_t in_step = 2 * std::ptrdiff_t{in_rows};
  const std::ptrdiff_t out_step = 2 * std::ptrdiff_t{out_rows};
  int r = 0;
  for (; r + per <= rows; r += per) {
    const T* from = in + r * in_step;
    T* to = out + r * out_step;
    butterflies::Rows<V, N> x;
    ZOR_UNROLL
    for (int k = 0; k < N; ++k) x[k] = simd::load_strided<V, 2>(from + 2 * k, in_step);
    const butterflies::Rows<V, N> y =
        primitives::ZOR_VARIANT::codelets::network<Traits, S, N>(x, butterflies::Unscaled{});
    ZOR_UNROLL
    for (int b = 0; b < squares; ++b) {
      V square[per];
      ZOR_UNROLL
      for (int i = 0; i < per; ++i) square[i] = y[per * b + i];
      simd::transpose<2>(square);
      ZOR_UNROLL
      for (int i = 0; i < per; ++i) simd::store(to + i * out_step + 2 * per * b, square[i]);
    }
    ZOR_UNROLL
    for (int k = per * squares; k < N; ++k) simd::store_strided<2>(to + 2 * k, y[k], out_step);
  }
  for (; r < rows; ++r) {
    primitives::ZOR_VARIANT::codelets::complex_transform<Traits, S, N>(
        in + r * in_step, out + r * out_step, butterflies::Unscaled{});
  }
}

}  // namespace sqcube
}  // namespace ZOR_VARIANT
}  // namespace zor::dft
