// The radix butterflies of the double plan-node engine, 2 to 16, 20, 25, 32 and 64, every sum in
// the order that its stage codelets fix. The twiddled and the untwiddled codelets of a radix run
// the same network, and so do the whole-length codelets of these lengths. No step fuses.
//
// Direction is the sign S: the forward network turns by -i where the backward one turns by +i,
// which mirrors every sine pair. Real factors are lane pairs (c, c); a product by -+ i c is the
// product by c followed by the turn, which rounds as the sign-alternating pair and the exchange do.
#pragma once

#include <array>

#include "butterflies/rows.h"
#include "butterflies/stored_roots.h"
#include "butterflies/thirteen_by_gauss_sums.h"

namespace zor::butterflies {

// The constants, as the engine's codelets store them: the nearest doubles but where noted.
struct StageRadixConstants {
  static constexpr double half = 0.5, quarter = 0.25;
  static constexpr double root3 = 0.8660254037844386;   // sqrt(3) / 2
  static constexpr double root5 = 0.5590169943749475;   // sqrt(5) / 4
  static constexpr double eighth = 0.7071067811865476;  // sqrt(1/2)
  // cos(2 pi / 5), cos(pi / 5), sin(2 pi / 5), sin(pi / 5).
  static constexpr double c5[2] = {0.30901699437494745, 0.8090169943749475};
  static constexpr double s5[2] = {0.9510565162951535, 0.5877852522924731};
  // cos(2 pi / 7), -cos(4 pi / 7), -cos(6 pi / 7); sin(2 pi k / 7).
  static constexpr double c7[3] = {0.6234898018587335, 0.2225209339563144, 0.9009688679024191};
  static constexpr double s7[3] = {0.7818314824680298, 0.9749279121818236, 0.4338837391175581};
  // cos and sin of 2 pi / 9, 4 pi / 9 and 8 pi / 9.
  static constexpr double c9[3] = {0.766044443118978, 0.17364817766693036, -0.9396926207859084};
  static constexpr double s9[3] = {0.6427876096865394, 0.984807753012208, 0.3420201433256687};
  // |cos(2 pi k / 11)| and sin(2 pi k / 11), k = 1 ... 5.
  static constexpr double c11[5] = {0.8412535328311812, 0.41541501300188644, 0.14231483827328514,
                                    0.6548607339452851, 0.9594929736144974};
  static constexpr double s11[5] = {0.5406408174555976, 0.9096319953545183, 0.9898214418809327,
                                    0.7557495743542583, 0.28173255684142967};
  // cos(pi / 8), sin(pi / 8).
  static constexpr double c16 = 0.9238795325112867, s16 = 0.3826834323650898;
};

inline namespace ZOR_VARIANT {
namespace stage {

using K = StageRadixConstants;

template <class V>
ZOR_INLINE V times(double factor, V value) {
  return rounded(V::broadcast(factor) * value);
}

// cos and sin of 2 pi m / M for m = 0 ... M - 1, the nearest doubles.
template <int M>
struct RootsOf {
  static constexpr auto cosine = [] {
    std::array<double, M> values{};
    for (int m = 0; m < M; ++m) values[m] = root_of_unity(m, M).cosine;
    return values;
  }();
  static constexpr auto sine = [] {
    std::array<double, M> values{};
    for (int m = 0; m < M; ++m) values[m] = root_of_unity(m, M).sine;
    return values;
  }();
};

// value * S i (forward -i), and value * -S i.
template <Sign S, class V>
ZOR_INLINE V turn(V value) {
  return quarter_turn<S>(value);
}

template <Sign S, class V>
ZOR_INLINE V unturn(V value) {
  return quarter_turn<opposite(S)>(value);
}

// value (c - S i g): (c, c) value + (g, -g) swap(value) forward, the sine pair mirrored backward.
template <Sign S, class V>
ZOR_INLINE V rotated(V value, double c, double g) {
  const V sines = S == forward ? simd::broadcast_pair<V>(g, -g) : simd::broadcast_pair<V>(-g, g);
  return times(c, value) + rounded(sines * simd::swap(value));
}

// The 3-point butterfly: y0 + s, and m -+ r with m = y0 - s/2 and r = S i sqrt(3)/2 (y1 - y2).
template <Sign S, class V>
ZOR_INLINE Rows<V, 3> three(V y0, V y1, V y2) {
  const V s = y1 + y2;
  const V m = y0 - times(K::half, s);
  const V r = turn<S>(times(K::root3, y1 - y2));
  return {y0 + s, r + m, m - r};
}

// The 4-point butterfly: (y0 + y2) +- (y1 + y3), (y0 - y2) +- S i (y1 - y3).
template <Sign S, class V>
ZOR_INLINE Rows<V, 4> four(V y0, V y1, V y2, V y3) {
  const V g = y0 + y2, h = y0 - y2;
  const V u = y1 + y3;
  const V e = turn<S>(y1 - y3);
  return {g + u, h + e, g - u, h - e};
}

// The 5-point butterfly by its symmetric pairs with the cosines of 2 pi / 5 and pi / 5. `Summed`
// chooses between the radix's own association of y0 and the first cosine part, x0 + (s2 + s1)
// first, and the other, (s1 + s2) + x0, that half of the 20's butterflies take.
enum class FivePoint { radix, sums_first };

template <Sign S, FivePoint Order = FivePoint::radix, class V>
ZOR_INLINE Rows<V, 5> five(V x0, V x1, V x2, V x3, V x4) {
  const V s1 = x1 + x4, d1 = x1 - x4;
  const V s2 = x3 + x2, e2 = x3 - x2;
  V y0, a1;
  if constexpr (Order == FivePoint::radix) {
    y0 = (x0 + s2) + s1;
    a1 = x0 + (times(K::c5[0], s1) - times(K::c5[1], s2));
  } else {
    y0 = (s1 + s2) + x0;
    a1 = (times(K::c5[0], s1) + x0) - times(K::c5[1], s2);
  }
  const V a2 = (x0 - times(K::c5[1], s1)) + times(K::c5[0], s2);
  // b1 = -S i (S1 d1 - S2 e2) and b2 = -S i (-S2 d1 - S1 e2), as i times the sine pairs.
  const V b1 = unturn<S>(times(K::s5[1], e2) - times(K::s5[0], d1));
  const V b2 = unturn<S>(times(-K::s5[1], d1) + times(-K::s5[0], e2));
  return {y0, a1 + b1, a2 + b2, a2 - b2, a1 - b1};
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 7> seven(const Rows<V, 7>& t) {
  const V s1 = t[1] + t[6], d1 = t[1] - t[6];
  const V s2 = t[5] + t[2], e2 = t[5] - t[2];
  const V s3 = t[4] + t[3], e3 = t[4] - t[3];
  const double *c = K::c7, *g = K::s7;
  const V y0 = ((t[0] + s3) + s2) + s1;
  const V a1 = ((times(c[0], s1) - times(c[1], s2)) - times(c[2], s3)) + t[0];
  const V a2 = ((t[0] - times(c[1], s1)) - times(c[2], s2)) + times(c[0], s3);
  const V a3 = ((t[0] - times(c[2], s1)) + times(c[0], s2)) - times(c[1], s3);
  const V b1 = unturn<S>((times(g[1], e2) - times(g[0], d1)) + times(g[2], e3));
  const V b2 = unturn<S>(times(-g[1], d1) + (times(-g[2], e2) + times(-g[0], e3)));
  const V b3 = unturn<S>(times(g[1], e3) - (times(g[2], d1) + times(g[0], e2)));
  return {y0, a1 + b1, a2 + b2, a3 + b3, a3 - b3, a2 - b2, a1 - b1};
}

// 6 = 3 x 2 by the prime-factor map, no rotations: y_k = A_(k mod 3) + (-1)^k B_(k mod 3).
template <Sign S, class V>
ZOR_INLINE Rows<V, 6> six(const Rows<V, 6>& t) {
  const Rows<V, 3> a = three<S>(t[0], t[2], t[4]);
  const Rows<V, 3> b = three<S>(t[3], t[5], t[1]);
  return {a[0] + b[0], a[1] - b[1], a[2] + b[2], a[0] - b[0], a[1] + b[1], a[2] - b[2]};
}

// 8 = 2 x 4 by decimation in frequency: the differences four apart turned by w8^j.
template <Sign S, class V>
ZOR_INLINE Rows<V, 8> eight(const Rows<V, 8>& t) {
  constexpr double q = K::eighth;
  Rows<V, 4> u, v;
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) u[j] = t[j] + t[j + 4], v[j] = t[j] - t[j + 4];
  v[1] = rotated<S>(v[1], q, q);
  v[2] = turn<S>(v[2]);
  v[3] = rotated<S>(v[3], -q, q);
  const Rows<V, 4> even = four<S>(u[0], u[1], u[2], u[3]);
  const Rows<V, 4> odd = four<S>(v[0], v[1], v[2], v[3]);
  Rows<V, 8> y;
  ZOR_UNROLL
  for (int m = 0; m < 4; ++m) y[2 * m] = even[m], y[2 * m + 1] = odd[m];
  return y;
}

// 9 = 3 x 3 by decimation in time, outputs 1 and 2 of the second and third columns rotated. Built
// for the root w9^U, y_m = sum of t_n w9^(U n m): the 3-point butterflies for the root w3^U, output
// q of column b rotated by w9^(U b q).
template <Sign S, int U = 1, class V>
ZOR_INLINE Rows<V, 9> nine(const Rows<V, 9>& t) {
  constexpr Sign thirds = U % 3 == 1 ? S : opposite(S);
  using W = RootsOf<9>;
  Rows<Rows<V, 3>, 3> column;
  ZOR_UNROLL
  for (int b = 0; b < 3; ++b) column[b] = three<thirds>(t[b], t[b + 3], t[b + 6]);
  ZOR_UNROLL
  for (int b = 1; b < 3; ++b) {
    ZOR_UNROLL
    for (int q = 1; q < 3; ++q) {
      const int e = U * b * q % 9;
      column[b][q] = rotated<S>(column[b][q], W::cosine[e], W::sine[e]);
    }
  }
  Rows<V, 9> y;
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    const Rows<V, 3> z = three<thirds>(column[0][r], column[1][r], column[2][r]);
    y[r] = z[0], y[r + 3] = z[1], y[r + 6] = z[2];
  }
  return y;
}

// 10 = 2 x 5 without rotations: the sums five apart give the even outputs by the cosines of
// 2 pi / 5 and pi / 5, the differences, with alternating signs, the odd ones by 1/4 and sqrt(5)/4.
template <Sign S, class V>
ZOR_INLINE Rows<V, 10> ten(const Rows<V, 10>& t) {
  Rows<V, 5> p, q;
  ZOR_UNROLL
  for (int j = 0; j < 5; ++j) p[j] = t[j] + t[j + 5], q[j] = t[j] - t[j + 5];
  Rows<V, 10> y;
  {
    const V s1 = p[1] + p[4], m1 = p[1] - p[4];
    const V s2 = p[2] + p[3], m2 = p[3] - p[2];
    y[0] = (s1 + s2) + p[0];
    const V a1 = (times(K::c5[0], s1) + p[0]) - times(K::c5[1], s2);
    const V a2 = (p[0] - times(K::c5[1], s1)) + times(K::c5[0], s2);
    const V b1 = unturn<S>(times(K::s5[1], m2) - times(K::s5[0], m1));
    const V b2 = unturn<S>(times(-K::s5[1], m1) + times(-K::s5[0], m2));
    y[2] = a1 + b1, y[8] = a1 - b1, y[4] = a2 + b2, y[6] = a2 - b2;
  }
  {
    const V u = q[4] - q[1], v = q[2] - q[3];
    const V w = q[1] + q[4], z = q[2] + q[3];
    y[5] = q[0] + (u + v);
    const V m = q[0] - times(K::quarter, u + v);
    const V k = times(K::root5, u - v);
    const V a = m + k, a_other = m - k;
    const V b = unturn<S>(times(-K::s5[0], z) - times(K::s5[1], w));
    const V b_other = unturn<S>(times(-K::s5[0], w) + times(K::s5[1], z));
    y[1] = a_other + b, y[9] = a_other - b, y[3] = a + b_other, y[7] = a - b_other;
  }
  return y;
}

// 11 by its five symmetric pairs, every cosine and sine sum formed directly: y_0, the cosine
// sums a_k and the sine sums b_k, y_k = a_k + S i b_k and y_(11-k) = a_k - S i b_k.
template <class V>
struct ElevenParts {
  V zero;
  V cosine[6], sine[6];  // k = 1 ... 5
};

template <class V>
ZOR_INLINE ElevenParts<V> eleven_parts(const Rows<V, 11>& t) {
  V s[6], d[6];
  ZOR_UNROLL
  for (int j = 1; j <= 5; ++j) s[j] = t[j] + t[11 - j], d[j] = t[j] - t[11 - j];
  // cos and sin of 2 pi k / 11 for k = 1 ... 5.
  const auto cs = [&](int k, int j) ZOR_INLINED { return times(K::c11[k - 1], s[j]); };
  const auto sd = [&](int k, int j) ZOR_INLINED { return times(K::s11[k - 1], d[j]); };
  const V t0 = t[0];
  return {((((t0 + s[2]) + s[4]) + s[3]) + s[5]) + s[1],
          {
              V{},
              (((cs(1, 1) - cs(5, 5)) - cs(3, 3)) - cs(4, 4)) + (cs(2, 2) + t0),
              ((((cs(2, 1) + cs(1, 5)) - cs(5, 3)) - cs(3, 4)) - cs(4, 2)) + t0,
              (((t0 - cs(3, 1)) - cs(4, 5)) + (cs(2, 3) + cs(1, 4))) - cs(5, 2),
              (((t0 - cs(4, 1)) + (cs(2, 5) + cs(1, 3))) - cs(5, 4)) - cs(3, 2),
              (((t0 - cs(5, 1)) - cs(3, 5)) - cs(4, 3)) + (cs(2, 4) + cs(1, 2)),
          },
          {
              V{},
              ((sd(5, 5) + sd(1, 1)) + sd(3, 3)) + (sd(4, 4) + sd(2, 2)),
              (((sd(2, 1) - sd(1, 5)) - sd(5, 3)) - sd(3, 4)) + sd(4, 2),
              (((sd(3, 1) + sd(4, 5)) - sd(2, 3)) + sd(1, 4)) - sd(5, 2),
              (sd(5, 4) + (sd(4, 1) + (sd(1, 3) - sd(2, 5)))) - sd(3, 2),
              (((sd(3, 5) + sd(5, 1)) + sd(4, 3)) - sd(2, 4)) - sd(1, 2),
          }};
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 11> eleven(const Rows<V, 11>& t) {
  const ElevenParts<V> parts = eleven_parts(t);
  Rows<V, 11> y;
  y[0] = parts.zero;
  ZOR_UNROLL
  for (int k = 1; k <= 5; ++k) {
    const V turned = turn<S>(parts.sine[k]);
    y[k] = parts.cosine[k] + turned, y[11 - k] = parts.cosine[k] - turned;
  }
  return y;
}

// 12 = 3 x 4 by the prime-factor map: 4-point butterflies on the groups n = 4 n1 + 3 n2, then
// 3-point ones across, output k from group k mod 4 at place k mod 3.
template <Sign S, class V>
ZOR_INLINE Rows<V, 12> twelve(const Rows<V, 12>& t) {
  Rows<Rows<V, 4>, 3> f;
  ZOR_UNROLL
  for (int g = 0; g < 3; ++g) {
    f[g] = four<S>(t[4 * g], t[(4 * g + 3) % 12], t[(4 * g + 6) % 12], t[(4 * g + 9) % 12]);
  }
  Rows<V, 12> y;
  ZOR_UNROLL
  for (int k2 = 0; k2 < 4; ++k2) {
    const Rows<V, 3> z = three<S>(f[0][k2], f[1][k2], f[2][k2]);
    ZOR_UNROLL
    for (int k1 = 0; k1 < 3; ++k1) y[(9 * k2 + 4 * k1) % 12] = z[k1];
  }
  return y;
}

// 13 by the Gauss sums of the root w^-Step, w = exp(2 pi i / 13), i once at the end: the sine
// parts of that root are -S_k, so each turns by -S i, and output k lands at Step k mod 13.
template <Sign S, const GaussSumFactors& F = gauss_sums_of_inverse_w13, int Step = 1, class V>
ZOR_INLINE Rows<V, 13> thirteen(const Rows<V, 13>& t) {
  const Rows<V, 13> parts = thirteen_by_gauss_sums<F>(t);
  Rows<V, 13> y;
  y[0] = parts[0];
  ZOR_UNROLL
  for (int k = 1; k <= 6; ++k) {
    const V turned = unturn<S>(parts[13 - k]);
    const int k_at = Step * k % 13;
    y[k_at] = parts[k] + turned, y[13 - k_at] = parts[k] - turned;
  }
  return y;
}

// 14 = 2 x 7 by the prime-factor map: pairs (2m, 2m + 7), then the 7-point butterfly on their
// sums (outputs 8k mod 14) and on their differences (outputs 8k + 7 mod 14).
template <Sign S, class V>
ZOR_INLINE Rows<V, 14> fourteen(const Rows<V, 14>& t) {
  Rows<V, 7> a, b;
  ZOR_UNROLL
  for (int m = 0; m < 7; ++m) {
    a[m] = t[2 * m] + t[(2 * m + 7) % 14], b[m] = t[2 * m] - t[(2 * m + 7) % 14];
  }
  const Rows<V, 7> even = seven<S>(a), odd = seven<S>(b);
  Rows<V, 14> y;
  ZOR_UNROLL
  for (int k = 0; k < 7; ++k) y[8 * k % 14] = even[k], y[(8 * k + 7) % 14] = odd[k];
  return y;
}

// The 5-point butterfly of the 15: cosine parts by 1/4 and sqrt(5)/4.
template <Sign S, class V>
ZOR_INLINE Rows<V, 5> five_by_quarters(const Rows<V, 5>& z) {
  const V p1 = z[1] + z[4], p2 = z[2] + z[3];
  const V d1 = z[1] - z[4], d2 = z[2] - z[3];
  const V total = p1 + p2;
  const V mid = z[0] - times(K::quarter, total);
  const V f = times(-K::root5, p1 - p2);
  const V g1 = mid - f, g2 = mid + f;
  const V h1 = turn<S>(times(K::s5[0], d1) + times(K::s5[1], d2));
  const V h2 = turn<S>(times(K::s5[1], d1) - times(K::s5[0], d2));
  return {z[0] + total, g1 + h1, g2 + h2, g2 - h2, g1 - h1};
}

// 15 = 3 x 5 by the prime-factor map: 3-point butterflies on (3m, 3m + 5, 3m + 10), then the
// 5-point ones across, output (10 q + 6 k) mod 15.
template <Sign S, class V>
ZOR_INLINE Rows<V, 15> fifteen(const Rows<V, 15>& t) {
  Rows<Rows<V, 5>, 3> u;
  ZOR_UNROLL
  for (int m = 0; m < 5; ++m) {
    const Rows<V, 3> z = three<S>(t[3 * m], t[(3 * m + 5) % 15], t[(3 * m + 10) % 15]);
    u[0][m] = z[0], u[1][m] = z[1], u[2][m] = z[2];
  }
  Rows<V, 15> y;
  ZOR_UNROLL
  for (int q = 0; q < 3; ++q) {
    const Rows<V, 5> z = five_by_quarters<S>(u[q]);
    ZOR_UNROLL
    for (int k = 0; k < 5; ++k) y[(10 * q + 6 * k) % 15] = z[k];
  }
  return y;
}

// 16 = 4 x 4 with its inner rotations folded into twelve real products, each shared by two
// columns; the outputs pair up as sums and differences, i applied at the last step.
template <Sign S, class V>
ZOR_INLINE Rows<V, 16> sixteen(const Rows<V, 16>& t) {
  constexpr double c4 = K::eighth, c8 = K::c16, s8 = K::s16;
  V e[8], d[8];
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) e[j] = t[j] + t[j + 8], d[j] = t[j] - t[j + 8];
  V f[4], g[4];
  ZOR_UNROLL
  for (int m = 0; m < 4; ++m) f[m] = e[m] + e[m + 4], g[m] = e[m] - e[m + 4];
  Rows<V, 16> y;
  const auto pair = [&y](int k, V real, V imaginary) ZOR_INLINED {
    const V turned = turn<S>(imaginary);
    y[k] = real + turned, y[16 - k] = real - turned;
  };
  const V f02 = f[0] + f[2], f13 = f[1] + f[3];
  y[0] = f02 + f13, y[8] = f02 - f13;
  pair(4, f[0] - f[2], f[1] - f[3]);
  const V g1 = times(c4, g[1]), g3 = times(c4, g[3]);
  const V j = g1 - g3, l = g1 + g3;
  pair(2, g[0] + j, g[2] + l);
  pair(6, g[0] - j, l - g[2]);
  const V d2 = times(c4, d[2]), d6 = times(c4, d[6]);
  const V jd = d2 - d6, ld = d2 + d6;
  const V m1 = times(c8, d[1]) - times(s8, d[5]), n1 = times(s8, d[1]) + times(c8, d[5]);
  const V m3 = times(s8, d[3]) - times(c8, d[7]), n3 = times(c8, d[3]) + times(s8, d[7]);
  const V u = d[0] + jd, v = d[4] + ld;
  const V u_other = d[0] - jd, v_other = d[4] - ld;
  pair(1, u + (m1 + m3), v + (n1 + n3));
  pair(7, u - (m1 + m3), (n1 + n3) - v);
  pair(5, u_other - (n1 - n3), v_other + (m1 - m3));
  pair(3, u_other + (n1 - n3), (m1 - m3) - v_other);
  return y;
}

// 20 = 4 x 5 by the prime-factor map: 4-point butterflies on (5 r + 4 q) mod 20, then 5-point
// ones across, the first two of them with their sums associated the other way; output z_k2 of
// butterfly k1 goes to (5 k1 + 16 k2) mod 20.
template <Sign S, class V>
ZOR_INLINE Rows<V, 20> twenty(const Rows<V, 20>& t) {
  Rows<Rows<V, 4>, 5> u;
  ZOR_UNROLL
  for (int q = 0; q < 5; ++q) {
    const int at = 4 * q;
    u[q] = four<S>(t[at], t[(at + 5) % 20], t[(at + 10) % 20], t[(at + 15) % 20]);
  }
  Rows<V, 20> y;
  const auto place = [&y](int k1, const Rows<V, 5>& z) ZOR_INLINED {
    ZOR_UNROLL
    for (int k2 = 0; k2 < 5; ++k2) y[(5 * k1 + 16 * k2) % 20] = z[k2];
  };
  ZOR_UNROLL
  for (int k1 = 0; k1 < 2; ++k1) {
    place(k1, five<S, FivePoint::sums_first>(u[0][k1], u[1][k1], u[2][k1], u[3][k1], u[4][k1]));
  }
  ZOR_UNROLL
  for (int k1 = 2; k1 < 4; ++k1) {
    place(k1, five<S>(u[0][k1], u[1][k1], u[2][k1], u[3][k1], u[4][k1]));
  }
  return y;
}

// The pair sums of four pairs of a block: with x_a the sums and y_a the differences turned by i,
// S_k = sum of cos(pi a k / 2) x_a - sin(pi a k / 2) y_a and D_k = sum of sin x_a + cos y_a.
template <class V>
ZOR_INLINE void pair_sums(const V* x, const V* y, V* sums, V* differences) {
  const V m0 = x[0] + x[2], m1 = x[0] - x[2], n0 = x[1] + x[3], n1 = x[1] - x[3];
  const V e0 = y[0] + y[2], e1 = y[0] - y[2], e2 = y[1] + y[3], e3 = y[1] - y[3];
  sums[0] = m0 + n0, sums[1] = m1 - e3, sums[2] = m0 - n0, sums[3] = m1 + e3;
  differences[0] = e0 + e2, differences[1] = e1 + n1, differences[2] = e0 - e2;
  differences[3] = e1 - n1;
}

// P = cos S - sin D and Q = sin S + cos D for the angle 2 pi m / M; at pi / 4 the two products
// by sqrt(1/2) serve both.
template <int M, class V>
ZOR_INLINE void rotate_pair(int m, V sum, V difference, V& p, V& q) {
  if (m == 0) {
    p = sum, q = difference;
  } else if (8 * m == M) {
    const V hs = times(K::eighth, sum), hd = times(K::eighth, difference);
    p = hs - hd, q = hs + hd;
  } else {
    const double c = RootsOf<M>::cosine[m], g = RootsOf<M>::sine[m];
    p = times(c, sum) - times(g, difference);
    q = times(g, sum) + times(c, difference);
  }
}

// 32 over the residues of the input index mod 8: classes 0 and 4 by the 8-point butterfly, the
// classes r and 8 - r as four pairs (j, 32 - j) whose two 4-point transforms are rotated by
// pi r k / 16 with real factors, then a final pass by 0, +-1 and sqrt(1/2) alone.
template <Sign S, class V>
ZOR_INLINE Rows<V, 32> thirty_two(const Rows<V, 32>& t) {
  constexpr double h = K::eighth;
  Rows<V, 8> column;
  ZOR_UNROLL
  for (int m = 0; m < 8; ++m) column[m] = t[4 * m];
  const Rows<V, 8> a = eight<S>(column);
  V p[4][4], q[4][4];  // p[r][k], q[r][k]
  ZOR_UNROLL
  for (int r = 1; r <= 3; ++r) {
    V s[4], id[4], sums[4], differences[4];
    ZOR_UNROLL
    for (int i = 0; i < 4; ++i) {
      const int j = 8 * i + r;
      s[i] = t[j] + t[32 - j];
      id[i] = unturn<S>(t[j] - t[32 - j]);
    }
    pair_sums(s, id, sums, differences);
    ZOR_UNROLL
    for (int k = 0; k < 4; ++k)
      rotate_pair<64>(2 * r * k, sums[k], differences[k], p[r][k], q[r][k]);
  }
  Rows<V, 32> y;
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) {
    const V e0 = a[k] + p[2][k], e2 = a[k] - p[2][k];
    const V e1 = a[k + 4] - q[2][k], e3 = a[k + 4] + q[2][k];
    const V u = times(h, p[1][k] - p[3][k]), v = times(h, q[1][k] + q[3][k]);
    y[k] = e0 + (p[1][k] + p[3][k]), y[k + 16] = e0 - (p[1][k] + p[3][k]);
    y[k + 8] = e2 - (q[1][k] - q[3][k]), y[k + 24] = e2 + (q[1][k] - q[3][k]);
    y[k + 4] = e1 + (u - v), y[k + 20] = e1 - (u - v);
    y[k + 12] = e3 - (u + v), y[k + 28] = e3 + (u + v);
  }
  return y;
}

// The rotation sums of a block of eight pairs, sums s_i and differences d_i: pairs i and i + 4
// first, sums for the even k and differences turned by exp(i pi a / 4) for the odd, then the
// 4-pair sums; the sum S_k and the difference D_k of bin k, k = 0 ... 7.
template <Sign S, class V>
ZOR_INLINE void pair_block(const V* s, const V* id, V* sums, V* differences) {
  constexpr double h = K::eighth;
  V even_x[4], even_y[4], odd_x[4], odd_y[4];
  ZOR_UNROLL
  for (int i = 0; i < 4; ++i) {
    even_x[i] = s[i] + s[i + 4], even_y[i] = unturn<S>(id[i] + id[i + 4]);
    odd_x[i] = s[i] - s[i + 4], odd_y[i] = unturn<S>(id[i] - id[i + 4]);
  }
  {
    const V x1 = odd_x[1], y1 = odd_y[1];
    odd_x[1] = times(h, x1 - y1), odd_y[1] = times(h, x1 + y1);
    const V x2 = odd_x[2];
    odd_x[2] = -odd_y[2], odd_y[2] = x2;
    const V x3 = odd_x[3], y3 = odd_y[3];
    odd_x[3] = times(h, -x3 - y3), odd_y[3] = times(h, x3 - y3);
  }
  V half_sums[4], half_differences[4];
  pair_sums(even_x, even_y, half_sums, half_differences);
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) sums[2 * k] = half_sums[k], differences[2 * k] = half_differences[k];
  pair_sums(odd_x, odd_y, half_sums, half_differences);
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) {
    sums[2 * k + 1] = half_sums[k], differences[2 * k + 1] = half_differences[k];
  }
}

