// The generic backend: every complex layout, serial and threaded.
#include <gtest/gtest.h>

#include "dft/backends/generic.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"

namespace zor::dft::test {
namespace {

const DftBackendRecord* generic_of(const LayoutCase& c) {
  const auto creation =
      c.one_dimensional ? DftCreation::one_dimensional : DftCreation::multi_dimensional;
  if (c.precision == ZORE_DOUBLE) {
    return creation == DftCreation::one_dimensional
               ? &generic_complex_record<double, DftCreation::one_dimensional>
               : &generic_complex_record<double, DftCreation::multi_dimensional>;
  }
  return creation == DftCreation::one_dimensional
             ? &generic_complex_record<float, DftCreation::one_dimensional>
             : &generic_complex_record<float, DftCreation::multi_dimensional>;
}

class GenericLayouts : public testing::TestWithParam<int> {};

TEST_P(GenericLayouts, ComputesEveryLayout) {
  const ThreadLimit limit(GetParam());
  for (const LayoutCase& c : complex_layout_cases()) check_layout(c, {generic_of(c)});
}

INSTANTIATE_TEST_SUITE_P(Threads, GenericLayouts, testing::Values(1, 3, 8));

}  // namespace
}  // namespace zor::dft::test
