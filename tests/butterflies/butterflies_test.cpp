#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/butterflies/networks.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

class Butterflies : public testing::TestWithParam<int> {
 protected:
  const Network& network = networks->list[GetParam()];
  const int n = network.length;

  std::vector<double> transform(const std::vector<double>& x, int sign) const {
    std::vector<double> y(2 * n);
    network.transform(x.data(), y.data(), sign);
    return y;
  }
};

TEST_P(Butterflies, AgreeWithTheDefinition) {
  const std::vector<double> x = random_values<double>(2 * n, n);
  for (const int sign : {-1, 1}) {
    const Signal y = interleaved_signal(transform(x, sign).data(), n);
    // Every output is a sum of n terms of unit size, formed in about log2 n + 2 roundings.
    EXPECT_LE(relative_error(y, reference_dft(interleaved_signal(x.data(), n), sign)),
              transform_tolerance<double>(4, n))
        << network.name << ", sign " << sign;
  }
}

// The backward network is the forward one with i and every twiddle conjugated, which is exact.
// Where a network has only cosine and sine sums, the directions differ only in how they combine
// them.
TEST_P(Butterflies, RunBackwardAsConjugatedForward) {
  const std::vector<double> x = random_values<double>(2 * n, 7);
  std::vector<double> conjugate = x;
  for (int k = 0; k < n; ++k) conjugate[2 * k + 1] = -x[2 * k + 1];
  const std::vector<double> forward = transform(x, -1);
  const std::vector<double> conjugated = transform(conjugate, -1);
  const std::vector<double> backward = transform(x, 1);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(backward[2 * k], conjugated[2 * k]) << network.name << ", output " << k;
    EXPECT_EQ(backward[2 * k + 1], -conjugated[2 * k + 1]) << network.name << ", output " << k;
    if (!network.mirrored) continue;
    const int mirror = (n - k) % n;
    EXPECT_EQ(backward[2 * k], forward[2 * mirror]) << network.name << ", output " << k;
    EXPECT_EQ(backward[2 * k + 1], forward[2 * mirror + 1]) << network.name << ", output " << k;
  }
}

const Network& network_named(const std::string& name) {
  for (const Network& network : networks->list) {
    if (network.name == name) return network;
  }
  ADD_FAILURE() << "no network " << name;
  return networks->list[0];
}

// The 8-point network that rotates d1 and d3 together forms t = h (x_7 - x_3) and
// u = h d1 + t: from x_0 = x_1 = -0 and zeros elsewhere, u = +0 and Re X_3 = (d0 - u) - 0 = -0,
// where the form fused into both, p = h d1 - h d3 = -0, gives +0.
TEST(HalfRootForms, RotateTogetherWithTheZeroSignsOfTheirSums) {
  std::vector<double> x(16), y(16);
  x[0] = x[2] = -0.0;
  network_named("half root 8, rotated together").transform(x.data(), y.data(), -1);
  EXPECT_TRUE(std::signbit(y[6]));
  network_named("half root 8, fused into both").transform(x.data(), y.data(), -1);
  EXPECT_FALSE(std::signbit(y[6]));
}

INSTANTIATE_TEST_SUITE_P(Each, Butterflies, testing::Range(0, network_count),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = networks->list[info.param].name;
                           for (char& letter : name) {
                             if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zor::test
