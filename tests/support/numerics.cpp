/*
 * Makes seeded test data, computes a reference DFT in long double and measures the error against
 * it. reference_dft puts the sign into a single table of n roots, which every level of the
 * recursion in `transform` reads at its own stride, and scales only the finished spectrum.
 */
#include "tests/support/numerics.h"

#include <numbers>
#include <random>

namespace zor::test {
namespace {

// A prime comes back as itself, which turns its transform into a direct sum. `transform` must deal
// with length 1 beforehand, as a factor of 1 would recurse for ever.
std::size_t smallest_factor(std::size_t n) {
  for (std::size_t factor = 2; factor * factor <= n; ++factor) {
    if (n % factor == 0) return factor;
  }
  return n;
}

// Decimation in time over x[0], x[stride], ...; the roots of this length are every stride-th.
void transform(const Exact* x, std::size_t stride, const Signal& roots, Exact* spectrum) {
  const std::size_t n = roots.size() / stride;
  if (n == 1) {
    spectrum[0] = x[0];
    return;
  }
  const std::size_t radix = smallest_factor(n);
  const std::size_t rest = n / radix;
  Signal parts(n);
  for (std::size_t part = 0; part < radix; ++part) {
    transform(x + part * stride, stride * radix, roots, &parts[part * rest]);
  }
  for (std::size_t k = 0; k < n; ++k) {
    // Each part's spectrum repeats with period `rest`, so k wraps around within it.
    const Exact* term = &parts[k % rest];
    Exact sum = *term;
    for (std::size_t part = 1, power = k; part < radix; ++part) {
      sum += term[part * rest] * roots[power * stride];
      power += k;
      // Both terms are below n, so one subtraction keeps the index in the table: for n = 9 and k =
      // 5 the powers are 5, then 10 - 9 = 1.
      if (power >= n) power -= n;
    }
    spectrum[k] = sum;
  }
}

}  // namespace

template <class T>
std::vector<T> random_values(std::size_t count, unsigned seed) {
  constexpr int digits = std::numeric_limits<T>::digits;
  constexpr T step = T(2) / (1ull << digits);
  std::mt19937_64 generator(seed);
  std::vector<T> values(count);
  // Only as many random bits as T's significand holds are kept, so nothing rounds: floats run from
  // -1 to 1 - 2^-23 in steps of 2^-23.
  for (T& value : values) value = static_cast<T>(generator() >> (64 - digits)) * step - 1;
  return values;
}

template std::vector<float> random_values(std::size_t, unsigned);
template std::vector<double> random_values(std::size_t, unsigned);

Exact root_of_unity(long long k, long long n) {
  // Reducing k first keeps the angle within one turn, where it loses less precision; a negative k
  // keeps its sign.
  return std::polar(1.0L, 2 * std::numbers::pi_v<long double> * (k % n) / n);
}

Signal reference_dft(const Signal& x, int sign, long double scale) {
  const auto n = static_cast<long long>(x.size());
  Signal roots(n);
  for (long long k = 0; k < n; ++k) roots[k] = root_of_unity(sign * k, n);
  Signal spectrum(n);
  // Length 0 would end in a division by zero inside `transform`.
  if (n > 0) transform(x.data(), 1, roots, spectrum.data());
  for (Exact& value : spectrum) value *= scale;
  return spectrum;
}

double relative_error(const Signal& actual, const Signal& expected) {
  constexpr double infinite = std::numeric_limits<double>::infinity();
  if (actual.size() != expected.size()) return infinite;
  long double error = 0;
  long double norm = 0;
  for (std::size_t at = 0; at < actual.size(); ++at) {
    error += std::norm(actual[at] - expected[at]);
    norm += std::norm(expected[at]);
  }
  if (std::isnan(error)) return infinite;
  // Testing for zero error first avoids 0 / 0 when both signals are all zeros; an error against a
  // zero norm gives infinity.
  return error == 0 ? 0 : static_cast<double>(std::sqrt(error / norm));
}

}  // namespace zor::test
