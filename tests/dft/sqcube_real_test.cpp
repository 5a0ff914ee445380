// The small real square and cube backends: the shapes they take on each variant and their results
// at several thread counts, the statuses of their commits and of layouts they cannot compute, the
// end terms of the backward rows, one array for both sides, and the scratch block of the large
// cubes when memory is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/sqcube_real.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/md_cases.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {
namespace {

bool has_backends() { return zor_serv_processor_variant() <= Variant::v5; }

template <class T, int Rank>
const DftBackendRecord* record_of() {
  return record_above_sse2([]<Variant V>() -> const DftBackendRecord* {
    if constexpr (Rank == 2) {
      return &sqcube_real_square_record<V, T>;
    } else {
      return &sqcube_real_cube_record<V, T>;
    }
  });
}

// The cube, the square, then the generic record for what they decline.
template <class T>
BackendList<2> private_list() {
  return with_generic<T, true>(record_of<T, 3>(), record_of<T, 2>());
}

// The record of `list` that must take the case on `threads` threads: rank two or three (real
// transforms keep their unit lengths), all lengths equal and at most 16 or 32, the rows
// contiguous, unit scales and complex pairs; a lone cube of 16 or 32 goes to the generic record on
// a team. Spectrum rows that overlap are refused.
const DftBackendRecord* taker(const LayoutCase& c, const DftBackendRecord* const* list,
                              int threads) {
  const DftBackendRecord* generic = list[2];
  const std::vector<int>& lengths = c.lengths;
  const int rank = static_cast<int>(lengths.size());
  if (!c.real || c.packed_format != 0 || c.one_dimensional || rank < 2 || rank > 3) {
    return generic;
  }
  const int n = lengths[0];
  for (const int m : lengths) {
    if (m != n) return generic;
  }
  if (!(n <= 16 || n == 32) || c.scale_forward != 1 || c.scale_backward != 1) return generic;
  if (!unit_last(c.strides_in) || !unit_last(c.strides_out)) return generic;
  if (rank == 3 && (n == 16 || n == 32) && c.transforms == 1 && threads > 1) return generic;
  if (!c.strides_out.empty() && std::abs(c.strides_out[rank - 1]) < n / 2 + 1) return generic;
  return rank == 3 ? list[0] : list[1];
}

std::vector<LayoutCase> own_cases() {
  const auto real = [](LayoutCase c, int precision = ZORE_DOUBLE) {
    c.real = true;
    c.precision = precision;
    return c;
  };
  // In place, each real row is padded to the h pairs of its spectrum.
  const auto in_place = [](std::string name, int n, int rank, int precision) {
    const int h = n / 2 + 1;
    LayoutCase c = {.name = name + " " + std::to_string(n), .real = true};
    c.precision = precision;
    c.lengths.assign(rank, n);
    c.strides_in = {0, 2 * h, 1};
    c.strides_out = {0, h, 1};
    if (rank == 3) {
      c.strides_in.insert(c.strides_in.begin() + 1, 2 * h * n);
      c.strides_out.insert(c.strides_out.begin() + 1, h * n);
    }
    return c;
  };
  std::vector<LayoutCase> cases;
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    for (const int n : {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 15, 16, 32}) {
      cases.push_back(in_place("square", n, 2, precision));
      cases.push_back(real({.name = "square out of place " + std::to_string(n),
                            .lengths = {n, n},
                            .in_place = false},
                           precision));
    }
    for (const int n : {2, 3, 4, 5, 8, 11}) {
      cases.push_back(in_place("cube", n, 3, precision));
      cases.push_back(real({.name = "cube out of place " + std::to_string(n),
                            .lengths = {n, n, n},
                            .in_place = false},
                           precision));
    }
  }
  const std::vector<LayoutCase> more = {
      real({.name = "a batch of squares of 6",
            .lengths = {6, 6},
            .transforms = 5,
            .in_place = false}),
      real({.name = "a batch of odd squares in place",
            .lengths = {9, 9},
            .transforms = 3,
            .strides_in = {0, 10, 1},
            .strides_out = {0, 5, 1},
            .distance_in = 90,
            .distance_out = 45}),
      real({.name = "a batch of cubes of 5",
            .lengths = {5, 5, 5},
            .transforms = 10,
            .in_place = false},
           ZORE_SINGLE),
      real(strided_apart("padded square rows at offsets", {10, 10}, {3, 13, 1}, {2, 7, 1})),
      real({.name = "padded odd square in place",
            .lengths = {7, 7},
            .strides_in = {4, 10, 1},
            .strides_out = {2, 5, 1}}),
      real(strided_apart("negative row strides", {6, 6}, {30, -6, 1}, {20, -4, 1})),
      real(strided_apart("planes within rows", {4, 4, 4}, {0, 4, 16, 1}, {0, 3, 12, 1}),
           ZORE_SINGLE),
      real({.name = "padded cube in place",
            .lengths = {6, 6, 6},
            .strides_in = {0, 64, 8, 1},
            .strides_out = {0, 32, 4, 1}}),
      real({.name = "a square scaled",
            .lengths = {4, 4},
            .in_place = false,
            .scale_backward = 1.0 / 16}),
      real({.name = "a unit length among three", .lengths = {8, 1, 8}, .in_place = false}),
      real({.name = "a cube of one point", .lengths = {1, 1, 1}, .in_place = false}),
  };
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

// The cubes whose spectra take a scratch block out of place, alone and in pairs.
std::vector<LayoutCase> large_cases() {
  std::vector<LayoutCase> cases;
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    for (const int n : {16, 32}) {
      cases.push_back({.name = "cube of " + std::to_string(n),
                       .lengths = {n, n, n},
                       .precision = precision,
                       .in_place = false,
                       .real = true});
    }
    cases.push_back({.name = "two cubes of 16",
                     .lengths = {16, 16, 16},
                     .precision = precision,
                     .transforms = 2,
                     .in_place = false,
                     .real = true});
  }
  return cases;
}

