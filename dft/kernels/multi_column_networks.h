// The networks and frames of the multi-column codelets of AVX-512, for any precision: one vector of
// 64 bytes holds the same row of four adjacent columns in double and of eight in single, and the
// columns left over run the same arithmetic under a mask.
//
// Each length has one network, written against a scale object. The scaled set's object multiplies
// the constants that the length scales by s, once, and carries s into the terms that meet no scaled
// constant by a product or a fused step; the unit object of the unscaled and twiddle-stage sets
// makes every s x vanish, so that a fused step with s becomes the plain sum that those sets take.
// A product by 1.0 is exact, so the unit object gives the bits of the scaled one at s = 1.
// Constants are written in double and rounded once to the pack's precision.
//
// Only the sources that define a variant's tables include this header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "butterflies/roots.h"
#include "butterflies/rows.h"
#include "dft/kernels/multi_column.h"
#include "simd/inline.h"
#include "simd/memory.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using butterflies::backward;
using butterflies::forward;
using butterflies::Rows;
using butterflies::Sign;
using simd::rounded;

// Complex columns to a vector: four in double, eight in single.
template <class V>
constexpr int block_columns = V::lanes / 2;

// c rounded to the pack's precision, in every lane.
template <class V>
ZOR_INLINE V splat(double c) {
  return V::broadcast(static_cast<typename V::Scalar>(c));
}

constexpr double half_root = 0.7071067811865476;  // sqrt(1/2)

// The eighth-turn roots that 32 (at row 6, W^12) and 64 (W^8 and W^24) take in double as
// (1 -+ i) z, or its negation, times sqrt(1/2) by one rounded product are in single a rotation
// like any other, with sqrt(1/2) as both its cosine and its sine.
template <class V>
constexpr bool eighths_rotated = std::is_same_v<typename V::Scalar, float>;

// s in every lane.
template <class V>
struct ScaledBy {
  using Vector = V;
  // The roots of 32 beyond a quarter turn as a root below it times a power of i, in double; single
  // takes every root by the cosine and sine of its own angle, as the other sets do.
  static constexpr bool roots_by_quadrant = std::is_same_v<typename V::Scalar, double>;
  V s;
  ZOR_INLINE V constant(double c) const { return rounded(s * splat<V>(c)); }
  ZOR_INLINE V times(V x) const { return rounded(s * x); }
  ZOR_INLINE simd::Product<V> term(V x) const { return s * x; }
  // s x + y, s x - y and y - s x, each one fused step.
  ZOR_INLINE V plus(V x, V y) const { return s * x + y; }
  ZOR_INLINE V minus(V x, V y) const { return s * x - y; }
  ZOR_INLINE V from(V y, V x) const { return y - s * x; }
};

template <class V>
struct Unit {
  using Vector = V;
  static constexpr bool roots_by_quadrant = false;
  ZOR_INLINE V constant(double c) const { return splat<V>(c); }
  ZOR_INLINE V times(V x) const { return x; }
  ZOR_INLINE V term(V x) const { return x; }
  ZOR_INLINE V plus(V x, V y) const { return x + y; }
  ZOR_INLINE V minus(V x, V y) const { return x - y; }
  ZOR_INLINE V from(V y, V x) const { return y - x; }
};

// a - i b forward and a + i b backward, and the reverse; a may be a product, which the alternating
// step then fuses. b's parts are exchanged and added to the real lanes and subtracted from the
// imaginary ones, or the other way round.
template <Sign S, class Term, class V>
ZOR_INLINE V less_turn(Term a, V b) {
  if constexpr (S == forward) {
    return simd::add_subtract(a, simd::swap(b));
  } else {
    return simd::subtract_add(a, simd::swap(b));
  }
}

template <Sign S, class Term, class V>
ZOR_INLINE V more_turn(Term a, V b) {
  return less_turn<butterflies::opposite(S)>(a, b);
}

// ---- The networks.

// 5 over the symmetric pairs, with a quarter form of the centre: p = s (x0 - a / 4).
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 5> five(const Rows<V, 5>& x, const Scale& sc) {
  const V c0 = sc.constant(-1.25);
  const V c1 = sc.constant(0.5590169943749475);    // sqrt(5) / 4
  const V c2 = sc.constant(0.9510565162951535);    // sin(2 pi / 5)
  const V c3 = sc.constant(1.5388417685876268);    // sin(2 pi / 5) + sin(pi / 5)
  const V c4 = sc.constant(-0.36327126400268045);  // sin(pi / 5) - sin(2 pi / 5)
  const V u1 = x[1] + x[4], d1 = x[1] - x[4];
  const V u2 = x[3] + x[2], d2 = x[3] - x[2];
  const V a = u1 + u2, b = u1 - u2, e = d1 + d2;
  Rows<V, 5> y;
  y[0] = sc.plus(a, sc.times(x[0]));
  const V p = y[0] + c0 * a;
  const V r1 = p + c1 * b, r2 = p - c1 * b;
  const V h1 = c2 * e - rounded(c3 * d2);
  const V h2 = c2 * e + rounded(c4 * d1);
  y[1] = less_turn<S>(r1, h1);
  y[4] = more_turn<S>(r1, h1);
  y[2] = less_turn<S>(r2, h2);
  y[3] = more_turn<S>(r2, h2);
  return y;
}

// 6 = 2 x 3 with coprime factors: a 3-point transform of the sums with the opposite point gives
// the even outputs, one of the differences (D0, -d1, d2) the odd ones as y3, y5, y1.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 6> six(const Rows<V, 6>& x, const Scale& sc) {
  const V h = sc.constant(0.5);
  const V q = sc.constant(0.8660254037844386);  // sqrt(3) / 2
  const V s3 = sc.times(x[3]);
  const V s0 = sc.plus(x[0], s3), d0 = sc.minus(x[0], s3);
  const V u1 = x[1] + x[4], d1 = x[1] - x[4];
  const V u2 = x[2] + x[5], d2 = x[2] - x[5];
  const V p = u1 + u2, g = u1 - u2, e = d1 + d2, f = d1 - d2;
  Rows<V, 6> y;
  y[0] = sc.plus(p, s0);
  const V r2 = s0 - h * p;
  const V qg = rounded(q * g);
  y[2] = less_turn<S>(r2, qg);
  y[4] = more_turn<S>(r2, qg);
  y[3] = sc.from(d0, f);
  const V r1 = d0 + h * f;
  const V qe = rounded(q * e);
  y[1] = less_turn<S>(r1, qe);
  y[5] = more_turn<S>(r1, qe);
  return y;
}

// 7 by ratio chains: each of the three cosine sums and the three sine sums is one chain of two
// fused steps, whose product with cot(pi / 7) and sin(pi / 7) restores it; only sin(pi / 7) and x0
// take s.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 7> seven(const Rows<V, 7>& x, const Scale& sc) {
  const V e0 = splat<V>(-2.801937735804838);     // cos(2 pi / 7) / cos(4 pi / 7)
  const V e1 = splat<V>(0.8019377358048383);     // sin(2 pi / 7) / sin(4 pi / 7)
  const V e2 = splat<V>(0.24697960371746705);    // cos(4 pi / 7) / cos(6 pi / 7)
  const V e3 = splat<V>(2.246979603717467);      // sin(4 pi / 7) / sin(6 pi / 7)
  const V e4 = splat<V>(2.0765213965723364);     // cot(pi / 7)
  const V e5 = sc.constant(0.4338837391175581);  // sin(pi / 7)
  const V u1 = x[1] + x[6], w1 = x[1] - x[6];
  const V u2 = x[2] + x[5], w2 = x[2] - x[5];
  const V u3 = x[3] + x[4], w3 = x[3] - x[4];
  const V p[3] = {e2 * (e0 * u1 + u2) + u3, e2 * (e0 * u3 + u1) + u2, e2 * (e0 * u2 + u3) + u1};
  const V q[3] = {e3 * (e1 * w1 + w2) + w3, e3 * (w1 - e1 * w3) - w2, e3 * (w3 - e1 * w2) + w1};
  Rows<V, 7> y;
  const V v = sc.times(x[0]);
  y[0] = sc.plus(u3 + (u1 + u2), v);
  ZOR_UNROLL
  for (int m = 1; m <= 3; ++m) {
    y[m] = v - e5 * more_turn<S>(e4 * p[m - 1], q[m - 1]);
    y[7 - m] = v - e5 * less_turn<S>(e4 * p[m - 1], q[m - 1]);
  }
  return y;
}

// 8: 2-point transforms of the points four apart, a 4-point transform of the sums, and the odd
// outputs from the differences with the one constant sqrt(1/2), held plain and scaled.
// From the first 2-point step: a_j = x_j + x_(j+4), b_j = x_j - x_(j+4).
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 8> eight_from_pairs(const V (&a)[4], const V (&b)[4], const Scale& sc) {
  const V c8 = splat<V>(half_root), c8s = sc.constant(half_root);
  const V a3 = sc.times(a[3]), b2 = sc.times(b[2]);
  const V e_sum = sc.plus(a[1], a3), f_sum = sc.minus(a[1], a3);
  const V g = a[0] + a[2], h = a[0] - a[2];
  const V e = b[1] + b[3], f = b[1] - b[3];
  Rows<V, 8> y;
  y[0] = sc.plus(g, e_sum);
  y[4] = sc.minus(g, e_sum);
  y[2] = less_turn<S>(sc.term(h), f_sum);
  y[6] = more_turn<S>(sc.term(h), f_sum);
  const V p = b[0] + c8 * f, p2 = b[0] - c8 * f;
  const V q = b2 + c8s * e, q2 = b2 - c8s * e;
  y[1] = less_turn<S>(sc.term(p), q);
  y[7] = more_turn<S>(sc.term(p), q);
  y[3] = more_turn<S>(sc.term(p2), q2);
  y[5] = less_turn<S>(sc.term(p2), q2);
  return y;
}

