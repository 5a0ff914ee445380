// A scalar model of the two-array codelets whose order of operations is fixed: each length
// written out from the text of its algorithm, every sum in its association, every product
// rounded or fused as the arithmetic class says, and the constants as stored. Lengths 1, 2, 3, 4,
// 6, 8, 12, 16 and 32, AVX's double 15 and 14 backward, and in single precision every length.
#pragma once

#include <array>
#include <cmath>
#include <vector>

namespace zor::dft::test {

template <class T>
class SplitModel {
 public:
  struct Z {
    T re, im;
  };

  // `wide`: AVX-512, whose fused single 5 forward sums one part in an order of its own, and whose
  // 13 forward does so for X_0 when it stores two arrays (`split_out`).
  SplitModel(bool fused, bool forward, bool wide = false, bool split_out = true)
      : fused_(fused), forward_(forward), wide_(wide), split_out_(split_out) {}

  bool models(int n) const {
    const bool unfused_double = !single && !fused_ && (n == 15 || (n == 14 && !forward_));
    return n == 1 || n == 2 || n == 3 || n == 4 || n == 6 || n == 8 || n == 12 || n == 16 ||
           n == 32 || single || unfused_double;
  }

  std::vector<Z> transform(const std::vector<Z>& x) const {
    switch (x.size()) {
      case 1: return x;
      case 2: return {add(x[0], x[1]), sub(x[0], x[1])};
      case 3: return three(x[0], x[1], x[2], single && !forward_);
      case 4: return four(x[0], x[1], x[2], x[3]);
      case 5: return five(x, wide_);
      case 6: return six(x);
      case 7: return seven(x);
      case 8: return eight(x);
      case 9: return nine(x);
      case 10: return ten(x);
      case 11: return eleven(x);
      case 12: return twelve(x);
      case 13: return thirteen(x);
      case 14: return fourteen(x);
      case 15: return fifteen(x);
      case 16: return sixteen(x);
      default: return thirty_two(x);
    }
  }

 private:
  static constexpr T h = T(0.70710678118654757);
  static constexpr bool single = sizeof(T) == 4;

  static Z add(Z a, Z b) { return {a.re + b.re, a.im + b.im}; }
  static Z sub(Z a, Z b) { return {a.re - b.re, a.im - b.im}; }
  // c v + w, once rounded where the class fuses.
  T mac(T c, T v, T w) const {
    if (fused_) return std::fma(c, v, w);
    const T product = c * v;
    return product + w;
  }
  // rho z, rho = -i forward and +i backward.
  Z turn(Z z) const { return forward_ ? Z{z.im, -z.re} : Z{-z.im, z.re}; }

  // (x0 + S, x0 - S / 2 -+ i sqrt(3)/2 D), the sine product fused into the outputs unless
  // `rounded_sine`.
  std::vector<Z> three(Z x0, Z x1, Z x2, bool rounded_sine) const {
    constexpr T s = T(0.86602540378443860);
    const Z sum = add(x1, x2), d = sub(x1, x2);
    const Z t = {mac(T(-0.5), sum.re, x0.re), mac(T(-0.5), sum.im, x0.im)};
    Z first, second;  // t - i s d and t + i s d
    if (rounded_sine || !fused_) {
      const Z p = {s * d.re, s * d.im};
      first = {t.re + p.im, t.im - p.re};
      second = {t.re - p.im, t.im + p.re};
    } else {
      first = {std::fma(s, d.im, t.re), std::fma(-s, d.re, t.im)};
      second = {std::fma(-s, d.im, t.re), std::fma(s, d.re, t.im)};
    }
    const Z x0_out = add(x0, sum);
    return forward_ ? std::vector<Z>{x0_out, first, second} : std::vector<Z>{x0_out, second, first};
  }

  // y_k = t - i u and y_(n-k) = t + i u forward, the reverse backward.
  void pair_out(std::vector<Z>& y, int k, Z t, Z u) const {
    const Z minus = {t.re + u.im, t.im - u.re}, plus = {t.re - u.im, t.im + u.re};
    y[k] = forward_ ? minus : plus;
    y[y.size() - k] = forward_ ? plus : minus;
  }
  static Z fma_z(T c, Z v, Z w) { return {std::fma(c, v.re, w.re), std::fma(c, v.im, w.im)}; }
  static Z mul_z(T c, Z v) { return {c * v.re, c * v.im}; }
  static Z neg_z(Z v) { return {-v.re, -v.im}; }

