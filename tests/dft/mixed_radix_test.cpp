// The mixed-radix backend: its factorisations, how it shares work among threads, the shapes it
// takes in its lists, its results against the reference, and the same bits for any thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/mixed_radix.h"
#include "dft/interface/descriptor.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/support/failing_allocator.h"

namespace zor::dft::test {
namespace {

using enum Variant;

TEST(MixedRadixFactors, TablePrecedesABalancedSearch) {
  struct Case {
    int n, k, f1, f2, f3;  // k = 0: no factorisation
  };
  for (const Case c : std::vector<Case>{
           {1, 0, 0, 0, 0},        {5, 0, 0, 0, 0},        {17, 0, 0, 0, 0},
           {20, 0, 0, 0, 0},       {21, 0, 0, 0, 0},       {289, 0, 0, 0, 0},
           {49152, 0, 0, 0, 0},    {65537, 0, 0, 0, 0},    {131072, 0, 0, 0, 0},
           {6, 1, 6, 1, 1},        {8, 1, 8, 1, 1},        {22, 1, 22, 1, 1},
           {128, 2, 8, 16, 1},     {72, 2, 12, 6, 1},      {24, 2, 6, 4, 1},
           {30, 2, 6, 5, 1},       {90, 2, 10, 9, 1},      {384, 2, 32, 12, 1},
           {550, 3, 10, 11, 5},    {4096, 3, 16, 16, 16},  {2304, 3, 16, 12, 12},
           {10000, 3, 25, 25, 16}, {65536, 3, 64, 32, 32},
       }) {
    const auto f = zor_dft_mixrad_factorize(c.n);
    ASSERT_EQ(f.has_value(), c.k != 0) << c.n;
    if (!f) continue;
    EXPECT_EQ(f->n, c.n);
    EXPECT_EQ(f->k, c.k) << c.n;
    EXPECT_EQ(f->f1, c.f1) << c.n;
    EXPECT_EQ(f->f2, c.f2) << c.n;
    EXPECT_EQ(f->f3, c.f3) << c.n;
  }
  int lengths = 0;
  for (int n = 1; n <= 65536; ++n) {
    const auto f = zor_dft_mixrad_factorize(n);
    if (!f) continue;
    ++lengths;
    EXPECT_EQ(f->f1 * f->f2 * f->f3, n);
    EXPECT_EQ(f->k, 1 + (f->f2 > 1) + (f->f3 > 1));
  }
  EXPECT_EQ(lengths, 623);
}

TEST(MixedRadixFactors, PartitionGivesWholeUnitsAndShortensTheLast) {
  struct Case {
    int n, grain, parts, part, first, count;
  };
  for (const Case c : std::vector<Case>{
           {10, 1, 4, 0, 0, 3},
           {10, 1, 4, 1, 3, 3},
           {10, 1, 4, 2, 6, 3},
           {10, 1, 4, 3, 9, 1},
           {5, 1, 4, 2, 4, 1},
           {5, 1, 4, 3, 6, 0},
           {10, 4, 2, 0, 0, 8},
           {10, 4, 2, 1, 8, 2},
           {7, 4, 1, 0, 0, 7},
           {20, 8, 3, 2, 16, 4},
           {20, 8, 2, 1, 16, 4},
           {0, 4, 3, 1, 0, 0},
       }) {
    const DftPartition p = zor_dft_mixrad_partition(c.n, c.grain, c.parts, c.part);
    EXPECT_EQ(p.first, c.first) << c.n << " " << c.grain << " " << c.parts << " " << c.part;
    EXPECT_EQ(p.count, c.count) << c.n << " " << c.grain << " " << c.parts << " " << c.part;
  }
}

// Whether the running variant has batched kernels of a precision.
bool has_kernels(int precision) {
  const Variant variant = zor_serv_processor_variant();
  return precision == ZORE_DOUBLE ? zor_dft_batch_tables<double>(variant).first != nullptr
                                  : zor_dft_batch_tables<float>(variant).first != nullptr;
}

// Whether the running variant's tables hold every radix of n's passes.
template <class T>
bool serves(std::int32_t n) {
  const DftBatchTables<T> tables = zor_dft_batch_tables<T>(zor_serv_processor_variant());
  const std::optional<DftLengthFactorRecord> f = zor_dft_mixrad_factorize(n);
  if (!f) return false;
  return zor_dft_batch_record(tables.first, f->f1) &&
         (f->f2 == 1 || zor_dft_batch_record(tables.twiddled, f->f2)) &&
         (f->f3 == 1 || zor_dft_batch_record(tables.twiddled, f->f3));
}

bool serves(int precision, std::int32_t n) {
  return precision == ZORE_DOUBLE ? serves<double>(n) : serves<float>(n);
}

// The member of the running variant.
template <class T>
const DftBackendRecord* record_of() {
  switch (zor_serv_processor_variant()) {
    case v1: return &mixrad_record<v1, T>;
    case v3: return &mixrad_record<v3, T>;
    default: return &mixrad_record<v2, T>;
  }
}

// The member alone, ahead of the generic backend: AVX-512's lists offer many of these shapes to
// the factor table first.
template <class T>
DftCandidateList alone() {
  static const DftBackendRecord* const list[] = {
      record_of<T>(), &generic_complex_record<T, DftCreation::one_dimensional>, nullptr};
  return list;
}

DftCandidateList alone(int precision) {
  return precision == ZORE_DOUBLE ? alone<double>() : alone<float>();
}

class MixedRadixLayouts : public testing::TestWithParam<int> {};

// One, two and three passes, partial groups, strides, offsets and scales, in both precisions.
TEST_P(MixedRadixLayouts, TakesSideBySideBatchesAndComputesThem) {
  if (!has_kernels(ZORE_DOUBLE)) GTEST_SKIP() << "no batched kernels in this variant";
  const ThreadLimit limit(GetParam());
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    if (!has_kernels(precision)) continue;
    for (LayoutCase c : std::vector<LayoutCase>{
             {.name = "one pass, one partial group", .lengths = {64}, .transforms = 3},
             {.name = "one pass, whole blocks and a partial one",
              .lengths = {64},
              .transforms = 37},
             {.name = "two passes, whole groups", .lengths = {24}, .transforms = 8},
             {.name = "two passes out of place, offsets, scale",
              .lengths = {1000},
              .transforms = 9,
              .in_place = false,
              .strides_in = {3, 11},
              .strides_out = {5, 9},
              .scale_forward = 0.5,
              .scale_backward = 1.0 / 1000},
             {.name = "two passes on rows within 16 KiB, backwards input, partial group",
              .lengths = {100},
              .transforms = 3,
              .in_place = false,
              .strides_in = {297, -3},
              .strides_out = {1, 5},
              .scale_forward = 0.25},
             {.name = "two passes on rows of one group far apart, read and written in place, "
                      "backwards output",
              .lengths = {512},
              .transforms = 4,
              .in_place = false,
              .strides_in = {0, 257},
              .strides_out = {511 * 259, -259},
              .scale_backward = 1.0 / 512},
             {.name = "two passes on rows of one group in one set, through copies",
              .lengths = {512},
              .transforms = 3,
              .strides_in = {2, 512},
              .strides_out = {2, 512}},
             {.name = "two passes on rows of whole blocks over many sets, read and written in "
                      "place, backwards output, partial block",
              .lengths = {200},
              .transforms = 70,
              .in_place = false,
              .strides_in = {0, 200},
              .strides_out = {199 * 210, -210}},
             {.name = "three passes", .lengths = {4096}, .transforms = 5},
             {.name = "three passes on rows within 16 KiB", .lengths = {280}, .transforms = 3},
             {.name = "three passes beyond 1024 points, whole blocks and a partial one",
              .lengths = {2880},
              .transforms = 70},
             {.name = "three passes out of place, output of one group's stride",
              .lengths = {280},
              .transforms = 4,
              .in_place = false,
              .strides_in = {0, 4},
              .strides_out = {0, precision == ZORE_DOUBLE ? 4 : 8}},
         }) {
      if (!serves(precision, c.lengths[0])) continue;
      c.precision = precision;
      c.one_dimensional = true;
      c.distance_in = c.distance_out = 1;
      if (c.strides_in.empty()) c.strides_in = c.strides_out = {0, c.transforms};
      SCOPED_TRACE(c.name);
      check_layout(c,
                   {.backend = precision == ZORE_DOUBLE ? record_of<double>() : record_of<float>(),
                    .candidates = alone(precision)});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, MixedRadixLayouts, testing::Values(1, 3, 8));

// Every radix of both tables in every pass it takes, with counts from a pair (a single transform
// is no batch) to whole blocks and partial groups, against the long double transform: one pass of
// each first radix, two and three passes through each twiddled radix, up to the longest length.
class MixedRadixLengths : public testing::TestWithParam<int> {};

TEST_P(MixedRadixLengths, MatchTheLongDoubleTransform) {
  if (!has_kernels(ZORE_DOUBLE)) GTEST_SKIP() << "no batched kernels in this variant";
  const ThreadLimit limit(GetParam());
  const struct {
    int n, transforms;
  } cases[] = {
      {6, 2},   {7, 64},  {8, 3},    {9, 5},    {10, 2},   {11, 4},   {12, 7},    {13, 9},
      {14, 16}, {15, 33}, {16, 2},   {18, 6},   {22, 12},  {25, 64},  {27, 3},    {32, 4},
      {64, 5},  {24, 8},  {30, 3},   {90, 17},  {162, 2},  {196, 5},  {256, 3},   {384, 5},
      {576, 3}, {704, 2}, {800, 4},  {832, 3},  {1024, 2}, {2048, 3}, {280, 64},  {520, 6},
      {550, 5}, {675, 3}, {1458, 3}, {4096, 3}, {5760, 2}, {8000, 2}, {10000, 2}, {65536, 3},
  };
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    if (!has_kernels(precision)) continue;
    for (const auto& [n, transforms] : cases) {
      if (!serves(precision, n)) continue;
      LayoutCase c{.name = std::to_string(n) + " x " + std::to_string(transforms),
                   .lengths = {n},
                   .precision = precision,
                   .transforms = transforms,
                   .one_dimensional = true,
                   .strides_in = {0, transforms},
                   .strides_out = {0, transforms},
                   .distance_in = 1,
                   .distance_out = 1};
      SCOPED_TRACE(c.name);
      check_layout(c,
                   {.backend = precision == ZORE_DOUBLE ? record_of<double>() : record_of<float>(),
                    .candidates = alone(precision)});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, MixedRadixLengths, testing::Values(1, 3, 8));

// A committed batch of `transforms` transforms of length n side by side, `distance` apart.
ZoreDescriptorHandle committed(int precision, int n, int transforms, int distance, double scale = 1,
                               bool in_place = true, const TtlInterfaceTable* threading = nullptr) {
  ZoreDescriptorHandle handle = nullptr;
  EXPECT_EQ((precision == ZORE_DOUBLE ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(
                &handle, ZORE_COMPLEX, n),
            0);
  const int strides[2] = {0, transforms};
  EXPECT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, transforms), 0);
  EXPECT_EQ(ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides), 0);
  EXPECT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides), 0);
  EXPECT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, distance), 0);
  EXPECT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, distance), 0);
  EXPECT_EQ(ZoreSetValue(handle, ZORE_FORWARD_SCALE, scale), 0);
  if (!in_place) EXPECT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  if (threading) dft_of(handle)->threading = threading;
  if (has_kernels(precision)) dft_of(handle)->candidates = alone(precision);
  EXPECT_EQ(ZoreCommitDescriptor(handle), 0);
  return handle;
}

