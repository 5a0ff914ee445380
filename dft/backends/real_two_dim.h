// Two-dimensional real transforms by rows and columns: real transforms of the contiguous rows
// (even length N0 >= 16), then complex transforms down the N0/2 + 1 columns of the half spectrum
// (length N1 >= 16), forward; the columns first and the rows last, backward. Six inner
// one-dimensional descriptors of the variant do the arithmetic: one row each way, a block of
// adjacent columns where they lie (4 in double, 8 in single), and one column in a contiguous
// buffer for the columns that fill no block. Between the passes the backward rows hold their
// spectra in the perm format, the Nyquist column's real parts folded into each row's second
// element. The column descriptors alone carry their direction's scale.
//
// AVX-512 and AVX2 take batches and any scales; the other variants one transform with unit scales.
#pragma once

#include <cstdint>

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T>
struct DftRealTwoDimBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

// Whether a failed commit of the variant's backend is the descriptor's, or passes it on.
template <Variant V, class T>
inline constexpr std::uintptr_t real_two_dim_options =
    (V == Variant::v1 && sizeof(T) == 8) || (V >= Variant::v3 && sizeof(T) == 4)
        ? std::uintptr_t{0}
        : std::uintptr_t{dft_backend_failure_ends_walk};

template <Variant V, class T>
inline constexpr DftBackendRecord real_two_dim_record = {DftRealTwoDimBackend<V, T>::commit,
                                                         DftRealTwoDimBackend<V, T>::decommit,
                                                         real_two_dim_options<V, T>};

// The threads that the commit leaves: no more than the work units of the pass with fewer of them,
// min(N1, N0 / (2 x block) + 1) for each transform; at most one package's cores while the data fit
// half those cores' level-1 caches; one when they fit half of one. Never more than before.
std::int32_t zor_dft_real_two_dim_threads(const DftDescriptor* descriptor, std::int64_t real_bytes,
                                          int block);

}  // namespace zor::dft
