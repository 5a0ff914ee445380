// The small square and cube backends: the shapes they take on each variant, at several thread
// counts, and their results in them.
#include <gtest/gtest.h>

#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/sqcube.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/md_cases.h"

namespace zor::dft::test {
namespace {

template <class T, int Rank>
const DftBackendRecord* record_of() {
  return record_above_sse2([]<Variant V>() -> const DftBackendRecord* {
    if constexpr (Rank == 2) {
      return &sqcube_square_record<V, T>;
    } else {
      return &sqcube_cube_record<V, T>;
    }
  });
}

// The cube, the square, then the generic record for what they decline.
template <class T>
BackendList<2> private_list() {
  return with_generic<T, false>(record_of<T, 3>(), record_of<T, 2>());
}

struct Lists {
  BackendList<2> z = private_list<double>();
  BackendList<2> c = private_list<float>();
  const DftBackendRecord* const* of(const LayoutCase& k) const {
    return k.precision == ZORE_DOUBLE ? z.records : c.records;
  }
};

// The record of `list` that takes the case: equal sides of 1 to 16 or 32 once unit lengths are
// gone, the fastest dimension contiguous on both sides and both scales 1; a lone cube of 16 or 32
// only on one thread.
const DftBackendRecord* taker(const LayoutCase& c, const DftBackendRecord* const* list,
                              int threads) {
  const std::vector<int> lengths = without_unit_lengths(c.lengths);
  const DftBackendRecord* generic = list[2];
  if (c.split || c.real || lengths.size() < 2 || lengths.size() > 3) {
    return generic;
  }
  if (!unit_last(c.strides_in) || !unit_last(c.strides_out)) return generic;
  if (c.scale_forward != 1 || c.scale_backward != 1) return generic;
  const int n = lengths[0];
  for (const int m : lengths) {
    if (m != n) return generic;
  }
  if (n > 16 && n != 32) return generic;
  if (lengths.size() == 2) return list[1];
  if (n >= 16 && c.transforms == 1 && threads > 1) return generic;
  return list[0];
}

std::vector<LayoutCase> own_cases() {
  const auto single = [](LayoutCase c) {
    c.precision = ZORE_SINGLE;
    return c;
  };
  return {
      single({.name = "single, 16 x 16", .lengths = {16, 16}}),
      single({.name = "single, 9 x 9 x 9 in a batch", .lengths = {9, 9, 9}, .transforms = 3}),
      single(strided_apart("single, 11 x 11 padded", {11, 11}, {1, 13, 1}, {0, 12, 1})),
      single({.name = "single, 32 x 32 x 32 apart", .lengths = {32, 32, 32}, .in_place = false}),
      {.name = "16 x 16", .lengths = {16, 16}},
      {.name = "32 x 32 apart", .lengths = {32, 32}, .in_place = false},
      {.name = "3 x 3, a masked call per line", .lengths = {3, 3}, .transforms = 4},
      strided_apart("5 x 5 padded at offsets", {5, 5}, {3, 7, 1}, {1, 9, 1}),
      {.name = "13 x 13 x 13 in a batch", .lengths = {13, 13, 13}, .transforms = 3},
      {.name = "6 x 6 x 6 in a batch apart",
       .lengths = {6, 6, 6},
       .transforms = 2,
       .in_place = false},
      {.name = "a lone 16 x 16 x 16", .lengths = {16, 16, 16}},
      {.name = "a lone 32 x 32 x 32 apart", .lengths = {32, 32, 32}, .in_place = false},
      {.name = "7 x 7 x 7 padded in a batch",
       .lengths = {7, 7, 7},
       .transforms = 2,
       .in_place = false,
       .strides_in = {0, 70, 9, 1},
       .strides_out = {2, 64, 8, 1},
       .distance_in = 500,
       .distance_out = 460},
      {.name = "1 x 1", .lengths = {1, 1, 2, 2}},
      {.name = "two sides unlike", .lengths = {8, 16}},
      {.name = "17 x 17", .lengths = {17, 17}},
      {.name = "scaled back", .lengths = {8, 8}, .scale_backward = 1.0 / 64},
  };
}

class SqCubeLayouts : public testing::TestWithParam<int> {};

TEST_P(SqCubeLayouts, TakeExactlyTheirShapesAndComputeThem) {
  if (zor_serv_processor_variant() == Variant::v6) GTEST_SKIP() << "no small squares on SSE2";
  const ThreadLimit limit(GetParam());
  const Lists lists;
  std::vector<LayoutCase> cases = own_cases();
  for (const LayoutCase& k : complex_layout_cases()) {
    if (!k.one_dimensional && !k.split) cases.push_back(k);
  }
  for (const LayoutCase& k : cases) {
    SCOPED_TRACE(k.name);
    check_layout(k, {taker(k, lists.of(k), GetParam()), lists.of(k)});
  }
}

// The variant's own list offers the cube and the square before any other backend.
TEST_P(SqCubeLayouts, LeadTheComplexLists) {
  if (zor_serv_processor_variant() == Variant::v6) GTEST_SKIP() << "no small squares on SSE2";
  const ThreadLimit limit(GetParam());
  const Lists lists;
  for (const LayoutCase& k : own_cases()) {
    const DftBackendRecord* backend = taker(k, lists.of(k), GetParam());
    if (backend == lists.of(k)[2]) continue;
    SCOPED_TRACE(k.name);
    check_layout(k, {backend});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, SqCubeLayouts, testing::Values(1, 3));

}  // namespace
}  // namespace zor::dft::test
