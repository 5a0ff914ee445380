// Committing and computing: the working arrays, the chain, the statuses, failures and threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/compute/complex_commit.h"
#include "dft/interface/allocation.h"
#include "dft/interface/descriptor.h"
#include "primitives/dft.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/fresh_process.h"
#include "tests/support/numerics.h"

namespace zor::dft {
namespace {

class Descriptor {
 public:
  Descriptor(int precision, std::vector<int> lengths) {
    EXPECT_EQ(ZoreCreateDescriptor_d_md(&handle, ZORE_COMPLEX, static_cast<int>(lengths.size()),
                                        lengths.data()),
              0);
    if (precision == ZORE_SINGLE) {
      ZoreFreeDescriptor(&handle);
      EXPECT_EQ(ZoreCreateDescriptor_s_md(&handle, ZORE_COMPLEX, static_cast<int>(lengths.size()),
                                          lengths.data()),
                0);
    }
  }
  ~Descriptor() {
    if (handle) ZoreFreeDescriptor(&handle);
  }
  DftDescriptor* operator->() const { return dft_of(handle); }
  ZoreDescriptorHandle handle = nullptr;
};

TEST(DftCommit, NormalisesComplexDimensionsAndBuildsTheChain) {
  Descriptor unit(ZORE_DOUBLE, {1, 64, 1});
  ASSERT_EQ(ZoreCommitDescriptor(unit.handle), 0);
  EXPECT_EQ(unit->working_rank, 1);
  EXPECT_EQ(unit->length, 64);
  EXPECT_EQ(unit->next, nullptr);

  // Lengths 16, 4 and 4 from the fastest: the scales go to the first of the two shortest.
  Descriptor d(ZORE_DOUBLE, {4, 4, 16});
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_FORWARD_SCALE, 0.5), 0);
  ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
  ASSERT_EQ(d->working_rank, 3);
  DftDescriptor* first = d->next;
  ASSERT_NE(first, nullptr);
  DftDescriptor* second = first->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->parent, d.operator->());
  EXPECT_EQ(second->parent, first);
  EXPECT_EQ(d->scale_forward, 1.0);
  EXPECT_EQ(first->scale_forward, 0.5);
  EXPECT_EQ(second->scale_forward, 1.0);
  EXPECT_EQ(d->running_size, 256);
  EXPECT_EQ(first->running_size, 64);
  EXPECT_EQ(d->length_half, 9);
  EXPECT_EQ(second->max_length, 16);
  EXPECT_EQ(second->dim_index, 2);
  EXPECT_EQ(d->commit_state, dft_committed);

  // Committing again rebuilds the chain in place of the old one.
  ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
  EXPECT_EQ(d->working_rank, 3);
}

DftStatus declines(const DftBackendRecord*, DftDescriptor*) { return dft_declines; }
DftStatus fails(const DftBackendRecord*, DftDescriptor*) { return dft_no_memory; }
constexpr DftBackendRecord declining = {declines, nullptr, 0};
constexpr DftBackendRecord failing = {fails, nullptr, 0};
constexpr DftBackendRecord final_failing = {fails, nullptr, dft_backend_failure_ends_walk};

TEST(DftCommit, AWalkThatFindsNoBackendSaysWhy) {
  struct Case {
    int precision, length, stride;
    DftCandidateList list;
    int status;
  };
  const DftBackendRecord* const none[] = {&declining, nullptr};
  const DftBackendRecord* const failed[] = {&declining, &failing, nullptr};
  // A failure is not a decline: the records that decline after it leave its status.
  const DftBackendRecord* const failed_first[] = {&failing, &declining, nullptr};
  const DftBackendRecord* const stopped[] = {&final_failing, &declining, nullptr};
  for (const Case c : std::vector<Case>{{ZORE_DOUBLE, (1 << 26) + 2, 2, none, 9},
                                        {ZORE_DOUBLE, (1 << 26) + 2, 1, none, 3},
                                        {ZORE_SINGLE, (1 << 26) + 2, 2, none, 3},
                                        {ZORE_DOUBLE, 1 << 26, 2, none, 3},
                                        {ZORE_DOUBLE, 64, 1, failed, 1},
                                        {ZORE_DOUBLE, 64, 1, failed_first, 1},
                                        {ZORE_DOUBLE, 64, 1, stopped, 1}}) {
    Descriptor d(c.precision, {c.length});
    const int strides[] = {0, c.stride};
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, strides), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, strides), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    d->candidates = c.list;
    EXPECT_EQ(ZoreCommitDescriptor(d.handle), c.status) << c.length << " " << c.stride;
    EXPECT_EQ(d->commit_state, dft_uncommitted);
  }
}

TEST(DftCommit, AnInPlaceTransformTakesItsInputStridesForItsOutput) {
  Descriptor d(ZORE_SINGLE, {8});
  const int in[] = {0, 2}, out[] = {0, 3};
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, in), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, out), 0);
  ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
  EXPECT_EQ(d->stride_in, 2);
  EXPECT_EQ(d->stride_out, 2);
  EXPECT_EQ(d->array_count, 1);
}

TEST(DftCommit, CountsTheArraysOfEachStorage) {
  struct Case {
    int placement, storage, arrays;
  };
  for (const Case c : std::vector<Case>{{ZORE_INPLACE, ZORE_COMPLEX_COMPLEX, 1},
                                        {ZORE_NOT_INPLACE, ZORE_COMPLEX_COMPLEX, 2},
                                        {ZORE_INPLACE, ZORE_REAL_REAL, 2},
                                        {ZORE_NOT_INPLACE, ZORE_REAL_REAL, 4}}) {
    Descriptor d(ZORE_DOUBLE, {4, 4});
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, c.placement), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_COMPLEX_STORAGE, c.storage), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    EXPECT_EQ(d->array_count, c.arrays);
  }
  Descriptor split(ZORE_DOUBLE, {16});
  ASSERT_EQ(ZoreSetValue(split.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  ASSERT_EQ(ZoreSetValue(split.handle, ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL), 0);
  ASSERT_EQ(ZoreCommitDescriptor(split.handle), 0);
  std::vector<double> a(16), b(16), d(16);
  EXPECT_EQ(ZoreComputeForward(split.handle, a.data(), b.data(), nullptr, d.data()), 3);
}

TEST(DftCommit, AChangedParameterUncommitsUntilTheNextCommit) {
  Descriptor d(ZORE_DOUBLE, {8});
  ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
  int state = 0;
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_COMMIT_STATUS, &state), 0);
  EXPECT_EQ(state, ZORE_COMMITTED);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  std::vector<double> data(16);
  EXPECT_EQ(ZoreComputeForward(d.handle, data.data(), data.data()), 2);
  EXPECT_EQ(ZoreComputeForward(d.handle, nullptr), 2);
}