// The pair blocks r = 1 ... Classes - 1 of N = 16 Classes points: pair i of block r is
// (x[2 Classes i + r], x[N - 2 Classes i - r]); bin k of block r rotated by 2 pi r k / N.
template <Sign S, int Classes, class V>
ZOR_INLINE void pair_blocks(const Rows<V, 16 * Classes>& t, V (&p)[Classes][8],
                            V (&q)[Classes][8]) {
  constexpr int n = 16 * Classes;
  ZOR_UNROLL
  for (int r = 1; r < Classes; ++r) {
    V s[8], id[8], sums[8], differences[8];
    ZOR_UNROLL
    for (int i = 0; i < 8; ++i) {
      const int j = 2 * Classes * i + r;
      s[i] = t[j] + t[n - j];
      id[i] = t[j] - t[n - j];
    }
    pair_block<S>(s, id, sums, differences);
    ZOR_UNROLL
    for (int k = 0; k < 8; ++k) rotate_pair<n>(r * k, sums[k], differences[k], p[r][k], q[r][k]);
  }
}

// The part of the final pass from two blocks a quarter turn apart, r = 1 and 3 of four:
// o_i = sum over r of cos(pi r i / 4) P_r - sin(pi r i / 4) Q_r, i = 0 ... 3.
template <class V>
ZOR_INLINE void odd_blocks(V p1, V q1, V p3, V q3, V* o) {
  const V u = times(K::eighth, p1 - p3), v = times(K::eighth, q1 + q3);
  o[0] = p1 + p3, o[1] = u - v, o[2] = q3 - q1, o[3] = -u - v;
}

