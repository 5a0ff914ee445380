#include <gtest/gtest.h>

#include <array>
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

// The 16 points of rotated pairs as a scalar model of their sums where the variant fuses: the
// later product of each rotation rounded and the other fused, h b_3 and h d_6 rounded once for
// both of their sums; forward outputs 1, 2, 3 and 6 (the others take the same values).
TEST(RotatedPairs, FuseTheirProductsInTheirOrder) {
  if (zor_serv_processor_variant() > Variant::v2) GTEST_SKIP() << "no fused steps";
  const double h = 0.7071067811865476, c = 0.9238795325112867, s = 0.3826834323650898;
  const std::vector<double> x = random_values<double>(32, 5);
  std::vector<double> y(32);
  network_named("rotated pairs 16").transform(x.data(), y.data(), -1);
  std::array<std::array<double, 8>, 2> parts;
  for (int part = 0; part < 2; ++part) {
    double a[8], d[8];
    for (int j = 0; j < 8; ++j) {
      a[j] = x[2 * j + part] + x[2 * (j + 8) + part];
      d[j] = x[2 * j + part] - x[2 * (j + 8) + part];
    }
    // Per part: b, p and q of the sums; e, f, g, k and their primes of the differences.
    const double b[4] = {a[0] - a[4], a[1] - a[5], a[2] - a[6], a[3] - a[7]};
    const double h3 = h * b[3];
    const double p = std::fma(h, b[1], -h3), q = std::fma(h, b[1], h3);
    const double u1 = std::fma(-s, d[5], c * d[1]), v1 = std::fma(s, d[1], c * d[5]);
    const double u3 = std::fma(-c, d[7], s * d[3]), v3 = std::fma(c, d[3], s * d[7]);
    const double h6 = h * d[6];
    const double m = std::fma(h, d[2], -h6), n = std::fma(h, d[2], h6);
    const double e = d[0] + m, e2 = d[0] - m, f = d[4] + n, f2 = d[4] - n;
    const double g = u1 + u3, g2 = u1 - u3, k = v1 + v3, k2 = v1 - v3;
    parts[part] = {b[0] + p, b[2] + q, e + g, f + k, e2 + k2, f2 - g2, b[0] - p, q - b[2]};
  }
  // -i z is (z.im, -z.re): Y_1 = (e + g) - i (f + k), Y_3 = (e' + k') + i (f' - g'),
  // Y_2 = (b_0 + p) - i (b_2 + q), Y_6 = (b_0 - p) - i (q - b_2).
  const auto& re = parts[0];
  const auto& im = parts[1];
  EXPECT_EQ(y[2], re[2] + im[3]);
  EXPECT_EQ(y[3], im[2] - re[3]);
  EXPECT_EQ(y[6], re[4] - im[5]);
  EXPECT_EQ(y[7], im[4] + re[5]);
  EXPECT_EQ(y[4], re[0] + im[1]);
  EXPECT_EQ(y[5], im[0] - re[1]);
  EXPECT_EQ(y[12], re[6] + im[7]);
  EXPECT_EQ(y[13], im[6] - re[7]);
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
