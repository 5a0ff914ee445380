// What the sources of one variant's triangular solves share.
#pragma once

#include <cstddef>

#include "blas/kernels/trsm/solvers.h"

#ifndef ZOR_VARIANT
#error "Compiled once for each variant."
#endif

namespace zor::blas::ZOR_VARIANT {

// op(A), with rows and columns counted from the diagonal element that `a` points at.
struct Triangle {
  const double* a;
  std::ptrdiff_t lda;
  bool transposed;

  const double* address(std::ptrdiff_t row, std::ptrdiff_t column) const {
    return transposed ? a + column + row * lda : a + row + column * lda;
  }
  double operator()(std::ptrdiff_t row, std::ptrdiff_t column) const {
    return *address(row, column);
  }
  Triangle from(std::ptrdiff_t diagonal) const {
    return {address(diagonal, diagonal), lda, transposed};
  }
};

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

// C := C - op(A) op(B) by the variant's single-thread dgemm.
void trsm_dgemm_subtract(bool transpose_a, bool transpose_b, int m, int n, int k, const double* a,
                         std::ptrdiff_t lda, const double* b, std::ptrdiff_t ldb, double* c,
                         std::ptrdiff_t ldc);

// The AVX2 blocked solve, alpha included; its products go to `gemm`.
void trsm_blocked(const char* side, const char* uplo, const char* transa, const char* diag,
                  const int* m, const int* n, const double* alpha, const double* a, const int* lda,
                  double* b, const int* ldb, GemmSubtract* gemm);

}  // namespace zor::blas::ZOR_VARIANT
