// Scalar models of the transforms' networks, every operation as a network writes it, for the
// signs of their exact zeros: complex values, turns, products and the 4-point transform, the
// inputs that probe them, how a codelet of a table runs on them, and how a result is shown when it
// differs.
#pragma once

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace zor::test {

// Every pattern of signed zeros, and impulses.
template <class T>
std::vector<std::vector<T>> probes(int n) {
  std::vector<std::vector<T>> inputs;
  for (int pattern = 0; pattern < 1 << n; ++pattern) {
    std::vector<T> x(n);
    for (int j = 0; j < n; ++j) x[j] = pattern >> j & 1 ? -T(0) : T(0);
    inputs.push_back(x);
    for (int j = 0; j < n; ++j) {
      std::vector<T> impulse = x;
      impulse[j] = 1;
      inputs.push_back(impulse);
    }
  }
  return inputs;
}

template <class T>
std::string shown(const std::vector<T>& values) {
  std::string text;
  for (const T value : values)
    text += (std::signbit(value) ? " -" : " +") + std::to_string(double(std::abs(value)));
  return text;
}

// Complex values of the models, every operation as the networks write it.
template <class T>
struct Cx {
  T re, im;
  Cx operator+(Cx z) const { return {re + z.re, im + z.im}; }
  Cx operator-(Cx z) const { return {re - z.re, im - z.im}; }
};

// The turn by sign i, and its opposite.
template <class T>
Cx<T> turned(Cx<T> z, int sign) {
  return sign < 0 ? Cx<T>{z.im, -z.re} : Cx<T>{-z.im, z.re};
}
// z (wr + i wi) as zr wr - zi wi and zi wr + zr wi.
template <class T>
Cx<T> times(Cx<T> z, T wr, T wi) {
  return {z.re * wr - z.im * wi, z.im * wr + z.re * wi};
}
template <class T>
Cx<T> real_times(T k, Cx<T> z) {
  return {k * z.re, k * z.im};
}
// The 4-point transform of direction `sign` by its two 2-point stages.
template <class T>
std::vector<Cx<T>> four_point(Cx<T> a0, Cx<T> a1, Cx<T> a2, Cx<T> a3, int sign) {
  const Cx<T> s = a0 + a2, d = a0 - a2, t = a1 + a3, u = turned(a1 - a3, sign);
  return {s + t, d + u, s - t, d - u};
}

// The split 8 of double precision: the 4-point transforms y(c, k) of the even (c = 0) and the odd
// points (c = 1), then y(0, 1) times 1 + 0i and y(1, k) times w^k for k = 1 to 3, all of them as
// twiddle products z cos + swap(z) (sin, -sin), and the 2-point transforms across c. The unit's
// -sin 0 is stored as `unit_minus_sine`, -0 on AVX2 and AVX and +0 on AVX-512, and its sine is the
// negation of what is stored.
template <class T>
std::vector<Cx<T>> split_eight_model(const std::vector<Cx<T>>& x, int sign, T unit_minus_sine) {
  const T h = T(0.70710678118654752440L);
  const auto four = [&](Cx<T> a0, Cx<T> a1, Cx<T> a2, Cx<T> a3) {
    return four_point(a0, a1, a2, a3, sign);
  };
  // The forward sine of w^e is (sin, -sin); backward its products are subtracted.
  const auto twiddled = [&](Cx<T> z, T cosine, T sine, T minus_sine) {
    const T re = z.im * sine, im = z.re * minus_sine;
    return sign < 0 ? Cx<T>{z.re * cosine + re, z.im * cosine + im}
                    : Cx<T>{z.re * cosine - re, z.im * cosine - im};
  };
  std::vector<Cx<T>> even = four(x[0], x[2], x[4], x[6]), odd = four(x[1], x[3], x[5], x[7]);
  even[1] = twiddled(even[1], T(1), -unit_minus_sine, unit_minus_sine);
  odd[1] = twiddled(odd[1], h, h, -h);
  odd[2] = twiddled(odd[2], T(0), T(1), T(-1));
  odd[3] = twiddled(odd[3], -h, h, -h);
  std::vector<Cx<T>> y(8);
  for (int k = 0; k < 4; ++k) y[k] = even[k] + odd[k], y[k + 4] = even[k] - odd[k];
  return y;
}

// Whether every exact zero of `want` is the same zero in `got`; the other values are not compared.
template <class T>
bool same_zeros(const std::vector<T>& got, const std::vector<T>& want) {
  for (std::size_t k = 0; k < want.size(); ++k)
    if (want[k] == 0 && (got[k] != 0 || std::signbit(got[k]) != std::signbit(want[k])))
      return false;
  return true;
}

// The scale 1/2, which is exact and keeps every sign, where a member is to be scaled.
template <class T>
std::optional<T> half_if(bool scaled) {
  return scaled ? std::optional<T>(T(0.5)) : std::nullopt;
}

// The complex or split member at `slot` of a codelet table run on the interleaved values x, in the
// direction of `sign`, scaled by `scale` or unscaled without one; a split member takes and gives
// the parts in arrays of their own.
template <class T, class Table>
std::vector<T> run_member(const Table& table, int slot, bool split, int sign,
                          std::optional<T> scale, const std::vector<T>& x) {
  const std::size_t n = x.size() / 2;
  std::vector<T> y(2 * n);
  if (!split) {
    if (scale) {
      (sign < 0 ? table.complex_fwd_scaled : table.complex_bwd_scaled)[slot](x.data(), y.data(),
                                                                             *scale);
    } else {
      (sign < 0 ? table.complex_fwd : table.complex_bwd)[slot](x.data(), y.data());
    }
    return y;
  }
  std::vector<T> re(n), im(n), out_re(n), out_im(n);
  for (std::size_t j = 0; j < n; ++j) re[j] = x[2 * j], im[j] = x[2 * j + 1];
  if (scale) {
    (sign < 0 ? table.split_fwd_scaled : table.split_bwd_scaled)[slot](
        re.data(), im.data(), out_re.data(), out_im.data(), *scale);
  } else {
    (sign < 0 ? table.split_fwd : table.split_bwd)[slot](re.data(), im.data(), out_re.data(),
                                                         out_im.data());
  }
  for (std::size_t k = 0; k < n; ++k) y[2 * k] = out_re[k], y[2 * k + 1] = out_im[k];
  return y;
}

// Inputs whose sums cancel exactly: every part +0, -0, 1 or -1.
template <class T>
std::vector<std::vector<Cx<T>>> cancelling_inputs(int radix, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::vector<Cx<T>>> inputs(count, std::vector<Cx<T>>(radix));
  // A part is 1 or -1 with probability 0, 1/32 or 1/4, else a zero of either sign: long
  // networks meet exact zeros of every sign only where most parts vanish.
  constexpr unsigned ones_in_32[3] = {0, 1, 8};
  int n = 0;
  for (auto& x : inputs) {
    const unsigned ones = ones_in_32[n++ % 3];
    const auto part = [&] {
      const unsigned draw = random() % 32;
      return draw < ones ? (draw % 2 ? T(-1) : T(1)) : (draw % 2 ? -T(0) : T(0));
    };
    for (Cx<T>& z : x) z = {part(), part()};
  }
  return inputs;
}

template <class T>
std::vector<T> scalars_of(const std::vector<Cx<T>>& y) {
  std::vector<T> values;
  for (const Cx<T>& z : y) values.insert(values.end(), {z.re, z.im});
  return values;
}

// The fixed fused networks of 6, 7 and 12 of the AVX-512 first and twiddled stages, each as its
// family writes it. A step k b + a rounds once where the variant fuses; `sign` -1 is forward.
template <class T>
struct FusedSteps {
  bool fuses;
  // a + k b, and k b - a.
  Cx<T> add(Cx<T> a, T k, Cx<T> b) const {
    return fuses ? Cx<T>{std::fma(k, b.re, a.re), std::fma(k, b.im, a.im)}
                 : Cx<T>{a.re + T(k * b.re), a.im + T(k * b.im)};
  }
  Cx<T> less(T k, Cx<T> b, Cx<T> a) const {
    return fuses ? Cx<T>{std::fma(k, b.re, -a.re), std::fma(k, b.im, -a.im)}
                 : Cx<T>{T(k * b.re) - a.re, T(k * b.im) - a.im};
  }
};

// A constant as each precision stores it.
template <class T>
constexpr T stored(float single, double twice) {
  return sizeof(T) == 4 ? T(single) : T(twice);
}

// sqrt(3) / 2, and the factors of 7: -cos 3, -cos 1 / cos 3, -cos 2 / cos 1, sin 2, sin 1 / sin 2,
// sin 3 / sin 1 of 2 pi k / 7.
template <class T>
constexpr T fused_h = stored<T>(0.866025388f, 0.8660254037844386);
template <class T>
constexpr T fused_seven_factors[6] = {
    stored<T>(0.90096885f, 0.900968867902419),    stored<T>(0.692021489f, 0.6920214716300959),
    stored<T>(0.356895864f, 0.35689586789220945), stored<T>(0.974927902f, 0.9749279121818236),
    stored<T>(0.801937759f, 0.8019377358048383),  stored<T>(0.554958105f, 0.5549581320873712)};

// a + i b and a - i b, or the other way round where `exchanged`.
template <class T>
Cx<T> plus_i(Cx<T> a, Cx<T> b, bool exchanged = false) {
  return a + turned(b, exchanged ? -1 : 1);
}
template <class T>
Cx<T> minus_i(Cx<T> a, Cx<T> b, bool exchanged = false) {
  return a + turned(b, exchanged ? 1 : -1);
}

// 6 as 2 x 3. Double precision's forward first stage: b_1 = x_1 - x_4, the odd outputs the
// 3-point transform of (b_0, -b_1, b_2). Every other family: b_1 = x_4 - x_1 and the plain 3-point
// transforms, whose backward ones take both sine differences the other way round and keep the
// forward turns.
template <class T>
std::vector<Cx<T>> fused_six_model(const std::vector<Cx<T>>& x, int sign, bool later,
                                   FusedSteps<T> steps, T h) {
  const Cx<T> a0 = x[0] + x[3], a1 = x[1] + x[4], a2 = x[2] + x[5];
  const Cx<T> b0 = x[0] - x[3], b2 = x[2] - x[5];
  if (!later) {
    const Cx<T> b1 = x[1] - x[4];
    const Cx<T> e = steps.add(a0, T(-0.5), a1 + a2), f = real_times(h, a1 - a2);
    const Cx<T> o = steps.add(b0, T(-0.5), b2 - b1), g = real_times(h, b1 + b2);
    const bool back = sign > 0;
    return {a0 + (a1 + a2), minus_i(o, g, back), minus_i(e, f, back),
            b0 + (b2 - b1), plus_i(e, f, back),  plus_i(o, g, back)};
  }
  const Cx<T> d1 = x[4] - x[1];
  const Cx<T> sigma = a1 + a2, delta = d1 + b2;
  const Cx<T> even = steps.add(a0, T(-0.5), sigma), odd = steps.add(b0, T(-0.5), delta);
  const Cx<T> tau = real_times(h, sign < 0 ? a1 - a2 : a2 - a1);
  const Cx<T> tau_odd = real_times(h, sign < 0 ? d1 - b2 : b2 - d1);
  return {a0 + sigma, plus_i(odd, tau_odd), minus_i(even, tau),
          b0 + delta, plus_i(even, tau),    minus_i(odd, tau_odd)};
}

// 7 by symmetric pairs with ratio factors (alpha, beta, phi; delta, gamma, epsilon). `turned`: the
// differences from the later point, y_k = A_k + i B_k; else y_k = A_k - i B_k forward and
// A_k + i B_k backward. `nested`: B_3 = delta (v_3 - gamma (v_2 - epsilon v_1)), else
// delta (v_3 + gamma (epsilon v_1 - v_2)).
template <class T>
std::vector<Cx<T>> fused_seven_model(const std::vector<Cx<T>>& x, int sign, bool turned_pairs,
                                     bool nested, FusedSteps<T> steps, const T (&k)[6]) {
  const auto [alpha, beta, phi, delta, gamma, epsilon] = k;
  Cx<T> u[4], v[4];
  for (int j = 1; j <= 3; ++j) {
    u[j] = x[j] + x[7 - j];
    v[j] = turned_pairs ? x[7 - j] - x[j] : x[j] - x[7 - j];
  }
  const auto cosine = [&](Cx<T> p, Cx<T> q, Cx<T> r) {
    return steps.add(x[0], -alpha, steps.add(p, -beta, steps.add(q, -phi, r)));
  };
  const Cx<T> a[4] = {
      {}, cosine(u[3], u[1], u[2]), cosine(u[2], u[3], u[1]), cosine(u[1], u[2], u[3])};
  const Cx<T> third = nested ? steps.add(v[3], -gamma, steps.add(v[2], -epsilon, v[1]))
                             : steps.add(v[3], gamma, steps.less(epsilon, v[1], v[2]));
  const Cx<T> b[4] = {{},
                      real_times(delta, steps.add(v[2], gamma, steps.add(v[1], epsilon, v[3]))),
                      real_times(delta, steps.add(v[1], -gamma, steps.add(v[3], epsilon, v[2]))),
                      real_times(delta, third)};
  const bool exchanged = !turned_pairs && sign > 0;
  std::vector<Cx<T>> y(7);
  y[0] = x[0] + (u[1] + (u[2] + u[3]));
  for (int j = 1; j <= 3; ++j) {
    y[j] = turned_pairs ? plus_i(a[j], b[j]) : minus_i(a[j], b[j], exchanged);
    y[7 - j] = turned_pairs ? minus_i(a[j], b[j]) : plus_i(a[j], b[j], exchanged);
  }
  return y;
}

// Outputs 0 and 6 of 12, and the pairs (k, 12 - k) from a_k and b_k: a_k - i b_k and a_k + i b_k
// for k = 1 and 5, a_k + i b_k and a_k - i b_k for k = 2, 3 and 4; backward every turn exchanged.
template <class T>
std::vector<Cx<T>> twelve_of_pairs(Cx<T> zero, Cx<T> six, const Cx<T> (&a)[6], const Cx<T> (&b)[6],
                                   bool back) {
  std::vector<Cx<T>> y(12);
  y[0] = zero, y[6] = six;
  for (int k = 1; k <= 5; ++k) {
    const bool plus = k >= 2 && k <= 4;
    y[k] = plus ? plus_i(a[k], b[k], back) : minus_i(a[k], b[k], back);
    y[12 - k] = plus ? minus_i(a[k], b[k], back) : plus_i(a[k], b[k], back);
  }
  return y;
}

// 12 as 3 x 4 over the groups (x_0, x_4, x_8), (x_3, x_7, x_11), (x_6, x_10, x_2), (x_9, x_1, x_5),
// each (a, b, c) with its middle a - (b + c) / 2; backward every turn exchanged.
// Double precision's: the differences c - b.
template <class T>
std::vector<Cx<T>> twelve_by_differences_model(const std::vector<Cx<T>>& x, int sign,
                                               FusedSteps<T> steps, T h) {
  const int groups[4][3] = {{0, 4, 8}, {3, 7, 11}, {6, 10, 2}, {9, 1, 5}};
  Cx<T> sigma[4], mu[4], d[4];
  for (int n = 0; n < 4; ++n) {
    const Cx<T> a = x[groups[n][0]], b = x[groups[n][1]], c = x[groups[n][2]];
    sigma[n] = a + (b + c);
    mu[n] = steps.add(a, T(-0.5), b + c);
    d[n] = c - b;
  }
  const bool back = sign > 0;
  const Cx<T> m_plus = mu[0] + mu[2], m_minus = mu[0] - mu[2];
  const Cx<T> n_plus = mu[1] + mu[3], n_minus = mu[1] - mu[3];
  const Cx<T> d_plus = d[0] + d[2], d_minus = d[0] - d[2];
  const Cx<T> e_plus = d[1] + d[3], e_minus = d[1] - d[3];
  const Cx<T> a1 = steps.add(m_minus, h, e_minus), b1 = steps.add(n_minus, -h, d_minus);
  const Cx<T> a5 = steps.add(m_minus, -h, e_minus), b5 = steps.add(n_minus, h, d_minus);
  const Cx<T> a2 = m_plus - n_plus, b2 = real_times(h, e_plus - d_plus);
  const Cx<T> a4 = m_plus + n_plus, b4 = real_times(h, d_plus + e_plus);
  const Cx<T> s = sigma[0] + sigma[2], t = sigma[1] + sigma[3];
  const Cx<T> p = sigma[0] - sigma[2], q = sigma[1] - sigma[3];
  return twelve_of_pairs<T>(s + t, s - t, {{}, a1, a2, p, a4, a5}, {{}, b1, b2, q, b4, b5}, back);
}

// Single precision's forward first stage and twiddled stages: the classes by t mod 4, whose
// differences are member 2 less member 1 but for class 1's, member 1 less member 2.
template <class T>
std::vector<Cx<T>> twelve_by_classes_model(const std::vector<Cx<T>>& x, int sign,
                                           FusedSteps<T> steps, T h) {
  const Cx<T> pa = x[8] + x[4], ma = x[8] - x[4], a0 = x[0] + pa;
  const Cx<T> a1 = steps.add(x[0], T(-0.5), pa);
  const Cx<T> pb = x[10] + x[2], mb = x[2] - x[10], b0 = x[6] + pb;
  const Cx<T> b1 = steps.add(x[6], T(-0.5), pb);
  const Cx<T> pc = x[11] + x[7], mc = x[11] - x[7], c0 = x[3] + pc;
  const Cx<T> c1 = steps.add(x[3], T(-0.5), pc);
  const Cx<T> pd = x[1] + x[5], md = x[1] - x[5], d0 = x[9] + pd;
  const Cx<T> d1 = steps.add(x[9], T(-0.5), pd);
  const Cx<T> q1 = ma - mb, q2 = ma + mb, q3 = mc - md, q4 = mc + md;
  const Cx<T> e0 = a0 + b0, e1 = a0 - b0, f0 = c0 + d0, f1 = c0 - d0;
  const Cx<T> g = a1 + b1, hh = a1 - b1, u = c1 + d1, v = c1 - d1;
  const Cx<T> hp = steps.add(hh, h, q4), hm = steps.add(hh, -h, q4);
  const Cx<T> vp = steps.add(v, h, q1), vm = steps.add(v, -h, q1);
  const Cx<T> kp = real_times(h, q2 + q3), km = real_times(h, q3 - q2);
  const Cx<T> gu = g + u, gv = g - u;
  return twelve_of_pairs<T>(e0 + f0, e0 - f0, {{}, hp, gv, e1, gu, hm}, {{}, vm, km, f1, kp, vp},
                            sign > 0);
}

// Single precision's backward first stage: the triads' differences second less third point.
template <class T>
std::vector<Cx<T>> twelve_by_triads_model(const std::vector<Cx<T>>& x, FusedSteps<T> steps, T h) {
  const int triads[4][3] = {{0, 4, 8}, {3, 7, 11}, {6, 10, 2}, {9, 1, 5}};
  Cx<T> s[4], t[4], b[4];
  for (int q = 0; q < 4; ++q) {
    const Cx<T> z = x[triads[q][0]], second = x[triads[q][1]], third = x[triads[q][2]];
    const Cx<T> a = second + third;
    b[q] = second - third;
    s[q] = z + a;
    t[q] = steps.add(z, T(-0.5), a);
  }
  const Cx<T> p = s[0] + s[2], u = s[0] - s[2], q = s[1] + s[3], v = s[1] - s[3];
  const Cx<T> t02 = t[0] + t[2], t13 = t[1] + t[3], b02 = b[0] + b[2], b13 = b[1] + b[3];
  const Cx<T> e = t02 + t13, f = t02 - t13;
  const Cx<T> sigma = real_times(h, b02 + b13), rho = real_times(h, b13 - b02);
  const Cx<T> alpha = t[0] - t[2], beta = t[1] - t[3], delta = b[0] - b[2], epsilon = b[1] - b[3];
  const Cx<T> e1 = steps.add(alpha, -h, epsilon), f2 = steps.add(beta, -h, delta);
  const Cx<T> e2 = steps.add(alpha, h, epsilon), f1 = steps.add(beta, h, delta);
  return {p + q,           plus_i(e1, f1), plus_i(f, rho),  minus_i(u, v),     plus_i(e, sigma),
          plus_i(e2, f2),  p - q,          minus_i(e2, f2), minus_i(e, sigma), plus_i(u, v),
          minus_i(f, rho), minus_i(e1, f1)};
}

// How a network's text forms i z where it adds or subtracts it whole: exactly, from zero as
// (0 - z_im, z_re), or through zero as (0 - z_im, 0 + z_re).
enum class TurnModel { exact, from_zero, through_zero };

template <class T>
Cx<T> times_i_as(Cx<T> z, TurnModel form) {
  if (form == TurnModel::exact) return {-z.im, z.re};
  return {T(0) - z.im, form == TurnModel::through_zero ? T(0) + z.re : z.re};
}

// The pair a + i t and a - i t forward, exchanged backward.
template <class T>
std::pair<Cx<T>, Cx<T>> turned_pair(Cx<T> a, Cx<T> t, int sign, TurnModel form) {
  const Cx<T> it = times_i_as(t, form);
  return sign < 0 ? std::pair{a + it, a - it} : std::pair{a - it, a + it};
}

// 3: A = x_0 - u / 2 fused, T = -sqrt(3) / 2 (x_1 - x_2); y_1 = A + i T forward.
template <class T>
std::vector<Cx<T>> fused_three_model(const std::vector<Cx<T>>& x, int sign, TurnModel form,
                                     FusedSteps<T> steps, T minus_h) {
  const Cx<T> u = x[1] + x[2], v = x[1] - x[2];
  const auto [y1, y2] =
      turned_pair(steps.add(x[0], T(-0.5), u), real_times(minus_h, v), sign, form);
  return {x[0] + u, y1, y2};
}

// 5 by its pairs, with the cosines c_1, c_2 and the minus sines s_1, s_2 as stored:
// A_1 = (x_0 + c_2 u_2) + c_1 u_1, T_1 = s_1 v_1 + s_2 v_2 and T_2 = s_2 v_1 - s_1 v_2, the
// second products rounded first; y_k = A_k + i T_k forward.
template <class T>
std::vector<Cx<T>> fused_five_model(const std::vector<Cx<T>>& x, int sign, TurnModel form,
                                    FusedSteps<T> steps, const T (&k)[4]) {
  const auto [c1, c2, s1, s2] = k;
  const Cx<T> u1 = x[1] + x[4], u2 = x[2] + x[3], v1 = x[1] - x[4], v2 = x[2] - x[3];
  const Cx<T> a1 = steps.add(steps.add(x[0], c2, u2), c1, u1);
  const Cx<T> a2 = steps.add(steps.add(x[0], c2, u1), c1, u2);
  const Cx<T> t1 = steps.add(real_times(s2, v2), s1, v1);
  const Cx<T> t2 = steps.add(real_times(-s1, v2), s2, v1);
  const auto [y1, y4] = turned_pair(a1, t1, sign, form);
  const auto [y2, y3] = turned_pair(a2, t2, sign, form);
  return {x[0] + (u1 + u2), y1, y2, y3, y4};
}

// The cosines cos 1, -cos 2, -cos 3 and sines sin 1, sin 2, sin 3 of 2 pi k / 7 in the 14s.
template <class T>
constexpr T fourteen_factors[6] = {
    stored<T>(0.6234898f, 0.6234898018587336), stored<T>(0.22252093f, 0.22252093395631434),
    stored<T>(0.90096885f, 0.900968867902419), stored<T>(0.7818315f, 0.7818314824680298),
    stored<T>(0.9749279f, 0.9749279121818236), stored<T>(0.43388373f, 0.43388373911755823)};

// 14 = 2 x 7 in prime-factor form, forward: the pairs (2n, 2n + 7) mod 14; each 7 with
// v_j = z_(7-j) - z_j, the cosine chains from z_0 through the negative cosines, and the sine sums
// T_k from a plain product in the order of its transform; output k = A_k + i T_k, the transform
// of the sums at 8 k mod 14 and that of the differences at (7 + 8 k) mod 14.
template <class T>
std::vector<Cx<T>> fourteen_by_sevens_model(const std::vector<Cx<T>>& x, TurnModel form,
                                            FusedSteps<T> steps) {
  const auto [w1, w2, w3, s1, s2, s3] = fourteen_factors<T>;
  std::vector<Cx<T>> a(7), b(7), y(14);
  for (int n = 0; n < 7; ++n) {
    a[n] = x[2 * n % 14] + x[(2 * n + 7) % 14];
    b[n] = x[2 * n % 14] - x[(2 * n + 7) % 14];
  }
  const auto chain = [&](T k0, Cx<T> p0, T k1, Cx<T> p1, T k2, Cx<T> p2) {
    return steps.add(steps.add(real_times(k0, p0), k1, p1), k2, p2);
  };
  for (const bool odd : {false, true}) {
    const std::vector<Cx<T>>& z = odd ? b : a;
    Cx<T> u[4], v[4];
    for (int j = 1; j <= 3; ++j) u[j] = z[j] + z[7 - j], v[j] = z[7 - j] - z[j];
    const Cx<T> c[4] = {{},
                        steps.add(steps.add(steps.add(z[0], -w2, u[2]), -w3, u[3]), w1, u[1]),
                        steps.add(steps.add(steps.add(z[0], -w2, u[1]), -w3, u[2]), w1, u[3]),
                        steps.add(steps.add(steps.add(z[0], -w3, u[1]), -w2, u[3]), w1, u[2])};
    const Cx<T> t[4] = {
        {},
        odd ? chain(s3, v[3], s2, v[2], s1, v[1]) : chain(s1, v[1], s2, v[2], s3, v[3]),
        odd ? chain(s2, v[1], -s3, v[2], -s1, v[3]) : chain(-s1, v[3], -s3, v[2], s2, v[1]),
        odd ? chain(s2, v[3], -s1, v[2], s3, v[1]) : chain(-s1, v[2], s2, v[3], s3, v[1])};
    const int first = odd ? 7 : 0;
    y[first] = z[0] + (u[1] + (u[2] + u[3]));
    for (int k = 1; k <= 3; ++k) {
      const auto [plus, minus] = turned_pair(c[k], t[k], -1, form);
      y[(8 * k + first) % 14] = plus;
      y[(8 * (7 - k) + first) % 14] = minus;
    }
  }
  return y;
}

// Double precision's backward 14 by halves: the sums x_j + x_(j+7) and the differences with the
// sign of every odd one turned, each by symmetric pairs from y_0 onward, the cosines and sines
// left to right; result r of the sums at 2 r mod 14, of the differences at (2 r + 7) mod 14.
template <class T>
std::vector<Cx<T>> fourteen_by_halves_model(const std::vector<Cx<T>>& x, TurnModel form,
                                            FusedSteps<T> steps) {
  const auto [c1, c2, c3, t1, t2, t3] = fourteen_factors<T>;
  std::vector<Cx<T>> y(14);
  for (const int first : {0, 7}) {
    std::vector<Cx<T>> z(7);
    for (int j = 0; j < 7; ++j)
      z[j] = first == 0 ? x[j] + x[j + 7] : j % 2 ? x[j + 7] - x[j] : x[j] - x[j + 7];
    Cx<T> p[4], m[4];
    for (int j = 1; j <= 3; ++j) p[j] = z[j] + z[7 - j], m[j] = z[j] - z[7 - j];
    const Cx<T> c[4] = {{},
                        steps.add(steps.add(steps.add(z[0], c1, p[1]), -c2, p[2]), -c3, p[3]),
                        steps.add(steps.add(steps.add(z[0], -c2, p[1]), -c3, p[2]), c1, p[3]),
                        steps.add(steps.add(steps.add(z[0], -c3, p[1]), c1, p[2]), -c2, p[3])};
    const Cx<T> s[4] = {{},
                        steps.add(steps.add(real_times(t1, m[1]), t2, m[2]), t3, m[3]),
                        steps.add(steps.add(real_times(t2, m[1]), -t3, m[2]), -t1, m[3]),
                        steps.add(steps.add(real_times(t3, m[1]), -t1, m[2]), t2, m[3])};
    y[first] = ((z[0] + p[1]) + p[2]) + p[3];
    for (int r = 1; r <= 3; ++r) {
      const auto [plus, minus] = turned_pair(c[r], s[r], -1, form);
      y[(2 * r + first) % 14] = plus;
      y[(2 * (7 - r) + first) % 14] = minus;
    }
  }
  return y;
}

// The 8s of the AVX-512 stages, each family's text apart: a radix-2 step on the points four
// apart, the 4-point transform of the sums and that of the differences with sqrt(1/2) in four
// fused steps.
enum class EightText {
  double_forward_first,
  single_forward_first,
  double_backward_first,
  single_backward_first,
  double_twiddled,
  single_twiddled
};

template <class T>
std::vector<Cx<T>> fused_eight_model(const std::vector<Cx<T>>& x, int sign, EightText text,
                                     FusedSteps<T> steps) {
  using E = EightText;
  const T r = stored<T>(0.707106769f, 0.70710678118654757);
  Cx<T> a[4], b[4];
  for (int m = 0; m < 4; ++m) a[m] = x[m] + x[m + 4], b[m] = x[m] - x[m + 4];
  const bool later = text == E::single_forward_first || text == E::double_backward_first ||
                     text == E::double_twiddled || text == E::single_twiddled;
  if (later) b[3] = x[7] - x[3];
  const bool back = sign > 0;
  std::vector<Cx<T>> y(8);
  y[0] = (a[0] + a[2]) + (a[1] + a[3]);
  y[4] = (a[0] + a[2]) - (a[1] + a[3]);
  // The even half: (a_0 - a_2) + i (a_3 - a_1) forward; backward either every turn exchanged or
  // the difference a_1 - a_3 with the forward turns.
  const bool even_reversed =
      back && (text == E::double_backward_first || text == E::single_backward_first ||
               text == E::single_twiddled);
  const Cx<T> p = a[0] - a[2], q = even_reversed ? a[1] - a[3] : a[3] - a[1];
  y[2] = plus_i(p, q, back && !even_reversed);
  y[6] = minus_i(p, q, back && !even_reversed);
  // The odd half: u+- = b_0 +- r f and v+- = b_2 +- r g, then its two pairs.
  const Cx<T> f = later ? b[1] + b[3] : b[1] - b[3];
  const bool opposite = later && !back;  // g = b_3 - b_1
  const Cx<T> g = !later ? b[1] + b[3] : opposite ? b[3] - b[1] : b[1] - b[3];
  const Cx<T> u_plus = steps.add(b[0], r, f), u_minus = steps.add(b[0], -r, f);
  const Cx<T> v_plus = steps.add(b[2], r, g), v_minus = steps.add(b[2], -r, g);
  // Outputs 1 and 3 take the turned values w1 and w3 as u+ -+ i w1 and u- +- i w3 forward.
  const Cx<T> w1 = opposite ? v_minus : v_plus, w3 = opposite ? v_plus : v_minus;
  y[1] = minus_i(u_plus, w1, back), y[7] = plus_i(u_plus, w1, back);
  y[3] = plus_i(u_minus, w3, back), y[5] = minus_i(u_minus, w3, back);
  return y;
}

// The factors of 9, kappa 1 ... 17, as each precision stores them.
template <class T>
constexpr T nine_factors[18] = {T(0),
                                stored<T>(0.666666687f, 0.66666666666666663),
                                stored<T>(0.852868557f, 0.85286853195244317),
                                stored<T>(0.673648179f, 0.6736481776669303),
                                stored<T>(0.898197591f, 0.89819757022257374),
                                stored<T>(0.879385233f, 0.87938524157181674),
                                stored<T>(0.98480773f, 0.98480775301220802),
                                stored<T>(0.939692616f, 0.93969262078590843),
                                stored<T>(0.826351821f, 0.8263518223330697),
                                stored<T>(0.420276612f, 0.42027662546120614),
                                stored<T>(0.907603741f, 0.90760373454795229),
                                stored<T>(0.347296357f, 0.34729635533386066),
                                stored<T>(0.72668159f, 0.72668159690567746),
                                stored<T>(0.968908787f, 0.96890879587423662),
                                stored<T>(0.586256802f, 0.58625682771454446),
                                stored<T>(0.203604862f, 0.20360485955485241),
                                stored<T>(0.152703643f, 0.15270364466613931),
                                stored<T>(0.439692616f, 0.43969262078590837)};

// 9 as 3 x 3 over the classes (x_b, x_(b+3), x_(b+6)), the halves of each output pair by chains
// of fused steps. The forward first stages and the twiddled stages: d_0 = x_6 - x_3,
// F = h (sigma_2 - sigma_1), y_k = A_k - i B_k for k = 1, 2 and A_k + i B_k for k = 3, 4, forward,
// backward every turn exchanged. The backward first stages (`earlier`): D_0 = x_3 - x_6,
// H = h (sigma_1 - sigma_2), the chains written for D_0, and y_k = T_k + i S_k.
template <class T>
std::vector<Cx<T>> fused_nine_model(const std::vector<Cx<T>>& x, int sign, bool earlier,
                                    FusedSteps<T> steps, T h) {
  const auto& k = nine_factors<T>;
  Cx<T> sigma[3], mu[3];
  for (int b = 0; b < 3; ++b) {
    const Cx<T> pair = x[b + 3] + x[b + 6];
    sigma[b] = x[b] + pair;
    mu[b] = steps.add(x[b], T(-0.5), pair);
  }
  const Cx<T> d0 = earlier ? x[3] - x[6] : x[6] - x[3], d1 = x[4] - x[7], d2 = x[8] - x[5];
  const Cx<T> sums = sigma[1] + sigma[2];
  const Cx<T> e = steps.add(sigma[0], T(-0.5), sums);
  const Cx<T> f = real_times(h, earlier ? sigma[1] - sigma[2] : sigma[2] - sigma[1]);
  const Cx<T> w1 = steps.add(mu[1], -k[12], d1), w2 = steps.add(d2, k[15], mu[2]);
  const Cx<T> w3 = steps.add(mu[2], -k[16], d2), w4 = steps.add(d1, k[13], mu[1]);
  const Cx<T> l1 = steps.add(w3, k[3], w4), l2 = steps.add(w3, -k[3], w4);
  const Cx<T> l3 = steps.add(w2, k[4], w1), l4 = steps.add(w2, -k[4], w1);
  const Cx<T> a1 = steps.add(mu[0], k[2], l3);
  const Cx<T> a4 = steps.add(mu[0], k[2], steps.add(l2, T(-0.5), l3));
  const Cx<T> n1 = steps.add(l4, k[1], l1);
  const Cx<T> a2 = steps.add(
      mu[0], -k[7], steps.add(mu[2], -k[10], steps.add(d1, -k[11], steps.add(d2, -k[14], mu[1]))));
  const Cx<T> u3 = steps.add(mu[1], -k[8], steps.add(d2, -k[9], steps.add(mu[2], -k[17], d1)));
  const Cx<T> b1 = real_times(k[6], steps.add(l1, earlier ? k[5] : -k[5], d0));
  const Cx<T> b2 = real_times(k[6], steps.add(u3, earlier ? -k[5] : k[5], d0));
  const Cx<T> b4 = real_times(h, steps.add(d0, earlier ? -k[2] : k[2], n1));
  std::vector<Cx<T>> y(9);
  y[0] = sigma[0] + sums;
  const Cx<T> a[5] = {{}, a1, a2, e, a4}, b[5] = {{}, b1, b2, f, b4};
  for (int q = 1; q <= 4; ++q) {
    const bool plus = earlier || q >= 3;
    const bool back = !earlier && sign > 0;
    y[q] = plus ? plus_i(a[q], b[q], back) : minus_i(a[q], b[q], back);
    y[9 - q] = plus ? minus_i(a[q], b[q], back) : plus_i(a[q], b[q], back);
  }
  return y;
}

// The factors of 11 as each precision stores them: zeta 0 ... 4 of the cosine chains, -c_5,
// c_1 / -c_5, -c_4 / c_1, c_2 / -c_4, -c_3 / c_2, and eta 0 ... 5 of the sine chains, s_3,
// s_2 / s_3, s_4 / s_2, s_1 / s_4, s_5 / s_1, s_5 / s_4.
template <class T>
constexpr T eleven_factors[11] = {
    stored<T>(0.959493f, 0.95949297361449737),   stored<T>(0.8767688f, 0.87676883100258929),
    stored<T>(0.77843446f, 0.77843445333465178), stored<T>(0.63435626f, 0.63435627068242451),
    stored<T>(0.34258473f, 0.3425847256816375),  stored<T>(0.98982143f, 0.98982144188093268),
    stored<T>(0.91898596f, 0.91898594722899474), stored<T>(0.83083004f, 0.83083002600377287),
    stored<T>(0.7153703f, 0.71537032345342966),  stored<T>(0.52110857f, 0.52110855811320267),
    stored<T>(0.3727856f, 0.37278559777179221)};

// 11 by five symmetric pairs u_j = x_j + x_(11-j), v_j = x_j - x_(11-j) or, `turned`,
// x_(11-j) - x_j; cosine halves x_0 - zeta_0 (u - zeta_1 (u - ...)) over the pairs by residues
// +-5, 1, 4, 2, 3 of j k, sine halves eta_0 (v + ...) by residues +-3, 2, 4, 1, 5, the 4th with
// its two innermost terms on one level. y_k = A_k - i B_k forward for k = 1, 3, 5 and A_k + i B_k
// for 2 and 4, turned the other way round, backward every turn exchanged; output 0 from the last
// pair inward, or a running sum from x_0.
template <class T>
std::vector<Cx<T>> fused_eleven_model(const std::vector<Cx<T>>& x, int sign, bool turned_pairs,
                                      bool running_sum, FusedSteps<T> steps) {
  const T* z = eleven_factors<T>;
  const T* e = eleven_factors<T> + 5;
  Cx<T> u[6], v[6];
  for (int j = 1; j <= 5; ++j) {
    u[j] = x[j] + x[11 - j];
    v[j] = turned_pairs ? x[11 - j] - x[j] : x[j] - x[11 - j];
  }
  const int order[6][5] = {
      {}, {5, 1, 4, 2, 3}, {3, 5, 2, 1, 4}, {2, 4, 5, 3, 1}, {4, 3, 1, 5, 2}, {1, 2, 3, 4, 5}};
  const auto fma = [&](Cx<T> a, T c, Cx<T> b) { return steps.add(a, c, b); };
  const Cx<T> b[6] = {
      {},
      real_times(e[0], fma(v[3], e[1], fma(v[2], e[2], fma(v[4], e[3], fma(v[1], e[4], v[5]))))),
      real_times(e[0], fma(v[4], -e[1], fma(v[1], e[2], fma(v[2], -e[3], fma(v[5], e[4], v[3]))))),
      real_times(e[0], fma(v[1], -e[1], fma(v[3], -e[2], fma(v[5], e[3], fma(v[4], -e[4], v[2]))))),
      real_times(e[0], fma(v[2], e[1], fma(v[5], -e[2], fma(fma(v[1], e[3], v[3]), e[5], v[4])))),
      real_times(e[0],
                 fma(v[5], -e[1], fma(v[4], -e[2], fma(v[3], -e[3], fma(v[2], -e[4], v[1]))))),
  };
  std::vector<Cx<T>> y(11);
  y[0] = running_sum ? ((((x[0] + u[1]) + u[2]) + u[3]) + u[4]) + u[5]
                     : x[0] + (u[1] + (u[2] + (u[3] + (u[4] + u[5]))));
  const bool back = sign > 0;
  for (int q = 1; q <= 5; ++q) {
    const int* j = order[q];
    const Cx<T> a =
        fma(x[0], -z[0],
            fma(u[j[0]], -z[1],
                fma(u[j[1]], -z[2], fma(u[j[2]], -z[3], fma(u[j[3]], -z[4], u[j[4]])))));
    const bool plus = (q == 2 || q == 4) != turned_pairs;
    y[q] = plus ? plus_i(a, b[q], back) : minus_i(a, b[q], back);
    y[11 - q] = plus ? minus_i(a, b[q], back) : plus_i(a, b[q], back);
  }
  return y;
}

// The 16s of the AVX-512 stages, each family's text apart.
enum class SixteenText {
  double_forward_first,
  single_forward_first,
  single_backward_first,
  twiddled
};

// cos(pi / 8), tan(pi / 8) and sqrt(1/2) as each precision stores them.
template <class T>
constexpr T sixteen_factors[3] = {stored<T>(0.923879504f, 0.92387953251128674),
                                  stored<T>(0.414213568f, 0.41421356237309503),
                                  stored<T>(0.707106769f, 0.70710678118654757)};

// Outputs k and 16 - k as a - i b and a + i b forward, or, where `plus`, a + i b and a - i b;
// backward every turn exchanged.
template <class T>
void sixteen_pair(std::vector<Cx<T>>& y, int k, Cx<T> a, Cx<T> b, bool plus, bool back) {
  y[k] = plus ? plus_i(a, b, back) : minus_i(a, b, back);
  y[16 - k] = plus ? minus_i(a, b, back) : plus_i(a, b, back);
}

template <class T>
std::vector<Cx<T>> fused_sixteen_model(const std::vector<Cx<T>>& x, int sign, SixteenText text,
                                       FusedSteps<T> steps) {
  using X = SixteenText;
  const auto [c8, t8, h] = sixteen_factors<T>;
  const auto fma = [&](Cx<T> a, T c, Cx<T> b) { return steps.add(a, c, b); };
  const bool back = sign > 0;
  std::vector<Cx<T>> y(16);
  Cx<T> s[8], d[8];
  for (int m = 0; m < 8; ++m) s[m] = x[m] + x[m + 8], d[m] = x[m] - x[m + 8];
  if (text == X::single_forward_first) {
    // 4 x 4 over the residues modulo 4, the differences of points 3, 6 and 7 the later less the
    // earlier.
    const Cx<T> e3 = x[11] - x[3], e6 = x[14] - x[6], e7 = x[15] - x[7];
    const Cx<T> e0 = s[0] + s[4], e4 = s[0] - s[4], e2 = s[6] + s[2], f2 = s[6] - s[2];
    const Cx<T> o1s = s[1] + s[5], o1d = s[1] - s[5], o3s = s[7] + s[3], o3d = s[7] - s[3];
    const Cx<T> f1 = e6 - d[2], f3 = e6 + d[2];
    const Cx<T> g1 = fma(d[5], t8, d[1]), g2 = fma(d[1], -t8, d[5]);
    const Cx<T> h1 = fma(e3, t8, e7), h2 = fma(e7, -t8, e3);
    const Cx<T> y2 = fma(e4, h, o1d + o3d), y6 = fma(e4, -h, o1d + o3d);
    const Cx<T> z2 = fma(f2, h, o3d - o1d), z6 = fma(f2, -h, o3d - o1d);
    const Cx<T> se = e0 + e2, so = o1s + o3s;
    y[0] = se + so, y[8] = se - so;
    sixteen_pair(y, 4, e0 - e2, o3s - o1s, true, back);
    sixteen_pair(y, 2, y2, z2, true, back);
    sixteen_pair(y, 6, y6, z6, false, back);
    const Cx<T> up = fma(d[0], h, f3), um = fma(d[0], -h, f3);
    const Cx<T> vp = fma(d[4], h, f1), vm = fma(d[4], -h, f1);
    sixteen_pair(y, 1, fma(up, c8, h2 + g2), fma(vm, c8, g1 - h1), false, back);
    sixteen_pair(y, 9, fma(up, -c8, h2 + g2), fma(vm, -c8, g1 - h1), false, back);
    sixteen_pair(y, 3, fma(um, c8, h1 + g1), fma(vp, c8, h2 - g2), true, back);
    sixteen_pair(y, 11, fma(um, -c8, h1 + g1), fma(vp, -c8, h2 - g2), true, back);
    return y;
  }
  // Radix-2 splits: the sums by points four apart, the differences by sqrt(1/2) on points 2 and
  // 6 and tan(pi / 8), then cos(pi / 8), on the others.
  Cx<T> p[4], q[4];
  for (int m = 0; m < 4; ++m) p[m] = s[m] + s[m + 4], q[m] = s[m] - s[m + 4];
  y[0] = (p[0] + p[2]) + (p[1] + p[3]);
  y[8] = (p[0] + p[2]) - (p[1] + p[3]);
  const Cx<T> uplus = fma(d[0], h, d[2] - d[6]), uminus = fma(d[0], -h, d[2] - d[6]);
  const Cx<T> wplus = fma(d[4], h, d[2] + d[6]), wminus = fma(d[4], -h, d[2] + d[6]);
  const Cx<T> a2 = fma(q[0], h, q[1] - q[3]), a6 = fma(q[0], -h, q[1] - q[3]);
  const Cx<T> b2 = fma(q[2], h, q[1] + q[3]);
  const Cx<T> r0 = fma(d[1], -t8, d[5]), r1 = fma(d[5], t8, d[1]);
  const Cx<T> r2 = steps.less(t8, d[3], d[7]), r3 = fma(d[3], t8, d[7]);
  if (text == X::single_backward_first) {
    // Every pair P_m + i Q_m backward, Q the sine sums; the rotated point 7 as d_7 - tan d_3.
    const Cx<T> z2 = fma(d[7], -t8, d[3]);
    const Cx<T> w1 = r0 - z2, w2 = r0 + z2, w3 = r1 + r3, w4 = r1 - r3;
    sixteen_pair(y, 4, p[0] - p[2], p[1] - p[3], false, back);
    sixteen_pair(y, 2, a2, b2, false, back);
    sixteen_pair(y, 6, a6, steps.less(h, q[1] + q[3], q[2]), false, back);
    sixteen_pair(y, 1, fma(uplus, c8, w1), fma(wplus, c8, w3), false, back);
    sixteen_pair(y, 7, fma(uplus, -c8, w1), steps.less(c8, w3, wplus), false, back);
    sixteen_pair(y, 3, fma(uminus, c8, w4), steps.less(c8, w2, wminus), false, back);
    sixteen_pair(y, 5, fma(uminus, -c8, w4), fma(wminus, c8, w2), false, back);
    return y;
  }
  const Cx<T> b6 = fma(q[2], -h, q[1] + q[3]);
  sixteen_pair(y, 4, p[0] - p[2], p[1] - p[3], false, back);
  sixteen_pair(y, 2, a2, b2, false, back);
  sixteen_pair(y, 6, a6, b6, true, back);
  const Cx<T> z0 = r2 + r0, z2 = r1 + r3, z3 = r1 - r3;
  sixteen_pair(y, 1, fma(uplus, c8, z0), fma(wplus, c8, z2), false, back);
  sixteen_pair(y, 7, fma(uplus, -c8, z0), fma(wplus, -c8, z2), true, back);
  if (text == X::twiddled) {
    // The sine difference of outputs 3 and 5 as r_2 - r_0.
    const Cx<T> z1 = r2 - r0;
    sixteen_pair(y, 3, fma(uminus, c8, z3), fma(wminus, c8, z1), true, back);
    sixteen_pair(y, 5, fma(uminus, -c8, z3), fma(wminus, -c8, z1), false, back);
  } else {
    // B_3 = w- - cos (g_1 - g_3), B_5 = w- + cos (g_1 - g_3).
    const Cx<T> q_ = r0 - r2;
    sixteen_pair(y, 3, fma(uminus, c8, z3), fma(wminus, -c8, q_), true, back);
    sixteen_pair(y, 5, fma(uminus, -c8, z3), fma(wminus, c8, q_), false, back);
  }
  return y;
}

}  // namespace zor::test