template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 8> eight(const Rows<V, 8>& x, const Scale& sc) {
  V a[4], b[4];
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    a[j] = x[j] + x[j + 4];
    b[j] = x[j] - x[j + 4];
  }
  return eight_from_pairs<S>(a, b, sc);
}

// 4 of points whose last carries the scale already: s a1 fused against it, s on the even sums by
// the final steps.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 4> four_onto_scaled(const Rows<V, 4>& x, const Scale& sc) {
  const V sum = sc.plus(x[1], x[3]), difference = sc.minus(x[1], x[3]);
  const V e = x[0] + x[2], f = x[0] - x[2];
  return {sc.plus(e, sum), less_turn<S>(sc.term(f), difference), sc.minus(e, sum),
          more_turn<S>(sc.term(f), difference)};
}

// 4 with the scale: s a3 rounded, then as above.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 4> four(const Rows<V, 4>& x, const Scale& sc) {
  return four_onto_scaled<S>(Rows<V, 4>{x[0], x[1], x[2], sc.times(x[3])}, sc);
}

// z (c - i s) forward and z (c + i s) backward, for the cosine c and sine s of a forward root:
// swap(z) times s rounded, then one alternating fused step with c.
template <Sign S, class V>
ZOR_INLINE V rotated(V z, V c, V s) {
  return less_turn<S>(c * z, rounded(s * z));
}

template <Sign S, class V>
ZOR_INLINE V rotated(V z, double c, double s) {
  return rotated<S>(z, splat<V>(c), splat<V>(s));
}

// 9 directly over the symmetric pairs, sharing the centre's 3-point part: the cosine parts take
// no scale until the outputs, the sine parts take it through their constants.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 9> nine(const Rows<V, 9>& x, const Scale& sc) {
  const V h = splat<V>(0.5);
  const V c1 = splat<V>(0.766044443118978);       // cos(2 pi / 9)
  const V c2 = splat<V>(0.9396926207859084);      // cos(pi / 9)
  const V c3 = splat<V>(-0.17364817766693036);    // -cos(4 pi / 9)
  const V q0 = sc.constant(0.8660254037844386);   // sin(2 pi / 3)
  const V q1 = sc.constant(0.6427876096865394);   // sin(2 pi / 9)
  const V q2 = sc.constant(-0.3420201433256687);  // -sin(pi / 9)
  const V q3 = sc.constant(0.984807753012208);    // sin(4 pi / 9)
  const V a3 = x[3] + x[6], d3 = x[3] - x[6];
  const V a1 = x[1] + x[8], d1 = x[1] - x[8];
  const V a2 = x[2] + x[7], d2 = x[7] - x[2];
  const V a4 = x[4] + x[5], d4 = x[4] - x[5];
  const V z = x[0] + a3, u = x[0] - h * a3;
  const V p = a4 + (a2 + a1), m = d4 + (d2 + d1);
  const V k1 = a1 - a2, k2 = a2 - a4, k3 = a4 - a1;
  const V l1 = d1 - d2, l2 = d2 - d4, l3 = d4 - d1;
  const V cos3 = z - h * p;
  const V cos1 = (u + c1 * k1) + c2 * k2;
  const V cos2 = (u - c2 * k2) + c3 * k3;
  const V cos4 = (u - c3 * k3) - c1 * k1;
  const V b = rounded(q0 * d3);
  const V sin3 = rounded(q0 * m);
  const V sin1 = (b + q1 * l1) + q2 * l2;
  const V sin2 = (b - q2 * l2) + q3 * l3;  // The negated sine sum of output 2.
  const V sin4 = (b - q3 * l3) - q1 * l1;
  Rows<V, 9> y;
  y[0] = sc.plus(z, sc.times(p));
  y[1] = less_turn<S>(sc.term(cos1), sin1);
  y[8] = more_turn<S>(sc.term(cos1), sin1);
  y[2] = more_turn<S>(sc.term(cos2), sin2);
  y[7] = less_turn<S>(sc.term(cos2), sin2);
  y[3] = less_turn<S>(sc.term(cos3), sin3);
  y[6] = more_turn<S>(sc.term(cos3), sin3);
  y[4] = less_turn<S>(sc.term(cos4), sin4);
  y[5] = more_turn<S>(sc.term(cos4), sin4);
  return y;
}

template <int N, Sign S, class Scale, class V>
ZOR_INLINE Rows<V, N> network(const Rows<V, N>& x, const Scale& sc);

// Decimation in time, n = R L: the L-point transforms of the points q, q + R, ... (each carrying
// the scale), the rotation of transform q's output k by w^(q k) with the held cosine and sine of
// its angle, and R-point transforms across. Where a rotation is beyond a quarter turn the codelet
// may form its negation from the angle's supplement; rounding commutes with negation, so the
// rotation by the angle itself gives the same bits.
template <int R, int L, class Sub, class V>
ZOR_INLINE std::array<Rows<V, L>, R> sub_transforms(const Rows<V, R * L>& x, Sub&& sub) {
  std::array<Rows<V, L>, R> y;
  ZOR_UNROLL
  for (int q = 0; q < R; ++q) {
    Rows<V, L> part;
    ZOR_UNROLL
    for (int b = 0; b < L; ++b) part[b] = x[q + R * b];
    y[q] = sub(part);
  }
  return y;
}

// The rotation of an eighth turn: (1 -+ i) z, whose factor sqrt(1/2) the step across takes in
// its fused sums.

template <int R, int L>
constexpr bool eighth_turn(int q, int k) {
  return 8 * q * k == R * L;
}

// The R-point transforms across the rotated sub-transforms; t[q][k] is output k of transform q,
// rotated, and feeds outputs k, k + L, ...
// How a 3-point step turns its difference: i (sqrt(3)/2) d rounded, then one alternating step
// against the centre; or swap(d) times (-sqrt(3)/2, sqrt(3)/2) fused into the centre's sum.
enum class ThirdTurn { rounded, fused };

template <int R, int L, Sign S, ThirdTurn T, class V>
ZOR_INLINE Rows<V, R * L> across(const std::array<Rows<V, L>, R>& t) {
  Rows<V, R * L> y;
  ZOR_UNROLL
  for (int k = 0; k < L; ++k) {
    if constexpr (R == 2) {
      y[k] = t[0][k] + t[1][k];
      y[k + L] = t[0][k] - t[1][k];
    } else if constexpr (R == 3) {
      V u, v;
      if (eighth_turn<R, L>(1, k)) {
        u = half_root * t[1][k] + t[2][k];
        v = half_root * t[1][k] - t[2][k];
      } else {
        u = t[1][k] + t[2][k];
        v = t[1][k] - t[2][k];
      }
      constexpr double root = 0.8660254037844386;  // sqrt(3) / 2
      const V centre = t[0][k] - splat<V>(0.5) * u;
      y[k] = t[0][k] + u;
      if constexpr (T == ThirdTurn::fused) {
        const V turned = simd::swap(v), by = simd::broadcast_pair<V>(-root, root);
        y[k + L] = S == forward ? centre - by * turned : centre + by * turned;
        y[k + 2 * L] = S == forward ? centre + by * turned : centre - by * turned;
      } else {
        const V h = rounded(splat<V>(root) * v);
        y[k + L] = less_turn<S>(centre, h);
        y[k + 2 * L] = more_turn<S>(centre, h);
      }
    } else if constexpr (R == 5 || R == 7) {
      // The R-point network as the twiddle stage takes it.
      Rows<V, R> column;
      ZOR_UNROLL
      for (int q = 0; q < R; ++q) column[q] = t[q][k];
      const Rows<V, R> z = network<R, S>(column, Unit<V>{});
      ZOR_UNROLL
      for (int q = 0; q < R; ++q) y[k + q * L] = z[q];
    } else {
      static_assert(R == 4);
      const V p = t[0][k] + t[2][k], q = t[0][k] - t[2][k];
      const V u = t[1][k] + t[3][k], v = t[1][k] - t[3][k];
      y[k] = p + u;
      y[k + 2 * L] = p - u;
      y[k + L] = less_turn<S>(q, v);
      y[k + 3 * L] = more_turn<S>(q, v);
    }
  }
  return y;
}

// cos and sin of 2 pi m / n for the products m = q k of a decimation in time.
struct Roots {
  const double* cosine;
  const double* sine;
};

template <int R, int L, Sign S, ThirdTurn T, class Sub, class V>
ZOR_INLINE Rows<V, R * L> decimated(const Rows<V, R * L>& x, Sub&& sub, Roots roots) {
  auto t = sub_transforms<R, L>(x, sub);
  ZOR_UNROLL
  for (int q = 1; q < R; ++q) {
    ZOR_UNROLL
    for (int k = 1; k < L; ++k) {
      // A half turn and a quarter turn are exact; an eighth turn leaves its factor to the step
      // across.
      const int m = q * k;
      if (2 * m == R * L) {
        t[q][k] = -t[q][k];
      } else if (4 * m == R * L) {
        t[q][k] = butterflies::quarter_turn<S>(t[q][k]);
      } else if (eighth_turn<R, L>(q, k)) {
        t[q][k] = less_turn<S>(t[q][k], t[q][k]);
      } else {
        t[q][k] = rotated<S>(t[q][k], roots.cosine[m], roots.sine[m]);
      }
    }
  }
  return across<R, L, S, T>(t);
}

// The roots as held: cos and sin of the angles up to a quarter turn, the others by the symmetries
// cos(pi - a) = -cos(a), sin(pi - a) = sin(a) and cos(pi + a) = -cos(a), sin(pi + a) = -sin(a).
constexpr double ten_cosine[] = {1, 0.8090169943749475, 0.30901699437494745, -0.30901699437494745,
                                 -0.8090169943749475};
