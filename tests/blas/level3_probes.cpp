/*
 * Gathers the level-3 routines of one processor variant into a constant table of function
 * pointers, so that tests can call them without going through the public entry points. The
 * ZOR_VARIANT macro names the namespace on both sides, the kernels' and the table's, so each build
 * of this source defines the table of one variant. level3() then hands out the table that matches
 * the variant posed as.
 */
#include "blas/kernels/level3/traits.h"
#include "tests/blas/level3_support.h"

namespace zor::test::ZOR_VARIANT {

using namespace blas::ZOR_VARIANT;
using blas::BetaClass;

// Naming the kernels here instantiates them. The order zero, one, general is the last index of
// Level3::gemm16, so a change must be made for both.
template <bool TransposedA, bool TransposedB>
constexpr blas::BlasGemm16Kernel* const kernels_of[3] = {
    &zor_blas_level3_gemm16<TransposedA, TransposedB, BetaClass::zero>,
    &zor_blas_level3_gemm16<TransposedA, TransposedB, BetaClass::one>,
    &zor_blas_level3_gemm16<TransposedA, TransposedB, BetaClass::general>};

// The extern declaration in the header gives this const object external linkage. constinit has it
// filled before any dynamic initialization runs, and the designated initializers must stay in the
// order of the fields of Level3.
constinit const Level3 level3_framework = {
    .variant = this_variant,
    .mr = level3_traits.mr,
    .nr = level3_traits.nr,
    .params = &zor_blas_gemm_kernel_params,
    .complete = &zor_blas_gemm_kernel_params_complete,
    .params_init = &zor_blas_gemm_kernel_params_init,
    .setup_op = &zor_blas_level3_setup_op,
    .blocking_init = &zor_blas_level3_blocking_init,
    .blocking_tri = &zor_blas_level3_blocking_tri,
    .header_size = &zor_blas_level3_header_buffer_size,
    .header_alloc = &zor_blas_level3_header_buffer_alloc,
    .pack_a2 = &zor_blas_level3_pack_a2,
    .pack_a = &zor_blas_level3_pack_a,
    .pack_b = &zor_blas_level3_pack_b,
    .pack_b2 = &zor_blas_level3_pack_b2,
    .micro = &zor_blas_level3_micro,
    .micro_zero = &zor_blas_level3_micro_zero,
    .gebp = &zor_blas_level3_gebp,
    .kernel_by_op = &zor_blas_level3_kernel_by_op,
    .gemm_driver = &zor_blas_level3_gemm_driver,
    .gemm_driver_mode4 = &zor_blas_level3_gemm_driver_mode4,
    .gemm_driver_mode16 = &zor_blas_level3_gemm_driver_mode16,
    .copy_a_n = &zor_blas_level3_copy_a_n,
    .copy_a_t = &zor_blas_level3_copy_a_t,
    .copy_b_n = &zor_blas_level3_copy_b_n,
    .copy_b_t = &zor_blas_level3_copy_b_t,
    .symm_copy_a_a = &zor_blas_level3_symm_copy_a_a,
    .symm_copy_a_b = &zor_blas_level3_symm_copy_a_b,
    .symm_copy_b_a = &zor_blas_level3_symm_copy_b_a,
    .symm_copy_b_b = &zor_blas_level3_symm_copy_b_b,
    .syrk_scale = &zor_blas_level3_syrk_scale_tri,
    .syrk_update = &zor_blas_level3_syrk_update,
    .syrk_update_mode4 = &zor_blas_level3_syrk_update_mode4,
    .syrk_inner_a = &zor_blas_level3_syrk_inner_a,
    .syrk_inner_b = &zor_blas_level3_syrk_inner_b,
    .gemm16 =
        {{{kernels_of<false, false>[0], kernels_of<false, false>[1], kernels_of<false, false>[2]},
          {kernels_of<false, true>[0], kernels_of<false, true>[1], kernels_of<false, true>[2]}},
         {{kernels_of<true, false>[0], kernels_of<true, false>[1], kernels_of<true, false>[2]},
          {kernels_of<true, true>[0], kernels_of<true, true>[1], kernels_of<true, true>[2]}}},
    .dgemm = &blas::ZOR_VARIANT::zor_blas_dgemm_kernel_driver,
};

}  // namespace zor::test::ZOR_VARIANT
