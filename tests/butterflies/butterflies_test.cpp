#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>

#include "tests/butterflies/networks.h"
#include "tests/butterflies/part_networks.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

// The networks of both lists, those on parts after the others.
const Network& network_at(int index) {
  return index < network_count ? networks->list[index] : part_networks->list[index - network_count];
}

class Butterflies : public testing::TestWithParam<int> {
 protected:
  const Network& network = network_at(GetParam());
  const int n = network.length;

  std::vector<double> transform(const std::vector<double>& x, int sign) const {
    std::vector<double> y(2 * n);
    network.transform(x.data(), y.data(), sign);
    return y;
  }
};

TEST_P(Butterflies, AgreeWithTheDefinition) {
  const std::vector<double> x = random_values<double>(2 * n, n);
  for (const int sign : {-1, 1}) {
    const Signal y = interleaved_signal(transform(x, sign).data(), n);
    // Every output is a sum of n terms of unit size, formed in about log2 n + 2 roundings.
    EXPECT_LE(relative_error(y, reference_dft(interleaved_signal(x.data(), n), sign)),
              transform_tolerance<double>(4, n))
        << network.name << ", sign " << sign;
  }
}

// The backward network is the forward one with i and every twiddle conjugated, which is exact.
// Where a network has only cosine and sine sums, the directions differ only in how they combine
// them.
TEST_P(Butterflies, RunBackwardAsConjugatedForward) {
  const std::vector<double> x = random_values<double>(2 * n, 7);
  std::vector<double> conjugate = x;
  for (int k = 0; k < n; ++k) conjugate[2 * k + 1] = -x[2 * k + 1];
  const std::vector<double> forward = transform(x, -1);
  const std::vector<double> conjugated = transform(conjugate, -1);
  const std::vector<double> backward = transform(x, 1);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(backward[2 * k], conjugated[2 * k]) << network.name << ", output " << k;
    EXPECT_EQ(backward[2 * k + 1], -conjugated[2 * k + 1]) << network.name << ", output " << k;
    if (!network.mirrored) continue;
    const int mirror = (n - k) % n;
    EXPECT_EQ(backward[2 * k], forward[2 * mirror]) << network.name << ", output " << k;
    EXPECT_EQ(backward[2 * k + 1], forward[2 * mirror + 1]) << network.name << ", output " << k;
  }
}

const Network& network_named(const std::string& name) {
  for (const Network& network : networks->list) {
    if (network.name == name) return network;
  }
  ADD_FAILURE() << "no network " << name;
  return networks->list[0];
}

// The 8-point network that rotates d1 and d3 together forms t = h (x_7 - x_3) and
// u = h d1 + t: from x_0 = x_1 = -0 and zeros elsewhere, u = +0 and Re X_3 = (d0 - u) - 0 = -0,
// where the form fused into both, p = h d1 - h d3 = -0, gives +0.
TEST(HalfRootForms, RotateTogetherWithTheZeroSignsOfTheirSums) {
  std::vector<double> x(16), y(16);
  x[0] = x[2] = -0.0;
  network_named("half root 8, rotated together").transform(x.data(), y.data(), -1);
  EXPECT_TRUE(std::signbit(y[6]));
  network_named("half root 8, fused into both").transform(x.data(), y.data(), -1);
  EXPECT_FALSE(std::signbit(y[6]));
}

