// A tone and its spectrum, for the orders too long for the reference transform.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "tests/support/numerics.h"

namespace zor::test {

// x[j] = c + exp(2 pi i f j / n), or its real part, from two tables of roots whose products are
// rounded once; the spectrum has two lines.
template <class T>
struct Tone {
  static constexpr long long frequency = 1234567;
  static constexpr long double constant = 0.5L;

  Tone(int order, bool real) : n(std::size_t{1} << order), real(real) {}

  std::vector<T> values() const {
    const std::size_t fine = std::size_t{1} << 14, coarse = n / fine;
    std::vector<Exact> low(fine), high(coarse);
    for (std::size_t k = 0; k < fine; ++k) low[k] = root_of_unity(static_cast<long long>(k), n);
    for (std::size_t k = 0; k < coarse; ++k) {
      high[k] = root_of_unity(static_cast<long long>(k * fine), n);
    }
    std::vector<T> x(real ? n : 2 * n);
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t angle = (static_cast<std::size_t>(frequency) * j) & (n - 1);
      const Exact value = constant + high[angle / fine] * low[angle % fine];
      if (real) {
        x[j] = static_cast<T>(value.real());
      } else {
        x[2 * j] = static_cast<T>(value.real());
        x[2 * j + 1] = static_cast<T>(value.imag());
      }
    }
    return x;
  }

  // The relative error of a forward complex spectrum, or of a real one in the perm layout.
  double error(const std::vector<T>& spectrum) const {
    const std::size_t bins = real ? n / 2 : n;
    long double difference = 0, norm = 0;
    for (std::size_t k = 0; k < bins; ++k) {
      Exact expected = 0;
      if (k == 0) expected += constant * static_cast<long double>(n);
      if (k == static_cast<std::size_t>(frequency)) expected += real ? n / 2.0L : n;
      Exact actual{spectrum[2 * k], spectrum[2 * k + 1]};
      if (real && k == 0) actual = spectrum[0];  // perm keeps the middle line beside it
      difference += std::norm(actual - expected);
      norm += std::norm(expected);
    }
    if (real) difference += static_cast<long double>(spectrum[1]) * spectrum[1];
    return static_cast<double>(std::sqrt(difference / norm));
  }

  std::size_t n;
  bool real;
};

}  // namespace zor::test