TEST(DftCommit, TheThreadLimitHoldsAgainstTheDomainMaximum) {
  const ThreadLimit limit(8);
  Descriptor d(ZORE_DOUBLE, {1024});
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_NUMBER_OF_TRANSFORMS, 64), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_DISTANCE, 1024), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_THREAD_LIMIT, 3), 0);
  ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
  int threads = 0;
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_THREAD_LIMIT, &threads), 0);
  EXPECT_EQ(threads, 3);
  // One transform of one dimension keeps one thread, and takes the direct path.
  Descriptor one(ZORE_DOUBLE, {1024});
  ASSERT_EQ(ZoreCommitDescriptor(one.handle), 0);
  EXPECT_EQ(one->threads, 1);
  EXPECT_TRUE(one->flags & dft_flag_single_thread_path);
}

// With dynamic threads a small plane keeps one thread. The double complex group of SSE4.2 draws
// the line at 625 points for every length; every other group, the real ones of SSE4.2 included,
// at 2048 for powers of two and 343 otherwise. On a package of eight cores the size heuristic that
// follows leaves every plane here its eight threads, so only the plane rule takes them; on the
// machine's own cores it would bound them as well, to one on a single core.
const DftBackendRecord* const generic_plane_list[] = {
    &generic_complex_record<double, DftCreation::multi_dimensional>, nullptr};
const DftBackendRecord* const generic_real_plane_list[] = {
    &generic_real_record<double, DftCreation::multi_dimensional>, nullptr};
const DftBackendRecord* const generic_real_single[] = {
    &generic_real_record<float, DftCreation::multi_dimensional>, nullptr};

TEST(DftCommit, LimitsTheThreadsOfSmallPlanesByGroup) {
  const bool sse42 = zor_serv_processor_variant() == Variant::v4;
  TtlInterfaceTable eight_cores = ttl_interface;
  eight_cores.get_cores_per_package = [] { return 8; };
  struct Case {
    int domain;
    int points;  // as 24 by points / 24
    bool one_thread;
  };
  const Case cases[] = {
      {ZORE_COMPLEX, 576, sse42}, {ZORE_REAL, 576, false},  {ZORE_COMPLEX, 312, true},
      {ZORE_REAL, 312, true},     {ZORE_REAL, 1536, false},
  };
  for (const Case& c : cases) {
    ZoreDescriptorHandle handle = nullptr;
    const int lengths[] = {24, c.points / 24};
    ASSERT_EQ(ZoreCreateDescriptor_d_md(&handle, c.domain, 2, lengths), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    // The decision belongs to the generic backend, which the planes' own backends precede.
    dft_of(handle)->candidates =
        c.domain == ZORE_COMPLEX ? generic_plane_list : generic_real_plane_list;
    if (c.domain == ZORE_REAL) {
      const int spectrum[] = {0, lengths[1] / 2 + 1, 1};
      ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, spectrum), 0);
    }
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
    DftDescriptor* d = dft_of(handle);
    d->threading = &eight_cores;
    d->threads = 8;
    d->dynamic = 1;
    zor_dft_thread_decision<double>(d, DftCreation::multi_dimensional);
    EXPECT_EQ(d->threads, c.one_thread ? 1 : 8) << c.domain << ", " << c.points;
    EXPECT_EQ((d->flags & dft_flag_single_2d) != 0, c.one_thread);
    ZoreFreeDescriptor(&handle);
  }
}

TEST(DftCommit, ACopyOfACommittedDescriptorHasAPlanOfItsOwn) {
  Descriptor d(ZORE_DOUBLE, {6, 5});
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_DESCRIPTOR_NAME, "source"), 0);
  ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
  ZoreDescriptorHandle copy = nullptr;
  ASSERT_EQ(ZoreCopyDescriptor(d.handle, &copy), 0);
  EXPECT_EQ(dft_of(copy)->commit_state, dft_committed);
  EXPECT_NE(dft_of(copy)->next, d->next);
  ZoreFreeDescriptor(&d.handle);
  std::vector<double> data(60, 1.0);
  ASSERT_EQ(ZoreComputeForward(copy, data.data()), 0);
  EXPECT_EQ(data[0], 30.0);
  EXPECT_EQ(data[1], 30.0);
  EXPECT_NEAR(data[2], 0.0, 1e-13);
  ZoreFreeDescriptor(&copy);
}

TEST(DftCommit, AnArenaHandsOutItsCursorOnlyWithABase) {
  DftDescriptor* made = nullptr;
  const std::int32_t length = 8;
  ASSERT_EQ(zor_dft_descriptor_create(&made, dft_double, dft_complex, 1, &length), dft_ok);
  zor_dft_descriptor_destroy(made);  // installs the allocator
  DftArena based = {4096, 1};
  DftArena sizing = {0, 0};
  EXPECT_EQ(zor_dft_alloc(1, 0, reinterpret_cast<std::uintptr_t>(&based)),
            reinterpret_cast<void*>(4096));
  EXPECT_EQ(zor_dft_alloc(64, 0, reinterpret_cast<std::uintptr_t>(&based)),
            reinterpret_cast<void*>(4096 + 64));
  EXPECT_EQ(zor_dft_alloc(0, 0, reinterpret_cast<std::uintptr_t>(&based)),
            reinterpret_cast<void*>(4096 + 128));
  EXPECT_EQ(based.cursor, 4096u + 128);
  EXPECT_EQ(zor_dft_alloc(65, 0, reinterpret_cast<std::uintptr_t>(&sizing)), nullptr);
  EXPECT_EQ(sizing.cursor, 128u);
}

