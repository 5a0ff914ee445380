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

struct Descriptor {
  ZoreDescriptorHandle handle = nullptr;
  ~Descriptor() { ZoreFreeDescriptor(&handle); }
};

void create_real(Descriptor& d, int precision, std::vector<int> lengths) {
  const auto create =
      precision == ZORE_DOUBLE ? ZoreCreateDescriptor_d_md : ZoreCreateDescriptor_s_md;
  ASSERT_EQ(create(&d.handle, ZORE_REAL, static_cast<int>(lengths.size()), lengths.data()), 0);
}

// Storage 39 holds pairs whatever packed format is set afterwards.
TEST(RealTransforms, KeepPairsForComplexStorageInAnyFormat) {
  for (const int format : {ZORE_PACK_FORMAT, ZORE_PERM_FORMAT}) {
    Descriptor d;
    create_real(d, ZORE_DOUBLE, {8});
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PACKED_FORMAT, format), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    std::vector<double> x = {1, 0, 0, 0, 0, 0, 0, 0};
    std::vector<double> spectrum(10, -1);
    ASSERT_EQ(ZoreComputeForward(d.handle, x.data(), spectrum.data()), 0);
    EXPECT_EQ(spectrum, (std::vector<double>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0})) << format;
  }
}

TEST(RealTransforms, RefusesTheComplexFormatOfPackedStorage) {
  Descriptor d;
  create_real(d, ZORE_DOUBLE, {8});
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_REAL), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PACKED_FORMAT, ZORE_CCE_FORMAT), 0);
  EXPECT_EQ(ZoreCommitDescriptor(d.handle), 6);
  EXPECT_EQ(dft_of(d.handle)->next, nullptr);
}

TEST(RealTransforms, RefusesDimensionsBeyondTheLibrarysLimits) {
  struct Case {
    int precision;
    std::vector<int> lengths;
  };
  for (const Case& c : std::vector<Case>{{ZORE_DOUBLE, {(1 << 24) + 1}},
                                         {ZORE_SINGLE, {(1 << 25) + 1}},
                                         {ZORE_DOUBLE, {(1 << 24) + 2, 4}}}) {
    Descriptor d;
    create_real(d, c.precision, c.lengths);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    EXPECT_EQ(ZoreCommitDescriptor(d.handle), 9);
    EXPECT_EQ(dft_of(d.handle)->next, nullptr);
  }
}

// A count below 1 computes nothing and writes nothing.
TEST(RealTransforms, TouchNothingForACountBelowOne) {
  for (const int count : {0, -3}) {
    Descriptor d;
    create_real(d, ZORE_DOUBLE, {6, 4});
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    if (ZoreSetValue(d.handle, ZORE_NUMBER_OF_TRANSFORMS, count) != 0) continue;
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_DISTANCE, 24), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_DISTANCE, 24), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    std::vector<double> in(48, 1.0), out(96, 2.0);
    EXPECT_EQ(ZoreComputeForward(d.handle, in.data(), out.data()), 0);
    EXPECT_EQ(ZoreComputeBackward(d.handle, out.data(), in.data()), 0);
    EXPECT_EQ(in, std::vector<double>(48, 1.0));
    EXPECT_EQ(out, std::vector<double>(96, 2.0));
  }
}

// In place, the CCS backward leaves 0 just past its n results.
TEST(RealTransforms, ClearTheRealAfterAnInPlaceCcsBackward) {
  Descriptor d;
  create_real(d, ZORE_DOUBLE, {4});
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_REAL), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PACKED_FORMAT, ZORE_CCS_FORMAT), 0);
  ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
  std::vector<double> data = {4, 0, 0, 0, 0, 0};  // X = 4, 0, 0: the constant 1
  ASSERT_EQ(ZoreComputeBackward(d.handle, data.data()), 0);
  EXPECT_EQ(data, (std::vector<double>{4, 4, 4, 4, 0, 0}));
}

}  // namespace
}  // namespace zor::dft::test
