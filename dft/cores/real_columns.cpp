/*
 * Sizes the column pass's scratch.
 */
#include "dft/cores/real_columns.h"

#include "service/memory.h"

namespace zor::dft {

template <class T>
std::size_t zor_dft_column_pairs_bytes(std::ptrdiff_t m, bool blocked) {
  // Two reals per value: a blocked double pass with m = 100 needs 8 * 100 * 16 = 12800 bytes.
  return size_product(blocked ? dft_column_pair_block<T> : 1, m, 2 * sizeof(T));
}

template std::size_t zor_dft_column_pairs_bytes<float>(std::ptrdiff_t, bool);
template std::size_t zor_dft_column_pairs_bytes<double>(std::ptrdiff_t, bool);

}  // namespace zor::dft
