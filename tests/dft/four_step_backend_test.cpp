// AVX-512's four-step backend, run here through the members of the running variant: its split,
// the shapes it takes, its results on every route, placement and team size, the bits of its
// twiddle products, and the size of its team.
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

// A committed descriptor of one complex transform of n points on the private list, which the
// backend must take; `settings` makes any further settings before the commit. Null on failure.
template <class T, class Settings>
ZoreDescriptorHandle four_step_descriptor(long long n, bool in_place, const PrivateList<T>& list,
                                          Settings settings) {
  ZoreDescriptorHandle handle = nullptr;
  int status = sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, n)
                              : ZoreCreateDescriptor_s_1d(&handle, ZORE_COMPLEX, n);
  if (status == 0) dft_of(handle)->candidates = list.records;
  if (status == 0 && !in_place) status = ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  if (status == 0) status = settings(handle);
  if (status == 0) status = ZoreCommitDescriptor(handle);
  if (status == 0 && dft_of(handle)->owner == list.records[0]) return handle;
  ADD_FAILURE() << n << ": status " << status << ", or another backend took it";
  if (handle) ZoreFreeDescriptor(&handle);
  return nullptr;
}

template <class T>
ZoreDescriptorHandle four_step_descriptor(long long n, bool in_place, const PrivateList<T>& list) {
  return four_step_descriptor(n, in_place, list, [](ZoreDescriptorHandle) { return 0; });
}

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
    ZoreDescriptorHandle handle = four_step_descriptor(n, in_place, list);
    ASSERT_NE(handle, nullptr);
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

// a b as the twiddles form it: (a.re b.re - a.im b.im, a.im b.re + a.re b.im), the second product
// of each part rounded and the first fused with it where the variant fuses.
template <class T>
std::complex<T> product(std::complex<T> a, std::complex<T> b, bool fuses) {
  const T real_rounded = a.imag() * b.imag();
  const T imaginary_rounded = a.real() * b.imag();
  if (fuses) {
    return {std::fma(a.real(), b.real(), -real_rounded),
            std::fma(a.imag(), b.real(), imaginary_rounded)};
  }
  return {a.real() * b.real() - real_rounded, a.imag() * b.real() + imaginary_rounded};
}

// The value of column j1 at frequency k2 times Q = conj(P) T[j1 + k2], P = T[k2] T[j1], on random
// entries and values: rows and blocks of columns, whole vectors and tails, bit for bit.
template <class T>
void expect_twiddles_in_their_order() {
  using C = std::complex<T>;
  const Variant variant = zor_serv_processor_variant();
  const bool fuses = variant == Variant::v1 || variant == Variant::v2;
  const DftFourStepTwiddles<T>& twiddles = *four_step_twiddles<T>.of(variant);
  constexpr int group = 64 / sizeof(C);
  constexpr int n1 = 2 * group + 3, n2 = 37;
  const std::vector<T> entries = zor::test::random_values<T>(2 * (n1 + n2), 5);
  const auto* chirp = reinterpret_cast<const C*>(entries.data());
  const auto expected = [&](C v, int j1, int k2) {
    return product(product(std::conj(product(chirp[k2], chirp[j1], fuses)), chirp[j1 + k2], fuses),
                   v, fuses);
  };
  for (const int j1 : {0, 5, n1 - 1}) {
    for (const int n : {1, group - 1, n2}) {
      std::vector<T> line = zor::test::random_values<T>(2 * n2, j1 + n);
      const std::vector<T> before = line;
      twiddles.row(line.data(), entries.data(), j1, n);
      for (int k2 = 0; k2 < n2; ++k2) {
        const C v(before[2 * k2], before[2 * k2 + 1]);
        const C want = k2 < n ? expected(v, j1, k2) : v;
        EXPECT_TRUE(zor::test::same_bits(std::vector<T>{line[2 * k2], line[2 * k2 + 1]},
                                         std::vector<T>{want.real(), want.imag()}))
            << "row " << j1 << " of " << n << ", frequency " << k2;
      }
    }
  }
  for (const int j1 : {0, group, 2 * group}) {
    for (const int count : {group, group - 1, 1, 3}) {
      if (j1 + count > n1) continue;
      for (const int stride : {group, 2 * group + 3}) {
        std::vector<T> block = zor::test::random_values<T>(2 * stride * n2, j1 + count + stride);
        const std::vector<T> before = block;
        twiddles.columns(block.data(), stride, entries.data(), j1, count, n2);
        for (int k2 = 0; k2 < n2; ++k2) {
          for (int a = 0; a < stride; ++a) {
            const std::size_t at = 2 * (a + std::size_t(k2) * stride);
            const C v(before[at], before[at + 1]);
            const C want = a < count ? expected(v, j1 + a, k2) : v;
            EXPECT_TRUE(zor::test::same_bits(std::vector<T>{block[at], block[at + 1]},
                                             std::vector<T>{want.real(), want.imag()}))
                << count << " columns from " << j1 << " at stride " << stride << ": column " << a
                << ", frequency " << k2;
          }
        }
      }
    }
  }
}