const DftBackendRecord* record_of(int precision) {
  return precision == ZORE_DOUBLE ? record_of<double>() : record_of<float>();
}

// The shapes it does not take go on down the list: those without a kernel for every pass in the
// running variant's tables among them.
TEST(MixedRadixRouting, DeclinesWhatItDoesNotServe) {
  struct Case {
    int precision, n, transforms, distance;
    bool taken;
  };
  for (const Case c : std::vector<Case>{
           {ZORE_DOUBLE, 64, 4, 1, true},
           {ZORE_DOUBLE, 25, 4, 1, true},
           {ZORE_DOUBLE, 17, 4, 1, false},   // no radix
           {ZORE_DOUBLE, 64, 4, 64, false},  // transforms one after another
           {ZORE_DOUBLE, 64, 1, 0, false},   // one transform of default distance
           {ZORE_DOUBLE, 6, 1, 1, true},
           {ZORE_DOUBLE, 1000, 2, 1, true},
           {ZORE_DOUBLE, 4000, 2, 1, true},
           {ZORE_DOUBLE, 1024, 3, 1, true},
           {ZORE_SINGLE, 64, 4, 1, true},
           {ZORE_SINGLE, 25, 4, 1, true},
           {ZORE_SINGLE, 250, 4, 1, true},
           {ZORE_SINGLE, 1024, 3, 1, true},
           {ZORE_SINGLE, 27, 4, 1, true},
       }) {
    ZoreDescriptorHandle handle = committed(c.precision, c.n, c.transforms, c.distance);
    EXPECT_EQ(dft_of(handle)->owner == record_of(c.precision), c.taken && serves(c.precision, c.n))
        << c.precision << " " << c.n;
    ZoreFreeDescriptor(&handle);
  }
}

