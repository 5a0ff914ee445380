// The position of the first element of largest absolute value, or of the first NaN. Magnitudes are
// compared as the integers of their bits, in which every NaN lies above the infinity, so that no
// floating-point flag of the caller's changes; every variant gives the same.
#include <bit>
#include <cstdint>

#include "blas/kernels/kernels.h"

namespace zor::blas::ZOR_VARIANT {

int zor_blas_idamax_kernel(const int* n, const double* x, const int* incx) {
  constexpr std::uint64_t magnitude_bits = ~(std::uint64_t{1} << 63);
  constexpr std::uint64_t infinity = 0x7ff0'0000'0000'0000;
  const std::ptrdiff_t inc = *incx;
  if (*n <= 0 || inc <= 0) return 0;
  if (*n == 1) return 1;
  std::uint64_t largest = std::bit_cast<std::uint64_t>(x[0]) & magnitude_bits;
  if (largest > infinity) return 1;
  int best = 0;
  for (int i = 1; i < *n; ++i) {
    const std::uint64_t magnitude = std::bit_cast<std::uint64_t>(x[i * inc]) & magnitude_bits;
    if (magnitude > largest) [[unlikely]] {
      if (magnitude > infinity) return i + 1;
      largest = magnitude;
      best = i;
    }
  }
  return best + 1;
}

}  // namespace zor::blas::ZOR_VARIANT
