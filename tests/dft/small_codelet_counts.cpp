// A lane that counts what the networks do with it: each addition or subtraction of two values,
// and each product, rounded or fused into a sum, on a variant that does not fuse.
#include "dft/codelets/lengths.h"
#include "dft/codelets/networks.h"
#include "dft/codelets/small_codelets.h"
#include "tests/dft/small_codelet_cases.h"

namespace zor::dft::test {
namespace counting {

OperationCount counted;

struct Lane {
  using Scalar = double;
};

struct Product {
  Lane value;
};

Lane operator+(Lane, Lane) { return ++counted.additions, Lane{}; }
Lane operator-(Lane, Lane) { return ++counted.additions, Lane{}; }
Lane operator-(Lane) { return {}; }
Product operator*(double, Lane value) { return {value}; }
Product operator*(Lane, Lane value) { return {value}; }
Lane rounded(Product) { return ++counted.multiplications, Lane{}; }
Lane operator+(Product p, Lane v) { return rounded(p) + v; }
Lane operator+(Lane v, Product p) { return v + rounded(p); }
Lane operator-(Product p, Lane v) { return rounded(p) - v; }
Lane operator-(Lane v, Product p) { return v - rounded(p); }

// A turn by i moves and flips: no arithmetic.
template <butterflies::Sign>
Lane quarter_turn(Lane value) {
  return value;
}

template <int N>
OperationCount operations() {
  counted = {};
  butterflies::Rows<Lane, N> x{};
  butterflies::finish<butterflies::forward>(dft::v6::SmallNetwork<N>::template halves<Lane>(x));
  return counted;
}

}  // namespace counting

namespace v6 {

OperationCount small_network_operations(int n) {
  OperationCount count{};
  unrolled<DftSmallCodeletTable::longest - 1>([&](auto at) {
    constexpr int length = at + 2;
    if constexpr (has_small_codelet(length)) {
      if (length == n) count = counting::operations<length>();
    }
  });
  return count;
}

}  // namespace v6
}  // namespace zor::dft::test
