// A scalar model of the two-array codelets whose order of operations is fixed: each length
// written out from the text of its algorithm, every sum in its association, every product
// rounded or fused as the arithmetic class says, and the constants as stored. Lengths 1, 2, 3, 4,
// 6, 8, 12, 16 and 32.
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

  // `wide`: AVX-512, whose fused single 5 forward sums one part in an order of its own.
  SplitModel(bool fused, bool forward, bool wide = false)
      : fused_(fused), forward_(forward), wide_(wide) {}

  bool models(int n) const {
    const bool fused_single_primes = fused_ && single && (n == 5 || n == 7);
    return n == 1 || n == 2 || n == 3 || n == 4 || n == 6 || n == 8 || n == 12 || n == 16 ||
           n == 32 || fused_single_primes;
  }

  std::vector<Z> transform(const std::vector<Z>& x) const {
    switch (x.size()) {
      case 1: return x;
      case 2: return {add(x[0], x[1]), sub(x[0], x[1])};
      case 3: return three(x[0], x[1], x[2], single && !forward_);
      case 4: return four(x[0], x[1], x[2], x[3]);
      case 5: return five(x);
      case 6: return six(x);
      case 7: return seven(x);
      case 8: return eight(x);
      case 12: return twelve(x);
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
  // T_2 = c_1 a_2 + (c_2 a_1 + x_0), whose real part on AVX-512 forward is c_2 a_1 + (c_1 a_2 +
  // x_0); U_1 = s_1 b_1 + s_2 b_2 and U_2 = s_2 b_1 - s_1 b_2 from the rounded second product.
  std::vector<Z> five(const std::vector<Z>& x) const {
    const T c1 = 0.309017003f, c2 = -0.809017003f, s1 = 0.95105654f, s2 = 0.587785244f;
    const Z a1 = add(x[1], x[4]), b1 = sub(x[1], x[4]), a2 = add(x[2], x[3]), b2 = sub(x[2], x[3]);
    std::vector<Z> y(5);
    y[0] = add(add(a1, a2), x[0]);
    const Z t1 = fma_z(c1, a1, fma_z(c2, a2, x[0]));
    Z t2 = fma_z(c1, a2, fma_z(c2, a1, x[0]));
    if (wide_ && forward_) t2.re = std::fma(c2, a1.re, std::fma(c1, a2.re, x[0].re));
    const Z u1 = fma_z(s1, b1, mul_z(s2, b2)), u2 = fma_z(s2, b1, neg_z(mul_z(s1, b2)));
    pair_out(y, 1, t1, u1);
    pair_out(y, 2, t2, u2);
    return y;
  }

  // The fused single two-array 7: y_0 = (a_1 + a_2) + (a_3 + x_0); forward each cosine sum in a
  // chain from a rounded product and one from the centre, the imaginary part of the third with
  // its centre added to a rounded product; backward in one chain from the centre.
  std::vector<Z> seven(const std::vector<Z>& x) const {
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
};

}  // namespace zor::dft::test
