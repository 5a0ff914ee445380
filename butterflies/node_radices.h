// The radices of the single complex plan-node engine: 2 to 16, 20, 25, 32, 64 and 128 on values
// of interleaved complex pairs, every step finished to a complex value before the next.
//
// A real constant is one rounded product; a complex one is the twiddle product c z + s swap(z)
// with the lanes (c, c) and (s, -s), both products rounded and then added; a factor -+i is a swap
// and a change of sign, never a product. The order of every sum is the one written, so the
// forward transforms are reproduced bit for bit; the backward ones mirror them, each -i a +i and
// each sine of the other sign. Every constant is the float nearest to its exact value.
//
// The primes 5, 7, 11 and 13 go by Rader's scheme (rader_by_transforms.h); the direct 5- and
// 7-point butterflies here serve the composites.
#pragma once

#include "butterflies/radix.h"
#include "butterflies/stored_roots.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {
namespace node {

// cos and sin of 2 pi m / n, each the nearest float.
struct Root {
  float cosine;
  float sine;
};

constexpr Root nearest_root(long long m, long long n) {
  const Angle<long double> angle = long_root_of_unity(m, n);
  return {static_cast<float>(angle.cosine), static_cast<float>(angle.sine)};
}

// z (c -+ i s): the lanes (c, c) and (s, 0 - s), so that the factor 1 is (1, 1) and (0, 0).
template <Sign S, simd::IsPack V>
ZOR_INLINE V rotate(V z, Root root) {
  return twiddle<TwiddleOrder::cosine_fused, S>(
      z, V::broadcast(root.cosine), simd::broadcast_pair<V>(root.sine, 0.0f - root.sine));
}

// z W_n^m = z exp(-+2 pi i m / n).
template <Sign S, int M, int N, simd::IsPack V>
ZOR_INLINE V rotate(V z) {
  constexpr Root root = nearest_root(M, N);
  return rotate<S>(z, root);
}

template <simd::IsPack V>
ZOR_INLINE V scale(float factor, V z) {
  return rounded(factor * z);
}

template <int M, int N>
inline constexpr float cosine = nearest_root(M, N).cosine;
template <int M, int N>
inline constexpr float sine = nearest_root(M, N).sine;

template <Sign S, class V>
ZOR_INLINE Rows<V, 2> two(V a0, V a1) {
  return {a0 + a1, a0 - a1};
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 3> three(V a0, V a1, V a2) {
  const V s = a1 + a2;
  const V d = a1 - a2;
  const V h = a0 - scale(0.5f, s);
  const V t = quarter_turn<S>(scale(sine<1, 3>, d));
  return {a0 + s, h + t, h - t};
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 4> four(V a0, V a1, V a2, V a3) {
  return four_point<S>(a0, a1, a2, a3);
}

// By the symmetric pairs (1, 4) and (2, 3): the cosine parts from their sums, the sine parts from
// their differences, turned by i at the end.
template <Sign S, class V>
ZOR_INLINE Rows<V, 5> five(V a0, V a1, V a2, V a3, V a4) {
  constexpr float root5 = static_cast<float>(0.55901699437494742410229341718281906L);
  constexpr float s1 = sine<1, 10>;  // sin(pi / 5)
  constexpr float s2 = sine<1, 5>;   // sin(2 pi / 5)
  const V s14 = a1 + a4;
  const V d14 = a1 - a4;
  const V s23 = a2 + a3;
  const V d23 = a2 - a3;
  const V total = s14 + s23;
  const V difference = s14 - s23;
  const V h = a0 - scale(0.25f, total);
  const V d = scale(root5, difference);
  const V hp = h + d;
  const V hm = h - d;
  const V u = scale(s1, d14) + scale(-s2, d23);
  const V v = scale(-s2, d14) - scale(s1, d23);
  const V iu = quarter_turn<opposite(S)>(u);
  const V iv = quarter_turn<opposite(S)>(v);
  return {a0 + total, hp + iv, hm - iu, hm + iu, hp - iv};
}

// By the symmetric pairs (j, 7 - j), each output's sums taken from the last term inward.
template <Sign S, class V>
ZOR_INLINE Rows<V, 7> seven(const Rows<V, 7>& a) {
  const V t[4] = {V{}, a[1] + a[6], a[2] + a[5], a[3] + a[4]};
  const V u[4] = {V{}, a[1] - a[6], a[2] - a[5], a[3] - a[4]};
  Rows<V, 7> y;
  y[0] = a[0] + (t[1] + (t[2] + t[3]));
  unrolled<3>([&](auto index) ZOR_INLINED {
    constexpr int k = index + 1;
    const V r = a[0] + (scale(cosine<k, 7>, t[1]) +
                        (scale(cosine<2 * k, 7>, t[2]) + scale(cosine<3 * k, 7>, t[3])));
    const V s =
        scale(sine<k, 7>, u[1]) + (scale(sine<2 * k, 7>, u[2]) + scale(sine<3 * k, 7>, u[3]));
    const V turned = quarter_turn<S>(s);
    y[k] = r + turned;
    y[7 - k] = r - turned;
  });
  return y;
}

// 6 = 2 x 3, the 2-point stage first on (e0, e3), (e2, e5), (e4, e1).
template <Sign S, class V>
ZOR_INLINE Rows<V, 6> six_by_pairs(const Rows<V, 6>& e) {
  const Rows<V, 3> sums = three<S>(e[0] + e[3], e[2] + e[5], e[4] + e[1]);
  const Rows<V, 3> differences = three<S>(e[0] - e[3], e[2] - e[5], e[4] - e[1]);
  return {sums[0], differences[1], sums[2], differences[0], sums[1], differences[2]};
}

// 6 = 3 x 2, the 3-point stage first on (e0, e2, e4) and (e3, e5, e1).
template <Sign S, class V>
ZOR_INLINE Rows<V, 6> six_by_triples(const Rows<V, 6>& e) {
  const Rows<V, 3> p = three<S>(e[0], e[2], e[4]);
  const Rows<V, 3> q = three<S>(e[3], e[5], e[1]);
  return {p[0] + q[0], p[1] - q[1], p[2] + q[2], p[0] - q[0], p[1] + q[1], p[2] - q[2]};
}

// E +- W_2N^k O for the halves of a decimation in time, W^0 taken as it is and W^(N/2) a turn.
template <Sign S, int N, class V>
ZOR_INLINE Rows<V, 2 * N> join_halves(const Rows<V, N>& even, const Rows<V, N>& odd) {
  Rows<V, 2 * N> y;
  unrolled<N>([&](auto k) ZOR_INLINED {
    V o = odd[k];
    if constexpr (2 * k == N) {
      o = quarter_turn<S>(o);
    } else if constexpr (k != 0) {
      o = rotate<S, k, 2 * N>(o);
    }
    y[k] = even[k] + o;
    y[k + N] = even[k] - o;
  });
  return y;
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 8> eight(const Rows<V, 8>& x) {
  return join_halves<S, 4>(four<S>(x[0], x[2], x[4], x[6]), four<S>(x[1], x[3], x[5], x[7]));
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 9> nine(const Rows<V, 9>& x) {
  Rows<V, 3> y[3];
  for (int j1 = 0; j1 < 3; ++j1) y[j1] = three<S>(x[j1], x[j1 + 3], x[j1 + 6]);
  y[1][1] = rotate<S, 1, 9>(y[1][1]);
  y[1][2] = rotate<S, 2, 9>(y[1][2]);
  y[2][1] = rotate<S, 2, 9>(y[2][1]);
  y[2][2] = rotate<S, 4, 9>(y[2][2]);
  Rows<V, 9> out;
  for (int k2 = 0; k2 < 3; ++k2) {
    const Rows<V, 3> z = three<S>(y[0][k2], y[1][k2], y[2][k2]);
    for (int k1 = 0; k1 < 3; ++k1) out[k2 + 3 * k1] = z[k1];
  }
  return out;
}

// 10 = 2 x 5: the 2-point stage on (x0, x5), (x2, x7), (x4, x9), (x6, x1), (x8, x3) first.
template <Sign S, class V>
ZOR_INLINE Rows<V, 10> ten(const Rows<V, 10>& x) {
  V s[5], d[5];
  for (int p = 0; p < 5; ++p) {
    s[p] = x[2 * p] + x[(2 * p + 5) % 10];
    d[p] = x[2 * p] - x[(2 * p + 5) % 10];
  }
  const Rows<V, 5> low = five<S>(s[0], s[1], s[2], s[3], s[4]);
  const Rows<V, 5> high = five<S>(d[0], d[1], d[2], d[3], d[4]);
  Rows<V, 10> y;
  for (int k = 0; k < 5; ++k) {
    y[(6 * k) % 10] = low[k];
    y[(6 * k + 5) % 10] = high[k];
  }
  return y;
}

// 12 = 2 x 6 by decimation in time, each half by triples.
template <Sign S, class V>
ZOR_INLINE Rows<V, 12> twelve(const Rows<V, 12>& x) {
  const Rows<V, 6> even = six_by_triples<S>(Rows<V, 6>{x[0], x[2], x[4], x[6], x[8], x[10]});
  const Rows<V, 6> odd = six_by_triples<S>(Rows<V, 6>{x[1], x[3], x[5], x[7], x[9], x[11]});
  return join_halves<S, 6>(even, odd);
}

// 14 = 2 x 7: the 2-point stage on (x(2p), x(2p + 7)) first, then the direct 7-point butterflies.
template <Sign S, class V>
ZOR_INLINE Rows<V, 14> fourteen(const Rows<V, 14>& x) {
  Rows<V, 7> s, d;
  for (int p = 0; p < 7; ++p) {
    s[p] = x[2 * p] + x[(2 * p + 7) % 14];
    d[p] = x[2 * p] - x[(2 * p + 7) % 14];
  }
  const Rows<V, 7> low = seven<S>(s);
  const Rows<V, 7> high = seven<S>(d);
  Rows<V, 14> y;
  for (int k = 0; k < 7; ++k) {
    y[(8 * k) % 14] = low[k];
    y[(8 * k + 7) % 14] = high[k];
  }
  return y;
}

// 15 = 3 x 5, the 3-point stage first on (x(3 j2), x(3 j2 + 5), x(3 j2 + 10)).
template <Sign S, class V>
ZOR_INLINE Rows<V, 15> fifteen(const Rows<V, 15>& x) {
  Rows<V, 3> z[5];
  for (int j2 = 0; j2 < 5; ++j2) {
    z[j2] = three<S>(x[3 * j2 % 15], x[(3 * j2 + 5) % 15], x[(3 * j2 + 10) % 15]);
  }
  Rows<V, 15> y;
  for (int k1 = 0; k1 < 3; ++k1) {
    const Rows<V, 5> w = five<S>(z[0][k1], z[1][k1], z[2][k1], z[3][k1], z[4][k1]);
    for (int k2 = 0; k2 < 5; ++k2) y[(10 * k1 + 6 * k2) % 15] = w[k2];
  }
  return y;
}

// 16 = 4 x 4 with the twiddles W16^(j1 k2), W16^4 a turn.
template <Sign S, class V>
ZOR_INLINE Rows<V, 16> sixteen(const Rows<V, 16>& x) {
  Rows<V, 4> y[4];
  unrolled<4>([&](auto j1) ZOR_INLINED {
    y[j1] = four<S>(x[j1], x[j1 + 4], x[j1 + 8], x[j1 + 12]);
    if constexpr (j1 != 0) {
      unrolled<3>([&](auto index) ZOR_INLINED {
        constexpr int k2 = index + 1;
        if constexpr (j1 * k2 == 4) {
          y[j1][k2] = quarter_turn<S>(y[j1][k2]);
        } else {
          y[j1][k2] = rotate<S, j1 * k2, 16>(y[j1][k2]);
        }
      });
    }
  });
  Rows<V, 16> out;
  for (int k2 = 0; k2 < 4; ++k2) {
    const Rows<V, 4> z = four<S>(y[0][k2], y[1][k2], y[2][k2], y[3][k2]);
    for (int k1 = 0; k1 < 4; ++k1) out[k2 + 4 * k1] = z[k1];
  }
  return out;
}

// 20 = 4 x 5, the 5-point stage first on (x(5 j1), x(5 j1 + 4), ...), no twiddles.
template <Sign S, class V>
ZOR_INLINE Rows<V, 20> twenty(const Rows<V, 20>& x) {
  Rows<V, 5> z[4];
  for (int j1 = 0; j1 < 4; ++j1) {
    const int base = 5 * j1;
    z[j1] = five<S>(x[base], x[(base + 4) % 20], x[(base + 8) % 20], x[(base + 12) % 20],
                    x[(base + 16) % 20]);
  }
  Rows<V, 20> y;
  for (int k2 = 0; k2 < 5; ++k2) {
    const Rows<V, 4> w = four<S>(z[0][k2], z[1][k2], z[2][k2], z[3][k2]);
    for (int k1 = 0; k1 < 4; ++k1) y[(16 * k2 + 5 * k1) % 20] = w[k1];
  }
  return y;
}

// 25 = 5 x 5: 5-point butterflies over the rows, W25^(j1 k2) (the factor 1 as a product, except
// in column 0), 5-point butterflies over the columns.
template <Sign S, class V>
ZOR_INLINE Rows<V, 25> twenty_five(const Rows<V, 25>& x) {
  Rows<V, 5> y[5];
  unrolled<5>([&](auto j1) ZOR_INLINED {
    y[j1] = five<S>(x[j1], x[j1 + 5], x[j1 + 10], x[j1 + 15], x[j1 + 20]);
    if constexpr (j1 != 0) {
      unrolled<5>([&](auto k2) ZOR_INLINED { y[j1][k2] = rotate<S, j1 * k2, 25>(y[j1][k2]); });
    }
  });
  Rows<V, 25> out;
  for (int k2 = 0; k2 < 5; ++k2) {
    const Rows<V, 5> z = five<S>(y[0][k2], y[1][k2], y[2][k2], y[3][k2], y[4][k2]);
    for (int k1 = 0; k1 < 5; ++k1) out[k2 + 5 * k1] = z[k1];
  }
  return out;
}

// Every W_2N^k of the join a product, W^0 and W^(N/2) included.
template <Sign S, int N, class V>
ZOR_INLINE Rows<V, 2 * N> join_halves_by_products(const Rows<V, N>& even, const Rows<V, N>& odd) {
  Rows<V, 2 * N> y;
  unrolled<N>([&](auto k) ZOR_INLINED {
    const V o = rotate<S, k, 2 * N>(odd[k]);
    y[k] = even[k] + o;
    y[k + N] = even[k] - o;
  });
  return y;
}

// The 16-point transforms of the `Classes` interleaved classes x(q + Classes n).
template <Sign S, int Classes, class V>
ZOR_INLINE void sixteen_by_classes(const V* x, Rows<V, 16>* spectra) {
  for (int q = 0; q < Classes; ++q) {
    Rows<V, 16> f;
    for (int n = 0; n < 16; ++n) f[n] = x[q + Classes * n];
    spectra[q] = sixteen<S>(f);
  }
}

// 32 = 2 x 16 on the even and odd inputs.
template <Sign S, class V>
ZOR_INLINE Rows<V, 32> thirty_two(const Rows<V, 32>& x) {
  Rows<V, 16> halves[2];
  sixteen_by_classes<S, 2>(x.data(), halves);
  return join_halves_by_products<S, 16>(halves[0], halves[1]);
}

// 64 = 4 x 16: the 16-point transforms of the four leg classes, each value of class q times
// W64^(q f) (frequency 0 too), the 4-point butterflies over the classes.
template <Sign S, class V>
ZOR_INLINE Rows<V, 64> sixty_four(const Rows<V, 64>& x) {
  Rows<V, 16> classes[4];
  sixteen_by_classes<S, 4>(x.data(), classes);
  Rows<V, 64> out;
  unrolled<16>([&](auto f) ZOR_INLINED {
    const Rows<V, 4> z =
        four<S>(classes[0][f], rotate<S, f, 64>(classes[1][f]), rotate<S, 2 * f, 64>(classes[2][f]),
                rotate<S, 3 * f, 64>(classes[3][f]));
    for (int e = 0; e < 4; ++e) out[f + 16 * e] = z[e];
  });
  return out;
}

// 128 = 8 x 16: the 16-point transforms of the eight sub-sequences, value g times W128^(g f),
// then per frequency an 8-point transform by two 4-point halves.
template <Sign S, class V>
ZOR_INLINE Rows<V, 128> one_twenty_eight(const Rows<V, 128>& x) {
  Rows<V, 16> classes[8];
  sixteen_by_classes<S, 8>(x.data(), classes);
  Rows<V, 128> out;
  unrolled<16>([&](auto f) ZOR_INLINED {
    V t[8];
    t[0] = classes[0][f];
    unrolled<7>([&](auto index) ZOR_INLINED {
      constexpr int g = index + 1;
      t[g] = rotate<S, g * f, 128>(classes[g][f]);
    });
    const Rows<V, 8> z =
        join_halves<S, 4>(four<S>(t[0], t[2], t[4], t[6]), four<S>(t[1], t[3], t[5], t[7]));
    for (int e = 0; e < 4; ++e) {
      out[f + 16 * e] = z[e];
      out[f + 16 * e + 64] = z[e + 4];
    }
  });
  return out;
}

}  // namespace node
}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
