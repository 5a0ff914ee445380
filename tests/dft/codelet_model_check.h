// A codelet against scalar models of its two directions: forward scaled by 0.75 and backward by
// 1.25, each to the bit, on three random inputs.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "dft/codelets/small_codelets.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {

struct DirectedModelCase {
  Variant variant;
  int n;
  std::vector<double> (*model)(const std::vector<double>& in, double scale, bool backward);
};

inline void expect_each_direction_by_its_model(const DirectedModelCase& c) {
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
    for (int k = 0; k < 2 * c.n; ++k) {
      EXPECT_EQ(forward[k], model[k]) << "output " << k / 2;
      EXPECT_EQ(backward[k], back[k]) << "output " << k / 2;
    }
  }
}

}  // namespace zor::dft::test
