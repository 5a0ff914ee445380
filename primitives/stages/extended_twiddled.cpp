// The twiddled stages of the AVX-512 plans, one frame around the fused networks.
//
// A column group is 64 bytes of a row, four complex doubles or eight complex floats: one vector
// on AVX-512, several narrower ones elsewhere, each carrying its own columns through the same
// steps. The group's twiddles are split into their real and imaginary parts once and serve the
// same columns of every block. A last, partial group is loaded and stored by its columns alone;
// its twiddle runs are read whole. Every column takes the same operations whichever path reaches
// it, so alignment, count and the tail change no bit.
#include "primitives/stages/extended_twiddled.h"

#include <cstddef>
#include <utility>

#include "butterflies/fused_twiddled.h"
#include "primitives/stages/tail.h"
#include "service/variant.h"
#include "simd/memory.h"

namespace zor::primitives::ZOR_VARIANT {

namespace {

using butterflies::Rows;
using butterflies::Sign;

template <class T>
using V = simd::Pack<T>;

// Complex values per group, per vector, and vectors per group.
template <class T>
constexpr int group_columns = 64 / (2 * sizeof(T));
template <class T>
constexpr int vector_columns = V<T>::lanes / 2;
template <class T>
constexpr int pieces = group_columns<T> / vector_columns<T>;

// x W forward, x conj(W) backward: the products with the imaginary part of W rounded first, each
// then fused with its product by the real part.
template <Sign S, class W>
ZOR_INLINE W twiddled(W x, W cosines, W sines) {
  const W cross = rounded(simd::swap(x) * sines);
  return S == butterflies::forward ? simd::subtract_add(x * cosines, cross)
                                   : simd::add_subtract(x * cosines, cross);
}

// The group of columns from j over every block; `columns` of its g columns exist.
template <int R, Sign S, bool Whole, class T>
ZOR_INLINE void twiddled_group(const T* src, T* dst, std::uint32_t j, int columns,
                               std::ptrdiff_t row, std::uint32_t count, const T* twiddles) {
  using W = V<T>;
  constexpr int g = group_columns<T>, lanes = W::lanes;
  const std::ptrdiff_t block = R * row;
  const T* run = twiddles + 2 * std::ptrdiff_t{g} * (R - 1) * (j / g);
  W cosines[pieces<T>][R], sines[pieces<T>][R];
  ZOR_UNROLL
  for (int piece = 0; piece < pieces<T>; ++piece) {
    ZOR_UNROLL
    for (int t = 1; t < R; ++t) {
      const W w = W::load(run + 2 * g * (t - 1) + piece * lanes);
      cosines[piece][t] = simd::duplicate_real(w);
      sines[piece][t] = simd::duplicate_imaginary(w);
    }
  }
  for (std::uint32_t b = 0; b < count; ++b) {
    // The vectors of the group that hold columns; the last may hold fewer than its width.
    ZOR_UNROLL
    for (int piece = 0; piece < pieces<T>; ++piece) {
      const int first = piece * vector_columns<T>;
      const int scalars = Whole ? lanes : 2 * (columns - first);
      if (scalars <= 0) continue;
      const std::ptrdiff_t at = 2 * (b * block + j + first);
      Rows<W, R> x;
      ZOR_UNROLL
      for (int t = 0; t < R; ++t) {
        x[t] = load_part<W>(src + at + 2 * t * row, scalars);
        if (t > 0) x[t] = twiddled<S>(x[t], cosines[piece][t], sines[piece][t]);
      }
      const Rows<W, R> y = butterflies::twiddled_network<R, S>(x);
      ZOR_UNROLL
      for (int k = 0; k < R; ++k) store_part(dst + at + 2 * k * row, y[k], scalars);
    }
  }
}

template <int R, Sign S, class T>
void twiddled_stage(const T* src, T* dst, std::uint32_t m, std::uint32_t count, const T* twiddles) {
  constexpr std::uint32_t g = group_columns<T>;
  if (m == 0 || count == 0) return;
  std::uint32_t j = 0;
  for (; j + g <= m; j += g) twiddled_group<R, S, true>(src, dst, j, g, m, count, twiddles);
  if (j < m) twiddled_group<R, S, false>(src, dst, j, int(m - j), m, count, twiddles);
}

template <class T, int R>
constexpr bool has_network = butterflies::has_twiddled_network<R>;

template <class T, int R>
constexpr void install(VrxExtendedTwiddled<T>& table) {
  if constexpr (has_network<T, R>) {
    table.stages[0][R] = twiddled_stage<R, butterflies::forward, T>;
    table.stages[1][R] = twiddled_stage<R, butterflies::backward, T>;
  }
}

template <class T, int... R>
constexpr VrxExtendedTwiddled<T> stages_of(std::integer_sequence<int, R...>) {
  VrxExtendedTwiddled<T> table{};
  (install<T, R>(table), ...);
  return table;
}

template <class T>
constexpr VrxExtendedTwiddled<T> table_of =
    stages_of<T>(std::make_integer_sequence<int, vrx_extended_radices>{});

}  // namespace

template <>
constinit const VrxExtendedTwiddled<float> vrx_extended_twiddled_by_precision<float>::value =
    table_of<float>;
template <>
constinit const VrxExtendedTwiddled<double> vrx_extended_twiddled_by_precision<double>::value =
    table_of<double>;

}  // namespace zor::primitives::ZOR_VARIANT
