// The backward networks of the double engine's radix codelets without twiddles and of its direct
// codelets, on one complex value per 128-bit vector.
//
// Each radix has its method: symmetric pairs for 3, 5, 7 and 11, the radix-2 steps of 4, prime
// factors for 6, 10, 12, 14, 15 and 20, decimation in frequency with complex twiddles for 8 and 9,
// the Gauss sums for 13, for 16 and 25 the twiddled butterflies' networks, which carry cosine and
// sine parts apart and apply i once per output pair, and for 32 and 64 the classes of the index
// mod 8. The direct lengths compose these by prime-factor maps and Cooley-Tukey steps. Where the
// method leaves the order of a sum free, every product is rounded and the terms are taken in
// ascending order. Every constant is the nearest double but the Gauss-sum factors, which stand as
// stored.
#pragma once

#include "butterflies/prime_factor.h"
#include "butterflies/radix.h"
#include "butterflies/stage_lengths.h"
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

// The direct lengths that are no radix, by the prime-factor maps j = (N2 j1 + N1 j2) mod n and
// k = (N2 k1 + N1 k2) mod n: N2 transforms of length N1 with root W_N1^(N2), then N1 of length N2
// with root W_N2^(N1), each by the network of its radix.
template <int N1, int N2, class V, class First, class Second>
ZOR_INLINE Rows<V, N1 * N2> prime_factor_maps(const Rows<V, N1 * N2>& x, First first,
                                              Second second) {
  return butterflies::stage::two_passes<N1, N2, N2, N1, N2, N1>(x, first, second);
}

// 30 = 2 x 5 x 3 with j = (15 j1 + 6 j2 + 10 j3) mod 30 and k likewise, every root plain: the
// pairs 15 apart, 5-point steps over j2 (in pair form on the sums, in quarter form on the
// differences), then 3-point steps over j3.
template <class V>
ZOR_INLINE Rows<V, 30> thirty(const Rows<V, 30>& x) {
  Rows<Rows<V, 5>, 3> sums, differences;
  ZOR_UNROLL
  for (int j3 = 0; j3 < 3; ++j3) {
    ZOR_UNROLL
    for (int j2 = 0; j2 < 5; ++j2) {
      const int m = (6 * j2 + 10 * j3) % 30;
      sums[j3][j2] = x[m] + x[(m + 15) % 30], differences[j3][j2] = x[m] - x[(m + 15) % 30];
    }
  }
  Rows<Rows<Rows<V, 5>, 3>, 2> fives;
  ZOR_UNROLL
  for (int j3 = 0; j3 < 3; ++j3) {
    fives[0][j3] = pairs(sums[j3]);
    fives[1][j3] = butterflies::finish_parts<backward>(quarter_five(differences[j3]));
  }
  Rows<V, 30> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < 2; ++k1) {
    ZOR_UNROLL
    for (int k2 = 0; k2 < 5; ++k2) {
      const Rows<V, 3> z = pairs(Rows<V, 3>{fives[k1][0][k2], fives[k1][1][k2], fives[k1][2][k2]});
      ZOR_UNROLL
      for (int k3 = 0; k3 < 3; ++k3) y[(15 * k1 + 6 * k2 + 10 * k3) % 30] = z[k3];
    }
  }
  return y;
}

// 26 = 13 x 2: the Gauss sums with root W_13^2 on the even inputs and on x_((2 j + 13) mod 26),
// their parts joined by the 2-point steps before i meets them.
template <class V>
ZOR_INLINE Rows<V, 26> twenty_six(const Rows<V, 26>& x) {
  Rows<V, 13> even, odd;
  ZOR_UNROLL
  for (int j = 0; j < 13; ++j) even[j] = x[2 * j], odd[j] = x[(2 * j + 13) % 26];
  constexpr const butterflies::GaussSumFactors& root = butterflies::gauss_sums_of_w13_squared;
  const Parts<V, 13> a = butterflies::thirteen_by_gauss_sums<root>(even);
  const Parts<V, 13> b = butterflies::thirteen_by_gauss_sums<root>(odd);
  Parts<V, 13> sums, differences;
  ZOR_UNROLL
  for (int slot = 0; slot < 13; ++slot)
    sums[slot] = a[slot] + b[slot], differences[slot] = a[slot] - b[slot];
  const Rows<V, 13> y0 = butterflies::finish_parts<backward>(sums);
  const Rows<V, 13> y1 = butterflies::finish_parts<backward>(differences);
  Rows<V, 26> y;
  ZOR_UNROLL
  for (int k = 0; k < 13; ++k) y[2 * k] = y0[k], y[(2 * k + 13) % 26] = y1[k];
  return y;
}