// A variant whose tables are complete takes every length that factorises, side by side, in both
// precisions: no pass of any factorisation lacks its kernel.
TEST(MixedRadixRouting, TakesEveryLengthThatFactorises) {
  if (!has_kernels(ZORE_DOUBLE)) GTEST_SKIP() << "no batched kernels in this variant";
  int lengths = 0;
  for (int n = 1; n <= 65536; ++n) {
    if (!zor_dft_mixrad_factorize(n)) continue;
    ++lengths;
    for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
      ZoreDescriptorHandle handle = committed(precision, n, 2, 1);
      EXPECT_EQ(dft_of(handle)->owner, record_of(precision))
          << (precision == ZORE_DOUBLE ? "double " : "single ") << n;
      ZoreFreeDescriptor(&handle);
    }
  }
  EXPECT_EQ(lengths, 623);
}

// Small data stays on one package of 4 cores; fewer than two threads a group get no more threads
// than groups.
TEST(MixedRadixRouting, ChoosesItsThreads) {
  if (!has_kernels(ZORE_DOUBLE)) GTEST_SKIP() << "no batched kernels in this variant";
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return 4; };
  struct Case {
    int precision, n, transforms;
    bool in_place;
    int threads, granted;
  };
  for (const Case c : std::vector<Case>{
           {ZORE_DOUBLE, 64, 8, true, 4, 4},
           {ZORE_DOUBLE, 64, 8, true, 3, 2},
           {ZORE_DOUBLE, 4096, 2, true, 8, 8},
           {ZORE_SINGLE, 64, 8, false, 8, 4},
           {ZORE_SINGLE, 4096, 16, false, 3, 2},
           {ZORE_SINGLE, 4096, 100, true, 8, 8},
       }) {
    if (!serves(c.precision, c.n)) continue;
    const ThreadLimit limit(c.threads);
    ZoreDescriptorHandle handle =
        committed(c.precision, c.n, c.transforms, 1, 1, c.in_place, &table);
    EXPECT_EQ(dft_of(handle)->owner, record_of(c.precision));
    EXPECT_EQ(dft_of(handle)->threads, c.granted) << c.n << " x " << c.transforms;
    ZoreFreeDescriptor(&handle);
  }
}

