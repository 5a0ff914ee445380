// The single-precision transforms of interleaved complex data of lengths 1 to 16.
//
// One complex value per 128-bit vector, its upper half idle. The primes and the composite lengths
// take the schemes of double precision, with orders of their own where they differ; 8 is 4 x 2
// with the eighth roots as sums, and 16 is 4 x 4 with twiddle products throughout.
#pragma once

#include "butterflies/prime_factor.h"
#include "butterflies/radix.h"
#include "butterflies/split.h"
#include "butterflies/symmetric_pairs.h"
#include "primitives/codelets/complex_traits.h"
#include "simd/memory.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

using butterflies::Rows;
using butterflies::Sign;
using butterflies::Unscaled;

// The fused orders of single precision: cosine chains from the centre over the pairs from the
// last down, in every group; X_0 of length 13 in an order of its own.
struct FusedSingle : butterflies::Fused<> {
  static constexpr butterflies::Order centre(int p) {
    using butterflies::chain;
    if (p == 13) {
      return butterflies::order({chain({0, 6}), chain({5, 4}), chain({3, 1, 2})});
    }
    return butterflies::schedule::pairs_then_centre(p);
  }
};

// Which entries of column 0 and row 0 a 16-point transform multiplies by 1 + 0i.
enum class UnitTwiddles { column_zero, row_zero_column_one };

template <Variant>
struct SingleTraits {
  using Schedule = butterflies::Unfused;
  static constexpr UnitTwiddles sixteen_units = UnitTwiddles::column_zero;
  static constexpr bool sixteen_scales_late = false;  // inside the second stage, not at the end
  static constexpr bool four_scales_early = false;    // the first level of 4, not the outputs
  // The rotations of the real transforms: the sine product rounded, the cosine one fused.
  static constexpr butterflies::TwiddleOrder twiddles = butterflies::TwiddleOrder::cosine_fused;
  static constexpr bool split_radix_eight = false;  // radix 2 in the real transform of 32
};

// Split data: every variant multiplies column 0 of 16 by 1 + 0i and scales the outputs, and 4
// scales its first level.
template <class Traits>
struct SplitSingleTraits : Traits {
  static constexpr UnitTwiddles sixteen_units = UnitTwiddles::column_zero;
  static constexpr bool sixteen_scales_late = false;
  static constexpr bool four_scales_early = true;
};

template <>
struct SingleTraits<Variant::v1> : SingleTraits<Variant::v3> {
  using Schedule = FusedSingle;
};

template <>
struct SingleTraits<Variant::v2> : SingleTraits<Variant::v3> {
  using Schedule = FusedSingle;
};

template <>
struct SingleTraits<Variant::v4> : SingleTraits<Variant::v3> {
  static constexpr UnitTwiddles sixteen_units = UnitTwiddles::row_zero_column_one;
  static constexpr bool sixteen_scales_late = true;
};

template <>
struct SingleTraits<Variant::v5> : SingleTraits<Variant::v4> {};

template <>
struct SingleTraits<Variant::v6> : SingleTraits<Variant::v4> {};

template <class V>
ZOR_INLINE V times_single(V value, Unscaled /*scale*/) {
  return value;
}

template <class V, class Factor>
ZOR_INLINE V times_single(V value, Factor scale) {
  return rounded(scale * value);
}