  // The fused single two-array 5: y_0 = (a_1 + a_2) + x_0, T_1 = c_1 a_1 + (c_2 a_2 + x_0) and
  // T_2 = c_1 a_2 + (c_2 a_1 + x_0), whose real part on AVX-512 forward (`wide`, the 5 alone) is
  // c_2 a_1 + (c_1 a_2 + x_0); U_1 = s_1 b_1 + s_2 b_2 and U_2 = s_2 b_1 - s_1 b_2 from the
  // rounded second product.
  std::vector<Z> five(const std::vector<Z>& x, bool wide) const {
    if (!fused_) return unfused_prime(x);
    const T c1 = 0.309017003f, c2 = -0.809017003f, s1 = 0.95105654f, s2 = 0.587785244f;
    const Z a1 = add(x[1], x[4]), b1 = sub(x[1], x[4]), a2 = add(x[2], x[3]), b2 = sub(x[2], x[3]);
    std::vector<Z> y(5);
    y[0] = add(add(a1, a2), x[0]);
    const Z t1 = fma_z(c1, a1, fma_z(c2, a2, x[0]));
    Z t2 = fma_z(c1, a2, fma_z(c2, a1, x[0]));
    if (wide && forward_) t2.re = std::fma(c2, a1.re, std::fma(c1, a2.re, x[0].re));
    const Z u1 = fma_z(s1, b1, mul_z(s2, b2)), u2 = fma_z(s2, b1, neg_z(mul_z(s1, b2)));
    pair_out(y, 1, t1, u1);
    pair_out(y, 2, t2, u2);
    return y;
  }

  // The fused single two-array 7: y_0 = (a_1 + a_2) + (a_3 + x_0); forward each cosine sum in a
  // chain from a rounded product and one from the centre, the imaginary part of the third with
  // its centre added to a rounded product; backward in one chain from the centre.
  std::vector<Z> seven(const std::vector<Z>& x) const {
    if (!fused_) return single ? unfused_prime(x) : centre_early_prime(x);
    const T c[4] = {1, 0.623489797f, -0.222520933f, -0.90096885f};
    const T s[4] = {0, 0.781831503f, 0.974927902f, 0.433883727f};
    Z a[4], b[4];
    for (int j = 1; j <= 3; ++j) a[j] = add(x[j], x[7 - j]), b[j] = sub(x[j], x[7 - j]);
    std::vector<Z> y(7);
    y[0] = add(add(a[1], a[2]), add(a[3], x[0]));
    Z t[4];
    if (forward_) {
      t[1] = add(fma_z(c[1], a[1], mul_z(c[2], a[2])), fma_z(c[3], a[3], x[0]));
      t[2] = add(fma_z(c[2], a[1], mul_z(c[3], a[2])), fma_z(c[1], a[3], x[0]));
      const Z pair = fma_z(c[3], a[1], mul_z(c[1], a[2]));
      t[3] = {pair.re + std::fma(c[2], a[3].re, x[0].re), pair.im + (x[0].im + c[2] * a[3].im)};
    } else {
      t[1] = fma_z(c[1], a[1], fma_z(c[2], a[2], fma_z(c[3], a[3], x[0])));
      t[2] = fma_z(c[1], a[3], fma_z(c[2], a[1], fma_z(c[3], a[2], x[0])));
      t[3] = {std::fma(c[1], a[2].re, std::fma(c[3], a[1].re, std::fma(c[2], a[3].re, x[0].re))),
              std::fma(c[1], a[2].im, std::fma(c[2], a[3].im, std::fma(c[3], a[1].im, x[0].im)))};
    }
    const Z u1 = fma_z(s[3], b[3], fma_z(s[1], b[1], mul_z(s[2], b[2])));
    const Z u2 = fma_z(-s[1], b[3], fma_z(s[2], b[1], neg_z(mul_z(s[3], b[2]))));
    const Z u3 = fma_z(s[2], b[3], fma_z(s[3], b[1], neg_z(mul_z(s[1], b[2]))));
    pair_out(y, 1, t[1], u1);
    pair_out(y, 2, t[2], u2);
    pair_out(y, 3, t[3], u3);
    return y;
  }

