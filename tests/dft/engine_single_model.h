// A scalar model of the forward radices of the single complex plan-node engine, from their
// description: butterflies of 2, 3, 4, 5 and 7 points, the prime-factor and Cooley-Tukey schemes,
// and Rader's scheme through two (p - 1)-point transforms. Every operation is one float operation,
// rounded; a twiddle product is (A re + B0 im, A im + B1 re) with A = cos, B0 = sin and B1 = -sin
// of the forward angle, the unit (1; 0, 0).
#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace zor::dft::model {

struct C {
  float re;
  float im;
};

using Values = std::vector<C>;

inline C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
inline C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
inline C times_real(float k, C a) { return {k * a.re, k * a.im}; }
inline C minus_i(C a) { return {a.im, -a.re}; }
inline C plus_i(C a) { return {-a.im, a.re}; }

inline float nearest(long double v) { return std::fabs(v) < 1e-15L ? 0.0f : static_cast<float>(v); }

// (A re + B0 im, A im + B1 re), each product rounded, then the sum.
inline C product(C a, float cosine, float b0, float b1) {
  const float p = cosine * a.re, q = b0 * a.im, r = cosine * a.im, s = b1 * a.re;
  return {p + q, r + s};
}

// a W_n^m, W_n = exp(-2 pi i / n), through the twiddle product.
inline C rotate(C a, long long m, long long n) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const long double theta = 2 * pi * static_cast<long double>(m % n) / static_cast<long double>(n);
  const float c = nearest(std::cos(theta)), s = nearest(std::sin(theta));
  return product(a, c, s, s == 0 ? 0.0f : -s);
}

inline Values butterfly(const Values& a) {
  const int n = static_cast<int>(a.size());
  const float r3 = nearest(std::sqrt(3.0L) / 2);
  switch (n) {
    case 2: return {a[0] + a[1], a[0] - a[1]};
    case 3: {
      const C s = a[1] + a[2], d = a[1] - a[2];
      const C h = a[0] - times_real(0.5f, s);
      const C t = minus_i(times_real(r3, d));
      return {a[0] + s, h + t, h - t};
    }
    case 4: {
      const C s02 = a[0] + a[2], d02 = a[0] - a[2], s13 = a[1] + a[3], d13 = a[1] - a[3];
      const C r = minus_i(d13);
      return {s02 + s13, d02 + r, s02 - s13, d02 - r};
    }
    case 5: {
      const long double pi = 3.141592653589793238462643383279502884L;
      const float c = nearest(std::sqrt(5.0L) / 4), s1 = nearest(std::sin(pi / 5)),
                  s2 = nearest(std::sin(2 * pi / 5));
      const C s14 = a[1] + a[4], d14 = a[1] - a[4], s23 = a[2] + a[3], d23 = a[2] - a[3];
      const C T = s14 + s23, D = s14 - s23;
      const C h = a[0] - times_real(0.25f, T);
      const C Dp = times_real(c, D);
      const C hp = h + Dp, hm = h - Dp;
      const C u = times_real(s1, d14) + times_real(-s2, d23);
      const C v = times_real(-s2, d14) - times_real(s1, d23);
      return {a[0] + T, hp + plus_i(v), hm - plus_i(u), hm + plus_i(u), hp - plus_i(v)};
    }
    default: {  // 7
      const long double pi = 3.141592653589793238462643383279502884L;
      const auto c7 = [&](int m) { return nearest(std::cos(2 * pi * (m % 7) / 7)); };
      const auto s7 = [&](int m) { return nearest(std::sin(2 * pi * (m % 7) / 7)); };
      C t[4], u[4];
      for (int j = 1; j <= 3; ++j) {
        t[j] = a[j] + a[7 - j];
        u[j] = a[j] - a[7 - j];
      }
      Values y(7);
      y[0] = a[0] + (t[1] + (t[2] + t[3]));
      for (int k = 1; k <= 3; ++k) {
        const C r = a[0] + (times_real(c7(k), t[1]) +
                            (times_real(c7(2 * k), t[2]) + times_real(c7(3 * k), t[3])));
        const C s =
            times_real(s7(k), u[1]) + (times_real(s7(2 * k), u[2]) + times_real(s7(3 * k), u[3]));
        y[k] = r + minus_i(s);
        y[7 - k] = r - minus_i(s);
      }
      return y;
    }
  }
}