// The 16 points of rotated pairs as a scalar model of their sums where the variant fuses: the
// later product of each rotation rounded and the other fused, h b_3 and h d_6 rounded once for
// both of their sums; forward outputs 1, 2, 3 and 6 (the others take the same values).
TEST(RotatedPairs, FuseTheirProductsInTheirOrder) {
  if (zor_serv_processor_variant() > Variant::v2) GTEST_SKIP() << "no fused steps";
  const double h = 0.7071067811865476, c = 0.9238795325112867, s = 0.3826834323650898;
  const std::vector<double> x = random_values<double>(32, 5);
  std::vector<double> y(32);
  network_named("rotated pairs 16").transform(x.data(), y.data(), -1);
  std::array<std::array<double, 8>, 2> parts;
  for (int part = 0; part < 2; ++part) {
    double a[8], d[8];
    for (int j = 0; j < 8; ++j) {
      a[j] = x[2 * j + part] + x[2 * (j + 8) + part];
      d[j] = x[2 * j + part] - x[2 * (j + 8) + part];
    }
    // Per part: b, p and q of the sums; e, f, g, k and their primes of the differences.
    const double b[4] = {a[0] - a[4], a[1] - a[5], a[2] - a[6], a[3] - a[7]};
    const double h3 = h * b[3];
    const double p = std::fma(h, b[1], -h3), q = std::fma(h, b[1], h3);
    const double u1 = std::fma(-s, d[5], c * d[1]), v1 = std::fma(s, d[1], c * d[5]);
    const double u3 = std::fma(-c, d[7], s * d[3]), v3 = std::fma(c, d[3], s * d[7]);
    const double h6 = h * d[6];
    const double m = std::fma(h, d[2], -h6), n = std::fma(h, d[2], h6);
    const double e = d[0] + m, e2 = d[0] - m, f = d[4] + n, f2 = d[4] - n;
    const double g = u1 + u3, g2 = u1 - u3, k = v1 + v3, k2 = v1 - v3;
    parts[part] = {b[0] + p, b[2] + q, e + g, f + k, e2 + k2, f2 - g2, b[0] - p, q - b[2]};
  }
  // -i z is (z.im, -z.re): Y_1 = (e + g) - i (f + k), Y_3 = (e' + k') + i (f' - g'),
  // Y_2 = (b_0 + p) - i (b_2 + q), Y_6 = (b_0 - p) - i (q - b_2).
  const auto& re = parts[0];
  const auto& im = parts[1];
  EXPECT_EQ(y[2], re[2] + im[3]);
  EXPECT_EQ(y[3], im[2] - re[3]);
  EXPECT_EQ(y[6], re[4] - im[5]);
  EXPECT_EQ(y[7], im[4] + re[5]);
  EXPECT_EQ(y[4], re[0] + im[1]);
  EXPECT_EQ(y[5], im[0] - re[1]);
  EXPECT_EQ(y[12], re[6] + im[7]);
  EXPECT_EQ(y[13], im[6] - re[7]);
}

// Models of the prime-factor networks with crossed parts in the order that the families without
// fused steps fix, every operation rounded alone: values with real coefficients as complex numbers
// times real constants, and i applied where each output pair is joined.
using Value = std::complex<double>;

struct Joined {
  std::vector<Value> y;
  int n;
  int sign;
  // X_k = u - i v and X_(n-k) = u + i v forward.
  void pair(int k, Value u, Value v) {
    const Value minus{u.real() + v.imag(), u.imag() - v.real()};
    const Value plus{u.real() - v.imag(), u.imag() + v.real()};
    y[k] = sign < 0 ? minus : plus;
    y[(n - k) % n] = sign < 0 ? plus : minus;
  }
};

std::vector<Value> values_of(const std::vector<double>& x) {
  std::vector<Value> z(x.size() / 2);
  for (std::size_t j = 0; j < z.size(); ++j) z[j] = {x[2 * j], x[2 * j + 1]};
  return z;
}

constexpr double half = 0.5, s3 = 0.8660254037844386;

