// The 29-point transform on parts by Rader's scheme with generator 2, on the 14 pairs {2^t, -2^t}:
// the cosine sums a cyclic correlation of length 14 of the pair sums, by 2 x 7 without twiddles
// (the 7-point transforms of u_r + u_(r+7) and (-1)^r (u_r - u_(r+7)), the products, the two
// frequencies of each residue modulo 7 joined by a butterfly, two 7-point syntheses); the sine sums
// a negacyclic correlation of the pair differences, by the odd half of a 28-point transform as
// 4 x 7 without twiddles (one 7-point transform of w(0, r) - i w(1, r), its real and imaginary
// rows apart, the products, then the syntheses of the outputs 0 and 1 modulo 4). The kernels are
// taken one power of 2 ahead, so that result m belongs to the frequency 2 2^(-m).
#pragma once

#include "butterflies/coprime_crossed.h"

namespace zor::butterflies {

// The kernels of the two correlations from the family's roots, in double precision, with the
// offset o: for the cosine half alpha_k + i beta_k = (2/14) sum over s of cos(2 pi 2^(s+o) / 29)
// e^(2 pi i s k / 14), k = 1 ... 6; for the sine half (2/14) sum over s of sin(2 pi 2^(s+o) / 29)
// e^(pi i s (2k+1) / 14), k = 0 ... 6. 1/28 and sqrt(29)/28 enter at the frequencies 0 and 7.
template <class Family, int Offset>
struct TwentyNineCorrelationFactors {
  struct Kernel {
    double alpha[7], beta[7], odd_alpha[7], odd_beta[7];
  };
  static constexpr Kernel kernel = [] {
    Kernel k{};
    int power[14]{};
    for (int s = 0, p = Offset == 0 ? 1 : 2; s < 14; ++s, p = p * 2 % 29) power[s] = p;
    for (int f = 0; f < 7; ++f) {
      double a = 0, b = 0, oa = 0, ob = 0;
      for (int s = 0; s < 14; ++s) {
        const Angle<double> kernel = Family::root(power[s], 29);
        a += kernel.cosine * Family::root(s * f % 14, 14).cosine;
        b += kernel.cosine * Family::root(s * f % 14, 14).sine;
        oa += kernel.sine * Family::root(s * (2 * f + 1) % 28, 28).cosine;
        ob += kernel.sine * Family::root(s * (2 * f + 1) % 28, 28).sine;
      }
      k.alpha[f] = a / 7, k.beta[f] = b / 7, k.odd_alpha[f] = oa / 7, k.odd_beta[f] = ob / 7;
    }
    return k;
  }();
  // The kernel at frequency 7 is -sqrt(29)/28 at offset 1 and +sqrt(29)/28 at offset 0.
  static constexpr double twenty_eighth = 0.03571428571428571,
                          middle = Offset == 0 ? 0.192327314540518 : -0.192327314540518;
};

inline namespace ZOR_VARIANT {

namespace correlations {

// The 7-point sums of z: the sum, C_f = z_0 + sum cos(2 pi e f / 7) (z_e + z_(7-e)) and
// S_f = sum sin(2 pi e f / 7) (z_e - z_(7-e)), f = 1, 2, 3.
template <class V>
struct Seven {
  V sum, c[4], s[4];
};

template <class Family, class V>
ZOR_INLINE Seven<V> seven(const Rows<V, 7>& z) {
  V t[4], w[4];
  ZOR_UNROLL
  for (int e = 1; e <= 3; ++e) t[e] = z[e] + z[7 - e], w[e] = z[e] - z[7 - e];
  Seven<V> y;
  y.sum = z[0] + ((t[1] + t[2]) + t[3]);
  ZOR_UNROLL
  for (int f = 1; f <= 3; ++f) {
    const Angle<double> r1 = Family::root(f, 7), r2 = Family::root(2 * f, 7),
                        r3 = Family::root(3 * f, 7);
    y.c[f] = ((z[0] + r1.cosine * t[1]) + r2.cosine * t[2]) + r3.cosine * t[3];
    y.s[f] = (rounded(r1.sine * w[1]) + r2.sine * w[2]) + r3.sine * w[3];
  }
  return y;
}

// y_j = d + sum over f of (x_f cos(2 pi f j / 7) - y_f sin(2 pi f j / 7)), j = 0 ... 6.
template <class Family, class V>
ZOR_INLINE Rows<V, 7> synthesis(const V& d, const V (&x)[4], const V (&y)[4]) {
  Rows<V, 7> out;
  out[0] = d + ((x[1] + x[2]) + x[3]);
  ZOR_UNROLL
  for (int j = 1; j <= 3; ++j) {
    const Angle<double> r1 = Family::root(j, 7), r2 = Family::root(2 * j, 7),
                        r3 = Family::root(3 * j, 7);
    const V c = ((d + r1.cosine * x[1]) + r2.cosine * x[2]) + r3.cosine * x[3];
    const V s = (rounded(r1.sine * y[1]) + r2.sine * y[2]) + r3.sine * y[3];
    out[j] = c - s, out[7 - j] = c + s;
  }
  return out;
}

}  // namespace correlations

// The two correlations of 29 points: P_m = y0 + sum over t of u_t cos(2 pi 2^(t-m+o) / 29) and
// Q_m = sum over t of w_t sin(2 pi 2^(t-m+o) / 29), m = 0 ... 13, and the sum of the u_t.
template <class V>
struct Correlations {
  V sum, cosine[14], sine[14];
};

template <class Family, int Offset, bool Turned, class V>
ZOR_INLINE Correlations<V> correlations_of(const V& y0, const Rows<V, 14>& u,
                                           const Rows<V, 14>& w) {
  using F = TwentyNineCorrelationFactors<Family, Offset>;
  constexpr auto k = F::kernel;
  using correlations::seven;
  using correlations::synthesis;
  Correlations<V> result;
  V(&cosine)[14] = result.cosine;
  V(&sine)[14] = result.sine;
  // The cosine half: the 14-point transform A_k - i B_k of u, k = 0 ... 7.
  V a[8], b[8];
  {
    Rows<V, 7> even, odd;
    ZOR_UNROLL
    for (int r = 0; r < 7; ++r) {
      even[r] = u[r] + u[r + 7];
      odd[r] = r % 2 == 0 ? u[r] - u[r + 7] : u[r + 7] - u[r];
    }
    const correlations::Seven<V> e = seven<Family>(even), o = seven<Family>(odd);
    a[0] = e.sum, a[2] = e.c[1], b[2] = e.s[1], a[4] = e.c[2], b[4] = e.s[2], a[6] = e.c[3];
    b[6] = e.s[3];
    a[7] = o.sum, a[5] = o.c[1], b[5] = -o.s[1], a[3] = o.c[2], b[3] = -o.s[2], a[1] = o.c[3];
    b[1] = -o.s[3];
  }
  // The sine half: its odd frequencies 2k + 1 of 28, Fa_k - i Fb_k, from the 7-point transforms of
  // the rows 0 and 1 modulo 4 of the sign-extended differences.
  V fa[7], fb[7];
  {
    const correlations::Seven<V> g =
        seven<Family>(Rows<V, 7>{w[0], w[8], -w[2], -w[10], w[4], w[12], -w[6]});
    const correlations::Seven<V> h =
        seven<Family>(Rows<V, 7>{-w[7], w[1], w[9], -w[3], -w[11], w[5], w[13]});
    fa[3] = g.sum, fb[3] = h.sum;
    fa[5] = g.c[1] - h.s[1], fb[5] = g.s[1] + h.c[1];
    fa[6] = g.c[2] - h.s[2], fb[6] = -(g.s[2] + h.c[2]);
    fa[4] = g.c[3] - h.s[3], fb[4] = -(g.s[3] + h.c[3]);
    fa[2] = g.c[3] + h.s[3], fb[2] = g.s[3] - h.c[3];
    fa[0] = g.c[2] + h.s[2], fb[0] = g.s[2] - h.c[2];
    fa[1] = g.c[1] + h.s[1], fb[1] = h.c[1] - g.s[1];
  }
  // The products, each pair of frequencies k and -k in one p - i q.
  V p[7], q[7], pt[7], qt[7];
  ZOR_UNROLL
  for (int f = 1; f < 7; ++f) {
    p[f] = rounded(k.alpha[f] * a[f]) + k.beta[f] * b[f];
    q[f] = rounded(k.beta[f] * a[f]) - k.alpha[f] * b[f];
  }
  ZOR_UNROLL
  for (int f = 0; f < 7; ++f) {
    pt[f] = rounded(k.odd_alpha[f] * fa[f]) + k.odd_beta[f] * fb[f];
    qt[f] = rounded(k.odd_beta[f] * fa[f]) - k.odd_alpha[f] * fb[f];
  }
  // The cyclic correlation P_m, m = 0 ... 13: the even m from the sums of the frequencies r and
  // 7 - r, the odd ones (2j + 7) from their differences.
  {
    const V centre = y0 - F::twenty_eighth * a[0];
    const auto middle = taken_twice(F::middle * a[7]);
    V xe[4], ye[4], xo[4], yo[4];
    ZOR_UNROLL
    for (int r = 1; r <= 3; ++r) {
      xe[r] = p[r] + p[7 - r], ye[r] = q[r] - q[7 - r];
      xo[r] = r % 2 == 0 ? p[r] - p[7 - r] : p[7 - r] - p[r];
      yo[r] = r % 2 == 0 ? q[r] + q[7 - r] : -(q[r] + q[7 - r]);
    }
    const Rows<V, 7> even = synthesis<Family>(centre + middle, xe, ye);
    const Rows<V, 7> odd = synthesis<Family>(centre - middle, xo, yo);
    ZOR_UNROLL
    for (int j = 0; j < 7; ++j) cosine[2 * j % 14] = even[j], cosine[(2 * j + 7) % 14] = odd[j];
  }
  // The negacyclic correlation Q_m: the 7-point synthesis of the spectrum at 7 + 4b gives the
  // outputs 0 modulo 4 by its real rows and, negated, 1 modulo 4 by its imaginary rows;
  // Q_(m+14) = -Q_m.
  {
    // (P_b, Q_b): the products at 7 + 4b, conjugated where 7 + 4b lies above 14.
    const V pb[7] = {pt[3], pt[5], pt[6], pt[4], pt[2], pt[0], pt[1]};
    const V qb[7] = {qt[3], qt[5], -qt[6], -qt[4], -qt[2], -qt[0], qt[1]};
    V xr[4], yr[4], xi[4], yi[4];
    ZOR_UNROLL
    for (int e = 1; e <= 3; ++e) {
      xr[e] = pb[e] + pb[7 - e], yr[e] = qb[e] - qb[7 - e];
      xi[e] = qb[e] + qb[7 - e], yi[e] = pb[7 - e] - pb[e];
    }
    const Rows<V, 7> real = synthesis<Family>(pb[0], xr, yr);
    // Where the imaginary rows are turned by 2 pi 2f / 7 first, their synthesis gives output mu
    // at mu - 2.
    constexpr int shift = Turned ? 2 : 0;
    if constexpr (Turned) {
      ZOR_UNROLL
      for (int f = 1; f <= 3; ++f) {
        const Angle<double> turn = Family::root(2 * f, 7);
        const V x = xi[f];
        xi[f] = rounded(turn.cosine * x) - turn.sine * yi[f];
        yi[f] = rounded(turn.sine * x) + turn.cosine * yi[f];
      }
    }
    const Rows<V, 7> imaginary = synthesis<Family>(qb[0], xi, yi);
    ZOR_UNROLL
    for (int mu = 0; mu < 7; ++mu) {
      // m = 0 and 1 modulo 4, mu modulo 7.
      const int m0 = 8 * mu % 28, m1 = (21 + 8 * mu) % 28;
      if (m0 < 14) {
        sine[m0] = real[mu];
      } else {
        sine[m0 - 14] = -real[mu];
      }
      const V& turned = imaginary[(mu + 7 - shift) % 7];
      if (m1 < 14) {
        sine[m1] = -turned;
      } else {
        sine[m1 - 14] = turned;
      }
    }
  }
  result.sum = a[0];
  return result;
}

// X_0 = y_0 + the sum of the pairs, and result m at 2 2^(-m) = C - i S; AVX turns the imaginary
// rows of its sine synthesis.
template <class Family, bool Turned, class V>
ZOR_INLINE Parts<V, 29> twenty_nine_by_correlations(const Rows<V, 29>& y) {
  Rows<V, 14> u, w;
  ZOR_UNROLL
  for (int t = 0, p = 1; t < 14; ++t, p = p * 2 % 29)
    u[t] = y[p] + y[29 - p], w[t] = y[p] - y[29 - p];
  const Correlations<V> c = correlations_of<Family, 1, Turned>(y[0], u, w);
  const V(&cosine)[14] = c.cosine;
  const V(&sine)[14] = c.sine;
  Parts<V, 29> parts;
  parts[0] = y[0] + c.sum;
  ZOR_UNROLL
  for (int m = 0, f = 2; m < 14; ++m, f = f * 15 % 29) {
    if (f < 15) {
      parts[f] = cosine[m], parts[29 - f] = sine[m];
    } else {
      parts[29 - f] = cosine[m], parts[f] = -sine[m];
    }
  }
  return parts;
}

// The real outputs c_rho = w0 + sum over kappa = 1 ... 14 of (Wc_kappa cos(2 pi rho kappa / 29)
// + sign Ws_kappa sin(2 pi rho kappa / 29)), rho = 0 ... 28, sign -1 forward: the same two
// correlations with the kernel at offset 0 over kappa = 2^s, the outputs at rho = 2^t and -2^t
// their sum and difference.
template <class Family, Sign S, class V>
ZOR_INLINE Rows<V, 29> synthesis_by_correlations(const V& w0, const Rows<V, 15>& wc,
                                                 const Rows<V, 15>& ws) {
  Rows<V, 14> u, w;
  ZOR_UNROLL
  for (int s = 0, kappa = 1; s < 14; ++s, kappa = kappa * 2 % 29) {
    if (kappa <= 14) {
      u[s] = wc[kappa], w[s] = ws[kappa];
    } else {
      u[s] = wc[29 - kappa], w[s] = -ws[29 - kappa];
    }
  }
  const Correlations<V> c = correlations_of<Family, 0, false>(w0, u, w);
  Rows<V, 29> out;
  out[0] = w0 + c.sum;
  ZOR_UNROLL
  for (int t = 0, rho = 1; t < 14; ++t, rho = rho * 2 % 29) {
    // The sine correlation at m = -t modulo 28.
    const V& p = c.cosine[(14 - t) % 14];
    const bool negated = t != 0;
    const V& q = c.sine[t == 0 ? 0 : 14 - t];
    // sign Q_(-t) at rho and its negative at 29 - rho.
    if ((S == forward) != negated) {
      out[rho] = p - q, out[29 - rho] = p + q;
    } else {
      out[rho] = p + q, out[29 - rho] = p - q;
    }
  }
  return out;
}
}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