// 64 the same way one size up: classes 0 and 4 by the 16-point butterfly, eight pairs per block
// split first by a and a + 4, the odd half turned by the eighth roots before the 4-pair sums.
template <Sign S, class V>
ZOR_INLINE Rows<V, 64> sixty_four(const Rows<V, 64>& t) {
  Rows<V, 16> column;
  ZOR_UNROLL
  for (int m = 0; m < 16; ++m) column[m] = t[4 * m];
  const Rows<V, 16> a = sixteen<S>(column);
  V p[4][8], q[4][8];  // p[r][k], q[r][k]
  pair_blocks<S, 4>(t, p, q);
  Rows<V, 64> y;
  ZOR_UNROLL
  for (int k = 0; k < 8; ++k) {
    const V e[4] = {a[k] + p[2][k], a[k + 8] - q[2][k], a[k] - p[2][k], a[k + 8] + q[2][k]};
    V o[4];
    odd_blocks(p[1][k], q[1][k], p[3][k], q[3][k], o);
    ZOR_UNROLL
    for (int i = 0; i < 4; ++i) y[k + 8 * i] = e[i] + o[i], y[k + 8 * i + 32] = e[i] - o[i];
  }
  return y;
}

// The 5-point piece of the 25 by 1/4 and sqrt(5)/4: z0 and the parts of z_k = C_k + i S_k and
// z_(5-k) = C_k - i S_k (forward i), the sine parts still complex values.
template <class V>
struct FiveParts {
  V z0, c1, s1, c2, s2;
};

