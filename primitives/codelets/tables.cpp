// The double-precision codelets of this variant and the tables that reach them.
#include "primitives/codelets/complex.h"
#include "primitives/codelets/filled_tables.h"
#include "primitives/codelets/split.h"

namespace zor::primitives::ZOR_VARIANT {
namespace codelets {

template <>
struct Members<double> : DoubleMembers<ComplexTraits<this_variant>> {
  static constexpr int orders = complex_codelet_orders;
};

}  // namespace codelets

template <>
constinit const VrxCdlDftTable<double> vrx_cdl_dft_table_by_precision<double>::value =
    codelets::dft_table<double>();
template <>
constinit const VrxCdlFftTable<double> vrx_cdl_fft_table_by_precision<double>::value =
    codelets::fft_table<double>();
template <>
constinit const VrxCdlRowTable<double> vrx_cdl_row_table_by_precision<double>::value =
    codelets::row_table<double>();

}  // namespace zor::primitives::ZOR_VARIANT