// A descriptor whose context asks for sizing lays every specification's buffers out in the
// context's arenas, dimension by dimension, builds none and can compute nothing.
TEST(DftCommit, ASizingCommitOnlyLaysOutTheLibraryBuffers) {
  using primitives::VrxStatus;
  using Query = VrxStatus (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t*,
                              std::int32_t*, std::int32_t*);
  struct Case {
    int precision, domain, storage;
    std::vector<int> lengths;  // the caller's order
    // The size queries of each dimension from the fastest, in the order the commit runs them.
    std::vector<std::vector<Query>> queries;
  };
  const Query z = primitives::vrx_dft_get_size_c2c<double>;
  const Query c = primitives::vrx_dft_get_size_c2c<float>;
  const Query z_split = primitives::vrx_dft_get_size_split<double>;
  const Query d = primitives::vrx_dft_get_size_r2c<double>;
  const Query s = primitives::vrx_dft_get_size_r2c<float>;
  const std::vector<Case> cases = {
      {ZORE_DOUBLE, ZORE_COMPLEX, ZORE_COMPLEX_COMPLEX, {100}, {{z}}},
      {ZORE_DOUBLE, ZORE_COMPLEX, ZORE_REAL_REAL, {96}, {{z_split}}},
      {ZORE_DOUBLE, ZORE_COMPLEX, ZORE_COMPLEX_COMPLEX, {12, 100}, {{z}, {z}}},
      {ZORE_DOUBLE, ZORE_COMPLEX, ZORE_COMPLEX_COMPLEX, {100, 12}, {{z}, {z}}},
      {ZORE_SINGLE, ZORE_COMPLEX, ZORE_COMPLEX_COMPLEX, {5, 7, 300}, {{c}, {c}, {c}}},
      {ZORE_DOUBLE, ZORE_REAL, ZORE_COMPLEX_COMPLEX, {200}, {{d}}},
      {ZORE_DOUBLE, ZORE_REAL, ZORE_COMPLEX_COMPLEX, {90, 500}, {{d}, {z, d}}},
      {ZORE_SINGLE, ZORE_REAL, ZORE_COMPLEX_COMPLEX, {90, 500}, {{s}, {c, s}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.precision << " " << k.domain << " " << k.lengths[0]);
    ZoreDescriptorHandle handle = nullptr;
    const int rank = static_cast<int>(k.lengths.size());
    ASSERT_EQ(k.precision == ZORE_DOUBLE
                  ? ZoreCreateDescriptor_d_md(&handle, k.domain, rank, k.lengths.data())
                  : ZoreCreateDescriptor_s_md(&handle, k.domain, rank, k.lengths.data()),
              0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    if (k.storage != ZORE_COMPLEX_COMPLEX) {
      ASSERT_EQ(ZoreSetValue(handle, ZORE_COMPLEX_STORAGE, k.storage), 0);
    }
    DftArena arenas[3] = {{0, 0}, {0, 0}, {0, 0}};
    DftExtMemContext context = {reinterpret_cast<std::uintptr_t>(&arenas[0]),
                                reinterpret_cast<std::uintptr_t>(&arenas[1]),
                                reinterpret_cast<std::uintptr_t>(&arenas[2]), dft_ext_mem_sizing};
    DftDescriptor* top = dft_of(handle);
    top->alloc_ctx = &context;
    // The generic record lays out the buffers of every dimension, which the planes' own backends
    // would take over.
    if (k.domain == ZORE_REAL && rank > 1) {
      top->candidates = k.precision == ZORE_DOUBLE ? generic_real_plane_list : generic_real_single;
    }
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);

    std::uintptr_t expected[3] = {0, 0, 0};
    std::uint32_t most = 0;
    const DftDescriptor* dim = top;
    for (const std::vector<Query>& dimension_queries : k.queries) {
      ASSERT_NE(dim, nullptr);
      std::int32_t bytes[3] = {};
      for (const Query query : dimension_queries) {
        ASSERT_EQ(query(dim->length, primitives::scale_none, 0, &bytes[0], &bytes[1], &bytes[2]),
                  VrxStatus::ok);
        for (int w = 0; w < 3; ++w) expected[w] += (bytes[w] + 63) / 64 * 64;
        most = std::max(most, static_cast<std::uint32_t>(bytes[2]));
      }
      // The last query of a dimension leaves its work bytes.
      EXPECT_EQ(dim->dim_work_size, static_cast<std::uint32_t>(bytes[2]));
      for (void* spec : {dim->spec_z, dim->spec_c, dim->spec_split_z, dim->spec_split_c,
                         dim->spec_d, dim->spec_s}) {
        EXPECT_EQ(spec, nullptr);
      }
      // Nor does it keep the plans of the SSE4.2 plan-node engines.
      EXPECT_EQ(dim->plan, nullptr);
      dim = dim->next;
    }
    EXPECT_EQ(dim, nullptr);
    for (int w = 0; w < 3; ++w) EXPECT_EQ(arenas[w].cursor, expected[w]) << w;
    EXPECT_GT(expected[0], 0u);
    EXPECT_EQ(top->work_size, most);
    EXPECT_EQ(top->compute_forward, nullptr);
    EXPECT_EQ(top->compute_backward, nullptr);
    std::vector<double> in(4096), out(4096);
    EXPECT_NE(ZoreComputeForward(handle, in.data(), out.data(), in.data(), out.data()), 0);
    ZoreFreeDescriptor(&handle);
  }
}

// Split storage of several dimensions goes to the split backends, whose inner descriptors size
// their buffers in the same arenas and leave nothing to compute with on any level.
TEST(DftCommit, ASizingCommitOfSplitDimensionsComputesNothing) {
  for (const std::vector<int>& lengths : {std::vector<int>{12, 100}, std::vector<int>{3, 4, 5}}) {
    SCOPED_TRACE(lengths.size());
    ZoreDescriptorHandle handle = nullptr;
    const int rank = static_cast<int>(lengths.size());
    ASSERT_EQ(ZoreCreateDescriptor_d_md(&handle, ZORE_COMPLEX, rank, lengths.data()), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL), 0);
    DftArena arenas[3] = {{0, 0}, {0, 0}, {0, 0}};
    DftExtMemContext context = {reinterpret_cast<std::uintptr_t>(&arenas[0]),
                                reinterpret_cast<std::uintptr_t>(&arenas[1]),
                                reinterpret_cast<std::uintptr_t>(&arenas[2]), dft_ext_mem_sizing};
    dft_of(handle)->alloc_ctx = &context;
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
    EXPECT_EQ(dft_of(handle)->compute_forward, nullptr);
    EXPECT_EQ(dft_of(handle)->compute_backward, nullptr);

    // Each dimension is sized once, by the inner descriptor that transforms it.
    std::uintptr_t expected[3] = {0, 0, 0};
    for (const int n : lengths) {
      std::int32_t bytes[3] = {};
      ASSERT_EQ(primitives::vrx_dft_get_size_split<double>(n, primitives::scale_none, 0, &bytes[0],
                                                           &bytes[1], &bytes[2]),
                primitives::VrxStatus::ok);
      for (int w = 0; w < 3; ++w) expected[w] += (bytes[w] + 63) / 64 * 64;
    }
    for (int w = 0; w < 3; ++w) EXPECT_EQ(arenas[w].cursor, expected[w]) << w;

    std::vector<double> re(600, 1.0), im(600, 0.0);
    EXPECT_NE(ZoreComputeForward(handle, re.data(), im.data()), 0);
    EXPECT_NE(ZoreComputeBackward(handle, re.data(), im.data()), 0);
    EXPECT_EQ(re, std::vector<double>(600, 1.0));
    EXPECT_EQ(im, std::vector<double>(600, 0.0));
    ZoreFreeDescriptor(&handle);
  }
}

// Commits with `status` and computes forward: after a commit of 0 the compute succeeds, after any
// other it fails and leaves both arrays as they were.
void expect_commit_then_compute(ZoreDescriptorHandle handle, int placement, int status) {
  EXPECT_EQ(ZoreCommitDescriptor(handle), status);
  std::vector<double> in(256, 1.0), out(256, 2.0);
  const int computed = placement == ZORE_INPLACE
                           ? ZoreComputeForward(handle, in.data())
                           : ZoreComputeForward(handle, in.data(), out.data());
  if (status == 0) {
    EXPECT_EQ(computed, 0);
  } else {
    EXPECT_NE(computed, 0);
    EXPECT_EQ(in, std::vector<double>(256, 1.0));
    EXPECT_EQ(out, std::vector<double>(256, 2.0));
  }
}