template <class V>
ZOR_INLINE FiveParts<V> five_parts(V v0, V v1, V v2, V v3, V v4) {
  const V s14 = v1 + v4, s23 = v2 + v3, d14 = v1 - v4, d23 = v2 - v3;
  const V sig = s14 + s23;
  const V m = v0 - times(K::quarter, sig);
  const V p = times(K::root5, s14 - s23);
  return {v0 + sig, p + m, -(times(K::s5[0], d14) + times(K::s5[1], d23)), m - p,
          times(K::s5[0], d23) - times(K::s5[1], d14)};
}

// 25 = 5 x 5: the pieces of the five groups t_g, t_(g+5), ...; two of their outputs, f and 2,
// rotated by exp(-2 pi i g f / 25), which serves the outputs 5 - f and 3 as well by an index shift
// of the second stage; then the pieces across, on the group sums and on the rotated values' real
// and imaginary halves apart. The radix rotates the outputs 1 and 2, the 50 its 4 and 2.
template <Sign S, int First = 1, class V>
ZOR_INLINE Rows<V, 25> twenty_five(const Rows<V, 25>& t) {
  static_assert(First == 1 || First == 4);
  using W = RootsOf<25>;
  constexpr int rotated_at[2] = {First, 2};
  V a[5], p[2][5], q[2][5];  // a[g]; p[f][g], q[f][g] for the two rotated outputs
  ZOR_UNROLL
  for (int g = 0; g < 5; ++g) {
    const FiveParts<V> f = five_parts(t[g], t[g + 5], t[g + 10], t[g + 15], t[g + 20]);
    a[g] = f.z0;
    // Output 1 is c1 + i s1, output 4 is c1 - i s1, output 2 is c2 + i s2.
    const V real[2] = {f.c1, f.c2};
    const V imaginary[2] = {First == 1 ? f.s1 : -f.s1, f.s2};
    ZOR_UNROLL
    for (int at = 0; at < 2; ++at) {
      if (g == 0) {
        p[at][0] = real[at], q[at][0] = imaginary[at];
      } else {
        const int e = g * rotated_at[at];
        const double c = W::cosine[e], s = W::sine[e];
        p[at][g] = times(c, real[at]) + times(s, imaginary[at]);
        q[at][g] = times(c, imaginary[at]) - times(s, real[at]);
      }
    }
  }
  Rows<V, 25> y;
  const auto pair = [&y](int k, int other, V real, V imaginary) ZOR_INLINED {
    const V turned = unturn<S>(imaginary);
    y[k % 25] = real + turned, y[other % 25] = real - turned;
  };
  const FiveParts<V> sums = five_parts(a[0], a[1], a[2], a[3], a[4]);
  y[0] = sums.z0;
  pair(5, 20, sums.c1, sums.s1);
  pair(10, 15, sums.c2, sums.s2);
  ZOR_UNROLL
  for (int at = 0; at < 2; ++at) {
    const int f = rotated_at[at];
    const FiveParts<V> fp = five_parts(p[at][0], p[at][1], p[at][2], p[at][3], p[at][4]);
    const FiveParts<V> fq = five_parts(q[at][0], q[at][1], q[at][2], q[at][3], q[at][4]);
    pair(f, 25 - f, fp.z0, fq.z0);
    const V cp[3] = {V{}, fp.c1, fp.c2}, sp[3] = {V{}, fp.s1, fp.s2};
    const V cq[3] = {V{}, fq.c1, fq.c2}, sq[3] = {V{}, fq.s1, fq.s2};
    ZOR_UNROLL
    for (int k = 1; k <= 2; ++k) {
      pair(f + 5 * k, 50 - f - 5 * k, cp[k] - sq[k], cq[k] + sp[k]);
      pair(f + 25 - 5 * k, 25 + 5 * k - f, cp[k] + sq[k], cq[k] - sp[k]);
    }
  }
  return y;
}

}  // namespace stage