constexpr double ten_sine[] = {0, 0.5877852522924731, 0.9510565162951535, 0.9510565162951535,
                               0.5877852522924731};
constexpr double twelve_cosine[] = {1, 0.8660254037844386, 0.5, 0, -0.5, -0.8660254037844386};
constexpr double twelve_sine[] = {0, 0.5, 0.8660254037844386, 1, 0.8660254037844386, 0.5};
constexpr double fourteen_cosine[] = {1,
                                      0.9009688679024191,
                                      0.6234898018587335,
                                      0.2225209339563144,
                                      -0.2225209339563144,
                                      -0.6234898018587335,
                                      -0.9009688679024191};
constexpr double fourteen_sine[] = {0,
                                    0.4338837391175581,
                                    0.7818314824680298,
                                    0.9749279121818236,
                                    0.9749279121818236,
                                    0.7818314824680298,
                                    0.4338837391175581};
constexpr double fifteen_cosine[] = {1,
                                     0.9135454576426009,
                                     0.6691306063588582,
                                     0.30901699437494745,
                                     -0.10452846326765347,
                                     0,
                                     -0.8090169943749475,
                                     0,
                                     -0.9781476007338057};
constexpr double fifteen_sine[] = {0,
                                   0.4067366430758002,
                                   0.7431448254773942,
                                   0.9510565162951535,
                                   0.9945218953682733,
                                   0,
                                   0.5877852522924731,
                                   0,
                                   -0.20791169081775934};
constexpr double eighteen_cosine[] = {1,    0.9396926207859084,  0.766044443118978,
                                      0.5,  0.17364817766693036, -0.17364817766693036,
                                      -0.5, -0.766044443118978,  -0.9396926207859084};
constexpr double eighteen_sine[] = {0,
                                    0.3420201433256687,
                                    0.6427876096865394,
                                    0.8660254037844386,
                                    0.984807753012208,
                                    0.984807753012208,
                                    0.8660254037844386,
                                    0.6427876096865394,
                                    0.3420201433256687};
// 18, 36, 54 and 72 degrees from sin(2 pi / 5), cos(pi / 5), sin(pi / 5) and cos(2 pi / 5).
constexpr double twenty_cosine[] = {1,
                                    0.9510565162951535,
                                    0.8090169943749475,
                                    0.5877852522924731,
                                    0.30901699437494745,
                                    0,
                                    -0.30901699437494745,
                                    0,
                                    -0.8090169943749475,
                                    -0.9510565162951535,
                                    0,
                                    0,
                                    -0.8090169943749475};
constexpr double twenty_sine[] = {0,
                                  0.30901699437494745,
                                  0.5877852522924731,
                                  0.8090169943749475,
                                  0.9510565162951535,
                                  0,
                                  0.9510565162951535,
                                  0,
                                  0.5877852522924731,
                                  0.30901699437494745,
                                  0,
                                  0,
                                  -0.5877852522924731};
// 2 m pi / 21 for m = 1 ... 6, 8, 10, 12.
constexpr double twenty_one_cosine[] = {1,
                                        0.9555728057861407,
                                        0.8262387743159949,
                                        0.6234898018587335,
                                        0.36534102436639504,
                                        0.07473009358642425,
                                        -0.2225209339563144,
                                        0,
                                        -0.7330518718298263,
                                        0,
                                        -0.9888308262251285,
                                        0,
                                        -0.9009688679024191};
constexpr double twenty_one_sine[] = {0,
                                      0.2947551744109042,
                                      0.5633200580636221,
                                      0.7818314824680298,
                                      0.9308737486442042,
                                      0.9972037971811801,
                                      0.9749279121818236,
                                      0,
                                      0.6801727377709194,
                                      0,
                                      0.14904226617617444,
                                      0,
                                      -0.4338837391175581};

// 2 pi m / 24 for m = 1, 2, 4, 5, 7, 8, 10, 14.
constexpr double c24 = 0.9659258262890683, s24 = 0.25881904510252074, q24 = 0.8660254037844386;
constexpr double twenty_four_cosine[] = {1,    c24, q24,  0, 0.5, s24, 0,   -s24,
                                         -0.5, 0,   -q24, 0, 0,   0,   -q24};
constexpr double twenty_four_sine[] = {0,   s24, 0.5, 0, q24, c24, 0,   c24,
                                       q24, 0,   0.5, 0, 0,   0,   -0.5};

// 2 pi m / 25 for m = 1, 2, 3, 4, 6, 8, 9, 12, 16.
constexpr double twenty_five_cosine[] = {1,
                                         0.9685831611286311,
                                         0.8763066800438636,
                                         0.7289686274214116,
                                         0.5358267949789967,
                                         0,
                                         0.06279051952931337,
                                         0,
                                         -0.42577929156507266,
                                         -0.6374239897486897,
                                         0,
                                         0,
                                         -0.9921147013144779,
                                         0,
                                         0,
                                         0,
                                         -0.6374239897486897};
constexpr double twenty_five_sine[] = {0,
                                       0.2486898871648548,
                                       0.48175367410171527,
                                       0.6845471059286887,
                                       0.8443279255020151,
                                       0,
                                       0.9980267284282716,
                                       0,
                                       0.9048270524660196,
                                       0.7705132427757893,
                                       0,
                                       0,
                                       0.12533323356430426,
                                       0,
                                       0,
                                       0,
                                       -0.7705132427757893};
// 2 pi m / 27 for m = 1 ... 8, 10, 12, 14, 16.
constexpr double twenty_seven_cosine[] = {1,
                                          0.9730448705798238,
                                          0.8936326403234123,
                                          0.766044443118978,
                                          0.5971585917027862,
                                          0.39607976603915684,
                                          0.17364817766693036,
                                          -0.05814482891047583,
                                          -0.28680323271109026,
                                          0,
                                          -0.6862416378687336,
                                          0,
                                          -0.9396926207859084,
                                          0,
                                          -0.993238357741943,
                                          0,
                                          -0.8354878114129364};
constexpr double twenty_seven_sine[] = {0,
                                        0.23061587074244017,
                                        0.44879918020046217,
                                        0.6427876096865394,
                                        0.8021231927550437,
                                        0.918216106880274,
                                        0.984807753012208,
                                        0.9983081582712682,
                                        0.9579895123154889,
                                        0,
                                        0.7273736415730487,
                                        0,
                                        0.3420201433256687,
                                        0,
                                        -0.11609291412523023,
                                        0,
                                        -0.549508978070806};

// 32 = 4 x 8: 4-point transforms of the points eight apart, then 8-point transforms of their
// outputs k1 times W^(r k1). W^8 is a quarter turn; W^4 and W^12 are (1 -+ i) and (-1 -+ i) times
// sqrt(1/2), which the first sums of the 8-point step take fused, except at (r, k1) = (6, 2),
// which takes it by a product. The other roots are products by the cosine and sine of their
// angle; the double scaled set takes W^(8 q + m) as (-+ i)^q W^m, the other sets the angle itself.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 32> thirty_two(const Rows<V, 32>& x, const Scale& sc) {
  constexpr double c1 = 0.9807852804032304, s1 = 0.19509032201612828, c2 = 0.9238795325112867,
                   s2 = 0.3826834323650898, c3 = 0.8314696123025452, s3 = 0.5555702330196022;
  // cos and sin of 2 pi m / 32, m = 0 ... 7.
  constexpr double cosine[] = {1, c1, c2, c3, half_root, s3, s2, s1};
  constexpr double sine[] = {0, s1, s2, s3, half_root, c3, c2, c1};
  std::array<Rows<V, 4>, 8> t;
  ZOR_UNROLL
  for (int r = 0; r < 8; ++r) t[r] = four<S>(Rows<V, 4>{x[r], x[r + 8], x[r + 16], x[r + 24]}, sc);
  const auto root = [&](V z, int e) ZOR_INLINED {
    const int q = e / 8, m = e % 8;
    if (Scale::roots_by_quadrant || q == 0) {
      z = rotated<S>(z, cosine[m], sine[m]);
      if (q == 1) z = butterflies::quarter_turn<S>(z);
      if (q == 2) z = -z;
      return z;
    }
    // cos(x + pi / 2) = -sin(x), sin(x + pi / 2) = cos(x); cos(x + pi) = -cos(x), ...
    return q == 1 ? rotated<S>(z, -sine[m], cosine[m]) : rotated<S>(z, -cosine[m], -sine[m]);
  };
  const V c4 = splat<V>(half_root);
  Rows<V, 32> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < 4; ++k1) {
    V z[8];
    ZOR_UNROLL
    for (int r = 0; r < 8; ++r) {
      const int e = r * k1;
      if (e == 0) {
        z[r] = t[r][k1];
      } else if (e == 8) {
        z[r] = butterflies::quarter_turn<S>(t[r][k1]);
      } else if (e == 4) {
        z[r] = less_turn<S>(t[r][k1], t[r][k1]);  // (1 -+ i) z, sqrt(1/2) to come
      } else if (e == 12 && r == 6 && eighths_rotated<V>) {
        z[r] = root(t[r][k1], e);
      } else if (e == 12) {
        z[r] = less_turn<S>(-t[r][k1], t[r][k1]);  // (-1 -+ i) z, sqrt(1/2) to come
        if (r == 6) z[r] = rounded(c4 * z[r]);
      } else {
        z[r] = root(t[r][k1], e);
      }
    }
    V a[4], b[4];
    ZOR_UNROLL
    for (int j = 0; j < 4; ++j) {
      if (k1 % 2 == 1 && j == 0) {
        a[0] = c4 * z[4] + z[0];
        b[0] = z[0] - c4 * z[4];
      } else if (k1 == 2 && j == 2) {
        a[2] = c4 * z[2] + z[6];
        b[2] = c4 * z[2] - z[6];
      } else {
        a[j] = z[j] + z[j + 4];
        b[j] = z[j] - z[j + 4];
      }
    }
    const Rows<V, 8> out = eight_from_pairs<S>(a, b, Unit<V>{});
    ZOR_UNROLL
    for (int k2 = 0; k2 < 8; ++k2) y[k1 + 4 * k2] = out[k2];
  }
  return y;
}

