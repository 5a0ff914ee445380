// The operations of 23, 29, 37, 41, 43, 46 and 47 on AVX, SSE4.2 and SSSE3, and of SSE4.2's and
// SSSE3's Rader primes and their composites, counted on a lane that only counts: each addition or
// subtraction of two values and each product, in both directions.
#include "dft/codelets/frame.h"
#include "dft/codelets/networks.h"
#include "tests/dft/counting_lane.h"
#include "tests/dft/small_codelet_cases.h"

namespace zor::dft::test {
namespace ZOR_VARIANT {
namespace counting_in_halves {

using counting::counted;
using counting::Lane;

template <int N, butterflies::Sign S>
OperationCount operations() {
  counted = {};
  butterflies::Rows<Lane, N> x{};
  butterflies::finish_parts<S>(dft::ZOR_VARIANT::codelet_frame::network_parts<N, S>(x));
  return counted;
}

}  // namespace counting_in_halves

// The operations of the network and output pairs of length n toward the direction, the scale
// left out.
OperationCount operations_in_halves(int n, bool backward) {
  using namespace counting_in_halves;
  constexpr auto forward = butterflies::forward, back = butterflies::backward;
  switch (n) {
    case 13: return backward ? operations<13, back>() : operations<13, forward>();
    case 17: return backward ? operations<17, back>() : operations<17, forward>();
    case 19: return backward ? operations<19, back>() : operations<19, forward>();
    case 29: return backward ? operations<29, back>() : operations<29, forward>();
    case 31: return backward ? operations<31, back>() : operations<31, forward>();
    case 26: return backward ? operations<26, back>() : operations<26, forward>();
    case 34: return backward ? operations<34, back>() : operations<34, forward>();
    case 38: return backward ? operations<38, back>() : operations<38, forward>();
    case 39: return backward ? operations<39, back>() : operations<39, forward>();
    case 23: return backward ? operations<23, back>() : operations<23, forward>();
    case 37: return backward ? operations<37, back>() : operations<37, forward>();
    case 41: return backward ? operations<41, back>() : operations<41, forward>();
    case 43: return backward ? operations<43, back>() : operations<43, forward>();
    case 46: return backward ? operations<46, back>() : operations<46, forward>();
    default: return backward ? operations<47, back>() : operations<47, forward>();
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::dft::test
