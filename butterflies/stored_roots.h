// Roots of unity of any order, at compile time, and the sets of them that a family stores.
//
// cos(2 pi m / M) and sin(2 pi m / M) are found from the angle reduced exactly, in integers, to the
// first octant, where the series converge in a few terms of long double; rounded to double they
// give the nearest value. A family whose stored constants stand a few units off lists them in an
// override table, which takes precedence.
#pragma once

#include <array>

#include "butterflies/roots.h"

namespace zor::butterflies {
// Constant folding may leave these out of line: each variant keeps its own copy.
inline namespace ZOR_VARIANT {

namespace detail {

// sin x and cos x for 0 <= x <= pi/4.
constexpr Angle<long double> octant_sine_cosine(long double x) {
  const long double square = x * x;
  long double sine = 0, cosine = 0;
  long double sine_term = x, cosine_term = 1;
  for (int n = 1; n <= 30; n += 2) {
    sine += sine_term;
    cosine += cosine_term;
    sine_term *= -square / ((n + 1) * (n + 2));
    cosine_term *= -square / (n * (n + 1));
  }
  return {cosine, sine};
}

}  // namespace detail

// exp(2 pi i m / M) in long double, m of any sign.
constexpr Angle<long double> long_root_of_unity(long long m, long long M) {
  constexpr long double pi = 3.14159265358979323846264338327950288L;
  const long long e = (m % M + M) % M;
  const long long quadrant = 4 * e / M;
  long long within = 4 * e - quadrant * M;  // in quarter turns times M, below M
  const bool upper = 2 * within > M;        // beyond the octant: the complement
  if (upper) within = M - within;
  const Angle<long double> octant =
      detail::octant_sine_cosine(pi * static_cast<long double>(within) / (2.0L * M));
  const long double c = upper ? octant.sine : octant.cosine;
  const long double s = upper ? octant.cosine : octant.sine;
  // 0 - x rather than -x: a zero stays positive.
  switch (quadrant) {
    case 0: return {c, s};
    case 1: return {0 - s, c};
    case 2: return {0 - c, 0 - s};
    default: return {s, 0 - c};
  }
}

// The same as the nearest doubles.
constexpr Angle<double> root_of_unity(long long m, long long M) {
  const Angle<long double> root = long_root_of_unity(m, M);
  return {static_cast<double>(root.cosine), static_cast<double>(root.sine)};
}

// A stored constant that is not the nearest value: wherever the magnitude of a cosine or sine is
// that of `nearest`, the family stores the magnitude of `stored` instead. The same real number has
// one nearest double, so an entry serves every angle that has that constant, as a cosine or as a
// sine.
struct RootOverride {
  double nearest;
  double stored;
};

// exp(2 pi i m / M) as the family stores it.
template <const auto& Overrides>
constexpr Angle<double> stored_root(long long m, long long M) {
  const auto stored = [](double value) {
    const bool negative = value < 0;
    const double magnitude = negative ? 0 - value : value;
    for (const RootOverride& o : Overrides) {
      if ((o.nearest < 0 ? 0 - o.nearest : o.nearest) == magnitude) {
        const double stored = o.stored < 0 ? 0 - o.stored : o.stored;
        return negative ? 0 - stored : stored;
      }
    }
    return value;
  };
  const Angle<double> nearest = root_of_unity(m, M);
  return {stored(nearest.cosine), stored(nearest.sine)};
}

inline constexpr RootOverride no_overrides[1] = {{-1, -1}};

// The roots of a prime's symmetric pairs, cos and sin of 2 pi r / P at r = 0 ... (P - 1) / 2, as
// the sets of roots.h lay them out.
template <const auto& Overrides, int P>
struct StoredPrimeRoots {
  static constexpr auto cosine = [] {
    std::array<double, P / 2 + 1> values{};
    for (int r = 0; r <= P / 2; ++r) values[r] = stored_root<Overrides>(r, P).cosine;
    return values;
  }();
  static constexpr auto sine = [] {
    std::array<double, P / 2 + 1> values{};
    for (int r = 0; r <= P / 2; ++r) values[r] = stored_root<Overrides>(r, P).sine;
    return values;
  }();
};

// A family's roots: of any order, and of its primes' symmetric pairs.
template <const auto& Overrides>
struct StoredRoots {
  template <int P>
  using Prime = StoredPrimeRoots<Overrides, P>;
  // The same as a template over the scalar too, for WithRoots.
  template <class T, int P>
  using PrimeSet = StoredPrimeRoots<Overrides, P>;
  static constexpr Angle<double> root(long long m, long long M) {
    return stored_root<Overrides>(m, M);
  }
  static constexpr double cosine(long long m, long long M) { return root(m, M).cosine; }
  static constexpr double sine(long long m, long long M) { return root(m, M).sine; }
};

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
