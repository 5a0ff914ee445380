// The operations of AVX's, SSE4.2's and SSSE3's networks, counted on the lane that only counts, for
// the lengths whose descriptions state their operation counts.
#include <utility>

#include "dft/codelets/frame.h"
#include "dft/codelets/networks.h"
#include "tests/dft/counting_lane.h"
#include "tests/dft/small_codelet_cases.h"

namespace zor::dft::test {
namespace ZOR_VARIANT {
namespace {

using counting::counted;
using counting::Lane;

template <int N, butterflies::Sign S>
OperationCount operations_toward() {
  counted = {};
  butterflies::Rows<Lane, N> x{};
  butterflies::finish_parts<S>(dft::ZOR_VARIANT::codelet_frame::network_parts<N, S>(x));
  return counted;
}

template <int... N>
OperationCount operations_among(int n, bool backward, std::integer_sequence<int, N...>) {
  OperationCount count{-1, -1};
  ((n == N ? void(count = backward ? operations_toward<N, butterflies::backward>()
                                   : operations_toward<N, butterflies::forward>())
           : void()),
   ...);
  return count;
}

}  // namespace

// The packed operations of the network and output pairs of length n toward the direction, the
// scale left out; {-1, -1} for a length that is not counted here.
OperationCount stated_count_operations(int n, bool backward) {
  if constexpr (this_variant == Variant::v3) {
    return operations_among(
        n, backward,
        std::integer_sequence<int, 23, 40, 48, 49, 50, 53, 54, 55, 56, 60, 61, 62, 63, 64>{});
  } else if constexpr (this_variant == Variant::v4) {
    return operations_among(n, backward,
                            std::integer_sequence<int, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,
                                                  59, 60, 61, 62, 63, 64>{});
  } else {
    return operations_among(
        n, backward,
        std::integer_sequence<int, 3, 5, 7, 8, 9, 11, 13, 16, 25, 27, 30, 32, 33, 35, 36, 40, 42,
                              44, 45, 48, 49, 50, 53, 54, 56, 58, 60>{});
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::dft::test
