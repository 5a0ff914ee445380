// The backward networks of the double engine's radix codelets without twiddles and of its direct
// codelets of the same lengths, on one complex value per 128-bit vector.
//
// Each radix has its method: symmetric pairs for 3, 5, 7 and 11, the radix-2 steps of 4, prime
// factors for 6, 10, 12, 14, 15 and 20, decimation in frequency with complex twiddles for 8 and 9,
// the Gauss sums for 13, and for 16 and 25 networks that carry cosine and sine parts apart and
// apply i once per output pair. Where the method leaves the order of a sum free, every product is
// rounded and the terms are taken in ascending order. Every constant is the nearest double but
// the Gauss-sum factors, which stand as stored.
#pragma once

#include "butterflies/prime_factor.h"
#include "butterflies/radix.h"
#include "butterflies/stored_roots.h"
#include "butterflies/symmetric_pairs.h"
#include "butterflies/thirteen_by_gauss_sums.h"
#include "simd/pack.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace backward_radix {

using butterflies::backward;
using butterflies::Parts;
using butterflies::Rows;
using Lane = simd::Pack<double, 16>;

// Symmetric pairs with every product rounded, ascending, from the nearest roots.
using Pairs = butterflies::WithRoots<butterflies::Unfused, butterflies::NearestRoots>;

template <class V>
ZOR_INLINE V times(double factor, const V& value) {
  return rounded(factor * value);
}

// z exp(2 pi i m / M), the root's parts the nearest doubles: z (c, c) + swap(z) (-s, s).
template <int M, class V>
ZOR_INLINE V rotate(const V& z, int m) {
  const butterflies::Angle<double> w = butterflies::root_of_unity(m, M);
  return butterflies::twiddle<butterflies::TwiddleOrder::cosine_fused, backward>(z, w.cosine,
                                                                                 w.sine);
}

// Five points in quarter form, stopped at their parts: slot 0 the sum, slots 1 and 2 the cosine
// parts x_0 - T/4 +- (sqrt 5 / 4)(s_1 - s_2), slots 4 and 3 the sine parts of outputs 1 and 2.
template <class V>
ZOR_INLINE Parts<V, 5> quarter_five(const Rows<V, 5>& x) {
  constexpr double quarter = 0.25, root_five = 0.5590169943749475;
  constexpr double sine1 = 0.9510565162951535, sine2 = 0.5877852522924731;
  const V s1 = x[1] + x[4], d1 = x[1] - x[4];
  const V s2 = x[2] + x[3], d2 = x[2] - x[3];
  const V total = s1 + s2;
  const V middle = x[0] - times(quarter, total);
  const V spread = times(root_five, s1 - s2);
  return {x[0] + total, middle + spread, middle - spread, times(sine2, d1) - times(sine1, d2),
          times(sine1, d1) + times(sine2, d2)};
}

template <class V, std::size_t P>
ZOR_INLINE Rows<V, P> pairs(const Rows<V, P>& x) {
  return butterflies::prime<Pairs, backward>(x);
}

