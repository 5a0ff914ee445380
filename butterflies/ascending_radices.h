// The backward networks of the double engine's radix codelets without twiddles and of its direct
// codelets of the radices' lengths, each by its method with the free sums in ascending order.
//
// Each radix has its method: symmetric pairs for 3, 5, 7 and 11, the radix-2 steps of 4, prime
// factors for 6, 10, 12, 14, 15 and 20, decimation in frequency with complex twiddles for 8 and 9,
// the Gauss sums for 13, for 16 and 25 the twiddled butterflies' networks, which carry cosine and
// sine parts apart and apply i once per output pair, and for 32 and 64 the classes of the index
// mod 8. Where the method leaves the order of a sum free, every product is rounded and the terms
// are taken in ascending order. Every constant is the nearest double but the Gauss-sum factors,
// which stand as stored.
#pragma once

#include "butterflies/parts.h"
#include "butterflies/prime_factor.h"
#include "butterflies/radix.h"
#include "butterflies/stage_radices.h"
#include "butterflies/stored_roots.h"
#include "butterflies/symmetric_pairs.h"
#include "butterflies/thirteen_by_gauss_sums.h"
#include "simd/pack.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {
namespace ascending {

using butterflies::backward;
using butterflies::Parts;
using butterflies::Rows;

// Symmetric pairs with every product rounded, ascending, from the nearest roots.
using Pairs = butterflies::WithRoots<butterflies::Unfused, butterflies::NearestRoots>;

using stage::times;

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

template <class V>
ZOR_INLINE Rows<V, 5> quarter_form(const Rows<V, 5>& x) {
  return butterflies::finish_parts<backward>(quarter_five(x));
}

template <class V, std::size_t P>
ZOR_INLINE Rows<V, P> pairs(const Rows<V, P>& x) {
  return butterflies::prime<Pairs, backward>(x);
}

// The outputs of a transform with root W_P^Q from those of root W_P: output k is output k Q mod P.
// For the pair forms and the radix-2 steps of 4 the two share every sum and product.
template <int Q, class V, std::size_t P>
ZOR_INLINE Rows<V, P> relabeled(const Rows<V, P>& y) {
  Rows<V, P> out;
  ZOR_UNROLL
  for (std::size_t k = 0; k < P; ++k) out[k] = y[k * Q % P];
  return out;
}

template <int Q, class V, std::size_t P>
ZOR_INLINE Rows<V, P> pairs_with_root(const Rows<V, P>& x) {
  return relabeled<Q>(pairs(x));
}

// 8 and 9 by decimation in frequency with root W_R^Q (Q odd for 8): L1-point steps over x_(j
// + L2 m), output k of step j times W_R^(Q jk), then L2-point steps across; W_R^(R/4) is an exact
// turn.
template <int R, int Q, class V>
ZOR_INLINE Rows<V, R> decimation_in_frequency(const Rows<V, R>& x) {
  static_assert(R == 9 || Q % 2 == 1);
  constexpr int first = R == 8 ? 2 : 3, second = R / first;
  const auto step = [](const auto& column) ZOR_INLINED {
    if constexpr (std::tuple_size_v<std::decay_t<decltype(column)>> == 2) {
      return butterflies::two_point(column[0], column[1]);
    } else if constexpr (std::tuple_size_v<std::decay_t<decltype(column)>> == 4) {
      return relabeled<Q % 4>(
          butterflies::four_point<backward>(column[0], column[1], column[2], column[3]));
    } else {
      return pairs_with_root<Q % 3>(column);
    }
  };
  return butterflies::cooley_tukey<first, second>(
      x, step,
      [](int j, int k, V z) ZOR_INLINED {
        const int m = Q * j * k % R;
        if (4 * m == R) return butterflies::quarter_turn<backward>(z);
        if (4 * m == 3 * R) return butterflies::quarter_turn<butterflies::forward>(z);
        return rotate<R>(z, m);
      },
      step);
}

// The class scheme of 32 and 64 carries each conjugate class as pairs (s, d): s the sums
// x_j + x_(N-j), d the turned differences i (x_j - x_(N-j)). Over m they take the transform with
// real factors U_k = sum cos(a) s_m + sin(a) d_m, V_k = sum cos(a) d_m - sin(a) s_m, a = 2 pi m k
// / M: the transform with root exp(-2 pi j / M) of s + j d in a unit j of its own.
template <class V>
struct SplitPair {
  V s, d;
};

template <class V>
ZOR_INLINE SplitPair<V> operator+(const SplitPair<V>& a, const SplitPair<V>& b) {
  return {a.s + b.s, a.d + b.d};
}

template <class V>
ZOR_INLINE SplitPair<V> operator-(const SplitPair<V>& a, const SplitPair<V>& b) {
  return {a.s - b.s, a.d - b.d};
}

// w exp(-2 pi j m / M) for M <= 8: exact for the quarter turns, sqrt(1/2) times both parts,
// each product rounded, for the odd eighths.
template <int M, class V>
ZOR_INLINE SplitPair<V> turned_down(const SplitPair<V>& w, int m) {
  constexpr double h = 0.7071067811865476;
  const int eighths = 8 / M * m;
  if (eighths == 0) return w;
  if (eighths == 2) return {w.d, -w.s};
  const V hs = times(h, w.s), hd = times(h, w.d);
  if (eighths == 1) return {hs + hd, hd - hs};
  return {hd - hs, -hs - hd};
}

// Radix-2 steps over m, the pairs m and m + M / 2 first; output k in natural order.
template <int M, class V>
ZOR_INLINE Rows<SplitPair<V>, M> pair_transform(const Rows<SplitPair<V>, M>& w) {
  if constexpr (M == 1) {
    return w;
  } else {
    Rows<SplitPair<V>, M / 2> a, b;
    ZOR_UNROLL
    for (int m = 0; m < M / 2; ++m) {
      a[m] = w[m] + w[m + M / 2];
      b[m] = turned_down<M>(w[m] - w[m + M / 2], m);
    }
    const Rows<SplitPair<V>, M / 2> even = pair_transform<M / 2>(a), odd = pair_transform<M / 2>(b);
    Rows<SplitPair<V>, M> out;
    ZOR_UNROLL
    for (int q = 0; q < M / 2; ++q) out[2 * q] = even[q], out[2 * q + 1] = odd[q];
    return out;
  }
}

template <int R, class V>
ZOR_INLINE Rows<V, R> network(const Rows<V, R>& x);

// The mirror columns h and C - h of N = C L points, x_(C m + h) and x_(N - C m - h): their pair
// transform over m rotated by 2 pi h k / N, which gives the columns' part of output k (s) and of
// output k + N / 4 (d) for k < L.
template <int N, int C, class V>
ZOR_INLINE Rows<SplitPair<V>, N / C> mirror_columns(const Rows<V, N>& x, int h) {
  constexpr int L = N / C;
  constexpr double half_root = 0.7071067811865476;
  Rows<SplitPair<V>, L> w;
  ZOR_UNROLL
  for (int m = 0; m < L; ++m) {
    const int j = C * m + h;
    w[m] = {x[j] + x[N - j], butterflies::quarter_turn<backward>(x[j] - x[N - j])};
  }
  const Rows<SplitPair<V>, L> uv = pair_transform<L>(w);
  Rows<SplitPair<V>, L> pq;
  ZOR_UNROLL
  for (int k = 0; k < L; ++k) {
    const V u = uv[k].s, v = uv[k].d;
    if (k == 0) {
      pq[k] = {u, v};
    } else if (8 * h * k == N) {
      const V hu = times(half_root, u), hv = times(half_root, v);
      pq[k] = {hu + hv, hv - hu};
    } else {
      const butterflies::Angle<double> t = butterflies::root_of_unity(h * k, N);
      pq[k] = {times(t.cosine, u) + times(t.sine, v), times(t.cosine, v) - times(t.sine, u)};
    }
  }
  return pq;
}

// c a + s b for the cosine and sine of a multiple of pi / 8: a zero or unit factor costs nothing.
template <class V>
ZOR_INLINE V combined(double c, double s, const V& a, const V& b) {
  const auto scaled = [](double f, const V& v) ZOR_INLINED {
    return f == 1 ? v : f == -1 ? -v : times(f, v);
  };
  if (s == 0) return scaled(c, a);
  if (c == 0) return scaled(s, b);
  return scaled(c, a) + scaled(s, b);
}

// 32 and 64 by the classes of the input index mod 8, M = N / 8: class {0, 4} by the radix network
// of N / 4; the classes +-1, +-2 and +-3 by their pair transforms rotated by 2 pi r k / N, which
// give their parts of outputs k and k + q (q = N / 4 for r = 1 and 3, the second negated for r =
// 3; N / 8 for r = 2); then the odd classes joined with sqrt(1/2), the even ones, and the halves.
template <int N, class V>
ZOR_INLINE Rows<V, N> by_classes(const Rows<V, N>& x) {
  constexpr int M = N / 8, quarter = N / 4;
  constexpr double h = 0.7071067811865476;
  Rows<V, quarter> zero_four;
  ZOR_UNROLL
  for (int m = 0; m < quarter; ++m) zero_four[m] = x[4 * m];
  const Rows<V, quarter> f = network<quarter>(zero_four);
  // part[r][k]: class r's part of output k for k < M and, at M + k, of output k + q.
  Rows<Rows<V, 2 * M>, 4> part;
  ZOR_UNROLL
  for (int r = 1; r <= 3; ++r) {
    const Rows<SplitPair<V>, M> pq = mirror_columns<N, 8>(x, r);
    ZOR_UNROLL
    for (int k = 0; k < M; ++k) part[r][k] = pq[k].s, part[r][M + k] = r == 3 ? -pq[k].d : pq[k].d;
  }
  Rows<V, N / 2> odd, even;
  ZOR_UNROLL
  for (int k = 0; k < M; ++k) {
    const V p1 = part[1][k], p1q = part[1][M + k], p3 = part[3][k], p3q = part[3][M + k];
    odd[k] = p1 + p3, odd[k + quarter] = p1q + p3q;
    odd[k + M] = times(h, (p1 + p1q) - (p3 + p3q));
    odd[k + 3 * M] = times(h, (p1q - p1) + (p3 - p3q));
  }
  ZOR_UNROLL
  for (int k = 0; k < quarter; ++k) {
    even[k] = f[k] + part[2][k], even[k + quarter] = f[k] - part[2][k];
  }
  Rows<V, N> y;
  ZOR_UNROLL
  for (int k = 0; k < N / 2; ++k) y[k] = even[k] + odd[k], y[k + N / 2] = even[k] - odd[k];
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
    return decimation_in_frequency<R, 1>(x);
  } else if constexpr (R == 13) {
    return butterflies::finish_parts<backward>(
        butterflies::thirteen_by_gauss_sums<butterflies::gauss_sums_of_w13>(x));
  } else if constexpr (R == 16 || R == 25) {
    // The twiddled butterflies' steps, shared with the forward direction as their mirrors.
    return butterflies::stage_radix<backward, R>(x);
  } else {
    static_assert(R == 32 || R == 64);
    return by_classes<R>(x);
  }
}

}  // namespace ascending
}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
