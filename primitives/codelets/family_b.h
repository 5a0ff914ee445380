// The split complex transforms of lengths 3 to 15 that are not powers of two.
//
// The schemes of the interleaved codelets on scalar split values: symmetric pairs for the primes,
// prime-factor maps for 6, 10, 12, 14 and 15, and 3 x 3 with twiddles for 9. A scaled transform
// scales its first stage: the pair sums and differences and the centre of every group.
#pragma once

#include "butterflies/prime_factor.h"
#include "butterflies/split.h"
#include "butterflies/symmetric_pairs.h"
#include "primitives/codelets/complex_traits.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

using butterflies::Chain;
using butterflies::Order;
using butterflies::Rows;
using butterflies::Sign;
using butterflies::Unscaled;
namespace schedule = butterflies::schedule;

// What a precision and a variant change in these transforms. The transforms take it as their
// traits; whether they fuse is the compiling variant's, so a fusing variant can run the orders of
// the other fusing one.
template <class T, Variant V = this_variant>
struct FamilyB {
  static constexpr bool fuses = simd::fuses;
  static constexpr bool single = std::is_same_v<T, float>;
  // The forms of SSE double, which single precision takes on every variant: the real backward 3
  // forms its cosine sum as x_0 - Re X_1, without a product by -1/2, and the real column 0 of 15
  // (but in SSE single, which conjugates X_10) the sine term of X_5 on the difference of its
  // later groups the other way round.
  static constexpr bool sse_forms = single || V >= Variant::v4;
  // Fusing single precision: the real transforms take the orders of split data, and a doubled
  // real part that feeds an output directly enters as a product by 2 fused into the sum.
  static constexpr bool real_as_split = fuses && single;
  static constexpr bool fused_doubling = fuses && single;
  // AVX2 single 9 spreads some products by a sine over the two terms of the value they rotate;
  // its real 9, in both precisions, takes G.re forward (unscaled) with the sine product fused, and
  // B_2.im backward with the sine product spread.
  static constexpr bool nine_spread = single && V == Variant::v2;
  static constexpr bool real_nine_spread = V == Variant::v2;
  // The real forward 6 of SSE4.2 and SSSE3 double and of the fusing and AVX single transforms
  // takes the sine term of its odd group on x_1 - x_5, the other way round from the split
  // transforms.
  static constexpr bool real_six_odd_reversed =
      single ? V <= Variant::v3 : V == Variant::v4 || V == Variant::v5;
  // SSE single and SSE2 double write their transforms as A_k -+ i B_k over the sines, and store
  // a conjugate with its imaginary part negated. The others sum the negated sines of the split
  // primes, X_k = A_k + sign i U_k with U_k the sum of -sin(2 pi jk / p) d_j, and their real
  // forward transforms store a conjugated difference as the difference the other way round: in
  // 6, 10 and 14 where the groups subtract, at output 2 of the later columns of 12 and 15 and at
  // X2 of 9, negated there where it is stored as it is.
  static constexpr bool sums_sines =
      single ? V == Variant::v4 || V == Variant::v5 : V == Variant::v6;
  static constexpr bool split_negated_sines = !sums_sines;
  static constexpr bool mirrors_swapped = !sums_sines;
  // Whether output pair k of a real group of length p in a real backward transform, whose
  // element j is bin stride j + ..., sums the negated sines of its bins as they come. SSE single
  // takes the sums of its own order of outputs, k / stride mod p, whose first half it forms so.
  // Elsewhere the first groups do; the odd group of 6, 10 and 14 only on AVX-512, AVX2 and AVX
  // double, the others turning its sine sums on its unconjugated bins.
  static constexpr bool real_backward_negated(int p, int stride, int k, bool odd_group) {
    if (single && sums_sines) {
      int inverse = 1;
      while (inverse * stride % p != 1) ++inverse;
      return k * inverse % p <= p / 2;
    }
    return !odd_group || (!single && V <= Variant::v3);
  }
  // The forms of SSE double in the real backward 12 and 15, which the other double transforms
  // but SSE2's and the AVX-512, AVX2 and AVX single ones share: the complex group holds X1 and
  // X5 (12) or X7, X4 and X1 (15), not their conjugates, and 12 takes the sine term of its
  // imaginary parts on Im X5 - Im X1. SSE single forms that group of 12 too, SSE2 the conjugate
  // group throughout.
  static constexpr bool sse_double_forms = single ? V <= Variant::v3 : V <= Variant::v5;
  static constexpr bool real_backward_twelve_unconjugated = V != Variant::v6;
};

