// Copying, scaling and exchanging vectors: one value an element, so every variant gives the same.
#include <bit>
#include <cstdint>

#include "blas/kernels/kernels.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using namespace simd;
using V = Pack<double>;

// The oldest variants move single elements through the x87 stack, which quiets a signalling NaN.
constexpr bool copy_quiets = this_variant >= Variant::v5;
constexpr bool swap_quiets = this_variant >= Variant::v4;

template <bool quiets>
ZOR_INLINE double moved(double value) {
  if constexpr (quiets) {
    constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 51;
    if (value != value)
      return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) | quiet_bit);
  }
  return value;
}

// Where element 0 of n lies for an increment.
ZOR_INLINE std::ptrdiff_t first_element(int n, std::ptrdiff_t inc) {
  return inc < 0 ? (1 - static_cast<std::ptrdiff_t>(n)) * inc : 0;
}

}  // namespace

void zor_blas_dcopy_kernel(const int* n, const double* x, const int* incx, double* y,
                           const int* incy) {
  if (*n < 1) return;
  const std::ptrdiff_t step_x = *incx, step_y = *incy;
  if (step_x == 1 && step_y == 1) {
    // Arrays that are not both aligned to 16 bytes leave their last elements to the x87 stack.
    const bool aligned =
        (reinterpret_cast<std::uintptr_t>(x) | reinterpret_cast<std::uintptr_t>(y)) % 16 == 0;
    int i = 0;
    for (; i + 8 <= *n; i += 8) {
      for (int lane = 0; lane < 8; lane += V::lanes) store(y + i + lane, V::load(x + i + lane));
    }
    for (; i < *n; ++i) y[i] = aligned ? x[i] : moved<copy_quiets>(x[i]);
    return;
  }
  x += first_element(*n, step_x);
  y += first_element(*n, step_y);
  for (int i = 0; i < *n; ++i) y[i * step_y] = moved<copy_quiets>(x[i * step_x]);
}

void zor_blas_dscal_kernel(const int* n, const double* alpha, double* x, const int* incx) {
  if (*n < 1) return;
  const std::ptrdiff_t step = *incx;
  if (step == 1) {
    const V factor = V::broadcast(*alpha);
    int i = 0;
    for (; i + V::lanes <= *n; i += V::lanes) store(x + i, rounded(factor * V::load(x + i)));
    for (; i < *n; ++i) x[i] = *alpha * x[i];
    return;
  }
  x += first_element(*n, step);
  for (int i = 0; i < *n; ++i) x[i * step] = *alpha * x[i * step];
}

void zor_blas_dswap_kernel(const int* n, double* x, const int* incx, double* y, const int* incy) {
  if (*n < 1) return;
  const std::ptrdiff_t step_x = *incx, step_y = *incy;
  if (step_x == 1 && step_y == 1) {
    int i = 0;
    for (; i + V::lanes <= *n; i += V::lanes) {
      const V value = V::load(x + i);
      store(x + i, V::load(y + i));
      store(y + i, value);
    }
    for (; i < *n; ++i) std::swap(x[i], y[i]);
    return;
  }
  x += first_element(*n, step_x);
  y += first_element(*n, step_y);
  for (int i = 0; i < *n; ++i) {
    const double value = moved<swap_quiets>(x[i * step_x]);
    x[i * step_x] = moved<swap_quiets>(y[i * step_y]);
    y[i * step_y] = value;
  }
}

}  // namespace zor::blas::ZOR_VARIANT
