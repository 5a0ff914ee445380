/*
 * Picks the kernel tables of a variant at run time, with both precisions instantiated here.
 */
#include "dft/kernels/batched.h"

namespace zor::dft {

template <class T>
DftBatchTables<T> zor_dft_batch_tables(Variant variant) {
  switch (variant) {
    case Variant::v1: return v1::batch_tables<T>;
    case Variant::v2: return v2::batch_tables<T>;
    case Variant::v3: return v3::batch_tables<T>;
    // The two members without an initializer become null as well.
    default: return {nullptr, nullptr};
  }
}

template DftBatchTables<float> zor_dft_batch_tables(Variant variant);
template DftBatchTables<double> zor_dft_batch_tables(Variant variant);

}  // namespace zor::dft