// The plan's kernels by radix, and its twiddle rows w^(i j) of the points up to each pass.
TEST(MixedRadixRouting, PlansItsPassesAndTwiddles) {
  if (!has_kernels(ZORE_DOUBLE)) GTEST_SKIP() << "no batched kernels in this variant";
  const DftBatchTables<double> tables = zor_dft_batch_tables<double>(zor_serv_processor_variant());
  struct Case {
    int n, f1, f2, f3;
  };
  for (const Case c : std::vector<Case>{{6, 6, 1, 1}, {24, 6, 4, 1}, {280, 8, 7, 5}}) {
    ZoreDescriptorHandle handle = committed(ZORE_DOUBLE, c.n, 3, 1);
    const auto& plan = *static_cast<const DftMixradPlan<double>*>(dft_of(handle)->plan);
    EXPECT_EQ(plan.ngroups, 1);
    EXPECT_EQ(plan.pass1_fwd, zor_dft_batch_record(tables.first, c.f1)->forward);
    EXPECT_EQ(plan.pass1_bwd, zor_dft_batch_record(tables.first, c.f1)->backward);
    EXPECT_EQ(plan.pass2_bwd == nullptr, c.f2 == 1);
    EXPECT_EQ(plan.pass3_fwd == nullptr, c.f3 == 1);
    EXPECT_EQ(plan.twiddles2 == nullptr, c.f2 == 1);
    EXPECT_EQ(plan.twiddles3 == nullptr, c.f3 == 1);
    const auto check = [](const double* table, int rows, int radix, int points) {
      for (int i = 0; i < rows; ++i) {
        for (int j = 1; j < radix; ++j) {
          const long double angle = -2 * 3.14159265358979323846264338327950288L * i * j / points;
          const double* w = table + 2 * (i * (radix - 1) + j - 1);
          EXPECT_NEAR(w[0], std::cos(angle), 4e-16) << i << " " << j << " of " << points;
          EXPECT_NEAR(w[1], std::sin(angle), 4e-16) << i << " " << j << " of " << points;
          if (i == 0) EXPECT_EQ(w[0], 1.0);
        }
      }
    };
    if (plan.twiddles2) check(plan.twiddles2, c.f1, c.f2, c.f1 * c.f2);
    if (plan.twiddles3) check(plan.twiddles3, c.f1 * c.f2, c.f3, c.n);
    ZoreFreeDescriptor(&handle);
  }
}