// Transforms that all start at one place of a side they write would overwrite one another; the
// commit refuses them and nothing is computed. Reading one input into many outputs is sound.
TEST(DftCommit, RefusesABatchThatOverlapsItselfWhereItWrites) {
  struct Case {
    int domain, placement, in_distance, out_distance;
    bool destroy_input;
    int status;
  };
  const Case cases[] = {
      {ZORE_COMPLEX, ZORE_INPLACE, 0, 0, false, 3},
      {ZORE_COMPLEX, ZORE_INPLACE, 0, 16, false, 3},
      {ZORE_COMPLEX, ZORE_INPLACE, 16, 0, false, 0},  // the output follows the input
      {ZORE_COMPLEX, ZORE_NOT_INPLACE, 16, 0, false, 3},
      {ZORE_COMPLEX, ZORE_NOT_INPLACE, 0, 16, false, 0},
      {ZORE_COMPLEX, ZORE_NOT_INPLACE, 0, 16, true, 3},
      {ZORE_REAL, ZORE_INPLACE, 0, 0, false, 3},
      {ZORE_REAL, ZORE_NOT_INPLACE, 16, 0, false, 3},
      {ZORE_REAL, ZORE_NOT_INPLACE, 0, 9, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.domain << " " << c.placement << " " << c.in_distance
                                      << ":" << c.out_distance << " " << c.destroy_input);
    ZoreDescriptorHandle handle = nullptr;
    ASSERT_EQ(ZoreCreateDescriptor_d_1d(&handle, c.domain, 16), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, c.placement), 0);
    if (c.destroy_input) ASSERT_EQ(ZoreSetValue(handle, ZORE_DESTROY_INPUT, ZORE_ALLOW), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, 3), 0);
    // Distances that keep the transforms apart; in place a real spectrum takes half the room.
    const bool real = c.domain == ZORE_REAL;
    ASSERT_EQ(
        ZoreSetValue(handle, ZORE_INPUT_DISTANCE, real && c.placement == ZORE_INPLACE ? 18 : 16),
        0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, real ? 9 : 16), 0);
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
    // A descriptor committed before does not compute with its old plan either.
    ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, c.in_distance), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, c.out_distance), 0);
    expect_commit_then_compute(handle, c.placement, c.status);
    ZoreFreeDescriptor(&handle);
  }
}

// So do the values of one dimension at a stride of 0 where they are written: out of place the
// output, real in either direction; in place the input, which the output of complex data
// follows. A stride of 0 in a dimension of one value addresses no second place.
TEST(DftCommit, RefusesAStrideOfNothingWhereItWrites) {
  struct Case {
    int domain, placement;
    std::vector<int> lengths, in_strides, out_strides;
    bool destroy_input;
    int status;
  };
  const Case cases[] = {
      {ZORE_REAL, ZORE_NOT_INPLACE, {16}, {0, 1}, {0, 0}, false, 3},
      {ZORE_REAL, ZORE_INPLACE, {16}, {0, 0}, {0, 1}, false, 3},
      {ZORE_COMPLEX, ZORE_NOT_INPLACE, {16}, {0, 1}, {0, 0}, false, 3},
      {ZORE_COMPLEX, ZORE_NOT_INPLACE, {16}, {0, 0}, {0, 1}, true, 3},
      {ZORE_COMPLEX, ZORE_INPLACE, {16}, {0, 0}, {0, 1}, false, 3},
      {ZORE_COMPLEX, ZORE_INPLACE, {16}, {0, 1}, {0, 0}, false, 0},  // the output follows
      {ZORE_COMPLEX, ZORE_NOT_INPLACE, {4, 16}, {0, 16, 1}, {0, 0, 1}, false, 3},
      {ZORE_REAL, ZORE_NOT_INPLACE, {4, 16}, {0, 16, 1}, {0, 9, 0}, false, 3},
      {ZORE_COMPLEX, ZORE_NOT_INPLACE, {1, 16}, {0, 16, 1}, {0, 0, 1}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.domain << " " << c.placement << " rank "
                                      << c.lengths.size() << " out " << c.out_strides.back()
                                      << " in " << c.in_strides.back() << " " << c.destroy_input);
    ZoreDescriptorHandle handle = nullptr;
    const int rank = static_cast<int>(c.lengths.size());
    ASSERT_EQ(rank == 1
                  ? ZoreCreateDescriptor(&handle, ZORE_DOUBLE, c.domain, 1, c.lengths[0])
                  : ZoreCreateDescriptor(&handle, ZORE_DOUBLE, c.domain, rank, c.lengths.data()),
              0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, c.placement), 0);
    if (c.destroy_input) ASSERT_EQ(ZoreSetValue(handle, ZORE_DESTROY_INPUT, ZORE_ALLOW), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_STRIDES, c.in_strides.data()), 0);
    ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, c.out_strides.data()), 0);
    expect_commit_then_compute(handle, c.placement, c.status);
    ZoreFreeDescriptor(&handle);
  }
}

TEST(DftCommit, NoTransformsTouchNothing) {
  Descriptor d(ZORE_DOUBLE, {8});
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_NUMBER_OF_TRANSFORMS, -2), 0);
  ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
  std::vector<double> data(16, 1.0);
  ASSERT_EQ(ZoreComputeForward(d.handle, data.data()), 0);
  EXPECT_EQ(data, std::vector<double>(16, 1.0));
}

// One transform on one thread reaches its kernel, a codelet without work (24), a power of two
// without work (64) or a length with work (1000), with the offset of each side in either
// placement: the bits of the same transform without offsets, and nothing else written.
TEST(DftCommit, OneTransformTakesTheOffsetsOfBothSides) {
  constexpr int offset_in = 3, offset_out = 5;
  for (const int n : {24, 64, 1000}) {
    for (const bool in_place : {true, false}) {
      for (const bool forward : {true, false}) {
        SCOPED_TRACE(testing::Message() << n << (in_place ? " in place " : " out of place ")
                                        << (forward ? "forward" : "backward"));
        const auto compute = [&](ZoreDescriptorHandle handle, double* in, double* out) {
          if (in_place)
            return forward ? ZoreComputeForward(handle, in) : ZoreComputeBackward(handle, in);
          return forward ? ZoreComputeForward(handle, in, out)
                         : ZoreComputeBackward(handle, in, out);
        };
        const std::vector<double> signal = zor::test::random_values<double>(2 * n, n);
        Descriptor plain(ZORE_DOUBLE, {n});
        ASSERT_EQ(ZoreCommitDescriptor(plain.handle), 0);
        std::vector<double> expected = signal;
        ASSERT_EQ(forward ? ZoreComputeForward(plain.handle, expected.data())
                          : ZoreComputeBackward(plain.handle, expected.data()),
                  0);

        Descriptor shifted(ZORE_DOUBLE, {n});
        const int in_strides[] = {offset_in, 1}, out_strides[] = {offset_out, 1};
        ASSERT_EQ(ZoreSetValue(shifted.handle, ZORE_INPUT_STRIDES, in_strides), 0);
        ASSERT_EQ(ZoreSetValue(shifted.handle, ZORE_OUTPUT_STRIDES, out_strides), 0);
        if (!in_place) ASSERT_EQ(ZoreSetValue(shifted.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
        ASSERT_EQ(ZoreCommitDescriptor(shifted.handle), 0);
        std::vector<double> in(2 * (n + offset_in), -1.0), out(2 * (n + offset_out), -2.0);
        std::copy(signal.begin(), signal.end(), in.begin() + 2 * offset_in);
        const std::vector<double> given = in;
        ASSERT_EQ(compute(shifted.handle, in.data(), out.data()), 0);

        const std::vector<double>& result = in_place ? in : out;
        const int offset = in_place ? offset_in : offset_out;
        EXPECT_EQ(std::memcmp(result.data() + 2 * offset, expected.data(),
                              expected.size() * sizeof(double)),
                  0);
        const double fill = in_place ? -1.0 : -2.0;
        for (int k = 0; k < 2 * offset; ++k) EXPECT_EQ(result[k], fill) << k;
        if (!in_place) EXPECT_EQ(in, given);
      }
    }
  }
}

// Each allocation of create, commit, copy and compute is refused once in turn, for complex data
// with strides of its own and for a batch of real data with the default layout.
TEST(DftCommit, LeaksNothingWhenAnyAllocationFails) {
  for (const int domain : {ZORE_COMPLEX, ZORE_REAL}) {
    for (const int threads : {1, 4}) {
      const ThreadLimit limit(threads);
      for (int refused = 0;; ++refused) {
        zor::test::FailingAllocator allocator(refused);
        ZoreDescriptorHandle handle = nullptr;
        const int lengths[] = {12, 3, 40};
        const int strides[] = {0, 1, 12, 36};
        std::vector<double> in(2 * 1440 * 2, 0.5), out(2 * 1440 * 2);
        int status = ZoreCreateDescriptor(&handle, ZORE_DOUBLE, domain, 3, lengths);
        const auto step = [&](int result) {
          if (status == 0) status = result;
        };
        step(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
        if (domain == ZORE_COMPLEX) step(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides));
        step(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, 2));
        step(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1440));
        // By default real spectrum rows lie as far apart as the real rows.
        step(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1440));
        step(ZoreCommitDescriptor(handle));
        ZoreDescriptorHandle copy = nullptr;
        step(ZoreCopyDescriptor(handle, &copy));
        step(ZoreComputeForward(copy, in.data(), out.data()));
        if (status == 0) EXPECT_EQ(out[0], 720.0) << domain << " " << refused;
        if (copy) ZoreFreeDescriptor(&copy);
        if (handle) ZoreFreeDescriptor(&handle);
        EXPECT_TRUE(status == 0 || status == 1) << domain << " " << refused << ": " << status;
        EXPECT_EQ(allocator.outstanding(), 0) << domain << " " << refused;
        if (!allocator.has_refused()) break;
      }
    }
  }
}

