// The matrix product C := alpha op(A) op(B) + beta C, as the library computes it everywhere.
#pragma once

#include "blas/kernels/kernels.h"
#include "service/detection.h"

namespace zor::blas {

// Takes its arguments as valid. Returns at once for m < 1 or n < 1, leaving C alone; chooses the
// threads itself and returns when all of C is final. Callers may be inside parallel regions.
DgemmFunction zor_blas_dgemm;

// The threaded product of the processors without the blocked level-3 framework.
DgemmFunction zor_blas_dgemm_omp_driver_v1;

// The team for a product on AVX2 or AVX-512, of at most `threads`.
int zor_blas_dgemm_threads(int m, int n, int k, int threads, ServCpuType type);

}  // namespace zor::blas