// 60 = 4 x 3 x 5 with j = (15 j1 + 20 j2 + 12 j3) mod 60 and k = (45 k1 + 40 k2 + 36 k3) mod 60,
// every root plain: 4-point steps over elements 15 apart, 3-point ones across those whose
// residues agree mod 5, then 5-point ones in quarter form, each onto a class of k mod 12.
template <class V>
ZOR_INLINE Rows<V, 60> sixty(const Rows<V, 60>& x) {
  Rows<Rows<Rows<V, 4>, 3>, 5> fours;  // [j3][j2][k1]
  ZOR_UNROLL
  for (int j3 = 0; j3 < 5; ++j3) {
    ZOR_UNROLL
    for (int j2 = 0; j2 < 3; ++j2) {
      const int m = (20 * j2 + 12 * j3) % 60;
      fours[j3][j2] = butterflies::four_point<backward>(x[m], x[(m + 15) % 60], x[(m + 30) % 60],
                                                        x[(m + 45) % 60]);
    }
  }
  Rows<Rows<Rows<V, 5>, 3>, 4> threes;  // [k1][k2][j3]
  ZOR_UNROLL
  for (int j3 = 0; j3 < 5; ++j3) {
    ZOR_UNROLL
    for (int k1 = 0; k1 < 4; ++k1) {
      const Rows<V, 3> z = pairs(Rows<V, 3>{fours[j3][0][k1], fours[j3][1][k1], fours[j3][2][k1]});
      ZOR_UNROLL
      for (int k2 = 0; k2 < 3; ++k2) threes[k1][k2][j3] = z[k2];
    }
  }
  Rows<V, 60> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < 4; ++k1) {
    ZOR_UNROLL
    for (int k2 = 0; k2 < 3; ++k2) {
      const Rows<V, 5> z = quarter_form(threes[k1][k2]);
      ZOR_UNROLL
      for (int k3 = 0; k3 < 5; ++k3) y[(45 * k1 + 40 * k2 + 36 * k3) % 60] = z[k3];
    }
  }
  return y;
}

// 42 = 2 x 3 x 7 with j = (21 a + 14 b + 6 v) mod 42 and k likewise: the pairs 21 apart, 3-point
// steps with root W_3^2 over b on their sums and on their differences, 7-point steps with root
// W_7^6 over v.
template <class V>
ZOR_INLINE Rows<V, 42> forty_two(const Rows<V, 42>& x) {
  Rows<Rows<Rows<V, 3>, 7>, 2> halves;  // [a][v][b]
  ZOR_UNROLL
  for (int v = 0; v < 7; ++v) {
    ZOR_UNROLL
    for (int b = 0; b < 3; ++b) {
      const int j = (14 * b + 6 * v) % 42;
      halves[0][v][b] = x[j] + x[j + 21 < 42 ? j + 21 : j - 21];
      halves[1][v][b] = x[j] - x[j + 21 < 42 ? j + 21 : j - 21];
    }
  }
  Rows<Rows<Rows<V, 7>, 3>, 2> threes;  // [h][e][v]
  ZOR_UNROLL
  for (int h = 0; h < 2; ++h) {
    ZOR_UNROLL
    for (int v = 0; v < 7; ++v) {
      const Rows<V, 3> z = pairs_with_root<2>(halves[h][v]);
      ZOR_UNROLL
      for (int e = 0; e < 3; ++e) threes[h][e][v] = z[e];
    }
  }
  Rows<V, 42> y;
  ZOR_UNROLL
  for (int h = 0; h < 2; ++h) {
    ZOR_UNROLL
    for (int e = 0; e < 3; ++e) {
      const Rows<V, 7> z = pairs_with_root<6>(threes[h][e]);
      ZOR_UNROLL
      for (int f = 0; f < 7; ++f) y[(21 * h + 14 * e + 6 * f) % 42] = z[f];
    }
  }
  return y;
}

