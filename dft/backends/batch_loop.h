// Batches of more than two long one-dimensional complex transforms, computed one after another by
// an inner descriptor of one transform, which the variant's candidate list commits with the whole
// thread budget. The loop takes a batch only when one transform does not fit in a thread's share
// of the last-level cache.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

// How a member compares one transform's data with the cache: AVX-512's single precision member
// multiplies the last level's size by the threads and the packages they span where the others
// divide it, and so takes only the longest transforms.
enum class DftCacheShare { divided, multiplied };

template <Variant V, class T>
struct DftBatchLoopBackend {
  static constexpr DftCacheShare share =
      V == Variant::v1 && sizeof(T) == 4 ? DftCacheShare::multiplied : DftCacheShare::divided;
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord batch_loop_record = {DftBatchLoopBackend<V, T>::commit,
                                                       DftBatchLoopBackend<V, T>::decommit, 0};

// Whether the loop takes the descriptor: more than two interleaved complex transforms of one
// dimension of unit strides, each at least as long as the elements of one thread's share of the
// last-level cache.
bool zor_dft_batch_loop_takes(const DftDescriptor* descriptor, DftCacheShare share,
                              std::int64_t element_bytes);

}  // namespace zor::dft
