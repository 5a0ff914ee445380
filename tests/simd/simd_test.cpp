/*
 * Checks vector operations in float and double through a table of probes, comparing each output
 * element with a value worked out from its index. Where the input counts up from 1, a misplaced
 * element shows as a wrong number, and no input value can be mistaken for the zero of an untouched
 * output.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "tests/simd/probes.h"
#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

template <class T>
class Simd : public testing::Test {
 protected:
  static std::vector<T> counting(int count) {
    std::vector<T> values(count);
    std::iota(values.begin(), values.end(), 1);
    return values;
  }

  const Probes<T>& probe = *probes<T>.get();
  // Members initialize in declaration order, so `probe` must stay above `lanes`.
  const int lanes = probe.lanes;
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Simd, Precisions);

TYPED_TEST(Simd, FusesOnTheNewestTwoVariantsAndOnlyWhereAsked) {
  using T = TypeParam;
  ASSERT_EQ(this->probe.fuses, zor_serv_processor_variant() <= Variant::v2);

  // (1 + e)(1 - e) = 1 - e^2, which rounds to 1.
  const T e = std::numeric_limits<T>::epsilon();
  // Fused, the exact product less 1 leaves -e^2, which is -2^-104 for double; otherwise the
  // product has already rounded to 1 and leaves 0.
  const T residue = this->probe.fuses ? -e * e : 0;
  std::vector<T> results(3 * this->lanes);
  this->probe.multiply(1 + e, 1 - e, 1, results.data());
  for (int lane = 0; lane < this->lanes; ++lane) {
    EXPECT_EQ(results[lane], residue);
    // The second group must round its product first even on variants that fuse.
    EXPECT_EQ(results[this->lanes + lane], 0);
    // Even lanes subtract 1 and odd lanes add it; 2 - e^2 rounds to 2, so odd lanes cannot tell
    // fusing apart.
    EXPECT_EQ(results[2 * this->lanes + lane], lane % 2 ? 2 : residue);
  }
}

TYPED_TEST(Simd, PartialMovesStayInsideTheirLanes) {
  for (int count = 0; count <= this->lanes; ++count) {
    std::vector<TypeParam> values = this->counting(count);
    // Both guarded arrays end at an unmapped page, so access to a lane past `count` crashes. At
    // count 0 their pointers already lie on that page.
    const GuardedArray from(values);
    const GuardedArray<TypeParam> part(count);
    std::vector<TypeParam> whole(this->lanes, -1);
    this->probe.move_first(from.data(), count, whole.data(), part.data());
    EXPECT_EQ(part.values(), values);
    // Growing appends zeros: with 4 lanes and count 3, `whole` must become 1, 2, 3, 0, with no -1
    // left.
    values.resize(this->lanes);
    EXPECT_EQ(whole, values);
  }
}

#ifdef ZOR_EMULATED_AVX512
// AVX-512's masks take counts 0 to the lanes. Moved in pieces, any other count would pass silently.
TYPED_TEST(Simd, EmulatedMasksStopAtACountOutsideTheLanes) {
  if (zor_serv_processor_variant() != Variant::v1) GTEST_SKIP() << "Only v1 moves by masks.";
  // Twice the lanes leaves room for lanes + 1 elements, so an overrun cannot be what ends the
  // process.
  std::vector<TypeParam> from(2 * this->lanes), whole(2 * this->lanes), part(2 * this->lanes);
  for (const int count : {-1, this->lanes + 1}) {
    EXPECT_DEATH(this->probe.move_first(from.data(), count, whole.data(), part.data()),
                 "A masked move of " + std::to_string(count) + " lanes");
  }
}
#endif

TYPED_TEST(Simd, StridedMovesKeepPairsTogether) {
  const int pairs = this->lanes / 2;
  // The sizes stop right after the last pair: 5 * (pairs - 1) + 2 elements here and 3 * (pairs -
  // 1) + 2 in `to`.
  const GuardedArray from(this->counting(5 * pairs - 3));
  const GuardedArray<TypeParam> to(3 * pairs - 1);
  this->probe.move_pairs(from.data(), 5, to.data(), 3);
  for (int at = 0; at < 3 * pairs - 1; ++at) {
    // Every third position is a gap that keeps its zero; position 4 takes from[6], the second half
    // of the second pair.
    EXPECT_EQ(to[at], at % 3 == 2 ? 0 : from[at / 3 * 5 + at % 3]) << at;
  }
}

TYPED_TEST(Simd, Transposes) {
  const int n = this->lanes;
  auto square = this->counting(n * n);
  this->probe.transpose(square.data());
  // With n = 4, position 1 (row 0, column 1) must hold 5, which began at row 1, column 0.
  for (int at = 0; at < n * n; ++at) EXPECT_EQ(square[at], at % n * n + at / n + 1) << at;
}

TYPED_TEST(Simd, InterleavesAndReverses) {
  const int n = this->lanes;
  const auto from = this->counting(2 * n);
  std::vector<TypeParam> to(5 * n);
  this->probe.shuffle(from.data(), to.data());
  for (int at = 0; at < 2 * n; ++at) {
    // The first 2n outputs alternate between the two input vectors; the next 2n undo that and give
    // the input back.
    EXPECT_EQ(to[at], from[at % 2 * n + at / 2]);
    EXPECT_EQ(to[2 * n + at], from[at]);
  }
  // Pairs reverse their order but not their insides: n = 4 reads elements 2, 3, 0, 1.
  for (int at = 0; at < n; ++at) EXPECT_EQ(to[4 * n + at], from[n - 2 - at / 2 * 2 + at % 2]);
}

TYPED_TEST(Simd, ExchangesTheHalvesOfThirtyTwoBytes) {
  if (this->probe.exchange_halves == nullptr) GTEST_SKIP() << "no 32-byte vectors";
  // Fixed by the 32 bytes, 4 doubles or 8 floats, and not by `lanes`.
  constexpr int n = 32 / sizeof(TypeParam);
  const auto from = this->counting(n);
  std::vector<TypeParam> to(n);
  this->probe.exchange_halves(from.data(), to.data());
  for (int at = 0; at < n; ++at) EXPECT_EQ(to[at], from[(at + n / 2) % n]) << at;
}

}  // namespace
}  // namespace zor::test