std::vector<Value> sixty_model(const std::vector<Value>& x, int sign) {
  constexpr double r5 = 0.55901699437494745, c1 = 0.3090169943749474, c2 = 0.80901699437494745;
  constexpr double s1 = 0.95105651629515353, s2 = 0.58778525229247314;
  Joined out{std::vector<Value>(60), 60, sign};
  // Per 4-point position q: the cosine and sine sums (R, T) of the eight frequency pairs.
  Value r[8][4], t[8][4];
  for (int q = 0; q < 4; ++q) {
    Value a[5], b[5], d[5];
    for (int m = 0; m < 5; ++m) {
      const auto at = [&](int r3) { return x[(20 * r3 + 15 * q + 12 * m) % 60]; };
      const Value sum = at(1) + at(2);
      a[m] = at(0) + sum;
      b[m] = at(0) - half * sum;
      d[m] = s3 * (at(1) - at(2));
    }
    struct Five {
      Value y0, c1, c2, s1, s2;
    };
    const auto five = [&](const Value* y, bool quarter) {
      const Value s14 = y[1] + y[4], s23 = y[2] + y[3], d14 = y[1] - y[4], d23 = y[2] - y[3];
      Five f{y[0] + (s14 + s23), {}, {}, s1 * d14 + s2 * d23, s2 * d14 - s1 * d23};
      if (quarter) {
        const Value mu = y[0] - 0.25 * (s14 + s23), nu = r5 * (s14 - s23);
        f.c1 = mu + nu;
        f.c2 = mu - nu;
      } else {
        f.c1 = (y[0] + c1 * s14) - c2 * s23;
        f.c2 = (y[0] - c2 * s14) + c1 * s23;
      }
      return f;
    };
    const Five fa = five(a, true), fb = five(b, false), fd = five(d, false);
    const Value crossed[8][2] = {{fa.y0, 0},
                                 {fa.c1, fa.s1},
                                 {fa.c2, fa.s2},
                                 {fb.y0, fd.y0},
                                 {fb.c1 - fd.s1, fd.c1 + fb.s1},
                                 {fb.c1 + fd.s1, fd.c1 - fb.s1},
                                 {fb.c2 - fd.s2, fd.c2 + fb.s2},
                                 {fb.c2 + fd.s2, fd.c2 - fb.s2}};
    for (int g = 0; g < 8; ++g) {
      r[g][q] = crossed[g][0];
      t[g][q] = crossed[g][1];
    }
  }
  const int frequencies[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 4}, {1, 2}, {1, 3}};
  for (int g = 0; g < 8; ++g) {
    const Value sr = r[g][0] + r[g][2], sr2 = r[g][1] + r[g][3];
    const Value dr = r[g][0] - r[g][2], dr2 = r[g][1] - r[g][3];
    const Value st = t[g][0] + t[g][2], st2 = t[g][1] + t[g][3];
    const Value dt = t[g][0] - t[g][2], dt2 = t[g][1] - t[g][3];
    const auto k = [&](int k2) {
      return (40 * frequencies[g][0] + 45 * k2 + 36 * frequencies[g][1]) % 60;
    };
    if (g == 0) {
      out.y[0] = sr + sr2;
      out.y[30] = sr - sr2;
      out.pair(45, dr, dr2);
      continue;
    }
    out.pair(k(0), sr + sr2, st + st2);
    out.pair(k(1), dr - dt2, dt + dr2);
    out.pair(k(2), sr - sr2, st - st2);
    out.pair(k(3), dr + dt2, dt - dr2);
  }
  return out.y;
}

