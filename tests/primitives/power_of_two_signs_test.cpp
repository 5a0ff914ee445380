#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "primitives/codelets/tables.h"
#include "tests/primitives/zero_sign_models.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

Variant running() { return zor_serv_processor_variant(); }

// How the real forward 8 forms the imaginary parts of its odd bins: from the differences
// b_j = x_j - x_(j + 4), from the upper ones the other way round (single precision on AVX2 to
// SSSE3), or as the complex 2-point transform of b_0 - i b_2 and (b_1 - i b_3) w, the conjugate of
// its second output stored (single precision on SSE2).
enum class EightForm { sums, reversed, negated };

EightForm eight_form(bool single) {
  if (!single || running() == Variant::v1) return EightForm::sums;
  return running() == Variant::v6 ? EightForm::negated : EightForm::reversed;
}

// The real forward 4 and 8 as their operations stand, for the signs of their zeros.
template <class T>
std::vector<T> real_forward_model(const std::vector<T>& x, EightForm form) {
  const T h = T(0.70710678118654752440L);
  if (x.size() == 4) {
    return {(x[0] + x[2]) + (x[1] + x[3]), (x[0] + x[2]) - (x[1] + x[3]), x[0] - x[2], x[3] - x[1]};
  }
  T a[4], b[4];
  for (int j = 0; j < 4; ++j) a[j] = x[j] + x[j + 4], b[j] = x[j] - x[j + 4];
  const T e = a[0] + a[2], f = a[1] + a[3];
  if (form == EightForm::negated) {
    // The second value b_1 - i b_3 times (1 - i) sqrt(1/2), by the sum and the difference of its
    // parts.
    const T re = b[1], im = -b[3];
    const T zr = (re + im) * h, zi = (im - re) * h;
    return {e + f,       e - f,          b[0] + zr, -b[2] + zi,
            a[0] - a[2], -(a[1] - a[3]), b[0] - zr, -(-b[2] - zi)};
  }
  if (form == EightForm::reversed) {
    const T m2 = x[6] - x[2], m3 = x[7] - x[3];
    const T g = (b[1] + m3) * h, k = (b[1] - m3) * -h;
    return {e + f, e - f, b[0] + g, k + m2, a[0] - a[2], a[3] - a[1], b[0] - g, k - m2};
  }
  const T p = (b[1] - b[3]) * h, q = (b[1] + b[3]) * -h;
  return {e + f, e - f, b[0] + p, q - b[2], a[0] - a[2], a[3] - a[1], b[0] - p, b[2] + q};
}

template <class T>
std::vector<T> real_backward_model(const std::vector<T>& y) {
  const T r2 = T(1.41421356237309504880L);
  if (y.size() == 4) {
    const T p = y[0] + y[1], q = y[0] - y[1];
    return {p + 2 * y[2], q - 2 * y[3], p - 2 * y[2], q + 2 * y[3]};
  }
  const T p = y[0] + y[1], q = y[0] - y[1];
  const T e0 = p + 2 * y[4], e2 = p - 2 * y[4], e1 = q - 2 * y[5], e3 = q + 2 * y[5];
  const T g = y[2] + y[6], k = y[3] - y[7];
  const T u = ((y[2] - y[6]) - (y[3] + y[7])) * r2, v = ((y[2] - y[6]) + (y[3] + y[7])) * -r2;
  return {e0 + 2 * g, e1 + u, e2 - 2 * k, e3 + v, e0 - 2 * g, e1 - u, e2 + 2 * k, e3 - v};
}

template <class T>
void expect_real_zero_signs() {
  const auto& table = *primitives::vrx_cdl_dft_table<T>.of(running());
  for (const int n : {4, 8}) {
    int reported = 0;
    for (const std::vector<T>& x : probes<T>(n)) {
      for (const bool forward : {true, false}) {
        const std::vector<T> model =
            forward ? real_forward_model(x, eight_form(sizeof(T) == 4)) : real_backward_model(x);
        for (const bool scaled : {false, true}) {
          std::vector<T> y(n);
          if (forward && scaled) table.real_fwd_scaled[n - 1](x.data(), y.data(), T(0.5));
          if (forward && !scaled) table.real_fwd[n - 1](x.data(), y.data());
          if (!forward && scaled) table.real_bwd_scaled[n - 1](x.data(), y.data(), T(0.5));
          if (!forward && !scaled) table.real_bwd[n - 1](x.data(), y.data());
          if (!same_zeros(y, model) && reported++ < 6)
            ADD_FAILURE() << (forward ? "forward " : "backward ") << n << (scaled ? " scaled" : "")
                          << "\n in   " << shown(x) << "\n got  " << shown(y) << "\n want "
                          << shown(model);
        }
      }
    }
  }
}

