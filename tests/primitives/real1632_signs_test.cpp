#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "primitives/codelets/tables.h"
#include "tests/primitives/halving_model.h"
#include "tests/primitives/real1632_probe.h"
#include "tests/primitives/single_probe.h"
#include "tests/primitives/zero_sign_models.h"
#include "tests/support/variants.h"

// The signs of the zero outputs of the real 16 and 32, against scalar models of their networks.
namespace zor::test {
namespace {

Variant running() { return zor_serv_processor_variant(); }

template <class T>
T cosine_of(int e, int n) {
  return T(std::cos(2 * std::numbers::pi_v<long double> * e / n));
}
template <class T>
T sine_of(int e, int n) {
  return T(std::sin(2 * std::numbers::pi_v<long double> * e / n));
}

// z rotated by 2 pi e / n, times cos -+ i sin (forward, sign -1, or backward): the four products
// (a cos +- b sin, b cos -+ a sin). At the odd eighths the two products by sqrt(1/2) are taken on
// the sum and the difference of the parts, the other sign a negated product.
template <class T>
Cx<T> rotated(Cx<T> z, int e, int n, int sign) {
  const T h = T(0.70710678118654752440L);
  if (e == 0) return z;
  if (8 * e % n == 0 && 8 * e / n == 2) return turned(z, sign);
  if (8 * e % n == 0) {
    const bool first = 8 * e / n == 1;
    if (sign < 0) {
      return first ? Cx<T>{h * (z.re + z.im), h * (z.im - z.re)}
                   : Cx<T>{h * (z.im - z.re), -(h * (z.re + z.im))};
    }
    return first ? Cx<T>{h * (z.re - z.im), h * (z.re + z.im)}
                 : Cx<T>{-(h * (z.re + z.im)), h * (z.re - z.im)};
  }
  const T c = cosine_of<T>(e, n), s = sine_of<T>(e, n);
  return sign < 0 ? Cx<T>{z.re * c + z.im * s, z.im * c - z.re * s}
                  : Cx<T>{z.re * c - z.im * s, z.im * c + z.re * s};
}

// The rotation by an eighth with the two products first, sqrt(1/2) re and -sqrt(1/2) of the
// negated imaginary part: the sum, and the second minus the first.
template <class T>
Cx<T> eighth_products_first(T re, T negated_im) {
  const T h = T(0.70710678118654752440L);
  const T first = h * re, second = -h * negated_im;
  return {first + second, second - first};
}

template <class T>
Cx<T> conj(Cx<T> z) {
  return {z.re, -z.im};
}

// The forward real 8 of the radix-4 scheme as written out, the upper differences x_(j+6) - x_(j+2).
template <class T>
std::vector<T> radix_four_eight(const std::vector<T>& x) {
  const T h = T(0.70710678118654752440L);
  const T p0 = x[0] + x[4], m0 = x[0] - x[4], q0 = x[6] + x[2], n0 = x[6] - x[2];
  const T p1 = x[1] + x[5], m1 = x[1] - x[5], q1 = x[7] + x[3], n1 = x[7] - x[3];
  const T g = h * (m1 + n1), k = -h * (m1 - n1);
  return {(p0 + q0) + (p1 + q1),
          (p0 + q0) - (p1 + q1),
          m0 + g,
          k + n0,
          p0 - q0,
          q1 - p1,
          m0 - g,
          k - n0};
}

// The forward real 16 and 32 by radix 4 in time: the columns' sums E, differences F and complex
// G = m + i m', m'_j = x_(j+3q) - x_(j+q); E by the real transform of q, G rotated by 2 pi j / n
// and transformed at length q, F_j - i F_(j+q/2) rotated by 4 pi j / n, the eighth with the
// products first, and transformed at length q/2. The first layer times `scale`.
template <class T>
std::vector<T> radix_four_forward(std::vector<T> x, T scale) {
  const int n = int(x.size()), q = n / 4;
  std::vector<T> e(q), f(q);
  std::vector<Cx<T>> g(q);
  for (int j = 0; j < q; ++j) {
    const T p = (x[j] + x[j + 2 * q]) * scale, m = (x[j] - x[j + 2 * q]) * scale;
    const T pp = (x[j + 3 * q] + x[j + q]) * scale, mm = (x[j + 3 * q] - x[j + q]) * scale;
    e[j] = p + pp, f[j] = p - pp, g[j] = {m, mm};
  }
  std::vector<T> y(n);
  const auto store = [&](int bin, Cx<T> value) {
    if (bin < n / 2) {
      y[2 * bin] = value.re, y[2 * bin + 1] = value.im;
    } else {
      y[2 * (n - bin)] = value.re, y[2 * (n - bin) + 1] = -value.im;
    }
  };
  // Bins 0 mod 4.
  if (q == 4) {
    const T s = e[0] + e[2], t = e[3] + e[1];
    y[0] = s + t, y[1] = s - t, y[8] = e[0] - e[2], y[9] = e[3] - e[1];
  } else {
    const std::vector<T> even = radix_four_eight(e);
    y[0] = even[0], y[1] = even[1];
    for (int k = 1; k < 4; ++k) y[8 * k] = even[2 * k], y[8 * k + 1] = even[2 * k + 1];
  }
  // Bins 1 mod 4.
  std::vector<Cx<T>> z(q);
  for (int j = 0; j < q; ++j) z[j] = rotated(g[j], j, n, -1);
  if (q == 4) {
    const std::vector<Cx<T>> v = four_point(z[0], z[1], z[2], z[3], -1);
    for (int k = 0; k < 4; ++k) store(1 + 4 * k, v[k]);
  } else {
    Cx<T> s[4], d[4];
    for (int j = 0; j < 4; ++j) s[j] = z[j] + z[j + 4], d[j] = z[j] - z[j + 4];
    const std::vector<Cx<T>> even = four_point(s[0], s[1], s[2], s[3], -1);
    const Cx<T> p0 = d[0] + turned(d[2], -1), q0 = d[0] - turned(d[2], -1);
    const Cx<T> p1 = rotated(d[1] + turned(d[3], -1), 1, 8, -1);
    const Cx<T> q1 = rotated(d[1] - turned(d[3], -1), 3, 8, -1);
    const Cx<T> odd[4] = {p0 + p1, q0 + q1, p0 - p1, q0 - q1};
    for (int m = 0; m < 4; ++m) store(1 + 8 * m, even[m]), store(5 + 8 * m, odd[m]);
  }
  // Bins 2 mod 4.
  std::vector<Cx<T>> p(q / 2);
  for (int j = 0; j < q / 2; ++j) {
    p[j] = 8 * j == q ? eighth_products_first(f[j], f[j + q / 2])
                      : rotated(Cx<T>{f[j], -f[j + q / 2]}, 2 * j, n, -1);
  }
  if (q == 4) {
    store(2, p[0] + p[1]), store(10, p[0] - p[1]);
  } else {
    const std::vector<Cx<T>> r = four_point(p[0], p[1], p[2], p[3], -1);
    for (int k = 0; k < 4; ++k) store(2 + 8 * k, r[k]);
  }
  return y;
}

template <class T>
struct Spectrum {
  std::vector<T> y;
  int n;
  // X_k + X_(k + n/2) and X_k - X_(k + n/2), 0 < k < n/2 but n/4, from the first layer's values
  // of the lower bin of each pair k, n/2 - k.
  Cx<T> sum(int k, T scale) const {
    if (k > n / 4) return conj(sum(n / 2 - k, scale));
    const int partner = n / 2 - k;
    return {(y[2 * k] + y[2 * partner]) * scale, (y[2 * k + 1] - y[2 * partner + 1]) * scale};
  }
  Cx<T> difference(int k, T scale) const {
    if (k > n / 4) {
      const Cx<T> low = difference(n / 2 - k, scale);
      return {-low.re, low.im};
    }
    const int partner = n / 2 - k;
    return {(y[2 * k] - y[2 * partner]) * scale, (y[2 * k + 1] + y[2 * partner + 1]) * scale};
  }
};

// The backward 16 and 32 as the transpose: the real backward transform T0 of the bins 0 mod 4,
// the inverse transform U of the bins 1 mod 4 rotated back by 2 pi j / n into T1, that of the
// bins 2 mod 4 rotated back by 4 pi j / n into Q, T2 its real parts and the negated imaginary
// ones; then x_j = A + 2 Re T1_j, x_(j+2q) = A - 2 Re T1_j, x_(j+q) = B - 2 Im T1_j and
// x_(j+3q) = B + 2 Im T1_j for A and B the sum and the difference of T0_j and T2_j.
template <class T>
std::vector<T> radix_four_backward(const std::vector<T>& y, T scale) {
  const int n = int(y.size()), q = n / 4;
  const Spectrum<T> spectrum{y, n};
  const T r2 = T(1.41421356237309504880L);
  const T big_p = (y[0] + y[1]) * scale, big_q = (y[0] - y[1]) * scale;
  const T e = (y[n / 2] + y[n / 2]) * scale, f = (y[n / 2 + 1] + y[n / 2 + 1]) * scale;
  std::vector<T> t0(q), t2(q);
  if (q == 4) {
    t0 = {big_p + e, big_q - f, big_p - e, big_q + f};
  } else {
    const Cx<T> s = spectrum.sum(4, scale), d = spectrum.difference(4, scale);
    const T a = big_p + e, b = big_p - e, c = big_q - f, k = big_q + f;
    const T u = r2 * (d.re - d.im), v = r2 * (d.re + d.im);
    t0 = {a + 2 * s.re, c + u, b - 2 * s.im, k - v, a - 2 * s.re, c - u, b + 2 * s.im, k + v};
  }
  std::vector<Cx<T>> r(q / 2);
  if (q == 4) {
    r = {spectrum.sum(2, scale), spectrum.difference(2, scale)};
  } else {
    // The inverse 4-point transform of the bins 2, 10 and their partners 18, 26.
    const Cx<T> s2 = spectrum.sum(2, scale), s10 = spectrum.sum(10, scale);
    const Cx<T> d2 = spectrum.difference(2, scale), d10 = spectrum.difference(10, scale);
    r = {s2 + s10, d2 + turned(d10, 1), s2 - s10, d2 - turned(d10, 1)};
  }
  for (int j = 0; j < q / 2; ++j) {
    const Cx<T> value = rotated(r[j], 2 * j, n, 1);
    t2[j] = 2 * value.re, t2[j + q / 2] = -(2 * value.im);
  }
  std::vector<Cx<T>> u(q);
  if (q == 4) {
    const Cx<T> s1 = spectrum.sum(1, scale), s5 = spectrum.sum(5, scale);
    const Cx<T> d1 = spectrum.difference(1, scale), d5 = spectrum.difference(5, scale);
    u = {s1 + s5, d1 + turned(d5, 1), s1 - s5, d1 - turned(d5, 1)};
  } else {
    Cx<T> s[4], d[4];
    for (int k = 0; k < 4; ++k) {
      s[k] = spectrum.sum(1 + 4 * k, scale);
      d[k] = rotated(spectrum.difference(1 + 4 * k, scale), k, 8, 1);
    }
    const std::vector<Cx<T>> even = four_point(s[0], s[1], s[2], s[3], 1);
    const std::vector<Cx<T>> odd = four_point(d[0], d[1], d[2], d[3], 1);
    for (int m = 0; m < 4; ++m) u[2 * m] = even[m], u[2 * m + 1] = odd[m];
  }
  std::vector<T> x(n);
  for (int j = 0; j < q; ++j) {
    const Cx<T> t1 = rotated(u[j], j, n, 1);
    const T a = t0[j] + t2[j], b = t0[j] - t2[j];
    x[j] = a + 2 * t1.re, x[j + 2 * q] = a - 2 * t1.re;
    x[j + q] = b - 2 * t1.im, x[j + 3 * q] = b + 2 * t1.im;
  }
  return x;
}

// Zeros of mixed signs, half of them with an impulse among them, and signals whose terms cancel:
// constant, alternating, and an impulse at x_0 among signed zeros.
template <class T>
std::vector<std::vector<T>> mixed_probes(int n) {
  std::mt19937 bits(7);
  std::vector<std::vector<T>> inputs;
  for (int pattern = 0; pattern < 3072; ++pattern) {
    std::vector<T> x(n);
    for (T& value : x) value = bits() & 1 ? -T(0) : T(0);
    if (pattern % 3 == 1) x[bits() % n] = T(1);
    if (pattern % 3 == 2) x[0] = T(1);
    inputs.push_back(x);
  }
  for (const T sign : {T(1), T(-1)}) {
    std::vector<T> constant(n, sign), alternating(n);
    for (int j = 0; j < n; ++j) alternating[j] = j % 2 ? -sign : sign;
    inputs.push_back(constant);
    inputs.push_back(alternating);
  }
  return inputs;
}

using Model = std::vector<float> (*)(const std::vector<float>&, float, bool);

// `head_in_destination`: the backward 32 reads X_0 and X_16 from dst[0] and dst[1].
void expect_real_zero_signs(const primitives::VrxCdlFftTable<float>& table, Model model,
                            const std::string& name, bool head_in_destination = false,
                            bool forward_only = false) {
  for (const int order : {4, 5}) {
    const int n = 1 << order;
    for (const bool forward : {true, false}) {
      if (!forward && forward_only) continue;
      for (const bool scaled : {false, true}) {
        int reported = 0;
        for (const std::vector<float>& x : mixed_probes<float>(n)) {
          const std::vector<float> want = model(x, scaled ? 0.5f : 1.0f, forward);
          std::vector<float> y(n);
          if (!forward && n == 32 && head_in_destination) y[0] = x[0], y[1] = x[1];
          if (forward && scaled) table.real_fwd_scaled[order](x.data(), y.data(), 0.5f);
          if (forward && !scaled) table.real_fwd[order](x.data(), y.data());
          if (!forward && scaled) table.real_bwd_scaled[order](x.data(), y.data(), 0.5f);
          if (!forward && !scaled) table.real_bwd[order](x.data(), y.data());
          if (!same_zeros(y, want) && reported++ < 2)
            ADD_FAILURE() << name << (forward ? " forward " : " backward ") << n
                          << (scaled ? " scaled" : "") << "\n in   " << shown(x) << "\n got  "
                          << shown(y) << "\n want " << shown(want);
        }
      }
    }
  }
}

std::vector<float> radix_four(const std::vector<float>& x, float scale, bool forward) {
  return forward ? radix_four_forward(x, scale) : radix_four_backward(x, scale);
}

// AVX2, AVX and SSE4.2 single.
TEST(RealSixteenThirtyTwoSigns, SingleByRadixFour) {
  if (running() < Variant::v2 || running() > Variant::v4) GTEST_SKIP() << "another network";
  expect_real_zero_signs(*primitives::vrx_cdl_fft_table<float>.of(running()), radix_four, "single");
}

// The forward real transform of double precision by split radix in frequency: a_j and b_j, the
// even bins the transform of a, the odd ones the complex transform of length n/4 of
// (b_j - i b_(j+n/4)) w^j, by radix 2 with every difference turned (SSE2) or by split radix
// (SSSE3). The eighth turns by h (b_j - b_(j+n/4)) and -h (b_j + b_(j+n/4)) where
// `eighth_by_differences`, otherwise by the sum and the difference of the parts.
template <class T>
std::vector<T> split_radix_forward(const std::vector<T>& x, T scale, bool eighth_by_differences,
                                   bool split_radix) {
  const int n = int(x.size()), q = n / 4;
  const T h = T(0.70710678118654752440L);
  std::vector<T> a(n / 2), b(n / 2);
  for (int j = 0; j < n / 2; ++j) a[j] = (x[j] + x[j + n / 2]) * scale;
  for (int j = 0; j < n / 2; ++j) b[j] = (x[j] - x[j + n / 2]) * scale;
  if (n == 8) {
    const T p = h * (b[1] - b[3]), r = -h * (b[1] + b[3]);
    const T e = a[0] + a[2], f = a[1] + a[3];
    return {e + f, e - f, b[0] + p, r - b[2], a[0] - a[2], a[3] - a[1], b[0] - p, b[2] + r};
  }
  const std::vector<T> even = split_radix_forward(a, T(1), eighth_by_differences, split_radix);
  std::vector<T> y(n);
  y[0] = even[0], y[1] = even[1];
  for (int k = 1; k < n / 4; ++k) y[4 * k] = even[2 * k], y[4 * k + 1] = even[2 * k + 1];
  std::vector<Cx<T>> z(q);
  for (int j = 0; j < q; ++j) {
    z[j] = 8 * j == n && eighth_by_differences
               ? Cx<T>{h * (b[j] - b[j + q]), -h * (b[j] + b[j + q])}
               : rotated(Cx<T>{b[j], -b[j + q]}, j, n, -1);
  }
  std::vector<Cx<T>> bins(q);
  if (q == 4) {
    bins = four_point(z[0], z[1], z[2], z[3], -1);
  } else {
    Cx<T> s[4], t[4];
    for (int j = 0; j < 4; ++j) s[j] = z[j] + z[j + 4], t[j] = z[j] - z[j + 4];
    const std::vector<Cx<T>> sums = four_point(s[0], s[1], s[2], s[3], -1);
    for (int m = 0; m < 4; ++m) bins[2 * m] = sums[m];
    if (split_radix) {
      const Cx<T> p0 = t[0] + turned(t[2], -1), q0 = t[0] - turned(t[2], -1);
      const Cx<T> p1 = rotated(t[1] + turned(t[3], -1), 1, 8, -1);
      const Cx<T> q1 = rotated(t[1] - turned(t[3], -1), 3, 8, -1);
      bins[1] = p0 + p1, bins[5] = p0 - p1, bins[3] = q0 + q1, bins[7] = q0 - q1;
    } else {
      for (int j = 0; j < 4; ++j) t[j] = rotated(t[j], j, 8, -1);
      const std::vector<Cx<T>> odd = four_point(t[0], t[1], t[2], t[3], -1);
      for (int m = 0; m < 4; ++m) bins[2 * m + 1] = odd[m];
    }
  }
  for (int m = 0; m < q; ++m) {
    const int bin = 4 * m + 1;
    if (bin < n / 2) {
      y[2 * bin] = bins[m].re, y[2 * bin + 1] = bins[m].im;
    } else {
      y[2 * (n - bin)] = bins[m].re, y[2 * (n - bin) + 1] = -bins[m].im;
    }
  }
  return y;
}

// The backward transform by split radix on the spectrum side, h_0 ... h_(L/2) Hermitian: the sums
// A_k = h_k + conj(h_(L/2-k)) and differences d_k = h_k - conj(h_(L/2-k)), with 2 Im h_(L/4),
// times the scale; x_(2m) the transform of A (of 32, by one radix-2 step into A' and B'), x_(4m+1)
// and x_(4m+3) those of G_k = (d_k + i e_k) W^k and H_k = (d_k - i e_k) W^(3k), e_k =
// -conj(d_(L/4-k)), their last entries sqrt(2) (Re d - Im d) and -sqrt(2) (Re d + Im d).
template <class T>
std::vector<T> hermitian_backward(const std::vector<Cx<T>>& h, T scale, bool whole) {
  const int l = 2 * (int(h.size()) - 1), quarter = l / 4, eighth = l / 8;
  if (l == 2) return {h[0].re + h[1].re, h[0].re - h[1].re};
  const T r2 = T(1.41421356237309504880L);
  std::vector<Cx<T>> sums(quarter + 1), differences(quarter);
  sums[0] = {(h[0].re + h[l / 2].re) * scale, 0};
  differences[0] = {(h[0].re - h[l / 2].re) * scale, 0};
  sums[quarter] = {(h[quarter].re + h[quarter].re) * scale, 0};
  const T middle = (h[quarter].im + h[quarter].im) * scale;
  for (int k = 1; k < quarter; ++k) {
    const Cx<T> low = h[k], high = h[l / 2 - k];
    sums[k] = {(low.re + high.re) * scale, (low.im - high.im) * scale};
    differences[k] = {(low.re - high.re) * scale, (low.im + high.im) * scale};
  }
  const T d0 = differences[0].re;
  if (l == 4) return {sums[0].re + sums[1].re, d0 - middle, sums[0].re - sums[1].re, d0 + middle};
  std::vector<T> x(l);
  if (whole && l == 32) {
    std::vector<Cx<T>> plus(5), minus(5);
    for (int k = 0; k <= 4; ++k) {
      const Cx<T> a = sums[k], b = sums[8 - k];
      plus[k] = k == 0 || k == 4 ? Cx<T>{a.re + b.re, 0} : Cx<T>{a.re + b.re, a.im - b.im};
      const Cx<T> d = {a.re - b.re, a.im + b.im};
      minus[k] = k == 0   ? Cx<T>{d.re, 0}
                 : k == 4 ? Cx<T>{-(sums[4].im + sums[4].im), 0}
                          : rotated(d, k, 16, 1);
    }
    const std::vector<T> zero = hermitian_backward(plus, T(1), false);
    const std::vector<T> two = hermitian_backward(minus, T(1), false);
    for (int m = 0; m < 8; ++m) x[4 * m] = zero[m], x[4 * m + 2] = two[m];
  } else {
    const std::vector<T> even = hermitian_backward(sums, T(1), false);
    for (int m = 0; m < l / 2; ++m) x[2 * m] = even[m];
  }
  std::vector<Cx<T>> g(eighth + 1), k3(eighth + 1);
  g[0] = {d0 - middle, 0}, k3[0] = {d0 + middle, 0};
  for (int k = 1; k < eighth; ++k) {
    const Cx<T> d = differences[k], p = differences[quarter - k];
    g[k] = rotated(Cx<T>{d.re - p.im, d.im - p.re}, k, l, 1);
    k3[k] = rotated(Cx<T>{d.re + p.im, d.im + p.re}, 3 * k, l, 1);
  }
  const Cx<T> d = differences[eighth];
  g[eighth] = {r2 * (d.re - d.im), 0}, k3[eighth] = {-(r2 * (d.re + d.im)), 0};
  const std::vector<T> one = hermitian_backward(g, T(1), false);
  const std::vector<T> three = hermitian_backward(k3, T(1), false);
  for (int m = 0; m < l / 4; ++m) x[4 * m + 1] = one[m], x[4 * m + 3] = three[m];
  return x;
}

// SSSE3 double, backward.
TEST(RealSixteenThirtyTwoSigns, DoubleBackwardBySplitRadix) {
  if (running() != Variant::v5) GTEST_SKIP() << "the zero signs of 16 and 32 are free";
  const auto& table = *primitives::vrx_cdl_fft_table<double>.of(running());
  for (const int order : {4, 5}) {
    const int n = 1 << order;
    for (const bool scaled : {false, true}) {
      int reported = 0;
      for (const std::vector<double>& x : mixed_probes<double>(n)) {
        std::vector<Cx<double>> spectrum(n / 2 + 1);
        spectrum[0] = {x[0], 0}, spectrum[n / 2] = {x[1], 0};
        for (int k = 1; k < n / 2; ++k) spectrum[k] = {x[2 * k], x[2 * k + 1]};
        const std::vector<double> want = hermitian_backward(spectrum, scaled ? 0.5 : 1.0, true);
        std::vector<double> y(n);
        if (scaled) table.real_bwd_scaled[order](x.data(), y.data(), 0.5);
        if (!scaled) table.real_bwd[order](x.data(), y.data());
        if (!same_zeros(y, want) && reported++ < 2)
          ADD_FAILURE() << "double backward " << n << (scaled ? " scaled" : "") << "\n in   "
                        << shown(x) << "\n got  " << shown(y) << "\n want " << shown(want);
      }
    }
  }
}

// SSSE3 and SSE2 double, forward: SSE2 turns the eighth by the first-pass values.
TEST(RealSixteenThirtyTwoSigns, DoubleBySplitRadix) {
  if (running() < Variant::v5) GTEST_SKIP() << "the zero signs of 16 and 32 are free";
  const auto& table = *primitives::vrx_cdl_fft_table<double>.of(running());
  const bool sse2 = running() == Variant::v6;
  for (const int order : {4, 5}) {
    const int n = 1 << order;
    for (const bool scaled : {false, true}) {
      int reported = 0;
      for (const std::vector<double>& x : mixed_probes<double>(n)) {
        const std::vector<double> want = split_radix_forward(x, scaled ? 0.5 : 1.0, sse2, !sse2);
        std::vector<double> y(n);
        if (scaled) table.real_fwd_scaled[order](x.data(), y.data(), 0.5);
        if (!scaled) table.real_fwd[order](x.data(), y.data());
        if (!same_zeros(y, want) && reported++ < 2)
          ADD_FAILURE() << "double forward " << n << (scaled ? " scaled" : "") << "\n in   "
                        << shown(x) << "\n got  " << shown(y) << "\n want " << shown(want);
      }
    }
  }
}

// A complex value of SSE2 single's network whose real or imaginary part may be absent, as where a
// real value passes through a turn by -i: a sum with an absent part is the other part, a
// difference its negation.
struct Partial {
  float re = 0, im = 0;
  bool has_re = true, has_im = true;
};

float part_sum(float a, bool has_a, float b, bool has_b, bool subtract) {
  if (!has_b) return a;
  if (!has_a) return subtract ? -b : b;
  return subtract ? a - b : a + b;
}

Partial operator+(Partial a, Partial b) {
  return {part_sum(a.re, a.has_re, b.re, b.has_re, false),
          part_sum(a.im, a.has_im, b.im, b.has_im, false), a.has_re || b.has_re,
          a.has_im || b.has_im};
}
Partial operator-(Partial a, Partial b) {
  return {part_sum(a.re, a.has_re, b.re, b.has_re, true),
          part_sum(a.im, a.has_im, b.im, b.has_im, true), a.has_re || b.has_re,
          a.has_im || b.has_im};
}
// Times -i: the parts exchanged, the new imaginary one negated.
Partial minus_i(Partial z) { return {z.im, -z.re, z.has_im, z.has_re}; }

// Outputs 0 and 1 of the 4-point transform: (a0 + a2) + (a1 + a3), (a0 - a2) - i (a1 - a3).
std::pair<Partial, Partial> first_two(Partial a0, Partial a1, Partial a2, Partial a3) {
  return {(a0 + a2) + (a1 + a3), (a0 - a2) + minus_i(a1 - a3)};
}

// A real value times w^e, w = exp(-2 pi i / n): (cos y, -sin y) by the stored constants, one part
// at the quarter turn.
Partial real_twiddled(float y, int e, int n) {
  if (e == 0) return {y, 0, true, false};
  if (4 * e == n) return {0, -y, false, true};
  return {cosine_of<float>(e, n) * y, -sine_of<float>(e, n) * y};
}

// SSE2 single's forward 16 and 32 by 4 x M: the real 4-point transforms of the columns j, Y0, Y2
// real and Y1 = d0 - i d1; Y1 w^j and Y2 w^(2j); then the M-point transforms of the three
// columns, every one of 8 points by its sums and its differences times w8^j, the eighths by the
// sum and the difference of the parts, the real 8 of Y0 by the 4-point transforms of its sums
// and of its differences times w8^j.
std::vector<float> four_by_columns(const std::vector<float>& x, float scale, bool forward) {
  if (!forward) return {};
  const int n = int(x.size()), m = n / 4;
  const float h = 0.70710678118654752440f;
  std::vector<float> y0(m), y2(m);
  std::vector<Cx<float>> y1(m);
  for (int j = 0; j < m; ++j) {
    const float s0 = (x[j] + x[j + 2 * m]) * scale, d0 = (x[j] - x[j + 2 * m]) * scale;
    const float s1 = (x[j + m] + x[j + 3 * m]) * scale, d1 = (x[j + m] - x[j + 3 * m]) * scale;
    y0[j] = s0 + s1, y2[j] = s0 - s1, y1[j] = {d0, -d1};
  }
  std::vector<float> out(n);
  const auto store = [&](int bin, Partial z) {
    if (bin < n / 2) {
      out[2 * bin] = z.re, out[2 * bin + 1] = z.im;
    } else {
      out[2 * (n - bin)] = z.re, out[2 * (n - bin) + 1] = -z.im;
    }
  };
  const auto full = [](Cx<float> z) { return Partial{z.re, z.im}; };
  const auto real = [](float v) { return Partial{v, 0, true, false}; };
  // Column 1.
  std::vector<Cx<float>> t(m);
  for (int j = 0; j < m; ++j) t[j] = rotated(y1[j], j, n, -1);
  std::vector<Cx<float>> bins(m);
  if (m == 4) {
    bins = four_point(t[0], t[1], t[2], t[3], -1);
  } else {
    Cx<float> a[4], b[4];
    for (int j = 0; j < 4; ++j) a[j] = t[j] + t[j + 4], b[j] = rotated(t[j] - t[j + 4], j, 8, -1);
    const std::vector<Cx<float>> even = four_point(a[0], a[1], a[2], a[3], -1);
    const std::vector<Cx<float>> odd = four_point(b[0], b[1], b[2], b[3], -1);
    for (int k = 0; k < 4; ++k) bins[2 * k] = even[k], bins[2 * k + 1] = odd[k];
  }
  for (int k = 0; k < m; ++k) store(1 + 4 * k, full(bins[k]));
  // Column 0.
  if (m == 4) {
    const auto [zero, one] = first_two(real(y0[0]), real(y0[1]), real(y0[2]), real(y0[3]));
    out[0] = zero.re, out[1] = (y0[0] + y0[2]) - (y0[1] + y0[3]);
    store(4, one);
  } else {
    float a[4], b[4];
    for (int j = 0; j < 4; ++j) a[j] = y0[j] + y0[j + 4], b[j] = y0[j] - y0[j + 4];
    const auto [zero, one] = first_two(real(a[0]), real(a[1]), real(a[2]), real(a[3]));
    out[0] = zero.re, out[1] = (a[0] + a[2]) - (a[1] + a[3]);
    store(8, one);
    const Partial c1 = {h * b[1], -h * b[1]}, c3 = {-h * b[3], -h * b[3]};
    const auto [four, twelve] = first_two(real(b[0]), c1, minus_i(real(b[2])), c3);
    store(4, four), store(12, twelve);
  }
  // Column 2.
  std::vector<Partial> p(m);
  for (int j = 0; j < m; ++j) p[j] = real_twiddled(y2[j], 2 * j, n);
  if (m == 4) {
    const auto [two, six] = first_two(p[0], p[1], p[2], p[3]);
    store(2, two), store(6, six);
  } else {
    Partial a[4], b[4];
    for (int j = 0; j < 4; ++j) {
      a[j] = p[j] + p[j + 4];
      const Partial d = p[j] - p[j + 4];
      b[j] = full(rotated(Cx<float>{d.re, d.im}, j, 8, -1));
    }
    const auto [two, ten] = first_two(a[0], a[1], a[2], a[3]);
    const auto [six, fourteen] = first_two(b[0], b[1], b[2], b[3]);
    store(2, two), store(10, ten), store(6, six), store(14, fourteen);
  }
  return out;
}

// SSE2 single, forward; its backward leaves the order of its sums free.
TEST(RealSixteenThirtyTwoSigns, SingleByColumns) {
  if (running() != Variant::v6) GTEST_SKIP() << "another network";
  expect_real_zero_signs(*primitives::vrx_cdl_fft_table<float>.of(running()), four_by_columns,
                         "single", false, true);
}

// AVX-512's real 16 and 32 backward by halving: forward, its 16 is HalvingModel's.
float fused(float a, float b, float c) { return std::fma(a, b, c); }

// The odd parts O and the outputs from E: doubled where they come so.
void halving_outputs(std::vector<float>& x, const std::vector<float>& e, const float* o,
                     const bool* doubled, const bool* negated) {
  const int half = int(e.size());
  for (int m = 0; m < half; ++m) {
    if (doubled[m]) {
      x[m] = e[m] + o[m], x[m + half] = e[m] - o[m];
    } else if (negated[m]) {
      x[m] = e[m] - (o[m] + o[m]), x[m + half] = fused(2, o[m], e[m]);
    } else {
      x[m] = fused(2, o[m], e[m]), x[m + half] = e[m] - (o[m] + o[m]);
    }
  }
}

std::vector<float> halving_backward(const std::vector<float>& y, float scale) {
  const int n = int(y.size());
  const bool scaled = scale != 1;
  const auto pair = [&](float v, float w) { return (v + w) * scale; };
  const auto apart = [&](float v, float w) { return (v - w) * scale; };
  if (n == 4) {
    const float p = pair(y[0], y[1]), q = apart(y[0], y[1]);
    if (scaled) {
      const float re = (y[2] + y[2]) * scale, im = (y[3] + y[3]) * scale;
      return {p + re, q - im, p - re, q + im};
    }
    return {fused(2, y[2], p), q - (y[3] + y[3]), p - (y[2] + y[2]), fused(2, y[3], q)};
  }
  std::vector<float> even(n / 2), odd(n / 2);
  even[0] = y[0], even[1] = y[1];
  for (int k = 1; k < n / 4; ++k) {
    even[2 * k] = y[4 * k], even[2 * k + 1] = y[4 * k + 1];
    odd[2 * k - 2] = y[4 * k - 2], odd[2 * k - 1] = y[4 * k - 1];
  }
  odd[n / 2 - 2] = y[n - 2], odd[n / 2 - 1] = y[n - 1];
  const std::vector<float> e = halving_backward(even, scale);
  const auto re = [&](int k) { return odd[k - 1]; };
  const auto im = [&](int k) { return odd[k]; };
  std::vector<float> x(n);
  const float r2 = 1.41421356237309504880f, h = 0.70710678118654752440f;
  if (n == 8) {
    const float a = pair(re(1), re(3)), b = apart(re(1), re(3));
    const float p = pair(im(1), im(3)), q = apart(im(1), im(3));
    const float o[] = {a, (b - p) * r2, q, (b + p) * -r2};
    const bool doubled[] = {false, true, false, true}, negated[] = {false, false, true, false};
    halving_outputs(x, e, o, doubled, negated);
    return x;
  }
  const float c = cosine_of<float>(1, 16), s = sine_of<float>(1, 16);
  const float g1 = pair(re(1), re(7)), g2 = pair(re(3), re(5)), g3 = apart(re(1), re(7));
  const float g4 = apart(re(5), re(3)), g5 = pair(im(1), im(7)), g6 = pair(im(3), im(5));
  const float g7 = apart(im(1), im(7)), g8 = apart(im(5), im(3));
  const float y1 = g3 - g6, y2 = g5 + g4, y3 = g6 + g3, y4 = g5 - g4, y5 = g1 - g2, y6 = g7 - g8;
  const float o[] = {g1 + g2,    fused(c, y1, -(s * y2)), h * (y5 - y6),  fused(s, y3, -(c * y4)),
                     -(g7 + g8), -fused(c, y2, s * y1),   -h * (y5 + y6), -fused(s, y4, c * y3)};
  const bool none[8] = {};
  halving_outputs(x, e, o, none, none);
  return x;
}

// AVX-512's real 32 by the complex 16 of z_j = x_(2j) + i x_(2j+1), whose transform the probe's
// own complex 16 gives: X_k = conj(Z_(16-k)) + G_k and X_(16-k) = conj(Z_k - G_k), D_k = Z_k -
// conj(Z_(16-k)) and G_k = P_k D_k fused onto -i Q_k D_k; backward Z_k = S_k + E_k and
// Z_(16-k) = conj(S_k - E_k), S_k and D_k the sum and the difference of X_k and conj(X_(16-k)),
// E_k = (-s Re D - c Im D, -s Im D + c Re D) with the products by -s fused. X_8 and Z_8 come from
// the second formula.
std::vector<float> half_complex(const std::vector<float>& x, float scale, bool forward) {
  const auto& complex = *single_probe.of(running());
  const auto angle = [](int k) {
    return k == 8 ? std::pair<float, float>{0.0f, 1.0f}
                  : std::pair<float, float>{cosine_of<float>(k, 32), sine_of<float>(k, 32)};
  };
  std::vector<Cx<float>> z(16);
  std::vector<float> y(32);
  if (forward) {
    std::vector<float> transformed(32);
    complex.complex_fwd[4](x.data(), transformed.data());
    for (int j = 0; j < 16; ++j)
      z[j] = {transformed[2 * j] * scale, transformed[2 * j + 1] * scale};
    std::vector<Cx<float>> bins(16);
    for (int k = 1; k <= 8; ++k) {
      const auto [c, s] = angle(k);
      const float p = 0.5f * (1.0f - s), q = 0.5f * c;
      const Cx<float> partner = conj(z[16 - k]), d = z[k] - partner;
      const Cx<float> g = {fused(p, d.re, q * d.im), fused(p, d.im, -q * d.re)};
      bins[k] = partner + g;
      bins[16 - k] = conj(z[k] - g);
    }
    y[0] = z[0].re + z[0].im, y[1] = z[0].re - z[0].im;
    for (int k = 1; k < 16; ++k) y[2 * k] = bins[k].re, y[2 * k + 1] = bins[k].im;
    return y;
  }
  const auto bin = [&](int k) { return Cx<float>{x[2 * k], x[2 * k + 1]}; };
  z[0] = {x[0] + x[1], x[0] - x[1]};
  for (int k = 1; k <= 8; ++k) {
    const auto [c, s] = angle(k);
    const Cx<float> partner = conj(bin(16 - k)), sum = bin(k) + partner, d = bin(k) - partner;
    const Cx<float> e = {fused(-s, d.re, -(c * d.im)), fused(-s, d.im, c * d.re)};
    z[k] = sum + e;
    z[16 - k] = conj(sum - e);
  }
  std::vector<float> values(32);
  for (int j = 0; j < 16; ++j) values[2 * j] = z[j].re, values[2 * j + 1] = z[j].im;
  complex.complex_bwd[4](values.data(), y.data());
  for (float& value : y) value *= scale;
  return y;
}

std::vector<float> avx512_model(const std::vector<float>& x, float scale, bool forward) {
  if (x.size() == 32) return half_complex(x, scale, forward);
  // The forward 16 multiplies by the scale however it is called: a product by 1 is exact.
  return forward ? HalvingModel{scale, true}.forward16(x) : halving_backward(x, scale);
}

// AVX-512's networks through the probe, where the variant fuses.
TEST(RealSixteenThirtyTwoSigns, Avx512Single) {
  if (running() != Variant::v2) GTEST_SKIP() << "AVX-512's networks run fused on AVX2";
  expect_real_zero_signs(*real_single_probe.of(running()), avx512_model, "AVX-512 single", true);
}

}  // namespace
}  // namespace zor::test
