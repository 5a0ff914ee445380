// The three- and four-dimensional complex backends: the shapes they take and their results at
// several thread counts, the threads the three-dimensional one leaves, the gathered pass, and
// what a refused allocation or a failing member does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dft/backends/eights.h"
#include "dft/backends/generic.h"
#include "dft/backends/inner.h"
#include "dft/backends/many_dim.h"
#include "dft/backends/md_team.h"
#include "dft/backends/two_dim.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/md_cases.h"
#include "tests/dft/refusals.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/time_limit.h"

namespace zor::dft::test {
namespace {

template <class T, int Rank>
const DftBackendRecord* many_dim_of() {
  return of_running_variant(
      []<Variant V>() -> const DftBackendRecord* { return &many_dim_record<V, T, Rank>; });
}

const DftBackendRecord* eights_record_of() {
  return of_running_variant([]<Variant V>() -> const DftBackendRecord* {
    if constexpr (V == Variant::v2 || V == Variant::v3) {
      return &eights_record<V, float>;
    } else {
      return &generic_complex_record<float, DftCreation::multi_dimensional>;
    }
  });
}

const DftBackendRecord* two_dim_record_of() {
  return of_running_variant([]<Variant V>() -> const DftBackendRecord* {
    if constexpr (V <= Variant::v3) {
      return &two_dim_record<V, float>;
    } else {
      return &generic_complex_record<float, DftCreation::multi_dimensional>;
    }
  });
}

// The two backends, then the generic record for what they decline.
template <class T>
BackendList<2> private_list() {
  return with_generic<T, false>(many_dim_of<T, 3>(), many_dim_of<T, 4>());
}

// The caller's dimensions as the commit orders them: by input stride, unit lengths dropped.
struct Dim {
  int n;
  long in, out;
};
std::vector<Dim> working_dims(const LayoutCase& c) {
  const auto strides = [&](const std::vector<int>& given) {
    std::vector<long> strides(c.lengths.size());
    long running = 1;
    for (std::size_t k = c.lengths.size(); k-- > 0;) {
      strides[k] = given.empty() ? running : given[k + 1];
      running *= c.lengths[k];
    }
    return strides;
  };
  const std::vector<long> in = strides(c.strides_in);
  const std::vector<long> out = strides(c.in_place ? c.strides_in : c.strides_out);
  std::vector<Dim> dims;
  for (std::size_t k = 0; k < c.lengths.size(); ++k) {
    if (c.lengths[k] != 1) dims.push_back({c.lengths[k], in[k], out[k]});
  }
  std::sort(dims.begin(), dims.end(), [](const Dim& a, const Dim& b) { return a.in < b.in; });
  return dims;
}

// Rank three or four, the fastest dimension contiguous on both sides, every length above 8, not
// all small on one thread, and the slower strides rising on both sides.
int rank_taken(const LayoutCase& c, int threads) {
  if (c.split || c.real) return 0;
  const std::vector<Dim> dims = working_dims(c);
  const int rank = static_cast<int>(dims.size());
  if (rank != 3 && rank != 4) return 0;
  if (dims[0].in != 1 || dims[0].out != 1) return 0;
  bool small = true;
  for (const Dim& d : dims) {
    if (d.n <= 8) return 0;
    small = small && d.n < (rank == 3 ? 17 : 16);
  }
  if (small && threads == 1) return 0;
  for (int k = 2; k < rank; ++k) {
    if (dims[k - 1].in >= dims[k].in || dims[k - 1].out >= dims[k].out) return 0;
  }
  return rank;
}

std::vector<LayoutCase> own_cases() {
  const auto single = [](LayoutCase c) {
    c.precision = ZORE_SINGLE;
    return c;
  };
  return {
      {.name = "a small cube, taken on several threads", .lengths = {9, 9, 9}},
      {.name = "the smallest cube one thread takes", .lengths = {9, 9, 17}},
      {.name = "gathered blocks, a tail and tail columns",
       .lengths = {20, 12, 19},
       .in_place = false,
       .scale_forward = 0.5},
      {.name = "a depth that factorises, batched",
       .lengths = {24, 10, 16},
       .transforms = 3,
       .in_place = false,
       .scale_backward = 1.0 / (24 * 10 * 16)},
      {.name = "a depth of 124: the buffer leaves the frame", .lengths = {124, 9, 12}},
      strided_apart("padded planes at offsets", {10, 11, 25}, {3, 320, 27, 1}, {1, 300, 26, 1}),
      {.name = "a unit length among four", .lengths = {12, 1, 10, 33}},
      {.name = "a batch of many small cubes", .lengths = {10, 9, 17}, .transforms = 11},
      {.name = "four dimensions", .lengths = {9, 10, 11, 12}, .scale_forward = 0.25},
      {.name = "four dimensions, batched and scaled back",
       .lengths = {16, 9, 10, 20},
       .transforms = 2,
       .in_place = false,
       .scale_backward = 1.0 / (16 * 9 * 10 * 20)},
      {.name = "four small dimensions", .lengths = {9, 9, 9, 9}},
      {.name = "strides out of order", .lengths = {10, 10, 10}, .strides_in = {0, 1, 100, 10}},
      single({.name = "single, gathered blocks of sixteen", .lengths = {18, 11, 40}}),
      single({.name = "single, batched four dimensions",
              .lengths = {12, 9, 18, 10},
              .transforms = 2,
              .in_place = false,
              .scale_forward = 0.5}),
  };
}

// Two cores to a package and a last-level cache of 8 KiB: every slab is shared by all threads.
TtlInterfaceTable tiny_cache() {
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return 2; };
  table.cache_size = [](int) -> std::int64_t { return 8192; };
  return table;
}

class ManyDimLayouts : public testing::TestWithParam<int> {};

TEST_P(ManyDimLayouts, TakeExactlyTheirShapesAndComputeThem) {
  const ThreadLimit limit(GetParam());
  const TtlInterfaceTable shared_slabs = tiny_cache();
  const BackendList<2> z = private_list<double>();
  const BackendList<2> c = private_list<float>();
  std::vector<LayoutCase> cases = own_cases();
  for (const LayoutCase& k : complex_layout_cases()) {
    if (!k.one_dimensional && !k.split) cases.push_back(k);
  }
  for (const LayoutCase& k : cases) {
    const DftBackendRecord* const* list = k.precision == ZORE_DOUBLE ? z.records : c.records;
    SCOPED_TRACE(k.name);
    const int rank = rank_taken(k, GetParam());
    const DftBackendRecord* record = rank == 3 ? list[0] : rank == 4 ? list[1] : list[2];
    check_layout(k, {record, list});
    if (rank != 0) check_layout(k, {record, list, &shared_slabs});
  }
}

// Twenty threads share the rows of a single three-dimensional transform's last pass.
INSTANTIATE_TEST_SUITE_P(Threads, ManyDimLayouts, testing::Values(1, 3, 8, 20));

TEST(ManyDimBackend, LeavesNoMoreThreadsThanColumnGroupsAndGatheredBlocks) {
  struct Case {
    int n1, n2, n3, count, threads, column_block, gather_block, expected;
  };
  for (const Case k : std::vector<Case>{
           {9, 9, 9, 1, 32, 4, 8, 9},
           {9, 10, 11, 1, 16, 4, 8, 10},
           {64, 64, 64, 4, 4096, 4, 8, 2048},
           {64, 64, 64, 1, 16, 8, 16, 16},
           {9, 9, 9, 1, 16, 8, 16, 9},
           // 2^36 without 64 bits.
           {1 << 16, 1 << 16, 1 << 16, 1, 64, 4, 8, 64},
       }) {
    DftDimRecord dims[3] = {{k.n1, 1, 1, 0, 0}, {k.n2, k.n1, k.n1, 0, 0}, {k.n3, 0, 0, 0, 0}};
    DftDimRecord batch{k.count, 0, 0, 0, 0};
    DftDescriptor d{};
    d.working_dims = {3, dims};
    d.working_batch = {1, &batch};
    d.threads = k.threads;
    EXPECT_EQ(zor_dft_many_dim_threads(&d, k.column_block, k.gather_block), k.expected)
        << k.n1 << " x " << k.n2 << " x " << k.n3;
  }
}

TEST(ManyDimBackend, FactorableDepths) {
  expect_length_rule(zor_dft_md_factorable, Variant::v3,
                     {{17, false, false},
                      {20, true, false},
                      {21, true, false},
                      {24, true, true},
                      {44, true, true},
                      {2197, true, true},
                      {4096, true, true},
                      {50176, true, false},
                      {131072, false, false}});
}

// Inner descriptors that mark the first element they are given and fail at one call.
int calls = 0;
int failing_call = 0;
DftStatus marking(DftDescriptor*, void* first, void*, void*, void*, int) {
  static_cast<double*>(first)[0] += 1;
  return ++calls == failing_call ? dft_internal_error : dft_ok;
}

// 24 lines of 5 at stride 64 through the pass: blocks of eight adjacent lines, one call each when
// batched (which marks the block's first line), then the tail line by line; a failing call ends
// the pass once its block is back in place.
TEST(MdGatheredPass, BlocksTailAndFailure) {
  DftDescriptor line{}, block{};
  line.compute_forward = block.compute_forward = marking;
  struct Case {
    bool batched;
    std::ptrdiff_t start, end;
    int failing_call;
    DftStatus status;
    std::vector<int> marked;
  };
  const auto range = [](int first, int end) {
    std::vector<int> lines;
    for (int k = first; k < end; ++k) lines.push_back(k);
    return lines;
  };
  std::vector<int> blocks_then_tail = {0, 8};
  for (int k = 16; k < 20; ++k) blocks_then_tail.push_back(k);
  for (const Case& k : std::vector<Case>{
           {true, 0, 20, 0, dft_ok, blocks_then_tail},
           {false, 0, 20, 0, dft_ok, range(0, 20)},
           {true, 3, 10, 0, dft_ok, range(3, 10)},
           {true, 8, 24, 0, dft_ok, {8, 16}},
           {true, 4, 4, 0, dft_ok, {}},
           {true, 0, 24, 2, dft_internal_error, {0, 8}},
           {false, 0, 20, 3, dft_internal_error, {0, 1, 2}},
       }) {
    std::vector<double> data(2 * 64 * 5);
    calls = 0;
    failing_call = k.failing_call;
    const DftMdLines lines = {&line, &block, k.batched};
    EXPECT_EQ(
        zor_dft_md_gathered_pass(lines, 5, 64, true, k.start, k.end, data.data(), *dft_movers),
        k.status);
    std::vector<int> marked;
    for (int i = 0; i < 64 * 5; ++i) {
      if (data[2 * i] != 0) {
        EXPECT_LT(i, 64) << "not the first element of a line";
        marked.push_back(i);
      }
    }
    EXPECT_EQ(marked, k.marked) << k.start << " to " << k.end;
  }
  std::vector<double> data(2 * 64 * 5);
  const DftMdLines without_block = {&line, nullptr, 1};
  EXPECT_EQ(zor_dft_md_gathered_pass(without_block, 5, 64, true, 0, 8, data.data(), *dft_movers),
            dft_internal_error);
}

// Lines of 32 to 123 double (119 single) go through the frame, also in sweeps of up to four
// gathered blocks, so that the pass asks for no memory; one line more needs more than the frame's
// 16 KiB for one block of 128-byte rows padded by 64 bytes, and a refusal of it is status 1.
template <class T>
void expect_gathered_pass_memory() {
  DftDescriptor line{}, block{};
  line.compute_forward = block.compute_forward = [](DftDescriptor*, void*, void*, void*, void*,
                                                    int) { return dft_ok; };
  constexpr std::ptrdiff_t width = md_gather_block<T>, stride = 4 * width + 1;
  constexpr std::ptrdiff_t last_in_frame = 16384 / 128 - 64 / (2 * sizeof(T)) - 1;
  for (const std::ptrdiff_t length :
       std::vector<std::ptrdiff_t>{32, 48, 64, last_in_frame, last_in_frame + 1}) {
    for (const bool batched : {true, false}) {
      std::vector<T> data(2 * stride * length);
      const DftMdLines lines = {&line, &block, batched};
      const zor::test::FailingAllocator refusing = zor::test::FailingAllocator::always();
      const bool in_frame = length <= last_in_frame;
      EXPECT_EQ(zor_dft_md_gathered_pass(lines, length, stride, true, 0, stride, data.data(),
                                         *dft_movers),
                in_frame ? dft_ok : dft_no_memory)
          << length << (batched ? " batched" : " line by line");
      EXPECT_EQ(refusing.requests() == 0, in_frame) << length;
    }
  }
}

TEST(MdGatheredPass, TakesItsBufferFromTheFrameBelow16KiB) {
  expect_gathered_pass_memory<double>();
  expect_gathered_pass_memory<float>();
}

// A slab of 44 x 48 with rows 72 apart, five gathered blocks and four columns,, in place, through
// the step with and without gathered columns, alone and in a group of three: the gathered route has
// the column descriptors' bits.
TEST(MdTwoPhaseStep, GatheredColumnsKeepTheColumnDescriptorsBits) {
  const ThreadLimit limit(3);
  const Variant v = zor_serv_processor_variant();
  DftDimRecord dims[2] = {{44, 1, 1, 0, 0}, {48, 72, 72, 0, 0}};
  DftDimRecord batch{1, 0, 0, 0, 0};
  DftDescriptor d{};
  d.working_dims = {2, dims};
  d.working_batch = {1, &batch};
  DftMd2dInnerSet set{};
  const auto build = [&](DftDescriptor** word, std::int32_t length, std::int32_t stride,
                         std::int32_t transforms, std::int32_t distance) {
    DftInnerShape shape;
    shape.length = length;
    shape.stride_in = shape.stride_out = stride;
    shape.transforms = transforms;
    shape.distance_in = shape.distance_out = distance;
    ASSERT_EQ(zor_dft_inner_build(word, v, dft_double, dft_complex, shape), dft_ok);
  };
  build(&set.row, 44, 1, 1, 0);
  build(&set.rows_all, 44, 1, 48, 72);
  build(&set.columns, 48, 72, 4, 1);
  build(&set.columns_all, 48, 72, 44, 1);
  ASSERT_EQ(zor_dft_md_build_gathered_columns<double>(set, &d, v, 3), dft_ok);
  ASSERT_NE(set.gathered_columns, nullptr);
  std::vector<double> input(2 * 72 * 48);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = std::sin(0.37 * static_cast<double>(i));
  const DftMdSlab slab = {44, 48, 72, 72};
  ServSpinLock lock;
  const auto transformed = [&](const DftMd2dInnerSet& route, int members) {
    std::vector<double> data = input;
    const int status =
        ttl_parallel_syncable_nested_team(true, members, 1, [&](const TtlGroupPlace& p) {
          return zor_dft_md_two_phase_step(route, slab, 4, p.block, p.group_size, p.index_in_group,
                                           true, lock, data.data(), data.data());
        });
    EXPECT_EQ(status, dft_ok);
    return data;
  };
  DftMd2dInnerSet plain = set;
  plain.gathered_columns = nullptr;
  const std::vector<double> expected = transformed(plain, 1);
  EXPECT_EQ(transformed(set, 1), expected);
  EXPECT_EQ(transformed(set, 3), expected);
  for (DftDescriptor** word :
       {&set.row, &set.rows_all, &set.columns, &set.columns_all, &set.gathered_columns}) {
    zor_dft_inner_release(word);
  }
}

// Through the variant's own lists, on one thread: three and four dimensions reach these backends,
// a single plane of multiples of eight the backend for them on AVX2 and AVX, a larger plane the
// two-dimensional one before it.
TEST(ManyDimBackend, TheListsOfferTheShapesInOrder) {
  const ThreadLimit limit(1);
  const Variant v = zor_serv_processor_variant();
  const bool eights = v == Variant::v2 || v == Variant::v3;
  const bool wide = v <= Variant::v3;
  const DftBackendRecord* generic_c =
      &generic_complex_record<float, DftCreation::multi_dimensional>;
  struct Case {
    std::vector<int> lengths;
    int precision;
    const DftBackendRecord* expected;
  };
  for (const Case& k : std::vector<Case>{
           {{20, 20, 20}, ZORE_DOUBLE, many_dim_of<double, 3>()},
           {{9, 40, 11}, ZORE_SINGLE, many_dim_of<float, 3>()},
           {{16, 12, 12, 12}, ZORE_DOUBLE, many_dim_of<double, 4>()},
           {{10, 12, 12, 17}, ZORE_SINGLE, many_dim_of<float, 4>()},
           {{8, 24}, ZORE_SINGLE, eights ? eights_record_of() : generic_c},
           {{64, 64}, ZORE_SINGLE, wide ? two_dim_record_of() : generic_c},
       }) {
    ZoreDescriptorHandle handle = nullptr;
    ASSERT_EQ(ZoreCreateDescriptor(&handle, k.precision, ZORE_COMPLEX,
                                   static_cast<int>(k.lengths.size()), k.lengths.data()),
              0);
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
    EXPECT_EQ(dft_of(handle)->accepted, k.expected) << k.lengths[0] << " x " << k.lengths[1];
    // Every plan of these backends starts with the slab's inner set, named by its rank.
    const int rank = static_cast<int>(k.lengths.size());
    if (k.expected != generic_c && k.expected != eights_record_of()) {
      const auto& set = *static_cast<const DftMd2dInnerSet*>(dft_of(handle)->plan);
      const std::string head = std::to_string(rank) + "D_C2C|";
      EXPECT_EQ(std::string(set.rows_all->name, dft_name_bytes), head + "1db");
      EXPECT_EQ(std::string(set.row->name, dft_name_bytes), head + "1d" + '\0');
    }
    ZoreFreeDescriptor(&handle);
  }
}

// Each allocation of commit and compute refused in turn, on several threads, forward and
// backward: a status, no hang and nothing left behind. With the small cache, the slabs are shared
// by groups, whose members gather columns 130 long or meet at each slab's barrier also after one
// of them failed.
TEST(ManyDimBackend, SurvivesAnyRefusedAllocation) {
  struct Shape {
    std::vector<int> lengths;
    const DftBackendRecord* record;
    bool shared_slabs;
  };
  const TtlInterfaceTable shared_slabs = tiny_cache();
  for (const Shape& shape :
       std::vector<Shape>{{{130, 10, 12}, many_dim_of<double, 3>(), false},
                          {{130, 9, 10, 12}, many_dim_of<double, 4>(), false},
                          {{9, 130, 64}, many_dim_of<double, 3>(), true},
                          {{10, 9, 130, 12}, many_dim_of<double, 4>(), true}}) {
    const DftBackendRecord* alone[] = {shape.record, nullptr};
    const int rank = static_cast<int>(shape.lengths.size());
    int points = 1;
    for (const int n : shape.lengths) points *= n;
    for (const int threads : {1, 3, 8}) {
      const std::string name = std::to_string(rank) + " dimensions, " + std::to_string(points) +
                               " points on " + std::to_string(threads) +
                               (shape.shared_slabs ? ", shared slabs" : "");
      SCOPED_TRACE(name);
      const zor::test::TimeLimit time_limit(300, "refusals in " + name);
      const ThreadLimit limit(threads);
      expect_survives_every_refusal([&](RefusalRun& run) {
        run.step(ZoreCreateDescriptor_d_md(&run.handle, ZORE_COMPLEX, rank, shape.lengths.data()));
        if (run.ok()) dft_of(run.handle)->candidates = alone;
        if (run.ok() && shape.shared_slabs) dft_of(run.handle)->threading = &shared_slabs;
        run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
        run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, 2));
        run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, points));
        run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_DISTANCE, points));
        run.step(ZoreCommitDescriptor(run.handle));
        std::vector<double> in(2 * points * 2, 0.5), out(2 * points * 2);
        run.step(ZoreComputeForward(run.handle, in.data(), out.data()));
        if (run.ok()) EXPECT_EQ(out[2 * points], 0.5 * points) << run.refused;
        // Back from the spectrum of the constant: `points` times it.
        run.step(ZoreComputeBackward(run.handle, out.data(), in.data()));
        if (run.ok()) {
          EXPECT_NEAR(in[4 * points - 2], 0.5 * points, 1e-12 * points) << run.refused;
        }
      });
    }
  }
}

// The barrier blocks of 2^25 + 1 threads take 4 GiB and 128 bytes, which a 32-bit count of them
// wrapped to 128: the compute asks for them all, and says 1 when it cannot have them.
TEST(ManyDimBackend, SizesTheBarrierBlocksOfAnyTeam) {
  const int lengths[] = {9, 10, 12};
  const DftBackendRecord* alone[] = {many_dim_of<double, 3>(), nullptr};
  const ThreadLimit limit(3);
  ZoreDescriptorHandle handle = nullptr;
  ASSERT_EQ(ZoreCreateDescriptor_d_md(&handle, ZORE_COMPLEX, 3, lengths), 0);
  dft_of(handle)->candidates = alone;
  ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
  ASSERT_GT(dft_of(handle)->threads, 1);
  dft_of(handle)->threads = (1 << 25) + 1;
  std::vector<double> in(2 * 1080, 0.5), out(2 * 1080);
  {
    const zor::test::FailingAllocator refusing = zor::test::FailingAllocator::always();
    EXPECT_EQ(ZoreComputeForward(handle, in.data(), out.data()), 1);
  }
  ZoreFreeDescriptor(&handle);
}

}  // namespace
}  // namespace zor::dft::test
