// The primitives-library backends: which shapes they take on each variant, their results in every
// layout they take, the threads they leave and what a refused allocation does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/library.h"
#include "dft/backends/protocol.h"
#include "dft/backends/split.h"
#include "primitives/dft.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"
#include "tests/support/failing_allocator.h"

namespace zor::dft::test {
namespace {

template <class T>
const DftBackendRecord* library_of(bool real) {
  return of_running_variant([&]<Variant V>() -> const DftBackendRecord* {
    return real ? &library_real_record<V, T> : &library_complex_record<V, T>;
  });
}

// The backend first, then split storage's batches and the generic record for what it declines.
template <class T, bool Real>
struct PrivateList {
  const DftBackendRecord* records[4];
  PrivateList()
      : records{library_of<T>(Real), Real ? nullptr : &split_batch_record,
                Real ? &generic_real_record<T, DftCreation::one_dimensional>
                     : &generic_complex_record<T, DftCreation::one_dimensional>,
                nullptr} {
    if (Real) records[1] = records[2], records[2] = nullptr;
  }
};

bool unit(const std::vector<int>& strides) {
  return strides.empty() || (strides[0] == 0 && strides[1] == 1);
}

bool library_scales(const LayoutCase& c) {
  const double n = c.lengths[0];
  const double f = c.scale_forward;
  const double b = c.scale_backward;
  return (f == 1 && b == 1) || (f == 1 / n && b == 1) || (f == 1 && b == 1 / n) ||
         (f == 1 / std::sqrt(n) && b == f);
}

// What the backends must take: one contiguous dimension of at most 4096 points and a scale pair
// of the library's; a real batch only on one thread, and no PACK or PERM spectrum.
bool taken(const LayoutCase& c, int threads) {
  if (c.split || c.lengths.size() != 1 || c.lengths[0] > 4096 || !library_scales(c)) return false;
  if (!unit(c.strides_in) || (!unit(c.strides_out) && (c.real || !c.in_place))) return false;
  if (!c.real) return true;
  return c.packed_format != ZORE_PACK_FORMAT && c.packed_format != ZORE_PERM_FORMAT &&
         (c.transforms <= 1 || threads <= 1);
}

std::vector<LayoutCase> one_dimensional(std::vector<LayoutCase> cases, bool real) {
  std::vector<LayoutCase> edges = {
      {.name = "the longest taken", .lengths = {4096}, .in_place = false},
      {.name = "one longer", .lengths = {4097}},
      {.name = "a long batch", .lengths = {64}, .transforms = 100, .in_place = false},
      {.name = "scaled forward by 1/n", .lengths = {10}, .scale_forward = 0.1},
      {.name = "scaled backward by 1/n", .lengths = {8}, .scale_backward = 0.125},
      {.name = "scaled by 1/sqrt n",
       .lengths = {16},
       .scale_forward = 0.25,
       .scale_backward = 0.25},
      {.name = "scaled by 1/n both ways",
       .lengths = {8},
       .scale_forward = 0.125,
       .scale_backward = 0.125},
  };
  for (LayoutCase& e : edges) e.real = real;
  cases.insert(cases.end(), edges.begin(), edges.end());
  std::vector<LayoutCase> kept;
  for (LayoutCase& c : cases) {
    if (c.lengths.size() != 1) continue;
    c.one_dimensional = true;
    kept.push_back(c);
  }
  return kept;
}

template <class T, bool Real>
LayoutExpectation expectation(const LayoutCase& c, int threads, const PrivateList<T, Real>& list) {
  return {taken(c, threads) ? list.records[0] : nullptr, list.records};
}

class LibraryLayouts : public testing::TestWithParam<int> {};

TEST_P(LibraryLayouts, TakesExactlyItsShapesAndComputesThem) {
  const ThreadLimit limit(GetParam());
  const PrivateList<double, false> z;
  const PrivateList<float, false> c;
  const PrivateList<double, true> d;
  const PrivateList<float, true> s;
  for (const LayoutCase& k : one_dimensional(complex_layout_cases(), false)) {
    check_layout(k, k.precision == ZORE_DOUBLE ? expectation(k, GetParam(), z)
                                               : expectation(k, GetParam(), c));
    const DftBackendRecord* other = k.precision == ZORE_DOUBLE ? c.records[0] : z.records[0];
    EXPECT_NE(other, k.precision == ZORE_DOUBLE ? z.records[0] : c.records[0]);
  }
  for (const LayoutCase& k : one_dimensional(real_layout_cases(), true)) {
    check_layout(k, k.precision == ZORE_DOUBLE ? expectation(k, GetParam(), d)
                                               : expectation(k, GetParam(), s));
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, LibraryLayouts, testing::Values(1, 3, 8));

// A processor of `cores` cores per package and a level-2 cache of `level2` bytes.
int test_cores = 0;
std::int64_t test_level2 = 0;
TtlInterfaceTable injected() {
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return test_cores; };
  table.cache_size = [](int) { return test_level2; };
  return table;
}

TEST(LibraryBackend, LeavesThreadsByPagesCoresAndCache) {
  struct Case {
    int n, count, placement, threads, cores;
    std::int64_t level2;
    std::int64_t element_bytes;
    int expected;
  };
  const TtlInterfaceTable table = injected();
  for (const Case k : std::vector<Case>{
           // 250 pages; 1 024 000 bytes below half of four 1 MiB caches: the cores.
           {64, 1000, dft_in_place, 8, 4, 1 << 20, 16, 4},
           // Out of place, against caches of 512 KiB, the data no longer fit: the team, or
           // the pages.
           {64, 1000, dft_not_in_place, 8, 4, 1 << 19, 16, 8},
           {64, 1000, dft_not_in_place, 300, 4, 1 << 19, 16, 250},
           // No level-2 cache: no cap by cores.
           {64, 1000, dft_in_place, 8, 4, -1, 16, 8},
           // 4096 bytes or less: one thread.
           {256, 1, dft_not_in_place, 8, 4, 1 << 20, 16, 1},
           {32, 16, dft_in_place, 8, 4, -1, 8, 1},
           {32, 17, dft_in_place, 8, 4, -1, 8, 2},
           {4096, 1, dft_in_place, 8, 4, -1, 16, 1},
       }) {
    test_cores = k.cores;
    test_level2 = k.level2;
    DftDimRecord dims{k.n, 1, 1, 0, 0}, batch{k.count, k.n, k.n, 0, 0};
    DftDescriptor d{};
    d.working_dims = {1, &dims};
    d.working_batch = {1, &batch};
    d.placement = k.placement;
    d.threads = k.threads;
    d.threading = &table;
    EXPECT_EQ(zor_dft_library_threads(&d, k.element_bytes), k.expected)
        << k.n << " x " << k.count << " on " << k.threads;
  }
}

// Each allocation of commit and compute refused in turn: the commit fails or another backend takes
// the descriptor, the compute fails or is right, and nothing leaks.
TEST(LibraryBackend, SurvivesAnyRefusedAllocation) {
  for (const bool real : {false, true}) {
    for (const int threads : {1, 4}) {
      const ThreadLimit limit(threads);
      const PrivateList<double, false> z;
      const PrivateList<double, true> d;
      expect_survives_every_refusal([&](RefusalRun& run) {
        run.step(ZoreCreateDescriptor_d_1d(&run.handle, real ? ZORE_REAL : ZORE_COMPLEX, 3000));
        if (run.ok()) dft_of(run.handle)->candidates = real ? d.records : z.records;
        run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
        run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, 3));
        run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, 6000));
        run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_DISTANCE, real ? 1501 : 6000));
        run.step(ZoreCommitDescriptor(run.handle));
        std::vector<double> in(2 * 6000 * 3, 0.5), out(2 * 6000 * 3);
        run.step(ZoreComputeForward(run.handle, in.data(), out.data()));
        if (run.ok()) EXPECT_EQ(out[2 * (real ? 1501 : 6000) * 2], 1500.0) << run.refused;
      });
    }
  }
}