// 36 = 3 x 12 by decimation in frequency: 3-point steps over elements 12 apart, their outputs 1
// and 2 kept as t +- i u and rotated together by W_36^(+-r) into A +- i B. The 12-point transforms
// use the map r = (3 a + 4 b) mod 12: on the sums 3-point steps over b first, then 4-point ones
// with root W_4^3; on A and B 4-point steps over a first, whose outputs meet as X_A +- i X_B before
// the 3-point steps over b, so that outputs 3q + 1 and 3q - 1 come out whole.
template <class V>
ZOR_INLINE Rows<V, 36> thirty_six(const Rows<V, 36>& x) {
  constexpr double half = 0.5, root = 0.8660254037844386;
  Rows<V, 12> sums, a, b;
  ZOR_UNROLL
  for (int r = 0; r < 12; ++r) {
    const V pair = x[r + 12] + x[r + 24];
    sums[r] = x[r] + pair;
    const V t = x[r] - times(half, pair), u = times(root, x[r + 12] - x[r + 24]);
    if (r == 0) {
      a[r] = t, b[r] = u;
    } else if (r == 9) {
      a[r] = -u, b[r] = t;
    } else {
      const butterflies::Angle<double> w = butterflies::root_of_unity(r, 36);
      a[r] = times(w.cosine, t) - times(w.sine, u), b[r] = times(w.sine, t) + times(w.cosine, u);
    }
  }
  Rows<V, 36> y;
  const Rows<V, 12> y0 = prime_factor_maps<3, 4>(
      sums, [](const Rows<V, 3>& z) ZOR_INLINED { return pairs(z); },
      [](const Rows<V, 4>& z) ZOR_INLINED {
        return relabeled<3>(butterflies::four_point<backward>(z[0], z[1], z[2], z[3]));
      });
  ZOR_UNROLL
  for (int q = 0; q < 12; ++q) y[3 * q] = y0[q];
  // plus[k1][b] = X_A + i X_B and minus[k1][b] = X_A - i X_B of 4-point output k1 of group b.
  Rows<Rows<V, 3>, 4> plus, minus;
  const auto turn = [](const V& v) ZOR_INLINED { return butterflies::quarter_turn<backward>(v); };
  ZOR_UNROLL
  for (int g = 0; g < 3; ++g) {
    const int r0 = 4 * g % 12, r1 = (3 + 4 * g) % 12, r2 = (6 + 4 * g) % 12, r3 = (9 + 4 * g) % 12;
    const V ua = a[r0] + a[r2], va = a[r0] - a[r2], pa = a[r1] + a[r3], ra = a[r1] - a[r3];
    const V ub = b[r0] + b[r2], vb = b[r0] - b[r2], pb = b[r1] + b[r3], rb = b[r1] - b[r3];
    const V e0 = ua + pa, f0 = ub + pb, e2 = ua - pa, f2 = ub - pb;
    const V s1 = va + rb, s2 = vb - ra, s3 = va - rb, s4 = vb + ra;
    plus[0][g] = e0 + turn(f0), plus[1][g] = s1 + turn(s2);
    plus[2][g] = e2 + turn(f2), plus[3][g] = s3 + turn(s4);
    minus[0][g] = e0 - turn(f0), minus[1][g] = s3 - turn(s4);
    minus[2][g] = e2 - turn(f2), minus[3][g] = s1 - turn(s2);
  }
  ZOR_UNROLL
  for (int k1 = 0; k1 < 4; ++k1) {
    const Rows<V, 3> up = pairs(plus[k1]), down = pairs(minus[k1]);
    ZOR_UNROLL
    for (int k2 = 0; k2 < 3; ++k2) {
      const int q = (3 * k1 + 4 * k2) % 12;
      y[3 * q + 1] = up[k2], y[(3 * q + 35) % 36] = down[k2];
    }
  }
  return y;
}

// 25 = 5 x 5 in time with root W_25^2, for 50 = 25 x 2: 5-point quarter forms with root W_5^2 over
// z_(r + 5q); for r > 0 the cosine part A and sine part U of their outputs +-g rotated by
// 2 pi 2 r g / 25 into P +- i Q; then 5-point quarter forms with root W_5^2 over r, output h of
// the one for g landing at (g + 5 h) mod 25.
template <class V>
ZOR_INLINE Rows<V, 25> twenty_five_by_squares(const Rows<V, 25>& z) {
  Rows<Rows<V, 5>, 5> across;  // [g mod 5][r]
  ZOR_UNROLL
  for (int r = 0; r < 5; ++r) {
    const Parts<V, 5> first = quarter_five<V>({z[r], z[r + 5], z[r + 10], z[r + 15], z[r + 20]});
    across[0][r] = first[0];
    ZOR_UNROLL
    for (int g = 1; g <= 2; ++g) {
      // Output g of root W_5^2 is output 2g mod 5 of root W_5: 2 for g = 1, the mirror of 1 for 2.
      const V a = g == 1 ? first[2] : first[1], u = g == 1 ? first[3] : -first[4];
      V p = a, q = u;
      if (r > 0) {
        const butterflies::Angle<double> t = butterflies::root_of_unity(2 * r * g, 25);
        p = times(t.cosine, a) - times(t.sine, u), q = times(t.sine, a) + times(t.cosine, u);
      }
      const V turned = butterflies::quarter_turn<backward>(q);
      across[g][r] = p + turned, across[5 - g][r] = p - turned;
    }
  }
  Rows<V, 25> y;
  ZOR_UNROLL
  for (int slot = 0; slot < 5; ++slot) {
    const int g = slot <= 2 ? slot : slot - 5;  // the rotation's own g, -2 ... 2
    const Rows<V, 5> second = relabeled<2>(quarter_form(across[slot]));
    ZOR_UNROLL
    for (int h = 0; h < 5; ++h) y[(g + 5 * h + 25) % 25] = second[h];
  }
  return y;
}