// 2 pi m / 49 for the products m = r k of 1 ... 6.
struct HeldRoot {
  int m;
  double cosine, sine;
};

template <int Size>
struct RootTable {
  double cosine[Size], sine[Size];
};

template <int Size, std::size_t Count>
constexpr RootTable<Size> root_table(const HeldRoot (&roots)[Count]) {
  RootTable<Size> table{};
  table.cosine[0] = 1;
  for (const HeldRoot& root : roots) {
    table.cosine[root.m] = root.cosine;
    table.sine[root.m] = root.sine;
  }
  return table;
}

constexpr HeldRoot forty_nine_held[] = {
    {1, 0.9917900138232462, 0.12787716168450602},   {2, 0.9672948630390295, 0.2536545839095074},
    {3, 0.9269167573460217, 0.37526700487937414},   {4, 0.8713187041233893, 0.4907175520039379},
    {5, 0.8014136218679566, 0.598110530491216},     {6, 0.7183493500977276, 0.6956825506034864},
    {8, 0.518392568310525, 0.8551427630053462},     {9, 0.40478334312239383, 0.9144126230158125},
    {10, 0.28452758663103245, 0.9586678530366606},  {12, 0.03205157757165517, 0.9994862162006879},
    {15, -0.3453650544213076, 0.9384684220497604},  {16, -0.46253829024083526, 0.8865993063730001},
    {18, -0.6723008902613168, 0.7402779970753155},  {20, -0.8380881048918407, 0.5455349012105487},
    {24, -0.9979453927503363, 0.06407021998071293}, {25, -0.9979453927503363, -0.06407021998071293},
    {30, -0.7614459583691344, -0.6482283953077884}, {36, -0.09602302590768176, -0.9953791129491982},
};
constexpr RootTable<37> forty_nine_roots = root_table<37>(forty_nine_held);

// How 64 takes its roots between the passes.
// - quadrants: W^(16 q + m), m < 16, as the rotation by the cosine and sine of 2 pi m / 64 turned
//   q quarter turns; W^8 and W^24 as (1 -+ i) z turned, times sqrt(1/2) by one rounded product in
//   double and by the rotation with sqrt(1/2) as cosine and sine in single.
// - octants (the single looped twiddle stage): the roots of odd q by the sine and minus the
//   cosine of 2 pi m / 64, negated for q = 1, those of even q as above; W^8 and W^24 but the one
//   at (j, k1) = (6, 4) as (1 -+ i) z and (1 +- i) z, whose sqrt(1/2) the first sums and
//   differences of the second pass take, each one fused step (W^24 = -sqrt(1/2) (1 +- i)).
// The octants give every root but the folded W^8 and W^24 the bits of the rotation by the cosine
// and sine of its own angle, W^24 at (6, 4) included; the single twiddle stage takes them too.
enum class SixtyFourRoots { quadrants, octants };

// The second pass of 64 = 8 x 8 at row k1: the outputs k1 of the eight first-pass transforms,
// t[j] that of transform j, times W^(j k1), and the 8-point transform across them, giving outputs
// k1 + 8 k2.
template <Sign S, SixtyFourRoots Form, class V>
ZOR_INLINE Rows<V, 8> sixty_four_across(const Rows<V, 8>& t, int k1) {
  // The nearest doubles: OctantRoots's cosines, and sines of their own, since two of OctantRoots's
  // sit one unit in the last place low.
  constexpr const double* c = butterflies::OctantRoots<double>::cosine;
  constexpr double sn[] = {0,
                           0.0980171403295606,
                           0.19509032201612828,
                           0.2902846772544624,
                           0.3826834323650898,
                           0.47139673682599764,
                           0.5555702330196022,
                           0.6343932841636455,
                           half_root};
  constexpr bool octants = Form == SixtyFourRoots::octants;
  Rows<V, 8> z;
  // sqrt(1/2), or its negation, that the first step of the pass takes at row j, else 0.
  double folded[8] = {};
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) {
    const int d = j * k1, q = d / 16, m = d % 16;
    V v = t[j];
    if (d == 0) {
      z[j] = v;
      continue;
    }
    if (octants && m == 8 && !(d == 24 && k1 == 4)) {
      z[j] = d == 8 ? less_turn<S>(v, v) : more_turn<S>(v, v);
      folded[j] = d == 8 ? half_root : -half_root;
      continue;
    }
    if (octants && q % 2 == 1 && m != 0) {
      // W^(16 q + m) = (-+ i)^(q - 1) times -(sin - -+ i cos) of 2 pi m / 64.
      const double cm = m <= 8 ? (m == 8 ? half_root : c[m]) : sn[16 - m];
      const double sm = m <= 8 ? sn[m] : c[16 - m];
      v = rotated<butterflies::opposite(S)>(v, sm, cm);
      z[j] = q == 1 ? -v : v;
      continue;
    }
    if (m == 8 && eighths_rotated<V>) {
      v = rotated<S>(v, half_root, half_root);
    } else if (m == 8) {
      v = rounded(splat<V>(half_root) * less_turn<S>(v, v));
    } else if (m != 0) {
      v = m < 8 ? rotated<S>(v, c[m], sn[m]) : rotated<S>(v, sn[16 - m], c[16 - m]);
    }
    ZOR_UNROLL
    for (int turn = 0; turn < q; ++turn) v = butterflies::quarter_turn<S>(v);
    z[j] = v;
  }
  V a[4], b[4];
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    if (folded[j + 4] != 0) {
      a[j] = z[j] + splat<V>(folded[j + 4]) * z[j + 4];
      b[j] = z[j] - splat<V>(folded[j + 4]) * z[j + 4];
    } else if (folded[j] != 0) {
      a[j] = splat<V>(folded[j]) * z[j] + z[j + 4];
      b[j] = splat<V>(folded[j]) * z[j] - z[j + 4];
    } else {
      a[j] = z[j] + z[j + 4];
      b[j] = z[j] - z[j + 4];
    }
  }
  return eight_from_pairs<S>(a, b, Unit<V>{});
}

// 64 = 8 x 8: 8-point transforms of the points eight apart, carrying the scale, then 8-point
// transforms of their outputs k1 times W^(j2 k1); W^16 is a quarter turn.
template <Sign S, SixtyFourRoots Form = SixtyFourRoots::quadrants, class Scale, class V>
ZOR_INLINE Rows<V, 64> sixty_four(const Rows<V, 64>& x, const Scale& sc) {
  std::array<Rows<V, 8>, 8> t;
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) {
    Rows<V, 8> part;
    ZOR_UNROLL
    for (int b = 0; b < 8; ++b) part[b] = x[j + 8 * b];
    t[j] = eight<S>(part, sc);
  }
  Rows<V, 64> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < 8; ++k1) {
    Rows<V, 8> column;
    ZOR_UNROLL
    for (int j = 0; j < 8; ++j) column[j] = t[j][k1];
    const Rows<V, 8> out = sixty_four_across<S, Form>(column, k1);
    ZOR_UNROLL
    for (int k2 = 0; k2 < 8; ++k2) y[k1 + 8 * k2] = out[k2];
  }
  return y;
}

// n = R L by decimation in time over the L-point network, each sub-transform carrying the scale.
template <int R, int L, Sign S, ThirdTurn T = ThirdTurn::rounded, class Scale, class V>
ZOR_INLINE Rows<V, R * L> by_parts(const Rows<V, R * L>& x, const Scale& sc, Roots roots) {
  return decimated<R, L, S, T>(
      x, [&](const Rows<V, L>& part) ZOR_INLINED { return network<L, S>(part, sc); }, roots);
}

// 16 by the split radix with real coefficients: each output pair from a cosine part P and a sine
// part Q, y_m = s P - i Q and y_(16 - m) = s P + i Q forward, Q carrying s already. The rotations
// by pi / 8 take three products each, with the nearest doubles to cos + sin and sin - cos.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 16> sixteen(const Rows<V, 16>& x, const Scale& sc) {
  constexpr double cos8 = 0.9238795325112867, sin8 = 0.3826834323650898, sum8 = 1.3065629648763766,
                   difference8 = -0.541196100146197;
  const V c4 = splat<V>(half_root), s8 = splat<V>(sin8);
  const V plus8 = splat<V>(sum8), minus8 = splat<V>(difference8);
  const V c4s = sc.constant(half_root), c8s = sc.constant(cos8);
  const V plus8s = sc.constant(sum8), minus8s = sc.constant(difference8);
  V a[8], d[8];
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) {
    a[j] = x[j] + x[j + 8];
    d[j] = x[j] - x[j + 8];
  }
  V b[4], e[4];
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    b[j] = a[j] + a[j + 4];
    e[j] = a[j] - a[j + 4];
  }
  const V u = e[1] - e[3], v = e[1] + e[3];
  const V e_plus = d[0] + c4 * (d[2] - d[6]), e_minus = d[0] - c4 * (d[2] - d[6]);
  const V f_plus = d[4] + c4 * (d[2] + d[6]), f_minus = d[4] - c4 * (d[2] + d[6]);
  const V g = rounded(s8 * ((d[1] - d[7]) - (d[3] - d[5])));
  const V g_plus = plus8 * (d[1] - d[7]) - g, g_minus = minus8 * (d[5] - d[3]) - g;
  const V h = rounded(c8s * ((d[1] + d[7]) + (d[3] + d[5])));
  const V h_plus = minus8s * (d[1] + d[7]) + h, h_minus = h - plus8s * (d[3] + d[5]);
  Rows<V, 16> y;
  const auto pair = [&](int m, V cosine, V sine) ZOR_INLINED {
    y[m] = less_turn<S>(sc.term(cosine), sine);
    y[16 - m] = more_turn<S>(sc.term(cosine), sine);
  };
  const V q0 = sc.times(b[1] + b[3]);
  y[0] = sc.plus(b[0] + b[2], q0);
  y[8] = sc.minus(b[0] + b[2], q0);
  pair(4, b[0] - b[2], sc.times(b[1] - b[3]));
  const V e2 = sc.times(e[2]);
  pair(2, e[0] + c4 * u, e2 + c4s * v);
  pair(6, e[0] - c4 * u, c4s * v - e2);
  pair(1, e_plus + g_plus, sc.plus(f_plus, h_plus));
  // The sine parts of 7 and 3 are formed negated, s F - H, and turn the other way.
  pair(9, e_plus - g_plus, sc.minus(f_plus, h_plus));
  pair(13, e_minus - g_minus, sc.minus(f_minus, h_minus));
  pair(5, e_minus + g_minus, sc.plus(f_minus, h_minus));
  return y;
}