// A sizing commit builds its chain from the memory manager and lays its buffers out elsewhere.
TEST(DftCommit, LeaksNothingInASizingCommitWhenAnyAllocationFails) {
  for (const int domain : {ZORE_COMPLEX, ZORE_REAL}) {
    for (int refused = 0;; ++refused) {
      zor::test::FailingAllocator allocator(refused);
      DftArena arenas[3] = {};
      DftExtMemContext context = {reinterpret_cast<std::uintptr_t>(&arenas[0]),
                                  reinterpret_cast<std::uintptr_t>(&arenas[1]),
                                  reinterpret_cast<std::uintptr_t>(&arenas[2]), dft_ext_mem_sizing};
      ZoreDescriptorHandle handle = nullptr;
      const int lengths[] = {6, 30, 20};
      int status = ZoreCreateDescriptor(&handle, ZORE_DOUBLE, domain, 3, lengths);
      if (status == 0) status = ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
      if (status == 0) {
        dft_of(handle)->alloc_ctx = &context;
        status = ZoreCommitDescriptor(handle);
      }
      if (status == 0) EXPECT_GT(arenas[0].cursor, 0u) << refused;
      if (handle) ZoreFreeDescriptor(&handle);
      EXPECT_TRUE(status == 0 || status == 1) << refused << ": " << status;
      EXPECT_EQ(allocator.outstanding(), 0) << refused;
      if (!allocator.has_refused()) break;
    }
  }
}

// The split backends build inner descriptors, and chains of them.
TEST(DftCommit, LeaksNothingInSplitStorageWhenAnyAllocationFails) {
  for (int refused = 0;; ++refused) {
    zor::test::FailingAllocator allocator(refused);
    ZoreDescriptorHandle handle = nullptr;
    const int lengths[] = {3, 4, 5};
    const int strides[] = {0, 41, 8, 1};
    std::vector<double> re(130, 0.5), im(130, 0.0), out_re(130), out_im(130);
    int status = ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 3, lengths);
    const auto step = [&](int result) {
      if (status == 0) status = result;
    };
    step(ZoreSetValue(handle, ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL));
    step(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
    step(ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides));
    step(ZoreCommitDescriptor(handle));
    step(ZoreComputeForward(handle, re.data(), im.data(), out_re.data(), out_im.data()));
    if (status == 0) EXPECT_EQ(out_re[0], 30.0) << refused;
    if (handle) ZoreFreeDescriptor(&handle);
    EXPECT_TRUE(status == 0 || status == 1) << refused << ": " << status;
    EXPECT_EQ(allocator.outstanding(), 0) << refused;
    if (!allocator.has_refused()) break;
  }
}

// A real shape of the caller's: a spectrum of complex pairs (format 0) or, at rank 1, packed.
struct RealShape {
  int precision;
  std::vector<int> lengths;  // slowest first
  bool in_place;
  int format = 0;
  int transforms = 1;
  bool one_dimensional = false;
};

// The shape's descriptor, configured: its strides, the spectrum's counted in its items, and the
// reals that each side spans.
struct RealDescriptor {
  int status;
  std::size_t real_span, spectrum_span;
};

RealDescriptor create_real(const RealShape& s, ZoreDescriptorHandle* handle) {
  const int rank = static_cast<int>(s.lengths.size());
  const int n = s.lengths.back();
  const bool pairs = s.format == 0;
  // The reals of one spectrum row, and of one real row: in place each row holds its spectrum.
  const int row = pairs ? 2 * (n / 2 + 1) : s.format == ZORE_CCS_FORMAT ? n + 2 : n;
  const int real_row = s.in_place ? row : n;
  const int unit = pairs ? 2 : 1;
  std::vector<int> real_strides(rank + 1), spectrum_strides(rank + 1);
  std::size_t real_span = 1, spectrum_items = 1;
  for (int k = rank; k-- > 0;) {
    real_strides[k + 1] = static_cast<int>(real_span);
    spectrum_strides[k + 1] = static_cast<int>(spectrum_items);
    real_span *= k == rank - 1 ? real_row : s.lengths[k];
    spectrum_items *= k == rank - 1 ? row / unit : s.lengths[k];
  }
  const std::size_t spectrum_span = unit * spectrum_items;
  int status = s.one_dimensional
                   ? (s.precision == ZORE_DOUBLE ? ZoreCreateDescriptor_d_1d
                                                 : ZoreCreateDescriptor_s_1d)(handle, ZORE_REAL, n)
               : rank == 1
                   ? ZoreCreateDescriptor(handle, s.precision, ZORE_REAL, 1, n)
                   : ZoreCreateDescriptor(handle, s.precision, ZORE_REAL, rank, s.lengths.data());
  const auto set = [&](auto... arguments) {
    if (status == 0) status = ZoreSetValue(*handle, arguments...);
  };
  set(ZORE_PLACEMENT, s.in_place ? ZORE_INPLACE : ZORE_NOT_INPLACE);
  if (!pairs) {
    set(ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_REAL);
    set(ZORE_PACKED_FORMAT, s.format);
  }
  set(ZORE_INPUT_STRIDES, real_strides.data());
  set(ZORE_OUTPUT_STRIDES, spectrum_strides.data());
  if (s.transforms > 1) {
    set(ZORE_NUMBER_OF_TRANSFORMS, s.transforms);
    set(ZORE_INPUT_DISTANCE, static_cast<int>(real_span));
    set(ZORE_OUTPUT_DISTANCE, static_cast<int>(spectrum_items));
  }
  return {status, real_span * s.transforms, spectrum_span * s.transforms};
}

