// y := alpha op(A) x + beta y.
#include <cstring>

#include "blas/kernels/dgemv_orders.h"
#include "blas/kernels/dgemv_sse2.h"
#include "blas/kernels/dgemv_unfused.h"
#include "blas/kernels/kernels.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

ZOR_INLINE std::ptrdiff_t first_element(int n, std::ptrdiff_t inc) {
  return inc < 0 ? (1 - static_cast<std::ptrdiff_t>(n)) * inc : 0;
}

}  // namespace

void zor_blas_dgemv_kernel(const char* trans, const int* m, const int* n, const double* alpha,
                           const double* a, const int* lda, const double* x, const int* incx,
                           const double* beta, double* y, const int* incy) {
  if (*m == 0 || *n == 0) return;
  if (*alpha == 0.0 && *beta == 1.0) return;
  const bool transposed = *trans != 'N' && *trans != 'n';
  const int length_y = transposed ? *n : *m;
  const int length_x = transposed ? *m : *n;
  const std::ptrdiff_t step_x = *incx, step_y = *incy, ld = *lda;
  x += first_element(length_x, step_x);
  y += first_element(length_y, step_y);
  if constexpr (this_variant == Variant::v2) {
    // The AVX2 orders; under a reproducibility branch too, whose own orders this build lacks.
    const gemv::Problem problem{transposed, *m, *n, *alpha, *beta, a, ld, x, step_x, y, step_y};
    gemv::beta_pass(problem, length_y);
    if (*alpha == 0.0) return;
    return transposed ? gemv::transposed(problem) : gemv::not_transposed(problem);
  } else if constexpr (this_variant == Variant::v3 || this_variant == Variant::v4) {
    constexpr gemv::Unfused order = this_variant == Variant::v3 ? gemv::avx_order : gemv::sse_order;
    const gemv::Problem problem{transposed, *m, *n, *alpha, *beta, a, ld, x, step_x, y, step_y};
    gemv::unfused_beta_pass(order, problem, length_y);
    if (*alpha == 0.0) return;
    return transposed ? gemv::unfused_transposed(order, problem)
                      : gemv::unfused_not_transposed(order, problem);
  } else if constexpr (this_variant >= Variant::v5) {
    // The reproducible variant peels no row, so that the addresses do not matter.
    constexpr bool peels = this_variant != Variant::v6c;
    const gemv::Problem problem{transposed, *m, *n, *alpha, *beta, a, ld, x, step_x, y, step_y};
    gemv::sse2_beta_pass(problem, length_y);
    if (*alpha == 0.0) return;
    return transposed ? gemv::sse2_transposed(peels, problem)
                      : gemv::sse2_not_transposed(peels, problem);
  }
  if (*beta != 1.0) {
    for (int i = 0; i < length_y; ++i) y[i * step_y] = *beta == 0.0 ? 0.0 : *beta * y[i * step_y];
  }
  if (*alpha == 0.0) return;
  if (transposed) {
    for (int j = 0; j < *n; ++j) {
      double sum = 0;
      for (int i = 0; i < *m; ++i) sum = sum + x[i * step_x] * a[i + j * ld];
      y[j * step_y] = y[j * step_y] + *alpha * sum;
    }
  } else {
    for (int j = 0; j < *n; ++j) {
      const double t = *alpha * x[j * step_x];
      for (int i = 0; i < *m; ++i) y[i * step_y] = y[i * step_y] + t * a[i + j * ld];
    }
  }
}

}  // namespace zor::blas::ZOR_VARIANT
