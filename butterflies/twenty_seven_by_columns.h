// The backward 27 of single precision, 3 x 9 by columns. The first stage gives the sums a_n, the
// middles b_n and the differences d_n of the triples (x_n, x_(n+9), x_(n+18)), d_n taken
// x_(n+18) - x_(n+9) for n >= 5; the 9 of the a_n gives the outputs 3 l. Of every other pair
// (j, 27 - j) one output is formed, in column 1 (j = 1 + 3 q) or column 2 (j = 2 + 3 q), from
// twiddled values that cost one fused step a part. Each later step combines two values over
// their divisors: the heavier one is the addend and the ratio of the weights the factor, so that
// every factor lies below 1 and only the sine sums keep a divisor, which one product a pair
// removes before the quarter turn. r = sin(pi / 3) throughout.
#pragma once

#include "butterflies/rows.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace twenty_seven_columns {

template <class V>
struct NineSums {
  V p1, q1, p2, q2, p4, q4;
};

// The cosine sums P_l = sum u_n cos(2 pi l n / 9), l = 1, 2, 4, and the sine sums over
// sin(4 pi / 9), sin(4 pi / 9) and r, of a 9 given by its classes' middles h_p and the differences
// e0 = u_3 - u_6, e1 = u_4 - u_7, e2 = u_8 - u_5.
template <class V>
ZOR_INLINE NineSums<V> nine_sums(V h0, V e0, V h1, V e1, V h2, V e2) {
  NineSums<V> s;
  s.p2 = h0 - 0.939692616f * (h2 - 0.907603741f * (e1 - 0.347296357f * (e2 - 0.586256802f * h1)));
  s.q2 = (h1 - 0.826351821f * (e2 - 0.420276612f * (h2 - 0.439692616f * e1))) - 0.879385233f * e0;
  const V m9 = h2 - 0.152703643f * e2, m10 = e2 + 0.203604862f * h2;
  const V m11 = h1 - 0.72668159f * e1, m12 = e1 + 0.968908787f * h1;
  const V m13 = m9 - 0.673648179f * m12, m14 = m9 + 0.673648179f * m12;
  const V m15 = m10 + 0.898197591f * m11, m16 = m10 - 0.898197591f * m11;
  const V m17 = m13 - 0.5f * m15;
  s.p1 = h0 + 0.852868557f * m15;
  const V m19 = m16 + 0.666666687f * m14;
  s.p4 = h0 + 0.852868557f * m17;
  s.q1 = m14 + 0.879385233f * e0;
  s.q4 = e0 - 0.852868557f * m19;
  return s;
}

// The cosine and sine parts of a group's three sums V[g, h] = Z_g + w^(9 h) Z_(g+3)
// + w^(18 h) Z_(g+6), each over its divisor.
template <class V>
struct GroupSums {
  V c[3], s[3];
};

}  // namespace twenty_seven_columns

