// Test data, the reference transform and the measures of error.
#pragma once

#include <complex>
#include <cstring>
#include <limits>
#include <vector>

namespace zor::test {

using Exact = std::complex<long double>;
using Signal = std::vector<Exact>;

template <class T>
constexpr double unit_roundoff = std::numeric_limits<T>::epsilon() / 2;

// Floats or doubles in [-1, 1), the same for a seed on every system.
template <class T>
std::vector<T> random_values(std::size_t count, unsigned seed = 1);

// Complex values from real and imaginary parts that lie `step` scalars apart; null parts are zero.
template <class T>
Signal signal_of(const T* real, const T* imaginary, std::size_t count, std::ptrdiff_t step = 1) {
  Signal signal;
  for (std::ptrdiff_t at = 0; signal.size() < count; at += step) {
    signal.emplace_back(real[at], imaginary ? imaginary[at] : 0);
  }
  return signal;
}

template <class T>
Signal interleaved_signal(const T* pairs, std::size_t count) {
  return signal_of(pairs, pairs + 1, count, 2);
}

// exp(2 pi i k / n).
Exact root_of_unity(long long k, long long n);

// scale * sum over j of x[j] exp(sign 2 pi i j k / n); the sign of a forward transform is -1. Takes
// n times the sum of n's prime factors in steps.
Signal reference_dft(const Signal& x, int sign, long double scale = 1);

// In the Euclidean norm. A NaN makes it infinite.
double relative_error(const Signal& actual, const Signal& expected);

// factor * u * sqrt(max(1, log2 n)): how the error of a sound transform grows.
template <class T>
double transform_tolerance(double factor, std::size_t n) {
  return factor * unit_roundoff<T> * std::sqrt(std::max(1.0, std::log2(static_cast<double>(n))));
}

template <class Range, class OtherRange>
bool same_bits(const Range& first, const OtherRange& second) {
  return first.size() == second.size() &&
         (first.size() == 0 ||
          std::memcmp(first.data(), second.data(), first.size() * sizeof *first.data()) == 0);
}

}  // namespace zor::test
