// AVX-512's four-step backend, run here through the members of the running variant: its split,
// the shapes it takes, and its results on every route, placement and team size.
#include <gtest/gtest.h>

#include <vector>

#include "dft/backends/four_step_backend.h"
#include "dft/backends/generic.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/support/failing_allocator.h"

namespace zor::dft::test {
namespace {

TEST(FourStepBackend, SplitsByTheLargestDivisorNotAboveTheRoot) {
  const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
      {65536, 256}, {5000, 50}, {6006, 77}, {5005, 65}, {4099, 1}, {12, 3}, {15, 3}, {9, 3}};
  for (const auto& [n, n1] : cases) EXPECT_EQ(zor_dft_four_step_split(n), n1) << n;
}

template <class T>
const DftBackendRecord* four_step_of() {
  return of_running_variant([]<Variant V>() { return &four_step_record<V, T>; });
}

template <class T>
struct PrivateList {
  const DftBackendRecord* records[3] = {
      four_step_of<T>(), &generic_complex_record<T, DftCreation::one_dimensional>, nullptr};
};

class FourStepBackendLayouts : public testing::TestWithParam<int> {};

TEST_P(FourStepBackendLayouts, TakesItsLengthsAndComputesThem) {
  const int threads = GetParam();
  const ThreadLimit limit(threads);
  const PrivateList<double> z;
  const PrivateList<float> c;
  std::vector<LayoutCase> cases = {
      {.name = "powers of two", .lengths = {65536}, .in_place = false},
      {.name = "powers of two in place", .lengths = {65536}, .scale_forward = 0.5},
      {.name = "tails of both factors", .lengths = {6006}, .in_place = false, .scale_backward = -2},
      {.name = "tails in place", .lengths = {6006}},
      {.name = "odd",
       .lengths = {5005},
       .in_place = false,
       .strides_in = {3, 1},
       .strides_out = {2, 1}},
      {.name = "a tail of the columns in place", .lengths = {5000}, .strides_in = {1, 1}},
      {.name = "the shortest", .lengths = {4096}, .in_place = false},
      {.name = "a prime", .lengths = {4099}, .in_place = false},
      {.name = "two transforms", .lengths = {5000}, .transforms = 2, .in_place = false},
      {.name = "strided", .lengths = {5000}, .in_place = false, .strides_in = {0, 2}},
  };
  for (LayoutCase& k : cases) {
    k.one_dimensional = true;
    for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
      k.precision = precision;
      const bool single = precision == ZORE_SINGLE;
      const std::int64_t group = single ? 8 : 4;
      const int n = k.lengths[0];
      const std::int64_t n1 = zor_dft_four_step_split(n);
      const bool shapes = k.transforms == 1 && (k.strides_in.empty() || k.strides_in[1] == 1) &&
                          n >= 4096 && !(threads == 1 && (n == 4096 || n == 8192 || n == 16384)) &&
                          n1 >= group && n / n1 >= group;
      const DftCandidateList list = single ? c.records : z.records;
      check_layout(k, {shapes ? list[0] : list[1], list});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, FourStepBackendLayouts, testing::Values(1, 2, 3, 8));

// Each allocation of commit and compute refused in turn, on a team.
TEST(FourStepBackend, SurvivesAnyRefusedAllocation) {
  const ThreadLimit limit(3);
  const PrivateList<double> list;
  for (const bool in_place : {true, false}) {
    for (int refused = 0;; ++refused) {
      zor::test::FailingAllocator allocator(refused);
      constexpr int n = 6006;
      ZoreDescriptorHandle handle = nullptr;
      int status = ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, n);
      if (status == 0) dft_of(handle)->candidates = list.records;
      if (status == 0 && !in_place) status = ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
      if (status == 0) status = ZoreCommitDescriptor(handle);
      std::vector<double> in(2 * n, 0.5), out(2 * n);
      if (status == 0) status = ZoreComputeForward(handle, in.data(), out.data());
      if (status == 0) EXPECT_NEAR((in_place ? in : out)[0], 3003.0, 1e-9) << refused;
      if (handle) ZoreFreeDescriptor(&handle);
      EXPECT_TRUE(status == 0 || status == 1) << refused << ": " << status;
      EXPECT_EQ(allocator.outstanding(), 0) << refused;
      if (!allocator.has_refused()) break;
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
