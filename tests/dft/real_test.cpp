// Real transforms: every layout, serial and threaded, and the rules of the real commit.
#include <gtest/gtest.h>

#include <vector>

#include "dft/backends/generic.h"
#include "service/dispatch.h"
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

bool has_codelets() {
  const Variant v = zor_serv_processor_variant();
  return v == Variant::v4 || v == Variant::v5 || v == Variant::v6;
}

// In place, the CCS backward leaves 0 just past its n results; the codelets of the SSE variants
// scale the two values there instead.
TEST(RealTransforms, FinishAnInPlaceCcsBackwardAsTheirKernelsDo) {
  for (const int n : {4, 6}) {
    Descriptor d;
    create_real(d, ZORE_DOUBLE, {n});
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_REAL), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PACKED_FORMAT, ZORE_CCS_FORMAT), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_BACKWARD_SCALE, 0.5), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    std::vector<double> data(n + 2, 0.0);
    data[0] = 4;  // the constant 1, and 3 in the slot of the last imaginary part
    data[n + 1] = 3;
    ASSERT_EQ(ZoreComputeBackward(d.handle, data.data()), 0);
    std::vector<double> expected(n + 2, 2.0);
    const bool codelet = has_codelets() && n == 4;
    expected[n] = 0;
    expected[n + 1] = codelet ? 1.5 : 3;
    EXPECT_EQ(data, expected) << n;
  }
}

// The SSE variants give short powers of two at unit strides their codelets and no specification.
TEST(RealTransforms, TakeCodeletsForShortPowersOfTwoOnTheSseVariants) {
  struct Case {
    int precision;
    std::vector<int> lengths;
    std::vector<int> strides;
    bool codelets;
  };
  for (const Case& c : std::vector<Case>{{ZORE_DOUBLE, {64}, {}, true},
                                         {ZORE_DOUBLE, {128}, {}, false},
                                         {ZORE_DOUBLE, {24}, {}, false},
                                         {ZORE_DOUBLE, {16}, {0, 2}, false},
                                         {ZORE_SINGLE, {64}, {}, true},
                                         {ZORE_SINGLE, {4, 64}, {}, false},
                                         {ZORE_SINGLE, {4, 32}, {}, true}}) {
    Descriptor d;
    create_real(d, c.precision, c.lengths);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    if (!c.strides.empty())
      ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, c.strides.data()), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    const DftDescriptor* top = dft_of(d.handle);
    const void* spec = c.precision == ZORE_DOUBLE ? top->spec_d : top->spec_s;
    EXPECT_EQ(spec == nullptr, c.codelets && has_codelets()) << c.lengths.back();
    EXPECT_EQ(top->kernel_flag, c.codelets && has_codelets() ? 0 : 1);
    // Out of place, several dimensions hand the backward codelet perm rows.
    if (c.lengths.size() > 1 && c.codelets && has_codelets()) EXPECT_EQ(top->bwd_input_perm, 1);
  }
}

}  // namespace
}  // namespace zor::dft::test
