// The small real codelet tables of this variant. The SSE variants have no small real backend.
#include "dft/codelets/small_real_frame.h"

namespace zor::dft::ZOR_VARIANT {

template <class T>
constexpr DftSmallRealCodeletTables<T> small_real_tables_of_variant() {
  if constexpr (simd::vector_bytes < 32) {
    return {};
  } else {
    return small_real::codelet_tables<T>(&dft_sqcube_columns<T>);
  }
}

template <>
constinit const DftSmallRealCodeletTables<double>
    dft_small_real_codelets_by_precision<double>::value = small_real_tables_of_variant<double>();
template <>
constinit const DftSmallRealCodeletTables<float>
    dft_small_real_codelets_by_precision<float>::value = small_real_tables_of_variant<float>();

}  // namespace zor::dft::ZOR_VARIANT