  std::vector<Z> four(Z a0, Z a1, Z a2, Z a3) const {
    const Z s = add(a0, a2), d = sub(a0, a2), t = add(a1, a3), u = turn(sub(a1, a3));
    return {add(s, t), add(d, u), sub(s, t), sub(d, u)};
  }

  // Good-Thomas 3 x 2: E of x0, x2, x4 and B of x3, x5, x1; X_k = E_(k mod 3) +- B_(k mod 3).
  // The fused single forward rounds the sine products of its 3-point steps, as the fused single
  // 3 backward does.
  std::vector<Z> six(const std::vector<Z>& x) const {
    const bool rounded = single && forward_;
    const std::vector<Z> e = three(x[0], x[2], x[4], rounded);
    const std::vector<Z> b = three(x[3], x[5], x[1], rounded);
    std::vector<Z> y(6);
    for (int k = 0; k < 6; ++k) y[k] = k % 2 ? sub(e[k % 3], b[k % 3]) : add(e[k % 3], b[k % 3]);
    return y;
  }

  // Good-Thomas 3 x 4; the fused forward rounds the sine products of its 3-point steps.
  std::vector<Z> twelve(const std::vector<Z>& x) const {
    std::array<std::vector<Z>, 4> y;
    for (int j = 0; j < 4; ++j) {
      y[j] = three(x[3 * j], x[(3 * j + 4) % 12], x[(3 * j + 8) % 12], forward_);
    }
    std::vector<Z> out(12);
    for (int k1 = 0; k1 < 3; ++k1) {
      const std::vector<Z> z = four(y[0][k1], y[1][k1], y[2][k1], y[3][k1]);
      for (int k2 = 0; k2 < 4; ++k2) out[(4 * k1 + 9 * k2) % 12] = z[k2];
    }
    return out;
  }

  // 9 = 3 x 3 in time: where the class fuses, the 3-point steps of the first stage fuse their sine
  // products backward only, those of the second never; each twiddle rounds its sine product and
  // fuses its cosine.
  std::vector<Z> nine(const std::vector<Z>& x) const {
    const T c[5] = {1, 0.76604444f, 0.17364818f, 0, -0.9396926f};
    const T s[5] = {0, 0.64278764f, 0.9848077f, 0, 0.34202015f};
    std::array<std::vector<Z>, 3> a;
    for (int g = 0; g < 3; ++g) a[g] = three(x[g], x[g + 3], x[g + 6], forward_);
    std::vector<Z> y(9);
    for (int q = 0; q < 3; ++q) {
      Z z[3];
      for (int g = 0; g < 3; ++g) {
        const int e = g * q;
        const Z v = a[g][q];
        if (e == 0) {
          z[g] = v;
          continue;
        }
        const T sine_im = s[e] * v.im, sine_re = s[e] * v.re;
        z[g] = forward_ ? Z{mac(c[e], v.re, sine_im), mac(c[e], v.im, -sine_re)}
                        : Z{mac(c[e], v.re, -sine_im), mac(c[e], v.im, sine_re)};
      }
      const std::vector<Z> out = three(z[0], z[1], z[2], true);
      for (int p = 0; p < 3; ++p) y[q + 3 * p] = out[p];
    }
    return y;
  }

  // 10 = 5 x 2 by Good-Thomas: the 5-point steps of x_0, x_2, ... x_8 and of x_5, x_7, x_9, x_1,
  // x_3, then y_k = Z_m + Z'_m at the even k = m mod 5 and Z_m - Z'_m at the odd one.
  std::vector<Z> ten(const std::vector<Z>& x) const {
    std::vector<Z> e(5), o(5);
    for (int m = 0; m < 5; ++m) e[m] = x[2 * m], o[m] = x[(5 + 2 * m) % 10];
    const std::vector<Z> z = five(e, false), w = five(o, false);
    std::vector<Z> y(10);
    for (int m = 0; m < 5; ++m) {
      const int even = m % 2 ? m + 5 : m;
      y[even] = add(z[m], w[m]);
      y[(even + 5) % 10] = sub(z[m], w[m]);
    }
    return y;
  }