using Method = std::function<Values(const Values&)>;

// PF(N1, N2): x((N2 j1 + N1 j2) mod R) at (j1, j2); the stage over j1 first when `n1_first`.
inline Values prime_factor(const Values& x, int n1, int n2, bool n1_first, const Method& first,
                           const Method& second) {
  const int r = n1 * n2;
  std::vector<Values> grid(n1, Values(n2));
  for (int j1 = 0; j1 < n1; ++j1) {
    for (int j2 = 0; j2 < n2; ++j2) grid[j1][j2] = x[(n2 * j1 + n1 * j2) % r];
  }
  if (n1_first) {
    for (int j2 = 0; j2 < n2; ++j2) {
      Values column(n1);
      for (int j1 = 0; j1 < n1; ++j1) column[j1] = grid[j1][j2];
      column = first(column);
      for (int k1 = 0; k1 < n1; ++k1) grid[k1][j2] = column[k1];
    }
    for (int k1 = 0; k1 < n1; ++k1) grid[k1] = second(grid[k1]);
  } else {
    for (int j1 = 0; j1 < n1; ++j1) grid[j1] = first(grid[j1]);
    for (int k2 = 0; k2 < n2; ++k2) {
      Values column(n1);
      for (int j1 = 0; j1 < n1; ++j1) column[j1] = grid[j1][k2];
      column = second(column);
      for (int k1 = 0; k1 < n1; ++k1) grid[k1][k2] = column[k1];
    }
  }
  Values out(r);
  for (int k = 0; k < r; ++k) out[k] = grid[k % n1][k % n2];
  return out;
}

// CT(N1, N2): N2-point transforms of x(j1 + N1 j2), factors W_R^(j1 k2), N1-point transforms
// over j1 into X(k2 + N2 k1). With `every_product`, every factor of j1 >= 1 is a product, the
// unit and -i included; otherwise k2 = 0 takes none and -i is a turn.
inline Values cooley_tukey(const Values& x, int n1, int n2, bool every_product, const Method& inner,
                           const Method& outer) {
  const int r = n1 * n2;
  std::vector<Values> y(n1);
  for (int j1 = 0; j1 < n1; ++j1) {
    Values f(n2);
    for (int j2 = 0; j2 < n2; ++j2) f[j2] = x[j1 + n1 * j2];
    y[j1] = inner(f);
    for (int k2 = 0; k2 < n2 && j1 > 0; ++k2) {
      const int e = j1 * k2 % r;
      if (every_product) {
        y[j1][k2] = rotate(y[j1][k2], e, r);
      } else if (k2 != 0) {
        y[j1][k2] = 4 * e == r ? minus_i(y[j1][k2]) : rotate(y[j1][k2], e, r);
      }
    }
  }
  Values out(r);
  for (int k2 = 0; k2 < n2; ++k2) {
    Values g(n1);
    for (int j1 = 0; j1 < n1; ++j1) g[j1] = y[j1][k2];
    g = outer(g);
    for (int k1 = 0; k1 < n1; ++k1) out[k2 + n2 * k1] = g[k1];
  }
  return out;
}

inline Values six_by_pairs(const Values& e) {
  return prime_factor(e, 2, 3, true, butterfly, butterfly);
}

inline Values six_by_triples(const Values& e) {
  return prime_factor(e, 3, 2, true, butterfly, butterfly);
}

inline Values ten(const Values& x) { return prime_factor(x, 2, 5, true, butterfly, butterfly); }

inline Values twelve(const Values& x) {
  return cooley_tukey(x, 2, 6, false, six_by_triples, butterfly);
}

inline Values sixteen(const Values& x) {
  return cooley_tukey(x, 4, 4, false, butterfly, butterfly);
}

inline Values eight(const Values& x) { return cooley_tukey(x, 2, 4, false, butterfly, butterfly); }