TEST(FourStepBackend, TwiddlesInTheirOrderOfProducts) {
  expect_twiddles_in_their_order<double>();
  expect_twiddles_in_their_order<float>();
}

// The chirp that the commit builds: T[m] = exp(sign i pi m^2 / n) at the scale 1, double's angle
// as ((m sign pi) m) / n, single's from m^2 reduced mod 2n.
template <class T>
std::complex<T> chirp_entry(long long m, long long n, double sign) {
  constexpr double pi = 3.141592653589793;
  if constexpr (sizeof(T) == 8) {
    const double angle = (static_cast<double>(m) * (sign * pi)) * static_cast<double>(m) / n;
    return {std::cos(angle), std::sin(angle)};
  } else {
    const auto angle = static_cast<float>(sign * pi * static_cast<double>(m * m % (2 * n)) / n);
    return {std::cos(angle), std::sin(angle)};
  }
}

// An impulse at j1 < n1 is a column of ones after the first pass and a single row after the
// twiddles, so the first n2 outputs are its twiddles, which no rounding of the inner transforms
// reaches: through the exports they are the products in their order, but for the sign of a zero.
template <class T>
void expect_impulse_twiddled(int n, int j1, bool forward, bool in_place) {
  using C = std::complex<T>;
  const Variant variant = zor_serv_processor_variant();
  const bool fuses = variant == Variant::v1 || variant == Variant::v2;
  const PrivateList<T> list;
  ZoreDescriptorHandle handle = four_step_descriptor(n, in_place, list);
  ASSERT_NE(handle, nullptr);
  std::vector<C> in(n), out(n);
  in[j1] = 1;
  const auto compute = forward ? ZoreComputeForward : ZoreComputeBackward;
  ASSERT_EQ(in_place ? compute(handle, in.data()) : compute(handle, in.data(), out.data()), 0);
  ZoreFreeDescriptor(&handle);
  const std::vector<C>& result = in_place ? in : out;
  const long long n1 = zor_dft_four_step_split(n), n2 = n / n1;
  const double sign = forward ? -1 : 1;
  const auto t = [&](long long m) { return chirp_entry<T>(m, n, sign); };
  int differing = 0;
  for (long long k2 = 0; k2 < n2; ++k2) {
    const C p = product(t(k2), t(j1), fuses);
    const C q = product(std::conj(p), t(j1 + k2), fuses);
    const C twiddle = product(q, C(1), fuses);
    differing += result[k2] != twiddle;
  }
  EXPECT_EQ(differing, 0) << n << ", column " << j1 << (forward ? " forward" : " backward")
                          << (in_place ? " in place" : "");
}

TEST(FourStepBackend, TwiddlesAnImpulseInTheirOrderOfProducts) {
  const ThreadLimit limit(2);
  for (const auto [n, j1] : {std::pair{6006, 5}, std::pair{6006, 76}, std::pair{65536, 201}}) {
    for (const bool forward : {true, false}) {
      expect_impulse_twiddled<double>(n, j1, forward, !forward);
      expect_impulse_twiddled<float>(n, j1, forward, forward);
    }
  }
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
  static constexpr int strides_out[] = {offset, 1};
  ZoreDescriptorHandle handle = four_step_descriptor(n, false, list, [](ZoreDescriptorHandle h) {
    return ZoreSetValue(h, ZORE_OUTPUT_STRIDES, strides_out);
  });
  ASSERT_NE(handle, nullptr);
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

// Holds the dynamic adjustment, which every thread shares, for the length of a scope.
class DynamicSetting {
 public:
  explicit DynamicSetting(bool dynamic) { zor_serv_set_dynamic(dynamic); }
  ~DynamicSetting() { zor_serv_set_dynamic(former_); }
  DynamicSetting(const DynamicSetting&) = delete;
  DynamicSetting& operator=(const DynamicSetting&) = delete;

 private:
  bool former_ = zor_serv_get_dynamic();
};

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
  ZoreDescriptorHandle handle = four_step_descriptor(n, in_place, list, [](ZoreDescriptorHandle h) {
    return ZoreSetValue(h, ZORE_THREAD_LIMIT, 2);
  });
  ASSERT_NE(handle, nullptr);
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
  const DynamicSetting dynamic_off(false);
  const ThreadLimit limit(8);
  for (const bool in_place : {false, true}) {
    expect_team_within_the_limit<double>(in_place);
    expect_team_within_the_limit<float>(in_place);
  }
}