// Commits the shape and a copy of it: the copy, or null after a failure, whose status `run` keeps.
ZoreDescriptorHandle committed_copy(const RealShape& s, test::RefusalRun& run,
                                    RealDescriptor& made) {
  made = create_real(s, &run.handle);
  run.step(made.status);
  run.step(ZoreCommitDescriptor(run.handle));
  ZoreDescriptorHandle copy = nullptr;
  run.step(ZoreCopyDescriptor(run.handle, &copy));
  if (!run.ok() && copy) ZoreFreeDescriptor(&copy);
  return copy;
}

// The forward transform of `signal` in the shape's layout: its spectrum, or none after a failure.
template <class T>
std::vector<T> forward_of(const RealShape& s, const RealDescriptor& made,
                          ZoreDescriptorHandle handle, const std::vector<T>& signal) {
  std::vector<T> in(std::max(made.real_span, made.spectrum_span));
  std::copy(signal.begin(), signal.begin() + made.real_span, in.begin());
  std::vector<T> out(s.in_place ? 0 : made.spectrum_span);
  if (ZoreComputeForward(handle, in.data(), out.data()) != 0) return {};
  std::vector<T>& result = s.in_place ? in : out;
  result.resize(made.spectrum_span);
  return result;
}

template <class T>
void expect_refusals_reported(const RealShape& s) {
  const std::size_t points =
      std::accumulate(s.lengths.begin(), s.lengths.end(), std::size_t{1}, std::multiplies<>()) *
      s.transforms;
  // Enough for the widest real layout, the padded rows in place.
  const std::vector<T> signal = zor::test::random_values<T>(2 * points + 2 * s.transforms, 3);
  const auto signal_of = [](const std::vector<T>& values) {
    return zor::test::signal_of(values.data(), static_cast<const T*>(nullptr), values.size());
  };
  std::vector<T> expected;
  for (int refused = -1;; ++refused) {
    // Refused only at commit and copy: a refusal that a run leaves for the compute ends the loop.
    zor::test::FailingAllocator allocator(refused < 0 ? zor::test::FailingAllocator::never
                                                      : refused);
    test::RefusalRun run{refused};
    RealDescriptor made;
    ZoreDescriptorHandle copy = committed_copy(s, run, made);
    const bool refusal_made = allocator.has_refused();
    if (run.ok() && (refused < 0 || refusal_made)) {
      const std::vector<T> spectrum = forward_of(s, made, copy, signal);
      if (refused < 0) {
        expected = spectrum;
        ASSERT_FALSE(expected.empty());
      } else {
        // Another backend may serve the shape once one could not: the values, not the bits.
        EXPECT_LE(zor::test::relative_error(signal_of(spectrum), signal_of(expected)),
                  zor::test::transform_tolerance<T>(16, points))
            << refused;
      }
    }
    if (copy) ZoreFreeDescriptor(&copy);
    if (run.handle) ZoreFreeDescriptor(&run.handle);
    EXPECT_TRUE(run.status == 0 || run.status == 1) << refused << ": " << run.status;
    EXPECT_EQ(allocator.outstanding(), 0) << refused;
    if (refused >= 0 && !refusal_made) break;
  }
}

// Each allocation of commit and copy refused in turn, in shapes whose inner descriptors or whose
// later candidates decline after a backend could not have its memory: 0 with the right values, or
// 1, and never the 3 of a configuration that no backend takes.
TEST(DftCommit, ARefusedAllocationGivesOneAtCommitAndCopy) {
  const std::vector<RealShape> shapes = {
      {ZORE_SINGLE, {1024}, true, ZORE_PERM_FORMAT, 1, true},
      {ZORE_SINGLE, {2048}, false, ZORE_CCS_FORMAT, 1, true},
      {ZORE_DOUBLE, {29}, false, ZORE_CCS_FORMAT, 17, true},
      {ZORE_DOUBLE, {29}, true, ZORE_CCS_FORMAT, 17},
      {ZORE_SINGLE, {524288}, false, 0, 2, true},
      {ZORE_SINGLE, {524288, 2}, false},
      {ZORE_DOUBLE, {404, 404}, true},
      {ZORE_SINGLE, {256, 28}, false},
      {ZORE_SINGLE, {34, 34}, false},
      {ZORE_SINGLE, {48, 128, 40}, true},
      {ZORE_SINGLE, {59, 86, 3}, true},
  };
  for (const int threads : {1, 4}) {
    const ThreadLimit limit(threads);
    for (const RealShape& s : shapes) {
      SCOPED_TRACE(testing::Message()
                   << s.lengths[0] << (s.lengths.size() > 1 ? " x .." : "") << ", " << s.transforms
                   << " transforms, format " << s.format << (s.in_place ? " in place" : "") << ", "
                   << threads << " threads");
      if (s.precision == ZORE_DOUBLE) {
        expect_refusals_reported<double>(s);
      } else {
        expect_refusals_reported<float>(s);
      }
    }
  }
}

// Each allocation of a compute refused in turn, after a commit that had all its memory, both ways:
// 0 with the right values, or 1, and never 0 with the output unwritten. The backward transform,
// where the strides serve it, takes the forward one's spectrum, whose zero and Nyquist terms are
// real.
template <class T>
void expect_compute_refusals_reported(ZoreDescriptorHandle handle, bool in_place,
                                      std::size_t in_size, std::size_t out_size, std::size_t points,
                                      bool backward) {
  std::vector<T> signal = zor::test::random_values<T>(in_size, 5);
  for (const bool forward : {true, false}) {
    if (!forward && !backward) break;
    SCOPED_TRACE(forward ? "forward" : "backward");
    const std::size_t source = forward ? in_size : out_size;
    const std::size_t target = forward ? out_size : in_size;
    const auto run = [&](std::vector<T>& in, std::vector<T>& out) {
      in.assign(std::max(source, in_place ? target : 0), T{});
      std::copy(signal.begin(), signal.end(), in.begin());
      out.assign(in_place ? 0 : target, T{});
      const int status = forward ? ZoreComputeForward(handle, in.data(), out.data())
                                 : ZoreComputeBackward(handle, in.data(), out.data());
      std::vector<T>& result = in_place ? in : out;
      result.resize(target);
      return status;
    };
    const auto signal_of = [](const std::vector<T>& values) {
      return zor::test::signal_of(values.data(), static_cast<const T*>(nullptr), values.size());
    };
    std::vector<T> in, out;
    ASSERT_EQ(run(in, out), 0);
    const std::vector<T> expected = in_place ? in : out;
    for (int refused = 0;; ++refused) {
      zor::test::FailingAllocator allocator(refused);
      const int status = run(in, out);
      if (status == 0) {
        EXPECT_LE(zor::test::relative_error(signal_of(in_place ? in : out), signal_of(expected)),
                  zor::test::transform_tolerance<T>(16, points))
            << refused;
      }
      EXPECT_TRUE(status == 0 || status == 1) << refused << ": " << status;
      EXPECT_EQ(allocator.outstanding(), 0) << refused;
      if (!allocator.has_refused()) break;
    }
    signal = expected;
  }
}