  // A prime p by its pairs a_j = x_j + x_(p-j) and d_j = x_j - x_(p-j), each sum a chain of the
  // texts: (j1, j2, ...) from the plain product of term j1, each further term by one fused
  // multiply-add; (x0, j1, ...) the same from x_0. Term j of cosine sum k is cos(2 pi jk / p) a_j,
  // of sine sum k sin(2 pi jk / p) d_j, the constants the nearest floats.
  struct Pairs {
    int p;
    bool fused;
    std::vector<Z> a, d;
    Z x0;
    Pairs(const std::vector<Z>& x, bool fused)
        : p(int(x.size())), fused(fused), a(p), d(p), x0(x[0]) {
      for (int j = 1; 2 * j < p; ++j) a[j] = add(x[j], x[p - j]), d[j] = sub(x[j], x[p - j]);
    }
    static T part(Z z, int part) { return part ? z.im : z.re; }
    // The nearest value of the precision; double's 5 and 7 as their texts store them, several a
    // unit in the last place off.
    T root(int e, bool sine) const {
      const int r = e % p, folded = 2 * r < p ? r : p - r;
      const int sign = sine && 2 * r > p ? -1 : 1;
      if (!single && (p == 5 || p == 7)) {
        static constexpr double cosine5[] = {1, 0.30901699437494745, -0.8090169943749473};
        static constexpr double sine5[] = {0, 0.9510565162951535, 0.5877852522924732};
        static constexpr double cosine7[] = {1, 0.6234898018587336, -0.22252093395631434,
                                             -0.900968867902419};
        static constexpr double sine7[] = {0, 0.7818314824680298, 0.9749279121818236,
                                           0.43388373911755823};
        const double* table = p == 5 ? (sine ? sine5 : cosine5) : (sine ? sine7 : cosine7);
        return T(sign * table[folded]);
      }
      const long double angle = 2 * 3.14159265358979323846264338327950288L * r / p;
      return T(sine ? std::sin(angle) : std::cos(angle));
    }
    static constexpr int x0_term = 0;
    // A chain of cosine sum k (`sine` false) or of sine sum k, in one part.
    T chain(std::initializer_list<int> terms, int k, int part_index, bool sine = false) const {
      const std::vector<Z>& values = sine ? d : a;
      T sum = 0;
      bool first = true;
      for (const int j : terms) {
        if (j == x0_term) {
          sum = first ? part(x0, part_index) : sum + part(x0, part_index);
        } else {
          const T c = root(j * k, sine), v = part(values[j], part_index);
          if (first) {
            sum = c * v;
          } else if (fused) {
            sum = std::fma(c, v, sum);
          } else {
            const T product = c * v;
            sum = product + sum;
          }
        }
        first = false;
      }
      return sum;
    }
    T sine(std::initializer_list<int> terms, int k, int part_index) const {
      return chain(terms, k, part_index, true);
    }
  };

