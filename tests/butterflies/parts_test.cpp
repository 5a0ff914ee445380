#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "tests/butterflies/part_networks.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

// Each lane of a network on parts is the transform of a real sequence until the last join, so
// real input gives exact conjugate pairs and real outputs 0 and n/2, and imaginary input gives
// X_(n-k) = -conj(X_k), in both directions.
TEST(PartNetworks, KeepTheSymmetriesOfRealAndImaginaryInput) {
  for (const Network& network : part_networks->list) {
    const int n = network.length;
    const std::vector<double> values = random_values<double>(n, 11);
    for (const int part : {0, 1}) {
      std::vector<double> x(2 * n), y(2 * n);
      for (int j = 0; j < n; ++j) x[2 * j + part] = values[j];
      for (const int sign : {-1, 1}) {
        network.transform(x.data(), y.data(), sign);
        for (int k = 0; k < n; ++k) {
          const int mirror = (n - k) % n;
          const double re = y[2 * mirror], im = -y[2 * mirror + 1];
          EXPECT_EQ(y[2 * k], part == 0 ? re : -re) << network.name << ", output " << k;
          EXPECT_EQ(y[2 * k + 1], part == 0 ? im : -im) << network.name << ", output " << k;
        }
      }
    }
  }
}

// The paired form hands over every part once, each by the plain form's operations.
TEST(PairedSteps, HandOverThePlainFormsPartsBitForBit) {
  if (paired_steps->count == 0) GTEST_SKIP() << "a vector holds one complex value";
  for (int i = 0; i < paired_steps->count; ++i) {
    const Network &paired = paired_steps->paired[i], &plain = paired_steps->plain[i];
    const int n = plain.length;
    const std::vector<double> x = random_values<double>(2 * n, 5);
    std::vector<double> want(2 * n), got(2 * n);
    for (const int sign : {-1, 1}) {
      plain.transform(x.data(), want.data(), sign);
      paired.transform(x.data(), got.data(), sign);
      for (int j = 0; j < 2 * n; ++j) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got[j]), std::bit_cast<std::uint64_t>(want[j]))
            << plain.name << ", sign " << sign << ", value " << j;
      }
    }
  }
}

}  // namespace
}  // namespace zor::test
