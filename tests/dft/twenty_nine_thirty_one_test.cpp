// SSSE3's 29 and 31 to the bit against a scalar model of their Rader schemes, generator 2 and 3:
// the permuted inputs' transform of 28 points by 4 x 7 or of 30 by 3 x 5 x 2, stopped at its
// cosine and sine parts; the folded term, the middle term and one pair product per frequency by
// the stored kernel; then the inverse halves. 29 takes its cosine half by 2 x 7, the 2-point
// steps between f and f + 14 first, and its sine half by the residues mod 7, the differences
// turned by 2 pi k / 28; 31 takes each half by 3 x 5, the 3-point steps first, with sqrt(3) / 2
// folded into the products of 5 and 10. The kernel magnitudes are the stored values where given,
// their formula in long double elsewhere; the backward outputs are the forward ones mirrored.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/dft/codelet_model_check.h"
#include "tests/dft/small_codelet_cases.h"
#include "tests/support/variants.h"

namespace zor::dft::test {

namespace {

using Values = std::vector<Value>;

int power(int g, int e, int p) {
  int v = 1;
  for (int i = 0; i < e; ++i) v = v * g % p;
  return v;
}

constexpr double root3_2 = 0.8660254037844386;

// cos and sin of 2 pi r / m for m = 3, 5 and 7 as SSSE3 stores them (cos 2 pi / 5 a unit below
// the nearest), r of any size.
double cosine(int r, int m) {
  constexpr double c3[2] = {1, -0.5};
  constexpr double c5[3] = {1, 0.3090169943749474, -0.8090169943749475};
  constexpr double c7[4] = {1, 0.6234898018587335, -0.2225209339563144, -0.9009688679024191};
  r %= m;
  if (2 * r > m) r = m - r;
  return m == 3 ? c3[r] : m == 5 ? c5[r] : c7[r];
}
double sine(int r, int m) {
  constexpr double s3[2] = {0, root3_2};
  constexpr double s5[3] = {0, 0.9510565162951535, 0.5877852522924731};
  constexpr double s7[4] = {0, 0.7818314824680298, 0.9749279121818236, 0.4338837391175581};
  r %= m;
  const bool negated = 2 * r > m;
  if (negated) r = m - r;
  const double s = m == 3 ? s3[r] : m == 5 ? s5[r] : s7[r];
  return negated ? -s : s;
}

// a sa + b sb for signs sa and sb, as a sum or a difference.
Value signed_sum(int sa, int sb, Value a, Value b) {
  if (sa == 0) return sb > 0 ? b : -b;
  if (sb == 0) return sa > 0 ? a : -a;
  if (sa > 0) return sb > 0 ? a + b : a - b;
  return sb > 0 ? b - a : -(a + b);
}

// Parts of L points: slot 0 holds X_0, slot k < L - k the cosine part C_k and slot L - k the
// sine part S_k, slot L / 2 X_(L/2); forward X_k = C_k - i S_k.
using PartsOf = std::function<Values(const Values&)>;

// An odd prime by its pairs t_j = x_j + x_(p-j), d_j = x_j - x_(p-j): X_0 = x_0 + (t_1 + ...),
// C_k = (x_0 + c t_1) + c t_2 ... and S_k = (s d_1 + s d_2) + ..., the pairs ascending.
Values prime_parts(const Values& x) {
  const int p = static_cast<int>(x.size()), m = (p - 1) / 2;
  Values t(m + 1), d(m + 1), parts(p);
  for (int j = 1; j <= m; ++j) t[j] = x[j] + x[p - j], d[j] = x[j] - x[p - j];
  Value sum = t[1];
  for (int j = 2; j <= m; ++j) sum = t[j] + sum;
  parts[0] = x[0] + sum;
  for (int k = 1; k <= m; ++k) {
    Value c = x[0], s = sine(k, p) * d[1];
    for (int j = 1; j <= m; ++j) c = c + cosine(j * k, p) * t[j];
    for (int j = 2; j <= m; ++j) s = s + sine(j * k, p) * d[j];
    parts[k] = c, parts[p - k] = s;
  }
  return parts;
}

Values two_parts(const Values& a) { return {a[0] + a[1], a[0] - a[1]}; }

Values four_parts(const Values& a) {
  const Value e0 = a[0] + a[2], e1 = a[1] + a[3];
  return {e0 + e1, a[0] - a[2], e0 - e1, a[1] - a[3]};
}

// Slot of output k's cosine and sine parts in L points and the sign of its sine part, 0 where the
// output is real.
struct Slots {
  int cosine, sine, sign;
};
Slots slots(int length, int k) {
  if (k == 0 || 2 * k == length) return {k, k, 0};
  return k < length - k ? Slots{k, length - k, 1} : Slots{length - k, k, -1};
}

// The prime-factor step A x B on parts: group g the inputs (A g + B i) mod n, the parts of each
// slot across the groups by the second stage, output k from slots k mod A and k mod B:
// C = cc - s1 s2 ss and S = s2 cs + s1 sc.
Values prime_factor_parts(int a, int b, const Values& x, const PartsOf& first,
                          const PartsOf& second) {
  const int n = a * b;
  std::vector<Values> stage(b), rows(a);
  for (int g = 0; g < b; ++g) {
    Values group(a);
    for (int i = 0; i < a; ++i) group[i] = x[(a * g + b * i) % n];
    stage[g] = first(group);
  }
  for (int slot = 0; slot < a; ++slot) {
    Values row(b);
    for (int g = 0; g < b; ++g) row[g] = stage[g][slot];
    rows[slot] = second(row);
  }
  Values parts(n);
  for (int k = 0; 2 * k <= n; ++k) {
    const Slots one = slots(a, k % a), two = slots(b, k % b);
    const Values &cosine_row = rows[one.cosine], &sine_row = rows[one.sine];
    const Value cc = cosine_row[two.cosine];
    if (one.sign == 0 && two.sign == 0) {
      parts[k] = cc;
      continue;
    }
    const Value cs = cosine_row[two.sine], sc = sine_row[two.cosine], ss = sine_row[two.sine];
    parts[k] = one.sign == 0 || two.sign == 0 ? cc : signed_sum(1, -one.sign * two.sign, cc, ss);
    parts[n - k] = signed_sum(two.sign, one.sign, cs, sc);
  }
  return parts;
}

// The multipliers of a frequency pair, the products A_f = C - j S times 2 K_f: re = a C + b S and
// im = b C - a S, and im's two multipliers where it is taken times sqrt(3) / 2.
struct Multipliers {
  double a, b, scaled_a, scaled_b;
  bool scaled;
};
struct Stored {
  int f;
  double kappa, lambda;  // 2 |Re K_f| and 2 |Im K_f|
};
struct Premultiplied {
  int f;
  double kappa, lambda;  // sqrt(3) / 2 times each, as stored
};
struct Kernel {
  std::vector<Multipliers> pairs;
  double middle;
};

// K_f of the prime p toward exp(-2 pi i g^-t / p) at L = p - 1: at even f the cosine kernel's
// 2 K_f = a + j b, at odd f the sine kernel's, a = -2 Im K_f and b = 2 Re K_f of the whole
// kernel's spectrum. The magnitudes are the stored ones where given.
Kernel kernel(int p, int g, const std::vector<Stored>& stored, double middle,
              const std::vector<Premultiplied>& premultiplied) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const int L = p - 1;
  const auto value = [&](int t, int f) {
    const long double theta = 2 * pi * power(g, (L - t) % L, p) / p;
    return f % 2 == 1 ? std::sin(theta) : std::cos(theta);
  };
  Kernel k{std::vector<Multipliers>(L / 2), 0};
  for (int f = 1; 2 * f < L; ++f) {
    long double re = 0, im = 0;
    for (int t = 0; t < L; ++t) {
      re += value(t, f) * std::cos(2 * pi * t * f / L);
      im -= value(t, f) * std::sin(2 * pi * t * f / L);
    }
    k.pairs[f] = {static_cast<double>(2 * re / L), static_cast<double>(2 * im / L), 0, 0, false};
  }
  long double centre = 0;
  for (int t = 0; t < L; ++t) centre += t % 2 == 0 ? value(t, L / 2) : -value(t, L / 2);
  k.middle = std::copysign(middle, static_cast<double>(centre));
  const auto magnitudes = [](int f, double kappa, double lambda) {
    return f % 2 == 0 ? std::pair{kappa, lambda} : std::pair{lambda, kappa};
  };
  for (const Stored& s : stored) {
    Multipliers& m = k.pairs[s.f];
    const auto [a, b] = magnitudes(s.f, s.kappa, s.lambda);
    m.a = std::copysign(a, m.a), m.b = std::copysign(b, m.b);
  }
  for (const Premultiplied& s : premultiplied) {
    Multipliers& m = k.pairs[s.f];
    const auto [a, b] = magnitudes(s.f, s.kappa, s.lambda);
    m.scaled_a = std::copysign(a, m.a), m.scaled_b = std::copysign(b, m.b), m.scaled = true;
  }
  return k;
}

// What the inverse halves take: D = x_0 - C_0 / L, the middle term and the pair products.
struct Products {
  Value d, middle;
  Values re, im;
};

// Outputs q and M - q of an M-point inverse of Hermitian values, M odd: w + sum over f of
// re_f cos(2 pi q f / M), the first term onto w, minus and plus the sum of im_f sin(2 pi q f / M),
// from the rounded product of f = 1.
Values hermitian(int m, Value w, const Values& re, const Values& im) {
  const int count = (m + 1) / 2;
  Values r(m);
  for (int q = 0; q < count; ++q) {
    Value alpha = w;
    for (int f = 1; f < count; ++f) {
      const double c = cosine(q * f, m);
      alpha = c == 1 ? alpha + re[f] : alpha + c * re[f];
    }
    if (q == 0) {
      r[0] = alpha;
      continue;
    }
    Value beta = sine(q, m) * im[1];
    for (int f = 2; f < count; ++f) beta = beta + sine(q * f, m) * im[f];
    r[q] = alpha - beta;
    r[m - q] = alpha + beta;
  }
  return r;
}

// Position e of the correlations is output k = g^-e: C_k at slot k and S_k at p - k below p / 2,
// above it C_k at p - k and -S_k at k; `negated` where the sine sum arrives negated.
void place(Values& parts, int p, int g, int e, Value cosine, Value sine, bool negated) {
  const int k = power(g, (p - 1 - e) % (p - 1), p);
  if (negated) sine = -sine;
  if (2 * k < p) {
    parts[k] = cosine, parts[p - k] = sine;
  } else {
    parts[p - k] = cosine, parts[k] = -sine;
  }
}

// 29: L = 28 = 4 x 7, M = 7. Cosine half: the 2-point steps between the even f and f + 14 (the
// pair's conjugate past 14), D +- H at q = 0, two 7-point inverses for the positions 4 q and
// 4 q + 7. Sine half: the odd k below 14 and their partners 14 - k by residue r = k mod 7,
// Z_k + conj Z_(14-k) to the positions 4 q and the difference turned by 2 pi k / 28 to 4 q - 1;
// the middle class k = 7 as Re and Im of its product.
void twenty_nine_inverse(const Products& z, Values& parts) {
  constexpr int p = 29, g = 2, m = 7, L = 28, half = 14, count = 4;
  const auto at = [](int f1, int q) {
    int f = 0;
    while (f % 4 != f1 || f % m != q) ++f;
    return f;
  };
  Values plus_re(count), plus_im(count), minus_re(count), minus_im(count);
  for (int q = 1; q < count; ++q) {
    const int fa = at(0, q), fb = (fa + half) % L;
    const int a = fa < half ? fa : L - fa, b = fb < half ? fb : L - fb;
    const int sa = fa < half ? 1 : -1, sb = fb < half ? 1 : -1;
    plus_re[q] = z.re[a] + z.re[b], minus_re[q] = z.re[a] - z.re[b];
    plus_im[q] = signed_sum(sa, sb, z.im[a], z.im[b]);
    minus_im[q] = signed_sum(sa, -sb, z.im[a], z.im[b]);
  }
  const Values cosines[2] = {hermitian(m, z.d + z.middle, plus_re, plus_im),
                             hermitian(m, z.d - z.middle, minus_re, minus_im)};
  // cos and sin of 2 pi k / 28 at k = 1, 3 and 9, the 7-point constants.
  const auto turn = [](int k) {
    return k == 1   ? std::pair{sine(2, 7), -cosine(2, 7)}
           : k == 3 ? std::pair{sine(1, 7), cosine(1, 7)}
                    : std::pair{-sine(3, 7), -cosine(3, 7)};
  };
  Values sum_re(count), sum_im(count), turned_re(count), turned_im(count);
  for (int r = 1; r < count; ++r) {
    int k = 1;
    while (k % m != r) k += 2;
    const int partner = half - k;
    const auto [c, s] = turn(k);
    sum_re[r] = z.re[k] + z.re[partner], sum_im[r] = z.im[k] - z.im[partner];
    const Value u = z.re[k] - z.re[partner], v = z.im[k] + z.im[partner];
    turned_re[r] = c * u + s * v;
    turned_im[r] = c * v - s * u;
  }
  const Values sums = hermitian(m, z.re[m], sum_re, sum_im);
  const Values turned = hermitian(m, z.im[m], turned_re, turned_im);
  // The cosine half's position e, which repeats after 14, is (7 p1 + 4 j) mod 14.
  const auto cosine_at = [&](int e) {
    for (int p1 = 0; p1 < 2; ++p1) {
      for (int j = 0; j < m; ++j) {
        if ((m * p1 + 4 * j) % half == e % half) return cosines[p1][j];
      }
    }
    return Value{};
  };
  const auto put = [&](int e, Value sine) {
    place(parts, p, g, e % half, cosine_at(e), sine, e >= half);
  };
  for (int q = 0; q < m; ++q) {
    put(4 * q % L, sums[q]);
    put((4 * q + L - 1) % L, turned[q]);
  }
}

// 31: L = 30, each half a 15-point inverse by 3 x 5 over k, the cosine half of the products at
// f = 2 k with D at 0, the sine half of those at f = 15 + 2 k with the middle term at 0; class
// 0 (k = 10) takes its one product, whose Im carries sqrt(3) / 2, with the start; the classes
// k mod 5 = 1, 2 their 3-point steps; then for each p1 the 5-point inverse onto g[p1], output
// (5 p1 + 3 p2) mod 15. The sine half's odd outputs arrive negated.
void thirty_one_inverse(const Products& z, Values& parts) {
  constexpr int p = 31, g = 3, m = 5, h = 15, L = 30;
  const auto product = [&](int f) {
    f %= L;
    return f < h ? std::pair{z.re[f], z.im[f]} : std::pair{z.re[L - f], -z.im[L - f]};
  };
  const auto at = [](int k1, int k2) {
    int k = 0;
    while (k % 3 != k1 || k % m != k2) ++k;
    return k;
  };
  Values halves[2];
  for (const int sine_half : {0, 1}) {
    const auto value = [&](int k) { return product(sine_half ? h + 2 * k : 2 * k); };
    const Value start = sine_half ? z.middle : z.d;
    const auto [z_re, z_scaled_im] = value(at(1, 0));
    const Value rest = start - 0.5 * z_re;
    const Value classes[3] = {start + z_re, rest - z_scaled_im, rest + z_scaled_im};
    Value t_re[3][3], t_im[3][3];  // [k2][p1]
    for (int k2 = 1; k2 < 3; ++k2) {
      const auto [a_re, a_im] = value(at(0, k2));
      const auto [b_re, b_im] = value(at(1, k2));
      const auto [c_re, c_im] = value(at(2, k2));
      const Value sum_re = b_re + c_re, sum_im = b_im + c_im;
      const Value m_re = a_re - 0.5 * sum_re, m_im = a_im - 0.5 * sum_im;
      const Value e_re = root3_2 * (b_re - c_re), e_im = root3_2 * (b_im - c_im);
      t_re[k2][0] = a_re + sum_re, t_im[k2][0] = a_im + sum_im;
      t_re[k2][1] = m_re - e_im, t_im[k2][1] = m_im + e_re;
      t_re[k2][2] = m_re + e_im, t_im[k2][2] = m_im - e_re;
    }
    halves[sine_half] = Values(h);
    for (int p1 = 0; p1 < 3; ++p1) {
      const Values column =
          hermitian(m, classes[p1], {{}, t_re[1][p1], t_re[2][p1]}, {{}, t_im[1][p1], t_im[2][p1]});
      for (int p2 = 0; p2 < m; ++p2) halves[sine_half][(m * p1 + 3 * p2) % h] = column[p2];
    }
  }
  for (int e = 0; e < h; ++e) place(parts, p, g, e, halves[0][e], halves[1][e], e % 2 == 1);
}

// The whole codelet forward: the permuted inputs' parts, the kernel's products, the inverse
// halves, X_k = C_k - i S_k and the scale last.
std::vector<double> rader_model(const std::vector<double>& in, double scale, int p, int g,
                                const PartsOf& analysis, const Kernel& k,
                                void (*inverse)(const Products&, Values&)) {
  const int L = p - 1;
  const Values x = values_of(in);
  Values a(L);
  for (int q = 0; q < L; ++q) a[q] = x[power(g, q, p)];
  const Values A = analysis(a);
  Products z{x[0] - (1.0 / L) * A[0], k.middle * A[L / 2], Values(L / 2), Values(L / 2)};
  for (int f = 1; 2 * f < L; ++f) {
    const Multipliers& m = k.pairs[f];
    const Value u = A[f], v = A[L - f];
    z.re[f] = m.a * u + m.b * v;
    z.im[f] = m.scaled ? m.scaled_b * u - m.scaled_a * v : m.b * u - m.a * v;
  }
  Values parts(p);
  parts[0] = x[0] + A[0];
  inverse(z, parts);
  std::vector<double> out(2 * p);
  out[0] = scale * parts[0].re, out[1] = scale * parts[0].im;
  for (int j = 1; 2 * j < p; ++j) {
    const Value c = parts[j], s = parts[p - j];
    const Value turned{s.im, -s.re};
    const Value plus = c + turned, minus = c - turned;
    out[2 * j] = scale * plus.re, out[2 * j + 1] = scale * plus.im;
    out[2 * (p - j)] = scale * minus.re, out[2 * (p - j) + 1] = scale * minus.im;
  }
  return out;
}

// 29's stored magnitudes, those that its 59 stores for its 29-point syntheses; 31's where they
// stand off the nearest values and at 5 and 10, whose products with sqrt(3) / 2 it stores.
std::vector<double> twenty_nine_model(const std::vector<double>& in, double scale, bool) {
  static const Kernel k = kernel(29, 2,
                                 {{1, 0.2768145884649086, 0.26708213584302615},
                                  {2, 0.21129297752958615, 0.3214256699769812},
                                  {3, 0.2930250444422039, 0.24918970083675968},
                                  {4, 0.32905927019721765, 0.19919633623825486},
                                  {5, 0.2686216218174917, 0.27532091814028575},
                                  {6, 0.13741940099767347, 0.3592702212860259},
                                  {7, 0.07274108340629193, 0.3777140697119294},
                                  {8, 0.32051157130472296, 0.21267702351981232},
                                  {9, 0.03522020665088202, 0.3830387979264483},
                                  {10, 0.37569917287106025, 0.08251857474211784},
                                  {11, 0.25511870438911255, 0.2878778045356918},
                                  {12, 0.08704827659303983, 0.37467556794599116},
                                  {13, 0.09993730310946128, 0.3714454456857386}},
                                 0.192327314540518, {});
  const PartsOf analysis = [](const Values& a) {
    return prime_factor_parts(4, 7, a, four_parts, prime_parts);
  };
  return rader_model(in, scale, 29, 2, analysis, k, twenty_nine_inverse);
}

std::vector<double> thirty_one_model(const std::vector<double>& in, double scale, bool) {
  static const Kernel k = kernel(31, 3,
                                 {{1, 0.3690354256607866, 0.03988273291964545},
                                  {2, 0.3711833750943932, 0.0008245188371258649},
                                  {5, 0.26685240283098821, 0.25800692409527648},
                                  {10, 0.3417205692768942, 0.14493043265944247},
                                  {14, 0.18536257780875884, 0.3215874570406464}},
                                 0.1855921454276674,
                                 {{5, 0.23110095991255422, 0.2234405506187928},
                                  {10, 0.29593869398947054, 0.12551343646454705}});
  const PartsOf analysis = [](const Values& a) {
    return prime_factor_parts(3, 10, a, prime_parts, [](const Values& row) {
      return prime_factor_parts(5, 2, row, prime_parts, two_parts);
    });
  };
  return rader_model(in, scale, 31, 3, analysis, k, thirty_one_inverse);
}

TEST(SmallCodelets, SsseThreeTwentyNineAndThirtyOneFollowTheirOrderToTheBit) {
  expect_each_direction_by_its_model({Variant::v5, 29, twenty_nine_model}, true);
  expect_each_direction_by_its_model({Variant::v5, 31, thirty_one_model}, true);
}

}  // namespace
}  // namespace zor::dft::test
