// The position of the first element of largest absolute value, or of the first NaN. Magnitudes are
// compared as the integers of their bits, in which every NaN lies above the infinity, so that no
// floating-point flag of the caller's changes; every variant gives the same.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "blas/kernels/kernels.h"
#include "simd/inline.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

// The bits without the sign, which never make a negative integer.
using Magnitude = std::int64_t;
constexpr Magnitude infinity = 0x7ff0'0000'0000'0000;

Magnitude magnitude_of(double value) {
  return std::bit_cast<Magnitude>(value) & std::numeric_limits<Magnitude>::max();
}

// Two sweeps: the largest magnitude first, then the first value that reaches it, or the first NaN
// when the largest is one. Both run in lanes without branches but their loops' own; the variants
// before SSE4.2 have no comparison of 64-bit lanes and take one lane.
constexpr int lanes = this_variant <= Variant::v4 ? 4 : 1;
using Lanes = Magnitude __attribute__((vector_size(lanes * sizeof(Magnitude))));

template <bool Unit>
ZOR_INLINE Lanes magnitudes_at(const double* x, std::ptrdiff_t inc) {
  Lanes values;
  if constexpr (Unit) {
    std::memcpy(&values, x, sizeof values);
  } else {
    for (int k = 0; k < lanes; ++k) values[k] = std::bit_cast<Magnitude>(x[k * inc]);
  }
  return values & std::numeric_limits<Magnitude>::max();
}

ZOR_INLINE Lanes larger(Lanes a, Lanes b) { return a > b ? a : b; }

template <bool Unit>
int first_largest(int n, const double* x, std::ptrdiff_t inc) {
  const auto at = [&](std::ptrdiff_t i) { return x + i * (Unit ? 1 : inc); };
  Lanes top[4] = {};
  std::ptrdiff_t i = 0;
  for (; i + 4 * lanes <= n; i += 4 * lanes) {
    for (int k = 0; k < 4; ++k)
      top[k] = larger(top[k], magnitudes_at<Unit>(at(i + k * lanes), inc));
  }
  for (; i + lanes <= n; i += lanes) top[0] = larger(top[0], magnitudes_at<Unit>(at(i), inc));
  const Lanes joined = larger(larger(top[0], top[1]), larger(top[2], top[3]));
  Magnitude largest = 0;
  for (int k = 0; k < lanes; ++k) largest = std::max(largest, joined[k]);
  for (; i < n; ++i) largest = std::max(largest, magnitude_of(*at(i)));
  // No magnitude lies above the largest, so the first at or above the threshold is the answer; any
  // NaN passes a threshold just above the infinity.
  const Magnitude threshold = std::min(largest, infinity + 1);
  const Lanes below = Lanes{} + (threshold - 1);
  std::ptrdiff_t j = 0;
  for (; j + 2 * lanes <= n; j += 2 * lanes) {
    const Lanes hits =
        larger(magnitudes_at<Unit>(at(j), inc), magnitudes_at<Unit>(at(j + lanes), inc)) > below;
    Magnitude any = 0;
    for (int k = 0; k < lanes; ++k) any |= hits[k];
    if (any) break;
  }
  while (magnitude_of(*at(j)) < threshold) ++j;
  return static_cast<int>(j + 1);
}

}  // namespace

int zor_blas_idamax_kernel(const int* n, const double* x, const int* incx) {
  const std::ptrdiff_t inc = *incx;
  if (*n <= 0 || inc <= 0) return 0;
  if (*n == 1) return 1;
  return inc == 1 ? first_largest<true>(*n, x, 1) : first_largest<false>(*n, x, inc);
}

}  // namespace zor::blas::ZOR_VARIANT
