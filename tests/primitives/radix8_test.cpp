// The radix-8 in-cache transform against the long double reference, in place and out, and the
// layout of its twiddle tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "primitives/pow2/fft_spec.h"
#include "tests/primitives/radix8_probe.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace primitives;

int log2_of(std::uint64_t value) {
  int bits = 0;
  while (value > 1) value >>= 1, ++bits;
  return bits;
}

// A record's tables for one order: the bit-reversal table and the pass twiddles of `group` lanes,
// from the static sine table up to order 10 and from the order's own above.
template <class T>
struct Tables {
  Tables(int order, int group)
      : bitrev((std::size_t{1} << (order - 2)) + 1),
        sine(order > 10 ? (std::size_t{1} << order) / 4 + 1 : 0),
        twiddles(2 * (std::size_t{1} << order) + 64) {  // the lead assumes 16-float groups
    vrx_pow2_build_bitrev(order, bitrev.data());
    VrxSineSource<T> source{vrx_pow2_static_sine<T>(), 10};
    if (order > 10) source = {sine.data(), order}, vrx_pow2_build_sine(order, sine.data());
    vrx_pow2_build_pass_twiddles(order, source, log2_of(group), group, twiddles.data());
  }
  std::vector<std::uint32_t> bitrev;
  std::vector<T> sine, twiddles;
};

// 2n values from a 64-byte boundary plus `offset` scalars.
template <class T>
struct Array {
  Array(std::size_t values, std::size_t offset) : storage(values + 64 / sizeof(T) + offset) {
    auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    data = reinterpret_cast<T*>((address + 63) / 64 * 64) + offset;
  }
  std::vector<T> storage;
  T* data;
};

template <class T>
class Radix8 : public testing::Test {
 protected:
  void SetUp() override {
    if (!probe().forward) GTEST_SKIP() << "vectors of fewer than four values";
  }
  static const Radix8Probe<T>& probe() { return *radix8_probe<T>.get(); }
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Radix8, Precisions);

// Every order of the level: the first and last passes of both radices, with and without the
// radix-4 middle pass. In place and into an unaligned destination give the same bits.
TYPED_TEST(Radix8, MatchesTheReference) {
  using T = TypeParam;
  const Radix8Probe<T>& probe = this->probe();
  for (int order = 7; order <= (sizeof(T) == 8 ? 15 : 16); ++order) {
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const Tables<T> tables(order, probe.group);
    const std::vector<T> x = random_values<T>(2 * n, order + 3);
    const Signal input = interleaved_signal(x.data(), n);
    Array<T> work(2 * n, 0);
    for (const bool forward : {true, false}) {
      auto* transform = forward ? probe.forward : probe.backward;
      Array<T> src(2 * n, 2), out(2 * n, 0), shifted(2 * n, 2), in_place(2 * n, 0);
      std::copy(x.begin(), x.end(), src.data);
      transform(src.data, out.data, n, tables.twiddles.data(), tables.bitrev.data(), work.data);
      EXPECT_TRUE(std::equal(x.begin(), x.end(), src.data));
      EXPECT_LT(
          relative_error(interleaved_signal(out.data, n), reference_dft(input, forward ? -1 : 1)),
          transform_tolerance<T>(2, n));
      const std::vector<T> expected(out.data, out.data + 2 * n);

      transform(src.data, shifted.data, n, tables.twiddles.data(), tables.bitrev.data(), work.data);
      EXPECT_TRUE(same_bits(std::vector<T>(shifted.data, shifted.data + 2 * n), expected));

      std::copy(x.begin(), x.end(), in_place.data);
      transform(in_place.data, in_place.data, n, tables.twiddles.data(), tables.bitrev.data(),
                work.data);
      EXPECT_TRUE(same_bits(std::vector<T>(in_place.data, in_place.data + 2 * n), expected));
    }
  }
}

// The table of order 7 in double for eight lanes: a radix-4 pass of length 32 from the static
// table with stride 32, one group of cosines and negated sines; and at order 8 the radix-8
// segment of length 64 holds w^16 = -i for t = 4, j = 4.
TEST(Radix8Tables, HoldTheRootsByGroup) {
  const double* sine = vrx_pow2_static_sine<double>();
  const Tables<double> seven(7, 8);
  for (int e = 0; e < 8; ++e) {
    EXPECT_EQ(seven.twiddles[e], sine[256 - 32 * e]);
    EXPECT_EQ(seven.twiddles[8 + e], -sine[32 * e]);
  }
  EXPECT_TRUE(std::signbit(seven.twiddles[8]));
  const Tables<double> eight(8, 8);
  EXPECT_EQ(eight.twiddles[16 * 3 + 4], 0.0);
  EXPECT_FALSE(std::signbit(eight.twiddles[16 * 3 + 4]));
  EXPECT_EQ(eight.twiddles[16 * 3 + 8 + 4], -1.0);
  // Past three quarters of the turn: w^49 of t = 7, j = 7.
  const long double angle = 2 * 3.14159265358979323846L * 49 / 64;
  EXPECT_NEAR(eight.twiddles[16 * 6 + 7], std::cos(angle), 1e-16);
  EXPECT_NEAR(eight.twiddles[16 * 6 + 8 + 7], -std::sin(angle), 1e-16);
}

}  // namespace
}  // namespace zor::test