// Rader: a_n = x(g^n), A = first(a), X0 = x0 + A0, Y = B A with x0 added to Y0, Z = second(Y),
// X(g^m) = Z_m. B_k = (1/N) sum_q W_p^(g^q) exp(2 pi i q k / N): real, imaginary or complex.
inline Values rader(const Values& x, int g, const Method& first, const Method& second) {
  const int p = static_cast<int>(x.size()), n = p - 1;
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<int> powers(n);
  for (int q = 0, v = 1; q < n; ++q, v = v * g % p) powers[q] = v;
  Values a(n);
  for (int q = 0; q < n; ++q) a[q] = x[powers[q]];
  const Values spectrum = first(a);
  Values y(n);
  for (int k = 0; k < n; ++k) {
    std::complex<long double> b = 0;
    for (int q = 0; q < n; ++q) {
      b += std::polar(1.0L, -2 * pi * powers[q] / p) * std::polar(1.0L, 2 * pi * q * k / n);
    }
    b /= n;
    const float re = nearest(b.real()), im = nearest(b.imag());
    if (im == 0) {
      y[k] = times_real(re, spectrum[k]);
    } else if (re == 0) {
      y[k] = {-im * spectrum[k].im, im * spectrum[k].re};
    } else {
      y[k] = product(spectrum[k], re, -im, im);
    }
  }
  y[0] = x[0] + y[0];
  const Values z = second(y);
  Values out(p);
  out[0] = x[0] + spectrum[0];
  for (int m = 0; m < n; ++m) out[powers[m]] = z[m];
  return out;
}

inline Values forward(int radix, const Values& x) {
  switch (radix) {
    case 2:
    case 3:
    case 4: return butterfly(x);
    case 5: return rader(x, 2, butterfly, butterfly);
    case 6: return six_by_pairs(x);
    case 7: return rader(x, 3, six_by_pairs, six_by_triples);
    case 8: return eight(x);
    case 9: return cooley_tukey(x, 3, 3, false, butterfly, butterfly);
    case 10: return ten(x);
    case 11:
      return rader(x, 2, ten, [](const Values& y) {
        const Values low = butterfly({y[0], y[6], y[2], y[8], y[4]});
        const Values high = butterfly({y[5], y[1], y[7], y[3], y[9]});
        Values z(10);
        for (int k = 0; k < 5; ++k) {
          z[2 * k % 10] = low[k] + high[k];
          z[(5 + 2 * k) % 10] = low[k] - high[k];
        }
        return z;
      });
    case 12: return twelve(x);
    case 13:
      return rader(x, 2, twelve, [](const Values& y) {
        Values s(6), d(6);
        for (int k = 0; k < 6; ++k) {
          s[k] = y[k] + y[k + 6];
          d[k] = y[k] - y[k + 6];
          if (k == 3) d[k] = minus_i(d[k]);
          if (k != 0 && k != 3) d[k] = rotate(d[k], k, 12);
        }
        const Values even = six_by_triples(s), odd = six_by_triples(d);
        Values z(12);
        for (int m = 0; m < 6; ++m) {
          z[2 * m] = even[m];
          z[2 * m + 1] = odd[m];
        }
        return z;
      });
    case 14: return prime_factor(x, 2, 7, true, butterfly, butterfly);
    case 15: return prime_factor(x, 3, 5, true, butterfly, butterfly);
    case 16: return sixteen(x);
    case 20: return prime_factor(x, 4, 5, false, butterfly, butterfly);
    case 25: return cooley_tukey(x, 5, 5, true, butterfly, butterfly);
    case 32: return cooley_tukey(x, 2, 16, true, sixteen, butterfly);
    case 64: return cooley_tukey(x, 4, 16, true, sixteen, butterfly);
    default: return cooley_tukey(x, 8, 16, true, sixteen, eight);
  }
}

inline Values complex_of(const std::vector<float>& pairs) {
  Values v(pairs.size() / 2);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = {pairs[2 * k], pairs[2 * k + 1]};
  return v;
}

}  // namespace zor::dft::model
