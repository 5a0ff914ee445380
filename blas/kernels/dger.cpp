// The rank-1 update A := alpha x y^T + beta A. Each element is computed on its own, so the walk
// does not change the result: only whether the variant fuses does. beta = 1 adds t x_i to a_ij, any
// other beta adds the rounded t x_i to beta a_ij, where t = alpha y_j is rounded once per column.
#include <cstring>

#include "blas/kernels/kernels.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using namespace simd;
using V = Pack<double>;

enum class BetaClass { zero, one, other };

constexpr int shortest_filled_column = 13;

template <BetaClass beta_class, class U>
ZOR_INLINE U updated(U x, U t, U beta, const double* a) {
  if constexpr (beta_class == BetaClass::zero) {
    return rounded(t * x);
  } else if constexpr (beta_class == BetaClass::one) {
    return t * x + U::load(a);
  } else {
    return beta * U::load(a) + rounded(t * x);
  }
}

template <BetaClass beta_class>
void update(int m, int n, double alpha, const double* x, std::ptrdiff_t incx, const double* y,
            std::ptrdiff_t incy, double beta, double* a, std::ptrdiff_t lda) {
  for (int j = 0; j < n; ++j) {
    const double t = alpha * y[j * incy];
    double* column = a + j * lda;
    int i = 0;
    for (; i + V::lanes <= m; i += V::lanes) {
      const V values = incx == 1 ? V::load(x + i) : load_strided<V>(x + i * incx, incx);
      store(column + i,
            updated<beta_class>(values, V::broadcast(t), V::broadcast(beta), column + i));
    }
    for (; i < m; ++i) {
      column[i] = updated<beta_class>(Lane<double>{x[i * incx]}, Lane<double>{t},
                                      Lane<double>{beta}, column + i)
                      .native;
    }
  }
}

void scale(int m, int n, double beta, double* a, std::ptrdiff_t lda) {
  for (int j = 0; j < n; ++j) {
    double* column = a + j * lda;
    if (beta == 0.0 && m >= shortest_filled_column) {
      std::memset(column, 0, sizeof(double) * static_cast<std::size_t>(m));
    } else if (beta == 0.0) {
      for (int i = 0; i < m; ++i) column[i] = 0.0;
    } else {
      for (int i = 0; i < m; ++i) column[i] = beta * column[i];
    }
  }
}

}  // namespace

void zor_blas_dger_kernel(const char*, const char*, const int* m, const int* n, const double* alpha,
                          const double* x, const int* incx, const double* y, const int* incy,
                          const double* beta, double* c, const int* ldc) {
  if (*m < 1 || *n < 1) return;
  if (*alpha == 0.0) {
    if (*beta != 1.0) scale(*m, *n, *beta, c, *ldc);
    return;
  }
  const auto run = [&]<BetaClass beta_class>() {
    update<beta_class>(*m, *n, *alpha, x, *incx, y, *incy, *beta, c, *ldc);
  };
  if (*beta == 0.0) {
    run.operator()<BetaClass::zero>();
  } else if (*beta == 1.0) {
    run.operator()<BetaClass::one>();
  } else {
    run.operator()<BetaClass::other>();
  }
}

}  // namespace zor::blas::ZOR_VARIANT