class SqCubeRealLayouts : public testing::TestWithParam<int> {};

void check_cases(const std::vector<LayoutCase>& cases, int threads) {
  const ThreadLimit limit(threads);
  const BackendList<2> d = private_list<double>();
  const BackendList<2> s = private_list<float>();
  for (const LayoutCase& k : cases) {
    const DftBackendRecord* const* list = k.precision == ZORE_DOUBLE ? d.records : s.records;
    SCOPED_TRACE(k.name);
    check_layout(k, {taker(k, list, threads), list});
  }
}

TEST_P(SqCubeRealLayouts, TakeExactlyTheirShapesAndComputeThem) {
  if (!has_backends()) GTEST_SKIP() << "no small square or cube backend on this variant";
  std::vector<LayoutCase> cases = own_cases();
  for (const LayoutCase& k : real_layout_cases()) cases.push_back(k);
  check_cases(cases, GetParam());
}

// A lone cube of 16 or 32 goes to the generic record on a team.
TEST_P(SqCubeRealLayouts, ComputeTheLargestCubes) {
  if (!has_backends()) GTEST_SKIP() << "no small square or cube backend on this variant";
  check_cases(large_cases(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Threads, SqCubeRealLayouts, testing::Values(1, 3, 8));

struct Descriptor {
  ZoreDescriptorHandle handle = nullptr;
  ~Descriptor() { ZoreFreeDescriptor(&handle); }
};

// A record whose commit counts that the walk reached it and declines.
int walked_past = 0;
DftStatus count_and_decline(const DftBackendRecord*, DftDescriptor*) {
  ++walked_past;
  return dft_declines;
}
constexpr DftBackendRecord after = {count_and_decline, nullptr, 0};

// One backend alone, made to end the walk on a failure, and then the counter.
struct Lone {
  DftBackendRecord record;
  const DftBackendRecord* list[3] = {&record, &after, nullptr};
};

enum class Outcome { taken, declined, inconsistent };

TEST(SqCubeRealBackend, CommitTakesDeclinesOrRefuses) {
  if (!has_backends()) GTEST_SKIP() << "no small square or cube backend on this variant";
  struct Case {
    const char* name;
    std::vector<int> lengths;
    int threads;
    int transforms = 1;
    std::vector<int> output_strides = {};
    double scale = 1;
    Outcome outcome = Outcome::taken;
    int threads_after = 1;
  };
  const std::vector<Case> cases = {
      {"16 x 16 on a team", {16, 16}, 8},
      {"32 x 32", {32, 32}, 1},
      {"17 x 17", {17, 17}, 1, 1, {}, 1, Outcome::declined},
      {"31 x 31", {31, 31}, 1, 1, {}, 1, Outcome::declined},
      {"33 x 33", {33, 33}, 1, 1, {}, 1, Outcome::declined},
      {"8 x 9", {8, 9}, 1, 1, {}, 1, Outcome::declined},
      {"a scale", {8, 8}, 1, 1, {}, 0.5, Outcome::declined},
      {"three cubes of 3 on 8 threads", {3, 3, 3}, 8, 3, {}, 1, Outcome::taken, 3},
      {"a lone 8^3 on 8 threads", {8, 8, 8}, 8},
      {"a lone 16^3 on one thread", {16, 16, 16}, 1},
      {"a lone 16^3 on two threads", {16, 16, 16}, 2, 1, {}, 1, Outcome::declined},
      {"a lone 32^3 on two threads", {32, 32, 32}, 2, 1, {}, 1, Outcome::declined},
      {"two 16^3 on 8 threads", {16, 16, 16}, 8, 2, {}, 1, Outcome::taken, 2},
      {"8 x 8 x 9", {8, 8, 9}, 1, 1, {}, 1, Outcome::declined},
      {"spectrum rows of 5 for 8 x 8", {8, 8}, 1, 1, {0, 4, 1}, 1, Outcome::inconsistent},
      {"spectrum planes over each other", {4, 4, 4}, 1, 1, {0, 9, 3, 1}, 1, Outcome::inconsistent},
      {"spectrum rows of 5 for 8 x 8, just apart", {8, 8}, 1, 1, {0, 5, 1}},
  };
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      const ThreadLimit limit(k.threads);
      const int rank = static_cast<int>(k.lengths.size());
      const DftBackendRecord* own =
          precision == ZORE_DOUBLE ? (rank == 3 ? record_of<double, 3>() : record_of<double, 2>())
                                   : (rank == 3 ? record_of<float, 3>() : record_of<float, 2>());
      Lone lone{{own->commit, own->decommit, dft_backend_failure_ends_walk}};
      Descriptor d;
      const auto create =
          precision == ZORE_DOUBLE ? ZoreCreateDescriptor_d_md : ZoreCreateDescriptor_s_md;
      ASSERT_EQ(create(&d.handle, ZORE_REAL, rank, k.lengths.data()), 0);
      dft_of(d.handle)->candidates = lone.list;
      ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
      ASSERT_EQ(ZoreSetValue(d.handle, ZORE_FORWARD_SCALE, k.scale), 0);
      if (k.transforms != 1) {
        ASSERT_EQ(ZoreSetValue(d.handle, ZORE_NUMBER_OF_TRANSFORMS, k.transforms), 0);
        ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_DISTANCE, 1 << 16), 0);
        ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_DISTANCE, 1 << 16), 0);
      }
      if (!k.output_strides.empty()) {
        ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, k.output_strides.data()), 0);
      }
      walked_past = 0;
      const int status = ZoreCommitDescriptor(d.handle);
      switch (k.outcome) {
        case Outcome::taken:
          EXPECT_EQ(status, 0);
          EXPECT_EQ(dft_of(d.handle)->accepted, &lone.record);
          EXPECT_EQ(dft_of(d.handle)->threads, k.threads_after);
          EXPECT_EQ(dft_of(d.handle)->plan, nullptr);
          break;
        case Outcome::declined: EXPECT_EQ(walked_past, 1); break;
        case Outcome::inconsistent:
          EXPECT_EQ(status, dft_inconsistent_configuration);
          EXPECT_EQ(walked_past, 0);
          break;
      }
    }
  }
}

