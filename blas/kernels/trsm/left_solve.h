// The side-left triangular solves of the AVX, SSE4.2, SSSE3, SSE2 and reproducible variants:
// recursive solvers over packed blocks of the triangle, joined by products of the variant's dgemm.
#pragma once

#include <cstddef>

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
// or n < 1. The solvers pass their variant's single-thread dgemm.
using GemmSubtract = void(bool transpose_a, bool transpose_b, int m, int n, int k, const double* a,
                          std::ptrdiff_t lda, const double* b, std::ptrdiff_t ldb, double* c,
                          std::ptrdiff_t ldc);

struct TrsmLeftSolver {
  // Solves op(A) X = B in place of the m x n block B, already scaled by alpha. A is m x m and only
  // its triangle is read, its diagonal only when `unit` is false. Nothing is allocated.
  void (*solve)(TrsmLeftCase side_left_case, bool unit, int m, int n, const double* a,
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

ZOR_IN_EACH_VARIANT(extern const TrsmLeftSolver trsm_left_solver)

// The AVX-512 and AVX2 variants solve through the blocked framework instead.
inline constinit ServDispatchSlot<const TrsmLeftSolver> trsm_left_solver{nullptr,
                                                                         nullptr,
                                                                         &v3::trsm_left_solver,
                                                                         &v4::trsm_left_solver,
                                                                         &v5::trsm_left_solver,
                                                                         &v6::trsm_left_solver,
                                                                         &v6c::trsm_left_solver};

}  // namespace zor::blas