  // The unfused single two-array primes, every product rounded, the terms summed as their texts
  // pair them: 5 ascending, x_0 last; 7 as (1, 2) + (x0, 3), X_0 = (a_1 + a_2) + (a_3 + x_0); 11
  // as ((1, 2) + (3, 4)) + (5, x0); 13 as ((1, 2) + (3, 4)) + (x0 + (5, 6)); the sine sums
  // ascending.
  std::vector<Z> unfused_prime(const std::vector<Z>& x) const {
    const Pairs q(x, false);
    const int p = q.p;
    const auto a = [&](int j, int part) { return Pairs::part(j ? q.a[j] : x[0], part); };
    const auto cosine = [&](int k, int part) {
      switch (p) {
        case 5: return q.chain({1, 2, 0}, k, part);
        case 7: return q.chain({1, 2}, k, part) + q.chain({0, 3}, k, part);
        case 11:
          return (q.chain({1, 2}, k, part) + q.chain({3, 4}, k, part)) + q.chain({5, 0}, k, part);
        default:
          return (q.chain({1, 2}, k, part) + q.chain({3, 4}, k, part)) +
                 q.chain({5, 6, 0}, k, part);
      }
    };
    const auto centre = [&](int part) {
      switch (p) {
        case 5: return (a(1, part) + a(2, part)) + a(0, part);
        case 7: return (a(1, part) + a(2, part)) + (a(3, part) + a(0, part));
        case 11:
          return ((a(1, part) + a(2, part)) + (a(3, part) + a(4, part))) +
                 (a(5, part) + a(0, part));
        default:
          return ((a(1, part) + a(2, part)) + (a(3, part) + a(4, part))) +
                 (a(0, part) + (a(5, part) + a(6, part)));
      }
    };
    std::vector<Z> y(p);
    y[0] = {centre(0), centre(1)};
    for (int k = 1; 2 * k < p; ++k) {
      Z c, u;
      for (int part = 0; part < 2; ++part) {
        (part ? c.im : c.re) = cosine(k, part);
        T sum = 0;
        for (int j = 1; 2 * j < p; ++j) {
          const T product = q.root(j * k, true) * Pairs::part(q.d[j], part);
          sum = j == 1 ? product : sum + product;
        }
        (part ? u.im : u.re) = sum;
      }
      pair_out(y, k, c, u);
    }
    return y;
  }

  // The unfused double 7 of 14 backward, each sum from left to right: y_0 = ((x_0 + a_1) + a_2) +
  // a_3, the cosine sums ((x_0 + c a_1) + c a_2) + c a_3, the sine sums ascending.
  std::vector<Z> centre_early_prime(const std::vector<Z>& x) const {
    const Pairs q(x, false);
    std::vector<Z> y(7);
    y[0] = add(add(add(x[0], q.a[1]), q.a[2]), q.a[3]);
    for (int k = 1; k <= 3; ++k) {
      Z c, u;
      for (int part = 0; part < 2; ++part) {
        (part ? c.im : c.re) = q.chain({1, Pairs::x0_term, 2, 3}, k, part);
        (part ? u.im : u.re) = q.sine({1, 2, 3}, k, part);
      }
      pair_out(y, k, c, u);
    }
    return y;
  }

  // The fused single two-array 11: y_0 = ((a_1 + a_2) + (a_3 + a_4)) + (x_0 + a_5); forward each
  // cosine sum as ((2, 1) + (4, 3)) + (x0, 5), backward (x0, 5, 4, 3, 2, 1); each sine sum (2, 1,
  // 3, 4, 5).
  std::vector<Z> eleven(const std::vector<Z>& x) const {
    if (!fused_) return unfused_prime(x);
    const Pairs q(x, true);
    std::vector<Z> y(11);
    y[0] = add(add(add(q.a[1], q.a[2]), add(q.a[3], q.a[4])), add(x[0], q.a[5]));
    for (int k = 1; k <= 5; ++k) {
      Z c, u;
      for (int part = 0; part < 2; ++part) {
        const T cosine = forward_ ? (q.chain({2, 1}, k, part) + q.chain({4, 3}, k, part)) +
                                        q.chain({0, 5}, k, part)
                                  : q.chain({0, 5, 4, 3, 2, 1}, k, part);
        (part ? c.im : c.re) = cosine;
        (part ? u.im : u.re) = q.sine({2, 1, 3, 4, 5}, k, part);
      }
      pair_out(y, k, c, u);
    }
    return y;
  }

