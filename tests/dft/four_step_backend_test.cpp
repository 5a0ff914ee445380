// AVX-512's four-step backend, run here through the members of the running variant: its split,
// the shapes it takes, and its results on every route, placement and team size.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

#include "dft/backends/four_step_backend.h"
#include "dft/backends/generic.h"
#include "service/teams.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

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

// The route of whole rows, taken when the second factor is a multiple of 4096: 2053 x 4096, the
// shortest such length, on one thread out of place and on a team in place, from two impulses
// whose spectrum is known exactly.
template <class T>
void expect_whole_rows_transformed() {
  constexpr long long n = 2053 * 4096;
  constexpr long long first = 12345, second = n - 7;
  const PrivateList<T> list;
  ASSERT_EQ(zor_dft_four_step_split(n), 2053);
  for (const auto [threads, in_place] : {std::pair{1, false}, std::pair{3, true}}) {
    const ThreadLimit limit(threads);
    ZoreDescriptorHandle handle = nullptr;
    ASSERT_EQ(sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, n)
                             : ZoreCreateDescriptor_s_1d(&handle, ZORE_COMPLEX, n),
              0);
    dft_of(handle)->candidates = list.records;
    if (!in_place) ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
    EXPECT_EQ(dft_of(handle)->owner, list.records[0]);
    std::vector<T> in(2 * n), out(in_place ? 0 : 2 * n);
    in[2 * first] = 1;
    in[2 * second] = 0.5;
    ASSERT_EQ(in_place ? ZoreComputeForward(handle, in.data())
                       : ZoreComputeForward(handle, in.data(), out.data()),
              0);
    ZoreFreeDescriptor(&handle);
    // Each root's angle is reduced in integers, so that double's roots are exact to its rounding.
    const std::vector<T>& result = in_place ? in : out;
    const auto root = [](long long k) {
      const double angle = -2 * std::numbers::pi * static_cast<double>(k % n) / n;
      return std::complex<double>(std::cos(angle), std::sin(angle));
    };
    double error = 0, norm = 0;
    for (long long k = 0; k < n; ++k) {
      const std::complex<double> expected = root(first * k) + 0.5 * root(second * k);
      error += std::norm(std::complex<double>(result[2 * k], result[2 * k + 1]) - expected);
      norm += std::norm(expected);
    }
    EXPECT_LT(std::sqrt(error / norm), zor::test::transform_tolerance<T>(16, n))
        << threads << " threads, in place " << in_place;
  }
}

TEST(FourStepBackend, TransformsWholeRowsOfAMultipleOf4096) {
  expect_whole_rows_transformed<double>();
  expect_whole_rows_transformed<float>();
}

// The relative error of n interleaved values, times `scale`, against `expected`, in the Euclidean
// norm.
template <class T>
double relative_error(const T* values, double scale,
                      const std::vector<std::complex<double>>& expected) {
  double error = 0, norm = 0;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const std::complex<double> value(values[2 * k], values[2 * k + 1]);
    error += std::norm(scale * value - expected[k]);
    norm += std::norm(expected[k]);
  }
  return std::sqrt(error / norm);
}

// An out-of-place descriptor whose output offset brings the output array onto the input: with
// x = buf + 8, y = buf and an output offset of 8 both effective addresses are buf + 8, so the call
// is in place there, and the eight values below it are left alone. The signal, two impulses and a
// tone, has a spectrum known exactly; the backward transform then brings back n times the input.
template <class T>
void expect_coinciding_addresses_in_place(int n, int threads,
                                          const std::vector<std::complex<double>>& signal,
                                          const std::vector<std::complex<double>>& spectrum) {
  constexpr int offset = 8;
  const PrivateList<T> list;
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  ASSERT_EQ(sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, n)
                           : ZoreCreateDescriptor_s_1d(&handle, ZORE_COMPLEX, n),
            0);
  dft_of(handle)->candidates = list.records;
  const int strides_out[] = {offset, 1};
  ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides_out), 0);
  ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
  EXPECT_EQ(dft_of(handle)->owner, list.records[0]);
  constexpr T guard = -7;
  std::vector<T> buffer(2 * (std::size_t(n) + offset + 1), guard);
  T* const x = buffer.data() + 2 * offset;
  for (int j = 0; j < n; ++j) {
    x[2 * j] = static_cast<T>(signal[j].real());
    x[2 * j + 1] = static_cast<T>(signal[j].imag());
  }
  EXPECT_EQ(ZoreComputeForward(handle, x, buffer.data()), 0);
  EXPECT_LT(relative_error(x, 1, spectrum), zor::test::transform_tolerance<T>(16, n))
      << n << " on " << threads;
  EXPECT_EQ(ZoreComputeBackward(handle, x, buffer.data()), 0);
  ZoreFreeDescriptor(&handle);
  EXPECT_LT(relative_error(x, 1.0 / n, signal), zor::test::transform_tolerance<T>(32, n))
      << n << " on " << threads << ", backward";
  const auto untouched = [&](std::size_t at) { return buffer[at] == guard; };
  for (int at = 0; at < 2 * offset; ++at) EXPECT_TRUE(untouched(at)) << n << " below, " << at;
  EXPECT_TRUE(untouched(buffer.size() - 2) && untouched(buffer.size() - 1)) << n << " above";
}