// The orders of the split transforms. Cosine sums run from the centre over the pairs in
// ascending order, sine sums in ascending order (rounding every product) or from pair 2 (fusing);
// a lone sine term is rounded.
namespace split_orders {

constexpr Order from_centre_ascending(int p) {
  return butterflies::order({schedule::ascending(0, (p - 1) / 2)});
}

// The fused orders of length 13, which differ between real and imaginary parts from k = 2 on:
// a chain from the centre and one from the rounded product of its first pair.
constexpr Order thirteen(bool cosine, bool imaginary, int k) {
  constexpr int cosines[2][7][2][4] = {{{},
                                        {{0, 1, 3, 5}, {2, 4, 6}},
                                        {{0, 1, 4, 3}, {2, 5, 6}},
                                        {{0, 1, 4, 2}, {3, 5, 6}},
                                        {{0, 3, 4, 5}, {1, 2, 6}},
                                        {{0, 2, 1, 4}, {3, 5, 6}},
                                        {{0, 2, 3, 1}, {4, 5, 6}}},
                                       {{},
                                        {{0, 1, 3, 5}, {2, 4, 6}},
                                        {{0, 6, 5, 4}, {1, 2, 3}},
                                        {{0, 4, 1, 6}, {5, 3, 2}},
                                        {{0, 3, 4, 2}, {6, 1, 5}},
                                        {{0, 5, 2, 1}, {3, 6, 4}},
                                        {{0, 2, 6, 3}, {4, 5, 1}}}};
  constexpr int sines[2][7][2][3] = {{{},
                                      {{5, 3, 2}, {6, 4, 1}},
                                      {{4, 5, 1}, {3, 2, 6}},
                                      {{6, 1, 5}, {2, 3, 4}},
                                      {{2, 4, 6}, {5, 1, 3}},
                                      {{1, 2, 3}, {4, 6, 5}},
                                      {{3, 6, 4}, {1, 5, 2}}},
                                     {{},
                                      {{6, 4, 1}, {5, 3, 2}},
                                      {{5, 6, 2}, {4, 3, 1}},
                                      {{6, 1, 5}, {3, 4, 2}},
                                      {{4, 3, 2}, {5, 1, 6}},
                                      {{6, 1, 3}, {4, 5, 2}},
                                      {{6, 1, 2}, {5, 3, 4}}}};
  const int part = imaginary ? 1 : 0;
  if (cosine) {
    const auto& c = cosines[part][k];
    return butterflies::order({butterflies::chain({c[0][0], c[0][1], c[0][2], c[0][3]}),
                               butterflies::chain({c[1][0], c[1][1], c[1][2]})});
  }
  const auto& c = sines[part][k];
  return butterflies::order({butterflies::chain({c[0][0], c[0][1], c[0][2]}),
                             butterflies::chain({c[1][0], c[1][1], c[1][2]})});
}

}  // namespace split_orders

// The AVX-512 and AVX2 orders: first groups and the groups after them, scaled or not; length 13
// by real or imaginary part. `scaled_centre` is the scale times the unscaled centre.
template <bool Scaled, bool FirstGroup, bool Imaginary = false>
struct SplitFused {
  static constexpr int s_x0 = butterflies::scaled_centre;
  // 13 in three chains of pairs; the others from the centre ascending, but where scaled.
  static constexpr Order fused_centre(int p, Order (*scaled)(int)) {
    using butterflies::chain;
    if (p == 13) return butterflies::order({chain({0, 1}), chain({2, 3}), chain({4, 5, 6})});
    return Scaled ? scaled(p) : split_orders::from_centre_ascending(p);
  }
  static constexpr Order centre(int p) { return fused_centre(p, scaled_order); }
  static constexpr Order scaled_order(int p) {
    using butterflies::chain;
    using butterflies::order;
    switch (p) {
      case 3: return order({chain({1, s_x0})});
      case 5:
        return FirstGroup ? order({chain({1}), chain({2, s_x0})})
                          : order({chain({1, s_x0}), chain({2})});
      case 7:
        return FirstGroup ? order({chain({1, s_x0}), chain({2, 3})})
                          : order({chain({2, s_x0}), chain({1, 3})});
      default: return order({chain({2, 3}), chain({4, 5}), chain({1, s_x0})});
    }
  }
  static constexpr Order cosine(int p, int k) {
    if (p == 13) return split_orders::thirteen(true, Imaginary, k);
    if (Scaled && !FirstGroup) return schedule::from_centre_by_cosine(p, k);
    return split_orders::from_centre_ascending(p);
  }
  static constexpr Order sine(int p, int k) {
    if (p == 13) return split_orders::thirteen(false, Imaginary, k);
    return schedule::second_pair_first(p, k);
  }
  static constexpr bool lone_sine_unrounded = false;
};

