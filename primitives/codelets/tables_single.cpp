// The single-precision codelets of this variant and the tables that reach them.
#include "primitives/codelets/complex_single.h"
#include "primitives/codelets/filled_tables.h"

namespace zor::primitives::ZOR_VARIANT {
namespace codelets {

template <>
struct Members<float> : SingleMembers<SingleTraits<this_variant>, simd::Pack<float, 64>> {
  // AVX-512 reaches 128 points.
  static constexpr int orders = this_variant == Variant::v1 ? 8 : complex_codelet_orders;
};

}  // namespace codelets

template <>
constinit VrxCdlDftTable<float> vrx_cdl_dft_table<float> = codelets::dft_table<float>();
template <>
constinit VrxCdlFftTable<float> vrx_cdl_fft_table<float> = codelets::fft_table<float>();
template <>
constinit VrxCdlRowTable<float> vrx_cdl_row_table<float> = codelets::row_table<float>();

}  // namespace zor::primitives::ZOR_VARIANT
