// The whole transforms of interleaved complex data of lengths 1 to 16, 32 and 64, in both
// precisions.
//
// Lengths up to 16 hold one complex value per 128-bit vector, the upper half idle in single
// precision: symmetric pairs for the primes, prime-factor maps for 6, 10, 12, 14 and 15, 3 x 3
// with twiddles for 9, and radix 2 and 4 for the powers of two, or columns of 4 for 8 and 16.
// Lengths 32 and 64 are two passes over columns in the variant's widest vector, with a
// transposition between them, but on SSE, where 32 is one more network of one complex value per
// vector, scaled at its outputs as 8 and 16. Every input is loaded before the first store.
#pragma once

#include "butterflies/prime_factor.h"
#include "primitives/codelets/columns.h"
#include "primitives/codelets/complex_traits.h"
#include "simd/memory.h"
#include "simd/shuffle.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

template <class V>
ZOR_INLINE V times(V value, Unscaled /*scale*/) {
  return value;
}

template <class V, class Factor>
ZOR_INLINE V times(V value, Factor scale) {
  return rounded(scale * value);
}

// The layout of a codelet by columns whose values are V, interleaved or split, its twiddles
// storing -sin 0 as the traits say for that layout.
template <class Traits, class V>
struct ColumnLayout {
  using Type = Interleaved<V, Traits::column_zero_sines>;
};

template <class Traits, class W>
struct ColumnLayout<Traits, butterflies::Split<W>> {
  using Type = SplitParts<W, Traits::split_zero_sines>;
};

// 4 x 4 by columns with a twiddle product at every j k > 0, an exact quarter turn included, and
// at the unit entries that the traits name; scaled at the outputs, or within the rows where the
// traits say so.
template <class Traits, Sign S, class V, class Scale>
ZOR_INLINE Rows<V, 16> sixteen_point_by_columns(const Rows<V, 16>& x, Scale scale) {
  using namespace butterflies;
  using Layout = typename ColumnLayout<Traits, V>::Type;
  Rows<Rows<V, 4>, 4> g;  // g[k][j]
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    const Rows<V, 4> column = four_point<S>(x[j], x[j + 4], x[j + 8], x[j + 12]);
    ZOR_UNROLL
    for (int k = 0; k < 4; ++k) g[k][j] = column[k];
  }
  unrolled<4>([&](auto k) ZOR_INLINED {
    unrolled<4>([&](auto j) ZOR_INLINED {
      constexpr bool unit =
          Traits::sixteen_units == UnitTwiddles::column_zero ? j == 0 && k > 0 : j == 1 && k == 0;
      if constexpr (j * k > 0 || unit) {
        g[k][j] = Layout::template twiddled<TwiddleOrder::cosine_fused, S, 16, j, 0, k, 0>(g[k][j]);
      }
    });
  });
  Rows<V, 16> y;
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) {
    Rows<V, 4> row;
    if constexpr (Traits::sixteen_scales_late && !std::is_same_v<Scale, Unscaled>) {
      const V a = times(g[k][0] + g[k][2], scale);
      const V b = times(g[k][0] - g[k][2], scale);
      const V s = times(g[k][1] + g[k][3], scale);
      const V t = times(quarter_turn<S>(g[k][1] - g[k][3]), scale);
      row = {a + s, b + t, a - s, b - t};
    } else {
      row = four_point<S>(g[k][0], g[k][1], g[k][2], g[k][3]);
      ZOR_UNROLL
      for (V& value : row) value = times(value, scale);
    }
    ZOR_UNROLL
    for (int m = 0; m < 4; ++m) y[k + 4 * m] = row[m];
  }
  return y;
}

