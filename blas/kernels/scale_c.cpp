// C := beta C. Every variant computes the same values, one multiplication an element, and walks
// the block four columns at a time so that four store streams are in flight.
#include <cstring>

#include "blas/kernels/kernels.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using namespace simd;
using V = Pack<double>;

// A long column is cleared as one run of zero bytes, a short one by stores.
constexpr int shortest_filled_column = 13;

void scale_columns(int m, int columns, double beta, double* c, std::ptrdiff_t ldc) {
  const V factor = V::broadcast(beta);
  int i = 0;
  for (; i + V::lanes <= m; i += V::lanes) {
    for (int j = 0; j < columns; ++j) {
      double* at = c + i + j * ldc;
      store(at, beta == 0.0 ? V{} : rounded(factor * V::load(at)));
    }
  }
  for (; i < m; ++i) {
    for (int j = 0; j < columns; ++j) {
      double& at = c[i + j * ldc];
      at = beta == 0.0 ? 0.0 : beta * at;
    }
  }
}

}  // namespace

void zor_blas_dgemm_scale_c(const int* m, const int* n, const double* beta, double* c,
                            const int* ldc) {
  const std::ptrdiff_t stride = *ldc;
  int j = 0;
  for (; j + 4 <= *n; j += 4) scale_columns(*m, 4, *beta, c + j * stride, stride);
  for (; j < *n; ++j) {
    if (*beta == 0.0 && *m >= shortest_filled_column) {
      std::memset(c + j * stride, 0, sizeof(double) * static_cast<std::size_t>(*m));
    } else {
      scale_columns(*m, 1, *beta, c + j * stride, stride);
    }
  }
}

}  // namespace zor::blas::ZOR_VARIANT