TEST(DftCommit, ARefusedAllocationAtComputeGivesOneOrTheRightValues) {
  struct Shape {
    int precision;
    int domain;
    std::vector<int> lengths;  // slowest first
    bool in_place = false;
    // Spectrum values every other pair, so that the rows pass through each member's row buffer.
    bool spaced = false;
  };
  const std::vector<Shape> shapes = {
      {ZORE_SINGLE, ZORE_REAL, {256, 28}},
      {ZORE_SINGLE, ZORE_REAL, {34, 34}},
      {ZORE_SINGLE, ZORE_REAL, {256, 28}, false, true},
      {ZORE_DOUBLE, ZORE_REAL, {30, 48}},
      {ZORE_DOUBLE, ZORE_REAL, {20, 12, 18}},
      {ZORE_SINGLE, ZORE_REAL, {40, 36}, true},
      {ZORE_DOUBLE, ZORE_COMPLEX, {34, 34}},
      {ZORE_SINGLE, ZORE_COMPLEX, {12, 20, 18}},
      {ZORE_DOUBLE, ZORE_COMPLEX, {40, 24}, true},
  };
  for (const int threads : {1, 4}) {
    const ThreadLimit limit(threads);
    for (const Shape& s : shapes) {
      SCOPED_TRACE(testing::Message()
                   << (s.domain == ZORE_REAL ? "real " : "complex ") << s.lengths[0] << " x "
                   << s.lengths[1] << (s.lengths.size() > 2 ? " x .." : "")
                   << (s.in_place ? " in place, "
                       : s.spaced ? " spaced, "
                                  : ", ")
                   << threads << " threads");
      const std::size_t points =
          std::accumulate(s.lengths.begin(), s.lengths.end(), std::size_t{1}, std::multiplies<>());
      test::RefusalRun made{0};
      std::size_t in_size, out_size;
      if (s.domain == ZORE_REAL) {
        const RealDescriptor real = create_real({s.precision, s.lengths, s.in_place}, &made.handle);
        made.step(real.status);
        in_size = real.real_span;
        out_size = real.spectrum_span;
        if (s.spaced) {
          const int half = s.lengths[1] / 2 + 1;
          const int spaced_strides[] = {0, 2 * half, 2};
          made.step(ZoreSetValue(made.handle, ZORE_OUTPUT_STRIDES, spaced_strides));
          out_size = 4 * static_cast<std::size_t>(half) * s.lengths[0];
        }
      } else {
        made.step(ZoreCreateDescriptor(&made.handle, s.precision, ZORE_COMPLEX,
                                       static_cast<int>(s.lengths.size()), s.lengths.data()));
        made.step(ZoreSetValue(made.handle, ZORE_PLACEMENT,
                               s.in_place ? ZORE_INPLACE : ZORE_NOT_INPLACE));
        in_size = out_size = 2 * points;
      }
      made.step(ZoreCommitDescriptor(made.handle));
      ASSERT_EQ(made.status, 0);
      // The real strides are set for the forward transform's sides.
      const bool backward = s.domain == ZORE_COMPLEX;
      if (s.precision == ZORE_DOUBLE) {
        expect_compute_refusals_reported<double>(made.handle, s.in_place, in_size, out_size, points,
                                                 backward);
      } else {
        expect_compute_refusals_reported<float>(made.handle, s.in_place, in_size, out_size, points,
                                                backward);
      }
      ZoreFreeDescriptor(&made.handle);
    }
  }
}

// A forward transform in place of a fixed signal, then the backward one where the strides serve
// it: the status, and the bits.
template <class T>
std::vector<T> round_trip(ZoreDescriptorHandle handle, std::size_t scalars, bool backward,
                          int* status) {
  std::vector<T> data = zor::test::random_values<T>(scalars, 7);
  *status = ZoreComputeForward(handle, data.data());
  if (*status == 0 && backward) *status = ZoreComputeBackward(handle, data.data());
  return data;
}

// Each allocation of a commit refused in turn: a commit that fails leaves the descriptor
// uncommitted, a compute then changes nothing, and the next commit, and one that succeeded after
// the refusal, give the bits of a commit that had all its memory, as if the refused one had never
// been tried.
template <class T>
void expect_commits_leave_no_trace(const std::function<int(ZoreDescriptorHandle*)>& create,
                                   std::size_t scalars, bool backward) {
  ZoreDescriptorHandle clean = nullptr;
  ASSERT_EQ(create(&clean), 0);
  ASSERT_EQ(ZoreCommitDescriptor(clean), 0);
  int status;
  const std::vector<T> expected = round_trip<T>(clean, scalars, backward, &status);
  ASSERT_EQ(status, 0);
  ZoreFreeDescriptor(&clean);
  for (int refused = 0;; ++refused) {
    zor::test::FailingAllocator allocator(refused);
    ZoreDescriptorHandle handle = nullptr;
    const int created = create(&handle);
    EXPECT_TRUE(created == 0 || created == 1) << refused << ": " << created;
    if (created != 0) {
      if (handle) ZoreFreeDescriptor(&handle);
      EXPECT_EQ(allocator.outstanding(), 0) << refused;
      continue;
    }
    const int committed = ZoreCommitDescriptor(handle);
    const bool refusal_made = allocator.has_refused();
    EXPECT_TRUE(committed == 0 || committed == 1) << refused << ": " << committed;
    if (committed == 1) {
      int state = 0;
      ASSERT_EQ(ZoreGetValue(handle, ZORE_COMMIT_STATUS, &state), 0);
      EXPECT_EQ(state, ZORE_UNCOMMITTED) << refused;
      std::vector<T> untouched(scalars, T{1});
      EXPECT_EQ(ZoreComputeForward(handle, untouched.data()), ZORE_INVALID_CONFIGURATION);
      EXPECT_TRUE(zor::test::same_bits(untouched, std::vector<T>(scalars, T{1}))) << refused;
      // A copy is committed when its source is.
      ZoreDescriptorHandle copy = nullptr;
      ASSERT_EQ(ZoreCopyDescriptor(handle, &copy), 0);
      ASSERT_EQ(ZoreGetValue(copy, ZORE_COMMIT_STATUS, &state), 0);
      EXPECT_EQ(state, ZORE_UNCOMMITTED) << refused;
      ZoreFreeDescriptor(&copy);
    }
    if (refusal_made) {
      ASSERT_EQ(ZoreCommitDescriptor(handle), 0) << refused;
      EXPECT_TRUE(zor::test::same_bits(round_trip<T>(handle, scalars, backward, &status), expected))
          << refused;
      EXPECT_EQ(status, 0) << refused;
    }
    ZoreFreeDescriptor(&handle);
    EXPECT_EQ(allocator.outstanding(), 0) << refused;
    if (!refusal_made) break;
  }
}