// p x 2 for p = 3, 5, 7, scaled between the stages; the last pair takes the scale in its
// butterfly, s times the first fused into the sum and the difference, or with `SumFromSecond`
// s times the second fused into the sum.
template <class Schedule, bool SumFromSecond, Sign S, int N, class V, class Scale>
ZOR_INLINE Rows<V, N> scaled_between_stages(const Rows<V, N>& x, Scale scale) {
  using namespace butterflies;
  constexpr int p = N / 2;
  Rows<Rows<V, p>, 2> stage;
  ZOR_UNROLL
  for (int g = 0; g < 2; ++g) {
    Rows<V, p> group;
    ZOR_UNROLL
    for (int i = 0; i < p; ++i) group[i] = x[(p * g + 2 * i) % N];
    stage[g] = prime<Schedule, S>(group);
  }
  Rows<V, N> y;
  ZOR_UNROLL
  for (int k = 0; k < p; ++k) {
    Rows<V, 2> pair;
    if (k < p - 1) {
      pair = two_point(times(stage[0][k], scale), times(stage[1][k], scale));
    } else if constexpr (SumFromSecond) {
      pair = {scale * stage[1][k] + rounded(scale * stage[0][k]),
              scale * stage[0][k] - rounded(scale * stage[1][k])};
    } else {
      pair = two_point(stage[0][k], stage[1][k], scale);
    }
    y[crt_indices<p, 2>[k][0]] = pair[0];
    y[crt_indices<p, 2>[k][1]] = pair[1];
  }
  return y;
}

// The schedule of the groups after the first of a prime factor of length N: the traits' own for
// 15 where they name one.
template <class Traits, int N>
struct LaterGroups {
  using Schedule = typename Traits::LaterSchedule;
};

template <class Traits>
  requires requires { typename Traits::FifteenLaterSchedule; }
struct LaterGroups<Traits, 15> {
  using Schedule = typename Traits::FifteenLaterSchedule;
};