// `transforms` transforms of real data of `lengths` (slowest first), one after the other, forward
// or backward through the running variant's backend, or through `own`.
template <class T>
class Transform {
 public:
  explicit Transform(std::vector<int> lengths, bool forward, bool in_place = false,
                     int transforms = 1, const DftBackendRecord* own = nullptr) {
    const int rank = static_cast<int>(lengths.size());
    const auto create = sizeof(T) == 8 ? ZoreCreateDescriptor_d_md : ZoreCreateDescriptor_s_md;
    EXPECT_EQ(create(&d_.handle, ZORE_REAL, rank, lengths.data()), 0);
    if (!own) own = rank == 3 ? record_of<T, 3>() : record_of<T, 2>();
    list_[0] = own;
    dft_of(d_.handle)->candidates = list_;
    const int n = lengths.back();
    const int h = n / 2 + 1;
    std::vector<int> real = {0}, spectrum = {0};
    int real_step = 1, spectrum_step = 1;
    for (int k = 0; k < rank; ++k) {
      real.insert(real.begin() + 1, real_step);
      spectrum.insert(spectrum.begin() + 1, spectrum_step);
      real_step *= k == 0 ? (in_place ? 2 * h : n) : n;
      spectrum_step *= k == 0 ? h : n;
    }
    EXPECT_EQ(ZoreSetValue(d_.handle, ZORE_PLACEMENT, in_place ? ZORE_INPLACE : ZORE_NOT_INPLACE),
              0);
    EXPECT_EQ(ZoreSetValue(d_.handle, ZORE_INPUT_STRIDES, (forward ? real : spectrum).data()), 0);
    EXPECT_EQ(ZoreSetValue(d_.handle, ZORE_OUTPUT_STRIDES, (forward ? spectrum : real).data()), 0);
    if (transforms != 1) {
      EXPECT_EQ(ZoreSetValue(d_.handle, ZORE_NUMBER_OF_TRANSFORMS, transforms), 0);
      EXPECT_EQ(ZoreSetValue(d_.handle, ZORE_INPUT_DISTANCE, forward ? real_step : spectrum_step),
                0);
      EXPECT_EQ(ZoreSetValue(d_.handle, ZORE_OUTPUT_DISTANCE, forward ? spectrum_step : real_step),
                0);
    }
    EXPECT_EQ(ZoreCommitDescriptor(d_.handle), 0);
    EXPECT_EQ(dft_of(d_.handle)->accepted, own);
    reals_ = real_step * transforms;
    pairs_ = spectrum_step * transforms;
  }
  ZoreDescriptorHandle handle() const { return d_.handle; }
  int reals() const { return reals_; }
  int pairs() const { return pairs_; }