// 3 with the centre t = s x0 - (s / 2)(x1 + x2) and the difference's turn rounded.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 3> three(const Rows<V, 3>& x, const Scale& sc) {
  const V h = sc.constant(0.5);
  const V q = sc.constant(0.8660254037844386);  // sqrt(3) / 2
  const V s0 = sc.times(x[0]);
  const V p = x[1] + x[2];
  const V t = s0 - h * p;
  const V qd = rounded(q * (x[1] - x[2]));
  return {sc.plus(p, s0), less_turn<S>(t, qd), more_turn<S>(t, qd)};
}

template <int N, Sign S, class Scale, class V>
ZOR_INLINE Rows<V, N> network(const Rows<V, N>& x, const Scale& sc) {
  if constexpr (N == 3) {
    return three<S>(x, sc);
  } else if constexpr (N == 4) {
    return four<S>(x, sc);
  } else if constexpr (N == 5) {
    return five<S>(x, sc);
  } else if constexpr (N == 6) {
    return six<S>(x, sc);
  } else if constexpr (N == 7) {
    return seven<S>(x, sc);
  } else if constexpr (N == 8) {
    return eight<S>(x, sc);
  } else if constexpr (N == 9) {
    return nine<S>(x, sc);
  } else if constexpr (N == 10) {
    return by_parts<2, 5, S>(x, sc, {ten_cosine, ten_sine});
  } else if constexpr (N == 12) {
    return by_parts<2, 6, S>(x, sc, {twelve_cosine, twelve_sine});
  } else if constexpr (N == 14) {
    return by_parts<2, 7, S>(x, sc, {fourteen_cosine, fourteen_sine});
  } else if constexpr (N == 15) {
    return by_parts<3, 5, S>(x, sc, {fifteen_cosine, fifteen_sine});
  } else if constexpr (N == 16) {
    return sixteen<S>(x, sc);
  } else if constexpr (N == 18) {
    return by_parts<2, 9, S>(x, sc, {eighteen_cosine, eighteen_sine});
  } else if constexpr (N == 20) {
    return by_parts<4, 5, S>(x, sc, {twenty_cosine, twenty_sine});
  } else if constexpr (N == 21) {
    return by_parts<3, 7, S, ThirdTurn::fused>(x, sc, {twenty_one_cosine, twenty_one_sine});
  } else if constexpr (N == 24) {
    return by_parts<3, 8, S>(x, sc, {twenty_four_cosine, twenty_four_sine});
  } else if constexpr (N == 25) {
    return by_parts<5, 5, S>(x, sc, {twenty_five_cosine, twenty_five_sine});
  } else if constexpr (N == 27) {
    return by_parts<3, 9, S>(x, sc, {twenty_seven_cosine, twenty_seven_sine});
  } else if constexpr (N == 32) {
    return thirty_two<S>(x, sc);
  } else if constexpr (N == 49) {
    return by_parts<7, 7, S>(x, sc, {forty_nine_roots.cosine, forty_nine_roots.sine});
  } else {
    static_assert(N == 64);
    return sixty_four<S>(x, sc);
  }
}

// ---- The networks of the single looped twiddle stage that differ from the column sets'.

// 12 in frequency: 2-point steps six apart, then 3-point transforms of the sums' and the
// differences' even and odd members, joined in pairs by the rotations by w, w^2, -w^4 and -w^5
// (w^3 = -+ i is a turn). The odd members' centre is D0 + F / 2 from F = D2 - D4, which takes the
// factors of the differences' roots in its signs.
template <Sign S, class V>
ZOR_INLINE Rows<V, 12> looped_twelve(const Rows<V, 12>& x) {
  constexpr double h = 0.5, q = 0.8660254037844386;  // cos and sin of pi / 3
  constexpr Sign R = butterflies::opposite(S);
  const V half = splat<V>(h), sine = splat<V>(q);
  V s[6], d[6];
  ZOR_UNROLL
  for (int j = 0; j < 6; ++j) {
    s[j] = x[j] + x[j + 6];
    d[j] = x[j] - x[j + 6];
  }
  // The sums' 3-point transforms, of the even members and of the odd ones.
  const auto sums = [&](V s0, V s2, V s4, V(&e)[3]) ZOR_INLINED {
    const V t = s2 + s4, u = s2 - s4;
    e[0] = s0 + t;
    const V m = s0 - half * t;
    const V k = rounded(sine * u);
    e[1] = less_turn<S>(m, k);
    e[2] = more_turn<S>(m, k);
  };
  // The differences': P_a, P_b and P_c.
  const auto differences = [&](V d0, V d2, V d4, V(&p)[3]) ZOR_INLINED {
    const V f = d2 - d4, g = d2 + d4;
    const V n = d0 + half * f;
    const V l = rounded(sine * g);
    p[0] = less_turn<S>(n, l);
    p[1] = more_turn<S>(n, l);
    p[2] = d0 - f;
  };
  V e[3], o[3], p[3], z[3];
  sums(s[0], s[2], s[4], e);
  sums(s[1], s[3], s[5], o);
  differences(d[0], d[2], d[4], p);
  differences(d[1], d[3], d[5], z);
  const V r1 = rotated<S>(o[1], h, q), r2 = rotated<R>(o[2], h, q);
  const V q1 = rotated<S>(z[0], q, h), q5 = rotated<R>(z[1], q, h);
  Rows<V, 12> y;
  y[0] = e[0] + o[0];
  y[6] = e[0] - o[0];
  y[2] = e[1] + r1;
  y[8] = e[1] - r1;
  y[4] = e[2] - r2;
  y[10] = e[2] + r2;
  y[1] = p[0] + q1;
  y[7] = p[0] - q1;
  y[3] = less_turn<S>(p[2], z[2]);
  y[9] = more_turn<S>(p[2], z[2]);
  y[5] = p[1] - q5;
  y[11] = p[1] + q5;
  return y;
}

// 16 = 4 x 4 in time over the points four apart: 4-point transforms as two 2-point steps, the
// roots w^(t q) of the second step's inputs, and 4-point transforms across. w^2 and w^6 of the
// third row are (1 -+ i) z and (1 +- i) z whose sqrt(1/2) the first step across takes fused; the
// other roots are rotations by cos and sin of pi / 8 and pi / 4, w^6 and w^9 taken negated.
template <Sign S, class V>
ZOR_INLINE Rows<V, 16> looped_sixteen(const Rows<V, 16>& x) {
  constexpr double c = 0.9238795325112867, s = 0.3826834323650898;  // cos and sin of pi / 8
  constexpr Sign R = butterflies::opposite(S);
  const V root = splat<V>(half_root);
  V a[8], b[8];
  ZOR_UNROLL
  for (int m = 0; m < 8; ++m) {
    a[m] = x[m] + x[m + 8];
    b[m] = x[m] - x[m + 8];
  }
  V f[4][4];
  ZOR_UNROLL
  for (int t = 0; t < 4; ++t) {
    f[t][0] = a[t] + a[t + 4];
    f[t][2] = a[t] - a[t + 4];
    f[t][1] = less_turn<S>(b[t], b[t + 4]);
    f[t][3] = more_turn<S>(b[t], b[t + 4]);
  }
  Rows<V, 16> y;
  {
    const V p = f[0][0] + f[2][0], q = f[1][0] + f[3][0];
    const V r = f[0][0] - f[2][0], d = f[1][0] - f[3][0];
    y[0] = p + q;
    y[8] = p - q;
    y[4] = less_turn<S>(r, d);
    y[12] = more_turn<S>(r, d);
  }
  {
    const V g = less_turn<S>(f[2][1], f[2][1]);
    const V e = f[0][1] + root * g, e2 = f[0][1] - root * g;
    const V m = rotated<S>(f[1][1], c, s), n = rotated<S>(f[3][1], s, c);
    y[1] = e + (m + n);
    y[9] = e - (m + n);
    y[5] = less_turn<S>(e2, m - n);
    y[13] = more_turn<S>(e2, m - n);
  }
  {
    const V k = less_turn<S>(f[0][2], f[2][2]), l = more_turn<S>(f[0][2], f[2][2]);
    const V u = rotated<S>(f[1][2], half_root, half_root);
    const V z = rotated<R>(f[3][2], half_root, half_root);
    y[2] = k + (u - z);
    y[10] = k - (u - z);
    y[6] = less_turn<S>(l, u + z);
    y[14] = more_turn<S>(l, u + z);
  }
  {
    const V g = more_turn<S>(f[2][3], f[2][3]);
    const V e = f[0][3] - root * g, e2 = f[0][3] + root * g;
    const V m = rotated<S>(f[1][3], s, c), n = rotated<S>(f[3][3], c, s);
    y[3] = e + (m - n);
    y[11] = e - (m - n);
    y[7] = less_turn<S>(e2, m + n);
    y[15] = more_turn<S>(e2, m + n);
  }
  return y;
}

