// Real transforms: every layout, serial and threaded, and the rules of the real commit.
#include <gtest/gtest.h>

#include <vector>

#include "dft/backends/generic.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"

namespace zor::dft::test {
namespace {

const DftBackendRecord* generic_of(const LayoutCase& c) {
  if (c.precision == ZORE_DOUBLE) {
    return c.one_dimensional ? &generic_real_record<double, DftCreation::one_dimensional>
                             : &generic_real_record<double, DftCreation::multi_dimensional>;
  }
  return c.one_dimensional ? &generic_real_record<float, DftCreation::one_dimensional>
                           : &generic_real_record<float, DftCreation::multi_dimensional>;
}

class RealLayouts : public testing::TestWithParam<int> {};

TEST_P(RealLayouts, ComputesEveryLayout) {
  const ThreadLimit limit(GetParam());
  for (const LayoutCase& c : real_layout_cases()) check_layout(c, {generic_of(c)});
}

INSTANTIATE_TEST_SUITE_P(Threads, RealLayouts, testing::Values(1, 3, 8));

}  // namespace
}  // namespace zor::dft::test