 private:
  Descriptor d_;
  const DftBackendRecord* list_[2] = {nullptr, nullptr};
  int reals_ = 0, pairs_ = 0;
};

// AVX-512 gives AVX2's bits in double precision where both run their rows alike and each column
// in the same kind: squares and cubes of 14 and 15, whose half spectra are two registers of AVX-512
// columns, and whose full-width columns group sums apart from the masked ones; both directions.
TEST(SqCubeRealBackend, Avx512GivesTheBitsOfAvx2) {
  if (!zor::test::processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  const auto result = []<Variant V>(const std::vector<int>& lengths, bool forward) {
    const DftBackendRecord* own = lengths.size() == 2 ? &sqcube_real_square_record<V, double>
                                                      : &sqcube_real_cube_record<V, double>;
    const Transform<double> t(lengths, forward, false, 1, own);
    std::vector<double> in =
        zor::test::random_values<double>(forward ? t.reals() : 2 * t.pairs(), 17);
    std::vector<double> out(forward ? 2 * t.pairs() : t.reals());
    EXPECT_EQ(
        (forward ? ZoreComputeForward : ZoreComputeBackward)(t.handle(), in.data(), out.data()), 0);
    return out;
  };
  for (const int n : {14, 15}) {
    for (const std::vector<int>& lengths : {std::vector<int>{n, n}, std::vector<int>{n, n, n}}) {
      for (const bool forward : {true, false}) {
        EXPECT_TRUE(zor::test::same_bits(result.operator()<Variant::v1>(lengths, forward),
                                         result.operator()<Variant::v2>(lengths, forward)))
            << lengths.size() << " dimensions of " << n << (forward ? " forward" : " backward");
      }
    }
  }
}

// The backward rows read only the real parts of X0 and X(n/2) of each row: an imaginary part
// there, at the first row, which the columns spread to every row's X0 and X(n/2), changes no bit.
TEST(SqCubeRealBackend, BackwardIgnoresImaginaryEndTerms) {
  if (!has_backends()) GTEST_SKIP() << "no small square or cube backend on this variant";
  for (const std::vector<int>& lengths :
       std::vector<std::vector<int>>{{8, 8}, {7, 7}, {2, 2}, {6, 6, 6}, {5, 5, 5}}) {
    const int n = lengths.back();
    const Transform<double> backward(lengths, false);
    std::vector<double> spectrum = zor::test::random_values<double>(2 * backward.pairs(), 3);
    std::vector<double> plain(backward.reals()), shifted(backward.reals());
    ASSERT_EQ(ZoreComputeBackward(backward.handle(), spectrum.data(), plain.data()), 0);
    spectrum[1] = 0.75;
    if (n % 2 == 0) spectrum[2 * (n / 2) + 1] = -1.5;
    ASSERT_EQ(ZoreComputeBackward(backward.handle(), spectrum.data(), shifted.data()), 0);
    EXPECT_EQ(std::memcmp(plain.data(), shifted.data(), plain.size() * sizeof(double)), 0)
        << lengths.size() << " dimensions of " << n;
  }
}

// Forward, every spectrum row's X0 and, for even n, X(n/2) of a square have exactly zero
// imaginary parts along the first column pass; the columns' sums of real values keep them zero.
TEST(SqCubeRealBackend, ForwardEndTermsOfTheFirstRowAreReal) {
  if (!has_backends()) GTEST_SKIP() << "no small square or cube backend on this variant";
  for (const int n : {2, 4, 5, 16, 32}) {
    const Transform<double> forward({n, n}, true, true);
    std::vector<double> data = zor::test::random_values<double>(2 * forward.pairs(), 5);
    ASSERT_EQ(ZoreComputeForward(forward.handle(), data.data(), nullptr), 0);
    EXPECT_EQ(data[1], 0.0) << n;
    if (n % 2 == 0) EXPECT_EQ(data[2 * (n / 2) + 1], 0.0) << n;
  }
}

// A layout made for the forward transform, in place or with spectrum rows closer than the real
// rows, cannot take the backward one: status 3, and the output keeps its values.
TEST(SqCubeRealBackend, RefusesTheBackwardOfAForwardLayout) {
  if (!has_backends()) GTEST_SKIP() << "no small square or cube backend on this variant";
  struct Case {
    const char* name;
    bool in_place;
    std::vector<int> real_strides, spectrum_strides;
  };
  for (const Case& k : std::vector<Case>{{"in place", true, {0, 10, 1}, {0, 5, 1}},
                                         {"spectrum rows of 5", false, {0, 8, 1}, {0, 5, 1}}}) {
    SCOPED_TRACE(k.name);
    Descriptor d;
    const int lengths[] = {8, 8};
    ASSERT_EQ(ZoreCreateDescriptor_d_md(&d.handle, ZORE_REAL, 2, lengths), 0);
    const DftBackendRecord* list[] = {record_of<double, 2>(), nullptr};
    dft_of(d.handle)->candidates = list;
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, k.in_place ? ZORE_INPLACE : ZORE_NOT_INPLACE),
              0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, k.real_strides.data()), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, k.spectrum_strides.data()), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    std::vector<double> in = zor::test::random_values<double>(80, 11), out(80, 3.0);
    const std::vector<double> kept_in = in, kept_out = out;
    if (k.in_place) {
      EXPECT_EQ(ZoreComputeBackward(d.handle, in.data()), dft_inconsistent_configuration);
    } else {
      EXPECT_EQ(ZoreComputeBackward(d.handle, in.data(), out.data()),
                dft_inconsistent_configuration);
    }
    EXPECT_EQ(in, kept_in);
    EXPECT_EQ(out, kept_out);
    EXPECT_EQ(k.in_place ? ZoreComputeForward(d.handle, in.data())
                         : ZoreComputeForward(d.handle, in.data(), out.data()),
              0);
  }
}

