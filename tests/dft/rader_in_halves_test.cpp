// SSE4.2's 23, 46 and 47 and SSSE3's 46 and 47 to the bit against a scalar model of Rader's
// scheme in halves: the forward block of a prime (pair sums and alternated differences, their
// transforms, one product per bin, the inverses), the inverse blocks of 23 and 11 points by
// Rader's scheme again, 46 as 2 x 23 at the root w^2, 47 through the 23-point blocks of 46. The
// multipliers are the stored values where they are given, their formulas in long double
// elsewhere. Beside them the prime-factor 44 = 4 x 11 and 45 = 5 x 9 of both, which share their
// 11- and 5-point transforms and SSE4.2's and SSSE3's roots.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "dft/codelets/small_codelets.h"
#include "tests/dft/codelet_model_check.h"
#include "tests/dft/small_codelet_cases.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {

namespace {

using Values = std::vector<Value>;

int power(int g, int e, int p) {
  int v = 1;
  for (int i = 0; i < e; ++i) v = v * g % p;
  return v;
}

// cos and sin of 2 pi r / 11 and 2 pi r / 5, r = 0 ... 5, as stored: cos 4 pi / 11 a unit below
// the nearest, sin 4 pi / 11 a unit above, cos 2 pi / 5 a unit below.
constexpr double cos11[6] = {1,
                             0.84125353283118121,
                             0.41541501300188638,
                             -0.14231483827328514,
                             -0.6548607339452851,
                             -0.95949297361449737};
constexpr double sin11[6] = {0,
                             0.54064081745559756,
                             0.90963199535451844,
                             0.98982144188093268,
                             0.75574957435425827,
                             0.28173255684142967};
constexpr double cos5[3] = {1, 0.3090169943749474, -0.80901699437494745};
constexpr double sin5[3] = {0, 0.95105651629515353, 0.58778525229247314};

// cos and sin of 2 pi r / h, r of any size.
double cosine(int r, int h) {
  r %= h;
  if (r > h / 2) r = h - r;
  return h == 11 ? cos11[r] : cos5[r];
}
double sine(int r, int h) {
  r %= h;
  if (r > h / 2) return -(h == 11 ? sin11[h - r] : sin5[h - r]);
  return h == 11 ? sin11[r] : sin5[r];
}

// K_l = (2 - [l = 0]) / h sum_n kappa_n w_h^(nl) of kappa_n = cos(2 pi rho g^-n / p) or
// (-1)^n sin(2 pi rho g^-n / p), n < h = (p - 1) / 2: the values that the stored table gives,
// the others from the formula.
struct Kernel {
  double zero;
  double re[12], im[12];
};
struct Given {
  int p, rho;
  bool sine;
  int l;
  double re, im;
};
constexpr Given given[] = {
    {23, 1, false, 0, -0.045454545454545456, 0},
    {23, 1, false, 1, 0.04453017869194627, 0.43370463199482057},
    {23, 1, false, 2, 0.3725646557234261, 0.22644695169903326},
    {23, 1, false, 3, 0.1664104262200477, 0.40297669246913187},
    {23, 1, false, 4, -0.0051342274353610015, -0.43595445213547396},
    {23, 1, false, 5, 0.4300007996022861, -0.07198581089002057},
    {23, 1, true, 0, 0.21799234196875997, 0},
    {23, 1, true, 1, -0.43504853203320304, 0.028555549440596382},
    {23, 1, true, 2, 0.3989562961623706, -0.17583093692664625},
    {23, 1, true, 3, -0.005975249750695986, -0.43594373606982373},
    {23, 1, true, 4, -0.3365292465824254, -0.2771835327409695},
    {23, 1, true, 5, 0.4304011613922186, -0.06955203016683636},
    {11, 1, false, 0, -0.1, 0},
    {11, 1, false, 1, 0.5272211128649671, 0.4025393125514895},
    {11, 1, false, 2, 0.4140324199662142, 0.5182443007085755},
    {11, 1, true, 0, 0.33166247903554003, 0},
    {11, 1, true, 1, -0.4262349587304204, -0.5082556049431005},
    {11, 1, true, 2, 0.6352132971504781, -0.19106037559687392},
    {11, 2, false, 0, -0.1, 0},
    {11, 2, false, 1, 0.5457579199356125, -0.37702558643619083},
    {11, 2, false, 2, -0.03034290693372619, -0.6626305969383025},
    {11, 2, true, 0, -0.33166247903554003, 0},
    {11, 2, true, 1, 0.6150936508690752, -0.24831391555962468},
    {11, 2, true, 2, 0.6262008235209834, 0.2187979173155959},
    {23, 2, false, 0, -0.045454545454545456, 0},
    {23, 2, false, 1, 0.4130101145562367, 0.13966134004205835},
    {23, 2, false, 2, -0.07284077652875157, -0.42985679697172136},
    {23, 2, false, 3, -0.27320128861116055, -0.3397700700904961},
    {23, 2, false, 4, 0.4322477411542684, 0.05696081894716527},
    {23, 2, false, 5, 0.40065815943044086, 0.17191766607859343},
    {23, 2, true, 0, 0.21799234196875997, 0},
    {23, 2, true, 1, -0.15475065017493034, 0.4075964682115579},
    {23, 2, true, 2, -0.3941449686576059, -0.18636627460459215},
    {23, 2, true, 3, 0.12855275355334125, 0.4166015292602187},
    {23, 2, true, 4, 0.32225530934492586, -0.2936565344532715},
    {23, 2, true, 5, 0.39967916400094217, 0.17418154463549557},
    {47, 1, false, 0, -0.021739130434782608, 0},
    {47, 1, false, 1, -0.0088320237712863001, -0.29794106172777823},
    {47, 1, false, 11, 0.00763341572178016, 0.29797417987434865},
    {47, 1, true, 0, 0.14903596957393569, 0},
    {47, 1, true, 11, 0.07666693363263033, -0.28804350746847612},
};

Kernel kernel(int p, int rho, bool sine_kernel) {
  const int g = p == 11 ? 2 : 5, h = (p - 1) / 2;
  const int inverse = power(g, p - 2, p);
  const long double pi = 3.14159265358979323846264338327950288L;
  std::vector<long double> kappa(h);
  for (int n = 0; n < h; ++n) {
    const long double angle = 2 * pi * (rho * power(inverse, n, p) % p) / p;
    kappa[n] = sine_kernel ? (n % 2 == 0 ? 1 : -1) * std::sin(angle) : std::cos(angle);
  }
  Kernel k{};
  long double zero = 0;
  for (int n = 0; n < h; ++n) zero += kappa[n];
  k.zero = static_cast<double>(zero / h);
  for (int l = 1; 2 * l < h; ++l) {
    long double re = 0, im = 0;
    for (int n = 0; n < h; ++n) {
      re += kappa[n] * std::cos(2 * pi * (n * l % h) / h);
      im -= kappa[n] * std::sin(2 * pi * (n * l % h) / h);
    }
    k.re[l] = static_cast<double>(2 * re / h), k.im[l] = static_cast<double>(2 * im / h);
  }
  for (const Given& v : given) {
    if (v.p != p || v.rho != rho || v.sine != sine_kernel) continue;
    if (v.l == 0) {
      EXPECT_NEAR(k.zero, v.re, 1e-15);
      k.zero = v.re;
    } else {
      EXPECT_NEAR(k.re[v.l], v.re, 1e-15);
      EXPECT_NEAR(k.im[v.l], v.im, 1e-15);
      k.re[v.l] = v.re, k.im[v.l] = v.im;
    }
  }
  return k;
}

// The direct odd-prime kernel of h = 5 or 11 points: T_0 = d_0 + (a_1 + ... + a_H), the cosine
// parts from d_0 on, the sine parts from the first product, the pairs in ascending order.
struct Spectrum {
  Values t, u;
};
Spectrum direct(const Values& d) {
  const int h = static_cast<int>(d.size()), half = h / 2;
  Values a(half + 1), b(half + 1);
  for (int m = 1; m <= half; ++m) a[m] = d[m] + d[h - m], b[m] = d[m] - d[h - m];
  Spectrum s{Values(half + 1), Values(half + 1)};
  Value sum = a[1];
  for (int m = 2; m <= half; ++m) sum = sum + a[m];
  s.t[0] = d[0] + sum;
  for (int k = 1; k <= half; ++k) {
    Value c = d[0], v{};
    for (int m = 1; m <= half; ++m) {
      c = c + cosine(k * m, h) * a[m];
      v = m == 1 ? sine(k * m, h) * b[m] : v + sine(k * m, h) * b[m];
    }
    s.t[k] = c, s.u[k] = v;
  }
  return s;
}

// Z_0 = start + K_0 T_0, F_l = Re K T_l + Im K U_l, G_l = Im K T_l - Re K U_l.
struct Bins {
  Values f, g;
};
Bins products(const Kernel& k, const Spectrum& s, const Value* start) {
  const int half = static_cast<int>(s.t.size()) - 1;
  Bins w{Values(half + 1), Values(half + 1)};
  w.f[0] = start ? *start + k.zero * s.t[0] : k.zero * s.t[0];
  for (int l = 1; l <= half; ++l) {
    w.f[l] = k.re[l] * s.t[l] + k.im[l] * s.u[l];
    w.g[l] = k.im[l] * s.t[l] - k.re[l] * s.u[l];
  }
  return w;
}

// The inverse of 5 points: z_0 = (Z_0 + F_1) + F_2, z_m and z_(5-m) = A_m -+ B_m.
Values inverse_five(const Bins& w) {
  Values z(5);
  z[0] = (w.f[0] + w.f[1]) + w.f[2];
  for (int m = 1; m <= 2; ++m) {
    const Value a = (w.f[0] + cosine(m, 5) * w.f[1]) + cosine(2 * m, 5) * w.f[2];
    const Value b = sine(m, 5) * w.g[1] + sine(2 * m, 5) * w.g[2];
    z[m] = a - b, z[5 - m] = a + b;
  }
  return z;
}

// The inverse Rader block (h, gamma, rho'): h = 11 over 5 points (joined before the inverses of
// 5 points, or each convolution back on its own), h = 23 over 11 points by (11, 2, 2).
Values inverse_block(const Bins& w, int h, int rho, bool joined) {
  const int gamma = h == 11 ? 2 : 5, half = h / 2;
  const int inverse = power(gamma, h - 2, h);
  Values pc(half), ps(half);
  for (int k = 0; k < half; ++k) {
    const int l = power(gamma, k, h);
    const Value s = l <= half ? w.g[l] : -w.g[h - l];
    pc[k] = w.f[l <= half ? l : h - l];
    ps[k] = k % 2 == 0 ? s : -s;
  }
  const Spectrum tc = direct(pc), ts = direct(ps);
  const Bins wp = products(kernel(h, rho, false), tc, &w.f[0]);
  const Bins wr = products(kernel(h, rho, true), ts, nullptr);
  Values z(h);
  z[0] = w.f[0] + tc.t[0];
  if (joined && h == 11) {
    Bins minus{Values(3), Values(3)}, plus{Values(3), Values(3)};
    for (int l = 0; l <= 2; ++l) {
      minus.f[l] = wp.f[l] - wr.f[l], plus.f[l] = wp.f[l] + wr.f[l];
      minus.g[l] = wp.g[l] - wr.g[l], plus.g[l] = wp.g[l] + wr.g[l];
    }
    const Values zm = inverse_five(minus), zp = inverse_five(plus);
    for (int j = 0; j < 10; ++j) {
      z[rho * power(inverse, j, 11) % 11] = j % 2 == 0 ? zm[j % 5] : zp[j % 5];
    }
    return z;
  }
  const Values p = h == 11 ? inverse_five(wp) : inverse_block(wp, 11, 2, joined);
  const Values r = h == 11 ? inverse_five(wr) : inverse_block(wr, 11, 2, joined);
  for (int j = 0; j < half; ++j) {
    const int t = rho * power(inverse, j, h) % h;
    z[t] = j % 2 == 0 ? p[j] - r[j] : p[j] + r[j];
    z[h - t] = j % 2 == 0 ? p[j] + r[j] : p[j] - r[j];
  }
  return z;
}

// A pair out[k] = C - i S forward.
struct Pair {
  Value c, s;
};
using Pairs = std::vector<Pair>;

// The forward Rader block (23, 5, rho): the transform at the root w^rho, C_k and S_k of every k.
Pairs forward_block(const Values& y, int rho, bool joined) {
  Values q(11), r(11);
  for (int n = 0; n < 11; ++n) {
    const Value a = y[power(5, n, 23)], b = y[power(5, n + 11, 23)];
    q[n] = a + b;
    r[n] = n % 2 == 0 ? a - b : -(a - b);
  }
  const Spectrum tq = direct(q), tr = direct(r);
  const Values e = inverse_block(products(kernel(23, rho, false), tq, &y[0]), 11, 1, joined);
  const Values v = inverse_block(products(kernel(23, rho, true), tr, nullptr), 11, 1, joined);
  Pairs x(23);
  x[0] = {y[0] + tq.t[0], {}};
  for (int m = 0; m < 11; ++m) {
    const int k = power(14, m, 23);
    const Value s = m % 2 == 0 ? v[m] : -v[m];
    x[k] = {e[m], s}, x[23 - k] = {e[m], -s};
  }
  return x;
}

std::vector<double> outputs(const Pairs& x, double scale, bool backward) {
  std::vector<double> out;
  for (const Pair& p : x) {
    const Value turned = {-p.s.im, p.s.re};  // i S
    const Value v = backward ? p.c + turned : p.c - turned;
    out.insert(out.end(), {scale * v.re, scale * v.im});
  }
  return out;
}

std::vector<double> twenty_three_model(const std::vector<double>& in, double scale, bool back) {
  return outputs(forward_block(values_of(in), 1, true), scale, back);
}

// 46: e_m = x_(2m), o_m = x_(23 + 2m); output 2k takes the sums of their outputs k at the root
// w^2, output 23 + 2k the differences.
std::vector<double> forty_six_model(const std::vector<double>& in, double scale, bool back) {
  const Values x = values_of(in);
  Values e(23), o(23);
  for (int m = 0; m < 23; ++m) e[m] = x[2 * m], o[m] = x[(23 + 2 * m) % 46];
  const Pairs ce = forward_block(e, 2, true), co = forward_block(o, 2, true);
  Pairs y(46);
  for (int k = 0; k < 23; ++k) {
    y[2 * k % 46] = {ce[k].c + co[k].c, ce[k].s + co[k].s};
    y[(23 + 2 * k) % 46] = {ce[k].c - co[k].c, ce[k].s - co[k].s};
  }
  return outputs(y, scale, back);
}

// 47: generator 5; the transforms of 23 points of the pair sums and of the alternated
// differences from the two 23-point blocks of 46 on the permuted inputs, the products by the
// kernel of 47, and each convolution back by the inverse block (23, 5, 1). Forward every
// 11-point convolution is joined before its 5-point inverses, backward each goes back alone.
std::vector<double> forty_seven(const std::vector<double>& in, double scale, bool back,
                                bool joined) {
  const Values x = values_of(in);
  Values a(46), e(23), o(23);
  for (int n = 0; n < 46; ++n) a[n] = x[power(5, n, 47)];
  for (int m = 0; m < 23; ++m) e[m] = a[2 * m], o[m] = a[(23 + 2 * m) % 46];
  const Pairs ce = forward_block(e, 2, joined), co = forward_block(o, 2, joined);
  Spectrum tq{Values(12), Values(12)}, tr{Values(12), Values(12)};
  for (int l = 0; l < 12; ++l) {
    tq.t[l] = ce[l].c + co[l].c, tq.u[l] = ce[l].s + co[l].s;
    tr.t[l] = ce[l].c - co[l].c, tr.u[l] = ce[l].s - co[l].s;
  }
  const Values ev = inverse_block(products(kernel(47, 1, false), tq, &x[0]), 23, 1, joined);
  const Values vv = inverse_block(products(kernel(47, 1, true), tr, nullptr), 23, 1, joined);
  Pairs y(47);
  y[0] = {x[0] + tq.t[0], {}};
  for (int m = 0; m < 23; ++m) {
    const int k = power(19, m, 47);
    const Value s = m % 2 == 0 ? vv[m] : -vv[m];
    y[k] = {ev[m], s}, y[47 - k] = {ev[m], -s};
  }
  return outputs(y, scale, back);
}

// 45 = 5 x 9 by prime factors, the 5-point transforms first on the groups x_(9 n1 + 5 n2); the
// 9-point transforms of their sums and parts at the root w_9^4, 3 x 3 with the twiddles of
// 8 pi / 9 and 16 pi / 9; output (k1, k2) at 36 k1 + 10 k2.
std::vector<double> forty_five_model(const std::vector<double>& in, double scale, bool back) {
  constexpr double h = 0.5, w = 0.8660254037844386;
  constexpr double c1 = -0.9396926207859084, s1 = 0.3420201433256687;
  constexpr double c2 = 0.7660444431189781, s2 = -0.6427876096865393;
  const Values x = values_of(in);
  // Per group: its sum, T1, U1, T2, U2.
  Values seq[5];
  for (Values& v : seq) v.resize(9);
  for (int n2 = 0; n2 < 9; ++n2) {
    Values y(5);
    for (int n1 = 0; n1 < 5; ++n1) y[n1] = x[(9 * n1 + 5 * n2) % 45];
    const Spectrum s = direct(y);
    seq[0][n2] = s.t[0], seq[1][n2] = s.t[1], seq[2][n2] = s.u[1];
    seq[3][n2] = s.t[2], seq[4][n2] = s.u[2];
  }
  // The 9-point transform at the root w_9^4: Z_k = A_k - i B_k.
  const auto nine = [&](const Values& y) {
    Value sum[3], t[3], u[3];
    for (int r = 0; r < 3; ++r) {
      const Value a = y[r + 3] + y[r + 6], b = y[r + 3] - y[r + 6];
      sum[r] = y[r] + a, t[r] = y[r] - h * a, u[r] = w * b;
    }
    const Value p1 = c1 * t[1] - s1 * u[1], q1 = s1 * t[1] + c1 * u[1];
    const Value p2 = c2 * t[2] - s2 * u[2], q2 = s2 * t[2] + c2 * u[2];
    Pairs z(9);
    const Value a = sum[1] + sum[2], b = sum[1] - sum[2];
    z[0] = {sum[0] + a, {}};
    z[3] = {sum[0] - h * a, w * b};
    const Value ps = p1 + p2, qs = q1 + q2, pd = p1 - p2, qd = q1 - q2;
    z[4] = {t[0] + ps, u[0] + qs};
    const Value m = t[0] - h * ps, n = u[0] - h * qs;
    z[7] = {m - w * qd, n + w * pd};
    z[1] = {m + w * qd, n - w * pd};
    for (const int k : {4, 7, 1, 3}) z[9 - k] = {z[k].c, -z[k].s};
    return z;
  };
  const Pairs zs = nine(seq[0]), t1 = nine(seq[1]), u1 = nine(seq[2]), t2 = nine(seq[3]),
              u2 = nine(seq[4]);
  Pairs y(45);
  for (int k2 = 0; k2 < 9; ++k2) {
    const auto at = [&](int k1) -> Pair& { return y[(36 * k1 + 10 * k2) % 45]; };
    at(0) = zs[k2];
    at(1) = {t1[k2].c - u1[k2].s, t1[k2].s + u1[k2].c};
    at(4) = {t1[k2].c + u1[k2].s, t1[k2].s - u1[k2].c};
    at(2) = {t2[k2].c - u2[k2].s, t2[k2].s + u2[k2].c};
    at(3) = {t2[k2].c + u2[k2].s, t2[k2].s - u2[k2].c};
  }
  return outputs(y, scale, back);
}

std::vector<double> forty_seven_model(const std::vector<double>& in, double scale, bool back) {
  return forty_seven(in, scale, back, !back);
}
// SSSE3 joins them in both directions.
std::vector<double> forty_seven_joined_model(const std::vector<double>& in, double scale,
                                             bool back) {
  return forty_seven(in, scale, back, true);
}

// 44 = 4 x 11 by prime factors, the 4-point transforms first on x_(11 j + 4 m): rows 0 and 2 and
// the parts A = u0 - u2, B = u1 - u3 of row 1 through 11 points each; output (1, k2) takes
// (A' - B'', B' + A'') of the 11-point outputs k2 of A and B.
std::vector<double> forty_four_model(const std::vector<double>& in, double scale, bool back) {
  const Values x = values_of(in);
  Values r0(11), r2(11), a(11), b(11);
  for (int m = 0; m < 11; ++m) {
    const Value u0 = x[4 * m % 44], u1 = x[(11 + 4 * m) % 44], u2 = x[(22 + 4 * m) % 44],
                u3 = x[(33 + 4 * m) % 44];
    const Value e = u0 + u2, f = u1 + u3;
    r0[m] = e + f, r2[m] = e - f, a[m] = u0 - u2, b[m] = u1 - u3;
  }
  const Spectrum s0 = direct(r0), s2 = direct(r2), sa = direct(a), sb = direct(b);
  Pairs y(44);
  const auto at = [](int k1, int k2) {
    int k = k2;
    while (k % 4 != k1) k += 11;
    return k;
  };
  y[0] = {s0.t[0], {}}, y[22] = {s2.t[0], {}};
  y[at(1, 0)] = {sa.t[0], sb.t[0]};
  y[at(3, 0)] = {sa.t[0], -sb.t[0]};
  for (int k2 = 1; k2 <= 5; ++k2) {
    y[at(0, k2)] = {s0.t[k2], s0.u[k2]}, y[at(0, 11 - k2)] = {s0.t[k2], -s0.u[k2]};
    y[at(2, k2)] = {s2.t[k2], s2.u[k2]}, y[at(2, 11 - k2)] = {s2.t[k2], -s2.u[k2]};
    const Value f = sa.t[k2] - sb.u[k2], g = sa.u[k2] + sb.t[k2];
    const Value f2 = sa.t[k2] + sb.u[k2], g2 = sb.t[k2] - sa.u[k2];
    y[at(1, k2)] = {f, g}, y[at(3, 11 - k2)] = {f, -g};
    y[at(1, 11 - k2)] = {f2, g2}, y[at(3, k2)] = {f2, -g2};
  }
  return outputs(y, scale, back);
}

// SSE4.2's 23, 45, 46 and 47, SSSE3's 44, 45, 46 and 47, each direction by its model.
TEST(RaderInHalves, FollowTheirOrderToTheBitInBothDirections) {
  for (const DirectedModelCase& c :
       {DirectedModelCase{Variant::v4, 23, twenty_three_model},
        DirectedModelCase{Variant::v4, 45, forty_five_model},
        DirectedModelCase{Variant::v4, 46, forty_six_model},
        DirectedModelCase{Variant::v4, 47, forty_seven_model},
        DirectedModelCase{Variant::v5, 44, forty_four_model},
        DirectedModelCase{Variant::v5, 45, forty_five_model},
        DirectedModelCase{Variant::v5, 46, forty_six_model},
        DirectedModelCase{Variant::v5, 47, forty_seven_joined_model}}) {
    expect_each_direction_by_its_model(c);
  }
}

struct BudgetCase {
  Variant variant;
  OperationCount (*count)(int, bool);
  int n, multiplications, additions;
};

// Counts the network of each case in both directions against its budget, real operations (two a
// packed one), the scale left out.
void expect_budgets(std::initializer_list<BudgetCase> cases) {
  for (const BudgetCase& c : cases) {
    if (!zor::test::processor_runs(c.variant)) continue;
    SCOPED_TRACE(testing::Message() << "v" << static_cast<int>(c.variant) + 1 << " n = " << c.n);
    for (const bool backward : {false, true}) {
      const OperationCount count = c.count(c.n, backward);
      EXPECT_EQ(2 * count.multiplications, c.multiplications) << "backward " << backward;
      EXPECT_EQ(2 * count.additions, c.additions) << "backward " << backward;
    }
  }
}

// The budgets of their descriptions: 23 takes 484 products and 644 sums, 46 968 and 1380, 47 2116
// and 2676, in both directions. 41 takes 452 products on all three and 976 sums, the figure of
// SSE4.2 (AVX and SSSE3 name none).
TEST(RaderInHalves, KeepTheirOperationBudgets) {
  using Case = BudgetCase;
  expect_budgets({Case{Variant::v4, v4::operations_in_halves, 23, 484, 644},
                  Case{Variant::v5, v5::operations_in_halves, 23, 484, 644},
                  Case{Variant::v3, v3::operations_in_halves, 41, 452, 976},
                  Case{Variant::v4, v4::operations_in_halves, 41, 452, 976},
                  Case{Variant::v5, v5::operations_in_halves, 41, 452, 976},
                  Case{Variant::v3, v3::operations_in_halves, 46, 968, 1380},
                  Case{Variant::v4, v4::operations_in_halves, 46, 968, 1380},
                  Case{Variant::v5, v5::operations_in_halves, 46, 968, 1380},
                  Case{Variant::v3, v3::operations_in_halves, 47, 2116, 2676},
                  Case{Variant::v4, v4::operations_in_halves, 47, 2116, 2676},
                  Case{Variant::v5, v5::operations_in_halves, 47, 2116, 2676}});
}

// SSE4.2's Rader primes by their own analyses and inverses, and 34 and 38 by those pieces at the
// roots w17^2 and w19^2: 17 (radix 2 in time both ways), 19 (2 x 9, two 9-point inverses by 3 x 3
// with sqrt(3) / 2 in the kernel), 29 (4 x 7, the cosine half by 2 x 7 and the sine half by
// residues mod 7 with turned differences), 31 (3 x 5 x 2, the inverse halves by 3 x 5) and 37
// (4 x 9, the inverse halves by the parity of the frequencies).
TEST(Sse42RaderPrimes, KeepTheirOperationBudgets) {
  using Case = BudgetCase;
  expect_budgets({Case{Variant::v4, v4::operations_in_halves, 17, 112, 268},
                  Case{Variant::v4, v4::operations_in_halves, 19, 216, 364},
                  Case{Variant::v4, v4::operations_in_halves, 29, 420, 668},
                  Case{Variant::v4, v4::operations_in_halves, 31, 384, 692},
                  Case{Variant::v4, v4::operations_in_halves, 37, 512, 896},
                  Case{Variant::v4, v4::operations_in_halves, 34, 224, 604},
                  Case{Variant::v4, v4::operations_in_halves, 38, 432, 804}});
}

// AVX's 29 and 31 take SSE2's inverses: 29's halves by 4 x 7 with the butterflies between f and
// f + 14 first (its own count: no 7-point column turned), 31's by 3 x 5 with sqrt(3) / 2 in the
// products at 5 and 10, as SSE4.2's. Summed directly they took 540/788 and 612/868. 37 takes
// SSE4.2's even half and its odd frequencies by the prime-factor map of 4 x 9: SSE4.2's count
// less the eight turns of its odd half, 32 products and 16 sums.
TEST(AvxRaderPrimes, KeepTheirOperationCounts) {
  using Case = BudgetCase;
  expect_budgets({Case{Variant::v3, v3::operations_in_halves, 29, 396, 656},
                  Case{Variant::v3, v3::operations_in_halves, 31, 384, 692},
                  Case{Variant::v3, v3::operations_in_halves, 37, 448, 864}});
}

// SSSE3's Rader primes up to 31 and the composites of their rotated pieces: 13 (3 x 4, inverse
// halves of 6 with 0.7499999999999999 and sqrt(3) / 4), 17 (radix 4 in time, inverse by radix 2),
// 19 (2 x 9, two 9-point inverses by 3 x 3 with sqrt(3) / 2 in the kernel), 29 (4 x 7, the
// inverse halves by 2-point steps and 7-point inverses) and 31 (3 x 5 x 2, the inverse halves by
// 3 x 5); 26 and 39 take the 13 points first, 34 and 38 the pairs. 17 takes 108 products where its
// description counts 112: the 16 points turn row 1 of groups 1 and 3 apart, not the second by 45
// degrees and then their sum and difference (34 likewise, 216 against 224).
TEST(SsseThreeRaderPrimes, KeepTheirOperationBudgets) {
  using Case = BudgetCase;
  expect_budgets({Case{Variant::v5, v5::operations_in_halves, 13, 82, 180},
                  Case{Variant::v5, v5::operations_in_halves, 17, 108, 264},
                  Case{Variant::v5, v5::operations_in_halves, 19, 216, 364},
                  Case{Variant::v5, v5::operations_in_halves, 29, 420, 668},
                  Case{Variant::v5, v5::operations_in_halves, 31, 384, 692},
                  Case{Variant::v5, v5::operations_in_halves, 26, 164, 412},
                  Case{Variant::v5, v5::operations_in_halves, 34, 216, 596},
                  // 37 (4 x 9) takes SSE4.2's count: its odd half transforms the real and the
                  // imaginary parts of its products by the 9-point transform of the variant
                  // where SSE4.2's transforms their formal values, and turns them last alike.
                  Case{Variant::v5, v5::operations_in_halves, 37, 512, 896},
                  Case{Variant::v5, v5::operations_in_halves, 38, 432, 804},
                  Case{Variant::v5, v5::operations_in_halves, 39, 298, 696}});
}

}  // namespace
}  // namespace zor::dft::test
