// The whole transforms of interleaved complex data of lengths 1 to 16, 32 and 64.
//
// Lengths up to 16 hold one complex value per 128-bit vector: symmetric pairs for the primes,
// prime-factor maps for 6, 10, 12, 14 and 15, 3 x 3 with twiddles for 9, and radix 2 and 4 for
// the powers of two. Lengths 32 and 64 are two passes over columns in the variant's widest vector,
// with a transposition between them, but on SSE, where 32 is one more network of one complex
// value per vector, scaled at its outputs as 8 and 16. Every input is loaded before the first
// store.
#pragma once

#include "butterflies/prime_factor.h"
#include "primitives/codelets/columns.h"
#include "primitives/codelets/complex_traits.h"
#include "simd/shuffle.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

template <class V>
ZOR_INLINE V times(V value, Unscaled /*scale*/) {
  return value;
}

template <class V>
ZOR_INLINE V times(V value, V scale) {
  return rounded(scale * value);
}

template <class Traits, Sign S, int N, class V, class Scale>
ZOR_INLINE Rows<V, N> network(const Rows<V, N>& x, Scale scale) {
  using namespace butterflies;
  using Schedule = typename Traits::Schedule;
  using Later = typename Traits::LaterSchedule;
  const auto outputs_times = [&](Rows<V, N> y) ZOR_INLINED {
    ZOR_UNROLL
    for (int k = 0; k < N; ++k) y[k] = times(y[k], scale);
    return y;
  };
  if constexpr (N == 1) {
    return {times(x[0], scale)};
  } else if constexpr (N == 2) {
    return outputs_times(two_point(x[0], x[1]));
  } else if constexpr (N == 4) {
    if constexpr (Traits::scale_four == ScaleAt::inputs) {
      return four_point<S>(times(x[0], scale), times(x[1], scale), times(x[2], scale),
                           times(x[3], scale));
    } else {
      return outputs_times(four_point<S>(x[0], x[1], x[2], x[3]));
    }
  } else if constexpr (N == 8 || N == 16 || N == 32) {
    if constexpr (Traits::real_coefficients) {
      if constexpr (N == 8) {
        return outputs_times(eight_point_real_coefficients<S>(x));
      } else if constexpr (N == 16) {
        return outputs_times(sixteen_point_real_coefficients<S, V, Traits::column_two>(x));
      } else {
        return outputs_times(thirty_two_point_by_rows_of_eight<Traits::twiddles, S>(x));
      }
    } else {
      static_assert(Traits::scale_eight == ScaleAt::first_layer);
      if constexpr (N == 8) {
        return eight_point_twiddled<Traits::twiddles, S>(x, scale);
      } else {
        return sixteen_point_twiddled<Traits::twiddles, S>(x, scale);
      }
    }
  } else if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    return outputs_times(prime<Schedule, S>(x));
  } else if constexpr (N == 9) {
    const auto three = [](const Rows<V, 3>& row) ZOR_INLINED { return prime<Schedule, S>(row); };
    const auto twiddle_by = [](int j, int k, V z) ZOR_INLINED {
      using T = typename V::Scalar;
      return twiddle<TwiddleOrder::cosine_fused, S>(z, NinthRoots<T>::cosine[j * k],
                                                    NinthRoots<T>::sine[j * k]);
    };
    return outputs_times(cooley_tukey<3, 3>(x, three, twiddle_by, three));
  } else {
    // 6 = 3 x 2, 10 = 5 x 2, 14 = 7 x 2, 12 = 3 x 4, 15 = 5 x 3.
    constexpr int first = N == 12 ? 3 : N == 15 ? 5 : N / 2;
    constexpr int second = N / first;
    const auto groups = [](auto g, const Rows<V, first>& group) ZOR_INLINED {
      if constexpr (g == 0) {
        return prime<Schedule, S>(group);
      } else {
        return prime<Later, S>(group);
      }
    };
    const auto columns = [](const Rows<V, second>& column) ZOR_INLINED {
      if constexpr (second == 2) {
        return two_point(column[0], column[1]);
      } else if constexpr (second == 3) {
        return prime<Schedule, S>(column);
      } else {
        return four_point<S>(column[0], column[1], column[2], column[3]);
      }
    };
    return outputs_times(prime_factor<first, second>(x, groups, columns));
  }
}

template <class Traits, int N>
using ComplexColumnPlan =
    ColumnPlan<N == 64 ? 8 : Traits::first_radix_32, Traits::twiddles, Traits::half_root,
               ColumnScale::first_level,
               Traits::twiddles_after_transposition ? TwiddlesBefore::none
                                                    : TwiddlesBefore::all_but_the_first_group>;

// A whole transform; `scale` is a double or Unscaled.
template <class Traits, Sign S, int N, class Scale>
ZOR_INLINE void complex_transform(const double* src, double* dst, Scale scale) {
  if constexpr (N >= 32 && !Traits::real_coefficients) {
    using W = simd::Pack<double, Traits::wide_bytes>;
    columns<Interleaved<W>, ComplexColumnPlan<Traits, N>, S, N>(src, dst, scale);
  } else {
    using V = simd::Pack<double, 16>;
    Rows<V, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) x[j] = V::load(src + 2 * j);
    Rows<V, N> y;
    if constexpr (std::is_same_v<Scale, Unscaled>) {
      y = network<Traits, S, N>(x, Unscaled{});
    } else {
      y = network<Traits, S, N>(x, V::broadcast(scale));
    }
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) store(dst + 2 * j, y[j]);
  }
}

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