  // The fused single two-array 13, each part of each sum in the chains of its text.
  std::vector<Z> thirteen(const std::vector<Z>& x) const {
    if (!fused_) return unfused_prime(x);
    const Pairs q(x, true);
    using Chains = std::initializer_list<std::initializer_list<int>>;
    const auto sum = [&](Chains chains, int k, int part, bool sine) {
      T total = 0;
      bool first = true;
      for (const auto& c : chains) {
        const T value = q.chain(c, k, part, sine);
        total = first ? value : total + value;
        first = false;
      }
      return total;
    };
    std::vector<Z> y(13);
    const Z left = add(add(q.a[1], q.a[2]), add(q.a[3], q.a[4]));
    y[0] = add(left, add(x[0], add(q.a[5], q.a[6])));
    if (wide_ && forward_ && split_out_) y[0].im = left.im + ((x[0].im + q.a[5].im) + q.a[6].im);
    // Backward cosine sums, [k][part].
    static const Chains backward_cosine[7][2] = {
        {},
        {{{5, 3, 1}, {0, 6, 4, 2}}, {{5, 3, 1}, {0, 6, 4, 2}}},
        {{{3, 2, 6}, {0, 4, 5, 1}}, {{4, 5, 6}, {0, 3, 2, 1}}},
        {{{3, 5, 4}, {0, 6, 2, 1}}, {{6, 1, 4}, {0, 2, 3, 5}}},
        {{{4, 6, 3}, {0, 5, 2, 1}}, {{2, 4, 3}, {0, 5, 1, 6}}},
        {{{6, 3, 5}, {0, 4, 2, 1}}, {{1, 2, 5}, {0, 4, 6, 3}}},
        {{{3, 4, 2}, {0, 5, 6, 1}}, {{0, 1, 5, 4}, {3, 6, 2}}}};
    // Sine sums over Re d (part 0) and over Im d forward and backward.
    static const Chains sine_of_re[7] = {{},
                                         {{5, 3, 1}, {6, 4, 2}},
                                         {{2, 1}, {4, 3, 5, 6}},
                                         {{3, 2, 4, 1}, {6, 5}},
                                         {{2, 1, 3}, {5, 4, 6}},
                                         {{4, 1, 2, 3, 5, 6}},
                                         {{3, 6, 2}, {1, 5, 4}}};
    static const Chains sine_of_im[2][7] = {{{},
                                             {{5, 3, 1}, {6, 4, 2}},
                                             {{2, 1}, {4, 3, 5, 6}},
                                             {{3, 2, 4, 1}, {6, 5}},
                                             {{2, 1, 3}, {5, 4, 6}},
                                             {{4, 3, 2, 5, 1, 6}},
                                             {{6, 4, 1}, {5, 3, 2}}},
                                            {{},
                                             {{5, 3, 1}, {6, 4, 2}},
                                             {{2, 1}, {4, 3, 5, 6}},
                                             {{3, 2, 4, 1}, {6, 5}},
                                             {{2, 1, 3}, {5, 4, 6}},
                                             {{4, 2, 3, 1, 5, 6}},
                                             {{5, 6, 1}, {3, 4, 2}}}};
    for (int k = 1; k <= 6; ++k) {
      Z c, u;
      for (int part = 0; part < 2; ++part) {
        (part ? c.im : c.re) = forward_ ? sum({{2, 1}, {4, 3}, {6, 5, 0}}, k, part, false)
                                        : sum(backward_cosine[k][part], k, part, false);
      }
      u.re = sum(sine_of_re[k], k, 0, true);
      u.im = sum(sine_of_im[forward_ ? 0 : 1][k], k, 1, true);
      pair_out(y, k, c, u);
    }
    return y;
  }

  // 14 = 7 x 2 by Good-Thomas: the 7-point steps of the even class x_(2j) and of the odd class
  // x_((7 + 2j) mod 14), then E_k + O_k to row 8k mod 14 and E_k - O_k to row (8k + 7) mod 14.
  std::vector<Z> fourteen(const std::vector<Z>& x) const {
    std::vector<Z> e(7), o(7);
    for (int j = 0; j < 7; ++j) e[j] = x[2 * j], o[j] = x[(7 + 2 * j) % 14];
    const std::vector<Z> a = seven(e), b = seven(o);
    std::vector<Z> y(14);
    for (int k = 0; k < 7; ++k) {
      y[8 * k % 14] = add(a[k], b[k]);
      y[(8 * k + 7) % 14] = sub(a[k], b[k]);
    }
    return y;
  }

