// The kernel parameters of an operation: the variant's register block and the defaulted modes.
#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/traits.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

// Rounds up to a multiple of eight for a non-negative value: 6 gives 13 / 8 * 8 = 8, and 8 stays
// 8.
std::int32_t rounded_to_eight(std::int32_t value) { return (value + 7) / 8 * 8; }

}  // namespace

// A mode of 0 means not yet chosen. The completion step fills it in, so a caller may set modes
// between the two calls.
std::int32_t zor_blas_gemm_kernel_params(BlasGemmKernelParams& params) {
  params.copy_mode = 0;
  params.kernel_mode = 0;
  params.loop_order = 0;
  params.buffer_scheme = 0;
  for (std::int32_t& word : params.cleared) word = 0;
  params.mr = level3_traits.mr;
  params.nr = level3_traits.nr;
  params.kr = 1;
  params.vector_doubles = level3_traits.vector_doubles;
  params.complete = &zor_blas_gemm_kernel_params_complete;
  return 0;
}

// Returns 1 when the register block already held the values for the chosen kernel mode, 0 when it
// had to be replaced.
std::int32_t zor_blas_gemm_kernel_params_complete(BlasGemmKernelParams& params) {
  const bool direct = params.kernel_mode == kernel_mode_direct;
  const std::int32_t mr = direct ? direct_mr : level3_traits.mr;
  const std::int32_t nr = direct ? direct_nr : level3_traits.nr;
  const std::int32_t kr = 1;
  // Compared before the assignments below overwrite the caller's block.
  const bool unchanged = params.mr == mr && params.nr == nr && params.kr == kr;
  // Must precede the default for copy_mode, which replaces only a 0; the direct kernel thus keeps
  // 4 rather than 2.
  if (direct) params.copy_mode = 4;
  params.mr = mr;
  params.nr = nr;
  params.kr = kr;
  params.mr_rounded = rounded_to_eight(mr);
  params.nr_rounded = rounded_to_eight(nr);
  params.kr_rounded = rounded_to_eight(kr);
  if (params.kernel_mode == 0) params.kernel_mode = kernel_mode_packed;
  if (params.copy_mode == 0) params.copy_mode = 2;
  if (params.loop_order == 0) params.loop_order = loop_rows_depth_columns;
  if (params.buffer_scheme == 0) params.buffer_scheme = 4;
  return unchanged;
}

// Requests without a case, such as 2 and 4, leave the mode at 0, which completion turns into the
// packed kernel.
std::int32_t zor_blas_gemm_kernel_params_init(std::int32_t request, BlasGemmKernelParams& params) {
  zor_blas_gemm_kernel_params(params);
  switch (request) {
    case 0: params.kernel_mode = kernel_mode_packed; break;
    case 1: params.kernel_mode = kernel_mode_packed_a; break;
    case 3: params.kernel_mode = kernel_mode_requested; break;
    case 5: params.kernel_mode = kernel_mode_direct; break;
    default: break;
  }
  return params.complete(params);
}

}  // namespace zor::blas::ZOR_VARIANT