// The AVX and SSE orders: every product rounded, every sum from left to right; the later groups
// of a scaled prime-factor transform add their centre last.
template <bool Scaled, bool FirstGroup, bool Imaginary = false>
struct SplitChains {
  static constexpr bool centre_last = Scaled && !FirstGroup;
  static constexpr Order centre(int p) {
    return centre_last ? schedule::pairs_then_centre(p) : split_orders::from_centre_ascending(p);
  }
  static constexpr Order cosine(int p, int k) {
    return centre_last ? schedule::products_then_centre(p, k)
                       : split_orders::from_centre_ascending(p);
  }
  static constexpr Order sine(int p, int k) { return schedule::ascending_sine(p, k); }
  static constexpr bool lone_sine_unrounded = false;
};

template <bool Fuses, bool Scaled, bool FirstGroup, bool Imaginary = false>
using SplitSchedule = std::conditional_t<Fuses, SplitFused<Scaled, FirstGroup, Imaginary>,
                                         SplitChains<Scaled, FirstGroup, Imaginary>>;

template <bool Negated, class Schedule>
using SineSums = std::conditional_t<Negated, butterflies::NegatedSines<Schedule>, Schedule>;

// A prime of a first stage, or of a second stage (unscaled, in the order of a first group); with
// NegatedSines it sums the negated sines, U_k = -B_k, and takes X_k = A_k - sign i U_k.
template <bool Fuses, Sign S, bool FirstGroup, int P, bool NegatedSines = false, class V,
          class Scale>
ZOR_INLINE Rows<V, P> split_prime(const Rows<V, P>& x, Scale scale) {
  constexpr bool scaled = !std::is_same_v<Scale, Unscaled>;
  const auto folded = [&]() ZOR_INLINED {
    if constexpr (scaled) {
      return butterflies::fold<P>(x, V::Part::broadcast(scale));
    } else {
      return butterflies::fold<P>(x);
    }
  }();
  constexpr Sign turn = NegatedSines ? butterflies::opposite(S) : S;
  using Schedule = SineSums<NegatedSines, SplitSchedule<Fuses, scaled, FirstGroup>>;
  const auto spectrum = butterflies::symmetric_pairs<Schedule>(folded);
  if constexpr (P == 13 && Fuses) {
    // The real parts from one order and the imaginary parts from another.
    using ScheduleIm = SineSums<NegatedSines, SplitSchedule<Fuses, scaled, FirstGroup, true>>;
    auto imaginary = butterflies::symmetric_pairs<ScheduleIm>(folded);
    auto merged = spectrum;
    ZOR_UNROLL
    for (int k = 0; k <= 6; ++k) {
      merged.cosine[k].im = imaginary.cosine[k].im;
      merged.sine[k].im = imaginary.sine[k].im;
    }
    return butterflies::finish<turn>(merged);
  } else {
    return butterflies::finish<turn>(spectrum);
  }
}

// How a rotation of 9 by (co, ns), ns the negated sine, forms one part of Z = Y (co - i ns).
// `mixed` fuses the product with Y.re (forward) or the cosine products (backward), and rounds
// the other; `spread` takes the sine product of the other part as its two terms m and +-u, the
// one of u rounded or fused first; `spread_raw` does so on a Y.im whose half-sum takes the raw
// centre of its column times the scale; `cosine_fused` fuses the cosine product of Z.im.
enum class NinthForm { mixed, spread, spread_raw, cosine_fused };

struct NinthRotation {
  NinthForm re;
  NinthForm im;
};

// The rotations of Q_1, R_1, Q_2, R_2 (column 1 and 2 outputs 1 and 2), and which parts of rows 1
// and 2 take their half-sum c3 Q + (c3 R + P) in place of c3 (Q + R) + P.
struct NinthForms {
  NinthRotation rotations[2][2];  // [output - 1][column - 1]
  bool spread_rows[2][2];         // [row - 1][imaginary]
};

constexpr NinthForms ninth_forms(bool scaled, Sign sign) {
  using enum NinthForm;
  if (!scaled) {
    return {{{{spread, spread}, {spread, spread}}, {{mixed, spread}, {mixed, spread}}},
            {{true, true}, {true, false}}};
  }
  const NinthForm q1 = sign == butterflies::forward ? cosine_fused : mixed;
  return {{{{mixed, q1}, {spread, spread_raw}}, {{mixed, mixed}, {mixed, spread_raw}}}, {}};
}

