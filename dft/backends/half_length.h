// Real one-dimensional transforms of even length n through a complex transform of h = n / 2
// points: the real sequence is read as z[j] = x[2j] + i x[2j + 1], an inner complex descriptor
// transforms it, and one pass over the pairs (k, h - k) with the twiddles W(k) = exp(-2 pi i k / n)
// turns the half-length spectrum Z into X[0] ... X[h], or back. With A = Z[h - k], B = Z[k],
// S = B + conj(A) and E = i (conj(A) - B):
//
//   X[k] = (S + W(k) E) / 2,  X[h - k] = (conj(S) + W(h - k) conj(E)) / 2
//
// and backward 2 Z[k] = S - conj(W(k)) E with A and B taken from X, before the inner backward
// transform of length h.
#pragma once

#include <cstddef>

#include "dft/interface/descriptor.h"
#include "service/dispatch.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T>
struct DftHalfLengthBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord half_length_record = {DftHalfLengthBackend<V, T>::commit,
                                                        DftHalfLengthBackend<V, T>::decommit, 0};

// Whether the backend takes the descriptor: one real transform of unit strides whose length is
// even and longer than the primitives library takes in its precision, and whose real data and
// spectrum, in place, start at one place in both directions.
bool zor_dft_half_length_takes(const DftDescriptor* descriptor);

// The twiddle table W(0) ... W(h), and whether each mirror's entry W(h - k) is to the bit
// 0 - Re W(k) + i Im W(k) for k = 1 ... h / 2, so that the passes need not read the second half.
template <class T>
struct DftHalfLengthTwiddles {
  const T* table;
  bool symmetric;
};

// The pass of pairs first .. last, each pair k with its mirror h - k, in the variant's vectors.
// Forward works in place on the h values Z, each part of which it first takes times `factor`, one
// rounded product, unless that is 1; backward reads X and writes 2 Z, which may be the same array.
template <class T>
struct DftHalfLengthKernels {
  void (*forward)(T* z, const DftHalfLengthTwiddles<T>& twiddles, std::ptrdiff_t h,
                  std::ptrdiff_t first, std::ptrdiff_t last, T factor);
  void (*backward)(const T* x, T* z, const DftHalfLengthTwiddles<T>& twiddles, std::ptrdiff_t h,
                   std::ptrdiff_t first, std::ptrdiff_t last);
};

ZOR_DISPATCH_BY_PRECISION(DftHalfLengthKernels, half_length_kernels);

}  // namespace zor::dft