// The butterfly of radix N on twiddled (or plain) inputs.
template <Sign S, int N, class V>
ZOR_INLINE Rows<V, N> stage_radix(const Rows<V, N>& t) {
  using namespace stage;
  if constexpr (N == 2) {
    return {t[0] + t[1], t[0] - t[1]};
  } else if constexpr (N == 3) {
    return three<S>(t[0], t[1], t[2]);
  } else if constexpr (N == 4) {
    return four<S>(t[0], t[1], t[2], t[3]);
  } else if constexpr (N == 5) {
    return five<S>(t[0], t[1], t[2], t[3], t[4]);
  } else if constexpr (N == 6) {
    return six<S>(t);
  } else if constexpr (N == 7) {
    return seven<S>(t);
  } else if constexpr (N == 8) {
    return eight<S>(t);
  } else if constexpr (N == 9) {
    return nine<S>(t);
  } else if constexpr (N == 10) {
    return ten<S>(t);
  } else if constexpr (N == 11) {
    return eleven<S>(t);
  } else if constexpr (N == 12) {
    return twelve<S>(t);
  } else if constexpr (N == 13) {
    return thirteen<S>(t);
  } else if constexpr (N == 14) {
    return fourteen<S>(t);
  } else if constexpr (N == 15) {
    return fifteen<S>(t);
  } else if constexpr (N == 16) {
    return sixteen<S>(t);
  } else if constexpr (N == 20) {
    return twenty<S>(t);
  } else if constexpr (N == 25) {
    return twenty_five<S>(t);
  } else if constexpr (N == 32) {
    return thirty_two<S>(t);
  } else {
    static_assert(N == 64);
    return sixty_four<S>(t);
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