// Each allocation of commit and compute refused in turn, on a team: in place, out of place, and out
// of place with an output offset that brings the output onto the input.
TEST(FourStepBackend, SurvivesAnyRefusedAllocation) {
  const ThreadLimit limit(3);
  const PrivateList<double> list;
  enum class Placement { in_place, out_of_place, onto_the_input };
  for (const Placement placement :
       {Placement::in_place, Placement::out_of_place, Placement::onto_the_input}) {
    for (int refused = 0;; ++refused) {
      zor::test::FailingAllocator allocator(refused);
      constexpr int n = 6006, offset = 8;
      const int strides_out[] = {offset, 1};
      ZoreDescriptorHandle handle = nullptr;
      int status = ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, n);
      if (status == 0) dft_of(handle)->candidates = list.records;
      if (status == 0 && placement != Placement::in_place) {
        status = ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
      }
      if (status == 0 && placement == Placement::onto_the_input) {
        status = ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides_out);
      }
      if (status == 0) status = ZoreCommitDescriptor(handle);
      std::vector<double> in(2 * (n + offset), 0.5), out(2 * n);
      double* const x = in.data() + 2 * offset;
      double* const y = placement == Placement::onto_the_input ? in.data() : out.data();
      if (status == 0) status = ZoreComputeForward(handle, x, y);
      if (status == 0) {
        EXPECT_NEAR((placement == Placement::out_of_place ? out.data() : x)[0], 3003.0, 1e-9)
            << refused;
      }
      if (handle) ZoreFreeDescriptor(&handle);
      EXPECT_TRUE(status == 0 || status == 1) << refused << ": " << status;
      EXPECT_EQ(allocator.outstanding(), 0) << refused;
      if (!allocator.has_refused()) break;
    }
  }
}

// A plan that could not have its memory leaves the descriptor's team as it was offered: the next
// record plans for all of it. 4096 single points make 64 columns, eight groups of eight, so the
// backend lowers a team above 8 to 8; every length that it takes has 64 columns or more, so none
// shows this on a smaller team. With dynamic adjustment off the team is the limit's 12 on any
// machine; with it on, the thread decision bounds it by the cores, and it shows above 8 of them.
TEST(FourStepBackend, LeavesTheTeamWholeForTheNextRecordWhenItLacksMemory) {
  const ThreadLimit limit(12);
  const PrivateList<float> list;
  const DftBackendRecord* generic_only[] = {list.records[1], nullptr};
  // The team of the descriptor where the generic record took it, else -1; and whether a request
  // was refused.
  const auto commit = [&](DftCandidateList candidates, int refused) {
    ZoreDescriptorHandle handle = nullptr;
    EXPECT_EQ(ZoreCreateDescriptor_s_1d(&handle, ZORE_COMPLEX, 4096), 0);
    dft_of(handle)->candidates = candidates;
    const zor::test::FailingAllocator allocator(refused);
    const bool generic =
        ZoreCommitDescriptor(handle) == 0 && dft_of(handle)->accepted == generic_only[0];
    const int threads = generic ? dft_of(handle)->threads : -1;
    const bool refusing = allocator.has_refused();
    ZoreFreeDescriptor(&handle);
    return std::pair{threads, refusing};
  };
  for (const bool dynamic : {false, true}) {
    const DynamicSetting setting(dynamic);
    const int team = commit(generic_only, zor::test::FailingAllocator::never).first;
    if (dynamic && team <= 8) continue;
    ASSERT_GT(team, 8) << "dynamic " << dynamic;
    int fallbacks = 0;
    for (int refused = 0;; ++refused) {
      const auto [threads, refusing] = commit(list.records, refused);
      if (!refusing) break;
      if (threads < 0) continue;
      EXPECT_EQ(threads, team) << refused << ", dynamic " << dynamic;
      ++fallbacks;
    }
    EXPECT_GT(fallbacks, 0) << "dynamic " << dynamic;
  }
}

}  // namespace
}  // namespace zor::dft::test