// Where a record's plan keeps its work in quads, both creators' descriptors keep a copy of its
// last stage's twiddles for its routes. With each allocation of commit, copy and compute refused
// in turn, every call ends in 0 or 1 and nothing is left; a copy of a committed descriptor,
// committed and outliving it, computes with its own copy the bits of the record's entries. 96
// runs the backend's own calls of its three kernels, 168 and 1000 the record's route; through the
// other creator 96 and 168 run the dimension's kept calls, made at each commit.
TEST(LibraryBackend, KeepsTheLastTwiddlesOfItsRecordItself) {
  for (const int n : {96, 168, 1000}) {
    std::vector<double> x(2 * n);
    for (int i = 0; i < 2 * n; ++i) x[i] = std::sin(0.37 * i) + 0.25;
    std::vector<double> forward(2 * n), backward(2 * n);
    primitives::VrxDftSpec<double>* spec = nullptr;
    ASSERT_EQ(primitives::vrx_dft_create_c2c(&spec, n, primitives::scale_none, 0),
              primitives::VrxStatus::ok);
    primitives::vrx_dft_fwd_c2c(x.data(), forward.data(), spec, nullptr);
    primitives::vrx_dft_inv_c2c(forward.data(), backward.data(), spec, nullptr);
    primitives::vrx_dft_free_c2c(spec);
    // The one-dimensional creator by this backend's list, the other by its own: the generic one.
    const PrivateList<double, false> z;
    for (const bool one_dimensional : {false, true}) {
      SCOPED_TRACE(testing::Message() << n << (one_dimensional ? " 1-D" : " multi-dimensional"));
      expect_survives_every_refusal([&](RefusalRun& run) {
        run.step(one_dimensional
                     ? ZoreCreateDescriptor_d_1d(&run.handle, ZORE_COMPLEX, n)
                     : ZoreCreateDescriptor(&run.handle, ZORE_DOUBLE, ZORE_COMPLEX, 1, n));
        if (run.ok() && one_dimensional) dft_of(run.handle)->candidates = z.records;
        run.step(ZoreCommitDescriptor(run.handle));
        if (!run.ok()) return;
        ZoreDescriptorHandle copy = nullptr;
        run.step(ZoreCopyDescriptor(run.handle, &copy));
        if (!run.ok()) return;
        ZoreFreeDescriptor(&run.handle);
        run.handle = copy;
        run.step(ZoreCommitDescriptor(run.handle));
        if (run.ok() && !one_dimensional) {
          const DftDescriptor* const d = dft_of(run.handle);
          for (const bool way : {false, true}) {
            EXPECT_EQ(primitives::vrx_kept_program<double>(d->spec_routes, way).first != nullptr,
                      d->spec_routes.last_twiddles && n != 1000);
          }
        }
        std::vector<double> a = x;
        run.step(ZoreComputeForward(run.handle, a.data()));
        if (run.ok()) EXPECT_EQ(std::memcmp(a.data(), forward.data(), 2 * n * sizeof(double)), 0);
        run.step(ZoreComputeBackward(run.handle, a.data()));
        if (run.ok()) EXPECT_EQ(std::memcmp(a.data(), backward.data(), 2 * n * sizeof(double)), 0);
      });
    }
  }
}

