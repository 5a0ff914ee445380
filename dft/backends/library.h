// The primitives-library backends: short contiguous one-dimensional transforms, each computed by
// one call of the primitives library's complex or real transform, whose specification also
// applies the scale. One record per variant, precision and domain.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

// The longest transform that the backends take.
inline constexpr std::uint32_t library_longest = 4096;

// One code for every variant: the primitives library dispatches to the processor's kernels.
template <class T, bool Real>
struct DftLibraryBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

// A record per variant: its address tells the owner of a descriptor.
template <Variant V, class T>
inline constexpr DftBackendRecord library_complex_record = {
    DftLibraryBackend<T, false>::commit, DftLibraryBackend<T, false>::decommit, 0};

template <Variant V, class T>
inline constexpr DftBackendRecord library_real_record = {DftLibraryBackend<T, true>::commit,
                                                         DftLibraryBackend<T, true>::decommit, 0};

// What the backends take; each a predicate over the descriptor as the walker leaves it.
bool zor_dft_library_takes_complex(const DftDescriptor* descriptor);
bool zor_dft_library_takes_real(const DftDescriptor* descriptor);

// The thread count that a complex commit leaves: at most one thread per 4096-byte page of one
// copy of the data, at most one package's cores while the data fit in half of their level-2
// caches, and one thread for 4096 bytes or less.
std::int32_t zor_dft_library_threads(const DftDescriptor* descriptor, std::int64_t element_bytes);

}  // namespace zor::dft