TEST(PowerOfTwoSigns, RealZeros) {
  expect_real_zero_signs<double>();
  expect_real_zero_signs<float>();
}

// The complex 4 and 8 of direction `sign`, the backward one the forward network with +i for -i
// and the twiddles conjugated: the reference network of twiddle products, with
// `real_coefficients` the one by products of real constants (SSE double), with `by_frequency`
// radix 2 in frequency (SSE2 double).
template <class T>
std::vector<Cx<T>> complex_model(const std::vector<Cx<T>>& x, int sign, bool real_coefficients,
                                 bool by_frequency) {
  const T h = T(0.70710678118654752440L);
  const auto turn = [&](Cx<T> z) { return turned(z, sign); };
  const auto counter = [&](Cx<T> z) { return turned(z, -sign); };
  const auto four = [&](Cx<T> a0, Cx<T> a1, Cx<T> a2, Cx<T> a3) {
    return four_point(a0, a1, a2, a3, sign);
  };
  if (x.size() == 4) return four(x[0], x[1], x[2], x[3]);
  Cx<T> a[4], b[4];
  for (int j = 0; j < 4; ++j) a[j] = x[j] + x[j + 4], b[j] = x[j] - x[j + 4];
  if (by_frequency) {
    // Radix 2 in frequency, sqrt(1/2) taken by both differences.
    const std::vector<Cx<T>> even = four(a[0], a[1], a[2], a[3]);
    const Cx<T> h1 = real_times(h, b[1]), h3 = real_times(h, b[3]);
    const Cx<T> u = h1 - h3, v = h1 + h3;
    const Cx<T> plus = b[0] + u, minus = b[0] - u, up = turn(b[2] + v), down = turn(b[2] - v);
    return {even[0], plus + up, even[1], minus - down, even[2], minus + down, even[3], plus - up};
  }
  if (real_coefficients) {
    const Cx<T> e2 = x[6] - x[2], e3 = x[7] - x[3];
    const Cx<T> k0 = a[0] + a[2], k2 = a[0] - a[2], k1 = a[1] + a[3], k3 = a[3] - a[1];
    const Cx<T> hb = real_times(h, b[1]), he = real_times(h, e3);
    const Cx<T> sum = hb + he, difference = he - hb;
    const Cx<T> l0 = b[0] + sum, l2 = b[0] - sum, m0 = e2 + difference, m2 = difference - e2;
    return {k0 + k1, l0 + counter(m0), k2 + counter(k3), l2 + counter(m2),
            k0 - k1, l2 + turn(m2),    k2 + turn(k3),    l0 + turn(m0)};
  }
  const T s = T(sign) * h;  // the sine of w8
  const Cx<T> e0 = a[0] + a[2], e2 = a[0] - a[2], o0 = a[1] + a[3], o2 = a[1] - a[3];
  const Cx<T> e1 = b[0] + turn(b[2]), e3 = b[0] + counter(b[2]);
  const Cx<T> o1 = b[1] + turn(b[3]), o3 = b[1] + counter(b[3]);
  const Cx<T> t1 = times(o1, h, s), t3 = times(o3, -h, s);
  return {e0 + o0, e1 + t1, e2 + turn(o2), e3 + t3, e0 - o0, e1 - t1, e2 + counter(o2), e3 - t3};
}

// The single 8 by 4 x 2 in time: the 4-point transforms Y(c) of the even (c = 0) and the odd
// points (c = 1); Y1(1) and Y3(1) turn as h (Y1 + sign i Y1) and -h (Y3 - sign i Y3), Y2(1) by
// sign i, before the 2-point transforms across c.
template <class T>
std::vector<Cx<T>> single_eight_model(const std::vector<Cx<T>>& x, int sign) {
  const T h = T(0.70710678118654752440L);
  const auto four = [&](Cx<T> a0, Cx<T> a1, Cx<T> a2, Cx<T> a3) {
    return four_point(a0, a1, a2, a3, sign);
  };
  const std::vector<Cx<T>> even = four(x[0], x[2], x[4], x[6]), odd = four(x[1], x[3], x[5], x[7]);
  const Cx<T> w[4] = {odd[0], real_times(h, odd[1] + turned(odd[1], sign)), turned(odd[2], sign),
                      real_times(-h, odd[3] - turned(odd[3], sign))};
  std::vector<Cx<T>> y(8);
  for (int k = 0; k < 4; ++k) y[k] = even[k] + w[k], y[k + 4] = even[k] - w[k];
  return y;
}

