// Lengths 8, 16 and 32 on split values, where a turn by i moves no data: the eighth roots taken by
// a sum and a difference before their products by sqrt(1/2), the other roots by a rounded sine
// product and a fused cosine one.
#pragma once

#include "butterflies/roots.h"
#include "butterflies/split.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

// How the odd outputs of 8 take their roots: `split_radix` turns d1 +- rho d3 by w and w^3, the
// product of the imaginary part rounded and that of the real part fused into both sums;
// `in_time` runs two 4-point transforms and rounds sqrt(1/2) times both parts of O_1 and O_3
// before their sums; `in_time_fused` turns O_1 and O_3 as split radix turns its pairs.
enum class EightForm { split_radix, in_time, in_time_fused };

namespace detail {

// w z and w^3 z for w = sqrt(1/2) (1 + rho), rho = sign i, with p the rounded product h Im z.
template <Sign S, class W>
ZOR_INLINE Split<W> times_first_eighth(Split<W> z, typename W::Scalar h) {
  const W p = rounded(h * z.im);
  if constexpr (S == forward) {
    return {h * z.re + p, p - h * z.re};
  } else {
    return {h * z.re - p, h * z.re + p};
  }
}

template <Sign S, class W>
ZOR_INLINE Split<W> times_third_eighth(Split<W> z, typename W::Scalar h) {
  const typename W::Scalar g = -h;
  const W p = rounded(g * z.im);
  if constexpr (S == forward) {
    return {g * z.re - p, g * z.re + p};
  } else {
    return {g * z.re + p, p - g * z.re};
  }
}

// w^2 and w^6 of 16 (w^4 and w^12 of 32): the sum and the difference of the parts, each times
// sqrt(1/2) or its negative. Forward w^2 z = h (re + im, im - re), w^6 z = -h (re - im, re + im);
// backward w^2 z = h (re - im, re + im), w^6 z = -h (re + im, im - re).
template <Sign S, bool Sixth, class W>
ZOR_INLINE Split<W> eighth_root_parts(Split<W> z) {
  // The sum first, then the difference, in the order of the output parts.
  if constexpr (S == forward) {
    return Sixth ? Split<W>{z.re - z.im, z.re + z.im} : Split<W>{z.re + z.im, z.im - z.re};
  } else {
    return Sixth ? Split<W>{z.re + z.im, z.im - z.re} : Split<W>{z.re - z.im, z.re + z.im};
  }
}

template <Sign S, bool Sixth, class W>
ZOR_INLINE SplitProduct<W> eighth_root(Split<W> z) {
  using T = typename W::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  return (Sixth ? -h : h) * eighth_root_parts<S, Sixth>(z);
}

// (t0 + t2) +- (t1 + t3) and (t0 - t2) +- rho (t1 - t3), where t1 or t2 may be a product of h
// that the sums fuse.
template <Sign S, class W, class Second, class Third>
ZOR_INLINE Rows<Split<W>, 4> four_point_of(Split<W> t0, Second t1, Third t2, Split<W> t3) {
  const Split<W> u0 = t0 + t2, u1 = t0 - t2;
  const Split<W> v0 = t1 + t3, v1 = quarter_turn<S>(t1 - t3);
  return {u0 + v0, u1 + v1, u0 - v0, u1 - v1};
}

}  // namespace detail

// 8 by one radix-2 step in frequency and two 4-point transforms, or in time.
template <EightForm Form, Sign S, class W>
ZOR_INLINE Rows<Split<W>, 8> eight_point(const Rows<Split<W>, 8>& x) {
  using T = typename W::Scalar;
  using V = Split<W>;
  constexpr T h = OctantRoots<T>::cosine[8];
  Rows<V, 8> y;
  if constexpr (Form == EightForm::split_radix) {
    Rows<V, 4> s, d;
    ZOR_UNROLL
    for (int k = 0; k < 4; ++k) s[k] = x[k] + x[k + 4], d[k] = x[k] - x[k + 4];
    const Rows<V, 4> even = four_point<S>(s[0], s[1], s[2], s[3]);
    const V turned3 = quarter_turn<S>(d[3]), turned2 = quarter_turn<S>(d[2]);
    const V z = d[1] + turned3, z3 = d[1] - turned3;
    const V u = d[0] + turned2, u3 = d[0] - turned2;
    const V w = detail::times_first_eighth<S>(z, h);
    const V w3 = detail::times_third_eighth<S>(z3, h);
    y = {even[0], u + w, even[1], u3 + w3, even[2], u - w, even[3], u3 - w3};
  } else {
    const Rows<V, 4> even = four_point<S>(x[0], x[2], x[4], x[6]);
    Rows<V, 4> odd = four_point<S>(x[1], x[3], x[5], x[7]);
    if constexpr (Form == EightForm::in_time_fused) {
      odd[1] = detail::times_first_eighth<S>(odd[1], h);
      odd[3] = detail::times_third_eighth<S>(odd[3], h);
    } else {
      const V p = rounded(h * odd[1]);
      const V q = rounded(-h * odd[3]);
      if constexpr (S == forward) {
        odd[1] = {p.re + p.im, p.im - p.re};
        odd[3] = {q.re - q.im, q.re + q.im};
      } else {
        odd[1] = {p.re - p.im, p.re + p.im};
        odd[3] = {q.re + q.im, q.im - q.re};
      }
    }
    odd[2] = quarter_turn<S>(odd[2]);
    ZOR_UNROLL
    for (int k = 0; k < 4; ++k) y[k] = even[k] + odd[k], y[k + 4] = even[k] - odd[k];
  }
  return y;
}