  // 15 = 5 x 3 by Good-Thomas: the 5-point steps of the classes x_(3j), x_((5 + 3j) mod 15) and
  // x_((10 + 3j) mod 15), then for each k the 3-point step of (A_k, B_k, C_k), its sine products
  // rounded, to rows 6k, 6k + 10 and 6k + 5 mod 15.
  std::vector<Z> fifteen(const std::vector<Z>& x) const {
    std::array<std::vector<Z>, 3> classes;
    for (int c = 0; c < 3; ++c) {
      std::vector<Z> in(5);
      for (int j = 0; j < 5; ++j) in[j] = x[(5 * c + 3 * j) % 15];
      classes[c] = five(in, false);
    }
    std::vector<Z> y(15);
    for (int k = 0; k < 5; ++k) {
      const std::vector<Z> z = three(classes[0][k], classes[1][k], classes[2][k], true);
      y[6 * k % 15] = z[0];
      y[(6 * k + 10) % 15] = z[1];
      y[(6 * k + 5) % 15] = z[2];
    }
    return y;
  }

  // Fused double: radix 2 in frequency, the odd outputs by split radix; else in time, the
  // products by sqrt(1/2) first, or in single precision fused as split radix fuses them.
  std::vector<Z> eight(const std::vector<Z>& x) const {
    std::vector<Z> y(8);
    if (fused_ && sizeof(T) == 8) {
      Z s[4], d[4];
      for (int k = 0; k < 4; ++k) s[k] = add(x[k], x[k + 4]), d[k] = sub(x[k], x[k + 4]);
      const std::vector<Z> even = four(s[0], s[1], s[2], s[3]);
      const Z z = add(d[1], turn(d[3])), z3 = sub(d[1], turn(d[3]));
      const Z u = add(d[0], turn(d[2])), u3 = sub(d[0], turn(d[2]));
      const T p = h * z.im, p3 = -h * z3.im;
      const Z w = forward_ ? Z{std::fma(h, z.re, p), std::fma(-h, z.re, p)}
                           : Z{std::fma(h, z.re, -p), std::fma(h, z.re, p)};
      const Z w3 = forward_ ? Z{std::fma(-h, z3.re, -p3), std::fma(-h, z3.re, p3)}
                            : Z{std::fma(-h, z3.re, p3), std::fma(h, z3.re, p3)};
      y = {even[0], add(u, w), even[1], add(u3, w3), even[2], sub(u, w), even[3], sub(u3, w3)};
    } else {
      const std::vector<Z> even = four(x[0], x[2], x[4], x[6]);
      std::vector<Z> odd = four(x[1], x[3], x[5], x[7]);
      if (fused_) {
        const T r1 = h * odd[1].im, r3 = -h * odd[3].im;
        const T a1 = odd[1].re, a3 = odd[3].re;
        odd[1] = forward_ ? Z{std::fma(h, a1, r1), std::fma(-h, a1, r1)}
                          : Z{std::fma(h, a1, -r1), std::fma(h, a1, r1)};
        odd[3] = forward_ ? Z{std::fma(-h, a3, -r3), std::fma(-h, a3, r3)}
                          : Z{std::fma(-h, a3, r3), std::fma(h, a3, r3)};
      } else {
        const Z p = {h * odd[1].re, h * odd[1].im}, q = {-h * odd[3].re, -h * odd[3].im};
        odd[1] = forward_ ? Z{p.re + p.im, p.im - p.re} : Z{p.re - p.im, p.re + p.im};
        odd[3] = forward_ ? Z{q.re - q.im, q.re + q.im} : Z{q.re + q.im, q.im - q.re};
      }
      odd[2] = turn(odd[2]);
      for (int k = 0; k < 4; ++k) y[k] = add(even[k], odd[k]), y[k + 4] = sub(even[k], odd[k]);
    }
    return y;
  }

  // cos and sin of 2 pi e / 32 as stored, e = 0 ... 31.
  static void root(int e, T& c, T& s) {
    static constexpr double first[] = {1,
                                       0.98078528040323043,
                                       0.92387953251128674,
                                       0.83146961230254524,
                                       0.70710678118654757,
                                       0.55557023301960218,
                                       0.38268343236508978,
                                       0.19509032201612825,
                                       0};
    const int quadrant = e / 8, within = e % 8;
    const T a = T(first[within]), b = T(first[8 - within]);
    const T cs[4][2] = {{a, b}, {-b, a}, {-a, -b}, {b, -a}};
    c = cs[quadrant][0];
    s = cs[quadrant][1];
  }

