// The leaves of the AVX2 blocked triangular solve.
#pragma once

#include <cstddef>

#ifndef ZOR_VARIANT
#error "Compiled once for each variant."
#endif

namespace zor::blas::ZOR_VARIANT {

enum class LeafDiagonal {
  multiply,  // by the reciprocal that the packed triangle holds
  divide,    // by the diagonal element that it holds
  unit,      // it holds none
};

// Copies the order-n triangle at `a` into `packed` in the order of substitution: for each four
// unknowns, the four coefficients of every earlier unknown, then their own triangle row by row,
// each row ending with its diagonal value; then the last n mod 4 unknowns row by row. Side right is
// side left with the other transposition. A unit triangle stores no diagonal; otherwise the
// diagonal value is the element or, when `reciprocal`, 1 / element. n(n + 1) / 2 doubles at most.
void pack_leaf_triangle(bool left, bool upper, bool transposed, bool unit, bool reciprocal, int n,
                        const double* a, std::ptrdiff_t lda, double* packed);

struct LeafKernel {
  bool rows;     // the unknowns are rows of B and its columns the right-hand sides (side left)
  bool forward;  // unknown u is row or column u, else order - 1 - u
  LeafDiagonal diagonal;
  int order;  // of the triangle; side left solves only its multiple of 4
};

// Solves `count` right-hand sides, a multiple of 4, in groups of 8 and a last group of 4, from a
// triangle that pack_leaf_triangle wrote. `work` holds order x 8 doubles.
void solve_leaf(const LeafKernel& kernel, int count, const double* packed, double* work, double* b,
                std::ptrdiff_t ldb);

}  // namespace zor::blas::ZOR_VARIANT