// The twiddle w^e of 32 on a split value, e = jk in 32nds of a turn, 0 < e < 32 and e != 8:
// the eighth roots by their parts, the others by a rounded sine product and a fused cosine one.
template <Sign S, int E, class W>
ZOR_INLINE Split<W> thirty_second_root(Split<W> z) {
  using T = typename W::Scalar;
  if constexpr (E == 4 || E == 12) {
    return rounded(detail::eighth_root < S, E == 12 > (z));
  } else {
    constexpr Angle<T> root = root_of_64<T>(2 * E);
    return twiddle<TwiddleOrder::cosine_fused, S>(z, root.cosine, root.sine);
  }
}

// 16 = 4 x 4 in time: 4-point transforms of the rows g, g + 4, g + 8, g + 12, the twiddles
// w^(g t), and 4-point transforms across the groups into rows t, t + 4, t + 8, t + 12. Backward,
// where `fuses_eighths`, the products by sqrt(1/2) of group 2 at t = 1 and 3 fuse into its sums
// with group 0, and those of group 1 at t = 2 into its sums with group 3.
template <Sign S, bool FusesEighths, class W>
ZOR_INLINE Rows<Split<W>, 16> sixteen_point_by_fours(const Rows<Split<W>, 16>& x) {
  using V = Split<W>;
  Rows<Rows<V, 4>, 4> y;
  ZOR_UNROLL
  for (int g = 0; g < 4; ++g) y[g] = four_point<S>(x[g], x[g + 4], x[g + 8], x[g + 12]);
  Rows<V, 16> out;
  const auto store = [&](int t, const Rows<V, 4>& z) ZOR_INLINED {
    ZOR_UNROLL
    for (int p = 0; p < 4; ++p) out[t + 4 * p] = z[p];
  };
  constexpr bool fuse = FusesEighths && S == backward;
  store(0, four_point<S>(y[0][0], y[1][0], y[2][0], y[3][0]));
  unrolled<3>([&](auto at) ZOR_INLINED {
    constexpr int t = at + 1;
    if constexpr (t == 2 && fuse) {
      store(2, detail::four_point_of<S>(y[0][2], detail::eighth_root<S, false>(y[1][2]),
                                        quarter_turn<S>(y[2][2]),
                                        rounded(detail::eighth_root<S, true>(y[3][2]))));
    } else if constexpr (t == 2) {
      store(2,
            detail::four_point_of<S>(y[0][2], thirty_second_root<S, 4>(y[1][2]),
                                     quarter_turn<S>(y[2][2]), thirty_second_root<S, 12>(y[3][2])));
    } else if constexpr (fuse) {
      store(t, detail::four_point_of<S>(y[0][t], thirty_second_root<S, 2 * t>(y[1][t]),
                                        detail::eighth_root < S, t == 3 > (y[2][t]),
                                        thirty_second_root<S, 6 * t>(y[3][t])));
    } else {
      store(t, detail::four_point_of<S>(y[0][t], thirty_second_root<S, 2 * t>(y[1][t]),
                                        thirty_second_root<S, 4 * t>(y[2][t]),
                                        thirty_second_root<S, 6 * t>(y[3][t])));
    }
  });
  return out;
}

// 32 = 4 x 8 in time: 4-point transforms of the rows k, k + 8, k + 16, k + 24, the twiddles
// w^(jk), and 8-point transforms of the form `Form` across them into rows j, j + 4, ... j + 28.
template <EightForm Form, Sign S, class W>
ZOR_INLINE Rows<Split<W>, 32> thirty_two_point_by_four_eights(const Rows<Split<W>, 32>& x) {
  using V = Split<W>;
  Rows<Rows<V, 4>, 8> a;
  ZOR_UNROLL
  for (int k = 0; k < 8; ++k) a[k] = four_point<S>(x[k], x[k + 8], x[k + 16], x[k + 24]);
  Rows<V, 32> out;
  unrolled<4>([&](auto j) ZOR_INLINED {
    Rows<V, 8> t;
    unrolled<8>([&](auto k) ZOR_INLINED {
      constexpr int e = j * k;
      if constexpr (e == 0) {
        t[k] = a[k][j];
      } else if constexpr (e == 8) {
        t[k] = quarter_turn<S>(a[k][j]);
      } else {
        t[k] = thirty_second_root<S, e>(a[k][j]);
      }
    });
    const Rows<V, 8> z = eight_point<Form, S>(t);
    ZOR_UNROLL
    for (int q = 0; q < 8; ++q) out[j + 4 * q] = z[q];
  });
  return out;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
