// Scalar models of the transforms' networks, every operation as a network writes it, for the
// signs of their exact zeros: complex values, turns, products and the 4-point transform, the
// inputs that probe them, and how a result is shown when it differs.
#pragma once

#include <cmath>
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

// Whether every exact zero of `want` is the same zero in `got`; the other values are not compared.
template <class T>
bool same_zeros(const std::vector<T>& got, const std::vector<T>& want) {
  for (std::size_t k = 0; k < want.size(); ++k)
    if (want[k] == 0 && (got[k] != 0 || std::signbit(got[k]) != std::signbit(want[k])))
      return false;
  return true;
}

}  // namespace zor::test
