// The frame of every codelet: load the n values, one complex value per 128-bit vector; take the
// network's cosine and sine sums (its parts); form the output pairs, i applied once to each;
// multiply every output by the scale of the direction as its last operation; store. All loads come
// before the first store, so that in place equals out of place.
#pragma once

#include "butterflies/parts.h"
#include "dft/codelets/codelet.h"
#include "dft/codelets/family.h"
#include "simd/pack.h"

namespace zor::dft {
namespace ZOR_VARIANT {

namespace codelet_frame {

using Lane = simd::Pack<double, 16>;

template <int N, butterflies::Sign S>
ZOR_INLINE DftStatus run(const void* in, void* out, const DftDescriptor* d) {
  const double* from = static_cast<const double*>(in);
  double* to = static_cast<double*>(out);
  butterflies::Rows<Lane, N> x;
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) x[j] = Lane::load(from + 2 * j);
  const butterflies::Parts<Lane, N> parts = SmallNetwork<N>::template parts<Lane>(x);
  const Lane scale = Lane::broadcast(zor_dft_scale_of<double>(d, S == butterflies::forward));
  if constexpr (simd::fuses) {
    // C + i S and C - i S by one add-subtract each from S with its parts exchanged, the second
    // fused with C times 1: no sign mask, and the roundings of a sum and a difference.
    simd::store(to, rounded(scale * parts[0]));
    if constexpr (N % 2 == 0) simd::store(to + N, rounded(scale * parts[N / 2]));
    ZOR_UNROLL
    for (int k = 1; 2 * k < N; ++k) {
      const Lane swapped = simd::swap(parts[N - k]);
      const Lane plus = simd::subtract_add(parts[k], swapped);
      const Lane minus = simd::add_subtract(parts[k], swapped);
      const bool forward = S == butterflies::forward;
      simd::store(to + 2 * k, rounded(scale * (forward ? minus : plus)));
      simd::store(to + 2 * (N - k), rounded(scale * (forward ? plus : minus)));
    }
  } else {
    const butterflies::Rows<Lane, N> y = butterflies::finish_parts<S>(parts);
    ZOR_UNROLL
    for (int k = 0; k < N; ++k) simd::store(to + 2 * k, rounded(scale * y[k]));
  }
  return dft_ok;
}

}  // namespace codelet_frame

template <int N>
DftStatus SmallCodelet<N>::forward(const void* in, void* out, DftDescriptor* d, void*) {
  return codelet_frame::run<N, butterflies::forward>(in, out, d);
}

template <int N>
DftStatus SmallCodelet<N>::backward(const void* in, void* out, DftDescriptor* d, void*) {
  return codelet_frame::run<N, butterflies::backward>(in, out, d);
}

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
