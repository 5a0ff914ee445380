// SSE4.2's 23 and the 46 and 47 of SSE4.2 and SSSE3 by Rader's scheme in halves
// (butterflies/rader_in_halves.h), with the multipliers that both store: 23 with generator 5,
// its inverses of 11 points by Rader's scheme, generator 2, the two convolutions of each joined
// before their 5-point inverses; 46 as 2 x 23 on the output map of its input map, each 23 at the
// root w^2; 47 with generator 5, the transforms of its pair sums and alternated differences from
// the two 23-point transforms of 46 on the permuted inputs, and its convolutions of 23 points
// back by Rader's scheme at the root w, their inverses of 11 at the root w^2. SSE4.2's backward
// 47 transforms every 11-point convolution back on its own and adds the two after.
#pragma once

#include "butterflies/rader_in_halves.h"
#include "dft/codelets/family.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace networks {

namespace halves = butterflies::in_halves;

using StoredKernels = halves::StoredKernels<stored_constants::rader_in_halves>;

template <int Rho, bool Joined>
using ElevenBack =
    halves::RaderInverse<halves::Level<11, 2, Rho>, halves::DirectInverse<CodeletRoots>, Joined,
                         StoredKernels, CodeletRoots>;

template <int Rho, bool Joined>
using TwentyThreeAt = halves::ForwardBlock<halves::Level<23, 5, Rho>, ElevenBack<1, Joined>,
                                           StoredKernels, CodeletRoots>;

struct TwentyThreeInHalves {
  static constexpr int length = 23;
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 23> parts(const butterflies::Rows<V, 23>& x) {
    return TwentyThreeAt<1, true>::parts(x);
  }
};

struct FortySixInHalves {
  static constexpr int length = 46;
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 46> parts(const butterflies::Rows<V, 46>& x) {
    return halves::two_by_blocks<TwentyThreeAt<2, true>>(x);
  }
};

template <butterflies::Sign S>
struct FortySevenInHalves {
  static constexpr int length = 47;
  static constexpr bool joined = S == butterflies::forward;
  using Back = halves::RaderInverse<halves::Level<23, 5, 1>, ElevenBack<2, joined>, false,
                                    StoredKernels, CodeletRoots>;
  using Block = halves::ForwardBlock<halves::Level<47, 5, 1>, Back, StoredKernels, CodeletRoots,
                                     halves::PairsByBlocks<TwentyThreeAt<2, joined>>>;
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 47> parts(const butterflies::Rows<V, 47>& x) {
    return Block::parts(x);
  }
};

}  // namespace networks
}  // namespace ZOR_VARIANT
}  // namespace zor::dft
