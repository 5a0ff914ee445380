// y := alpha op(A) x + beta y, in the order of summation of each variant. Under a reproducibility
// branch the AVX2, AVX and SSE4.2 variants take the bodies that align nothing, so that the result
// does not depend on where the arrays lie.
#include "blas/kernels/dgemv_orders.h"
#include "blas/kernels/dgemv_sse2.h"
#include "blas/kernels/dgemv_unfused.h"
#include "blas/kernels/dgemv_wide.h"
#include "blas/kernels/kernels.h"
#include "service/cpu.h"

namespace zor::blas::ZOR_VARIANT {

void zor_blas_dgemv_read(const DgemvArguments& arguments) {
  const auto& [transposed, m, n, alpha, beta, a, lda, x, incx, y, incy, reproducible] = arguments;
  if (m == 0 || n == 0) return;
  if (alpha == 0.0 && beta == 1.0) return;
  const int length_y = transposed ? n : m;
  const bool body = this_variant >= Variant::v2 && this_variant <= Variant::v4 && reproducible;
  const gemv::Problem problem{transposed, m, n, alpha, beta, a, lda, x, incx, y, incy, body};
  if constexpr (this_variant == Variant::v1) {
    gemv::wide_beta_pass(problem, length_y);
    if (alpha == 0.0) return;
    transposed ? gemv::wide_transposed(problem) : gemv::wide_not_transposed(problem);
  } else if constexpr (this_variant == Variant::v2) {
    gemv::beta_pass(problem, length_y);
    if (alpha == 0.0) return;
    transposed ? gemv::transposed(problem) : gemv::not_transposed(problem);
  } else if constexpr (this_variant == Variant::v3 || this_variant == Variant::v4) {
    constexpr bool avx = this_variant == Variant::v3;
    const gemv::Unfused order =
        body ? (avx ? gemv::avx_body : gemv::sse_body) : (avx ? gemv::avx_order : gemv::sse_order);
    gemv::unfused_beta_pass(order, problem, length_y);
    if (alpha == 0.0) return;
    transposed ? gemv::unfused_transposed(order, problem)
               : gemv::unfused_not_transposed(order, problem);
  } else {
    // The reproducible variant peels no row, so that the addresses do not matter.
    constexpr bool peels = this_variant != Variant::v6c;
    gemv::sse2_beta_pass(problem, length_y);
    if (alpha == 0.0) return;
    transposed ? gemv::sse2_transposed(peels, problem) : gemv::sse2_not_transposed(peels, problem);
  }
}

void zor_blas_dgemv_kernel(const char* trans, const int* m, const int* n, const double* alpha,
                           const double* a, const int* lda, const double* x, const int* incx,
                           const double* beta, double* y, const int* incy) {
  const bool transposed = *trans != 'N' && *trans != 'n';
  const int length_y = transposed ? *n : *m;
  const int length_x = transposed ? *m : *n;
  const std::ptrdiff_t step_x = *incx, step_y = *incy;
  // Element 1 of a vector with a negative increment is the last one in memory.
  const auto first = [](int length, std::ptrdiff_t inc) {
    return inc < 0 ? (1 - static_cast<std::ptrdiff_t>(length)) * inc : 0;
  };
  // Only the variants with bodies for the branch need to know it.
  const bool reproducible = this_variant >= Variant::v2 && this_variant <= Variant::v4 &&
                            zor_serv_cbwr_get().code != Branch::off;
  zor_blas_dgemv_read({transposed, *m, *n, *alpha, *beta, a, *lda, x + first(length_x, step_x),
                       step_x, y + first(length_y, step_y), step_y, reproducible});
}

}  // namespace zor::blas::ZOR_VARIANT
