// SSE4.2's codelets whose order of operations and stored constants their users see to the bit,
// each against a scalar model of its network: forward by the model, backward as the forward
// outputs mirrored or by a model of its own. AVX's 54 runs SSE4.2's network on the same
// constants, and SSSE3's 55 is SSE4.2's.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "dft/codelets/small_codelets.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {
namespace {

struct Value {
  double re, im;
};
Value operator+(Value a, Value b) { return {a.re + b.re, a.im + b.im}; }
Value operator-(Value a, Value b) { return {a.re - b.re, a.im - b.im}; }
Value operator-(Value a) { return {-a.re, -a.im}; }
Value operator*(double c, Value a) { return {c * a.re, c * a.im}; }

// A bin as its cosine and sine sums, X = c - i s forward.
struct Bin {
  Value c, s;
};

std::vector<Value> values_of(const std::vector<double>& in) {
  std::vector<Value> x(in.size() / 2);
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = {in[2 * j], in[2 * j + 1]};
  return x;
}

// The forward outputs scale (c - i s) and scale (c + i s) of the bins 1 ... n/2 - 1, and the real
// ones at 0 and n/2.
std::vector<double> outputs_of(const std::vector<Bin>& bin, double scale) {
  const int n = static_cast<int>(bin.size());
  std::vector<Value> out(n);
  out[0] = bin[0].c;
  out[n / 2] = bin[n / 2].c;
  for (int k = 1; 2 * k < n; ++k) {
    const Value turned = {-bin[k].s.im, bin[k].s.re};  // i s
    out[k] = bin[k].c - turned;
    out[n - k] = bin[k].c + turned;
  }
  std::vector<double> result;
  for (const Value& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

constexpr double q3 = 0.8660254037844386;

// 54: cos and sin of 2 pi 2 r / 27 as stored, four of them a unit off the nearest value.
constexpr double cos27[9] = {1,
                             0.89363264032341228,
                             0.59715859170278618,
                             0.17364817766693033,
                             -0.28680323271109021,
                             -0.6862416378687336,
                             -0.93969262078590843,
                             -0.99323835774194302,
                             -0.83548781141293649};
constexpr double sin27[9] = {0,
                             0.44879918020046217,
                             0.80212319275504373,
                             0.98480775301220802,
                             0.9579895123154889,
                             0.72737364157304862,
                             0.34202014332566871,
                             -0.11609291412523023,
                             -0.54950897807080601};
static_assert(std::bit_cast<std::uint64_t>(cos27[3]) == 0x3fc63a1a7e0b7389);
static_assert(std::bit_cast<std::uint64_t>(-cos27[4]) == 0x3fd25afbf23865be);
static_assert(std::bit_cast<std::uint64_t>(sin27[5]) == 0x3fe746a51650eadd);
static_assert(std::bit_cast<std::uint64_t>(-cos27[8]) == 0x3feabc50ef4734a8);

// The 3-point butterfly in its half form: the sum, a - s / 2 and q3 (b - c).
struct Three {
  Value sum, middle, sine;
};
Three half_three(Value a, Value b, Value c) {
  const Value s = b + c, d = b - c;
  return {a + s, a - 0.5 * s, q3 * d};
}

// The 9-point block, bins 0 to 8.
std::vector<Bin> nine_block(const Value* z) {
  Value a[3], b[3], d[3];
  for (int t = 0; t < 3; ++t) {
    const Three h = half_three(z[t], z[t + 3], z[t + 6]);
    a[t] = h.sum, b[t] = h.middle, d[t] = h.sine;
  }
  for (int t = 1; t < 3; ++t) {
    const double c = cos27[3 * t], s = sin27[3 * t];
    const Value bt = c * b[t] + s * d[t], dt = c * d[t] - s * b[t];
    b[t] = bt, d[t] = dt;
  }
  std::vector<Bin> x(9);
  const Value s = a[1] + a[2], dd = a[1] - a[2];
  x[0] = {a[0] + s, {}};
  x[3] = {a[0] - 0.5 * s, q3 * dd};
  // The 3-point butterfly on the pairs (b', d'): its frequency 0 is the mirror of bin 2, its
  // frequencies 1 and 2 the bins 1 and 4.
  const Value sc = b[1] + b[2], dc = b[1] - b[2], ss = d[1] + d[2], ds = d[1] - d[2];
  const Value tc = b[0] - 0.5 * sc, ts = d[0] - 0.5 * ss, uc = q3 * dc, us = q3 * ds;
  x[2] = {b[0] + sc, -(d[0] + ss)};
  x[1] = {tc - us, ts + uc};
  x[4] = {tc + us, ts - uc};
  for (int l = 5; l < 9; ++l) x[l] = {x[9 - l].c, -x[9 - l].s};
  return x;
}

std::vector<Bin> twenty_seven(const Value* y) {
  Value t0[9], p[9], q[9];
  for (int r = 0; r < 9; ++r) {
    const Three h = half_three(y[r], y[r + 9], y[r + 18]);
    t0[r] = h.sum;
    p[r] = cos27[r] * h.middle + sin27[r] * h.sine;
    q[r] = cos27[r] * h.sine - sin27[r] * h.middle;
    if (r == 0) p[r] = h.middle, q[r] = h.sine;
  }
  const std::vector<Bin> zero = nine_block(t0), bp = nine_block(p), bq = nine_block(q);
  std::vector<Bin> x(27);
  for (int l = 0; l < 9; ++l) x[3 * l] = zero[l];
  x[2] = {bp[0].c, -bq[0].c};
  for (int l = 1; l < 9; ++l) x[2 + 3 * l] = {bp[l].c + bq[l].s, bp[l].s - bq[l].c};
  for (int k = 1; k < 27; k += 3) x[k] = {x[27 - k].c, -x[27 - k].s};
  return x;
}

std::vector<double> fifty_four_model(const std::vector<double>& in, double scale) {
  const std::vector<Value> x = values_of(in);
  Value u[27], v[27];
  for (int n = 0; n < 27; ++n) {
    u[n] = x[2 * n % 54] + x[(2 * n + 27) % 54];
    v[n] = x[2 * n % 54] - x[(2 * n + 27) % 54];
  }
  const std::vector<Bin> even = twenty_seven(u), odd = twenty_seven(v);
  std::vector<Bin> bin(54);
  for (int k = 0; k < 27; ++k) bin[k] = k % 2 == 0 ? even[k] : odd[k];
  bin[27] = odd[0];
  return outputs_of(bin, scale);
}

// 52: the 13 points by Rader's scheme, as pairs (R, I) with X = R + i I forward.
struct Thirteen {
  Value zero;
  Value r[13], i[13];  // at the frequencies 4, 8, 3, 6, 12, 11
};

Thirteen thirteen(const Value* z) {
  constexpr double h = 0.5, q2 = 0.74999999999999989, q4 = 0.4330127018922193;
  static_assert(std::bit_cast<std::uint64_t>(q2) == 0x3fe7ffffffffffff);
  static_assert(std::bit_cast<std::uint64_t>(q4) == 0x3fdbb67ae8584caa);
  constexpr double kr[7] = {0,
                            0.01549618898856501,
                            0.0077058589030923885,
                            0.57514072947400308,
                            -0.57944001890096053,
                            0.3203288761978802,
                            0.30046260628866578};
  constexpr double ki[7] = {0,
                            -0.60072537755445421,
                            0.60087580318205236,
                            0.174138601152136,
                            0.15924941320823019,
                            -0.50842946628309615,
                            0};
  Value a[12];
  for (int k = 0, g = 1; k < 12; ++k, g = 2 * g % 13) a[k] = z[g];
  Value y0[4], t[4], v[4];
  for (int r = 0; r < 4; ++r) {
    const Value x0 = a[3 * r], x1 = a[(3 * r + 4) % 12], x2 = a[(3 * r + 8) % 12];
    const Value s = x1 + x2, d = x1 - x2;
    y0[r] = x0 + s, t[r] = x0 - h * s, v[r] = q3 * d;
  }
  Value ca[7], sa[7];
  ca[0] = (y0[0] + y0[2]) + (y0[1] + y0[3]);
  ca[6] = (y0[0] + y0[2]) - (y0[1] + y0[3]);
  ca[3] = y0[0] - y0[2];
  sa[3] = y0[3] - y0[1];
  ca[4] = (t[0] + t[2]) + (t[1] + t[3]);
  ca[2] = (t[0] + t[2]) - (t[1] + t[3]);
  sa[4] = (v[0] + v[2]) + (v[1] + v[3]);
  sa[2] = (v[1] + v[3]) - (v[0] + v[2]);
  ca[1] = (t[0] - t[2]) + (v[3] - v[1]);
  ca[5] = (t[0] - t[2]) - (v[3] - v[1]);
  sa[1] = (t[1] - t[3]) - (v[2] - v[0]);
  sa[5] = (v[2] - v[0]) + (t[1] - t[3]);
  Thirteen x;
  x.zero = z[0] + ca[0];
  const Value b0 = z[0] - 0.083333333333333329 * ca[0];
  Value p[6], g[6];
  for (int u = 1; u <= 5; ++u) {
    p[u] = kr[u] * ca[u] - ki[u] * sa[u];
    g[u] = kr[u] * sa[u] + ki[u] * ca[u];
  }
  const Value b6 = kr[6] * ca[6];
  const Value c0 = b0 + b6, c1 = b0 - b6;
  x.r[4] = c0 + (p[2] + p[4]);
  const Value t0 = c0 - h * (p[2] + p[4]);
  x.r[12] = t0 + q3 * (g[2] - g[4]);
  x.r[3] = t0 - q3 * (g[2] - g[4]);
  x.r[6] = c1 - (p[2] - p[4]);
  const Value t3 = c1 + h * (p[2] - p[4]);
  x.r[11] = t3 + q3 * (g[2] + g[4]);
  x.r[8] = t3 - q3 * (g[2] + g[4]);
  const Value gp = g[5] + g[1], gm = g[5] - g[1], pp = p[5] + p[1], pm = p[5] - p[1];
  x.i[4] = g[3] + gp;
  const Value t1 = g[3] - h * gp;
  x.i[12] = t1 - q3 * pm;
  x.i[3] = -(t1 + q3 * pm);
  const Value rho1 = h * pp - q3 * gm, rho2 = q2 * pp + q4 * gm;
  x.i[8] = p[3] + rho1;
  const Value t2 = p[3] - h * rho1;
  x.i[6] = rho2 - t2;
  x.i[11] = t2 + rho2;
  return x;
}

std::vector<double> fifty_two_model(const std::vector<double>& in, double scale) {
  const std::vector<Value> x = values_of(in);
  Thirteen group[4];
  for (int n1 = 0; n1 < 4; ++n1) {
    Value z[13];
    for (int n2 = 0; n2 < 13; ++n2) z[n2] = x[(13 * n1 + 4 * n2) % 52];
    group[n1] = thirteen(z);
  }
  std::vector<Bin> bin(52);
  // X(k) = (R, I): its cosine sum R and sine sum -I, or at 52 - k, R and I.
  const auto put = [&](int k, Value r, Value i) {
    if (k < 26) {
      bin[k] = {r, -i};
    } else {
      bin[52 - k] = {r, i};
    }
  };
  for (const int f : {4, 8, 3, 6, 12, 11}) {
    const auto at = [&](int n) { return std::pair{group[n].r[f], group[n].i[f]}; };
    const auto [r0, i0] = at(0);
    const auto [r1, i1] = at(1);
    const auto [r2, i2] = at(2);
    const auto [r3, i3] = at(3);
    const Value apr = r0 + r2, api = i0 + i2, amr = r0 - r2, ami = i0 - i2;
    const Value bpr = r1 + r3, bpi = i1 + i3, bmr = r1 - r3, bmi = i1 - i3;
    const auto k_of = [f](int k1) { return (40 * f + 13 * k1) % 52; };  // k = f (13), k1 (4)
    put(k_of(0), apr + bpr, api + bpi);
    put(k_of(2), apr - bpr, api - bpi);
    put(k_of(1), amr + bmi, ami - bmr);
    put(k_of(3), amr - bmi, ami + bmr);
  }
  const Value ap = group[0].zero + group[2].zero, am = group[0].zero - group[2].zero;
  const Value bp = group[1].zero + group[3].zero, bm = group[1].zero - group[3].zero;
  bin[0] = {ap + bp, {}};
  bin[26] = {ap - bp, {}};
  bin[13] = {am, bm};
  return outputs_of(bin, scale);
}

// 51: the 17 points by Rader's scheme, pairs as for 52.
struct Seventeen {
  Value zero;
  Value r[17], i[17];  // at the frequencies 3, 9, 10, 13, 5, 15, 11, 16
};

constexpr double c4 = 0.70710678118654757, c8 = 0.92387953251128674, s8 = 0.38268343236508978;

Seventeen seventeen(const Value* z) {
  constexpr double kr[9] = {0,
                            0.43140316011432556,
                            0.023972509657154306,
                            0.44074896375097317,
                            0.40623178445333147,
                            -0.50842743039484783,
                            0.33572816326715638,
                            0.4440524091413236,
                            -0.25769410160110379};
  constexpr double ki[9] = {0,
                            -0.28198637102415713,
                            0.51483037864984005,
                            -0.26714294104925063,
                            0.31717619283272508,
                            -0.08441888427414837,
                            0.39103912897466109,
                            -0.26161509500750635,
                            0};
  Value a[16];
  for (int k = 0, g = 1; k < 16; ++k, g = 3 * g % 17) a[k] = z[g];
  Value s[8], d[8];
  for (int k = 0; k < 8; ++k) s[k] = a[k] + a[k + 8], d[k] = a[k] - a[k + 8];
  Value ca[9], sa[9];
  const Value e0 = s[0] + s[4], e4 = s[0] - s[4], e2 = s[2] + s[6], e6 = s[2] - s[6];
  const Value e1 = s[1] + s[5], e5 = s[1] - s[5], e3 = s[3] + s[7], e7 = s[3] - s[7];
  ca[4] = e0 - e2;
  sa[4] = e1 - e3;
  ca[0] = (e0 + e2) + (e1 + e3);
  ca[8] = (e0 + e2) - (e1 + e3);
  const Value g1 = c4 * e5, g3 = c4 * e7;
  ca[2] = e4 + (g1 - g3);
  ca[6] = e4 - (g1 - g3);
  sa[2] = e6 + (g1 + g3);
  sa[6] = (g1 + g3) - e6;
  const Value m2 = c4 * d[2], m6 = c4 * d[6], m3 = c4 * d[3], m7 = c4 * d[7];
  const Value big_e1 = d[0] + (m2 - m6), big_e3 = d[0] - (m2 - m6);
  const Value f = d[4] + (m2 + m6), g = (m2 + m6) - d[4];
  const Value h1 = d[1] + (m3 - m7), h3 = d[1] - (m3 - m7);
  const Value j1 = d[5] + (m3 + m7), j3 = (m3 + m7) - d[5];
  const Value t1 = c8 * h1 - s8 * j1, t2 = s8 * h1 + c8 * j1;
  const Value t3 = s8 * h3 - c8 * j3, t4 = c8 * h3 + s8 * j3;
  ca[1] = big_e1 + t1, ca[7] = big_e1 - t1, sa[1] = f + t2, sa[7] = t2 - f;
  ca[3] = big_e3 + t3, ca[5] = big_e3 - t3, sa[3] = g + t4, sa[5] = t4 - g;
  Seventeen x;
  x.zero = z[0] + ca[0];
  const Value b0 = z[0] - 0.0625 * ca[0];
  Value p[8], q[8];
  for (int u = 1; u <= 7; ++u) {
    p[u] = kr[u] * ca[u] - ki[u] * sa[u];
    q[u] = kr[u] * sa[u] + ki[u] * ca[u];
  }
  const Value b8 = kr[8] * ca[8];
  const Value ap = b0 + b8, am = b0 - b8;
  const Value x1 = p[4] + ap, x2 = ap - p[4], x3 = am - q[4], x4 = q[4] + am;
  const Value cc1 = c4 * (p[2] - p[6]), cc2 = c4 * (q[2] + q[6]);
  x.r[3] = (p[2] + p[6]) + x1;
  x.r[5] = x1 - (p[2] + p[6]);
  x.r[10] = (q[6] - q[2]) + x2;
  x.r[11] = x2 - (q[6] - q[2]);
  x.r[9] = (cc1 - cc2) + x3;
  x.r[15] = x3 - (cc1 - cc2);
  x.r[13] = x4 - (cc1 + cc2);
  x.r[16] = (cc1 + cc2) + x4;
  x.i[3] = (q[1] + q[7]) + (q[3] + q[5]);
  x.i[5] = (p[1] - p[7]) - (p[3] - p[5]);
  const Value phi1 = c4 * ((p[1] - p[7]) + (p[3] - p[5]));
  const Value phi2 = c4 * ((q[1] + q[7]) - (q[3] + q[5]));
  x.i[10] = phi2 + phi1;
  x.i[11] = phi1 - phi2;
  const Value psi1 = (q[1] - q[7]) + (p[3] + p[5]), psi2 = (p[1] + p[7]) + (q[3] - q[5]);
  const Value psi3 = (q[1] - q[7]) - (p[3] + p[5]), psi4 = (p[1] + p[7]) - (q[3] - q[5]);
  x.i[9] = c8 * psi1 + s8 * psi2;
  x.i[15] = c8 * psi2 - s8 * psi1;
  x.i[13] = s8 * psi3 + c8 * psi4;
  x.i[16] = s8 * psi4 - c8 * psi3;
  return x;
}

std::vector<double> fifty_one_model(const std::vector<double>& in, double scale) {
  const std::vector<Value> x = values_of(in);
  Seventeen group[3];
  for (int n1 = 0; n1 < 3; ++n1) {
    Value z[17];
    for (int n2 = 0; n2 < 17; ++n2) z[n2] = x[(17 * n1 + 3 * n2) % 51];
    group[n1] = seventeen(z);
  }
  std::vector<Bin> bin(51);
  const auto put = [&](int k, Value r, Value i) {
    if (k < 26) {
      bin[k] = {r, -i};
    } else {
      bin[51 - k] = {r, i};
    }
  };
  for (const int f : {3, 9, 10, 13, 5, 15, 11, 16}) {
    const Value r0 = group[0].r[f], i0 = group[0].i[f], r1 = group[1].r[f], i1 = group[1].i[f];
    const Value r2 = group[2].r[f], i2 = group[2].i[f];
    const Value sr = r1 + r2, dr = r1 - r2, si = i1 + i2, di = i1 - i2;
    const Value tr = r0 - 0.5 * sr, ti = i0 - 0.5 * si, ur = q3 * dr, ui = q3 * di;
    const auto k_of = [f](int k1) { return (18 * f + 34 * k1) % 51; };  // k = f (17), k1 (3)
    put(k_of(0), r0 + sr, i0 + si);
    put(k_of(1), tr + ui, ti - ur);
    put(k_of(2), tr - ui, ti + ur);
  }
  const Value sr = group[1].zero + group[2].zero;
  bin[0] = {group[0].zero + sr, {}};
  // out[17] = tR + i q (R1 - R2).
  bin[17] = {group[0].zero - 0.5 * sr, -(q3 * (group[1].zero - group[2].zero))};
  return outputs_of(bin, scale);
}

// 57: the 19 points by two correlations of length 9 over the squares mod 19, with the 36 constants
// as stored.
constexpr double c20 = 0.9396926207859084, s20 = 0.3420201433256687, c40 = 0.7660444431189781,
                 s40 = 0.6427876096865393, c80 = 0.17364817766693033, s80 = 0.984807753012208;
constexpr double qc20 = 0.8137976813493737, qs20 = 0.2961981327260238, qc40 = 0.6634139481689384,
                 qs40 = 0.5566703992264193, qc80 = 0.15038373318043527, qs80 = 0.8528685319524432;

struct NinePoints {
  Value c[5], s[5];
};

NinePoints nine_points(const Value* z) {
  Value y[3], t[3], w[3];
  for (int r = 0; r < 3; ++r) {
    const Value a = z[r + 3] + z[r + 6], b = z[r + 3] - z[r + 6];
    y[r] = z[r] + a, t[r] = z[r] - 0.5 * a, w[r] = q3 * b;
  }
  NinePoints x;
  const Value y12 = y[1] + y[2];
  x.c[0] = y[0] + y12;
  x.c[3] = y[0] - 0.5 * y12;
  x.s[3] = q3 * (y[1] - y[2]);
  const Value p1 = c80 * t[1] + s80 * w[1], q1 = c80 * w[1] - s80 * t[1];
  const Value p2 = s20 * w[2] - c20 * t[2], q2 = s20 * t[2] + c20 * w[2];
  const Value ps = p1 + p2, pd = p1 - p2, qs = q1 + q2, qd = q1 - q2;
  x.c[2] = t[0] + ps;
  x.s[2] = (q2 - q1) - w[0];
  const Value lc = t[0] - 0.5 * ps, qq = q3 * qs;
  x.c[1] = lc - qq, x.c[4] = lc + qq;
  const Value ls = w[0] - 0.5 * qd, qp = q3 * pd;
  x.s[1] = ls + qp, x.s[4] = ls - qp;
  return x;
}

struct Nineteen {
  Value t, a[10], b[10];
};

Nineteen nineteen(const Value* y) {
  constexpr double h = 0.5, r18 = 0.05555555555555555, r19 = 0.24216105241892627;
  constexpr double ga1 = 0.23550164515197497, gb1 = 0.4232102035221754, ga2 = 0.18325479984409976,
                   gb2 = 0.44831415276418257, ga3 = 0.4733919962377183, gb3 = 0.10231284930367263,
                   ga4 = 0.07686487213238881, gb4 = 0.4781837436243932, qga3 = 0.4099694946900915,
                   qgb3 = 0.0886055266305495;
  constexpr double ha1 = 0.011219473461650172, hb1 = 0.48419213608836237, ha2 = 0.1900267704803569,
                   hb2 = 0.4454859456092568, ha3 = 0.39375928506743524, hb3 = 0.28199561460730244,
                   ha4 = 0.4843220016720129, hb4 = 0.0003161186210583475,
                   qha3 = 0.34100554384439746, qhb3 = 0.24421536600573002;
  constexpr int u[9] = {1, 4, 16, 7, 9, 17, 11, 6, 5};
  Value s[9], e[9];
  for (int m = 0; m < 9; ++m) s[m] = y[u[m]] + y[19 - u[m]], e[m] = y[u[m]] - y[19 - u[m]];
  const NinePoints sc = nine_points(s), ec = nine_points(e);
  Nineteen x;
  x.t = y[0] + sc.c[0];
  {
    const Value u0 = y[0] - r18 * sc.c[0];
    const Value x1 = ga1 * sc.c[1] - gb1 * sc.s[1], y1 = gb1 * sc.c[1] + ga1 * sc.s[1];
    const Value x2 = -(ga2 * sc.c[2] + gb2 * sc.s[2]), y2 = gb2 * sc.c[2] - ga2 * sc.s[2];
    const Value x3 = ga3 * sc.c[3] + gb3 * sc.s[3], y3 = qga3 * sc.s[3] - qgb3 * sc.c[3];
    const Value x4 = ga4 * sc.c[4] + gb4 * sc.s[4], y4 = gb4 * sc.c[4] - ga4 * sc.s[4];
    const Value x41 = x4 + x1, v = x2 + x41, y14 = y1 - y4, w = y14 - y2;
    const Value u3 = u0 + x3;
    x.a[3] = u3 + v;
    const Value f = u3 - h * v, qw = q3 * w;
    x.a[2] = f - qw, x.a[5] = f + qw;
    const Value zb = u0 - h * x3, z = zb + y3, z1 = zb - y3;
    const Value xh = x2 - h * x41, yh = h * y14 + y2, qy = q3 * (y4 + y1), qx = q3 * (x1 - x4);
    const Value r1 = xh + qy, r2 = yh + qx, r3 = xh - qy, r4 = qx - yh;
    const Value m1 = c40 * r1 - s40 * r2, n1 = qs40 * r1 + qc40 * r2;
    x.a[6] = z + m1;
    const Value j1 = z - h * m1;
    x.a[9] = j1 - n1, x.a[4] = j1 + n1;
    const Value m2 = c80 * r3 + s80 * r4, n2 = qc80 * r4 - qs80 * r3;
    x.a[7] = z1 + m2;
    const Value j2 = z1 - h * m2;
    x.a[8] = j2 - n2, x.a[1] = j2 + n2;
  }
  {
    const Value e0 = r19 * ec.c[0];
    const Value x1 = ha1 * ec.c[1] + hb1 * ec.s[1], y1 = hb1 * ec.c[1] - ha1 * ec.s[1];
    const Value x2 = ha2 * ec.c[2] - hb2 * ec.s[2], y2 = hb2 * ec.c[2] + ha2 * ec.s[2];
    const Value x3 = ha3 * ec.c[3] + hb3 * ec.s[3], y3 = qhb3 * ec.c[3] - qha3 * ec.s[3];
    const Value x4 = ha4 * ec.c[4] + hb4 * ec.s[4], y4 = ha4 * ec.s[4] - hb4 * ec.c[4];
    const Value x42 = x4 + x2, v = x1 + x42, y42 = y4 - y2, w = y42 - y1;
    const Value e3 = e0 - x3;
    x.b[3] = v - e3;
    const Value f = e3 + h * v, qw = q3 * w;
    x.b[5] = f - qw, x.b[2] = -(f + qw);
    const Value zb = e0 + h * x3, z = zb + y3, z1 = zb - y3;
    const Value xh = h * x42 - x1, yh = h * y42 + y1, qy = q3 * (y4 + y2), qx = q3 * (x4 - x2);
    const Value r1 = xh - qy, r2 = yh + qx, r3 = xh + qy, r4 = qx - yh;
    const Value m1 = c20 * r1 - s20 * r2, n1 = qs20 * r1 + qc20 * r2;
    x.b[6] = z - m1;
    const Value j1 = z + h * m1;
    x.b[9] = j1 - n1, x.b[4] = j1 + n1;
    const Value m2 = c40 * r3 + s40 * r4, n2 = qc40 * r4 - qs40 * r3;
    x.b[7] = m2 + z1;
    const Value j2 = z1 - h * m2;
    x.b[1] = j2 - n2, x.b[8] = -(j2 + n2);
  }
  return x;
}

std::vector<double> fifty_seven_model(const std::vector<double>& in, double scale) {
  const std::vector<Value> x = values_of(in);
  Nineteen group[3];
  for (int n1 = 0; n1 < 3; ++n1) {
    Value y[19];
    for (int n2 = 0; n2 < 19; ++n2) y[n2] = x[(19 * n1 + 3 * n2) % 57];
    group[n1] = nineteen(y);
  }
  std::vector<Bin> bin(57);
  const auto put = [&](int f, Value c, Value s) {
    if (f < 29) {
      bin[f] = {c, s};
    } else {
      bin[57 - f] = {c, -s};
    }
  };
  for (int k2 = 1; k2 <= 9; ++k2) {
    const Value a0 = group[0].a[k2], b0 = group[0].b[k2];
    const Value sa = group[1].a[k2] + group[2].a[k2], da = group[1].a[k2] - group[2].a[k2];
    const Value sb = group[1].b[k2] + group[2].b[k2], db = group[1].b[k2] - group[2].b[k2];
    const Value ta = a0 - 0.5 * sa, tb = b0 - 0.5 * sb, ua = q3 * da, ub = q3 * db;
    const auto f = [k2](int k1) { return (19 * k1 + 39 * k2) % 57; };
    put(f(0), a0 + sa, b0 + sb);
    put(f(1), ta - ub, tb + ua);
    put(f(2), ta + ub, tb - ua);
  }
  const Value st = group[1].t + group[2].t;
  bin[0] = {group[0].t + st, {}};
  bin[19] = {group[0].t - 0.5 * st, q3 * (group[1].t - group[2].t)};
  return outputs_of(bin, scale);
}

// 64: 4 x 16 in time, each 16 points in real form by decimation in frequency; the sines of
// 2 pi 2 / 64 and 2 pi 3 / 64 stored a unit low.
std::pair<double, double> turn64(int e) {
  constexpr double c[9] = {1,
                           0.9951847266721969,
                           0.9807852804032304,
                           0.9569403357322088,
                           0.9238795325112867,
                           0.881921264348355,
                           0.8314696123025452,
                           0.773010453362737,
                           0.7071067811865476};
  constexpr double s[9] = {0,
                           0.0980171403295606,
                           0.19509032201612825,
                           0.29028467725446233,
                           0.3826834323650898,
                           0.47139673682599764,
                           0.5555702330196022,
                           0.6343932841636455,
                           0.7071067811865476};
  // Into the first octant: e = 16 q + t.
  const int q = e / 16, t = e % 16;
  const double ct = t <= 8 ? c[t] : s[16 - t], st = t <= 8 ? s[t] : c[16 - t];
  switch (q) {
    case 0: return {ct, st};
    case 1: return {-st, ct};
    default: return {-ct, -st};
  }
}

struct Sixteen {
  Value a[9], b[9];
};

Sixteen sixteen(const Value* x) {
  constexpr double c4 = 0.7071067811865476, c8 = 0.9238795325112867, s8 = 0.3826834323650898;
  Value u[8], v[8], a[4], b[4];
  for (int m = 0; m < 8; ++m) u[m] = x[m] + x[m + 8], v[m] = x[m] - x[m + 8];
  for (int m = 0; m < 4; ++m) a[m] = u[m] + u[m + 4], b[m] = u[m] - u[m + 4];
  Sixteen y;
  y.a[0] = (a[0] + a[2]) + (a[1] + a[3]);
  y.a[8] = (a[0] + a[2]) - (a[1] + a[3]);
  y.a[4] = a[0] - a[2];
  y.b[4] = a[1] - a[3];
  const Value cb1 = c4 * b[1], cb3 = c4 * b[3];
  y.a[2] = b[0] + (cb1 - cb3);
  y.a[6] = b[0] - (cb1 - cb3);
  y.b[2] = (cb1 + cb3) + b[2];
  y.b[6] = (cb1 + cb3) - b[2];
  const Value cv2 = c4 * v[2], cv6 = c4 * v[6];
  const Value e1 = v[0] + (cv2 - cv6), e3 = v[0] - (cv2 - cv6);
  const Value f = (cv2 + cv6) + v[4], g = (cv2 + cv6) - v[4];
  const Value p = c8 * v[1] - s8 * v[5], q = s8 * v[1] + c8 * v[5];
  const Value p1 = s8 * v[3] - c8 * v[7], q1 = c8 * v[3] + s8 * v[7];
  y.a[1] = e1 + (p + p1);
  y.a[7] = e1 - (p + p1);
  y.b[1] = f + (q + q1);
  y.b[7] = (q + q1) - f;
  y.a[3] = e3 - (q1 - q);
  y.a[5] = e3 + (q1 - q);
  y.b[3] = (p - p1) + g;
  y.b[5] = (p - p1) - g;
  return y;
}

std::vector<double> sixty_four_model(const std::vector<double>& in, double scale) {
  constexpr double c4 = 0.7071067811865476;
  const std::vector<Value> x = values_of(in);
  Sixteen column[4];
  for (int r = 0; r < 4; ++r) {
    Value z[16];
    for (int m = 0; m < 16; ++m) z[m] = x[4 * m + r];
    column[r] = sixteen(z);
  }
  std::vector<Bin> bin(64);
  const auto put = [&](int f, Value c, Value s) {
    if (f < 32) {
      bin[f] = {c, s};
    } else {
      bin[64 - f] = {c, -s};
    }
  };
  for (int k = 1; k < 8; ++k) {
    Value p[4], q[4];
    for (int r = 0; r < 4; ++r) {
      const Value a = column[r].a[k], b = column[r].b[k];
      if (r == 0) {
        p[r] = a, q[r] = b;
      } else if (r * k == 8) {
        p[r] = c4 * a - c4 * b, q[r] = c4 * a + c4 * b;
      } else {
        const auto [c, s] = turn64(r * k);
        p[r] = c * a - s * b, q[r] = s * a + c * b;
      }
    }
    put(k, (p[0] + p[2]) + (p[1] + p[3]), (q[0] + q[2]) + (q[1] + q[3]));
    put(k + 32, (p[0] + p[2]) - (p[1] + p[3]), (q[0] + q[2]) - (q[1] + q[3]));
    put(k + 16, (p[0] - p[2]) + (q[3] - q[1]), (q[0] - q[2]) + (p[1] - p[3]));
    put(k + 48, (p[0] - p[2]) - (q[3] - q[1]), (q[0] - q[2]) - (p[1] - p[3]));
  }
  const Value a00 = column[0].a[0], a10 = column[1].a[0], a20 = column[2].a[0],
              a30 = column[3].a[0];
  bin[0] = {(a00 + a20) + (a10 + a30), {}};
  bin[32] = {(a00 + a20) - (a10 + a30), {}};
  bin[16] = {a00 - a20, a10 - a30};
  const Value t1 = c4 * column[1].a[8], t3 = c4 * column[3].a[8];
  bin[8] = {column[0].a[8] + (t1 - t3), column[2].a[8] + (t1 + t3)};
  bin[24] = {column[0].a[8] - (t1 - t3), (t1 + t3) - column[2].a[8]};
  return outputs_of(bin, scale);
}

// 56 = 8 x 7, group n1 the inputs 7 n1 + 8 n2: the 7-point sums, then the 8-point transforms
// on every channel.
std::vector<double> fifty_six_model(const std::vector<double>& in, double scale) {
  constexpr double k1 = 0.6234898018587335, k2 = 0.2225209339563144, k3 = 0.9009688679024191;
  constexpr double l1 = 0.7818314824680298, l2 = 0.9749279121818236, l3 = 0.4338837391175581;
  constexpr double c4 = 0.7071067811865476;
  const std::vector<Value> x = values_of(in);
  Value channel[7][8];
  for (int n1 = 0; n1 < 8; ++n1) {
    Value y[7];
    for (int n2 = 0; n2 < 7; ++n2) y[n2] = x[(7 * n1 + 8 * n2) % 56];
    Value s[4], d[4];
    for (int j = 1; j <= 3; ++j) s[j] = y[j] + y[7 - j], d[j] = y[j] - y[7 - j];
    channel[0][n1] = y[0] + (s[1] + (s[2] + s[3]));
    channel[1][n1] = ((y[0] + k1 * s[1]) - k2 * s[2]) - k3 * s[3];
    channel[3][n1] = ((y[0] - k2 * s[1]) - k3 * s[2]) + k1 * s[3];
    channel[5][n1] = ((y[0] - k3 * s[1]) + k1 * s[2]) - k2 * s[3];
    channel[2][n1] = (l1 * d[1] + l2 * d[2]) + l3 * d[3];
    channel[4][n1] = l2 * d[1] - (l3 * d[2] + l1 * d[3]);
    channel[6][n1] = (l3 * d[1] - l1 * d[2]) + l2 * d[3];
  }
  struct Eight {
    Value c[5], s[4];
  };
  const auto eight = [&](const Value* z) {
    Value u[4], v[4];
    for (int m = 0; m < 4; ++m) u[m] = z[m] + z[m + 4], v[m] = z[m] - z[m + 4];
    const Value a = u[0] + u[2], b = u[1] + u[3], g1 = c4 * v[1], g3 = c4 * v[3];
    Eight e;
    e.c[0] = a + b, e.c[4] = a - b, e.c[2] = u[0] - u[2], e.s[2] = u[1] - u[3];
    e.c[1] = v[0] + (g1 - g3), e.c[3] = v[0] - (g1 - g3);
    e.s[1] = v[2] + (g1 + g3), e.s[3] = (g1 + g3) - v[2];
    return e;
  };
  std::vector<Bin> bin(56);
  const auto put = [&](int f, Value c, Value s) {
    f %= 56;
    if (2 * f <= 56) {
      bin[f] = {c, s};
    } else {
      bin[56 - f] = {c, -s};
    }
  };
  const Eight t = eight(channel[0]);
  bin[0] = {t.c[0], {}};
  bin[28] = {t.c[4], {}};
  for (int m = 1; m <= 3; ++m) put(49 * m, t.c[m], t.s[m]);
  for (int k = 1; k <= 3; ++k) {
    const Eight a = eight(channel[2 * k - 1]), b = eight(channel[2 * k]);
    put(8 * k, a.c[0], b.c[0]);
    put(49 * 4 + 8 * k, a.c[4], b.c[4]);
    for (int m = 1; m <= 3; ++m) {
      put(49 * m + 8 * k, a.c[m] - b.s[m], b.c[m] + a.s[m]);
      put(49 * m + 56 - 8 * k, a.c[m] + b.s[m], a.s[m] - b.c[m]);
    }
  }
  return outputs_of(bin, scale);
}

// 50 = 2 x 25, each 25 points as 5 x 5: the columns by quarters, frequency 0 across them by
// quarters, the frequencies 2 and 4 of the columns turned and across them by cosines, as pairs
// (R, I) standing for R + i I. Forward, the cosine sum of output 1 of the frequency-4 sine row is
// bracketed Q_0 + (C72 sQ_14 - C36 sQ_23), backward as the other sums. Backward conjugates the
// roots, which gives the bits of the conjugate of the forward steps on the conjugate input.
std::vector<double> fifty_model(const std::vector<double>& in, double scale, bool backward) {
  constexpr double k5 = 0.55901699437494745, l1 = 0.95105651629515353, l2 = 0.58778525229247314;
  constexpr double c72 = 0.3090169943749474, c36 = 0.80901699437494745;
  static_assert(std::bit_cast<std::uint64_t>(c72) == 0x3fd3c6ef372fe94f);
  // cos and sin of 2 pi e / 25 as stored, with their signs.
  const auto turn = [](int e) -> std::pair<double, double> {
    switch (e) {
      case 2: return {0.87630668004386358, 0.48175367410171532};
      case 4: return {0.53582679497899666, 0.84432792550201508};
      case 6: return {0.062790519529313374, 0.99802672842827156};
      case 8: return {-0.42577929156507266, 0.90482705246601958};
      case 12: return {-0.99211470131447788, 0.12533323356430426};
      default: return {-0.63742398974868963, -0.77051324277578925};  // 16
    }
  };
  static_assert(std::bit_cast<std::uint64_t>(0.48175367410171532) == 0x3fded50d5cbfa952);
  static_assert(std::bit_cast<std::uint64_t>(0.63742398974868963) == 0x3fe465c6feb501bb);
  std::vector<Value> x = values_of(in);
  if (backward) {
    for (Value& v : x) v.im = -v.im;
  }
  struct Pair {
    Value r, i;
  };
  // The quarter form: y0, A, B, U, V.
  struct Quarter {
    Value y0, a, b, u, v;
  };
  const auto quarter = [&](const Value* z) {
    const Value s1 = z[1] + z[4], d1 = z[1] - z[4], s2 = z[2] + z[3], d2 = z[2] - z[3];
    const Value sum = s1 + s2, t = z[0] - 0.25 * sum, m = k5 * (s1 - s2);
    return Quarter{z[0] + sum, t + m, t - m, l1 * d1 + l2 * d2, l1 * d2 - l2 * d1};
  };
  const auto twenty_five = [&](const Value* z) {
    std::vector<Pair> f(25);
    Quarter column[5];
    for (int r = 0; r < 5; ++r) {
      Value c[5];
      for (int m = 0; m < 5; ++m) c[m] = z[r + 5 * m];
      column[r] = quarter(c);
    }
    Value sums[5];
    for (int r = 0; r < 5; ++r) sums[r] = column[r].y0;
    const Quarter zero = quarter(sums);
    f[0] = {zero.y0, {}};
    f[5] = {zero.a, -zero.u};
    f[10] = {zero.b, zero.v};
    for (const int k1 : {2, 4}) {
      Value p[5], q[5];
      for (int r = 0; r < 5; ++r) {
        const Value pr = k1 == 2 ? column[r].b : column[r].a;
        const Value qr = k1 == 2 ? column[r].v : column[r].u;
        if (r == 0) {
          p[0] = pr, q[0] = qr;
          continue;
        }
        const auto [c, sn] = turn(k1 * r);
        p[r] = c * pr + sn * qr, q[r] = c * qr - sn * pr;
      }
      const Value sp14 = p[1] + p[4], dp14 = p[1] - p[4], sq14 = q[1] + q[4], dq14 = q[1] - q[4];
      const Value sp23 = p[2] + p[3], dp23 = p[2] - p[3], sq23 = q[2] + q[3], dq23 = q[2] - q[3];
      const bool four = k1 == 4;
      f[k1] = {(sp14 + sp23) + p[0], four ? (q[0] + sq14) + sq23 : (sq14 + sq23) + q[0]};
      const Value cp1 = (p[0] + c72 * sp14) - c36 * sp23, cp2 = (p[0] - c36 * sp14) + c72 * sp23;
      const Value cq2 = (q[0] - c36 * sq14) + c72 * sq23;
      const Value cq1 =
          four && !backward ? q[0] + (c72 * sq14 - c36 * sq23) : (q[0] + c72 * sq14) - c36 * sq23;
      const Value sp1 = l1 * dp14 + l2 * dp23, sp2 = l2 * dp14 - l1 * dp23;
      const Value sq1 = l1 * dq14 + l2 * dq23, sq2 = l2 * dq14 - l1 * dq23;
      f[k1 + 5] = {cp1 + sq1, cq1 - sp1};
      f[k1 + 20] = {cp1 - sq1, cq1 + sp1};
      f[k1 + 10] = {cp2 + sq2, cq2 - sp2};
      f[k1 + 15] = {cp2 - sq2, cq2 + sp2};
    }
    return f;
  };
  Value e[25], o[25];
  for (int n = 0; n < 25; ++n) e[n] = x[2 * n], o[n] = x[(25 + 2 * n) % 50];
  const std::vector<Pair> ef = twenty_five(e), of = twenty_five(o);
  // The pair of member f, a member above 12 as the mirror of 25 - f.
  const auto member = [](const std::vector<Pair>& g, int f) {
    if (f % 5 == 0 || f % 5 == 2 || f % 5 == 4) {
      if (f % 5 != 0 || f <= 10) return g[f];
    }
    return Pair{g[25 - f].r, -g[25 - f].i};
  };
  std::vector<Value> out(50);
  for (int k = 0; k <= 25; ++k) {
    const Pair a = member(ef, k % 25), b = member(of, k % 25);
    const Pair y = k % 2 == 0 ? Pair{a.r + b.r, a.i + b.i} : Pair{a.r - b.r, a.i - b.i};
    if (k == 0 || k == 25) {
      out[k] = y.r;
      continue;
    }
    const Value turned = {-y.i.im, y.i.re};  // i I
    out[k] = y.r + turned;
    out[50 - k] = y.r - turned;
  }
  std::vector<double> result;
  for (const Value& v : out) {
    result.insert(result.end(), {scale * v.re, scale * (backward ? -v.im : v.im)});
  }
  return result;
}

// 55 = 5 x 11, group n1 the inputs 11 n1 + 5 n2: the 11-point sums with their pairs in the order
// 1, 5, 3, 4, 2, three sine sums associated otherwise backward; then the 5-point transforms by
// cosines on every channel. Backward gives C + i S.
std::vector<double> fifty_five_model(const std::vector<double>& in, double scale, bool backward) {
  constexpr double k1 = 0.8412535328311812, k2 = 0.4154150130018864, k3 = 0.14231483827328514,
                   k4 = 0.6548607339452851, k5 = 0.9594929736144974;
  constexpr double l1 = 0.5406408174555976, l2 = 0.9096319953545184, l3 = 0.9898214418809327,
                   l4 = 0.7557495743542583, l5 = 0.28173255684142967;
  constexpr double c72 = 0.3090169943749474, c36 = 0.8090169943749475, s72 = 0.9510565162951535,
                   s144 = 0.5877852522924731;
  static_assert(std::bit_cast<std::uint64_t>(k2) + 1 ==
                std::bit_cast<std::uint64_t>(0.41541501300188644));
  static_assert(std::bit_cast<std::uint64_t>(l2) - 1 ==
                std::bit_cast<std::uint64_t>(0.9096319953545183));
  static_assert(std::bit_cast<std::uint64_t>(c72) + 1 ==
                std::bit_cast<std::uint64_t>(0.30901699437494745));
  const std::vector<Value> x = values_of(in);
  // channel[0] = T, channel[2 k - 1] = A(k), channel[2 k] = B(k), each over the groups.
  Value channel[11][5];
  for (int n1 = 0; n1 < 5; ++n1) {
    Value y[11];
    for (int n2 = 0; n2 < 11; ++n2) y[n2] = x[(11 * n1 + 5 * n2) % 55];
    Value s[6], d[6];
    for (int j = 1; j <= 5; ++j) s[j] = y[j] + y[11 - j], d[j] = y[j] - y[11 - j];
    const Value y0 = y[0];
    channel[0][n1] = y0 + (s[1] + (s[5] + (s[3] + (s[4] + s[2]))));
    channel[1][n1] = ((((y0 + k1 * s[1]) - k5 * s[5]) - k3 * s[3]) - k4 * s[4]) + k2 * s[2];
    channel[3][n1] = (((y0 + (k2 * s[1] + k1 * s[5])) - k5 * s[3]) - k3 * s[4]) - k4 * s[2];
    channel[5][n1] = (((y0 - k3 * s[1]) - k4 * s[5]) + (k2 * s[3] + k1 * s[4])) - k5 * s[2];
    channel[7][n1] = (((y0 - k4 * s[1]) + (k2 * s[5] + k1 * s[3])) - k5 * s[4]) - k3 * s[2];
    channel[9][n1] = (((y0 - k5 * s[1]) - k3 * s[5]) - k4 * s[3]) + (k2 * s[4] + k1 * s[2]);
    if (backward) {
      channel[2][n1] = ((l1 * d[1] + l5 * d[5]) + l3 * d[3]) + (l4 * d[4] + l2 * d[2]);
      channel[6][n1] = (((l3 * d[1] + l4 * d[5]) - l2 * d[3]) + l1 * d[4]) - l5 * d[2];
      channel[10][n1] = (l5 * d[1] + l3 * d[5]) + (l4 * d[3] - (l2 * d[4] + l1 * d[2]));
    } else {
      channel[2][n1] = (((l1 * d[1] + l5 * d[5]) + l3 * d[3]) + l4 * d[4]) + l2 * d[2];
      channel[6][n1] = ((l3 * d[1] + l4 * d[5]) - (l2 * d[3] - l1 * d[4])) - l5 * d[2];
      channel[10][n1] = (((l5 * d[1] + l3 * d[5]) + l4 * d[3]) - l2 * d[4]) - l1 * d[2];
    }
    channel[4][n1] = (((l2 * d[1] - l1 * d[5]) - l5 * d[3]) - l3 * d[4]) + l4 * d[2];
    channel[8][n1] = ((l4 * d[1] + (l1 * d[3] - l2 * d[5])) + l5 * d[4]) - l3 * d[2];
  }
  // The 5-point transform of a channel: C(0), C(1), C(2), S(1), S(2).
  struct Five {
    Value c[3], s[3];
  };
  const auto five = [&](const Value* z) {
    const Value u1 = z[1] + z[4], u2 = z[2] + z[3], v1 = z[1] - z[4], v2 = z[2] - z[3];
    Five f;
    f.c[0] = z[0] + (u1 + u2);
    f.c[1] = (z[0] + c72 * u1) - c36 * u2;
    f.c[2] = (z[0] - c36 * u1) + c72 * u2;
    f.s[1] = s72 * v1 + s144 * v2;
    f.s[2] = s144 * v1 - s72 * v2;
    return f;
  };
  std::vector<Bin> bin(55);
  const auto put = [&](int f, Value c, Value s) {
    f = (f % 55 + 55) % 55;
    if (2 * f < 55) {
      bin[f] = {c, s};
    } else {
      bin[55 - f] = {c, -s};
    }
  };
  const Five t = five(channel[0]);
  bin[0] = {t.c[0], {}};
  put(11, t.c[1], t.s[1]);
  put(22, t.c[2], t.s[2]);
  for (int k = 1; k <= 5; ++k) {
    const Five a = five(channel[2 * k - 1]), b = five(channel[2 * k]);
    put(45 * k, a.c[0], b.c[0]);
    for (int m = 1; m <= 2; ++m) {
      put(11 * m + 45 * k, a.c[m] - b.s[m], b.c[m] + a.s[m]);
      put(11 * m - 45 * k, a.c[m] + b.s[m], a.s[m] - b.c[m]);
    }
  }
  if (backward) {
    for (Bin& b : bin) b.s = -b.s;
  }
  return outputs_of(bin, scale);
}

struct Case {
  Variant variant;
  int n;
  std::vector<double> (*model)(const std::vector<double>&, double);
};

// Each codelet against its model, forward and backward, scaled.
void expect_to_the_bit(const Case& c) {
  if (!zor::test::processor_runs(c.variant)) GTEST_SKIP() << "the processor lacks the variant";
  const DftSmallCodeletTable& table = *small_codelet_table.of(c.variant);
  DftDescriptor d{};
  d.scale_forward = 0.75;
  d.scale_backward = 1.25;
  for (const unsigned seed : {1, 2, 3}) {
    const std::vector<double> in = zor::test::random_values<double>(2 * c.n, seed);
    std::vector<double> forward(in.size()), backward(in.size());
    ASSERT_EQ(table.forward(c.n)(in.data(), forward.data(), &d, nullptr), dft_ok);
    ASSERT_EQ(table.backward(c.n)(in.data(), backward.data(), &d, nullptr), dft_ok);
    const std::vector<double> model = c.model(in, 0.75), mirrored = c.model(in, 1.25);
    for (int k = 0; k < c.n; ++k) {
      const int m = (c.n - k) % c.n;
      EXPECT_EQ(forward[2 * k], model[2 * k]) << "k = " << k;
      EXPECT_EQ(forward[2 * k + 1], model[2 * k + 1]) << "k = " << k;
      EXPECT_EQ(backward[2 * k], mirrored[2 * m]) << "k = " << k;
      EXPECT_EQ(backward[2 * k + 1], mirrored[2 * m + 1]) << "k = " << k;
    }
  }
}

TEST(Sse42Codelets, FollowTheirOrderToTheBit) {
  for (const Case& c :
       {Case{Variant::v4, 54, fifty_four_model}, Case{Variant::v4, 52, fifty_two_model},
        Case{Variant::v4, 51, fifty_one_model}, Case{Variant::v4, 56, fifty_six_model},
        Case{Variant::v4, 57, fifty_seven_model}, Case{Variant::v4, 64, sixty_four_model}}) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n);
    expect_to_the_bit(c);
  }
}

// AVX stores the same constants for 54 and runs the same network without fused products.
TEST(Sse42Codelets, AvxTakesTheSameFiftyFour) {
  expect_to_the_bit(Case{Variant::v3, 54, fifty_four_model});
}

// The codelets whose backward sums are associated otherwise: each direction by its own model.
// SSSE3 runs the same 55 on the same constants (and both run SSSE3's model of 58 in
// small_codelets_test.cpp).
struct DirectedCase {
  int n;
  std::vector<double> (*model)(const std::vector<double>&, double, bool);
};

void expect_both_directions_to_the_bit(Variant variant, std::initializer_list<DirectedCase> cases) {
  if (!zor::test::processor_runs(variant)) GTEST_SKIP() << "the processor lacks the variant";
  const DftSmallCodeletTable& table = *small_codelet_table.of(variant);
  for (const DirectedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n);
    DftDescriptor d{};
    d.scale_forward = 0.75;
    d.scale_backward = 1.25;
    for (const unsigned seed : {1, 2, 3}) {
      const std::vector<double> in = zor::test::random_values<double>(2 * c.n, seed);
      std::vector<double> forward(in.size()), backward(in.size());
      ASSERT_EQ(table.forward(c.n)(in.data(), forward.data(), &d, nullptr), dft_ok);
      ASSERT_EQ(table.backward(c.n)(in.data(), backward.data(), &d, nullptr), dft_ok);
      const std::vector<double> model = c.model(in, 0.75, false), back = c.model(in, 1.25, true);
      for (int k = 0; k < 2 * c.n; ++k) {
        EXPECT_EQ(forward[k], model[k]) << "output " << k / 2;
        EXPECT_EQ(backward[k], back[k]) << "output " << k / 2;
      }
    }
  }
}

TEST(Sse42Codelets, FollowTheirOrderToTheBitInBothDirections) {
  expect_both_directions_to_the_bit(Variant::v4, {{50, fifty_model}, {55, fifty_five_model}});
}

TEST(Sse42Codelets, SsseThreeTakesTheSameFiftyFive) {
  expect_both_directions_to_the_bit(Variant::v5, {{55, fifty_five_model}});
}

}  // namespace
}  // namespace zor::dft::test
