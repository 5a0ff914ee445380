// Scalar models of the codelets: a complex value and a bin of cosine and sine sums, each
// operation on both parts as the codelets round it; and a codelet against the models of its two
// directions, forward scaled by 0.75 and backward by 1.25, each to the bit, on three random inputs.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "dft/codelets/small_codelets.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {

struct Value {
  double re, im;
};
inline Value operator+(Value a, Value b) { return {a.re + b.re, a.im + b.im}; }
inline Value operator-(Value a, Value b) { return {a.re - b.re, a.im - b.im}; }
inline Value operator-(Value a) { return {-a.re, -a.im}; }
inline Value operator*(double c, Value a) { return {c * a.re, c * a.im}; }

// A bin as its cosine and sine sums, X = c - i s forward.
struct Bin {
  Value c, s;
};

// The interleaved doubles as complex values.
inline std::vector<Value> values_of(const std::vector<double>& in) {
  std::vector<Value> x(in.size() / 2);
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = {in[2 * j], in[2 * j + 1]};
  return x;
}

struct DirectedModelCase {
  Variant variant;
  int n;
  std::vector<double> (*model)(const std::vector<double>& in, double scale, bool backward);
};

// Forward against the model's forward outputs; backward against its backward outputs, or where
// `mirrored`, backward output k against the model's backward output n - k (a model of the
// forward network that takes the backward sums where they differ, or none).
inline void expect_each_direction_by_its_model(const DirectedModelCase& c, bool mirrored = false) {
  if (!zor::test::processor_runs(c.variant)) return;
  SCOPED_TRACE(testing::Message() << "v" << static_cast<int>(c.variant) + 1 << " n = " << c.n);
  const DftSmallCodeletTable& table = *small_codelet_table.of(c.variant);
  DftDescriptor d{};
  d.scale_forward = 0.75;
  d.scale_backward = 1.25;
  for (const unsigned seed : {1, 2, 3}) {
    const std::vector<double> in = zor::test::random_values<double>(2 * c.n, seed);
    std::vector<double> forward(in.size()), backward(in.size());
    ASSERT_EQ(table.forward(c.n)(in.data(), forward.data(), &d, nullptr), dft_ok);
    ASSERT_EQ(table.backward(c.n)(in.data(), backward.data(), &d, nullptr), dft_ok);
    const std::vector<double> model = c.model(in, 0.75, false), back = c.model(in, 1.25, true);
    for (int k = 0; k < c.n; ++k) {
      const int m = mirrored ? (c.n - k) % c.n : k;
      EXPECT_EQ(forward[2 * k], model[2 * k]) << "output " << k;
      EXPECT_EQ(forward[2 * k + 1], model[2 * k + 1]) << "output " << k;
      EXPECT_EQ(backward[2 * k], back[2 * m]) << "output " << k;
      EXPECT_EQ(backward[2 * k + 1], back[2 * m + 1]) << "output " << k;
    }
  }
}

}  // namespace zor::dft::test