// 16 points as pairs of cosine and sine sums with real factors only: the sums and differences of
// x_j and x_(j+8), of the sums again at distance 4, and the odd outputs from the differences with
// cos(pi/8) and sin(pi/8) in four combinations.
template <class V>
ZOR_INLINE Rows<V, 16> sixteen(const Rows<V, 16>& x) {
  constexpr double h = 0.7071067811865476;
  constexpr double c = 0.9238795325112867, s = 0.3826834323650898;
  Rows<V, 8> a, b;
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) a[j] = x[j] + x[j + 8], b[j] = x[j] - x[j + 8];
  const V c0 = a[0] + a[4], c1 = a[1] + a[5], c2 = a[2] + a[6], c3 = a[3] + a[7];
  const V e0 = a[0] - a[4], e1 = times(h, a[1] - a[5]), e2 = a[2] - a[6];
  const V e3 = times(h, a[3] - a[7]);
  Parts<V, 16> parts;
  const V c02 = c0 + c2, c13 = c1 + c3;
  parts[0] = c02 + c13, parts[8] = c02 - c13;
  parts[4] = c0 - c2, parts[12] = c1 - c3;
  const V plus = e1 + e3, minus = e1 - e3;
  parts[2] = e0 + minus, parts[14] = e2 + plus;
  parts[6] = e0 - minus, parts[10] = plus - e2;
  const V hb2 = times(h, b[2]), hb6 = times(h, b[6]);
  const V p = times(c, b[1]) - times(s, b[5]), q = times(s, b[1]) + times(c, b[5]);
  const V r = times(s, b[3]) - times(c, b[7]), t = times(c, b[3]) + times(s, b[7]);
  const V d = hb2 - hb6, e = hb2 + hb6;
  const V even_plus = b[0] + d, even_minus = b[0] - d;
  const V odd_plus = b[4] + e, odd_minus = b[4] - e;
  const V pr = p + r, qt = q - t, qt_sum = q + t, pr_difference = p - r;
  parts[1] = even_plus + pr, parts[15] = odd_plus + qt_sum;
  parts[7] = even_plus - pr, parts[9] = qt_sum - odd_plus;
  parts[3] = even_minus + qt, parts[13] = pr_difference - odd_minus;
  parts[5] = even_minus - qt, parts[11] = odd_minus + pr_difference;
  return butterflies::finish_parts<backward>(parts);
}

// 25 = 5 x 5 by decimation in frequency in split form: five quarter forms over x_(j + 5m); for
// j > 0 the parts of outputs 1 and 2 rotated together by 2 pi j k / 25; then quarter forms over j
// of the sums, and of the rotated cosine parts and sine parts apart, joined as C = A_c - B_s and
// S = A_s + B_c.
template <class V>
ZOR_INLINE Rows<V, 25> twenty_five(const Rows<V, 25>& x) {
  Rows<Parts<V, 5>, 5> first;
  ZOR_UNROLL
  for (int j = 0; j < 5; ++j) {
    first[j] = quarter_five<V>({x[j], x[j + 5], x[j + 10], x[j + 15], x[j + 20]});
  }
  Rows<V, 25> y;
  const Parts<V, 5> sums =
      quarter_five<V>({first[0][0], first[1][0], first[2][0], first[3][0], first[4][0]});
  const Rows<V, 5> sum_outputs = butterflies::finish_parts<backward>(sums);
  ZOR_UNROLL
  for (int m = 0; m < 5; ++m) y[5 * m] = sum_outputs[m];
  ZOR_UNROLL
  for (int k = 1; k <= 2; ++k) {
    Rows<V, 5> cosines, sines;
    ZOR_UNROLL
    for (int j = 0; j < 5; ++j) {
      const V a = first[j][k], b = first[j][5 - k];
      if (j == 0) {
        cosines[j] = a, sines[j] = b;
      } else {
        const butterflies::Angle<double> w = butterflies::root_of_unity(j * k, 25);
        cosines[j] = times(w.cosine, a) - times(w.sine, b);
        sines[j] = times(w.sine, a) + times(w.cosine, b);
      }
    }
    const Parts<V, 5> a = quarter_five(cosines), b = quarter_five(sines);
    // Output k + 5 m from the cosine part C and the sine part S; output 25 - k - 5 m their
    // conjugate pair. Frequency m of a quarter form has its sine part at slot 5 - m, negated
    // beyond 2.
    ZOR_UNROLL
    for (int m = 0; m < 5; ++m) {
      const int fold = m <= 2 ? m : 5 - m;
      V cosine, sine;
      if (m == 0) {
        cosine = a[0], sine = b[0];
      } else if (m <= 2) {
        cosine = a[fold] - b[5 - fold], sine = a[5 - fold] + b[fold];
      } else {
        cosine = a[fold] + b[5 - fold], sine = b[fold] - a[5 - fold];
      }
      const V turned = butterflies::quarter_turn<backward>(sine);
      y[k + 5 * m] = cosine + turned;
      y[25 - k - 5 * m] = cosine - turned;
    }
  }
  return y;
}