// One transform whose work fits the frame area asks the allocator for nothing at compute: with
// every request refused it gives the same bits both ways, in place and out of place. A longer one
// takes a scratch block and reports the memory it lacked.
TEST(LibraryBackend, ComputesOneTransformOnTheFrameWhereItsWorkFits) {
  const PrivateList<double, false> z;
  for (const int n : {24, 60, 96, 1000, 3000}) {
    primitives::VrxDftSpec<double>* spec = nullptr;
    std::int32_t work_bytes = 0;
    ASSERT_EQ(primitives::vrx_dft_create_c2c(&spec, n, primitives::scale_none, 0),
              primitives::VrxStatus::ok);
    ASSERT_EQ(primitives::vrx_dft_get_buffer_size_c2c(spec, &work_bytes),
              primitives::VrxStatus::ok);
    primitives::vrx_dft_free_c2c(spec);
    const bool fits = static_cast<std::size_t>(work_bytes) < dft_frame_area_bytes;
    for (const bool in_place : {true, false}) {
      SCOPED_TRACE(testing::Message() << n << (in_place ? " in place" : " out of place"));
      ZoreDescriptorHandle handle = nullptr;
      ASSERT_EQ(ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, n), 0);
      dft_of(handle)->candidates = z.records;
      if (!in_place) ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
      ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
      ASSERT_EQ(dft_of(handle)->accepted, z.records[0]);
      std::vector<double> x(2 * n);
      for (int i = 0; i < 2 * n; ++i) x[i] = std::sin(0.37 * i) + 0.25;
      const auto run = [&](std::vector<int>& statuses) {
        std::vector<double> a = x, b(2 * n, -1.0);
        double* const spectrum = in_place ? a.data() : b.data();
        statuses.push_back(in_place ? ZoreComputeForward(handle, a.data())
                                    : ZoreComputeForward(handle, a.data(), spectrum));
        std::vector<double> result(spectrum, spectrum + 2 * n);
        statuses.push_back(in_place ? ZoreComputeBackward(handle, a.data())
                                    : ZoreComputeBackward(handle, spectrum, a.data()));
        result.insert(result.end(), a.begin(), a.end());
        return result;
      };
      std::vector<int> statuses;
      const std::vector<double> expected = run(statuses);
      ASSERT_EQ(statuses, (std::vector<int>{0, 0}));
      statuses.clear();
      const zor::test::FailingAllocator refusing = zor::test::FailingAllocator::always();
      const std::vector<double> refused = run(statuses);
      EXPECT_EQ(refusing.has_refused(), !fits);
      if (fits) {
        EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
        EXPECT_EQ(std::memcmp(refused.data(), expected.data(), expected.size() * sizeof(double)),
                  0);
      } else {
        EXPECT_EQ(statuses, (std::vector<int>{1, 1}));
      }
      ZoreFreeDescriptor(&handle);
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