TEST(DftCommit, ACommitAfterARefusedOneGivesTheBitsOfOneThatHadItsMemory) {
  struct Shape {
    int precision;
    int domain;
    std::vector<int> lengths;  // slowest first
    bool one_dimensional = false;
  };
  const int D = ZORE_DOUBLE, S = ZORE_SINGLE, C = ZORE_COMPLEX, R = ZORE_REAL;
  const std::vector<Shape> shapes = {
      {D, C, {3000}, true}, {S, C, {4096}, true}, {D, C, {8192}},       {S, C, {1009}},
      {D, C, {48, 64}},     {D, C, {100, 120}},   {S, C, {12, 12, 12}}, {D, C, {9, 40, 11}},
      {D, R, {1000}, true}, {S, R, {5040}, true}, {D, R, {30}},         {D, R, {48, 64}},
      {S, R, {12, 30, 20}}, {D, R, {8, 8, 8}},
  };
  for (const int threads : {1, 3}) {
    const ThreadLimit limit(threads);
    for (const Shape& s : shapes) {
      std::size_t points = 1;
      for (const int n : s.lengths) points *= n;
      SCOPED_TRACE(testing::Message()
                   << (s.domain == R ? "real " : "complex ") << s.lengths[0]
                   << (s.lengths.size() > 1 ? " x .." : "") << (s.precision == S ? ", single" : "")
                   << (s.one_dimensional ? ", created as one-dimensional" : "") << ", " << threads
                   << " threads");
      std::size_t scalars = 2 * points;
      const auto create = [&](ZoreDescriptorHandle* handle) {
        if (s.domain == R) {
          const RealDescriptor real =
              create_real({s.precision, s.lengths, true, 0, 1, s.one_dimensional}, handle);
          scalars = real.spectrum_span;
          return real.status;
        }
        if (s.one_dimensional) {
          return (s.precision == D ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(
              handle, C, s.lengths[0]);
        }
        return s.lengths.size() == 1
                   ? ZoreCreateDescriptor(handle, s.precision, C, 1, s.lengths[0])
                   : ZoreCreateDescriptor(handle, s.precision, C,
                                          static_cast<int>(s.lengths.size()), s.lengths.data());
      };
      // The real strides are set for the forward transform's sides.
      const bool backward = s.domain == C || s.lengths.size() == 1;
      if (s.precision == D) {
        expect_commits_leave_no_trace<double>(create, scalars, backward);
      } else {
        expect_commits_leave_no_trace<float>(create, scalars, backward);
      }
    }
  }
}

// A machine of 32 KiB level-1 and 8 MiB last-level caches, and a single core per package.
std::int64_t fixed_caches(int level) { return level == 1 ? 32768 : 8 << 20; }
int one_core() { return 1; }

DftDescriptor described(std::vector<std::int32_t> lengths, TtlInterfaceTable& threading) {
  threading = ttl_interface;
  threading.cache_size = fixed_caches;
  threading.get_cores_per_package = one_core;
  DftDescriptor d{};
  d.threading = &threading;
  d.working_rank = static_cast<std::int32_t>(lengths.size());
  d.length = lengths[0];
  d.transforms = 1;
  d.placement = dft_in_place;
  d.domain = dft_complex;
  d.precision = dft_double;
  return d;
}

TEST(DftCommit, FlagsTransformsThatExceedTheCache) {
  TtlInterfaceTable threading;
  // One dimension: 16 n^2 bytes against the last level.
  const DftDescriptor fits = described({724}, threading), exceeds = described({725}, threading);
  EXPECT_FALSE(zor_dft_cache_flag(&fits, DftCreation::multi_dimensional, 16));
  EXPECT_TRUE(zor_dft_cache_flag(&exceeds, DftCreation::multi_dimensional, 16));
  const DftDescriptor long_one = described({16384}, threading);
  EXPECT_TRUE(zor_dft_cache_flag(&long_one, DftCreation::one_dimensional, 16));

  // Two dimensions: by size against the first level, and by the factors of the size.
  struct Case {
    std::int32_t second;  // with a first dimension of 1024 bytes: 64 points of 16
    bool exceeds;
  };
  for (const Case c : std::vector<Case>{{48, false},  // 48 KiB = 2^14 x 3
                                        {44, false},  // 2^12 x 11
                                        {52, true},   // 2^12 x 13
                                        {80, false},  // 2^14 x 5
                                        {112, true},  // 2^14 x 7
                                        {96, false},  // 2^15 x 3
                                        {128, true}}) {
    DftDescriptor head = described({64, c.second}, threading);
    DftDescriptor second = described({c.second}, threading);
    head.next = &second;
    EXPECT_EQ(zor_dft_cache_flag(&head, DftCreation::multi_dimensional, 16), c.exceeds) << c.second;
  }
}

TEST(DftCommit, ShareOutThreadsBySize) {
  TtlInterfaceTable threading;
  struct Case {
    std::int32_t points;  // of one in-place double complex transform: 16 bytes each
    int threads;
  };
  for (const Case c : std::vector<Case>{{1024, 1},         // within one core's 16 KiB
                                        {4096, 2},         // 2^16 bytes
                                        {65536, 7},        // 2^20
                                        {1 << 20, 30}}) {  // 2^24
    const DftDescriptor d = described({c.points}, threading);
    EXPECT_EQ(zor_dft_thread_heuristic(&d), c.threads) << c.points;
  }
}

TEST(DftCommit, ThreadsComputeDifferentDescriptorsAtOnce) {
  const std::vector<test::LayoutCase> cases = test::complex_layout_cases();
  std::vector<std::thread> threads;
  for (int part = 0; part < 4; ++part) {
    threads.emplace_back([&, part] {
      for (std::size_t k = part; k < cases.size(); k += 4) test::check_layout(cases[k]);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

TEST(DftCommit, DescribesEachComputeCallInVerboseMode) {
  zor::test::in_fresh_process({{"ZOR_VERBOSE", "1"}}, [] {
    const ThreadLimit limit(1);
    Descriptor d(ZORE_DOUBLE, {8, 4});
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    void* data = std::aligned_alloc(64, 64 * 8);
    std::memset(data, 0, 64 * 8);
    const std::string line = zor::test::output_of([&] { ZoreComputeForward(d.handle, data); });
    EXPECT_NE(line.find("FFT(dcfi8x4,tLim:1,desc:"), std::string::npos) << line;

    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_NUMBER_OF_TRANSFORMS, 3), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_DISTANCE, 40), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_DISTANCE, 32), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_FORWARD_SCALE, 0.5), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    void* batch = std::aligned_alloc(64, 128 * 16);
    const std::string batched = zor::test::output_of([&] { ZoreComputeForward(d.handle, batch); });
    EXPECT_NE(batched.find("FFT(dcfi8x4*3:40:32,fScale:0.5,"), std::string::npos) << batched;
    std::free(batch);
    std::free(data);
  });
}

}  // namespace
}  // namespace zor::dft