// 128 = 16 x 8 by mirror-paired columns mod 16: the columns 0 and 8 by the 16-point network over
// the elements 8 apart; the pairs h and 16 - h as in 32 and 64; then for each k < 8 the outputs
// k + 8 k1 as the even columns' part E and the odd ones' O, which joins the pairs (1, 7) and
// (3, 5) on their sums and differences, the outputs 64 apart as E +- O.
template <class V>
ZOR_INLINE Rows<V, 128> one_twenty_eight(const Rows<V, 128>& x) {
  Rows<V, 16> column;
  ZOR_UNROLL
  for (int m = 0; m < 16; ++m) column[m] = x[8 * m];
  const Rows<V, 16> f = network<16>(column);
  Rows<Rows<SplitPair<V>, 8>, 8> uv;
  ZOR_UNROLL
  for (int h = 1; h < 8; ++h) uv[h] = mirror_columns<128, 16>(x, h);
  Rows<V, 128> y;
  ZOR_UNROLL
  for (int k = 0; k < 8; ++k) {
    ZOR_UNROLL
    for (int k1 = 0; k1 < 8; ++k1) {
      const auto term = [&](int h) ZOR_INLINED {
        const butterflies::Angle<double> b = butterflies::root_of_unity(h * k1, 16);
        return combined(b.cosine, b.sine, uv[h][k].s, uv[h][k].d);
      };
      const V even = (f[k + 8 * (k1 % 2)] + term(4)) + (term(2) + term(6));
      const bool odd_k1 = k1 % 2 != 0;
      V odd{};
      ZOR_UNROLL
      for (int h = 1; h <= 3; h += 2) {
        // h and 8 - h: cos(a) (u_h +- u_(8-h)) + sin(a) (v_h -+ v_(8-h)), a = 2 pi h k1 / 16.
        const butterflies::Angle<double> b = butterflies::root_of_unity(h * k1, 16);
        const SplitPair<V> p = uv[h][k], q = uv[8 - h][k];
        const V pair = odd_k1 ? combined(b.cosine, b.sine, p.s - q.s, p.d + q.d)
                              : combined(b.cosine, b.sine, p.s + q.s, p.d - q.d);
        odd = h == 1 ? pair : odd + pair;
      }
      y[k + 8 * k1] = even + odd, y[k + 8 * k1 + 64] = even - odd;
    }
  }
  return y;
}

// The prime-factor maps of the row layout's long lengths: element j at position j mod F1 of the
// F1-point transform of its class j mod F2, each transform with its plain root, and output
// (F2 k1 + F1 k2) mod n.
constexpr int crt_unit(int f, int g) {  // the multiple of g that is 1 mod f
  for (int m = g;; m += g) {
    if (m % f == 1) return m;
  }
}

template <int F1, int F2, class V, class First, class Second>
ZOR_INLINE Rows<V, F1 * F2> crt_maps(const Rows<V, F1 * F2>& x, First first, Second second) {
  return butterflies::stage::two_passes<F1, F2, crt_unit(F1, F2), crt_unit(F2, F1), F2, F1>(
      x, first, second);
}

// 60 = 4 x 3 x 5 in the row layout: 4-point steps over the classes mod 15 at positions j mod 4,
// then for each k4 3-point steps over the classes r = m5 mod 5 at positions r mod 3 and 5-point
// ones over m5, output (15 k4 + 20 k3 + 12 k5) mod 60.
template <class V>
ZOR_INLINE Rows<V, 60> sixty_in_rows(const Rows<V, 60>& x) {
  Rows<Rows<V, 4>, 15> fours;
  ZOR_UNROLL
  for (int r = 0; r < 15; ++r) {
    Rows<V, 4> z;
    ZOR_UNROLL
    for (int p = 0; p < 4; ++p) z[p] = x[(45 * p + 16 * r) % 60];  // j = r mod 15, p mod 4
    fours[r] = butterflies::four_point<backward>(z[0], z[1], z[2], z[3]);
  }
  Rows<V, 60> y;
  ZOR_UNROLL
  for (int k4 = 0; k4 < 4; ++k4) {
    Rows<Rows<V, 5>, 3> threes;  // [k3][m5]
    ZOR_UNROLL
    for (int m5 = 0; m5 < 5; ++m5) {
      Rows<V, 3> z;
      ZOR_UNROLL
      for (int p = 0; p < 3; ++p) z[p] = fours[(10 * p + 6 * m5) % 15][k4];  // r = p mod 3
      const Rows<V, 3> u = pairs(z);
      ZOR_UNROLL
      for (int k3 = 0; k3 < 3; ++k3) threes[k3][m5] = u[k3];
    }
    ZOR_UNROLL
    for (int k3 = 0; k3 < 3; ++k3) {
      const Rows<V, 5> z = quarter_form(threes[k3]);
      ZOR_UNROLL
      for (int k5 = 0; k5 < 5; ++k5) y[(15 * k4 + 20 * k3 + 12 * k5) % 60] = z[k5];
    }
  }
  return y;
}

