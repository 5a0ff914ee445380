// Complex transforms that lie side by side, one element apart: whether a pass runs them across the
// lanes of their length's codelet or gathers them into rows, each keeps the bits of its own
// transform by the primitives library, then the dimension's scale.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "dft/cores/node_plan_link.h"
#include "dft/interface/descriptor.h"
#include "primitives/dft.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

namespace zor::dft {
namespace {

struct Case {
  int n;
  bool in_place;
  int transforms;
};

// The transforms one by one: element i of transform t at i stride + t, each part of a result one
// rounded product by the scale.
template <class T>
std::vector<T> one_by_one(const Case& c, const std::vector<T>& x, int in_stride, std::vector<T> out,
                          int out_stride, bool forward, T scale) {
  primitives::VrxDftSpec<T>* spec = nullptr;
  EXPECT_EQ(primitives::vrx_dft_create_c2c<T>(&spec, c.n, primitives::scale_none, 0),
            primitives::VrxStatus::ok);
  std::vector<T> column(2 * c.n), result(2 * c.n);
  for (int t = 0; t < c.transforms; ++t) {
    for (int i = 0; i < c.n; ++i) {
      column[2 * i] = x[2 * (i * std::ptrdiff_t{in_stride} + t)];
      column[2 * i + 1] = x[2 * (i * std::ptrdiff_t{in_stride} + t) + 1];
    }
    EXPECT_EQ(
        (forward ? primitives::vrx_dft_fwd_c2c<T>
                 : primitives::vrx_dft_inv_c2c<T>)(column.data(), result.data(), spec, nullptr),
        primitives::VrxStatus::ok);
    for (int i = 0; i < c.n; ++i) {
      for (const int part : {0, 1}) {
        T& value = out[2 * (i * std::ptrdiff_t{out_stride} + t) + part];
        value = scale == T(1) ? result[2 * i + part] : result[2 * i + part] * scale;
      }
    }
  }
  EXPECT_EQ(primitives::vrx_dft_free_c2c<T>(spec), primitives::VrxStatus::ok);
  return out;
}

// Lengths whose codelets take transforms across their lanes on some variant (32, 64, and 128 on
// AVX-512 in single) and one whose codelet does not (16); counts that leave some transforms over
// for the gathered rows, and more than AVX-512's factor table takes side by side. Out of place the
// strides differ, and the gaps between the columns keep what they held.
template <class T>
void expect_bits_of_one_by_one() {
  const ThreadLimit limit(1);
  for (const Case& c : std::vector<Case>{{16, true, 203},
                                         {32, true, 203},
                                         {32, false, 170},
                                         {64, true, 211},
                                         {64, false, 203},
                                         {128, true, 203},
                                         {128, false, 165}}) {
    const int in_stride = c.in_place ? c.transforms : c.transforms + 1;
    const int out_stride = c.in_place ? c.transforms : c.transforms + 5;
    for (const bool forward : {true, false}) {
      const std::string name = std::to_string(c.transforms) + " of " + std::to_string(c.n) +
                               (c.in_place ? " in place, " : " out of place, ") +
                               (forward ? "forward" : "backward");
      ZoreDescriptorHandle handle = nullptr;
      ASSERT_EQ(ZoreCreateDescriptor(&handle, sizeof(T) == 8 ? ZORE_DOUBLE : ZORE_SINGLE,
                                     ZORE_COMPLEX, 1, c.n),
                0);
      const int strides_in[] = {0, in_stride}, strides_out[] = {0, out_stride};
      ASSERT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, c.transforms), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides_in), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides_out), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_BACKWARD_SCALE, 1.0 / c.n), 0);
      if (!c.in_place) ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
      ASSERT_EQ(ZoreCommitDescriptor(handle), 0) << name;
      // SSE4.2's single plan-node engine, where the commit plans it, computes by its own plans.
      bool planned = false;
      for (const DftDescriptor* d = dft_of(handle); d; d = d->next) {
        planned = planned || d->owner == &zor_dft_planset_owner_c;
      }

      std::vector<T> x = zor::test::random_values<T>(2 * std::size_t(c.n) * in_stride, c.n);
      for (std::size_t k = 3; k < x.size(); k += 13) x[k] = k % 2 ? T(0) : -T(0);
      const std::vector<T> out(c.in_place ? 0 : 2 * std::size_t(c.n) * out_stride, T(-3));
      const T scale = forward ? T(1) : T(1.0 / c.n);
      const std::vector<T> expected =
          one_by_one(c, x, in_stride, c.in_place ? x : out, out_stride, forward, scale);
      std::vector<T> in = x, computed = out;
      const auto compute = forward ? ZoreComputeForward : ZoreComputeBackward;
      ASSERT_EQ(
          c.in_place ? compute(handle, in.data()) : compute(handle, in.data(), computed.data()), 0)
          << name;
      if (c.in_place) computed = in;
      ZoreFreeDescriptor(&handle);
      if (planned) continue;
      EXPECT_TRUE(zor::test::same_bits(computed, expected)) << name;
      if (!c.in_place) EXPECT_TRUE(zor::test::same_bits(in, x)) << name << " wrote its input";
    }
  }
}

// Where the codelet takes transforms across its lanes (64 points on AVX-512, AVX2 and AVX), a
// count of whole groups computes straight from the caller's columns and asks for no rows; where
// it does not, the pass gathers rows, which it asks for.
template <class T>
void expect_rows_only_without_lanes() {
  const ThreadLimit limit(1);
  const bool lanes = zor_serv_processor_variant() <= Variant::v3;
  for (const int n : {16, 64}) {
    ZoreDescriptorHandle handle = nullptr;
    ASSERT_EQ(ZoreCreateDescriptor(&handle, sizeof(T) == 8 ? ZORE_DOUBLE : ZORE_SINGLE,
                                   ZORE_COMPLEX, 1, n),
              0);
    constexpr int transforms = 200;
    const int strides[] = {0, transforms};
    ASSERT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, transforms), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides), 0);
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
    std::vector<T> data = zor::test::random_values<T>(2 * std::size_t(n) * transforms, n);
    const zor::test::FailingAllocator counted;
    ASSERT_EQ(ZoreComputeForward(handle, data.data()), 0) << n;
    EXPECT_EQ(counted.requests() == 0, lanes && n == 64) << n;
    ZoreFreeDescriptor(&handle);
  }
}

TEST(DftSideBySide, AskForRowsOnlyWithoutLanes) {
  expect_rows_only_without_lanes<double>();
  expect_rows_only_without_lanes<float>();
}

TEST(DftSideBySide, KeepTheBitsOfEachTransformInDouble) { expect_bits_of_one_by_one<double>(); }
TEST(DftSideBySide, KeepTheBitsOfEachTransformInSingle) { expect_bits_of_one_by_one<float>(); }

}  // namespace
}  // namespace zor::dft