// A 3-point column or row of 9 with its half-sum m and its rounded sine term u = ns3 d kept,
// for the rotations that take them apart.
template <class V>
struct NinthThree {
  Rows<V, 3> y;
  V m;
  V u;
  V sum;  // the pair sum, scaled where the column is
};

template <Sign S, class V, class Scale>
ZOR_INLINE NinthThree<V> ninth_three(const Rows<V, 3>& a, Scale scale,
                                     const bool spread_half_sum[2] = nullptr) {
  using W = typename V::Part;
  using T = typename W::Scalar;
  constexpr T c3 = butterflies::PrimeRoots<T, 3>::cosine[1];
  constexpr T ns3 = -butterflies::PrimeRoots<T, 3>::sine[1];
  NinthThree<V> out;
  const V sum = a[1] + a[2];
  const V difference = a[1] - a[2];
  if constexpr (std::is_same_v<Scale, Unscaled>) {
    out.sum = sum;
    out.y[0] = sum + a[0];
    out.m = c3 * sum + a[0];
    if (spread_half_sum) {
      // Only rows spread: c3 a_1 + (c3 a_2 + a_0).
      if (spread_half_sum[0]) out.m.re = c3 * a[1].re + (c3 * a[2].re + a[0].re);
      if (spread_half_sum[1]) out.m.im = c3 * a[1].im + (c3 * a[2].im + a[0].im);
    }
    out.u = rounded(ns3 * difference);
  } else {
    const W factor = W::broadcast(scale);
    out.sum = rounded(factor * sum);
    const V centre = rounded(factor * a[0]);
    out.y[0] = factor * a[0] + out.sum;
    out.m = c3 * out.sum + centre;
    out.u = rounded(ns3 * rounded(factor * difference));
  }
  // Forward y_1 = (m.re - u.im, m.im + u.re), y_2 = (m.re + u.im, m.im - u.re); backward the
  // other way round.
  const V turned{out.u.im, -out.u.re};
  out.y[S == butterflies::forward ? 1 : 2] = out.m - turned;
  out.y[S == butterflies::forward ? 2 : 1] = out.m + turned;
  return out;
}

// Output `k` of column `c` rotated by (co, ns); `raw_centre` is element c of the input.
template <Sign S, class V, class Scale>
ZOR_INLINE V ninth_rotation(const NinthThree<V>& column, int k, NinthRotation form,
                            typename V::Part::Scalar co, typename V::Part::Scalar ns, V raw_centre,
                            Scale scale) {
  using W = typename V::Part;
  using T = typename W::Scalar;
  constexpr bool forward = S == butterflies::forward;
  const V y = column.y[k];
  const V m = column.m;
  const V u = column.u;
  // Y.im = m.im + u.re, or m.im - u.re, and Y.re = m.re -+ u.im.
  const bool adds_u_re = (k == 1) == forward;
  V z;
  if (form.re == NinthForm::spread) {
    // ns Y.im as ns m.im +- ns u.re, the second rounded first.
    const W t = co * y.re - rounded(ns * u.re);
    z.re = forward ? t - ns * m.im : ns * m.im + t;
  } else {
    z.re = forward ? co * y.re - rounded(ns * y.im) : co * y.re + rounded(ns * y.im);
  }
  if (form.im == NinthForm::spread || form.im == NinthForm::spread_raw) {
    W y_im = y.im;
    if constexpr (!std::is_same_v<Scale, Unscaled>) {
      if (form.im == NinthForm::spread_raw) {
        constexpr T c3 = butterflies::PrimeRoots<T, 3>::cosine[1];
        const W factor = W::broadcast(scale);
        const W centre = adds_u_re ? factor * raw_centre.im + u.re : factor * raw_centre.im - u.re;
        y_im = c3 * column.sum.im + centre;
      }
    }
    // ns Y.re as ns m.re -+ ns u.im around the rounded co Y.im.
    const W p = rounded(co * y_im);
    const bool subtracts_u_im = adds_u_re;  // Y.re = m.re - u.im with Y.im = m.im + u.re
    if (forward) {
      z.im = subtracts_u_im ? ns * m.re - (ns * u.im - p) : ns * m.re + (ns * u.im + p);
    } else {
      z.im = subtracts_u_im ? (ns * u.im + p) - ns * m.re : -rounded(ns * m.re) - (ns * u.im - p);
    }
  } else if (form.im == NinthForm::cosine_fused) {
    z.im = forward ? co * y.im + rounded(ns * y.re) : co * y.im - rounded(ns * y.re);
  } else {
    z.im = forward ? ns * y.re + rounded(co * y.im) : co * y.im - rounded(ns * y.re);
  }
  return z;
}