template <class Traits, Sign S, int N, class V, class Scale>
ZOR_INLINE Rows<V, N> network(const Rows<V, N>& x, Scale scale) {
  using namespace butterflies;
  using Schedule = typename Traits::Schedule;
  using Later = typename LaterGroups<Traits, N>::Schedule;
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
    } else if constexpr (Traits::scale_four == ScaleAt::first_layer) {
      const V p = times(x[0] + x[2], scale), m = times(x[0] - x[2], scale);
      const V q = times(x[1] + x[3], scale);
      const V turned = quarter_turn<S>(times(x[1] - x[3], scale));
      return {p + q, m + turned, p - q, m - turned};
    } else {
      return outputs_times(four_point<S>(x[0], x[1], x[2], x[3]));
    }
  } else if constexpr (N == 8 && Traits::eight_twiddled_in_time) {
    Rows<V, 8> scaled;
    ZOR_UNROLL
    for (int j = 0; j < 8; ++j) scaled[j] = times(x[j], scale);
    return eight_point_in_time<S>(scaled);
  } else if constexpr ((N == 8 || N == 16) && Traits::twiddled_columns) {
    if constexpr (N == 8) {
      return outputs_times(
          butterflies::eight_point_half_root<butterflies::HalfRootForm::turned_sums, S>(
              x, Unscaled{}));
    } else {
      return sixteen_point_by_columns<Traits, S>(x, scale);
    }
  } else if constexpr (N == 8 || N == 16 || N == 32) {
    if constexpr (Traits::real_coefficients) {
      if constexpr (N == 8 && Traits::eight_by_frequency) {
        return outputs_times(
            butterflies::eight_point_half_root<butterflies::HalfRootForm::fused_into_both, S>(
                x, Unscaled{}));
      } else if constexpr (N == 8) {
        return outputs_times(eight_point_real_coefficients<S>(x));
      } else if constexpr (N == 16 && Traits::sixteen_paired_rotations) {
        return outputs_times(sixteen_point_paired_rotations<S>(x));
      } else if constexpr (N == 16) {
        return outputs_times(sixteen_point_real_coefficients<S, V, Traits::sixteen_by_parts>(x));
      } else {
        return outputs_times(
            thirty_two_point_by_rows_of_eight<Traits::twiddles, S, V, Traits::eight_by_frequency>(
                x));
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
  } else if constexpr (N != 12 && N != 15 && Traits::scale_between_stages &&
                       !std::is_same_v<Scale, Unscaled>) {
    return scaled_between_stages < Schedule, N == 14 && Traits::fourteen_sum_from_second, S,
           N > (x, scale);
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

// The same with the scale, a double or Unscaled, in every lane.
template <class Traits, Sign S, int N, class V, class Scale>
ZOR_INLINE Rows<V, N> scaled_network(const Rows<V, N>& x, Scale scale) {
  if constexpr (std::is_same_v<Scale, Unscaled>) {
    return network<Traits, S, N>(x, Unscaled{});
  } else {
    return network<Traits, S, N>(x, V::broadcast(scale));
  }
}

template <class Traits, int N>
using ComplexColumnPlan = ColumnPlan<
    N == 64 ? 8 : Traits::first_radix_32, Traits::column_twiddles,
    N == 32 && Traits::thirty_two_by_twiddled_halves ? butterflies::HalfRootForm::twiddled_halves
    : N == 32                                        ? Traits::half_root_32
                                                     : Traits::half_root,
    Traits::column_scale(N),
    Traits::twiddles_after_transposition         ? TwiddlesBefore::none
    : N == 32 && Traits::twiddles_every_group_32 ? TwiddlesBefore::all
                                                 : TwiddlesBefore::all_but_the_first_group,
    N == 32 && Traits::units_kept_32>;

// One complex value of a 16-byte vector, which holds two in single precision.
template <class V>
ZOR_INLINE V load_complex(const typename V::Scalar* from) {
  if constexpr (V::lanes == 2) {
    return V::load(from);
  } else {
    return simd::load_first<V>(from, 2);
  }
}

template <class V>
ZOR_INLINE void store_complex(typename V::Scalar* to, V value) {
  if constexpr (V::lanes == 2) {
    store(to, value);
  } else {
    simd::store_first(to, value, 2);
  }
}

// Whether the complex transform of length N runs by columns, and so also side by side.
template <class Traits, int N>
inline constexpr bool complex_by_columns = N >= 32 && !Traits::real_coefficients;

// The interleaved layout in W of one transform at a pointer, or of transforms side by side.
template <class W, ZeroSines Z, class Source>
using InterleavedOf =
    std::conditional_t<std::is_pointer_v<Source>, Interleaved<W, Z>, InterleavedLanes<W, Z>>;

// A whole transform; `scale` is a T or Unscaled. Up to 16 points the finished outputs may be
// multiplied by one more factor, `outputs`. The lengths by columns also take transforms side by
// side, a SideBySide source and destination, one to each complex lane of the register.
template <class Traits, Sign S, int N, class Source, class Destination, class Scale,
          class OutputScale = Unscaled>
ZOR_INLINE void complex_transform(Source src, Destination dst, Scale scale,
                                  OutputScale outputs = {}) {
  if constexpr (complex_by_columns<Traits, N>) {
    static_assert(std::is_same_v<OutputScale, Unscaled>);
    using T = ScalarOf<Source>;
    using W = simd::Pack<T, Traits::wide_bytes>;
    columns<InterleavedOf<W, Traits::column_zero_sines, Source>, ComplexColumnPlan<Traits, N>, S,
            N>(src, dst, scale);
  } else {
    static_assert(std::is_pointer_v<Source>);
    using T = ScalarOf<Source>;
    using V = simd::Pack<T, 16>;
    Rows<V, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) x[j] = load_complex<V>(src + 2 * j);
    const Rows<V, N> y = scaled_network<Traits, S, N>(x, scale);
    const auto factor = [&]() ZOR_INLINED {
      if constexpr (std::is_same_v<OutputScale, Unscaled>) {
        return Unscaled{};
      } else {
        return V::broadcast(outputs);
      }
    }();
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) store_complex(dst + 2 * j, times(y[j], factor));
  }
}

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
