// The AVX-512 factor-table backends of double and single: the shapes they take, computed in every
// layout on one thread and on teams, the shares of a team, and a life with each allocation refused.
#include <gtest/gtest.h>

#include <vector>

#include "dft/backends/factor_table.h"
#include "dft/backends/generic.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"

namespace zor::dft::test {
namespace {

bool on_avx512() { return zor_serv_processor_variant() == Variant::v1; }

template <class T>
struct PrivateList {
  const DftBackendRecord* records[3] = {
      &factor_table_record<T>, &generic_complex_record<T, DftCreation::one_dimensional>, nullptr};
};

bool in_table(const DftTabradFactorRecord* row, int n) {
  for (; row->n; ++row) {
    if (row->n == n) return true;
  }
  return false;
}

// Unit strides: a length of the precision's contiguous table, and above 7000 more than two
// transforms to a thread. Side by side: more than one transform, one element apart, and fewer than
// 80 in double, 160 in single.
bool taken(const LayoutCase& c, int threads) {
  if (c.split || c.lengths.size() != 1) return false;
  const bool single = c.precision == ZORE_SINGLE;
  const int n = c.lengths[0];
  const bool unit_in = c.strides_in.empty() || c.strides_in.back() == 1;
  const bool unit_out = c.in_place ? unit_in : c.strides_out.empty() || c.strides_out.back() == 1;
  if (unit_in && unit_out) {
    return in_table(single ? tabrad_contig_factor_table_s : tabrad_contig_factor_table, n) &&
           !(2 * c.transforms <= threads && n > 7000);
  }
  return c.transforms >= 2 && c.transforms < (single ? 160 : 80) && c.distance_in == 1 &&
         (c.in_place || c.distance_out == 1) && in_table(tabrad_mcol_factor_table, n);
}

LayoutCase in_single(LayoutCase c) {
  c.precision = ZORE_SINGLE;
  return c;
}

// transforms of length n with unit strides, at distances above their length.
LayoutCase contiguous(int n, int transforms, bool in_place) {
  return {.name = "contiguous",
          .lengths = {n},
          .transforms = transforms,
          .in_place = in_place,
          .distance_in = transforms > 1 ? n + 3 : 0,
          .distance_out = transforms > 1 && !in_place ? n + 5 : 0};
}

// n transforms of length n side by side, the strides at least the count.
LayoutCase side_by_side(int n, int transforms, bool in_place, int stride_out = 0) {
  LayoutCase c{.name = "side by side",
               .lengths = {n},
               .transforms = transforms,
               .in_place = in_place,
               .strides_in = {0, transforms + 1},
               .distance_in = 1};
  if (!in_place) {
    c.strides_out = {2, stride_out ? stride_out : transforms};
    c.distance_out = 1;
  }
  return c;
}

class FactorTableLayouts : public testing::TestWithParam<int> {};

// Each one-dimensional case through the backend of its precision, which must take it exactly
// where `taken` says, and the generic backend behind it otherwise.
void check_cases(std::vector<LayoutCase> cases, int threads) {
  const PrivateList<double> z;
  const PrivateList<float> c;
  for (LayoutCase& k : cases) {
    if (k.lengths.size() != 1) continue;
    k.one_dimensional = true;
    const DftBackendRecord* const* list = k.precision == ZORE_SINGLE ? c.records : z.records;
    check_layout(k, {taken(k, threads) ? list[0] : list[1], list});
  }
}

TEST_P(FactorTableLayouts, TakesExactlyItsShapesAndComputesThem) {
  if (!on_avx512()) GTEST_SKIP() << "AVX-512 backend";
  const ThreadLimit limit(GetParam());
  std::vector<LayoutCase> cases = complex_layout_cases();
  // One, two and three factors, in place (through the scratch) and not (through the output), the
  // masked columns alone, full groups, and groups of both kinds on a team.
  for (const int n : {5, 16, 27, 49, 40, 48, 3920}) {
    for (const int transforms : {3, 9}) {
      cases.push_back(side_by_side(n, transforms, true));
      cases.push_back(side_by_side(n, transforms, false));
    }
  }
  cases.push_back(side_by_side(25088, 6, false, 7));
  LayoutCase scaled = side_by_side(32, 8, false);
  scaled.scale_forward = 1.0 / 32;
  scaled.scale_backward = 0.5;
  cases.push_back(scaled);
  cases.push_back(side_by_side(11, 4, true));    // no row
  cases.push_back(side_by_side(4096, 4, true));  // the unit-stride table's only
  cases.push_back(side_by_side(40, 79, false));  // the most
  cases.push_back(side_by_side(40, 80, false));  // too many
  // Unit strides: one factor (one looped call), two with and without leading ones, three; the
  // scratch of the stack and of the allocator; long lengths with few transforms to a thread.
  for (const int n : {12, 60, 64, 40, 70, 1200, 1024, 2744}) {
    for (const int transforms : {1, 5}) {
      cases.push_back(contiguous(n, transforms, true));
      cases.push_back(contiguous(n, transforms, false));
    }
  }
  for (const int transforms : {1, 2, 3}) cases.push_back(contiguous(7056, transforms, false));
  cases.push_back(contiguous(6912, 1, true));
  cases.push_back(contiguous(11, 2, true));  // no row
  LayoutCase unit_scaled = contiguous(48, 3, false);
  unit_scaled.scale_forward = 0.5;
  unit_scaled.scale_backward = 1.0 / 48;
  cases.push_back(unit_scaled);
  check_cases(cases, GetParam());
}

TEST_P(FactorTableLayouts, TakesExactlyItsSingleShapesAndComputesThem) {
  if (!on_avx512()) GTEST_SKIP() << "AVX-512 backend";
  const ThreadLimit limit(GetParam());
  std::vector<LayoutCase> cases;
  // Single side by side: eight columns to a vector, so that 9 and 20 leave masked columns and 159
  // (the most) nineteen full groups and one of seven.
  for (const int n : {5, 16, 27, 49, 40, 48, 3920}) {
    for (const int transforms : {3, 20}) {
      cases.push_back(in_single(side_by_side(n, transforms, true)));
      cases.push_back(in_single(side_by_side(n, transforms, false)));
    }
  }
  cases.push_back(in_single(side_by_side(25088, 9, false, 11)));
  cases.push_back(in_single(side_by_side(48, 159, false)));
  cases.push_back(in_single(side_by_side(48, 160, false)));  // too many
  cases.push_back(in_single(side_by_side(13, 8, true)));     // no row
  LayoutCase single_scaled = in_single(side_by_side(21, 12, false));
  single_scaled.scale_forward = 1.0 / 21;
  single_scaled.scale_backward = 0.25;
  cases.push_back(single_scaled);
  // Single unit strides: one factor (one looped call); two with the leading ones of a row of 12
  // (180 = 15 x 12) and without, from the stack (1536) and from the allocator (2048); three with
  // the second table's leading ones (420 = 7 x 5 x 12) and without; a length of the double table
  // alone (40); and the long ones, by their count of transforms to a thread.
  for (const int n : {12, 72, 108, 128, 180, 1536, 2048, 280, 420}) {
    for (const int transforms : {1, 5}) {
      cases.push_back(in_single(contiguous(n, transforms, true)));
      cases.push_back(in_single(contiguous(n, transforms, false)));
    }
  }
  cases.push_back(in_single(contiguous(40, 3, true)));
  for (const int transforms : {1, 2, 3}) {
    cases.push_back(in_single(contiguous(7056, transforms, false)));
  }
  cases.push_back(in_single(contiguous(6912, 1, true)));
  cases.push_back(in_single(contiguous(65536, 3, false)));  // the one first factor of 64
  cases.push_back(in_single(contiguous(110592, 1, false)));
  LayoutCase single_unit_scaled = in_single(contiguous(96, 3, false));
  single_unit_scaled.scale_forward = 0.5;
  single_unit_scaled.scale_backward = 1.0 / 96;
  cases.push_back(single_unit_scaled);
  check_cases(cases, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Threads, FactorTableLayouts, testing::Values(1, 3, 8));

// A team of one member per started page of the data with unit strides, never more than the
// transforms; side by side, one per group of a vector's columns unless the data fit the first
// cache (here 32 KiB).
TEST(FactorTableBackend, ChoosesItsThreads) {
  if (!on_avx512()) GTEST_SKIP() << "AVX-512 backend";
  TtlInterfaceTable table = ttl_interface;
  table.cache_size = [](int level) { return std::int64_t{level == 1 ? 32768 : 1 << 20}; };
  const PrivateList<double> z;
  const PrivateList<float> c;
  const ThreadLimit limit(8);
  struct Case {
    int precision, n, transforms;
    bool side, in_place;
    int threads;
  };
  for (const Case k : std::vector<Case>{
           {ZORE_SINGLE, 1024, 1, false, true, 1},
           {ZORE_SINGLE, 12, 2, false, true, 1},     // 192 bytes
           {ZORE_SINGLE, 1024, 5, false, true, 5},   // 10 pages
           {ZORE_SINGLE, 64, 16, false, true, 2},    // 8192 bytes
           {ZORE_SINGLE, 64, 16, false, false, 4},   // read and written
           {ZORE_SINGLE, 64, 64, false, false, 8},   // 16 pages
           {ZORE_SINGLE, 48, 20, true, false, 1},    // 15360 bytes
           {ZORE_SINGLE, 3920, 8, true, true, 1},    // one group
           {ZORE_SINGLE, 3920, 20, true, true, 3},   // three groups
           {ZORE_SINGLE, 3920, 159, true, true, 8},  // twenty
           {ZORE_DOUBLE, 1024, 5, false, true, 5},   // 20 pages
           {ZORE_DOUBLE, 64, 16, false, true, 4},    // 16384 bytes
           {ZORE_DOUBLE, 3920, 20, true, true, 5},   // five groups of four
       }) {
    const bool single = k.precision == ZORE_SINGLE;
    ZoreDescriptorHandle handle = nullptr;
    ASSERT_EQ((single ? ZoreCreateDescriptor_s_1d : ZoreCreateDescriptor_d_1d)(&handle,
                                                                               ZORE_COMPLEX, k.n),
              0);
    DftDescriptor* d = dft_of(handle);
    d->candidates = single ? c.records : z.records;
    d->threading = &table;
    if (k.transforms > 1) {
      const int strides[] = {0, k.side ? k.transforms : 1};
      ASSERT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, k.transforms), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, k.side ? 1 : k.n), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, k.side ? 1 : k.n), 0);
    }
    if (!k.in_place) ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
    EXPECT_EQ(d->accepted, single ? c.records[0] : z.records[0]) << k.n;
    EXPECT_EQ(d->threads, k.threads) << (single ? "single " : "double ") << k.n << " x "
                                     << k.transforms << (k.side ? " side by side" : "");
    ZoreFreeDescriptor(&handle);
  }
}