// The network of radix R.
template <int R, class V>
ZOR_INLINE Rows<V, R> network(const Rows<V, R>& x) {
  if constexpr (R == 3 || R == 5 || R == 7 || R == 11) {
    return pairs(x);
  } else if constexpr (R == 4) {
    return butterflies::four_point<backward>(x[0], x[1], x[2], x[3]);
  } else if constexpr (R == 6 || R == 14) {
    // L1 = R / 2 pair forms over (j + 2 i), then R / 2 two-point steps.
    constexpr int half = R / 2;
    return butterflies::prime_factor<half, 2>(
        x, [](auto, const Rows<V, half>& group) ZOR_INLINED { return pairs(group); },
        [](const Rows<V, 2>& column)
            ZOR_INLINED { return butterflies::two_point(column[0], column[1]); });
  } else if constexpr (R == 10) {
    // Five two-point steps; the sums in pair form, the differences in quarter form.
    return butterflies::prime_factor<2, 5>(
        x,
        [](auto, const Rows<V, 2>& group)
            ZOR_INLINED { return butterflies::two_point(group[0], group[1]); },
        [](auto k, const Rows<V, 5>& column) ZOR_INLINED {
          if constexpr (k == 0) {
            return pairs(column);
          } else {
            return butterflies::finish_parts<backward>(quarter_five(column));
          }
        });
  } else if constexpr (R == 12 || R == 20) {
    // Four-point steps over (j + (R / 4) i), then pair forms.
    constexpr int quarter = R / 4;
    return butterflies::prime_factor<4, quarter>(
        x,
        [](auto, const Rows<V, 4>& group) ZOR_INLINED {
          return butterflies::four_point<backward>(group[0], group[1], group[2], group[3]);
        },
        [](const Rows<V, quarter>& column) ZOR_INLINED { return pairs(column); });
  } else if constexpr (R == 15) {
    return butterflies::prime_factor<3, 5>(
        x, [](auto, const Rows<V, 3>& group) ZOR_INLINED { return pairs(group); },
        [](const Rows<V, 5>& column)
            ZOR_INLINED { return butterflies::finish_parts<backward>(quarter_five(column)); });
  } else if constexpr (R == 8 || R == 9) {
    // Decimation in frequency: L1-point steps over x_(j + L2 m), output k of step j times
    // w^(jk), then L2-point steps across; w^(N/4) is an exact turn.
    constexpr int first = R == 8 ? 2 : 3, second = R / first;
    const auto step = [](const auto& column) ZOR_INLINED {
      if constexpr (std::tuple_size_v<std::decay_t<decltype(column)>> == 2) {
        return butterflies::two_point(column[0], column[1]);
      } else if constexpr (std::tuple_size_v<std::decay_t<decltype(column)>> == 4) {
        return butterflies::four_point<backward>(column[0], column[1], column[2], column[3]);
      } else {
        return pairs(column);
      }
    };
    return butterflies::cooley_tukey<first, second>(
        x, step,
        [](int j, int k, V z) ZOR_INLINED {
          return 4 * j * k == R ? butterflies::quarter_turn<backward>(z) : rotate<R>(z, j * k);
        },
        step);
  } else if constexpr (R == 13) {
    return butterflies::finish_parts<backward>(
        butterflies::thirteen_by_gauss_sums<butterflies::gauss_sums_of_w13>(x));
  } else if constexpr (R == 16) {
    return sixteen(x);
  } else {
    static_assert(R == 25);
    return twenty_five(x);
  }
}

}  // namespace backward_radix
}  // namespace ZOR_VARIANT
}  // namespace zor::dft