// Runs the batch forward on a team of `threads` and returns the output's bits. The descriptor sees
// a package of eight cores, so that small data keeps its team on a machine of any size.
template <class T>
std::vector<T> forward_on(int threads, int n, int transforms, double scale) {
  const ThreadLimit limit(threads);
  TtlInterfaceTable eight_cores = ttl_interface;
  eight_cores.get_cores_per_package = [] { return 8; };
  const int precision = sizeof(T) == 8 ? ZORE_DOUBLE : ZORE_SINGLE;
  ZoreDescriptorHandle handle = committed(precision, n, transforms, 1, scale, true, &eight_cores);
  EXPECT_EQ(dft_of(handle)->owner, record_of<T>());
  // The commit may lower the count, but a team stays a team here.
  EXPECT_EQ(dft_of(handle)->threads > 1, threads > 1) << n << " x " << transforms;
  std::vector<T> data(2 * std::size_t(n) * transforms);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = T(std::sin(0.37 * double(i) + 1));
  EXPECT_EQ(ZoreComputeForward(handle, data.data()), 0);
  ZoreFreeDescriptor(&handle);
  return data;
}

// Threads share whole groups (many transforms) or the passes of one group (few transforms of a
// long length); the bits are those of one thread either way.
TEST(MixedRadixThreads, GiveTheBitsOfOneThread) {
  if (!has_kernels(ZORE_DOUBLE)) GTEST_SKIP() << "no batched kernels in this variant";
  struct Case {
    int n, transforms;
    double scale;
  };
  for (const Case c : std::vector<Case>{
           {64, 1024, 1}, {1000, 37, 0.25}, {4096, 5, 1}, {2880, 3, 0.5}, {30, 9, 1}}) {
    const std::vector<double> z = forward_on<double>(1, c.n, c.transforms, c.scale);
    for (const int threads : {3, 8}) {
      EXPECT_EQ(
          std::memcmp(z.data(), forward_on<double>(threads, c.n, c.transforms, c.scale).data(),
                      z.size() * sizeof(double)),
          0)
          << c.n << " x " << c.transforms << " on " << threads;
    }
    if (!serves(ZORE_SINGLE, c.n)) continue;
    const std::vector<float> s = forward_on<float>(1, c.n, c.transforms, c.scale);
    for (const int threads : {3, 8}) {
      EXPECT_EQ(std::memcmp(s.data(), forward_on<float>(threads, c.n, c.transforms, c.scale).data(),
                            s.size() * sizeof(float)),
                0)
          << c.n << " x " << c.transforms << " on " << threads << ", single";
    }
  }
}

