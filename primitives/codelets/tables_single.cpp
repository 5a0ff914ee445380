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
constinit const VrxCdlDftTable<float> vrx_cdl_dft_table_by_precision<float>::value =
    codelets::dft_table<float>();
template <>
constinit const VrxCdlFftTable<float> vrx_cdl_fft_table_by_precision<float>::value =
    codelets::fft_table<float>();
template <>
constinit const VrxCdlRowTable<float> vrx_cdl_row_table_by_precision<float>::value =
    codelets::row_table<float>();

}  // namespace zor::primitives::ZOR_VARIANT