TEST(FourStepBackend, ComputesInPlaceWhereTheEffectiveAddressesCoincide) {
  for (const int n : {4104, 6006, 65536, 100000, 1 << 20, 3 << 18, 1 << 22}) {
    // x[j] = [j = p] + [j = q] / 2 + exp(2 pi i f j / n) / sqrt(n), whose spectrum is
    // X[k] = w^(pk) + w^(qk) / 2 + sqrt(n) [k = f] with w = exp(-2 pi i / n).
    const long long p = n / 3 + 1, q = n - 5, f = n / 7;
    const double amplitude = 1 / std::sqrt(static_cast<double>(n));
    const auto root = [n](long long k) {
      return std::polar(1.0, 2 * std::numbers::pi * static_cast<double>(k % n) / n);
    };
    std::vector<std::complex<double>> signal(n), spectrum(n);
    for (long long k = 0; k < n; ++k) {
      signal[k] = amplitude * root(f * k) + double(k == p) + double(k == q) / 2;
      spectrum[k] = root(n - p * k % n) + root(n - q * k % n) / 2.0;
    }
    spectrum[f] += std::sqrt(static_cast<double>(n));
    for (const int threads : {1, 4}) {
      expect_coinciding_addresses_in_place<double>(n, threads, signal, spectrum);
      expect_coinciding_addresses_in_place<float>(n, threads, signal, spectrum);
    }
  }
}

// The largest team run through the table of watching_teams() since it was last cleared.
std::atomic<int> largest_team{0};

void note_team(int size) {
  int seen = largest_team.load();
  while (size > seen && !largest_team.compare_exchange_weak(seen, size)) {
  }
}

// The machine's teams of every kind, each noting the size of the team that it runs.
TtlInterfaceTable watching_teams() {
  TtlInterfaceTable table = ttl_interface;
  table.parallel_team = [](int requested, TtlPlainWorker worker) {
    return ttl_parallel_team(requested, [&](int thread, int size) {
      note_team(size);
      return worker(thread, size);
    });
  };
  table.parallel_dynamic_team = [](int requested, TtlPlainWorker worker) {
    return ttl_parallel_dynamic_team(requested, [&](int thread, int size) {
      note_team(size);
      return worker(thread, size);
    });
  };
  table.parallel_syncable_team = [](int requested, TtlSyncableWorker worker) {
    return ttl_parallel_syncable_team(requested, [&](TtlGroupBlock* sync, int thread, int size) {
      note_team(size);
      return worker(sync, thread, size);
    });
  };
  table.parallel_syncable_dynamic_team = [](int requested, TtlSyncableWorker worker) {
    return ttl_parallel_syncable_dynamic_team(requested,
                                              [&](TtlGroupBlock* sync, int thread, int size) {
                                                note_team(size);
                                                return worker(sync, thread, size);
                                              });
  };
  return table;
}

// With dynamic adjustment off a plain team has the domain's maximum, here 8; a descriptor limited
// to 2 threads runs no more than 2 all the same, in place and out of place.
template <class T>
void expect_team_within_the_limit(bool in_place) {
  constexpr int n = 6006;
  const PrivateList<T> list;
  ZoreDescriptorHandle handle = nullptr;
  ASSERT_EQ(sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, n)
                           : ZoreCreateDescriptor_s_1d(&handle, ZORE_COMPLEX, n),
            0);
  dft_of(handle)->candidates = list.records;
  ASSERT_EQ(ZoreSetValue(handle, ZORE_THREAD_LIMIT, 2), 0);
  if (!in_place) ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
  EXPECT_EQ(dft_of(handle)->owner, list.records[0]);
  const TtlInterfaceTable table = watching_teams();
  dft_of(handle)->threading = &table;
  std::vector<T> in(2 * n, T(0.5)), out(2 * n);
  largest_team = 0;
  EXPECT_EQ(ZoreComputeForward(handle, in.data(), out.data()), 0);
  ZoreFreeDescriptor(&handle);
  EXPECT_TRUE(largest_team >= 1 && largest_team <= 2) << largest_team << ", in place " << in_place;
  EXPECT_NEAR((in_place ? in : out)[0], T(n / 2), n * 1e-6);
}

TEST(FourStepBackend, RunsATeamOfAtMostTheDescriptorsThreads) {
  struct DynamicOff {
    bool former = zor_serv_get_dynamic();
    DynamicOff() { zor_serv_set_dynamic(false); }
    ~DynamicOff() { zor_serv_set_dynamic(former); }
  } dynamic_off;
  const ThreadLimit limit(8);
  for (const bool in_place : {false, true}) {
    expect_team_within_the_limit<double>(in_place);
    expect_team_within_the_limit<float>(in_place);
  }
}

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