// 3 x 3 with the rotations and row half-sums of `ninth_forms`.
template <Sign S, class V, class Scale>
ZOR_INLINE Rows<V, 9> nine_spread(const Rows<V, 9>& x, Scale scale) {
  using T = typename V::Part::Scalar;
  using Roots = butterflies::NinthRoots<T>;
  constexpr NinthForms forms = ninth_forms(!std::is_same_v<Scale, Unscaled>, S);
  Rows<NinthThree<V>, 3> columns;
  ZOR_UNROLL
  for (int c = 0; c < 3; ++c)
    columns[c] = ninth_three<S>(Rows<V, 3>{x[c], x[c + 3], x[c + 6]}, scale);
  Rows<V, 9> y;
  ZOR_UNROLL
  for (int k = 0; k < 3; ++k) {
    Rows<V, 3> row{columns[0].y[k], columns[1].y[k], columns[2].y[k]};
    if (k > 0) {
      ZOR_UNROLL
      for (int c = 1; c < 3; ++c) {
        const int e = c * k;  // w^(ck), e = 1, 2 or 4
        row[c] = ninth_rotation<S>(columns[c], k, forms.rotations[k - 1][c - 1], Roots::cosine[e],
                                   -Roots::sine[e], x[c], scale);
      }
    }
    const NinthThree<V> out =
        ninth_three<S>(row, Unscaled{}, k > 0 ? forms.spread_rows[k - 1] : nullptr);
    y[k] = out.y[0], y[k + 3] = out.y[1], y[k + 6] = out.y[2];
  }
  return y;
}

template <class Traits, Sign S, int N, class V, class Scale>
ZOR_INLINE Rows<V, N> split_network(const Rows<V, N>& x, Scale scale) {
  using Value = V;
  constexpr bool fuses = simd::fuses;
  constexpr bool negated = Traits::split_negated_sines;
  if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    return split_prime<fuses, S, true, N, negated>(x, scale);
  } else if constexpr (N == 9 && Traits::nine_spread) {
    return nine_spread<S>(x, scale);
  } else if constexpr (N == 9) {
    const auto twiddle_by = [](int j, int k, Value z) ZOR_INLINED {
      using Roots = butterflies::NinthRoots<typename V::Scalar>;
      return butterflies::twiddle<butterflies::TwiddleOrder::mixed, S>(z, Roots::cosine[j * k],
                                                                       Roots::sine[j * k]);
    };
    return butterflies::cooley_tukey<3, 3>(
        x,
        [&](const Rows<Value, 3>& column) { return split_prime<fuses, S, true, 3>(column, scale); },
        twiddle_by,
        [](const Rows<Value, 3>& row) { return split_prime<fuses, S, true, 3>(row, Unscaled{}); });
  } else {
    constexpr int first = N == 12 ? 3 : N == 15 ? 5 : N / 2;
    constexpr int second = N / first;
    // Only the groups of 5 and 7 after the first take other orders.
    const auto groups = [&](auto g, const Rows<Value, first>& group) ZOR_INLINED {
      constexpr bool first_group = g == 0 || first == 3;
      return split_prime<fuses, S, first_group, first, Traits::split_negated_sines>(group, scale);
    };
    const auto columns = [](const Rows<Value, second>& column) ZOR_INLINED {
      if constexpr (second == 2) {
        return butterflies::two_point(column[0], column[1]);
      } else if constexpr (second == 3) {
        return split_prime<fuses, S, true, 3>(column, Unscaled{});
      } else {
        return butterflies::four_point<S>(column[0], column[1], column[2], column[3]);
      }
    };
    return butterflies::prime_factor<first, second>(x, groups, columns);
  }
}

// A whole transform of a length that is not a power of two; `scale` is a scalar or Unscaled.
template <class Traits, Sign S, int N, class T, class Scale>
ZOR_INLINE void split_small_transform(const T* src_re, const T* src_im, T* dst_re, T* dst_im,
                                      Scale scale) {
  split_scalars<N>(src_re, src_im, dst_re, dst_im, [&](const auto& x) ZOR_INLINED {
    return split_network<Traits, S, N>(x, scale);
  });
}

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
