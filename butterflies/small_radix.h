// The transform of any length from 2 to 16 on one kind of value, for the frames that take the
// radix as a template argument: powers of two by their radix-2 and radix-4 networks, primes by
// their symmetric pairs, 9 as 3 x 3 and the other composites by their coprime factors. A recipe
// names the order of the prime sums and the networks of 8 and 16, which round differently.
#pragma once

#include "butterflies/power_of_two.h"
#include "butterflies/prime_factor.h"
#include "butterflies/split.h"
#include "butterflies/symmetric_pairs.h"

namespace zor::butterflies {

// How a transform of 8 points forms its products by sqrt(1/2).
enum class EightPoint {
  // Two radix-4 halves; the odd half's differences meet sqrt(1/2) combined, in h (P + Q) and
  // h (P - Q), with sqrt(1/2) one unit low in double.
  by_halves,
  // sqrt(1/2) times the differences x1 - x5 and x3 - x7 before they are combined (by 1 - i and
  // 1 + i), with the nearest sqrt(1/2).
  half_root,
  // Two radix-4 halves, the odd half times exp(-+2 pi i k / 8) for every k as a complex product of
  // the stored root, trivial ones included.
  full_twiddles,
  // h d1 and h d3 rounded; p = h d1 - h d3 and q = h d1 + h d3 join d0 and d2 before they are
  // combined by -+i.
  halves_into_differences,
  // h d1 and h d3 rounded; the odd half's twiddled outputs 1 and 3, p -+ i q and -p -+ i q, are
  // formed whole and then added to and subtracted from the even half.
  twiddled_odd_half,
};

// How a transform of 16 points forms its inner twiddles.
enum class SixteenPoint {
  // 4 x 4 with the twiddles of rows and columns 1 to 3, W16^4 an exact turn.
  twiddled,
  // 24 products by real constants, taken on the differences before they are combined.
  real_coefficients,
  // 4 x 4 with every twiddle of rows 1 to 3 a complex product of the stored root, trivial ones
  // included.
  full_twiddles,
};

// The prime sums in the order of `Schedule`, and the networks of 8 and 16.
template <class Schedule, EightPoint Eight, SixteenPoint Sixteen>
struct Recipe {
  using Primes = Schedule;
  static constexpr EightPoint eight = Eight;
  static constexpr SixteenPoint sixteen = Sixteen;
};

inline namespace ZOR_VARIANT {

// exp(-2 pi i e / 16) as the twiddle tables store it, cos and -sin, with zeros positive.
template <class T>
constexpr Angle<T> stored_sixteenth(int e) {
  const Angle<T> angle = root_of_64<T>(4 * e);
  return {angle.cosine, T{} - angle.sine};
}
// The sqrt(1/2) of radix 8 by halves. The double is one unit in the last place below the nearest,
// 0x3FE6A09E667F3BCC, and results are reproduced only with it.
template <class T>
inline constexpr T halves_root = OctantRoots<T>::cosine[8];
template <>
inline constexpr double halves_root<double> = 0.7071067811865475;

// Radix 8 as two radix-4 halves: the odd half's differences meet sqrt(1/2) in two products,
// h (P + Q) and h (P - Q), each rounded and then added to and subtracted from the even half.
template <Sign S, class V>
ZOR_INLINE Rows<V, 8> eight_point_by_halves(const Rows<V, 8>& x) {
  using T = typename V::Scalar;
  constexpr T h = halves_root<T>;
  const Rows<V, 4> even = four_point<S>(x[0], x[2], x[4], x[6]);
  const V u = x[1] + x[5], b = x[1] - x[5];
  const V v = x[3] + x[7], d = x[3] - x[7];
  const V o0 = u + v;
  const V o2 = quarter_turn<S>(u - v);
  const V p = b - d;
  const V q = quarter_turn<S>(b + d);
  const V plus = rounded(h * (p + q));
  const V minus = rounded(h * (p - q));
  return {even[0] + o0, even[1] + plus, even[2] + o2, even[3] - minus,
          even[0] - o0, even[1] - plus, even[2] - o2, even[3] + minus};
}

// z w forward and z conj(w) backward, for w = exp(-2 pi i e / 16): two products to each part,
// each rounded where the variant does not fuse.
template <Sign S, class V>
ZOR_INLINE V times_sixteenth(V z, int e) {
  const Angle<typename V::Scalar> w = stored_sixteenth<typename V::Scalar>(e);
  return twiddle<TwiddleOrder::cosine_fused, opposite(S)>(z, w.cosine, w.sine);
}

// 8 = 2 x 4 whose odd half is formed from h d1 and h d3 (d_j = x_j - x_(j+4)): W8 O1 = p - sign i q
// and W8^3 O3 = -p - sign i q, each rounded whole before it meets the even half.
template <Sign S, class V>
ZOR_INLINE Rows<V, 8> eight_point_twiddled_odd_half(const Rows<V, 8>& x) {
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  const Rows<V, 4> even = four_point<S>(x[0], x[2], x[4], x[6]);
  const V v = rounded(h * (x[1] - x[5]));
  const V z = rounded(h * (x[7] - x[3]));
  const V p = v + z;
  const V minus_q = z - v;
  const V turned = quarter_turn<opposite(S)>(minus_q);
  const V odd1 = p + turned;
  const V odd2 = quarter_turn<S>((x[1] + x[5]) - (x[3] + x[7]));
  const V odd3 = turned - p;
  return {
      even[0] + ((x[1] + x[5]) + (x[3] + x[7])), even[1] + odd1, even[2] + odd2, even[3] + odd3,
      even[0] - ((x[1] + x[5]) + (x[3] + x[7])), even[1] - odd1, even[2] - odd2, even[3] - odd3};
}

// 8 = 2 x 4: the 4-point transforms of the even and of the odd points, the odd ones times w8^k.
template <Sign S, class V>
ZOR_INLINE Rows<V, 8> eight_point_full_twiddles(const Rows<V, 8>& x) {
  const Rows<V, 4> even = four_point<S>(x[0], x[2], x[4], x[6]);
  const Rows<V, 4> odd = four_point<S>(x[1], x[3], x[5], x[7]);
  Rows<V, 8> y;
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) {
    const V turned = times_sixteenth<S>(odd[k], 2 * k);
    y[k] = even[k] + turned;
    y[k + 4] = even[k] - turned;
  }
  return y;
}

// 16 = 4 x 4: column r holds x_r, x_(r+4), x_(r+8), x_(r+12); output q of column r is multiplied
// by w16^(rq), and the 4-point transform across the columns gives y_q, y_(q+4), ... .
template <Sign S, class V>
ZOR_INLINE Rows<V, 16> sixteen_point_full_twiddles(const Rows<V, 16>& x) {
  Rows<Rows<V, 4>, 4> column;
  ZOR_UNROLL
  for (int r = 0; r < 4; ++r) {
    column[r] = four_point<S>(x[r], x[r + 4], x[r + 8], x[r + 12]);
    if (r == 0) continue;
    ZOR_UNROLL
    for (int q = 0; q < 4; ++q) column[r][q] = times_sixteenth<S>(column[r][q], r * q);
  }
  Rows<V, 16> y;
  ZOR_UNROLL
  for (int q = 0; q < 4; ++q) {
    const Rows<V, 4> row = four_point<S>(column[0][q], column[1][q], column[2][q], column[3][q]);
    ZOR_UNROLL
    for (int p = 0; p < 4; ++p) y[q + 4 * p] = row[p];
  }
  return y;
}

template <class R, Sign S, int N, class V>
ZOR_INLINE Rows<V, N> small_radix(const Rows<V, N>& x) {
  using T = typename V::Scalar;
  using Schedule = typename R::Primes;
  if constexpr (N == 1) {
    return x;
  } else if constexpr (N == 2) {
    return two_point(x[0], x[1]);
  } else if constexpr (N == 4) {
    return four_point<S>(x[0], x[1], x[2], x[3]);
  } else if constexpr (N == 8) {
    if constexpr (R::eight == EightPoint::full_twiddles) {
      return eight_point_full_twiddles<S>(x);
    } else if constexpr (R::eight == EightPoint::halves_into_differences) {
      return eight_point_half_root<HalfRootForm::fused_into_both, S>(x, Unscaled{});
    } else if constexpr (R::eight == EightPoint::twiddled_odd_half) {
      return eight_point_twiddled_odd_half<S>(x);
    } else if constexpr (R::eight == EightPoint::half_root) {
      return eight_point_half_root<HalfRootForm::by_one_minus_i, S>(x, Unscaled{});
    } else {
      return eight_point_by_halves<S>(x);
    }
  } else if constexpr (N == 16) {
    if constexpr (R::sixteen == SixteenPoint::full_twiddles) {
      return sixteen_point_full_twiddles<S>(x);
    } else if constexpr (R::sixteen == SixteenPoint::real_coefficients) {
      return sixteen_point_real_coefficients<S>(x);
    } else {
      return sixteen_point_twiddled<TwiddleOrder::cosine_fused, S>(x, Unscaled{});
    }
  } else if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    return prime<Schedule, S>(x);
  } else if constexpr (N == 9) {
    const auto three = [](const Rows<V, 3>& row) ZOR_INLINED { return prime<Schedule, S>(row); };
    const auto twiddle_by = [](int j, int k, V z) ZOR_INLINED {
      return twiddle<TwiddleOrder::cosine_fused, S>(z, NinthRoots<T>::cosine[j * k],
                                                    NinthRoots<T>::sine[j * k]);
    };
    return cooley_tukey<3, 3>(x, three, twiddle_by, three);
  } else {
    // 6 = 3 x 2, 10 = 5 x 2, 14 = 7 x 2, 12 = 3 x 4, 15 = 5 x 3.
    constexpr int first = N == 12 ? 3 : N == 15 ? 5 : N / 2;
    constexpr int second = N / first;
    static_assert(first * second == N && first > 2);
    const auto groups = [](auto, const Rows<V, first>& group)
                            ZOR_INLINED { return prime<Schedule, S>(group); };
    const auto columns = [](const Rows<V, second>& column)
                             ZOR_INLINED { return small_radix<R, S, second>(column); };
    return prime_factor<first, second>(x, groups, columns);
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
