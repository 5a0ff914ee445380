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
constinit VrxCdlDftTable<double> vrx_cdl_dft_table<double> = codelets::dft_table<double>();
template <>
constinit VrxCdlFftTable<double> vrx_cdl_fft_table<double> = codelets::fft_table<double>();
template <>
constinit VrxCdlRowTable<double> vrx_cdl_row_table<double> = codelets::row_table<double>();

}  // namespace zor::primitives::ZOR_VARIANT
