// One long complex transform of N = N1 N2 points, N1 the largest divisor not above sqrt(N), in
// two passes of short inner transforms, for AVX-512's lists: the columns j1 of N2 points, each
// turned by the twiddles into row j1 of Z, then the N2 columns of Z of N1 points, which leaves
// X[k2 + N2 k1] in natural order. The twiddle of row j1 and frequency k2 is the product
// c[j1 + k2] conj(c[k2] c[j1]) of a chirp c[k] = u exp(-+i pi k^2 / N), u the cube root of the
// direction's scale, which it so applies once. Columns go W at a time: 4 double or 8 single.
#pragma once

#include <cstddef>

#include "dft/interface/descriptor.h"
#include "service/dispatch.h"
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

// The twiddle products of the first pass, in the variant's vectors, on interleaved complex values.
// T is the direction's chirp; the value of column j1 at frequency k2 becomes Q v, where
// P = T[k2] T[j1] and Q = conj(P) T[j1 + k2]. Each part of each product is one rounded product and
// one fused step on a variant that fuses (a b is (a.re b.re - a.im b.im, a.im b.re + a.re b.im),
// the second product of each part rounded), two roundings on the others.
template <class T>
struct DftFourStepTwiddles {
  // Row j1 of Z: its n2 values, frequency k2 at line[k2].
  void (*row)(T* line, const T* chirp, std::ptrdiff_t j1, std::ptrdiff_t n2);
  // Columns j1 ... j1 + count - 1, at most 64 bytes of them: column j1 + a at frequency k2 at
  // block[a + k2 stride], counted in complex values.
  void (*columns)(T* block, std::ptrdiff_t stride, const T* chirp, std::ptrdiff_t j1,
                  std::ptrdiff_t count, std::ptrdiff_t n2);
};

ZOR_DISPATCH_BY_PRECISION(DftFourStepTwiddles, four_step_twiddles);

// The smaller factor: the largest divisor of n not above the integer part of its square root,
// found downwards for even n and by Fermat's search for odd n; 1 for a prime.
std::int64_t zor_dft_four_step_split(std::int64_t n);

// Whether the backend takes the descriptor, with W its column group.
bool zor_dft_four_step_takes(const DftDescriptor* descriptor, std::int64_t group);

}  // namespace zor::dft
