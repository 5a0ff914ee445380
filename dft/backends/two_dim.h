// Batches of two-dimensional complex transforms in interleaved storage whose first dimension is
// contiguous: a pass of row transforms from the input to the output, then a pass of column
// transforms in place on the output, all by inner one-dimensional descriptors of the variant.
// Several transforms are dealt to groups of threads, as many as fit the last-level caches of the
// packages in use; the threads of a group share one transform at a time. Columns go to the inner
// calls in blocks of 4 (double) or 8 (single) neighbours; the column descriptors scale.
#pragma once

#include <cstdint>

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T>
struct DftTwoDimBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord two_dim_record = {DftTwoDimBackend<V, T>::commit,
                                                    DftTwoDimBackend<V, T>::decommit, 0};

// Whether the column length n is one the backend takes: a lead factor, times one or two step
// factors; AVX-512 also takes the lengths of its own further list.
bool zor_dft_two_dim_length(std::int64_t n, Variant variant);

// The threads that the commit leaves for the descriptor's working arrays: about one per 4096-byte
// page of one side's data, at most one package's cores when few transforms fit half that
// package's caches, one when everything fits half the level-1 cache; never more than before.
std::int32_t zor_dft_two_dim_threads(const DftDescriptor* descriptor, std::int64_t element_bytes,
                                     Variant variant);

}  // namespace zor::dft