// The double 16: by 4 x 4 with twiddle products (AVX2 and AVX), or by 24 real products with its
// outputs formed by their parts (SSE4.2) or by pairs that one turn serves both ways (SSSE3, and
// the split 16 of SSE4.2).
enum class SixteenForm { twiddled, parts, pairs };

template <class T>
std::vector<Cx<T>> sixteen_model(const std::vector<Cx<T>>& x, int sign, SixteenForm form) {
  const T h = T(0.70710678118654752440L), c8 = T(0.92387953251128675613L),
          s8 = T(0.38268343236508977173L);
  const auto turn = [&](Cx<T> z) { return turned(z, sign); };
  const auto counter = [&](Cx<T> z) { return turned(z, -sign); };
  const auto four = [&](Cx<T> a0, Cx<T> a1, Cx<T> a2, Cx<T> a3) {
    return four_point(a0, a1, a2, a3, sign);
  };
  std::vector<Cx<T>> y(16);
  if (form == SixteenForm::twiddled) {
    Cx<T> a[8], b[8], g[4][4];
    for (int j = 0; j < 8; ++j) a[j] = x[j] + x[j + 8], b[j] = x[j] - x[j + 8];
    for (int j = 0; j < 4; ++j) {
      g[0][j] = a[j] + a[j + 4], g[2][j] = a[j] - a[j + 4];
      g[1][j] = b[j] + turn(b[j + 4]), g[3][j] = b[j] + counter(b[j + 4]);
    }
    for (int k = 1; k < 4; ++k) {
      for (int j = 1; j < 4; ++j) {
        const long double angle = 2 * std::numbers::pi_v<long double> * j * k / 16;
        g[k][j] = j * k == 4 ? turn(g[k][j])
                             : times(g[k][j], T(std::cos(angle)), T(sign * std::sin(angle)));
      }
    }
    for (int k = 0; k < 4; ++k) {
      const std::vector<Cx<T>> row = four(g[k][0], g[k][1], g[k][2], g[k][3]);
      for (int m = 0; m < 4; ++m) y[k + 4 * m] = row[m];
    }
    return y;
  }
  Cx<T> a[4], b[4], c[4], e[4], s[4], d[4];
  for (int j = 0; j < 4; ++j) {
    a[j] = x[j] + x[j + 8], b[j] = x[j] - x[j + 8];
    c[j] = x[j + 4] + x[j + 12], e[j] = x[j + 12] - x[j + 4];
    s[j] = a[j] + c[j], d[j] = a[j] - c[j];
  }
  const auto k = [](T factor, Cx<T> z) { return real_times(factor, z); };
  const Cx<T> p1 = k(c8, b[1]) + k(s8, e[1]), q1 = k(c8, e[1]) - k(s8, b[1]);
  const Cx<T> p2 = k(h, b[2]) + k(h, e[2]), q2 = k(h, e[2]) - k(h, b[2]);
  const Cx<T> p3 = k(s8, b[3]) + k(c8, e[3]), q3 = k(s8, e[3]) - k(c8, b[3]);
  const Cx<T> gp = k(h, d[1]) + k(h, d[3]), gm = k(h, d[1]) - k(h, d[3]);
  y[2] = (d[0] + gm) + turn(d[2] + gp), y[14] = (d[0] + gm) + counter(d[2] + gp);
  y[6] = (d[0] - gm) + counter(d[2] - gp), y[10] = (d[0] - gm) + turn(d[2] - gp);
  const Cx<T> l0 = b[0] + p2, l2 = b[0] - p2, m0 = e[0] + q2, m2 = e[0] - q2;
  if (form == SixteenForm::parts) {
    const Cx<T> k0 = s[0] + s[2], k2 = s[0] - s[2], k1 = s[1] + s[3], k3 = s[3] - s[1];
    y[0] = k0 + k1, y[8] = k0 - k1, y[4] = k2 + counter(k3), y[12] = k2 + turn(k3);
    const Cx<T> u = p1 + p3, v = p3 - p1, w = q1 + q3, z = q1 - q3;
    const Cx<T> r[4] = {l0 + u, l2 - z, l2 + z, l0 - u}, i[4] = {m0 + w, v - m2, m2 + v, w - m0};
    for (int m = 0; m < 4; ++m) {
      y[2 * m + 1] = r[m] + counter(i[m]), y[15 - 2 * m] = r[m] + turn(i[m]);
    }
    return y;
  }
  const std::vector<Cx<T>> even = four(s[0], s[1], s[2], s[3]);
  for (int m = 0; m < 4; ++m) y[4 * m] = even[m];
  const auto pair = [&](int low, int high, Cx<T> a, Cx<T> z) {
    y[low] = a - turn(z), y[high] = a + turn(z);
  };
  pair(1, 15, l0 + (p1 + p3), m0 + (q1 + q3));
  pair(9, 7, l0 - (p1 + p3), m0 - (q1 + q3));
  pair(5, 11, l2 + (q1 - q3), m2 - (p1 - p3));
  pair(13, 3, l2 - (q1 - q3), m2 + (p1 - p3));
  return y;
}

