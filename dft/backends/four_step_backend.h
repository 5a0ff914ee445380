// One long complex transform of N = N1 N2 points, N1 the largest divisor not above sqrt(N), in
// two passes of short inner transforms, for AVX-512's lists: the columns j1 of N2 points, each
// turned by the twiddles into row j1 of Z, then the N2 columns of Z of N1 points, which leaves
// X[k2 + N2 k1] in natural order. The twiddle of row j1 and frequency k2 is the product
// c[j1 + k2] conj(c[j1] c[k2]) of a chirp c[k] = u exp(-+i pi k^2 / N), u the cube root of the
// direction's scale, which it so applies once. Columns go W at a time: 4 double or 8 single.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T>
struct DftFourStepBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord four_step_record = {DftFourStepBackend<V, T>::commit,
                                                      DftFourStepBackend<V, T>::decommit, 0};

// The smaller factor: the largest divisor of n not above the integer part of its square root,
// found downwards for even n and by Fermat's search for odd n; 1 for a prime.
std::int64_t zor_dft_four_step_split(std::int64_t n);

// Whether the backend takes the descriptor, with W its column group.
bool zor_dft_four_step_takes(const DftDescriptor* descriptor, std::int64_t group);

}  // namespace zor::dft
