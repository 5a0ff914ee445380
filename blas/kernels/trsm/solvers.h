// The single-thread triangular solves of the AVX, SSE4.2, SSSE3, SSE2 and reproducible variants:
// recursive solvers over packed blocks of the triangle for side left, column panels for side
// right, both joined by products of the variant's dgemm, and an unblocked solve for triangles with
// a subnormal diagonal.
#pragma once

#include <cstddef>

#include "blas/kernels/level3/records.h"
#include "service/dispatch.h"

namespace zor::blas {

// The side-left cases, numbered alike in every triangular solve.
enum class TrsmLeftCase {
  upper = 1,             // A X = B, found from the last row up
  lower = 2,             // A X = B, from the first row down
  upper_transposed = 3,  // A' X = B, from the first row down
  lower_transposed = 4,  // A' X = B, from the last row up
};

// C := C - op(A) op(B) on the m x n block C, in column-major storage; nothing happens when m < 1
// or n < 1. The solvers are given their variant's single-thread dgemm.
using GemmSubtract = void(bool transpose_a, bool transpose_b, int m, int n, int k, const double* a,
                          std::ptrdiff_t lda, const double* b, std::ptrdiff_t ldb, double* c,
                          std::ptrdiff_t ldc);

// The arguments of the triangular solve, op(A) X = alpha B for side "L" and X op(A) = alpha B
// otherwise, X overwriting the m x n matrix B. Arguments come by reference in the Fortran manner;
// only the first character of a letter counts, in either case. A is m x m for side left and n x n
// for side right; only its triangle is read, and its diagonal only when diag is "N".
using DtrsmFunction = void(const char* side, const char* uplo, const char* transa, const char* diag,
                           const int* m, const int* n, const double* alpha, const double* a,
                           const int* lda, double* b, const int* ldb);

struct TrsmSolvers {
  // The whole solve on the calling thread, valid arguments taken for granted: alpha is applied to
  // B once, and a non-unit diagonal that holds a subnormal number goes to `unblocked`.
  void (*solve)(const char* side, const char* uplo, const char* transa, const char* diag,
                const int* m, const int* n, const double* alpha, const double* a, const int* lda,
                double* b, const int* ldb, GemmSubtract* gemm);

  // The solve by plain substitution and true divisions, alpha included.
  DtrsmFunction* unblocked;

  // 1 when one of the `count` doubles `stride` apart from x is subnormal, else 0.
  int (*diagonal_subnormal)(int count, const double* x, std::ptrdiff_t stride);

  // The members below are null on AVX2.

  // op(A) X = B in place of the m x n block B, already scaled by alpha. A diagonal that is not
  // `unit` divides.
  void (*left)(TrsmLeftCase side_left_case, bool unit, int m, int n, const double* a,
               std::ptrdiff_t lda, double* b, std::ptrdiff_t ldb, GemmSubtract* gemm);

  // X op(A) = B likewise; a diagonal that is not `unit` multiplies by its reciprocals.
  void (*right)(bool upper, bool transposed, bool unit, int m, int n, const double* a,
                std::ptrdiff_t lda, double* b, std::ptrdiff_t ldb, GemmSubtract* gemm);

  // Copies the rows x depth block of op(A) at `source` into `packed`, in tiles of 4 rows by 2
  // columns: element (4g + r, 2t + l) at 4 depth g + 8t + 2r + l. A transposed source is read
  // with rows and columns exchanged. rows is a multiple of 4 and depth of 2.
  void (*pack)(const double* source, std::ptrdiff_t lda, int rows, int depth, bool transposed,
               double* packed);

  // For each of the n columns, target(0 .. rows-1) -= packed * solved(0 .. depth-1), where the
  // packed block has the layout above and depth is 4, 8, 16 or 32. Each row sums its even and its
  // odd terms apart from +0.0, in ascending order, and subtracts (odd + even).
  void (*update)(int depth, int n, const double* packed, int rows, const double* solved,
                 std::ptrdiff_t ldb, double* target, std::ptrdiff_t ldc);
};

// The single-thread solve of each variant, as TrsmSolvers::solve with the variant's dgemm.
ZOR_IN_EACH_VARIANT(DtrsmFunction zor_blas_dtrsm_kernel_driver)

inline constinit ServDispatchSlot<DtrsmFunction> zor_blas_dtrsm_kernel_driver{
    &v1::zor_blas_dtrsm_kernel_driver, &v2::zor_blas_dtrsm_kernel_driver,
    &v3::zor_blas_dtrsm_kernel_driver, &v4::zor_blas_dtrsm_kernel_driver,
    &v5::zor_blas_dtrsm_kernel_driver, &v6::zor_blas_dtrsm_kernel_driver,
    &v6c::zor_blas_dtrsm_kernel_driver};

// The unblocked solve of the level-3 framework's TRSM operation, in its two variants: the
// framework calls it for a whole problem whose work buffer it cannot have.
ZOR_IN_EACH_VARIANT(DtrsmFunction zor_blas_level3_trsm_kernel)

// The solve of a TRSM operation record in the level-3 framework, alpha included, on the calling
// thread: the body of the threaded solves of AVX-512 and AVX2. Only those two have it.
using TrsmOperation = void(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                           const BlasLevel3Operand& b);
ZOR_IN_EACH_VARIANT(TrsmOperation zor_blas_level3_trsm_operation)
inline constinit ServDispatchSlot<TrsmOperation> zor_blas_level3_trsm_operation{
    &v1::zor_blas_level3_trsm_operation,
    &v2::zor_blas_level3_trsm_operation,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

ZOR_IN_EACH_VARIANT(extern const TrsmSolvers trsm_solvers)

// AVX-512 and AVX2 have no recursive solvers.
inline constinit ServDispatchSlot<const TrsmSolvers> trsm_solvers{
    &v1::trsm_solvers, &v2::trsm_solvers, &v3::trsm_solvers, &v4::trsm_solvers,
    &v5::trsm_solvers, &v6::trsm_solvers, &v6c::trsm_solvers};

}  // namespace zor::blas