// The sum term, cosine parts A(k) and sine parts B(k) of an odd transform, k = 1 ... (P - 1) / 2,
// such that Z(k) = A(k) + i B(k) and Z(P - k) = A(k) - i B(k).
template <class V, int P>
struct OddParts {
  V sum;
  Rows<V, (P + 1) / 2> a, b;  // from 1
};

// 11 points by its pairs, every part summed from its definition in ascending order.
template <class V>
ZOR_INLINE OddParts<V, 11> eleven_parts(const Rows<V, 11>& z) {
  OddParts<V, 11> parts;
  Rows<V, 6> s, d;
  ZOR_UNROLL
  for (int p = 1; p <= 5; ++p) s[p] = z[p] + z[11 - p], d[p] = z[p] - z[11 - p];
  parts.sum = z[0];
  ZOR_UNROLL
  for (int p = 1; p <= 5; ++p) parts.sum = parts.sum + s[p];
  ZOR_UNROLL
  for (int k = 1; k <= 5; ++k) {
    V a = z[0], b{};
    ZOR_UNROLL
    for (int p = 1; p <= 5; ++p) {
      const butterflies::Angle<double> w = butterflies::root_of_unity(p * k, 11);
      a = w.cosine < 0 ? a - times(-w.cosine, s[p]) : a + times(w.cosine, s[p]);
      const V sine = times(w.sine < 0 ? -w.sine : w.sine, d[p]);
      b = p == 1 ? (w.sine < 0 ? -sine : sine) : (w.sine < 0 ? b - sine : b + sine);
    }
    parts.a[k] = a, parts.b[k] = b;
  }
  return parts;
}

// 55 = 5 x 11 in the row layout: the parts of the 11s of the classes mod 5 at positions j mod 11,
// then 5-point quarter forms with real weights on the cosine parts and on the sine parts apart,
// joined into the output pairs m and 55 - m.
template <class V>
ZOR_INLINE Rows<V, 55> fifty_five_in_rows(const Rows<V, 55>& x) {
  Rows<OddParts<V, 11>, 5> classes;
  ZOR_UNROLL
  for (int r = 0; r < 5; ++r) {
    Rows<V, 11> z;
    ZOR_UNROLL
    for (int p = 0; p < 11; ++p) z[p] = x[(11 * r + 45 * p) % 55];
    classes[r] = eleven_parts(z);
  }
  Rows<V, 55> y;
  const Rows<V, 5> sums = quarter_form(
      Rows<V, 5>{classes[0].sum, classes[1].sum, classes[2].sum, classes[3].sum, classes[4].sum});
  ZOR_UNROLL
  for (int k5 = 0; k5 < 5; ++k5) y[11 * k5] = sums[k5];
  ZOR_UNROLL
  for (int k = 1; k <= 5; ++k) {
    const Parts<V, 5> a = quarter_five<V>(
        {classes[0].a[k], classes[1].a[k], classes[2].a[k], classes[3].a[k], classes[4].a[k]});
    const Parts<V, 5> b = quarter_five<V>(
        {classes[0].b[k], classes[1].b[k], classes[2].b[k], classes[3].b[k], classes[4].b[k]});
    ZOR_UNROLL
    for (int k5 = 0; k5 < 5; ++k5) {
      V d, e;
      if (k5 == 0) {
        d = a[0], e = b[0];
      } else {
        // Cosine part of frequency phi at slot phi, sine part at slot 5 - phi.
        const int phi = k5 == 1 || k5 == 4 ? 1 : 2;
        if (k5 <= 2) {
          d = a[phi] - b[5 - phi], e = a[5 - phi] + b[phi];
        } else {
          d = a[phi] + b[5 - phi], e = -a[5 - phi] + b[phi];
        }
      }
      const int m = (11 * k5 + 5 * k) % 55;
      const V turned = butterflies::quarter_turn<backward>(e);
      y[m] = d + turned, y[55 - m] = d - turned;
    }
  }
  return y;
}

