// Scalar models of the transforms' networks, every operation as a network writes it, for the
// signs of their exact zeros: complex values, turns, products and the 4-point transform, the
// inputs that probe them, how a codelet of a table runs on them, and how a result is shown when it
// differs.
#pragma once

#include <cmath>
#include <optional>
#include <string>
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

}  // namespace zor::test