// The network of the looped twiddle stage: the column sets' in double; in single its own 12 and
// 16, and 64 with its roots by octants.
template <int N, Sign S, class V>
ZOR_INLINE Rows<V, N> looped_twiddle_network(const Rows<V, N>& x) {
  if constexpr (std::is_same_v<typename V::Scalar, float> && N == 12) {
    return looped_twelve<S>(x);
  } else if constexpr (std::is_same_v<typename V::Scalar, float> && N == 16) {
    return looped_sixteen<S>(x);
  } else if constexpr (std::is_same_v<typename V::Scalar, float> && N == 64) {
    return sixty_four<S, SixtyFourRoots::octants>(x, Unit<V>{});
  } else {
    return network<N, S>(x, Unit<V>{});
  }
}

// ---- The frame.

// z t forward and z conj(t) backward: swap(z) times the imaginary part rounded, then one
// alternating fused step with the real part.
// Real and imaginary parts of t in every lane of a pair.
template <Sign S, class V>
ZOR_INLINE V twiddled(V z, V real, V imaginary) {
  const V cross = rounded(simd::swap(z) * imaginary);
  const simd::Product<V> direct = z * real;
  if constexpr (S == forward) {
    return simd::subtract_add(direct, cross);
  } else {
    return simd::add_subtract(direct, cross);
  }
}

template <Sign S, class V>
ZOR_INLINE V twiddled(V z, const typename V::Scalar* t) {
  return twiddled<S>(z, splat<V>(t[0]), splat<V>(t[1]));
}

enum class Set { scaled, unscaled, twiddled };

// The network of a column set: the length's own, but for the single twiddle stage's 64, which
// takes its roots by octants, as the looped twiddle stage does.
template <int N, Sign S, Set K, class Scale, class V>
ZOR_INLINE Rows<V, N> column_network(const Rows<V, N>& x, const Scale& sc) {
  if constexpr (std::is_same_v<typename V::Scalar, float> && K == Set::twiddled && N == 64) {
    return sixty_four<S, SixtyFourRoots::octants>(x, sc);
  } else {
    return network<N, S>(x, sc);
  }
}

// One vector of 64 bytes: four complex columns in double, eight in single.
template <class T>
using PackOf = simd::Pack<T, 64>;

// The scale object of a set: s from `aux` for the scaled sets, the unit object for the others.
template <Set K, class T, class Run>
ZOR_INLINE void with_scale(const void* aux, Run&& run) {
  using V = PackOf<T>;
  if constexpr (K == Set::scaled) {
    run(ScaledBy<V>{V::broadcast(*static_cast<const T*>(aux))});
  } else {
    run(Unit<V>{});
  }
}

// Lanes is 0 for a full block, else twice the columns of the masked one.
template <int N, Sign S, Set K, class Scale, class T>
ZOR_INLINE void block(const T* in, std::ptrdiff_t stride_in, T* out, std::ptrdiff_t stride_out,
                      const T* twiddles, const Scale& sc, int lanes) {
  using V = typename Scale::Vector;
  Rows<V, N> x;
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) {
    const T* from = in + j * stride_in;
    x[j] = lanes ? simd::load_first<V>(from, lanes) : V::load(from);
  }
  if constexpr (K == Set::twiddled) {
    if (twiddles) {
      ZOR_UNROLL
      for (int j = 1; j < N; ++j) x[j] = twiddled<S>(x[j], twiddles + 2 * j);
    }
  }
  const Rows<V, N> y = column_network<N, S, K>(x, sc);
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) {
    T* to = out + k * stride_out;
    if (lanes) {
      simd::store_first(to, y[k], lanes);
    } else {
      simd::store(to, y[k]);
    }
  }
}

// All full blocks of every repeat, then the masked columns of every repeat. Each repeat loop tests
// its count first, so that a count of 0 transforms nothing.
template <class T, int N, Sign S, Set K>
void codelet(const void* aux, const T* src, T* dst, std::uint32_t columns, std::int32_t stride_in,
             std::int32_t stride_out, std::int32_t count, std::int32_t dist_in,
             std::int32_t dist_out) {
  constexpr int width = block_columns<PackOf<T>>;
  with_scale<K, T>(aux, [&](const auto& sc) ZOR_INLINED {
    const std::ptrdiff_t si = 2 * std::ptrdiff_t{stride_in}, so = 2 * std::ptrdiff_t{stride_out};
    const std::ptrdiff_t di = 2 * std::ptrdiff_t{dist_in}, dd = 2 * std::ptrdiff_t{dist_out};
    const auto* table = static_cast<const T*>(aux);
    const auto twiddles_of = [&](std::int32_t r) -> const T* {
      if (K != Set::twiddled || r == 0) return nullptr;
      return table + 2 * std::ptrdiff_t{N} * (r - 1);
    };
    // Offsets in scalars; the columns lie in memory, so they fit a pointer difference.
    const auto blocks = static_cast<std::ptrdiff_t>(columns / width);
    const int left = static_cast<int>(columns % width);
    if (blocks) {
      for (std::int32_t r = 0; r < count; ++r) {
        for (std::ptrdiff_t b = 0; b < blocks; ++b) {
          const std::ptrdiff_t c = 2 * width * b;
          block<N, S, K>(src + (r * di + c), si, dst + (r * dd + c), so, twiddles_of(r), sc, 0);
        }
      }
    }
    if (left) {
      const std::ptrdiff_t c = 2 * width * blocks;
      for (std::int32_t r = 0; r < count; ++r) {
        block<N, S, K>(src + (r * di + c), si, dst + (r * dd + c), so, twiddles_of(r), sc,
                       2 * left);
      }
    }
  });
}

// The twiddle stage has no 49: no plan runs it after another pass.
constexpr int first_lengths[] = {5,  6,  7,  8,  9,  10, 12, 14, 15, 16,
                                 18, 20, 21, 24, 25, 27, 32, 49, 64};
constexpr int twiddled_lengths[] = {5,  6,  7,  8,  9,  10, 12, 14, 15,
                                    16, 18, 20, 21, 24, 25, 27, 32, 64};

// The records of `Codelet<T, n, direction, K>` for each n of Lengths, ending with {0, null, null}.
template <class T, Set K, const auto& Lengths, template <class, int, Sign, Set> class Codelet>
constexpr auto records_of() {
  constexpr int count = std::size(Lengths);
  std::array<DftMcolRecordOf<T>, count + 1> table{};
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((table[I] = DftMcolRecordOf<T>{Lengths[I], Codelet<T, Lengths[I], forward, K>::call,
                                    Codelet<T, Lengths[I], backward, K>::call}),
     ...);
  }(std::make_index_sequence<count>{});
  return table;
}

template <class T, int N, Sign S, Set K>
struct ColumnCodelet {
  static constexpr auto* call = &codelet<T, N, S, K>;
};

template <class T, Set K, const auto& Lengths>
constexpr auto records() {
  return records_of<T, K, Lengths, ColumnCodelet>();
}

// ---- The looped set: the points of one transform in the lanes, one transform after another.
//
// n = P Q with the input as P rows of Q columns, x[a + Q r]: the P-point network down the rows,
// C columns to a vector (four in double, eight in single); the product of U[k1][a] by w^(a k1);
// C x C transposes of complex values, after which a vector holds C k1 of one column; the Q-point
// network across the columns, C k1 to a vector, giving y[k1 + P k2]. Columns and k1 beyond the
// ends are zero lanes. The scale rides on one of the two networks.

// cos(2 pi m / n) and sin(2 pi m / n) in long double, from the octant, then to the nearest double.
constexpr long double pi_long = 3.14159265358979323846264338327950288L;

constexpr long double series(long double x, bool sine) {
  long double term = sine ? x : 1.0L, sum = term;
  for (int k = sine ? 2 : 1; k < 40; k += 2) {
    term *= -x * x / (static_cast<long double>(k) * (k + 1));
    sum += term;
  }
  return sum;
}

struct LoopedRoot {
  double cosine, sine;
};

constexpr LoopedRoot root_of(int m, int n) {
  m %= n;
  // The turn m / n as an eighth k / (8 n) folded to [0, 1/8] of a turn.
  const int e = 8 * m;  // In units of n / 8 turns, times 8.
  const int octant = e / n, rest = e % n;
  const bool odd = octant % 2;
  const long double x = 2 * pi_long * (odd ? n - rest : rest) / (8.0L * n);
  const long double c = series(x, false), s = series(x, true);
  // Angle = octant pi/4 + x (even octant) or (octant + 1) pi/4 - x (odd octant).
  long double cosine = 0, sine = 0;
  switch (octant) {
    case 0: cosine = c, sine = s; break;
    case 1: cosine = s, sine = c; break;
    case 2: cosine = -s, sine = c; break;
    case 3: cosine = -c, sine = s; break;
    case 4: cosine = -c, sine = -s; break;
    case 5: cosine = -s, sine = -c; break;
    case 6: cosine = s, sine = -c; break;
    default: cosine = c, sine = -s; break;
  }
  return {static_cast<double>(cosine), static_cast<double>(sine)};
}

// C complex values to a vector.
template <int P, int Q, int C>
struct LoopedShape {
  static constexpr int blocks = (Q + C - 1) / C;  // column vectors of a row
  static constexpr int groups = (P + C - 1) / C;  // k1 vectors of a column
  static constexpr int columns(int b) { return Q - C * b < C ? Q - C * b : C; }
  static constexpr int outputs(int g) { return P - C * g < C ? P - C * g : C; }
};

// w^(a k1) for row k1 of column vector b as cosine and sine vectors of the forward root.
template <class T, int P, int Q>
struct LoopedTwiddles {
  static constexpr int lanes = PackOf<T>::lanes;
  using Shape = LoopedShape<P, Q, lanes / 2>;
  T cosine[Shape::blocks][P][lanes];
  T sine[Shape::blocks][P][lanes];
};

