// The AVX-512 factor-table backend: the side-by-side shapes it takes, computed in every layout on
// one thread and a team, the shares of a team, and a life with each allocation refused.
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
      &factor_table_record, &generic_complex_record<T, DftCreation::one_dimensional>, nullptr};
};

bool in_table(const DftTabradFactorRecord* row, int n) {
  for (; row->n; ++row) {
    if (row->n == n) return true;
  }
  return false;
}

// Unit strides: a length of the contiguous table, and above 7000 more than two transforms to a
// thread. Side by side: more than one transform and fewer than 80, one element apart.
bool taken(const LayoutCase& c, int threads) {
  if (c.split || c.precision != ZORE_DOUBLE || c.lengths.size() != 1) return false;
  const int n = c.lengths[0];
  const bool unit_in = c.strides_in.empty() || c.strides_in.back() == 1;
  const bool unit_out = c.in_place ? unit_in : c.strides_out.empty() || c.strides_out.back() == 1;
  if (unit_in && unit_out) {
    return in_table(tabrad_contig_factor_table, n) && !(2 * c.transforms <= threads && n > 7000);
  }
  return c.transforms >= 2 && c.transforms < 80 && c.distance_in == 1 &&
         (c.in_place || c.distance_out == 1) && in_table(tabrad_mcol_factor_table, n);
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

TEST_P(FactorTableLayouts, TakesExactlyItsShapesAndComputesThem) {
  if (!on_avx512()) GTEST_SKIP() << "AVX-512 backend";
  const ThreadLimit limit(GetParam());
  const PrivateList<double> z;
  const PrivateList<float> c;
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
  LayoutCase single = side_by_side(40, 4, true);
  single.precision = ZORE_SINGLE;
  cases.push_back(single);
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
  for (LayoutCase& k : cases) {
    if (k.lengths.size() != 1) continue;
    k.one_dimensional = true;
    const DftBackendRecord* const* list = k.precision == ZORE_SINGLE ? c.records : z.records;
    check_layout(k, {taken(k, GetParam()) ? list[0] : nullptr, list});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, FactorTableLayouts, testing::Values(1, 4));

// The plan, its twiddle tables and the scratch of a three-factor length refused in turn, side by
// side and with unit strides (whose scratch of 2744 points is beyond the stack's).
TEST(FactorTableBackend, SurvivesAnyRefusedAllocation) {
  if (!on_avx512()) GTEST_SKIP() << "AVX-512 backend";
  const PrivateList<double> list;
  constexpr int transforms = 5;
  for (const bool side : {true, false}) {
    const int n = side ? 3920 : 2744;
    // Element 1 of transform 0, and element 0 of transform 1.
    const int next = side ? transforms : 1, second = side ? 1 : n;
    bool taken = false;
    expect_survives_every_refusal([&](RefusalRun& run) {
      run.step(ZoreCreateDescriptor_d_1d(&run.handle, ZORE_COMPLEX, n));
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
      std::vector<double> data(2 * n * transforms, 0.5);
      run.step(ZoreComputeForward(run.handle, data.data()));
      if (run.ok()) {
        EXPECT_NEAR(data[0], 0.5 * n, 1e-9) << run.refused;
        EXPECT_NEAR(data[2 * next], 0.0, 1e-9) << run.refused;
        EXPECT_NEAR(data[2 * second], 0.5 * n, 1e-9) << run.refused;
      }
    });
    EXPECT_TRUE(taken) << n;
  }
}

}  // namespace
}  // namespace zor::dft::test
