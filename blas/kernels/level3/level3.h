// The blocked level-3 framework of the AVX-512 (v1) and AVX2 (v2) variants: kernel parameters,
// operation table, blocking, entries, GEMM drivers, packing and micro-kernels.
//
// Each function below is defined in v1 and in v2 only; records.h has the records they pass. The
// slots at the end reach the running processor's variant, and do nothing on the older ones.
#pragma once

#include "blas/kernels/level3/records.h"
#include "service/dispatch.h"

namespace zor::blas {

// Fills words 1 to 10, 14 and 15 of the variant's initial block; returns 0.
using BlasKernelParamsInit = std::int32_t(BlasGemmKernelParams& params);
// Sets the kernel mode from a caller's request (0 gives 2, 1 gives 4, 3 gives 32, 5 gives 16, any
// other leaves the default) on the initial block and completes it; the completion's result.
using BlasKernelParamsRequest = std::int32_t(std::int32_t request, BlasGemmKernelParams& params);
using BlasLevel3Setup = void(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                             const BlasLevel3Operand& b, const BlasLevel3Operand* c,
                             const BlasGemmKernelParams& params, BlasLevel3OpTable& table);
using BlasBlockingInit = void(const BlasLevel3Operand& a, const BlasLevel3Operand& b,
                              const BlasGemmKernelParams& params, BlasLevel3Blocking& blocking);
// The blocking of the triangular solve: the triangle's rows and columns give M and K.
using BlasBlockingTri = void(std::int32_t side, const BlasLevel3Operand& triangle,
                             const BlasLevel3Operand& other, const BlasGemmKernelParams& params,
                             BlasLevel3Blocking& blocking);

// Packs depth x extent of op(X), times the factor, into the variant's panel layout: A into row
// panels (the extent is rows), B into column panels (the extent is columns). The source is op(X)'s
// element (0, 0) as stored and ld its leading dimension. Exactly depth x extent doubles are
// written. A factor of 1 copies bit for bit, -1 flips the signs, any other (NaN included)
// multiplies.
using BlasPack = void(std::int32_t depth, std::int32_t extent, const double* source,
                      std::int32_t ld, double factor, double* destination);

// C := A B + C (micro) or C := A B without reading C (micro_zero) on m x n of C, from the packed
// blocks of depth k. Every element is one ascending chain of fused steps from +0, except where the
// AVX2 tails of 4, 2 and 1 rows meet a pair of columns: those sum even and odd steps apart.
using BlasMicroKernel = void(std::int32_t m, std::int32_t n, std::int32_t k, const double* a,
                             const double* b, double* c, std::ptrdiff_t ldc);

// A block kernel of kernel mode 16: C := alpha op(A) op(B) (+ C, or + beta C) on m x n, reading the
// caller's A and B; op(A)(i, p) is a[i + p lda] or, transposed, a[p + i lda], and B likewise. A
// transposed A is gathered on the stack, so k is then at most 192, as the mode-16 driver cuts it.
using BlasGemm16Kernel = void(std::int32_t m, std::int32_t n, std::int32_t k, double alpha,
                              const double* a, std::int32_t lda, const double* b, std::int32_t ldb,
                              double beta, double* c, std::int32_t ldc);

// The operation kernels, with the argument lists of the reference routines: the whole operation on
// the caller's arrays, without packing or work memory.
using BlasGemmtKernel = void(const char* uplo, const char* transa, const char* transb,
                             const std::int32_t* n, const std::int32_t* k, const double* alpha,
                             const double* a, const std::int32_t* lda, const double* b,
                             const std::int32_t* ldb, const double* beta, double* c,
                             const std::int32_t* ldc);
using BlasSyrkKernel = void(const char* uplo, const char* trans, const std::int32_t* n,
                            const std::int32_t* k, const double* alpha, const double* a,
                            const std::int32_t* lda, const double* beta, double* c,
                            const std::int32_t* ldc);
using BlasSyr2kKernel = void(const char* uplo, const char* trans, const std::int32_t* n,
                             const std::int32_t* k, const double* alpha, const double* a,
                             const std::int32_t* lda, const double* b, const std::int32_t* ldb,
                             const double* beta, double* c, const std::int32_t* ldc);
using BlasSymmKernel = void(const char* side, const char* uplo, const std::int32_t* m,
                            const std::int32_t* n, const double* alpha, const double* a,
                            const std::int32_t* lda, const double* b, const std::int32_t* ldb,
                            const double* beta, double* c, const std::int32_t* ldc);
using BlasTrmmKernel = void(const char* side, const char* uplo, const char* transa,
                            const char* diag, const std::int32_t* m, const std::int32_t* n,
                            const double* alpha, const double* a, const std::int32_t* lda,
                            double* b, const std::int32_t* ldb);

// The TRSM entries of one side, by whether the triangle is lower (0) or upper (1), and for the
// diagonal copy by whether the diagonal is not unit (0) or unit (1). The copy packs the triangle:
// into A on the left, into B on the right.
struct BlasTrsmEntries {
  BlasCopy* copy[2];
  BlasDiagonalCopy* diagonal_copy[2];
  BlasInnerKernel* triangular_kernel[2];
  BlasLevel3Driver* driver[2];
};

// The classes of beta of the block kernels: C not read, C added, C scaled by beta and added.
enum class BetaClass { zero, one, general };

// The TRMM entries of one side, by whether the triangle is lower (0) or upper (1), and the diagonal
// copy of a unit diagonal. The triangle is packed by the solve's copy of the side.
struct BlasTrmmEntries {
  BlasDiagonalCopy* unit_diagonal_copy;
  BlasInnerKernel* triangular_kernel[2];
  BlasLevel3Driver* driver[2];
};

ZOR_IN_EACH_VARIANT(
    // Kernel parameters.
    BlasKernelParamsInit zor_blas_gemm_kernel_params;
    BlasGemmKernelParamsCompletion zor_blas_gemm_kernel_params_complete;
    BlasKernelParamsRequest zor_blas_gemm_kernel_params_init;
    // Operation table and blocking.
    BlasLevel3Setup zor_blas_level3_setup_op; BlasBlockingInit zor_blas_level3_blocking_init;
    BlasBlockingTri zor_blas_level3_blocking_tri;
    BlasBufferSizeQuery zor_blas_level3_header_buffer_size;
    BlasBufferAllocate zor_blas_level3_header_buffer_alloc;
    BlasBufferSetup zor_blas_level3_header_buffer_setup;
    // Entries of the table.
    BlasScaleC zor_blas_level3_scale_c; BlasCopy zor_blas_level3_copy_a_n;
    BlasCopy zor_blas_level3_copy_a_t; BlasCopy zor_blas_level3_copy_b_n;
    BlasCopy zor_blas_level3_copy_b_t; BlasInnerKernel zor_blas_level3_gebp;
    BlasKernelByOp zor_blas_level3_kernel_by_op;
    // The copies of a symmetric A: into the A area (left) or the B area (right), from the upper
    // (a) or the lower (b) triangle.
    BlasCopy zor_blas_level3_symm_copy_a_a; BlasCopy zor_blas_level3_symm_copy_a_b;
    BlasCopy zor_blas_level3_symm_copy_b_a; BlasCopy zor_blas_level3_symm_copy_b_b;
    // The triangular solve's entries, in the trsm framework.
    extern const BlasTrsmEntries zor_blas_level3_trsm_left_entries;
    extern const BlasTrsmEntries zor_blas_level3_trsm_right_entries;
    // The update of one triangle that SYRK, SYR2K and GEMMT share, and its inner kernels of the
    // upper (a) and the lower (b) triangle.
    BlasSyrkScale zor_blas_level3_syrk_scale_tri; BlasSyrkUpdate zor_blas_level3_syrk_update;
    BlasSyrkUpdate zor_blas_level3_syrk_update_mode4; BlasInnerKernel zor_blas_level3_syrk_inner_a;
    BlasInnerKernel zor_blas_level3_syrk_inner_b;
    // The triangular products from the left and from the right.
    extern const BlasTrmmEntries zor_blas_level3_trmm_left_entries;
    extern const BlasTrmmEntries zor_blas_level3_trmm_right_entries;
    // Operation kernels.
    BlasGemmtKernel zor_blas_level3_gemmt_kernel; BlasSyrkKernel zor_blas_level3_syrk_kernel;
    BlasSyr2kKernel zor_blas_level3_syr2k_kernel; BlasSymmKernel zor_blas_level3_symm_kernel;
    BlasTrmmKernel zor_blas_level3_trmm_kernel;
    // GEMM drivers of kernel modes 2, 4 and 16.
    BlasLevel3Driver zor_blas_level3_gemm_driver;
    BlasLevel3Driver zor_blas_level3_gemm_driver_mode4;
    BlasLevel3Driver zor_blas_level3_gemm_driver_mode16;
    // Packing: pack_a2 and pack_b read a source stored as op(X), pack_a and pack_b2 its transpose.
    BlasPack zor_blas_level3_pack_a2; BlasPack zor_blas_level3_pack_a;
    BlasPack zor_blas_level3_pack_b; BlasPack zor_blas_level3_pack_b2;
    BlasMicroKernel zor_blas_level3_micro; BlasMicroKernel zor_blas_level3_micro_zero;
    // The block kernels of kernel mode 16, by transposition of A and of B.
    template <bool TransposedA, bool TransposedB, BetaClass Beta>
    BlasGemm16Kernel zor_blas_level3_gemm16)

// 2 where the processor runs the blocked framework (AVX-512 and AVX2), else 1.
std::int32_t zor_blas_kernel_generation();

// What the slots below give the processors without the framework: nothing is read or done.
void zor_blas_noop(const BlasLevel3Op&, const BlasLevel3Operand&, const BlasLevel3Operand&,
                   const BlasLevel3Operand*, const BlasGemmKernelParams&, BlasLevel3OpTable&);
void zor_blas_noop(const BlasLevel3Operand&, const BlasLevel3Operand&, const BlasGemmKernelParams&,
                   BlasLevel3Blocking&);
std::int32_t zor_blas_noop(std::int32_t, BlasGemmKernelParams&);

// clang-format off
#define ZOR_LEVEL3_SLOT(Target, name) \
  inline constinit ServDispatchSlot<Target> name{&v1::name, &v2::name, &zor_blas_noop, \
                                                 &zor_blas_noop, &zor_blas_noop, &zor_blas_noop}
// clang-format on

ZOR_LEVEL3_SLOT(BlasLevel3Setup, zor_blas_level3_setup_op);
ZOR_LEVEL3_SLOT(BlasBlockingInit, zor_blas_level3_blocking_init);
ZOR_LEVEL3_SLOT(BlasKernelParamsRequest, zor_blas_gemm_kernel_params_init);

#undef ZOR_LEVEL3_SLOT

}  // namespace zor::blas
