// The triangular block kernels of the level-3 framework's TRSM operation on AVX-512 and AVX2.
#pragma once

#include "service/dispatch.h"

namespace zor::blas {

// Side left: m rows of a diagonal block of order k for n right-hand sides.
//
// packed_a holds the m rows of op(A) in row panels from the top: panels of 12 rows (AVX2) or 8
// (AVX-512), then one each of 8, 4, 2 and 1 rows for the binary digits of the rest, largest first.
// A panel of h rows holds its row r at k-position l in a[l h + r], negated; in its own diagonal
// tile it holds the reciprocal of the diagonal, or 1 for a unit one, and the other triangle there
// is never read. packed_b holds the block's k rows of X in column panels of 2 then 1 columns (AVX2)
// or 6 then 4, 2 and 1 (AVX-512): column j of a panel of w at k-position l is b[l w + j].
//
// The lower kernel (b) finds rows offset to offset + m - 1 from the offset rows before them; the
// upper kernel (a) rows k - offset - m to k - offset - 1 from the offset rows after them. Each
// unknown is (c + the fused sum of the solved terms from zero, in ascending k-position) times the
// reciprocal, and passes itself on to the rows of its tile in fused steps. The solution goes to c
// (m x n, leading dimension ldc) and into packed_b. alpha is not read.
using BlasTrsmBlockKernel = void(const int* m, const int* n, const int* k, const double* alpha,
                                 const double* packed_a, double* packed_b, double* c, int ldc,
                                 int offset);

ZOR_IN_EACH_VARIANT(BlasTrsmBlockKernel zor_blas_level3_trsm_block_a)
ZOR_IN_EACH_VARIANT(BlasTrsmBlockKernel zor_blas_level3_trsm_block_b)

// Side right: n columns of a diagonal block of order k for m rows. packed_a holds the rows'
// solutions in row panels as above, the solved columns on entry; packed_b holds op(A)'s columns
// in column panels, negated, with the reciprocal of the diagonal. The upper kernel (c) finds
// columns offset to offset + n - 1 from those before them, a panel's columns in ascending order;
// the lower kernel (d) columns k - offset - n to k - offset - 1 from those after them, in
// descending order. Each unknown is (c + the fused sum over the solved columns outside its panel)
// plus the fused terms of its panel's unknowns found before it, times the reciprocal. The
// solution goes to c and into packed_a.
using BlasTrsmRightBlockKernel = void(const int* m, const int* n, const int* k, const double* alpha,
                                      double* packed_a, const double* packed_b, double* c, int ldc,
                                      int offset);

ZOR_IN_EACH_VARIANT(BlasTrsmRightBlockKernel zor_blas_level3_trsm_block_c)
ZOR_IN_EACH_VARIANT(BlasTrsmRightBlockKernel zor_blas_level3_trsm_block_d)

}  // namespace zor::blas