// The plan, its twiddle tables and the scratch of a three-factor length refused in turn, side by
// side and with unit strides (whose scratch of 2744 points is beyond the stack's), on a team.
template <class T>
void survives_any_refused_allocation() {
  constexpr bool single = sizeof(T) == 4;
  const PrivateList<T> list;
  const ThreadLimit limit(3);
  for (const bool side : {true, false}) {
    const int n = side ? 3920 : 2744;
    // Side by side, three groups of columns for a team, the last one masked.
    const int transforms = side ? 3 * mcol_columns<T> - 1 : 5;
    // Element 1 of transform 0, and element 0 of transform 1.
    const int next = side ? transforms : 1, second = side ? 1 : n;
    // Sums of n halves, rounded in T.
    const double tolerance = single ? 1e-5 * n : 1e-9;
    bool taken = false;
    expect_survives_every_refusal([&](RefusalRun& run) {
      run.step((single ? ZoreCreateDescriptor_s_1d : ZoreCreateDescriptor_d_1d)(&run.handle,
                                                                                ZORE_COMPLEX, n));
      if (run.ok()) dft_of(run.handle)->candidates = list.records;
      const int strides[] = {0, next};
      run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, transforms));
      run.step(ZoreSetValue(run.handle, ZORE_INPUT_STRIDES, strides));
      run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_STRIDES, strides));
      run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, second));
      run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_DISTANCE, second));
      run.step(ZoreCommitDescriptor(run.handle));
      // A refused plan or table passes the descriptor on to the generic backend.
      if (run.ok() && dft_of(run.handle)->accepted == list.records[0]) taken = true;
      std::vector<T> data(2 * n * transforms, T(0.5));
      run.step(ZoreComputeForward(run.handle, data.data()));
      if (run.ok()) {
        EXPECT_NEAR(data[0], 0.5 * n, tolerance) << run.refused;
        EXPECT_NEAR(data[2 * next], 0.0, tolerance) << run.refused;
        EXPECT_NEAR(data[2 * second], 0.5 * n, tolerance) << run.refused;
      }
    });
    EXPECT_TRUE(taken) << n;
  }
}