template <class T, int P, int Q>
constexpr LoopedTwiddles<T, P, Q> looped_twiddles() {
  using Table = LoopedTwiddles<T, P, Q>;
  Table t{};
  for (int b = 0; b < Table::Shape::blocks; ++b) {
    for (int k1 = 0; k1 < P; ++k1) {
      for (int lane = 0; lane < Table::lanes / 2; ++lane) {
        const LoopedRoot w = root_of((Table::lanes / 2 * b + lane) * k1, P * Q);
        t.cosine[b][k1][2 * lane] = t.cosine[b][k1][2 * lane + 1] = static_cast<T>(w.cosine);
        t.sine[b][k1][2 * lane] = t.sine[b][k1][2 * lane + 1] = static_cast<T>(w.sine);
      }
    }
  }
  return t;
}

template <class T, int P, int Q>
constexpr LoopedTwiddles<T, P, Q> looped_twiddle_table = looped_twiddles<T, P, Q>();

// Where each length carries its scale.
enum class Carrier { rows, columns };

// z w8 forward and z conj(w8) backward but for the factor sqrt(1/2): z -+ i z, one rounding a part.
template <Sign S, class V>
ZOR_INLINE V eighth_turn(V z) {
  return less_turn<S>(z, z);
}

// 8 as 2 x 4 in time, the first pass of the looped 32: 2-point steps on the points four apart,
// a_r and b_r, then the 4-point transform of the a_r (with the scale) for the even outputs and that
// of b_r w8^r for the odd ones. b_1 w8 and b_3 w8^3 = -sqrt(1/2) (1 +- i) b_3 take the scale with
// sqrt(1/2), b_0 and b_2 w8^2 = -+ i b_2 take it in the final steps.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 8> eight_as_two_by_four(const Rows<V, 8>& x, const Scale& sc) {
  Rows<V, 4> a, b;
  ZOR_UNROLL
  for (int r = 0; r < 4; ++r) {
    a[r] = x[r] + x[r + 4];
    b[r] = x[r] - x[r + 4];
  }
  const Rows<V, 4> even = four<S>(a, sc);
  const V c = sc.constant(half_root);
  const V b1 = rounded(c * eighth_turn<S>(b[1]));
  const V b3 = rounded(c * eighth_turn<butterflies::opposite(S)>(b[3]));  // -b_3 w8^3
  const V e = less_turn<S>(b[0], b[2]), f = more_turn<S>(b[0], b[2]);
  const V sum = b1 - b3, difference = b1 + b3;
  Rows<V, 8> y;
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) y[2 * k] = even[k];
  y[1] = sc.plus(e, sum);
  y[5] = sc.minus(e, sum);
  y[3] = less_turn<S>(sc.term(f), difference);
  y[7] = more_turn<S>(sc.term(f), difference);
  return y;
}

// 8 in frequency by radix-2 stages on the points four, two and one apart, the second pass of the
// looped 48, which carries no scale: the differences of the first stage turned by w8^j (j = 1 and
// 3 as sqrt(1/2) (1 -+ i) z and -sqrt(1/2) (1 +- i) z), those of the second by w4 = -+ i.
template <Sign S, class V>
ZOR_INLINE Rows<V, 8> eight_in_frequency(const Rows<V, 8>& x) {
  const V h = splat<V>(half_root);
  V a[4], d[4];
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    a[j] = x[j] + x[j + 4];
    d[j] = x[j] - x[j + 4];
  }
  const V b1 = rounded(h * eighth_turn<S>(d[1]));
  const V b3 = rounded(h * eighth_turn<butterflies::opposite(S)>(d[3]));  // -d_3 w8^3
  const V e0 = a[0] + a[2], e2 = a[0] - a[2], e1 = a[1] + a[3], e3 = a[1] - a[3];
  const V g0 = less_turn<S>(d[0], d[2]), g2 = more_turn<S>(d[0], d[2]);
  const V g1 = b1 - b3, g3 = b1 + b3;
  Rows<V, 8> y;
  y[0] = e0 + e1;
  y[4] = e0 - e1;
  y[2] = less_turn<S>(e2, e3);
  y[6] = more_turn<S>(e2, e3);
  y[1] = g0 + g1;
  y[5] = g0 - g1;
  y[3] = less_turn<S>(g2, g3);
  y[7] = more_turn<S>(g2, g3);
  return y;
}

// cos and sin of 2 pi m / 16 for the products m = r h of 16 as 4 x 4.
constexpr double sixteen_cosine[] = {
    1, 0.9238795325112867, half_root, 0.3826834323650898, 0, 0, -half_root, 0,
    0, -0.9238795325112867};
constexpr double sixteen_sine[] = {
    0, 0.3826834323650898, half_root, 0.9238795325112867, 1, 0, half_root, 0,
    0, -0.3826834323650898};

// 16 as 4 x 4 in time, the first pass of the looped 64: the 4-point transforms G_r of the points r,
// r + 4, r + 8, r + 12, G_r(h) turned by w16^(r h) (w16^4 = -+ i exactly), and the 4-point
// transforms across r, output h + 4 d. The last point takes the scale on loading, as the scaled
// 4-point transform of its group does, and the steps across give it to the other groups fused.
template <Sign S, class Scale, class V>
ZOR_INLINE Rows<V, 16> sixteen_as_four_by_four(const Rows<V, 16>& x, const Scale& sc) {
  std::array<Rows<V, 4>, 4> g;
  ZOR_UNROLL
  for (int r = 0; r < 4; ++r) {
    const Rows<V, 4> group = {x[r], x[r + 4], x[r + 8], x[r + 12]};
    g[r] = r == 3 ? four<S>(group, sc) : four<S>(group, Unit<V>{});
  }
  ZOR_UNROLL
  for (int r = 1; r < 4; ++r) {
    ZOR_UNROLL
    for (int h = 1; h < 4; ++h) {
      const int m = r * h;
      g[r][h] = m == 4 ? less_turn<S>(V{}, g[r][h])
                       : rotated<S>(g[r][h], sixteen_cosine[m], sixteen_sine[m]);
    }
  }
  Rows<V, 16> y;
  ZOR_UNROLL
  for (int h = 0; h < 4; ++h) {
    const Rows<V, 4> across =
        four_onto_scaled<S>(Rows<V, 4>{g[0][h], g[1][h], g[2][h], g[3][h]}, sc);
    ZOR_UNROLL
    for (int d = 0; d < 4; ++d) y[h + 4 * d] = across[d];
  }
  return y;
}

// The networks of a pass of the looped set: in double its own 16 (of 64), 8 of the rows (of 32)
// and 8 of the columns (of 48); the others, and single precision's, are the column sets'.
template <int N, Sign S, Carrier Pass, class Scale, class V>
ZOR_INLINE Rows<V, N> looped_network(const Rows<V, N>& x, const Scale& sc) {
  constexpr bool in_double = std::is_same_v<typename V::Scalar, double>;
  if constexpr (in_double && N == 16) {
    return sixteen_as_four_by_four<S>(x, sc);
  } else if constexpr (in_double && N == 8 && Pass == Carrier::rows) {
    return eight_as_two_by_four<S>(x, sc);
  } else if constexpr (in_double && N == 8) {
    static_assert(std::is_same_v<Scale, Unit<V>>, "48 carries its scale in its rows");
    return eight_in_frequency<S>(x);
  } else {
    return network<N, S>(x, sc);
  }
}

template <int P, int Q, Sign S, Carrier W, class Scale, class T>
ZOR_INLINE void looped_transform(const T* in, T* out, const Scale& sc) {
  using V = typename Scale::Vector;
  constexpr int C = block_columns<V>;
  using Shape = LoopedShape<P, Q, C>;
  constexpr auto& tw = looped_twiddle_table<T, P, Q>;
  std::array<Rows<V, P>, Shape::blocks> u;
  ZOR_UNROLL
  for (int b = 0; b < Shape::blocks; ++b) {
    ZOR_UNROLL
    for (int r = 0; r < P; ++r) {
      const T* from = in + 2 * (Q * r + C * b);
      u[b][r] =
          Shape::columns(b) == C ? V::load(from) : simd::load_first<V>(from, 2 * Shape::columns(b));
    }
  }
  ZOR_UNROLL
  for (int b = 0; b < Shape::blocks; ++b) {
    if constexpr (W == Carrier::rows) {
      u[b] = looped_network<P, S, Carrier::rows>(u[b], sc);
    } else {
      u[b] = looped_network<P, S, Carrier::rows>(u[b], Unit<V>{});
    }
    ZOR_UNROLL
    for (int k1 = 1; k1 < P; ++k1) {
      u[b][k1] = rotated<S>(u[b][k1], V::load(tw.cosine[b][k1]), V::load(tw.sine[b][k1]));
    }
  }
  ZOR_UNROLL
  for (int g = 0; g < Shape::groups; ++g) {
    Rows<V, Q> c;
    ZOR_UNROLL
    for (int b = 0; b < Shape::blocks; ++b) {
      V t[C];
      ZOR_UNROLL
      for (int i = 0; i < C; ++i) t[i] = C * g + i < P ? u[b][C * g + i] : V{};
      simd::transpose<2>(t);
      ZOR_UNROLL
      for (int a = 0; a < C; ++a) {
        if (a < Shape::columns(b)) c[C * b + a] = t[a];
      }
    }
    Rows<V, Q> y;
    if constexpr (W == Carrier::rows) {
      y = looped_network<Q, S, Carrier::columns>(c, Unit<V>{});
    } else {
      y = looped_network<Q, S, Carrier::columns>(c, sc);
    }
    ZOR_UNROLL
    for (int k2 = 0; k2 < Q; ++k2) {
      T* to = out + 2 * (P * k2 + C * g);
      if (Shape::outputs(g) == C) {
        simd::store(to, y[k2]);
      } else {
        simd::store_first(to, y[k2], 2 * Shape::outputs(g));
      }
    }
  }
}

