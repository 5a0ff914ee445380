// The record of the variant's kernels.
#include "primitives/kernels.h"

#include "primitives/codelets/tables.h"
#include "primitives/pow2/engine.h"
#include "primitives/stages/stages.h"
#include "primitives/tables.h"
#include "primitives/variant_kernels.h"
#include "service/variant.h"

namespace zor::primitives::ZOR_VARIANT {

namespace {

// The choice is made from the compile-time variant, so the result is a constant that can stand in
// the record below. As this is no template, the branches not taken are still checked: both tables
// must be declared in every variant's build.
constexpr const VrxBlockMemory* variant_block_memory() {
  if constexpr (this_variant >= Variant::v4) {
    return &block_memory;
  } else if constexpr (this_variant == Variant::v2 || this_variant == Variant::v3) {
    return &avx_block_memory;
  } else {
    // A variant that matches neither test has no table, so a caller must test the pointer before
    // reading a member.
    return nullptr;
  }
}

// The initialisers must keep the order in which VrxKernels declares its members, and a member left
// out would silently become null, zero or false. A complex double length of 80 lies within the
// direct bound of 90 but beyond v1's 75.
template <class T>
constexpr VrxKernels<T> kernels_of = {
    .scale = scale_kernel<T>,
    .multiply = multiply_kernel<T>,
    .multiply_inplace = multiply_inplace_kernel<T>,
    .conj_copy = conj_copy_kernel<T>,
    .stream_fill = stream_fill,
    .direct_c2c = direct_c2c<T>,
    .direct_split = direct_split<T>,
    .direct_r2c = direct_r2c<T>,
    .direct_c2r = direct_c2r<T>,
    .real_post = real_post<T, vrx_real_table_run<T>>,
    .real_pre = real_pre<T, vrx_real_table_run<T>>,
    .bluestein_c2c = bluestein_c2c<T>,
    .bluestein_split = bluestein_split<T>,
    .bluestein_r2c = bluestein_r2c<T>,
    .bluestein_c2r = bluestein_c2r<T>,
    .real_first = real_first<T>,
    .real_fwd_twiddled = real_fwd_twiddled<T>,
    .real_inv_twiddled = real_inv_twiddled<T>,
    .real_last = real_last<T>,
    // The AVX-512 double entries take the direct transform of a complex length up to 75 only.
    .direct_bound = sizeof(T) == 4                ? 50
                    : this_variant == Variant::v1 ? 75
                                                  : 90,
    .direct_bound_real = sizeof(T) == 4 ? 50 : 90,
    .pow2_order_limit = vrx_pow2_order_limit(this_variant, sizeof(T) == 4),
    .radix_matrix = this_variant == Variant::v1,
    .extended_plans = this_variant == Variant::v1,
    .codelets = &vrx_cdl_dft_table<T>,
    .fft = &pow2_routines<T>,
    .stages = &stage_kernels<T>,
    .block_memory = variant_block_memory(),
};

}  // namespace

// constinit makes the build fail if any entry stops being a constant, so the record is complete
// before dynamic initialisers run.
template <>
constinit const VrxKernels<float> vrx_kernels_by_precision<float>::value = kernels_of<float>;
template <>
constinit const VrxKernels<double> vrx_kernels_by_precision<double>::value = kernels_of<double>;

}  // namespace zor::primitives::ZOR_VARIANT