template <class V>
ZOR_INLINE Rows<V, 27> twenty_seven_backward_by_columns(const Rows<V, 27>& x) {
  static_assert(sizeof(typename V::Scalar) == 4, "a network of single precision");
  using twenty_seven_columns::GroupSums;
  V a[9], b[9], d[9];
  ZOR_UNROLL
  for (int n = 0; n < 9; ++n) {
    const V s = x[n + 9] + x[n + 18];
    a[n] = x[n] + s;
    b[n] = x[n] - 0.5f * s;
    d[n] = n < 5 ? x[n + 9] - x[n + 18] : x[n + 18] - x[n + 9];
  }
  Rows<V, 27> y;
  // Output j + i M_j and 27 - j - i M_j, M_j the pair's sine sum, or the other way round where the
  // sine vector holds -S_j.
  const auto pair = [&](int plus, int minus, V c, V q, float divisor) ZOR_INLINED {
    const V m = rounded(divisor * q);
    y[plus] = c + quarter_turn<backward>(m);
    y[minus] = c - quarter_turn<backward>(m);
  };

  // The outputs 3 l: the 9 of the a_n.
  V big[3], mid[3];
  ZOR_UNROLL
  for (int p = 0; p < 3; ++p) {
    const V e = a[p + 3] + a[p + 6];
    big[p] = a[p] + e;
    mid[p] = a[p] - 0.5f * e;
  }
  const V g = big[1] + big[2];
  y[0] = big[0] + g;
  pair(9, 18, big[0] - 0.5f * g, big[1] - big[2], 0.866025388f);
  const auto outer = twenty_seven_columns::nine_sums(mid[0], a[3] - a[6], mid[1], a[4] - a[7],
                                                     mid[2], a[8] - a[5]);
  pair(3, 24, outer.p1, outer.q1, 0.98480773f);
  pair(6, 21, outer.p2, outer.q2, 0.98480773f);
  pair(12, 15, outer.p4, outer.q4, 0.866025388f);

  // Group 0 of both columns, the elements 0, 3 and 6, by the same 9.
  const auto z = twenty_seven_columns::nine_sums(b[0], d[0], b[3], d[3], b[6], d[6]);

  // The twiddles, parts cp and sp: column 1 by w^n, column 2 by w^(2 n).
  const V p1 = b[1] - 0.205251798f * d[1], q1 = d[1] + 0.273669064f * b[1];
  const V p2 = b[2] - 0.434934318f * d[2], q2 = d[2] + 0.579912424f * b[2];
  const V p4 = d[4] - 0.859642684f * b[4], q4 = b[4] + 0.644731998f * d[4];
  const V p5 = d[5] + 0.498089194f * b[5], q5 = b[5] - 0.373566896f * d[5];
  const V p7 = d[7] - 0.0672536492f * b[7], q7 = b[7] + 0.0504402369f * d[7];
  const V p8 = d[8] - 0.345694661f * b[8], q8 = b[8] + 0.259270996f * d[8];
  const V u1 = b[1] + 0.434934318f * d[1], v1 = d[1] - 0.579912424f * b[1];
  const V u2 = d[2] + 0.859642684f * b[2], v2 = b[2] - 0.644731998f * d[2];
  const V u4 = d[4] - 0.345694661f * b[4], v4 = b[4] + 0.259270996f * d[4];
  const V u5 = b[5] + 0.917933285f * d[5], v5 = b[5] - 0.817052841f * d[5];
  const V u7 = b[7] - 0.101223849f * d[7], v7 = d[7] + 0.134965137f * b[7];
  const V u8 = b[8] - 0.569593847f * d[8], v8 = d[8] + 0.759458482f * b[8];

  // Groups 1 and 2: the 3-point sums of the members g, g + 3 and g + 6, one instance each, the
  // addends chosen by the weights.
  GroupSums<V> c1g1, c1g2, c2g1, c2g2;
  {
    const V ps = p7 - 0.803482533f * p4, pd = p7 + 0.803482533f * p4;
    const V qs = q7 + 0.803482533f * q4, qd = q7 - 0.803482533f * q4;
    c1g1.c[0] = p1 + 0.888510108f * ps;
    const V pm = p1 - 0.444255054f * ps;
    c1g1.s[0] = qs + 0.844109654f * q1;
    const V qm = q1 - 0.592340112f * qs;
    c1g1.c[1] = pm + 0.888510108f * qd, c1g1.c[2] = pm - 0.888510108f * qd;
    c1g1.s[1] = qm - 0.888510108f * pd, c1g1.s[2] = qm + 0.888510108f * pd;
  }
  {
    const V ps = p8 + 0.958482444f * p5, pd = p8 - 0.958482444f * p5;
    const V qs = q8 + 0.958482444f * q5, qd = q8 - 0.958482444f * q5;
    c1g2.c[0] = p2 + 0.928394079f * ps;
    const V pm = p2 - 0.46419704f * ps;
    c1g2.s[0] = qs + 0.807846606f * q2;
    const V qm = q2 - 0.618929386f * qs;
    c1g2.c[1] = pm + 0.928394079f * qd, c1g2.c[2] = pm - 0.928394079f * qd;
    c1g2.s[1] = qm - 0.928394079f * pd, c1g2.s[2] = qm + 0.928394079f * pd;
  }
  {
    const V ps = u7 - 0.835291207f * u4, pd = u7 + 0.835291207f * u4;
    const V qs = v4 - 0.897890449f * v7, qd = v4 + 0.897890449f * v7;
    c2g1.c[0] = ps - 0.899716198f * u1;
    const V pm = u1 + 0.55573082f * ps;
    c2g1.s[0] = qs - 0.807846606f * v1;
    const V qm = v1 + 0.618929386f * qs;
    c2g1.c[1] = pm - 0.928394079f * qd, c2g1.c[2] = pm + 0.928394079f * qd;
    c2g1.s[1] = pd - 0.899716198f * qm, c2g1.s[2] = pd + 0.899716198f * qm;
  }
  {
    const V ps = u8 + 0.821366429f * u5, pd = u8 - 0.821366429f * u5;
    const V qs = v5 - 0.994748294f * v8, qd = v5 + 0.994748294f * v8;
    c2g2.c[0] = ps - 0.831441283f * u2;
    const V pm = u2 + 0.601365387f * ps;
    c2g2.s[0] = v2 + 0.906810403f * qs;
    const V qm = v2 - 0.453405201f * qs;
    c2g2.c[1] = pm - 0.906810403f * qd, c2g2.c[2] = pm + 0.906810403f * qd;
    c2g2.s[1] = qm + 0.902048051f * pd, c2g2.s[2] = qm - 0.902048051f * pd;
  }

  // Outputs 1 and 10, then 2 and 11: y[j] = V_0 + V_1 + V_2 and y[j + 9] = V_0 + w^9 V_1
  // + w^18 V_2.
  {
    const V k1 = c1g1.c[0] + 0.91838789f * c1g2.c[0], k2 = c1g1.c[0] - 0.91838789f * c1g2.c[0];
    const V k3 = c1g1.s[0] + 0.959613025f * c1g2.s[0], k4 = c1g1.s[0] - 0.959613025f * c1g2.s[0];
    const V k5 = k4 + 0.562739789f * k1, k6 = k2 - 0.592340112f * k3;
    pair(1, 26, z.p1 + 0.973044872f * k1, k3 + 0.986476719f * z.q1, 0.998308182f);
    pair(10, 17, z.p1 - 0.864560246f * k5, z.q1 + 0.8556813f * k6, 0.98480773f);
  }
  {
    const V k1 = c2g1.c[0] + 0.841175556f * c2g2.c[0], k2 = c2g1.c[0] - 0.841175556f * c2g2.c[0];
    const V k3 = c2g1.s[0] + 0.837298512f * c2g2.s[0], k4 = c2g1.s[0] - 0.837298512f * c2g2.s[0];
    const V k5 = k4 - 0.598593652f * k1, k6 = k2 + 0.556860805f * k3;
    pair(2, 25, z.p2 - 0.99323833f * k1, z.q2 + 0.972768068f * k3, 0.98480773f);
    pair(11, 16, z.p2 - 0.82964325f * k5, z.q2 - 0.873439133f * k6, 0.98480773f);
  }
  // Outputs 4 and 13: the group sums turned by w^3 and w^6 first.
  {
    const V k1 = c1g1.s[1] + 0.968908787f * c1g1.c[1], k2 = c1g1.c[1] - 0.72668159f * c1g1.s[1];
    const V k3 = c1g2.c[1] + 0.152703643f * c1g2.s[1], k4 = c1g2.s[1] - 0.203604862f * c1g2.c[1];
    const V k5 = k3 + 0.733511567f * k1, k6 = k3 - 0.733511567f * k1;
    const V k7 = k4 - 0.978015482f * k2, k8 = k4 + 0.978015482f * k2;
    pair(4, 23, z.p4 - 0.762151182f * k7, k5 + 0.984056771f * z.q4, 0.880056381f);
    const V k9 = k6 + 0.5f * k7, k10 = k8 - 0.666666687f * k5;
    pair(13, 14, z.p4 + 0.762151182f * k9, z.q4 + 0.762151182f * k10, 0.866025388f);
  }
  // Outputs 5, 7 and 8, each one chain a part from the lightest value up. Their sine vectors hold
  // -S_j, so the pair's first output is 27 - j.
  {
    const V c =
        z.p4 -
        0.789937139f *
            (c2g2.s[1] -
             0.866603553f * (c2g1.c[1] - 0.807678699f * (c2g1.s[1] - 0.218167633f * c2g2.c[1])));
    const V q =
        z.q4 -
        0.789937139f *
            (c2g2.c[1] +
             0.963196576f * (c2g1.s[1] + 0.871742964f * (c2g1.c[1] + 0.242484942f * c2g2.s[1])));
    pair(22, 5, c, q, 0.866025388f);
  }
  {
    const V c =
        z.p2 -
        0.839739978f *
            (c1g2.c[2] +
             0.988257527f * (c1g1.s[2] + 0.318952769f * (c1g2.s[2] - 0.638354242f * c1g1.c[2])));
    const V q =
        z.q2 -
        0.973044872f *
            (c1g1.c[2] -
             0.75891149f * (c1g2.s[2] - 0.420276612f * (c1g2.c[2] + 0.478765696f * c1g1.s[2])));
    pair(20, 7, c, q, 0.98480773f);
  }
  {
    const V c =
        z.p1 +
        0.847101748f *
            (c2g1.s[2] -
             0.770587504f * (c2g2.c[2] + 0.420276612f * (c2g2.s[2] - 0.565635264f * c2g1.c[2])));
    const V q =
        z.q1 -
        0.89363265f *
            (c2g1.c[2] -
             0.856478393f * (c2g2.s[2] - 0.315207481f * (c2g2.c[2] - 0.628681898f * c2g1.s[2])));
    pair(19, 8, c, q, 0.98480773f);
  }
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
