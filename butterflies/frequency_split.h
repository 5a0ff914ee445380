// 32 by radix-2 decimation in frequency with real coefficients: X_n + X_(n+16) give the even
// outputs, X_n - X_(n+16) the odd ones, and every level keeps cosine sums C_k and sine sums S_k
// apart, so that i enters once per output pair, y_k = C_k - i S_k forward. Rotations are tangents
// in fused steps whose cosine rides on the step that joins them to the other half.
#pragma once

#include "butterflies/conjugate_pair.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

template <Sign S, class V, class C = TangentFactors<typename V::Scalar>>
ZOR_INLINE Rows<V, 32> frequency_split_thirty_two(const Rows<V, 32>& x) {
  constexpr auto r = C::cosine[8];
  constexpr auto c1 = C::cosine[2], t1 = C::tangent[2], c2 = C::cosine[4], t2 = C::tangent[4];
  constexpr auto c3 = C::cosine[6], t3 = C::tangent[6];
  V a[16], b[16], e[8], f[8], g[4], h[4];
  ZOR_UNROLL
  for (int n = 0; n < 16; ++n) a[n] = x[n] + x[n + 16], b[n] = x[n] - x[n + 16];
  ZOR_UNROLL
  for (int n = 0; n < 8; ++n) e[n] = a[n] + a[n + 8], f[n] = a[n] - a[n + 8];
  ZOR_UNROLL
  for (int n = 0; n < 4; ++n) g[n] = e[n] + e[n + 4], h[n] = e[n] - e[n + 4];
  V c[17], s[16];
  // The even outputs.
  c[0] = (g[0] + g[2]) + (g[1] + g[3]);
  c[16] = (g[0] + g[2]) - (g[1] + g[3]);
  c[8] = g[0] - g[2], s[8] = g[1] - g[3];
  const V p = h[1] - h[3], q = h[1] + h[3];
  c[4] = h[0] + r * p, c[12] = h[0] - r * p, s[4] = h[2] + r * q, s[12] = r * q - h[2];
  const V u = f[2] - f[6], v = f[2] + f[6];
  const V fp = f[0] + r * u, fm = f[0] - r * u, gp = f[4] + r * v, gm = f[4] - r * v;
  const V phi1 = f[1] - t2 * f[5], psi1 = f[5] + t2 * f[1];
  const V phi3 = t2 * f[3] - f[7], psi3 = f[3] + t2 * f[7];
  c[2] = fp + c2 * (phi1 + phi3), c[14] = fp - c2 * (phi1 + phi3);
  s[2] = gp + c2 * (psi1 + psi3), s[14] = c2 * (psi1 + psi3) - gp;
  c[6] = fm + c2 * (psi1 - psi3), c[10] = fm - c2 * (psi1 - psi3);
  s[6] = c2 * (phi1 - phi3) - gm, s[10] = gm + c2 * (phi1 - phi3);
  // The odd outputs, by residues modulo 4 of the differences.
  const V s0 = b[4] - b[12], d0 = b[4] + b[12];
  const V ap = b[0] + r * s0, am = b[0] - r * s0, bp = b[8] + r * d0, bm = b[8] - r * d0;
  const V alpha = b[2] - t2 * b[10], beta = b[10] + t2 * b[2];
  const V gamma = t2 * b[6] - b[14], delta = b[6] + t2 * b[14];
  const V e0 = ap + c2 * (alpha + gamma), e1 = ap - c2 * (alpha + gamma);
  const V e2 = bp + c2 * (beta + delta), e3 = bp - c2 * (beta + delta);
  const V e4 = am + c2 * (beta - delta), e5 = am - c2 * (beta - delta);
  const V e6 = bm + c2 * (gamma - alpha), e7 = bm - c2 * (gamma - alpha);
  const V s1 = b[5] - b[13], d1 = b[5] + b[13];
  const V pp = b[1] + r * s1, pm = b[1] - r * s1, qp = b[9] + r * d1, qm = b[9] - r * d1;
  const V ua = pp - t1 * qp, va = qp + t1 * pp, ub = pm + t3 * qm, vb = qm - t3 * pm;
  const V s3 = b[3] - b[11], d3 = b[3] + b[11];
  const V kp = r * s3 - b[15], km = b[15] + r * s3, lp = b[7] + r * d3, lm = r * d3 - b[7];
  const V wa = kp + t1 * lp, za = lp - t1 * kp, wb = t3 * lm - km, zb = lm + t3 * km;
  c[1] = e0 + c1 * (ua + wa), c[15] = e0 - c1 * (ua + wa);
  s[1] = e2 + c1 * (va + za), s[15] = c1 * (va + za) - e2;
  c[7] = e1 + c1 * (va - za), c[9] = e1 - c1 * (va - za);
  s[7] = c1 * (ua - wa) - e3, s[9] = e3 + c1 * (ua - wa);
  c[3] = e4 + c3 * (ub + wb), c[13] = e4 - c3 * (ub + wb);
  s[3] = c3 * (zb - vb) - e6, s[13] = e6 + c3 * (zb - vb);
  c[5] = e5 - c3 * (vb + zb), c[11] = e5 + c3 * (vb + zb);
  s[5] = e7 + c3 * (ub - wb), s[11] = c3 * (ub - wb) - e7;
  Rows<V, 32> y;
  y[0] = c[0];
  y[16] = c[16];
  ZOR_UNROLL
  for (int k = 1; k < 16; ++k) {
    y[k] = c[k] + quarter_turn<S>(s[k]);
    y[32 - k] = c[k] - quarter_turn<S>(s[k]);
  }
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
