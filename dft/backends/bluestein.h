// Transforms of any length n that is no power of two as a circular convolution of a power-of-two
// length M >= 2n - 1, computed by an inner descriptor of length M: with the chirp
// z[k] = exp(-i pi k^2 / n) and the even sequence b[k] = conj(z[k]) = b[M - k], zero between n
// and M - n,
//
//   X[k] = z[k] sum_j (x[j] z[j]) b[k - j mod M]
//
// The filter F = DFT_M(b) / M is transformed once at commit; each transform then costs one
// forward and one backward inner transform. conj(F) is the filter of conj(b), which serves the
// backward direction. A real descriptor runs the same convolution of the complex length n.
#pragma once

#include <cstddef>

#include "dft/interface/descriptor.h"
#include "service/dispatch.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T>
struct DftBluesteinBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

// One commit serves both domains; the records of each domain stand in its lists.
template <Variant V, class T>
inline constexpr DftBackendRecord bluestein_complex_record = {
    DftBluesteinBackend<V, T>::commit, DftBluesteinBackend<V, T>::decommit, 0};
template <Variant V, class T>
inline constexpr DftBackendRecord bluestein_real_record = {DftBluesteinBackend<V, T>::commit,
                                                           DftBluesteinBackend<V, T>::decommit, 0};

// Whether the backend takes the descriptor: one dimension of unit strides whose length is no
// power of two, interleaved complex data or a conjugate-even spectrum of complex pairs.
bool zor_dft_bluestein_takes(const DftDescriptor* descriptor);

// The convolution length: the least power of two above 2n - 1; 0 when it would not fit a length.
std::int64_t zor_dft_bluestein_length(std::int64_t n);

// The products of the passes on elements first ... end - 1, in the variant's vectors: complex
// values of T as pairs, `conjugate` taking the second factor conjugated. `reals` are real data.
template <class T>
struct DftBluesteinKernels {
  // w[k] = x[k] z[k]
  void (*multiply)(const T* x, const T* z, T* w, std::ptrdiff_t first, std::ptrdiff_t end,
                   bool conjugate);
  // w[k] = (x[k] re z[k], x[k] im z[k]) for real x
  void (*multiply_reals)(const T* reals, const T* z, T* w, std::ptrdiff_t first,
                         std::ptrdiff_t end);
  // w[k] = X[k] conj(z[k]), with X[k] = conj(x[n - k]) above n / 2
  void (*multiply_spectrum)(const T* x, const T* z, T* w, std::ptrdiff_t n, std::ptrdiff_t first,
                            std::ptrdiff_t end);
  // y[k] = s (w[k] z[k]), the product first
  void (*scale_product)(const T* w, const T* z, T* y, T s, std::ptrdiff_t first, std::ptrdiff_t end,
                        bool conjugate);
  // y[k] = s re(w[k] conj(z[k])), reals
  void (*scale_real_part)(const T* w, const T* z, T* reals, T s, std::ptrdiff_t first,
                          std::ptrdiff_t end);
};

ZOR_DISPATCH_BY_PRECISION(DftBluesteinKernels, bluestein_kernels);

}  // namespace zor::dft
