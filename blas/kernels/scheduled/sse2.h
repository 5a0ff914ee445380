// The routines of the SSE2 and reproducible single-thread products: the C scaling, the plain
// product on unpacked operands, the panel copies and the block kernels over packed A.
//
// Both variants run the same code, except that the SSE2 plain product starts its paired loops at
// 16-byte boundaries of the data, which regroups some of its sums by where the arrays lie. The
// reproducible one depends on the shape alone.
#pragma once

#include "blas/kernels/kernels.h"

namespace zor::blas {

// The panels: A in groups of four rows, B in pairs of columns, both over the depth raised to even
// with a zero step, A scaled by alpha as it is packed.
using Sse2CopyA = void(const int* rows, const int* depth, const double* a, const int* lda,
                       double* panel, const double* alpha);
using Sse2CopyB = void(const int* depth, const int* columns, const double* b, const int* ldb,
                       double* panel);

// C += P op(B) over a block of m rows, n columns (taken in pairs) and k steps, with P the packed A
// panel and B read in place or packed, as the kernel's name says. `work` holds kk x 32 bytes, kk
// being k raised to even; `beta_pair` is {beta, beta} for the kernel that applies beta.
using Sse2Kernel = void(const int* m, const int* n, const int* k, const double* a_panel,
                        const double* b, const int* ldb, double* c, const int* ldc, double* work,
                        const double* beta_pair);

// Defined in the SSE2 and the reproducible variants.
ZOR_IN_EACH_VARIANT(
    DgemmFunction zor_blas_dgemm_plain;
    void zor_blas_dgemm_beta(const int* m, const int* n, const double* beta, double* c,
                             const int* ldc);
    void zor_blas_dgemm_zero_c(const int* m, const int* n, double* c, const int* ldc);
    Sse2CopyA zor_blas_dgemm_asm_03, zor_blas_dgemm_asm_06;
    Sse2CopyB zor_blas_dgemm_asm_11, zor_blas_dgemm_pack2;
    // B in place, plain: the depth raised to a multiple of 4, any depth in pairs, 104 steps.
    Sse2Kernel zor_blas_dgemm_asm_01, zor_blas_dgemm_asm_02, zor_blas_dgemm_asm_05;
    // B in place, transposed: the same three.
    Sse2Kernel zor_blas_dgemm_asm_07, zor_blas_dgemm_asm_08, zor_blas_dgemm_asm_04;
    // B packed: the first block with beta, or with beta 0 (C not read).
    Sse2Kernel zor_blas_dgemm_asm_09, zor_blas_dgemm_asm_10;
    // B packed, beta 1: 104 steps, steps in pairs, steps in fours.
    Sse2Kernel zor_blas_dgemm_asm_12, zor_blas_dgemm_asm_13, zor_blas_dgemm_asm_14)

}  // namespace zor::blas