// A NaN scale is a scale like any other than 1: every output is NaN, in every pass count.
TEST(MixedRadixThreads, ApplyANanScaleToEveryOutput) {
  if (!has_kernels(ZORE_DOUBLE)) GTEST_SKIP() << "no batched kernels in this variant";
  for (const int n : {64, 24, 280}) {
    for (const double v : forward_on<double>(1, n, 5, std::nan("")))
      ASSERT_TRUE(std::isnan(v)) << n;
    if (!serves(ZORE_SINGLE, n)) continue;
    for (const float v : forward_on<float>(1, n, 5, std::nan(""))) ASSERT_TRUE(std::isnan(v)) << n;
  }
}

// On one thread the passes of a batch work in an area of 64 bytes a point for each group of
// transforms: below 256 points it lies in the frame, so that a batch of many groups, in place,
// computes also with every allocation refused, to the bits of a compute that may allocate; from
// 256 points on the area is the allocator's, and a refusal is 1.
TEST(MixedRadixWork, LiesInTheFrameBelow256Points) {
  if (!has_kernels(ZORE_DOUBLE)) GTEST_SKIP() << "no batched kernels in this variant";
  const ThreadLimit limit(1);
  constexpr int transforms = 37;
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    for (const int n : {24, 48, 100, 252, 255, 256, 280}) {
      if (!serves(precision, n)) continue;
      const std::string name = std::to_string(n) + (precision == ZORE_DOUBLE ? "" : ", single");
      ZoreDescriptorHandle handle = committed(precision, n, transforms, 1, 0.5);
      ASSERT_EQ(dft_of(handle)->owner, record_of(precision)) << name;
      std::vector<double> data(2 * n * transforms);
      for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::cos(0.29 * double(i));
      if (precision == ZORE_SINGLE) {
        auto* values = reinterpret_cast<float*>(data.data());
        for (std::size_t i = 0; i < data.size(); ++i) values[i] = float(std::cos(0.29 * double(i)));
      }
      std::vector<double> expected = data;
      ASSERT_EQ(ZoreComputeForward(handle, expected.data()), 0) << name;
      const zor::test::FailingAllocator refusing = zor::test::FailingAllocator::always();
      const int status = ZoreComputeForward(handle, data.data());
      if (n < 256) {
        EXPECT_EQ(status, 0) << name;
        EXPECT_EQ(std::memcmp(data.data(), expected.data(), data.size() * sizeof(double)), 0)
            << name;
      } else {
        EXPECT_EQ(status, 1) << name;
      }
      ZoreFreeDescriptor(&handle);
    }
  }
}

// Each allocation of commit and compute refused in turn, serially and on a team: a plan built in
// part is given back, and the generic backend behind takes the descriptor.
TEST(MixedRadixThreads, SurviveAnyRefusedAllocation) {
  if (!has_kernels(ZORE_DOUBLE)) GTEST_SKIP() << "no batched kernels in this variant";
  const DftBackendRecord* const list[] = {
      record_of<double>(), &generic_complex_record<double, DftCreation::one_dimensional>, nullptr};
  constexpr int n = 4096;
  constexpr int transforms = 5;
  for (const int threads : {1, 3}) {
    const ThreadLimit limit(threads);
    for (int refused = 0;; ++refused) {
      zor::test::FailingAllocator allocator(refused);
      ZoreDescriptorHandle handle = nullptr;
      const int strides[2] = {0, transforms};
      int status = ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, n);
      if (status == 0) {
        dft_of(handle)->candidates = list;
        status = ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, transforms);
      }
      if (status == 0) status = ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides);
      if (status == 0) status = ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides);
      if (status == 0) status = ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1);
      if (status == 0) status = ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1);
      if (status == 0) status = ZoreCommitDescriptor(handle);
      std::vector<double> data(2 * n * transforms, 0.5);
      if (status == 0) status = ZoreComputeForward(handle, data.data());
      if (status == 0) EXPECT_EQ(data[2 * (transforms - 1)], 0.5 * n) << refused;
      if (handle) ZoreFreeDescriptor(&handle);
      EXPECT_TRUE(status == 0 || status == 1) << refused << ": " << status;
      EXPECT_EQ(allocator.outstanding(), 0) << refused;
      if (!allocator.has_refused()) break;
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
