// The position of the first element of largest absolute value, or of the first NaN. Magnitudes are
// compared as the integers of their bits, in which every NaN lies above the infinity, so that no
// floating-point flag of the caller's changes; every variant gives the same.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "blas/kernels/kernels.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

// The bits without the sign, which never make a negative integer.
using Magnitude = std::int64_t;
constexpr Magnitude infinity = 0x7ff0'0000'0000'0000;

Magnitude magnitude_of(double value) {
  return std::bit_cast<Magnitude>(value) & std::numeric_limits<Magnitude>::max();
}

// Values taken a block at a time: the largest magnitude of a block is a reduction without
// branches, and its first position is looked for only when it beats every earlier block.
constexpr int block = 16;

template <int Length, bool Unit>
Magnitude largest_in(const double* x, std::ptrdiff_t inc, int length) {
  const int count = Length > 0 ? Length : length;
  Magnitude largest = 0;
  for (int i = 0; i < count; ++i) largest = std::max(largest, magnitude_of(x[Unit ? i : i * inc]));
  return largest;
}

template <bool Unit>
int first_largest(int n, const double* x, std::ptrdiff_t inc) {
  Magnitude largest = -1;
  int best = 0;
  // The start is as wide as a pointer: n may lie within a block of the largest int.
  for (std::ptrdiff_t start = 0; start < n; start += block) {
    const int length = static_cast<int>(std::min<std::ptrdiff_t>(block, n - start));
    const double* values = x + start * inc;
    const Magnitude candidate = length == block ? largest_in<block, Unit>(values, inc, block)
                                                : largest_in<0, Unit>(values, inc, length);
    if (candidate <= largest) continue;
    int i = 0;
    if (candidate > infinity) {
      // The block holds the first NaN.
      while (magnitude_of(values[i * inc]) <= infinity) ++i;
      return static_cast<int>(start + i + 1);
    }
    while (magnitude_of(values[i * inc]) != candidate) ++i;
    largest = candidate;
    best = static_cast<int>(start + i);
  }
  return best + 1;
}

}  // namespace

int zor_blas_idamax_kernel(const int* n, const double* x, const int* incx) {
  const std::ptrdiff_t inc = *incx;
  if (*n <= 0 || inc <= 0) return 0;
  if (*n == 1) return 1;
  return inc == 1 ? first_largest<true>(*n, x, 1) : first_largest<false>(*n, x, inc);
}

}  // namespace zor::blas::ZOR_VARIANT