// The 13 of the row layout's 52 with its plain root: 3-point steps on the cosets of {1, 3, 9},
// the characters' products and the syntheses, in the arrangement and with the constants that
// fix its bits.
template <class V>
ZOR_INLINE OddParts<V, 13> thirteen_in_rows(const Rows<V, 13>& z) {
  constexpr double half = 0.5, root = 0.8660254037844386, twelfth = 0.08333333333333333;
  constexpr double root13 = 0.3004626062886657, minus_quarter_root = -0.4330127018922193;
  constexpr double square = 0.7499999999999999;
  constexpr double a1 = 0.015496188988565052, b1 = 0.6007253775544543;
  constexpr double a2 = 0.007705858903092427, b2 = -0.6008758031820525;
  constexpr double root_b2 = -0.5203737100750359, root_a2 = 0.00667346956805653;
  constexpr double a3 = 0.5751407294740031, b3 = -0.1741386011521359;
  constexpr double a4 = -0.5794400189009605, b4 = -0.15924941320823022;
  constexpr double root_b4 = -0.13791403737609248, root_a4 = -0.5018097763375671;
  constexpr double a5 = 0.3203288761978803, b5 = 0.5084294662830963;
  constexpr int triples[4][3] = {{9, 1, 3}, {6, 5, 2}, {4, 12, 10}, {7, 8, 11}};
  Rows<V, 4> t, r, v;
  ZOR_UNROLL
  for (int c = 0; c < 4; ++c) {
    const V g = z[triples[c][0]], p = z[triples[c][1]], q = z[triples[c][2]];
    const V pair = p + q;
    t[c] = g + pair, r[c] = g - times(half, pair), v[c] = times(root, p - q);
  }
  const V sum = ((t[0] + t[1]) + t[2]) + t[3];
  const V r_sum = ((r[0] + r[1]) + r[2]) + r[3], v_sum = ((v[0] + v[1]) + v[2]) + v[3];
  const V r_alternating = ((r[0] - r[1]) + r[2]) - r[3];
  const V v_alternating = ((v[0] - v[1]) + v[2]) - v[3];
  const V u1 = (r[2] - r[0]) + (v[3] - v[1]), v1 = (v[0] - v[2]) + (r[3] - r[1]);
  const V u5 = (r[2] - r[0]) + (v[1] - v[3]), v5 = (v[0] - v[2]) + (r[1] - r[3]);
  const V m0 = z[0] - times(twelfth, sum);
  const V mq = times(root13, (t[0] + t[2]) - (t[1] + t[3]));
  const V u = t[2] - t[0], w = t[1] - t[3];
  const V o_r = times(a3, u) - times(b3, w), o_i = times(b3, u) + times(a3, w);
  const V w_a = times(a4, r_sum) + times(b4, v_sum);
  const V w_b = times(root_b4, r_sum) - times(root_a4, v_sum);
  const V x_a = times(a2, r_alternating) - times(b2, v_alternating);
  const V x_b = times(root_b2, r_alternating) + times(root_a2, v_alternating);
  const V p_r = times(a1, u1) - times(b1, v1), p_i = times(b1, u1) + times(a1, v1);
  const V q_a = times(a5, u5) + times(b5, v5), q_b = times(b5, u5) - times(a5, v5);
  const V f1 = m0 + w_a, f_half = m0 - times(half, w_a);
  const V f2 = f_half + w_b, f3 = f_half - w_b;
  const V j1 = mq + x_a, j_half = mq - times(half, x_a);
  const V j2 = j_half - x_b, j3 = j_half + x_b;
  OddParts<V, 13> parts;
  parts.sum = z[0] + sum;
  parts.a[1] = f1 + j1, parts.a[5] = f1 - j1, parts.a[3] = f2 + j2, parts.a[2] = f2 - j2;
  parts.a[4] = f3 + j3, parts.a[6] = f3 - j3;
  const V e1 = p_i + q_b, e2 = p_i - q_b, e3 = p_r + q_a, e4 = q_a - p_r;
  const V lambda1 = times(root, e2) - times(half, e3);
  const V lambda2 = times(minus_quarter_root, e2) - times(square, e3);
  const V h = o_i - times(half, e1), k = o_r + times(half, lambda1);
  parts.b[1] = o_i + e1, parts.b[3] = h + times(root, e4), parts.b[4] = times(root, e4) - h;
  parts.b[2] = lambda1 - o_r, parts.b[5] = -(k + lambda2), parts.b[6] = lambda2 - k;
  return parts;
}

// 52 = 4 x 13 in the row layout: the parts of the 13s of the classes mod 4 at positions j mod 13,
// then 4-point steps across them on the parts, joined into the output pairs m and 52 - m.
template <class V>
ZOR_INLINE Rows<V, 52> fifty_two_in_rows(const Rows<V, 52>& x) {
  Rows<OddParts<V, 13>, 4> classes;
  ZOR_UNROLL
  for (int r = 0; r < 4; ++r) {
    Rows<V, 13> z;
    ZOR_UNROLL
    for (int p = 0; p < 13; ++p) z[p] = x[(13 * r + 40 * p) % 52];
    classes[r] = thirteen_in_rows(z);
  }
  Rows<V, 52> y;
  const Rows<V, 4> sums = butterflies::four_point<backward>(classes[0].sum, classes[1].sum,
                                                            classes[2].sum, classes[3].sum);
  ZOR_UNROLL
  for (int k4 = 0; k4 < 4; ++k4) y[13 * k4] = sums[k4];
  ZOR_UNROLL
  for (int k = 1; k <= 6; ++k) {
    const V a02 = classes[0].a[k] + classes[2].a[k], a13 = classes[1].a[k] + classes[3].a[k];
    const V a02d = classes[0].a[k] - classes[2].a[k], a13d = classes[1].a[k] - classes[3].a[k];
    const V b02 = classes[0].b[k] + classes[2].b[k], b13 = classes[1].b[k] + classes[3].b[k];
    const V b02d = classes[0].b[k] - classes[2].b[k], b13d = classes[1].b[k] - classes[3].b[k];
    const V d[4] = {a02 + a13, a02d - b13d, a02 - a13, a02d + b13d};
    const V e[4] = {b02 + b13, a13d + b02d, b02 - b13, b02d - a13d};
    ZOR_UNROLL
    for (int k4 = 0; k4 < 4; ++k4) {
      const int m = (13 * k4 + 4 * k) % 52;
      const V turned = butterflies::quarter_turn<backward>(e[k4]);
      y[m] = d[k4] + turned, y[52 - m] = d[k4] - turned;
    }
  }
  return y;
}