struct LoopedLength {
  int p, q;
  Carrier carrier;
};

// P x Q and the carrier of the scale, by precision: single takes its lengths from 24 on in passes
// of its own, and 72, 96, 108 and 128 only there.
template <class T, int N>
constexpr LoopedLength looped_length() {
  if constexpr (std::is_same_v<T, float>) {
    if constexpr (N == 24) return {3, 8, Carrier::rows};
    if constexpr (N == 32) return {4, 8, Carrier::rows};
    if constexpr (N == 64) return {8, 8, Carrier::rows};
    if constexpr (N == 72) return {9, 8, Carrier::rows};
    if constexpr (N == 96) return {12, 8, Carrier::columns};
    if constexpr (N == 108) return {9, 12, Carrier::rows};
    if constexpr (N == 128) return {16, 8, Carrier::rows};
  }
  if constexpr (N == 12) return {3, 4, Carrier::columns};
  if constexpr (N == 16) return {4, 4, Carrier::rows};
  if constexpr (N == 24) return {4, 6, Carrier::columns};
  if constexpr (N == 32) return {8, 4, Carrier::rows};
  if constexpr (N == 36) return {4, 9, Carrier::columns};
  if constexpr (N == 48) return {6, 8, Carrier::rows};
  if constexpr (N == 60) return {15, 4, Carrier::rows};
  if constexpr (N == 64) return {16, 4, Carrier::rows};
  return {0, 0, Carrier::rows};
}

// count transforms of n consecutive points, dist_in and dist_out apart; the strides and the column
// count are not read. The loop tests its count first.
template <class T, int N, Sign S, Set K>
void looped_codelet(const void* aux, const T* src, T* dst, std::uint32_t /*columns*/,
                    std::int32_t /*stride_in*/, std::int32_t /*stride_out*/, std::int32_t count,
                    std::int32_t dist_in, std::int32_t dist_out) {
  constexpr LoopedLength shape = looped_length<T, N>();
  static_assert(shape.p * shape.q == N);
  with_scale<K, T>(aux, [&](const auto& sc) ZOR_INLINED {
    const std::ptrdiff_t di = 2 * std::ptrdiff_t{dist_in}, dd = 2 * std::ptrdiff_t{dist_out};
    for (std::int32_t t = 0; t < count; ++t) {
      looped_transform<shape.p, shape.q, S, shape.carrier>(src + t * di, dst + t * dd, sc);
    }
  });
}

template <class T, int N, Sign S, Set K>
struct LoopedCodelet {
  static constexpr auto* call = &looped_codelet<T, N, S, K>;
};

template <class T, Set K, const auto& Lengths>
constexpr auto looped_records() {
  return records_of<T, K, Lengths, LoopedCodelet>();
}

// The looped twiddle stage: the last pass of a unit-stride transform of count n points, over the
// count columns of n consecutive points that the earlier passes left, C columns at a time (C
// complex values to a vector). Element i of the run is multiplied by table entry i - (n - n mod C)
// where that is not negative (its conjugate backward), each column then takes its n-point DFT, and
// output k of column j goes to dst[k stride_out + j].

// Points Cp ... Cp + C - 1 of a column whose first element is element `first` of the group's
// loads. With n a multiple of C / 2 a column starts at the start or the middle of a vector; one
// that starts in the middle joins the upper half of one load to the lower half of the next.
template <class V>
ZOR_INLINE V point_block(const V* loads, int first) {
  constexpr int C = block_columns<V>;
  const V low = loads[first / C];
  if (first % C == 0) return low;
  return simd::permute(low, loads[first / C + 1], [](int lane) { return lane + V::lanes / 2; });
}

template <int N, Sign S, class T>
ZOR_INLINE void looped_twiddle_group(const T* in, const T* table, std::ptrdiff_t first, T* out,
                                     std::ptrdiff_t stride_out, int columns) {
  using V = PackOf<T>;
  constexpr int C = block_columns<V>;
  static_assert(N % (C / 2) == 0);
  constexpr int shift = N - N % C;
  const int elements = columns * N;
  // One more load than the group fills, zero, for the tail of the last point block.
  V loads[N + 1] = {};
  ZOR_UNROLL
  for (int v = 0; v < N; ++v) {
    const int left = elements - C * v;
    if (left <= 0) break;
    const T* from = in + 2 * C * v;
    V x = left >= C ? V::load(from) : simd::load_first<V>(from, 2 * left);
    const std::ptrdiff_t entry = first + C * v - shift;
    if (entry >= 0) {
      const T* at = table + 2 * entry;
      const V t = left >= C ? V::load(at) : simd::load_first<V>(at, 2 * left);
      x = twiddled<S>(x, simd::duplicate_real(t), simd::duplicate_imaginary(t));
    }
    loads[v] = x;
  }
  Rows<V, N> points;
  ZOR_UNROLL
  for (int p = 0; C * p < N; ++p) {
    V t[C];
    ZOR_UNROLL
    for (int c = 0; c < C; ++c) t[c] = point_block(loads, c * N + C * p);
    simd::transpose<2>(t);
    ZOR_UNROLL
    for (int i = 0; i < C; ++i) {
      if (C * p + i < N) points[C * p + i] = t[i];
    }
  }
  const Rows<V, N> y = looped_twiddle_network<N, S>(points);
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) {
    T* to = out + k * stride_out;
    if (columns == C) {
      simd::store(to, y[k]);
    } else {
      simd::store_first(to, y[k], 2 * columns);
    }
  }
}

// The single stage's 64 over a full group of eight columns, one pass at a time: each column's
// eight rows of eight points, twiddled, take the first pass's 8-point transforms across the rows,
// lane by lane; then the outputs k1 of the eight columns, transposed so that a vector holds one
// sub-transform of every column, take the second pass at k1. The same steps as the whole network
// on the transposed points, so the same bits. Each column and each k1 is a call of its own, which
// keeps its rows in registers where the whole group would spill.
template <Sign S, class T>
[[gnu::noinline]] void looped_sixty_four_column(const T* in, const T* table, std::ptrdiff_t entry,
                                                Rows<PackOf<T>, 8>& passed) {
  using V = PackOf<T>;
  Rows<V, 8> rows;
  ZOR_UNROLL
  for (int r = 0; r < 8; ++r) {
    V x = V::load(in + 16 * r);
    if (entry + 8 * r >= 0) {
      const V t = V::load(table + 2 * (entry + 8 * r));
      x = twiddled<S>(x, simd::duplicate_real(t), simd::duplicate_imaginary(t));
    }
    rows[r] = x;
  }
  passed = eight<S>(rows, Unit<V>{});
}

template <Sign S, int K1, class T>
[[gnu::noinline]] void looped_sixty_four_row(const Rows<PackOf<T>, 8>* passed, T* out,
                                             std::ptrdiff_t stride_out) {
  using V = PackOf<T>;
  V t[8];
  ZOR_UNROLL
  for (int c = 0; c < 8; ++c) t[c] = passed[c][K1];
  simd::transpose<2>(t);
  Rows<V, 8> column;
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) column[j] = t[j];
  const Rows<V, 8> y = sixty_four_across<S, SixtyFourRoots::octants>(column, K1);
  ZOR_UNROLL
  for (int k2 = 0; k2 < 8; ++k2) simd::store(out + (K1 + 8 * k2) * stride_out, y[k2]);
}

template <Sign S, class T>
ZOR_INLINE void looped_sixty_four_group(const T* in, const T* table, std::ptrdiff_t first, T* out,
                                        std::ptrdiff_t stride_out) {
  static_assert(block_columns<PackOf<T>> == 8);
  Rows<PackOf<T>, 8> passed[8];
  for (int c = 0; c < 8; ++c) {
    looped_sixty_four_column<S>(in + 128 * c, table, first + 64 * c - 64, passed[c]);
  }
  [&]<int... K1>(std::integer_sequence<int, K1...>) {
    (looped_sixty_four_row<S, K1>(passed, out, stride_out), ...);
  }(std::make_integer_sequence<int, 8>{});
}

// aux is the table; count is the number of columns. Groups of C, then the columns left, each loop
// testing its count first.
template <class T, int N, Sign S>
void looped_twiddle_codelet(const void* aux, const T* src, T* dst, std::uint32_t /*columns*/,
                            std::int32_t /*stride_in*/, std::int32_t stride_out, std::int32_t count,
                            std::int32_t /*dist_in*/, std::int32_t /*dist_out*/) {
  constexpr int C = block_columns<PackOf<T>>;
  const auto* table = static_cast<const T*>(aux);
  const std::ptrdiff_t so = 2 * std::ptrdiff_t{stride_out};
  std::int32_t j = 0;
  for (; count - j >= C; j += C) {
    const std::ptrdiff_t first = std::ptrdiff_t{j} * N;
    if constexpr (std::is_same_v<T, float> && N == 64) {
      looped_sixty_four_group<S>(src + 2 * first, table, first, dst + 2 * j, so);
    } else {
      looped_twiddle_group<N, S>(src + 2 * first, table, first, dst + 2 * j, so, C);
    }
  }
  if (const int left = count - j; left > 0) {
    const std::ptrdiff_t first = std::ptrdiff_t{j} * N;
    looped_twiddle_group<N, S>(src + 2 * first, table, first, dst + 2 * j, so, left);
  }
}

template <class T, int N, Sign S, Set>
struct LoopedTwiddleCodelet {
  static constexpr auto* call = &looped_twiddle_codelet<T, N, S>;
};

template <class T, const auto& Lengths>
constexpr auto looped_twiddle_records() {
  return records_of<T, Set::twiddled, Lengths, LoopedTwiddleCodelet>();
}

}  // namespace
}  // namespace zor::dft::ZOR_VARIANT
