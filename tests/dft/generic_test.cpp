// The generic backend: every complex layout, serial and threaded.
#include <gtest/gtest.h>

#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/split.h"
#include "dft/backends/split_single.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"

namespace zor::dft::test {
namespace {

// One split transform of multi-dimensional creation goes to split storage's own backend.
const DftBackendRecord* split_single_of(int precision) {
  return of_running_variant([&]<Variant V>() -> const DftBackendRecord* {
    return precision == ZORE_DOUBLE ? &split_single_record<V, double>
                                    : &split_single_record<V, float>;
  });
}

// Split storage of several dimensions goes to its own backend, whose inner descriptors come back
// to the generic one.
const DftBackendRecord* generic_record_of(const LayoutCase& c) {
  if (c.split && c.lengths.size() > 1) return &split_multi_dimensional_record;
  if (c.split && !c.one_dimensional) return split_single_of(c.precision);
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

// One-dimensional creation offers the case to split storage's batches and the generic record
// alone, without the specialised backends of its variant.
template <class T>
constinit const DftBackendRecord* const generic_1d_list[] = {
    &split_batch_record, &generic_complex_record<T, DftCreation::one_dimensional>, nullptr};

LayoutExpectation generic_of(const LayoutCase& c) {
  if (!c.one_dimensional) return {generic_record_of(c)};
  return {generic_record_of(c),
          c.precision == ZORE_DOUBLE ? generic_1d_list<double> : generic_1d_list<float>};
}

class GenericLayouts : public testing::TestWithParam<int> {};

TEST_P(GenericLayouts, ComputesEveryLayout) {
  const ThreadLimit limit(GetParam());
  for (const LayoutCase& c : complex_layout_cases()) check_layout(c, generic_of(c));
}

// Padding keeps the other dimensions of each pass apart, so that the inner descriptors of the split
// passes have several batch loops to peel.
TEST_P(GenericLayouts, PeelsTheLoopsOfSplitStorage) {
  const ThreadLimit limit(GetParam());
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    check_layout({.name = "padded split storage",
                  .lengths = {3, 4, 5},
                  .precision = precision,
                  .transforms = 2,
                  .in_place = false,
                  .split = true,
                  .strides_in = {1, 41, 8, 1},
                  .strides_out = {3, 1, 4, 17},
                  .distance_in = 130,
                  .distance_out = 90,
                  .scale_forward = 0.25},
                 {&split_multi_dimensional_record});
    check_layout({.name = "padded split storage in place",
                  .lengths = {6, 2, 3},
                  .precision = precision,
                  .split = true,
                  .strides_in = {0, 1, 7, 15}},
                 {&split_multi_dimensional_record});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, GenericLayouts, testing::Values(1, 3, 8));

// Left to the generic backend alone, split data of two dimensions is not computed, and the arrays
// are not touched.
TEST(GenericBackend, LeavesSplitDataOfSeveralDimensionsAlone) {
  ZoreDescriptorHandle handle = nullptr;
  const int lengths[] = {4, 3};
  ASSERT_EQ(ZoreCreateDescriptor_d_md(&handle, ZORE_COMPLEX, 2, lengths), 0);
  ASSERT_EQ(ZoreSetValue(handle, ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL), 0);
  const DftBackendRecord* const generic_only[] = {
      &generic_complex_record<double, DftCreation::multi_dimensional>, nullptr};
  dft_of(handle)->candidates = generic_only;
  ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
  std::vector<double> re(12, 1.0), im(12, 2.0);
  EXPECT_EQ(ZoreComputeForward(handle, re.data(), im.data()), 6);
  EXPECT_EQ(re, std::vector<double>(12, 1.0));
  EXPECT_EQ(im, std::vector<double>(12, 2.0));
  ZoreFreeDescriptor(&handle);
}

}  // namespace
}  // namespace zor::dft::test