std::vector<Value> forty_eight_model(const std::vector<Value>& x, int sign) {
  constexpr double h = 0.70710678118654757, c8 = 0.92387953251128674, s8 = 0.38268343236508978;
  Joined out{std::vector<Value>(48), 48, sign};
  Value c[3][9], s[3][8];
  for (int g = 0; g < 3; ++g) {
    Value a[8], b[8];
    for (int j = 0; j < 8; ++j) {
      a[j] = x[(16 * g + 3 * j) % 48] + x[(16 * g + 3 * (j + 8)) % 48];
      b[j] = x[(16 * g + 3 * j) % 48] - x[(16 * g + 3 * (j + 8)) % 48];
    }
    const Value s04 = a[0] + a[4], d04 = a[0] - a[4], s26 = a[2] + a[6], d26 = a[2] - a[6];
    const Value s15 = a[1] + a[5], d15 = a[1] - a[5], s37 = a[3] + a[7], d37 = a[3] - a[7];
    const Value e = s04 + s26, o = s15 + s37;
    const Value gm = h * d37 - h * d15, gp = h * d37 + h * d15;
    const Value beta = h * b[6] - h * b[2], alpha = h * b[6] + h * b[2];
    const Value p = b[0] - beta, p2 = b[0] + beta, q = b[4] + alpha, q2 = b[4] - alpha;
    const Value t1 = s8 * b[1] + c8 * b[5], t2 = c8 * b[3] + s8 * b[7];
    const Value t3 = s8 * b[5] - c8 * b[1], t4 = s8 * b[3] - c8 * b[7];
    const Value cg[9] = {e + o,          p - (t3 - t4), d04 - gm,      p2 + (t1 - t2), s04 - s26,
                         p2 - (t1 - t2), d04 + gm,      p + (t3 - t4), e - o};
    const Value sg[8] = {0,         q + (t1 + t2),  d26 + gp, -(q2 + (t3 + t4)),
                         s15 - s37, q2 - (t3 + t4), gp - d26, (t1 + t2) - q};
    std::copy(cg, cg + 9, c[g]);
    std::copy(sg, sg + 8, s[g]);
  }
  const auto k = [](int k1, int k2) { return (16 * k1 + 33 * k2) % 48; };
  for (int k2 = 0; k2 <= 8; k2 += 8) {
    const Value sum = c[1][k2] + c[2][k2];
    const Value b = c[0][k2] - half * sum;
    out.y[k(0, k2)] = c[0][k2] + sum;
    // B - i D at 3-point frequency 1 is the pair (B, D) at 1 and its mirror at 2.
    const Value d = s3 * (c[1][k2] - c[2][k2]);
    out.pair(k(1, k2), b, d);
  }
  for (int k2 = 1; k2 < 8; ++k2) {
    const Value sc = c[1][k2] + c[2][k2], ss = s[1][k2] + s[2][k2];
    const Value bc = c[0][k2] - half * sc, bs = s[0][k2] - half * ss;
    const Value dc = s3 * (c[1][k2] - c[2][k2]), ds = s3 * (s[1][k2] - s[2][k2]);
    out.pair(k(0, k2), c[0][k2] + sc, s[0][k2] + ss);
    out.pair(k(1, k2), bc - ds, bs + dc);
    out.pair(k(2, k2), bc + ds, bs - dc);
  }
  return out.y;
}

std::vector<Value> fifty_six_model(const std::vector<Value>& x, int sign) {
  constexpr double c1 = 0.6234898018587335, c2 = 0.2225209339563144, c3 = 0.9009688679024191;
  constexpr double s1 = 0.7818314824680298, s2 = 0.9749279121818236, s3 = 0.4338837391175581;
  constexpr double h = 0.7071067811865476;
  Joined out{std::vector<Value>(56), 56, sign};
  // Streams over the 8-point index: the sums, then R_k and I_k for k = 1, 2, 3.
  Value streams[7][8];
  for (int n2 = 0; n2 < 8; ++n2) {
    Value a[7];
    for (int j = 0; j < 7; ++j) a[j] = x[(8 * j + 7 * n2) % 56];
    const Value sp[4] = {0, a[1] + a[6], a[2] + a[5], a[3] + a[4]};
    const Value dp[4] = {0, a[1] - a[6], a[2] - a[5], a[3] - a[4]};
    streams[0][n2] = ((sp[2] + sp[3]) + sp[1]) + a[0];
    streams[1][n2] = ((a[0] + c1 * sp[1]) - c2 * sp[2]) - c3 * sp[3];
    streams[3][n2] = ((a[0] - c2 * sp[1]) - c3 * sp[2]) + c1 * sp[3];
    streams[5][n2] = ((a[0] - c3 * sp[1]) + c1 * sp[2]) - c2 * sp[3];
    streams[2][n2] = (s1 * dp[1] + s2 * dp[2]) + s3 * dp[3];
    streams[4][n2] = s2 * dp[1] - (s3 * dp[2] + s1 * dp[3]);
    streams[6][n2] = (s3 * dp[1] - s1 * dp[2]) + s2 * dp[3];
  }
  // P_0 ... P_4 and Q_1 ... Q_3 of each stream.
  Value p[7][5], q[7][4];
  for (int j = 0; j < 7; ++j) {
    const Value* y = streams[j];
    Value b[4], d[4];
    for (int n = 0; n < 4; ++n) {
      b[n] = y[n] + y[n + 4];
      d[n] = y[n] - y[n + 4];
    }
    const Value e02 = b[0] + b[2], e13 = b[1] + b[3], m1 = h * d[1], m3 = h * d[3];
    const Value u = m1 - m3, v = m1 + m3;
    const Value pj[5] = {e02 + e13, d[0] + u, b[0] - b[2], d[0] - u, e02 - e13};
    const Value qj[4] = {0, d[2] + v, b[1] - b[3], v - d[2]};
    std::copy(pj, pj + 5, p[j]);
    std::copy(qj, qj + 4, q[j]);
  }
  const auto k = [](int k1, int k2) { return (8 * k1 + 49 * k2) % 56; };
  out.y[0] = p[0][0];
  out.y[28] = p[0][4];
  for (int m = 1; m <= 3; ++m) out.pair(k(0, m), p[0][m], q[0][m]);
  for (int k1 = 1; k1 <= 3; ++k1) {
    const Value* pr = p[2 * k1 - 1];
    const Value* qr = q[2 * k1 - 1];
    const Value* pi = p[2 * k1];
    const Value* qi = q[2 * k1];
    for (int m = 0; m <= 4; m += 4) out.pair(k(k1, m), pr[m], pi[m]);
    for (int m = 1; m <= 3; ++m) {
      out.pair(k(k1, m), pr[m] - qi[m], qr[m] + pi[m]);
      // E + i F at (k, 8 - m) is E - i (-F) there.
      out.pair(k(k1, 8 - m), pr[m] + qi[m], pi[m] - qr[m]);
    }
  }
  return out.y;
}

