#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/butterflies/part_networks.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

class PartNetworks : public testing::TestWithParam<int> {
 protected:
  const Network& network = part_networks->list[GetParam()];
  const int n = network.length;

  std::vector<double> transform(const std::vector<double>& x, int sign) const {
    std::vector<double> y(2 * n);
    network.transform(x.data(), y.data(), sign);
    return y;
  }
};

TEST_P(PartNetworks, AgreeWithTheDefinition) {
  const std::vector<double> x = random_values<double>(2 * n, n);
  for (const int sign : {-1, 1}) {
    const Signal y = interleaved_signal(transform(x, sign).data(), n);
    EXPECT_LE(relative_error(y, reference_dft(interleaved_signal(x.data(), n), sign)),
              transform_tolerance<double>(4, n))
        << network.name << ", sign " << sign;
  }
}

// The direction enters only where the parts are joined: backward output k is forward output
// n - k, bit for bit.
TEST_P(PartNetworks, RunBackwardAsTheMirrorOfForward) {
  const std::vector<double> x = random_values<double>(2 * n, 3);
  const std::vector<double> forward = transform(x, -1);
  const std::vector<double> backward = transform(x, 1);
  for (int k = 0; k < n; ++k) {
    const int mirror = (n - k) % n;
    EXPECT_EQ(backward[2 * k], forward[2 * mirror]) << network.name << ", output " << k;
    EXPECT_EQ(backward[2 * k + 1], forward[2 * mirror + 1]) << network.name << ", output " << k;
  }
}

// Each lane is the transform of a real sequence until the last join, so real input gives exact
// conjugate pairs and real outputs 0 and n/2, and imaginary input gives X_(n-k) = -conj(X_k).
TEST_P(PartNetworks, KeepTheSymmetriesOfRealAndImaginaryInput) {
  const std::vector<double> values = random_values<double>(n, 11);
  for (const int part : {0, 1}) {
    std::vector<double> x(2 * n);
    for (int j = 0; j < n; ++j) x[2 * j + part] = values[j];
    for (const int sign : {-1, 1}) {
      const std::vector<double> y = transform(x, sign);
      for (int k = 0; k < n; ++k) {
        const int mirror = (n - k) % n;
        const double re = y[2 * mirror], im = -y[2 * mirror + 1];
        EXPECT_EQ(y[2 * k], part == 0 ? re : -re) << network.name << ", output " << k;
        EXPECT_EQ(y[2 * k + 1], part == 0 ? im : -im) << network.name << ", output " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Each, PartNetworks, testing::Range(0, part_network_count),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = part_networks->list[info.param].name;
                           for (char& letter : name) {
                             if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zor::test
