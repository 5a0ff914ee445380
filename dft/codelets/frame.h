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

// Outputs k and n - k from C_k and S_k, or two such pairs side by side. With fused operations
// C + i S and C - i S come by one add-subtract each from S with its parts exchanged, the second
// fused with C times 1: no sign mask, and the roundings of a sum and a difference.
template <butterflies::Sign S, class L>
ZOR_INLINE butterflies::Rows<L, 2> output_pair(const L& cosine, const L& sine) {
  if constexpr (simd::fuses) {
    const L swapped = simd::swap(sine);
    const L plus = simd::subtract_add(cosine, swapped);
    const L minus = simd::add_subtract(cosine, swapped);
    return S == butterflies::forward ? butterflies::Rows<L, 2>{minus, plus}
                                     : butterflies::Rows<L, 2>{plus, minus};
  } else {
    const L turned = butterflies::quarter_turn<S>(sine);
    return {cosine + turned, cosine - turned};
  }
}

// Outputs k, k + 1 and n - k - 1, n - k from (C_k, C_(k+1)) and (S_k, S_(k+1)), each two adjacent
// ones by one product and one store.
template <int K, int N, butterflies::Sign S, class W>
ZOR_INLINE void store_two(double* to, const W& cosines, const W& sines, double factor) {
  const W scale = W::broadcast(factor);
  const auto [low, high] = output_pair<S>(cosines, sines);
  simd::store(to + 2 * K, rounded(scale * low));
  const W reversed = simd::exchange_halves(high);
  simd::store(to + 2 * (N - K - 1), rounded(scale * reversed));
}

template <int K, butterflies::Sign S, class V, std::size_t N>
ZOR_INLINE void store_two_parts(double* to, const butterflies::Parts<V, N>& parts, double factor) {
  constexpr int n = int{N};
  store_two<K, n, S>(to, simd::join(parts[K], parts[K + 1]),
                     simd::join(parts[n - K], parts[n - K - 1]), factor);
}

// Outputs k and n - k, each by one product and one store.
template <butterflies::Sign S, class V>
ZOR_INLINE void store_one(double* to, int k, int n, const V& cosine, const V& sine,
                          const V& scale) {
  const auto [low, high] = output_pair<S>(cosine, sine);
  simd::store(to + 2 * k, rounded(scale * low));
  simd::store(to + 2 * (n - k), rounded(scale * high));
}

// The parts of the network of length n; a network that associates some sums otherwise backward
// takes the direction.
template <int N, butterflies::Sign S, class V>
ZOR_INLINE butterflies::Parts<V, N> network_parts(const butterflies::Rows<V, N>& x) {
  if constexpr (requires { SmallNetwork<N>::template parts_toward<V, S>(x); }) {
    return SmallNetwork<N>::template parts_toward<V, S>(x);
  } else {
    return SmallNetwork<N>::template parts<V>(x);
  }
}

template <int N, butterflies::Sign S>
ZOR_INLINE DftStatus run(const void* in, void* out, const DftDescriptor* d) {
  const double* from = static_cast<const double*>(in);
  double* to = static_cast<double*>(out);
  butterflies::Rows<Lane, N> x;
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) x[j] = Lane::load(from + 2 * j);
  const double factor = zor_dft_scale_of<double>(d, S == butterflies::forward);
  const Lane scale = Lane::broadcast(factor);
  // Where a vector holds two complex values, the output pairs go out two at a time.
  constexpr int pairs = (N - 1) / 2;
  constexpr int side_by_side = simd::vector_bytes >= 32 ? pairs / 2 : 0;
  // A network may hand over the parts of those pairs side by side, each as soon as it has them.
  const auto take = [&](auto k, const auto& cosine, const auto&... sine) ZOR_INLINED {
    if constexpr (sizeof...(sine) == 0) {
      simd::store(to + 2 * k, rounded(scale * cosine));
    } else if constexpr (k < 2 * side_by_side) {
      store_two<k, N, S>(to, cosine, sine..., factor);
    } else {
      store_one<S>(to, k, N, cosine, sine..., scale);
    }
  };
  if constexpr (requires { SmallNetwork<N>::template paired_parts<Lane>(x, take); }) {
    static_assert(side_by_side == butterflies::PairedOutputs<N>::side_by_side);
    static_assert(
        !requires { SmallNetwork<N>::template parts_toward<Lane, S>(x); },
        "the paired form takes no direction");
    SmallNetwork<N>::template paired_parts<Lane>(x, take);
  } else {
    const butterflies::Parts<Lane, N> parts = network_parts<N, S>(x);
    simd::store(to, rounded(scale * parts[0]));
    if constexpr (N % 2 == 0) simd::store(to + N, rounded(scale * parts[N / 2]));
    unrolled<side_by_side>([&](auto j)
                               ZOR_INLINED { store_two_parts<2 * j + 1, S>(to, parts, factor); });
    ZOR_UNROLL
    for (int k = 2 * side_by_side + 1; k <= pairs; ++k) {
      store_one<S>(to, k, N, parts[k], parts[N - k], scale);
    }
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