std::vector<Value> sixty_three_model(const std::vector<Value>& x, int sign) {
  constexpr double k1 = 0.6234898018587335, k2 = 0.2225209339563144, k3 = 0.9009688679024191;
  constexpr double l1 = 0.7818314824680298, l2 = 0.9749279121818236, l3 = 0.4338837391175581;
  constexpr double c80 = 0.17364817766693033, s80 = 0.984807753012208;
  constexpr double c20 = 0.9396926207859084, s20 = 0.3420201433256687;
  Joined out{std::vector<Value>(63), 63, sign};
  Value rows[7][9];
  for (int n2 = 0; n2 < 9; ++n2) {
    Value v[7];
    for (int m = 0; m < 7; ++m) v[m] = x[(9 * m + 7 * n2) % 63];
    const Value e1 = v[1] + v[6], e2 = v[2] + v[5], e3 = v[3] + v[4];
    const Value d1 = v[1] - v[6], d2 = v[2] - v[5], d3 = v[3] - v[4];
    rows[0][n2] = ((e2 + e3) + e1) + v[0];
    rows[1][n2] = ((v[0] + k1 * e1) - k2 * e2) - k3 * e3;
    rows[3][n2] = ((v[0] - k2 * e1) - k3 * e2) + k1 * e3;
    rows[5][n2] = ((v[0] - k3 * e1) + k1 * e2) - k2 * e3;
    rows[2][n2] = (l1 * d1 + l2 * d2) + l3 * d3;
    rows[4][n2] = l2 * d1 + (-(l3 * d2) - l1 * d3);
    rows[6][n2] = (l3 * d1 - l1 * d2) + l2 * d3;
  }
  // Bins 0, 2, 3, 5 and 8 of each row as (cosine, sine); bin 3 also by its unscaled sine.
  Value bc[7][9], bs[7][9], difference3[7];
  for (int r = 0; r < 7; ++r) {
    const Value* f = rows[r];
    Value t[3], p[3], q[3];
    for (int a = 0; a < 3; ++a) {
      const Value sa = f[a + 3] + f[a + 6];
      t[a] = f[a] + sa;
      p[a] = f[a] - 0.5 * sa;
      q[a] = s3 * (f[a + 3] - f[a + 6]);
    }
    bc[r][0] = t[0] + (t[1] + t[2]);
    bc[r][3] = t[0] - 0.5 * (t[1] + t[2]);
    difference3[r] = t[1] - t[2];
    bs[r][3] = s3 * difference3[r];
    // Frequency 2 of each class, (p, -q), turned by 2 pi 2 a / 9.
    const Value cc[3] = {p[0], c80 * p[1] + s80 * q[1], s20 * q[2] - c20 * p[2]};
    const Value cs[3] = {-q[0], s80 * p[1] - c80 * q[1], s20 * p[2] + c20 * q[2]};
    const Value sc = cc[1] + cc[2], dc = cc[1] - cc[2], ss = cs[1] + cs[2], ds = cs[1] - cs[2];
    const Value tc = cc[0] - 0.5 * sc, ts = cs[0] - 0.5 * ss, uc = s3 * dc, us = s3 * ds;
    bc[r][2] = cc[0] + sc;
    bs[r][2] = cs[0] + ss;
    bc[r][5] = tc - us;
    bs[r][5] = ts + uc;
    bc[r][8] = tc + us;
    bs[r][8] = ts - uc;
  }
  const auto f = [](int l, int k) { return (36 * l + 28 * k) % 63; };
  out.y[0] = bc[0][0];
  // Pair 21 turns the difference with sin 60 in one product.
  const Value d = difference3[0];
  const Value turned{-(s3 * d.imag()), s3 * d.real()};  // i sin 60 d
  out.y[21] = sign < 0 ? bc[0][3] - turned : bc[0][3] + turned;
  out.y[42] = sign < 0 ? bc[0][3] + turned : bc[0][3] - turned;
  for (const int k : {2, 5, 8}) out.pair(f(0, k), bc[0][k], bs[0][k]);
  for (int l = 1; l <= 3; ++l) {
    const int a = 2 * l - 1, b = 2 * l;
    out.pair(f(l, 0), bc[a][0], bc[b][0]);
    for (const int k : {2, 3, 5, 8}) {
      out.pair(f(l, k), bc[a][k] - bs[b][k], bs[a][k] + bc[b][k]);
      out.pair(f(l, 9 - k), bc[a][k] + bs[b][k], bc[b][k] - bs[a][k]);
    }
  }
  return out.y;
}