template <class T>
void expect_complex_zero_signs(bool split) {
  if (running() == Variant::v1) GTEST_SKIP() << "AVX-512's networks of 8 are its own";
  const auto& table = *primitives::vrx_cdl_dft_table<T>.of(running());
  const bool real_coefficients = running() >= Variant::v4;
  const bool by_frequency = sizeof(T) == 8 && running() == Variant::v6;
  std::mt19937 bits(5);
  // The 16 of SSE2 double, the split 16 of AVX2 and AVX double and the 16 of single precision
  // have no model here.
  const bool sixteen =
      sizeof(T) == 8 && running() != Variant::v6 && !(split && running() < Variant::v4);
  for (const int n : {4, 8, 16}) {
    if (n == 16 && !sixteen) continue;
    const SixteenForm form = running() < Variant::v4              ? SixteenForm::twiddled
                             : running() == Variant::v4 && !split ? SixteenForm::parts
                                                                  : SixteenForm::pairs;
    int reported = 0;
    for (int pattern = 0; pattern < 4096; ++pattern) {
      std::vector<T> x(2 * n);
      for (T& value : x) value = bits() & 1 ? -T(0) : T(0);
      if (pattern % 2) x[bits() % (2 * n)] = T(1);
      std::vector<Cx<T>> z(n);
      for (int j = 0; j < n; ++j) z[j] = {x[2 * j], x[2 * j + 1]};
      for (const int sign : {-1, 1}) {
        const bool in_time = split && n == 8 && sizeof(T) == 8 && running() < Variant::v4;
        const std::vector<Cx<T>> model =
            n == 16                    ? sixteen_model(z, sign, form)
            : in_time                  ? split_eight_model(z, sign, -T(0))
            : n == 8 && sizeof(T) == 4 ? single_eight_model(z, sign)
                                       : complex_model(z, sign, real_coefficients, by_frequency);
        for (const bool scaled : {false, true}) {
          const std::vector<T> y = run_member(table, n - 1, split, sign, half_if<T>(scaled), x);
          std::vector<T> want(2 * n);
          for (int k = 0; k < n; ++k) want[2 * k] = model[k].re, want[2 * k + 1] = model[k].im;
          if (!same_zeros(y, want) && reported++ < 4)
            ADD_FAILURE() << (sizeof(T) == 4 ? "single " : "double ") << (split ? "split " : "")
                          << (sign < 0 ? "forward " : "backward ") << n << (scaled ? " scaled" : "")
                          << "\n in   " << shown(x) << "\n got  " << shown(y) << "\n want "
                          << shown(want);
        }
      }
    }
  }
}

TEST(PowerOfTwoSigns, ComplexZeros) {
  expect_complex_zero_signs<double>(false);
  expect_complex_zero_signs<float>(false);
}

TEST(PowerOfTwoSigns, SplitZeros) {
  expect_complex_zero_signs<double>(true);
  expect_complex_zero_signs<float>(true);
}

}  // namespace
}  // namespace zor::test
