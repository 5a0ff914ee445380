// SSE4.2's and SSSE3's codelets of 48, 50, 60 and 63, whose first stage gives cosine and sine
// sums that the later stages transform row by row: each against a scalar model of its network,
// bit for bit, forward by the model and backward as the model's backward outputs mirrored.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "dft/codelets/small_codelets.h"
#include "tests/dft/codelet_model_check.h"

namespace zor::dft::test {
namespace {

// The outputs of n points as their pairs: out[f] = c - i s and out[n - f] = c + i s.
class Outputs {
 public:
  explicit Outputs(int n) : out_(n) {}
  void put(int f, const Bin& b) {
    const int n = static_cast<int>(out_.size());
    const Value turned = {-b.s.im, b.s.re};  // i s
    out_[f] = b.c - turned;
    out_[(n - f) % n] = b.c + turned;
  }
  void put_real(int f, Value c) { out_[f] = c; }
  std::vector<double> scaled(double scale) const {
    std::vector<double> result;
    for (const Value& v : out_) result.insert(result.end(), {scale * v.re, scale * v.im});
    return result;
  }

 private:
  std::vector<Value> out_;
};

constexpr double q3 = 0.8660254037844386;

// The 3-point butterfly on (cosine, sine) pairs: frequencies 0, 1 and 2.
struct ThreeBins {
  Bin f0, f1, f2;
};
ThreeBins three_on_pairs(const Bin& b0, const Bin& b1, const Bin& b2) {
  const Value sc = b1.c + b2.c, dc = b1.c - b2.c, ss = b1.s + b2.s, ds = b1.s - b2.s;
  const Value tc = b0.c - 0.5 * sc, ts = b0.s - 0.5 * ss, uc = q3 * dc, us = q3 * ds;
  return {{b0.c + sc, b0.s + ss}, {tc - us, ts + uc}, {tc + us, ts - uc}};
}

// 48 = 3 x 16: the 16-point butterflies by decimation in frequency on the groups
// x((16 r + 3 m) mod 48), then the 3-point butterflies on their pairs; at the 16-point
// frequencies 0 and 8 the sine part is q3 (A_1 - A_2).
std::vector<double> forty_eight_model(const std::vector<double>& in, double scale, bool) {
  const std::vector<Value> x = values_of(in);
  constexpr double c4 = 0.70710678118654757, c8 = 0.92387953251128674, s8 = 0.38268343236508978;
  Value a[3][9], b[3][8];
  for (int r = 0; r < 3; ++r) {
    Value z[16], u[8], v[8], au[4], bu[4];
    for (int m = 0; m < 16; ++m) z[m] = x[(16 * r + 3 * m) % 48];
    for (int m = 0; m < 8; ++m) u[m] = z[m] + z[m + 8], v[m] = z[m] - z[m + 8];
    for (int m = 0; m < 4; ++m) au[m] = u[m] + u[m + 4], bu[m] = u[m] - u[m + 4];
    Value* A = a[r];
    Value* B = b[r];
    A[0] = (au[0] + au[2]) + (au[1] + au[3]);
    A[8] = (au[0] + au[2]) - (au[1] + au[3]);
    A[4] = au[0] - au[2], B[4] = au[1] - au[3];
    const Value cb1 = c4 * bu[1], cb3 = c4 * bu[3];
    A[2] = bu[0] + (cb1 - cb3), A[6] = bu[0] - (cb1 - cb3);
    B[2] = (cb1 + cb3) + bu[2], B[6] = (cb1 + cb3) - bu[2];
    const Value cv2 = c4 * v[2], cv6 = c4 * v[6];
    const Value e1 = v[0] + (cv2 - cv6), e3 = v[0] - (cv2 - cv6);
    const Value f = (cv2 + cv6) + v[4], g = (cv2 + cv6) - v[4];
    const Value p = c8 * v[1] - s8 * v[5], q = s8 * v[1] + c8 * v[5];
    const Value pp = s8 * v[3] - c8 * v[7], qp = c8 * v[3] + s8 * v[7];
    A[1] = e1 + (p + pp), A[7] = e1 - (p + pp);
    B[1] = f + (q + qp), B[7] = (q + qp) - f;
    A[3] = e3 - (qp - q), A[5] = e3 + (qp - q);
    B[3] = (p - pp) + g, B[5] = (p - pp) - g;
  }
  Outputs out(48);
  for (int k2 = 1; k2 <= 7; ++k2) {
    const ThreeBins t =
        three_on_pairs({a[0][k2], b[0][k2]}, {a[1][k2], b[1][k2]}, {a[2][k2], b[2][k2]});
    out.put((33 * k2) % 48, t.f0);
    out.put((16 + 33 * k2) % 48, t.f1);
    out.put((32 + 33 * k2) % 48, t.f2);
  }
  for (const int k2 : {0, 8}) {
    const Value sa = a[1][k2] + a[2][k2], da = a[1][k2] - a[2][k2];
    out.put_real(k2 == 0 ? 0 : 24, a[0][k2] + sa);
    out.put(k2 == 0 ? 16 : 40, {a[0][k2] - 0.5 * sa, q3 * da});
  }
  return out.scaled(scale);
}

// 60 = 4 x 3 x 5: per slice x((15 n1 + 20 n2 + 12 n3) mod 60) its 3-point butterflies, the
// 5-point one of their sums by quarters and that of their pairs by cosines, then 4-point
// butterflies across the slices.
std::vector<double> sixty_model(const std::vector<double>& in, double scale, bool) {
  const std::vector<Value> x = values_of(in);
  constexpr double k5 = 0.55901699437494745, s72 = 0.95105651629515353, s144 = 0.58778525229247314,
                   c72 = 0.3090169943749474, c36 = 0.80901699437494745;
  // Bins (0, 0), (0, 1), (0, 2) and (1, 0) ... (1, 4) of the four slices.
  Bin bin[4][8];
  for (int n1 = 0; n1 < 4; ++n1) {
    Value y[5], t[5], u[5];
    for (int n3 = 0; n3 < 5; ++n3) {
      const int m = (15 * n1 + 12 * n3) % 60;
      const Value s = x[(m + 20) % 60] + x[(m + 40) % 60], d = x[(m + 20) % 60] - x[(m + 40) % 60];
      y[n3] = x[m] + s, t[n3] = x[m] - 0.5 * s, u[n3] = q3 * d;
    }
    Bin* b = bin[n1];
    const Value s1 = y[1] + y[4], d1 = y[1] - y[4], s2 = y[2] + y[3], d2 = y[2] - y[3];
    const Value sum = s1 + s2, r = y[0] - 0.25 * sum, m = k5 * (s1 - s2);
    b[0] = {y[0] + sum, {}};
    b[1] = {r + m, s72 * d1 + s144 * d2};
    b[2] = {r - m, -(s72 * d2 - s144 * d1)};
    struct Five {
      Value zero, c1, c2, z1, z2;
    };
    const auto five = [&](const Value* w) {
      const Value s14 = w[1] + w[4], d14 = w[1] - w[4], s23 = w[2] + w[3], e23 = w[3] - w[2];
      return Five{(s14 + s23) + w[0], (w[0] + c72 * s14) - c36 * s23,
                  (w[0] - c36 * s14) + c72 * s23, s72 * d14 - s144 * e23, s144 * d14 + s72 * e23};
    };
    const Five ft = five(t), fu = five(u);
    b[3] = {ft.zero, fu.zero};
    b[4] = {ft.c1 - fu.z1, fu.c1 + ft.z1};
    b[7] = {ft.c1 + fu.z1, fu.c1 - ft.z1};
    b[5] = {ft.c2 - fu.z2, fu.c2 + ft.z2};
    b[6] = {ft.c2 + fu.z2, fu.c2 - ft.z2};
  }
  Outputs out(60);
  const auto frequency = [](int k1, int k2, int k3) {
    int f = 0;
    while (f % 4 != k1 || f % 3 != k2 || f % 5 != k3) ++f;
    return f;
  };
  {
    const Value g = bin[0][0].c + bin[2][0].c, d = bin[0][0].c - bin[2][0].c;
    const Value h = bin[1][0].c + bin[3][0].c, e = bin[1][0].c - bin[3][0].c;
    out.put_real(0, g + h);
    out.put_real(30, g - h);
    out.put(45, {d, e});
  }
  for (int j = 1; j < 8; ++j) {
    const int k2 = j < 3 ? 0 : 1, k3 = j < 3 ? j : j - 3;
    const auto p = [&](int r) { return bin[r][j].c; };
    const auto q = [&](int r) { return bin[r][j].s; };
    out.put(frequency(0, k2, k3), {(p(0) + p(2)) + (p(1) + p(3)), (q(0) + q(2)) + (q(1) + q(3))});
    out.put(frequency(1, k2, k3), {(p(0) - p(2)) + (q(3) - q(1)), (q(0) - q(2)) + (p(1) - p(3))});
    out.put(frequency(2, k2, k3), {(p(0) + p(2)) - (p(1) + p(3)), (q(0) + q(2)) - (q(1) + q(3))});
    out.put(frequency(3, k2, k3), {(p(0) - p(2)) - (q(3) - q(1)), (q(0) - q(2)) - (p(1) - p(3))});
  }
  return out.scaled(scale);
}

// 63 = 7 x 9: the 7-point butterflies by their pairs in natural order on the groups
// x((9 m + 7 n2) mod 63), then on each of the seven rows of their sums a 9-point transform as
// 3 x 3 in time through the frequency 2 of its classes; the rows A_l and B_l crossed last.
std::vector<double> sixty_three_model(const std::vector<double>& in, double scale, bool) {
  const std::vector<Value> x = values_of(in);
  constexpr double k1 = 0.62348980185873348, k2 = 0.22252093395631439, k3 = 0.90096886790241915;
  constexpr double l1 = 0.7818314824680298, l2 = 0.97492791218182362, l3 = 0.43388373911755812;
  // cos and sin of 2 pi 2/9 and 2 pi 4/9, the first a unit below the nearest double.
  constexpr double cos2 = 0.17364817766693033, sin2 = 0.98480775301220802;
  constexpr double cos4 = -0.93969262078590843, sin4 = 0.34202014332566871;
  // Rows: A_0, A_1, B_1, A_2, B_2, A_3, B_3 over the groups.
  Value row[7][9];
  for (int n2 = 0; n2 < 9; ++n2) {
    Value z[7];
    for (int m = 0; m < 7; ++m) z[m] = x[(9 * m + 7 * n2) % 63];
    const Value s1 = z[1] + z[6], s2 = z[2] + z[5], s3 = z[3] + z[4];
    const Value d1 = z[1] - z[6], d2 = z[2] - z[5], d3 = z[3] - z[4];
    row[0][n2] = ((s2 + s3) + s1) + z[0];
    row[1][n2] = ((z[0] + k1 * s1) - k2 * s2) - k3 * s3;
    row[3][n2] = ((z[0] - k2 * s1) - k3 * s2) + k1 * s3;
    row[5][n2] = ((z[0] - k3 * s1) + k1 * s2) - k2 * s3;
    row[2][n2] = (l1 * d1 + l2 * d2) + l3 * d3;
    row[4][n2] = l2 * d1 + (-(l3 * d2) - l1 * d3);
    row[6][n2] = (l3 * d1 - l1 * d2) + l2 * d3;
  }
  // Bins 0, 2, 3, 5 and 8 of a row (slots 0 ... 4).
  const auto nine = [&](const Value* r) {
    Value t[3], p[3], q[3];
    for (int a = 0; a < 3; ++a) {
      const Value s = r[a + 3] + r[a + 6], d = r[a + 3] - r[a + 6];
      t[a] = r[a] + s, p[a] = r[a] - 0.5 * s, q[a] = q3 * d;
    }
    // Frequency 2 of class a is p + i q, the pair (p, -q), turned by 2 pi 2 a / 9.
    const Bin c0{p[0], -q[0]};
    const Bin c1{cos2 * p[1] - sin2 * -q[1], sin2 * p[1] + cos2 * -q[1]};
    const Bin c2{cos4 * p[2] - sin4 * -q[2], sin4 * p[2] + cos4 * -q[2]};
    const ThreeBins b = three_on_pairs(c0, c1, c2);
    std::vector<Bin> bins(5);
    bins[0] = {t[0] + (t[1] + t[2]), {}};
    bins[1] = b.f0;
    bins[2] = {t[0] - 0.5 * (t[1] + t[2]), q3 * (t[1] - t[2])};
    bins[3] = b.f1;
    bins[4] = b.f2;
    return bins;
  };
  constexpr int bin_frequency[5] = {0, 2, 3, 5, 8};
  Outputs out(63);
  const std::vector<Bin> a0 = nine(row[0]);
  out.put_real(0, a0[0].c);
  for (int j = 1; j < 5; ++j) out.put(28 * bin_frequency[j] % 63, a0[j]);
  for (int l = 1; l <= 3; ++l) {
    const std::vector<Bin> a = nine(row[2 * l - 1]), b = nine(row[2 * l]);
    out.put(36 * l % 63, {a[0].c, b[0].c});
    for (int j = 1; j < 5; ++j) {
      const int k = bin_frequency[j];
      out.put((36 * l + 28 * k) % 63, {a[j].c - b[j].s, a[j].s + b[j].c});
      out.put((36 * l + 28 * (9 - k)) % 63, {a[j].c + b[j].s, b[j].c - a[j].s});
    }
  }
  return out.scaled(scale);
}

// The 5-point butterfly's sum and pairs (R_j, I_j), j = 1, 2, its value at j being R_j - i I_j.
struct Five {
  Value zero;
  Bin f1, f2;
};

// 50 = 2 x 25 (SSE4.2 and SSSE3 alike): each half x((25 h + 2 m) mod 50) as 5 x 5 in time, its
// groups of five by quarters, the class of frequency 0 by quarters, those of frequencies 2 and 4
// turned and by cosines, the class 4 butterfly on the W stream bracketed otherwise (its R_1 only
// forward); then the 2-point pass.
std::vector<double> fifty_model(const std::vector<double>& in, double scale, bool backward) {
  const std::vector<Value> x = values_of(in);
  constexpr double k5 = 0.55901699437494745, s1 = 0.95105651629515353, s2 = 0.58778525229247314,
                   c1 = 0.3090169943749474, c2 = 0.80901699437494745;
  // cos and sin of 2 pi e / 25, e = 2 b and 4 b; sin of e = 2 a unit above the nearest double,
  // |cos| of e = 16 a unit below it.
  constexpr double cos25[5][2] = {{1, 1},
                                  {0.87630668004386358, 0.53582679497899666},
                                  {0.53582679497899666, -0.42577929156507266},
                                  {0.062790519529313374, -0.99211470131447788},
                                  {-0.42577929156507266, -0.6374239897486896}};
  constexpr double sin25[5][2] = {{0, 0},
                                  {0.4817536741017153, 0.84432792550201508},
                                  {0.84432792550201508, 0.90482705246601958},
                                  {0.99802672842827156, 0.12533323356430426},
                                  {0.90482705246601958, -0.77051324277578925}};
  const auto quarters = [&](const Value* z) {
    const Value s14 = z[1] + z[4], s23 = z[2] + z[3], d14 = z[1] - z[4], d23 = z[2] - z[3];
    const Value sigma = s14 + s23, mu = z[0] - 0.25 * sigma, nu = k5 * (s14 - s23);
    return Five{z[0] + sigma, {mu + nu, s1 * d14 + s2 * d23}, {mu - nu, s2 * d14 - s1 * d23}};
  };
  // By cosines; `own` the class 4 W stream's bracketing.
  const auto cosines = [&](const Value* z, bool own) {
    const Value s14 = z[1] + z[4], s23 = z[2] + z[3], d14 = z[1] - z[4], d23 = z[2] - z[3];
    const Value zero = own ? (z[0] + s14) + s23 : (s14 + s23) + z[0];
    const Value r1 = own && !backward ? z[0] + (c1 * s14 - c2 * s23) : (z[0] + c1 * s14) - c2 * s23;
    return Five{
        zero, {r1, s1 * d14 + s2 * d23}, {(z[0] - c2 * s14) + c1 * s23, s2 * d14 - s1 * d23}};
  };
  // The pairs of the 25 frequencies of each half, those formed.
  Bin half[2][25];
  for (int h = 0; h < 2; ++h) {
    Five group[5];
    for (int b = 0; b < 5; ++b) {
      Value z[5];
      for (int t = 0; t < 5; ++t) z[t] = x[(25 * h + 2 * (b + 5 * t)) % 50];
      group[b] = quarters(z);
    }
    Bin* pair = half[h];
    {
      const Value z[5] = {group[0].zero, group[1].zero, group[2].zero, group[3].zero,
                          group[4].zero};
      const Five f = quarters(z);
      pair[0] = {f.zero, {}}, pair[5] = f.f1, pair[10] = f.f2;
    }
    for (int c = 0; c < 2; ++c) {
      const int f = 2 + 2 * c;
      Value u[5], w[5];
      for (int b = 0; b < 5; ++b) {
        const Bin g = c == 0 ? group[b].f2 : Bin{group[b].f1.c, -group[b].f1.s};
        if (b == 0) {
          u[b] = g.c, w[b] = g.s;
        } else {
          const double co = cos25[b][c], si = sin25[b][c];
          u[b] = co * g.c - si * g.s, w[b] = si * g.c + co * g.s;
        }
      }
      const Five fu = cosines(u, false), fw = cosines(w, c == 1);
      pair[f] = {fu.zero, fw.zero};
      for (int j = 1; j <= 2; ++j) {
        const Bin& a = j == 1 ? fu.f1 : fu.f2;
        const Bin& b = j == 1 ? fw.f1 : fw.f2;
        pair[(f + 5 * j) % 25] = {a.c - b.s, b.c + a.s};
        pair[(f + 25 - 5 * j) % 25] = {a.c + b.s, b.c - a.s};
      }
    }
  }
  Outputs out(50);
  out.put_real(0, half[0][0].c + half[1][0].c);
  out.put_real(25, half[0][0].c - half[1][0].c);
  for (const int k2 : {5, 10, 2, 7, 12, 17, 22, 4, 9, 14, 19, 24}) {
    const Bin& e = half[0][k2];
    const Bin& o = half[1][k2];
    // X_k = E(k mod 25) + (-1)^k O(k mod 25).
    out.put(k2 % 2 == 0 ? k2 : k2 + 25, {e.c + o.c, e.s + o.s});
    out.put(k2 % 2 == 0 ? k2 + 25 : k2, {e.c - o.c, e.s - o.s});
  }
  return out.scaled(scale);
}

// Each codelet against its model, backward as the model's backward outputs mirrored.
TEST(CrossedCodelets, FollowTheirOrderToTheBit) {
  for (const DirectedModelCase& c : {DirectedModelCase{Variant::v4, 48, forty_eight_model},
                                     DirectedModelCase{Variant::v5, 48, forty_eight_model},
                                     DirectedModelCase{Variant::v4, 50, fifty_model},
                                     DirectedModelCase{Variant::v5, 50, fifty_model},
                                     DirectedModelCase{Variant::v4, 60, sixty_model},
                                     DirectedModelCase{Variant::v5, 60, sixty_model},
                                     DirectedModelCase{Variant::v4, 63, sixty_three_model},
                                     DirectedModelCase{Variant::v5, 63, sixty_three_model}}) {
    expect_each_direction_by_its_model(c, true);
  }
}

}  // namespace
}  // namespace zor::dft::test