// 50 in the order of the unfused families' backward codelets; their forward ones sum one cosine
// part of frequency 4 in another order.
std::vector<Value> fifty_backward_model(const std::vector<Value>& x, int sign) {
  constexpr double k5 = 0.55901699437494745, c1 = 0.3090169943749474, c2 = 0.80901699437494745;
  constexpr double l1 = 0.95105651629515353, l2 = 0.58778525229247314;
  // cos and sin of 2 pi e / 25, as stored.
  const auto turn = [](int e) -> std::pair<double, double> {
    switch (e) {
      case 2: return {0.8763066800438636, 0.4817536741017153};
      case 4: return {0.5358267949789967, 0.8443279255020151};
      case 6: return {0.06279051952931337, 0.9980267284282716};
      case 8: return {-0.42577929156507266, 0.9048270524660196};
      case 12: return {-0.9921147013144779, 0.12533323356430426};
      default: return {-0.6374239897486896, -0.7705132427757893};
    }
  };
  struct Five {
    Value y0, r1, i1, r2, i2;
  };
  const auto quarter = [&](const Value* z) {
    const Value s14 = z[1] + z[4], s23 = z[2] + z[3], d14 = z[1] - z[4], d23 = z[2] - z[3];
    const Value sigma = s14 + s23, mu = z[0] - 0.25 * sigma, nu = k5 * (s14 - s23);
    return Five{z[0] + sigma, mu + nu, l1 * d14 + l2 * d23, mu - nu, l2 * d14 - l1 * d23};
  };
  const auto cosines = [&](const Value* z, bool centre_first) {
    const Value s14 = z[1] + z[4], s23 = z[2] + z[3], d14 = z[1] - z[4], d23 = z[2] - z[3];
    return Five{centre_first ? (z[0] + s14) + s23 : (s14 + s23) + z[0],
                (z[0] + c1 * s14) - c2 * s23, l1 * d14 + l2 * d23, (z[0] - c2 * s14) + c1 * s23,
                l2 * d14 - l1 * d23};
  };
  // The split pairs (R, I) of the 13 computed frequencies of each half.
  Value r[2][25], i[2][25];
  for (int h = 0; h < 2; ++h) {
    Five g[5];
    for (int b = 0; b < 5; ++b) {
      Value z[5];
      for (int t = 0; t < 5; ++t) z[t] = x[(25 * h + 2 * (b + 5 * t)) % 50];
      g[b] = quarter(z);
    }
    const Value y0[5] = {g[0].y0, g[1].y0, g[2].y0, g[3].y0, g[4].y0};
    const Five f0 = quarter(y0);
    r[h][0] = f0.y0;
    r[h][5] = f0.r1, i[h][5] = f0.i1, r[h][10] = f0.r2, i[h][10] = f0.i2;
    for (const int f : {2, 4}) {
      Value u[5], w[5];
      for (int b = 0; b < 5; ++b) {
        const Value rr = f == 2 ? g[b].r2 : g[b].r1, ii = f == 2 ? g[b].i2 : -g[b].i1;
        const auto [c, s] = b == 0 ? std::pair<double, double>{1, 0} : turn(f * b);
        u[b] = b == 0 ? rr : c * rr - s * ii;
        w[b] = b == 0 ? ii : s * rr + c * ii;
      }
      const Five fu = cosines(u, false), fw = cosines(w, f == 4);
      r[h][f] = fu.y0, i[h][f] = fw.y0;
      const auto set = [&](int m, Value rv, Value iv) {
        m = (m % 25 + 25) % 25;
        r[h][m] = rv, i[h][m] = iv;
      };
      set(f + 5, fu.r1 - fw.i1, fw.r1 + fu.i1);
      set(f - 5, fu.r1 + fw.i1, fw.r1 - fu.i1);
      set(f + 10, fu.r2 - fw.i2, fw.r2 + fu.i2);
      set(f - 10, fu.r2 + fw.i2, fw.r2 - fu.i2);
    }
  }
  Joined out{std::vector<Value>(50), 50, sign};
  out.y[0] = r[0][0] + r[1][0];
  out.y[25] = r[0][0] - r[1][0];
  for (int k2 = 1; k2 < 25; ++k2) {
    if (k2 % 5 == 1 || k2 % 5 == 3 || (k2 % 5 == 0 && k2 > 12)) continue;
    const Value sr = r[0][k2] + r[1][k2], si = i[0][k2] + i[1][k2];
    const Value dr = r[0][k2] - r[1][k2], di = i[0][k2] - i[1][k2];
    out.pair(k2 % 2 == 0 ? k2 : k2 + 25, sr, si);
    out.pair(k2 % 2 == 0 ? k2 + 25 : k2, dr, di);
  }
  return out.y;
}