template <class Traits, Sign S, int N, class V, class Scale>
ZOR_INLINE Rows<V, N> single_network(const Rows<V, N>& x, Scale scale) {
  using namespace butterflies;
  using Schedule = typename Traits::Schedule;
  using T = typename V::Scalar;
  const auto outputs_times = [&](Rows<V, N> y) ZOR_INLINED {
    ZOR_UNROLL
    for (int k = 0; k < N; ++k) y[k] = times_single(y[k], scale);
    return y;
  };
  if constexpr (N == 1) {
    return {times_single(x[0], scale)};
  } else if constexpr (N == 2) {
    return outputs_times(two_point(x[0], x[1]));
  } else if constexpr (N == 4 && Traits::four_scales_early) {
    const V p = times_single(x[0] + x[2], scale), m = times_single(x[0] - x[2], scale);
    const V q = times_single(x[1] + x[3], scale);
    const V turned = quarter_turn<S>(times_single(x[1] - x[3], scale));
    return {p + q, m + turned, p - q, m - turned};
  } else if constexpr (N == 4) {
    return outputs_times(four_point<S>(x[0], x[1], x[2], x[3]));
  } else if constexpr (N == 8) {
    // Columns j = 0, 1 of 4 x 2; column 1 turned by w^k, the eighth roots as h (z -+ i z).
    constexpr T h = OctantRoots<T>::cosine[8];
    const Rows<V, 4> even = four_point<S>(x[0], x[2], x[4], x[6]);
    const Rows<V, 4> odd = four_point<S>(x[1], x[3], x[5], x[7]);
    const V u1 = odd[1] + quarter_turn<S>(odd[1]);
    const V u3 = odd[3] - quarter_turn<S>(odd[3]);
    Rows<V, 8> y;
    y[0] = even[0] + odd[0];
    y[4] = even[0] - odd[0];
    y[2] = even[2] + quarter_turn<S>(odd[2]);
    y[6] = even[2] - quarter_turn<S>(odd[2]);
    y[1] = h * u1 + even[1];
    y[5] = even[1] - h * u1;
    y[3] = even[3] - h * u3;
    y[7] = h * u3 + even[3];
    return outputs_times(y);
  } else if constexpr (N == 16) {
    Rows<Rows<V, 4>, 4> g;  // g[k][j]
    ZOR_UNROLL
    for (int j = 0; j < 4; ++j) {
      const Rows<V, 4> column = four_point<S>(x[j], x[j + 4], x[j + 8], x[j + 12]);
      ZOR_UNROLL
      for (int k = 0; k < 4; ++k) g[k][j] = column[k];
    }
    ZOR_UNROLL
    for (int k = 0; k < 4; ++k) {
      ZOR_UNROLL
      for (int j = 0; j < 4; ++j) {
        const bool unit =
            Traits::sixteen_units == UnitTwiddles::column_zero ? j == 0 && k > 0 : j == 1 && k == 0;
        if (j * k == 0 && !unit) continue;
        const Angle<T> angle = root_of_64<T>(4 * j * k);
        g[k][j] = twiddle<TwiddleOrder::cosine_fused, S>(g[k][j], angle.cosine, angle.sine);
      }
    }
    Rows<V, 16> y;
    ZOR_UNROLL
    for (int k = 0; k < 4; ++k) {
      Rows<V, 4> row;
      if constexpr (Traits::sixteen_scales_late && !std::is_same_v<Scale, Unscaled>) {
        const V a = times_single(g[k][0] + g[k][2], scale);
        const V b = times_single(g[k][0] - g[k][2], scale);
        const V s = times_single(g[k][1] + g[k][3], scale);
        const V t = times_single(quarter_turn<S>(g[k][1] - g[k][3]), scale);
        row = {a + s, b + t, a - s, b - t};
      } else {
        row = four_point<S>(g[k][0], g[k][1], g[k][2], g[k][3]);
        if constexpr (!std::is_same_v<Scale, Unscaled>) {
          for (V& value : row) value = times_single(value, scale);
        }
      }
      ZOR_UNROLL
      for (int m = 0; m < 4; ++m) y[k + 4 * m] = row[m];
    }
    return y;
  } else if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    return outputs_times(prime<Schedule, S>(x));
  } else if constexpr (N == 9) {
    const auto three = [](const Rows<V, 3>& row) ZOR_INLINED { return prime<Schedule, S>(row); };
    const auto twiddle_by = [](int j, int k, V z) ZOR_INLINED {
      return twiddle<TwiddleOrder::cosine_fused, S>(z, NinthRoots<T>::cosine[j * k],
                                                    NinthRoots<T>::sine[j * k]);
    };
    return outputs_times(cooley_tukey<3, 3>(x, three, twiddle_by, three));
  } else if constexpr (N == 12 || N == 15) {
    constexpr int first = N == 12 ? 3 : 5;
    constexpr int second = N / first;
    const auto groups = [](auto, const Rows<V, first>& group)
                            ZOR_INLINED { return prime<Schedule, S>(group); };
    const auto columns = [](const Rows<V, second>& column) ZOR_INLINED {
      if constexpr (second == 3) {
        return prime<Schedule, S>(column);
      } else {
        return four_point<S>(column[0], column[1], column[2], column[3]);
      }
    };
    return outputs_times(prime_factor<first, second>(x, groups, columns));
  } else {
    // 6, 10 and 14: p x 2, scaled between the stages; the last pair takes the scale in the
    // butterfly, s times the first fused into the sum and the difference.
    constexpr int p = N / 2;
    const auto groups = [](auto, const Rows<V, p>& group)
                            ZOR_INLINED { return prime<Schedule, S>(group); };
    Rows<Rows<V, p>, 2> stage;
    ZOR_UNROLL
    for (int g = 0; g < 2; ++g) {
      Rows<V, p> group;
      ZOR_UNROLL
      for (int i = 0; i < p; ++i) group[i] = x[(p * g + 2 * i) % N];
      stage[g] = groups(g, group);
    }
    Rows<V, N> y;
    ZOR_UNROLL
    for (int k = 0; k < p; ++k) {
      Rows<V, 2> pair;
      if constexpr (std::is_same_v<Scale, Unscaled>) {
        pair = two_point(stage[0][k], stage[1][k]);
      } else if (k == p - 1) {
        pair = two_point(stage[0][k], stage[1][k], scale);
      } else {
        pair = two_point(times_single(stage[0][k], scale), times_single(stage[1][k], scale));
      }
      y[crt_indices<p, 2>[k][0]] = pair[0];
      y[crt_indices<p, 2>[k][1]] = pair[1];
    }
    return y;
  }
}

// A whole transform; `scale` is a float or Unscaled.
template <class Traits, Sign S, int N, class Scale>
ZOR_INLINE void single_transform(const float* src, float* dst, Scale scale) {
  using V = simd::Pack<float, 16>;
  Rows<V, N> x;
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) x[j] = simd::load_first<V>(src + 2 * j, 2);
  Rows<V, N> y;
  if constexpr (std::is_same_v<Scale, Unscaled>) {
    y = single_network<Traits, S, N>(x, Unscaled{});
  } else {
    y = single_network<Traits, S, N>(x, V::broadcast(scale));
  }
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) simd::store_first(dst + 2 * j, y[j], 2);
}

// A whole split transform of length 1 to 16; `scale` is a float or Unscaled.
template <class Traits, Sign S, int N, class Scale>
ZOR_INLINE void single_split_transform(const float* src_re, const float* src_im, float* dst_re,
                                       float* dst_im, Scale scale) {
  using Part = simd::Lane<float>;
  using V = butterflies::Split<Part>;
  Rows<V, N> x;
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) x[j] = {Part::load(src_re + j), Part::load(src_im + j)};
  Rows<V, N> y;
  if constexpr (std::is_same_v<Scale, Unscaled>) {
    y = single_network<SplitSingleTraits<Traits>, S, N>(x, Unscaled{});
  } else {
    y = single_network<SplitSingleTraits<Traits>, S, N>(x, Part::broadcast(scale));
  }
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) {
    store(dst_re + k, y[k].re);
    store(dst_im + k, y[k].im);
  }
}

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