// Out of place with one array for both sides and strides that are not paired as in place: the same
// bits as with two arrays, both directions.
TEST(SqCubeRealBackend, TakeOneArrayForBothSidesOutOfPlace) {
  if (!has_backends()) GTEST_SKIP() << "no small square or cube backend on this variant";
  for (const std::vector<int>& lengths : std::vector<std::vector<int>>{{4, 4}, {5, 5, 5}}) {
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(std::to_string(lengths.size()) + (forward ? " forward" : " backward"));
      const Transform<double> t(lengths, forward);
      const int in_size = forward ? t.reals() : 2 * t.pairs();
      const int out_size = forward ? 2 * t.pairs() : t.reals();
      const std::vector<double> x = zor::test::random_values<double>(in_size, 21);
      std::vector<double> apart(out_size), shared(std::max(in_size, out_size));
      std::copy(x.begin(), x.end(), shared.begin());
      const auto compute = forward ? ZoreComputeForward : ZoreComputeBackward;
      ASSERT_EQ(compute(t.handle(), const_cast<double*>(x.data()), apart.data()), 0);
      ASSERT_EQ(compute(t.handle(), shared.data(), shared.data()), 0);
      shared.resize(out_size);
      EXPECT_EQ(std::memcmp(apart.data(), shared.data(), apart.size() * sizeof(double)), 0);
    }
  }
}

// A cube of 16 or 32 stages its spectrum in a scratch block: a refused block is status 1, on one
// thread and on a team, and nothing leaks.
TEST(SqCubeRealBackend, ReportsARefusedScratchBlock) {
  if (!has_backends()) GTEST_SKIP() << "no small square or cube backend on this variant";
  for (const int transforms : {1, 2}) {
    SCOPED_TRACE(transforms);
    const ThreadLimit limit(transforms);
    const Transform<double> forward({16, 16, 16}, true, false, transforms);
    std::vector<double> x(forward.reals(), 1.0), y(2 * forward.pairs());
    {
      zor::test::FailingAllocator allocator = zor::test::FailingAllocator::always();
      EXPECT_EQ(ZoreComputeForward(forward.handle(), x.data(), y.data()), dft_no_memory);
      EXPECT_EQ(allocator.outstanding(), 0);
    }
    ASSERT_EQ(ZoreComputeForward(forward.handle(), x.data(), y.data()), 0);
    for (int t = 0; t < transforms; ++t) {
      const int first = 2 * forward.pairs() / transforms * t;
      EXPECT_EQ(y[first], 4096.0);
      EXPECT_EQ(y[first + 1], 0.0);
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
