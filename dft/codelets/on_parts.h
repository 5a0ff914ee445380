// A network on parts as the codelet frame takes it, its parts, and the same as halves: C_k and
// S_k of output pair k are parts k and n - k.
#pragma once

#include "butterflies/parts.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace networks {

template <int N, class Network>
struct OnParts {
  static constexpr int length = N;
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, N> parts(const butterflies::Rows<V, N>& x) {
    return Network::template parts<V>(x);
  }
  template <class V, class Take>
    requires requires(const butterflies::Rows<V, N>& x, Take take) {
      Network::template paired_parts<V>(x, take);
    }
  ZOR_INLINE static void paired_parts(const butterflies::Rows<V, N>& x, Take take) {
    Network::template paired_parts<V>(x, take);
  }
  template <class V>
  ZOR_INLINE static butterflies::Halves<V, N> halves(const butterflies::Rows<V, N>& x) {
    const butterflies::Parts<V, N> parts = Network::template parts<V>(x);
    butterflies::Halves<V, N> y;
    ZOR_UNROLL
    for (int k = 0; 2 * k <= N; ++k) {
      y.cosine[k] = parts[k];
      if (butterflies::has_sine(k, N)) y.sine[k] = parts[N - k];
    }
    return y;
  }
};

// A network whose sums are associated otherwise in each direction: Network<S> toward S, the forward
// one where no direction is given.
template <int N, template <butterflies::Sign> class Network>
struct ByDirection {
  static constexpr int length = N;
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, N> parts(const butterflies::Rows<V, N>& x) {
    return Network<butterflies::forward>::template parts<V>(x);
  }
  template <class V, butterflies::Sign S>
  ZOR_INLINE static butterflies::Parts<V, N> parts_toward(const butterflies::Rows<V, N>& x) {
    return Network<S>::template parts<V>(x);
  }
};

}  // namespace networks
}  // namespace ZOR_VARIANT
}  // namespace zor::dft
