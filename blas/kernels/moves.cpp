// Copying, scaling and exchanging vectors: one value an element, so every variant gives the same.
#include "blas/kernels/kernels.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using namespace simd;
using V = Pack<double>;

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
    int i = 0;
    for (; i + V::lanes <= *n; i += V::lanes) store(y + i, V::load(x + i));
    for (; i < *n; ++i) y[i] = x[i];
    return;
  }
  x += first_element(*n, step_x);
  y += first_element(*n, step_y);
  for (int i = 0; i < *n; ++i) y[i * step_y] = x[i * step_x];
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
  for (int i = 0; i < *n; ++i) std::swap(x[i * step_x], y[i * step_y]);
}

}  // namespace zor::blas::ZOR_VARIANT