TEST(CrossedParts, FollowTheOrderOfTheirSumsBitForBit) {
  if (zor_serv_processor_variant() <= Variant::v2) GTEST_SKIP() << "fused steps";
  struct Case {
    const char* network;
    std::vector<Value> (*model)(const std::vector<Value>&, int);
  };
  for (const Case& c : {Case{"crossed parts 16 x 3", forty_eight_model},
                        Case{"crossed parts 7 x 8", fifty_six_model},
                        Case{"crossed parts 7 x 9", sixty_three_model},
                        Case{"crossed parts (3 x 5) x 4", sixty_model},
                        Case{"turned parts (5 x 5) x 2", fifty_backward_model}}) {
    const Network& network = network_named(c.network);
    std::vector<double> y(2 * network.length);
    // A few inputs, so that every reordered sum rounds differently somewhere.
    for (const unsigned seed : {3, 4, 5, 6}) {
      const std::vector<double> x = random_values<double>(2 * network.length, seed);
      for (const int sign : {-1, 1}) {
        network.transform(x.data(), y.data(), sign);
        const std::vector<Value> model = c.model(values_of(x), sign);
        for (int k = 0; k < network.length; ++k) {
          EXPECT_EQ(y[2 * k], model[k].real()) << c.network << ", sign " << sign << ", " << k;
          EXPECT_EQ(y[2 * k + 1], model[k].imag()) << c.network << ", sign " << sign << ", " << k;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Each, Butterflies, testing::Range(0, network_count + part_network_count),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = network_at(info.param).name;
                           for (char& letter : name) {
                             if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zor::test