// The row layout's own networks of 52 to 60; the other lengths are the columns'.
template <int N, class V>
ZOR_INLINE Rows<V, N> row_length(const Rows<V, N>& x);

template <int N, class V>
ZOR_INLINE Rows<V, N> length(const Rows<V, N>& x) {
  const auto two = [](const Rows<V, 2>& z)
                       ZOR_INLINED { return butterflies::two_point(z[0], z[1]); };
  const auto three = [](const Rows<V, 3>& z) ZOR_INLINED { return pairs(z); };
  if constexpr (N == 18) {
    return prime_factor_maps<2, 9>(
        x, two, [](const Rows<V, 9>& z) ZOR_INLINED { return decimation_in_frequency<9, 2>(z); });
  } else if constexpr (N == 21) {
    return prime_factor_maps<3, 7>(
        x, three, [](const Rows<V, 7>& z) ZOR_INLINED { return pairs_with_root<3>(z); });
  } else if constexpr (N == 22) {
    return prime_factor_maps<2, 11>(
        x, two, [](const Rows<V, 11>& z) ZOR_INLINED { return pairs_with_root<2>(z); });
  } else if constexpr (N == 24) {
    // W_8^(3 j2 k2) = W_8^(b k2) with b = 3 j2 mod 8: the 8 is the radix's over the bases b.
    return prime_factor_maps<3, 8>(
        x, [](const Rows<V, 3>& z) ZOR_INLINED { return pairs_with_root<2>(z); },
        [](const Rows<V, 8>& z) ZOR_INLINED {
          Rows<V, 8> bases;
          ZOR_UNROLL
          for (int j2 = 0; j2 < 8; ++j2) bases[3 * j2 % 8] = z[j2];
          return network<8>(bases);
        });
  } else if constexpr (N == 26) {
    return twenty_six(x);
  } else if constexpr (N == 27) {
    // 3 x 9 in time: the 9s of the classes mod 3, their outputs k times W_27^(rk), 3s across.
    return butterflies::cooley_tukey<9, 3>(
        x, [](const Rows<V, 9>& z) ZOR_INLINED { return decimation_in_frequency<9, 1>(z); },
        [](int r, int k, V z) ZOR_INLINED { return rotate<27>(z, r * k); }, three);
  } else if constexpr (N == 28) {
    return prime_factor_maps<7, 4>(
        x, [](const Rows<V, 7>& z) ZOR_INLINED { return pairs_with_root<4>(z); },
        [](const Rows<V, 4>& z) ZOR_INLINED {
          return relabeled<3>(butterflies::four_point<backward>(z[0], z[1], z[2], z[3]));
        });
  } else if constexpr (N == 30) {
    return thirty(x);
  } else if constexpr (N == 35) {
    return prime_factor_maps<7, 5>(
        x, [](const Rows<V, 7>& z) ZOR_INLINED { return pairs_with_root<5>(z); },
        [](const Rows<V, 5>& z) ZOR_INLINED { return relabeled<2>(quarter_form(z)); });
  } else if constexpr (N == 36) {
    return thirty_six(x);
  } else if constexpr (N == 39) {
    return prime_factor_maps<13, 3>(
        x,
        [](const Rows<V, 13>& z) ZOR_INLINED {
          return butterflies::finish_parts<backward>(
              butterflies::thirteen_by_gauss_sums<butterflies::gauss_sums_of_w13_cubed>(z));
        },
        three);
  } else if constexpr (N == 40) {
    return prime_factor_maps<5, 8>(
        x, [](const Rows<V, 5>& z) ZOR_INLINED { return relabeled<3>(quarter_form(z)); },
        [](const Rows<V, 8>& z) ZOR_INLINED { return decimation_in_frequency<8, 5>(z); });
  } else if constexpr (N == 42) {
    return forty_two(x);
  } else if constexpr (N == 44) {
    return prime_factor_maps<4, 11>(
        x,
        [](const Rows<V, 4>& z) ZOR_INLINED {
          return relabeled<3>(butterflies::four_point<backward>(z[0], z[1], z[2], z[3]));
        },
        [](const Rows<V, 11>& z) ZOR_INLINED { return pairs_with_root<4>(z); });
  } else if constexpr (N == 45) {
    return prime_factor_maps<5, 9>(
        x, [](const Rows<V, 5>& z) ZOR_INLINED { return relabeled<4>(quarter_form(z)); },
        [](const Rows<V, 9>& z) ZOR_INLINED { return decimation_in_frequency<9, 5>(z); });
  } else if constexpr (N == 48) {
    return prime_factor_maps<16, 3>(
        x, [](const Rows<V, 16>& z) ZOR_INLINED { return relabeled<3>(network<16>(z)); }, three);
  } else if constexpr (N == 49) {
    // 7 x 7 in frequency: the 7s over m + 7 p, output q of the m-th times W_49^(mq), 7s across.
    return butterflies::cooley_tukey<7, 7>(
        x, [](const Rows<V, 7>& z) ZOR_INLINED { return pairs(z); },
        [](int m, int q, V z) ZOR_INLINED { return rotate<49>(z, m * q); },
        [](const Rows<V, 7>& z) ZOR_INLINED { return pairs(z); });
  } else if constexpr (N == 52) {
    return prime_factor_maps<13, 4>(
        x,
        [](const Rows<V, 13>& z) ZOR_INLINED {
          return butterflies::finish_parts<backward>(
              butterflies::thirteen_by_gauss_sums<butterflies::gauss_sums_of_w13_fourth>(z));
        },
        [](const Rows<V, 4>& z)
            ZOR_INLINED { return butterflies::four_point<backward>(z[0], z[1], z[2], z[3]); });
  } else if constexpr (N == 54) {
    // 3 x 18 in frequency: 3s over elements 18 apart, output g of the r-th times W_54^(rg), then
    // the 18s across.
    return butterflies::cooley_tukey<3, 18>(
        x, three, [](int r, int g, V z) ZOR_INLINED { return rotate<54>(z, r * g); },
        [](const Rows<V, 18>& z) ZOR_INLINED { return length<18>(z); });
  } else if constexpr (N == 55) {
    return prime_factor_maps<11, 5>(
        x, [](const Rows<V, 11>& z) ZOR_INLINED { return pairs_with_root<5>(z); },
        [](const Rows<V, 5>& z) ZOR_INLINED { return quarter_form(z); });
  } else if constexpr (N == 56) {
    return prime_factor_maps<8, 7>(
        x, [](const Rows<V, 8>& z) ZOR_INLINED { return decimation_in_frequency<8, 7>(z); },
        [](const Rows<V, 7>& z) ZOR_INLINED { return pairs(z); });
  } else if constexpr (N == 60) {
    return sixty(x);
  } else if constexpr (N == 63) {
    return prime_factor_maps<9, 7>(
        x, [](const Rows<V, 9>& z) ZOR_INLINED { return decimation_in_frequency<9, 7>(z); },
        [](const Rows<V, 7>& z) ZOR_INLINED { return pairs_with_root<2>(z); });
  } else if constexpr (N == 50) {
    return prime_factor_maps<25, 2>(
        x, [](const Rows<V, 25>& z) ZOR_INLINED { return twenty_five_by_squares(z); }, two);
  } else if constexpr (N == 128) {
    return one_twenty_eight(x);
  } else if constexpr (N == 33) {
    return prime_factor_maps<3, 11>(
        x, [](const Rows<V, 3>& z) ZOR_INLINED { return pairs_with_root<2>(z); },
        [](const Rows<V, 11>& z) ZOR_INLINED { return pairs_with_root<3>(z); });
  } else {
    return network<N>(x);
  }
}