TEST(FactorTableBackend, SurvivesAnyRefusedAllocation) {
  if (!on_avx512()) GTEST_SKIP() << "AVX-512 backend";
  survives_any_refused_allocation<double>();
  survives_any_refused_allocation<float>();
}

// Every row of a table finds the codelets of its passes in its precision's sets.
template <class T>
void rows_have_codelets(const DftTabradFactorRecord* row, bool contiguous) {
  const DftMcolCodeletSetsOf<T>& sets = zor_dft_mcol_sets<T>();
  const auto has = [](const DftMcolRecordOf<T>* set, int n) {
    for (; set->n; ++set) {
      if (set->n == n) return set->forward && set->backward;
    }
    return false;
  };
  for (; row->n; ++row) {
    const int f1 = row->factor1, f2 = row->factor2, f3 = row->factor3;
    EXPECT_EQ(row->n, f1 * (f2 ? f2 : 1) * (f3 ? f3 : 1));
    if (contiguous && !f2) {
      EXPECT_TRUE(has(sets.looped_scaled, f1) && has(sets.looped_unscaled, f1)) << row->n;
      continue;
    }
    EXPECT_TRUE(has(sets.scaled, f1) && has(sets.unscaled, f1)) << row->n;
    const auto* last = contiguous ? sets.looped_twiddled : sets.twiddled;
    if (f2) EXPECT_TRUE(has(f3 ? sets.twiddled : last, f2)) << row->n;
    if (f3) EXPECT_TRUE(has(last, f3)) << row->n;
  }
}

TEST(FactorTableBackend, RowsHaveTheirCodelets) {
  rows_have_codelets<double>(tabrad_mcol_factor_table, false);
  rows_have_codelets<double>(tabrad_contig_factor_table, true);
  rows_have_codelets<float>(tabrad_mcol_factor_table, false);
  rows_have_codelets<float>(tabrad_contig_factor_table_s, true);
}

}  // namespace
}  // namespace zor::dft::test
