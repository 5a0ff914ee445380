// The column codelet tables of this variant. SSE2 has no small square or cube backend.
#include "dft/codelets/sqcube_frame.h"

namespace zor::dft::ZOR_VARIANT {

// Fills this variant's four tables, one for each pairing of precision and column set, from a
// single template evaluated at compile time.
template <class T, sqcube::ColumnSet Set>
constexpr DftSqCubeColumnTables<T> tables_of_variant() {
  if constexpr (this_variant == Variant::v6) {
    // Value-initialized, so both column counts are 0 and every slot is null; the discarded branch
    // below is then never instantiated.
    return {};
  } else {
    return sqcube::column_tables<T, Set>();
  }
}

using enum sqcube::ColumnSet;

// `constinit` demands constant initialization, so the table is complete before any dynamic
// initializer can read it.
template <>
constinit const DftSqCubeColumnTables<double> dft_sqcube_columns_by_precision<double>::value =
    tables_of_variant<double, complex>();
template <>
constinit const DftSqCubeColumnTables<float> dft_sqcube_columns_by_precision<float>::value =
    tables_of_variant<float, complex>();
template <>
constinit const DftSqCubeColumnTables<double> dft_sqcube_real_columns_by_precision<double>::value =
    tables_of_variant<double, real>();
template <>
constinit const DftSqCubeColumnTables<float> dft_sqcube_real_columns_by_precision<float>::value =
    tables_of_variant<float, real>();

}  // namespace zor::dft::ZOR_VARIANT