template <int N, class V>
ZOR_INLINE Rows<V, N> row_length(const Rows<V, N>& x) {
  const auto two = [](const Rows<V, 2>& z)
                       ZOR_INLINED { return butterflies::two_point(z[0], z[1]); };
  if constexpr (N == 52) {
    return fifty_two_in_rows(x);
  } else if constexpr (N == 55) {
    return fifty_five_in_rows(x);
  } else if constexpr (N == 54) {
    // 3 x 18 in frequency, the 18 as 2 x 9 by positions with plain roots.
    return butterflies::cooley_tukey<3, 18>(
        x, [](const Rows<V, 3>& z) ZOR_INLINED { return pairs(z); },
        [](int j, int k, V z) ZOR_INLINED { return rotate<54>(z, j * k); },
        [two](const Rows<V, 18>& z) ZOR_INLINED {
          return crt_maps<2, 9>(z, two, [](const Rows<V, 9>& w) ZOR_INLINED {
            return decimation_in_frequency<9, 1>(w);
          });
        });
  } else if constexpr (N == 56) {
    return crt_maps<8, 7>(
        x, [](const Rows<V, 8>& z) ZOR_INLINED { return network<8>(z); },
        [](const Rows<V, 7>& z) ZOR_INLINED { return pairs(z); });
  } else if constexpr (N == 60) {
    return sixty_in_rows(x);
  } else {
    return length<N>(x);
  }
}

}  // namespace backward_radix
}  // namespace ZOR_VARIANT
}  // namespace zor::dft
