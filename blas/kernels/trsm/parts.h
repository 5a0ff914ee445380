// What the sources of one variant's triangular solves share.
#pragma once

#include "blas/kernels/trsm/solvers.h"

#ifndef ZOR_VARIANT
#error "Compiled once for each variant."
#endif

namespace zor::blas::ZOR_VARIANT {

void trsm_left(TrsmLeftCase side_left_case, bool unit, int m, int n, const double* a,
               std::ptrdiff_t lda, double* b, std::ptrdiff_t ldb, GemmSubtract* gemm);
void trsm_pack(const double* source, std::ptrdiff_t lda, int rows, int depth, bool transposed,
               double* packed);
void trsm_update(int depth, int n, const double* packed, int rows, const double* solved,
                 std::ptrdiff_t ldb, double* target, std::ptrdiff_t ldc);

void trsm_right(bool upper, bool transposed, bool unit, int m, int n, const double* a,
                std::ptrdiff_t lda, double* b, std::ptrdiff_t ldb, GemmSubtract* gemm);

void trsm_unblocked(const char* side, const char* uplo, const char* transa, const char* diag,
                    const int* m, const int* n, const double* alpha, const double* a,
                    const int* lda, double* b, const int* ldb);
int trsm_diagonal_subnormal(int count, const double* x, std::ptrdiff_t stride);

}  // namespace zor::blas::ZOR_VARIANT
