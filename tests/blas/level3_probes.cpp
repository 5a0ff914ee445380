#include "tests/blas/level3_support.h"

namespace zor::test::ZOR_VARIANT {

constinit const Level3 level3_framework = {
    .variant = this_variant,
    .params = &blas::ZOR_VARIANT::zor_blas_gemm_kernel_params,
    .complete = &blas::ZOR_VARIANT::zor_blas_gemm_kernel_params_complete,
    .params_init = &blas::ZOR_VARIANT::zor_blas_gemm_kernel_params_init,
};

}  // namespace zor::test::ZOR_VARIANT