  // z w^e of 32: the eighth roots by the sum and the difference of the parts, the others by a
  // rounded sine product and a fused cosine one; forward w = cos - i sin.
  Z twiddle(Z z, int e) const {
    if (e == 4 || e == 12) {
      const bool sixth = e == 12;
      const T g = sixth ? -h : h;
      const bool sum_first = forward_ != sixth;
      const Z parts = sum_first ? Z{z.re + z.im, z.im - z.re} : Z{z.re - z.im, z.re + z.im};
      return {g * parts.re, g * parts.im};
    }
    T c, s;
    root(e, c, s);
    const T sine_im = s * z.im, sine_re = s * z.re;
    return forward_ ? Z{mac(c, z.re, sine_im), mac(c, z.im, -sine_re)}
                    : Z{mac(c, z.re, -sine_im), mac(c, z.im, sine_re)};
  }

  std::vector<Z> sixteen(const std::vector<Z>& x) const {
    std::array<std::vector<Z>, 4> y;
    for (int g = 0; g < 4; ++g) y[g] = four(x[g], x[g + 4], x[g + 8], x[g + 12]);
    std::vector<Z> out(16);
    for (int t = 0; t < 4; ++t) {
      std::vector<Z> z;
      if (t == 0) {
        z = four(y[0][0], y[1][0], y[2][0], y[3][0]);
      } else if (fused_ && !forward_ && t != 2) {
        // Backward, the products by +-sqrt(1/2) of group 2 fuse into its sums with group 0.
        const Z v = y[2][t];
        const bool sixth = t == 3;
        const T g = sixth ? -h : h;
        const Z parts = sixth ? Z{v.re + v.im, v.im - v.re} : Z{v.re - v.im, v.re + v.im};
        const Z t0 = y[0][t], t1 = twiddle(y[1][t], 2 * t), t3 = twiddle(y[3][t], 6 * t);
        const Z u0 = {std::fma(g, parts.re, t0.re), std::fma(g, parts.im, t0.im)};
        const Z u1 = {std::fma(-g, parts.re, t0.re), std::fma(-g, parts.im, t0.im)};
        const Z v0 = add(t1, t3), v1 = turn(sub(t1, t3));
        z = {add(u0, v0), add(u1, v1), sub(u0, v0), sub(u1, v1)};
      } else if (fused_ && !forward_) {
        // And those of group 1 at t = 2 into its sums with group 3.
        const Z v = y[1][2];
        const Z parts = {v.re - v.im, v.re + v.im};
        const Z t0 = y[0][2], t2 = turn(y[2][2]), t3 = twiddle(y[3][2], 12);
        const Z u0 = add(t0, t2), u1 = sub(t0, t2);
        const Z v0 = {std::fma(h, parts.re, t3.re), std::fma(h, parts.im, t3.im)};
        const Z v1 = turn({std::fma(h, parts.re, -t3.re), std::fma(h, parts.im, -t3.im)});
        z = {add(u0, v0), add(u1, v1), sub(u0, v0), sub(u1, v1)};
      } else {
        const Z t2 = t == 2 ? turn(y[2][2]) : twiddle(y[2][t], 4 * t);
        z = four(y[0][t], twiddle(y[1][t], 2 * t), t2, twiddle(y[3][t], 6 * t));
      }
      for (int p = 0; p < 4; ++p) out[t + 4 * p] = z[p];
    }
    return out;
  }

  std::vector<Z> thirty_two(const std::vector<Z>& x) const {
    std::array<std::vector<Z>, 8> a;
    for (int k = 0; k < 8; ++k) a[k] = four(x[k], x[k + 8], x[k + 16], x[k + 24]);
    std::vector<Z> out(32);
    for (int j = 0; j < 4; ++j) {
      std::vector<Z> t(8);
      for (int k = 0; k < 8; ++k) {
        const int e = j * k;
        t[k] = e == 0 ? a[k][j] : e == 8 ? turn(a[k][j]) : twiddle(a[k][j], e);
      }
      const std::vector<Z> z = eight(t);
      for (int q = 0; q < 8; ++q) out[j + 4 * q] = z[q];
    }
    return out;
  }

  bool fused_;
  bool forward_;
  bool wide_;
  bool split_out_;
};

}  // namespace zor::dft::test
