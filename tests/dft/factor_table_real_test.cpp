// The AVX-512 factor-table real backend: the shapes it takes, computed in every layout on one
// thread and a team; its plan and tables; the stages and the recombination bit for bit against a
// model of them; the shares of a team; and a life with each allocation refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "dft/backends/factor_table_real.h"
#include "dft/backends/generic.h"
#include "dft/backends/protocol.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

bool on_avx512() { return zor_serv_processor_variant() == Variant::v1; }

template <class T>
struct PrivateList {
  const DftBackendRecord* records[3] = {
      &factor_table_real_record<T>, &generic_real_record<T, DftCreation::one_dimensional>, nullptr};
};

template <class T>
const DftTabradFactorRecord* table_of() {
  return sizeof(T) == 8 ? tabrad_real_factor_table_d : tabrad_real_factor_table_s;
}

const DftTabradFactorRecord* row_of(const DftTabradFactorRecord* row, int m) {
  for (; row->n; ++row) {
    if (row->n == m) return row;
  }
  return nullptr;
}

// Whether the precision has its codelets: a commit of a length of its table.
template <class T>
bool has_codelets() {
  ZoreDescriptorHandle h = nullptr;
  const int created =
      (sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(&h, ZORE_REAL, 24);
  EXPECT_EQ(created, 0);
  const PrivateList<T> list;
  dft_of(h)->candidates = list.records;
  const bool taken = ZoreCommitDescriptor(h) == 0 && dft_of(h)->accepted == list.records[0];
  ZoreFreeDescriptor(&h);
  return taken;
}

// The offset of a side, 0 for the default strides.
int offset_of(const std::vector<int>& strides) { return strides.empty() ? 0 : strides[0]; }

// Even n of unit strides whose half is a key, and above 14000 more than two transforms to a
// thread; a spectrum of complex pairs, not a row of reals; in place, offsets of 0, where the
// spectrum starts at the real data in both directions.
bool taken(const LayoutCase& c, int threads) {
  if (!c.real || c.lengths.size() != 1 || c.packed_format != 0) return false;
  if (c.in_place && (offset_of(c.strides_in) != 0 || offset_of(c.strides_out) != 0)) return false;
  const int n = c.lengths[0];
  const bool unit_in = c.strides_in.empty() || c.strides_in.back() == 1;
  const bool unit_out = c.strides_out.empty() || c.strides_out.back() == 1;
  const bool single = c.precision == ZORE_SINGLE;
  if (!(single ? has_codelets<float>() : has_codelets<double>())) return false;
  return unit_in && unit_out && n % 2 == 0 && !(2 * c.transforms <= threads && n > 14000) &&
         row_of(single ? table_of<float>() : table_of<double>(), n / 2);
}

// transforms of length n with unit strides; a batch at distances beyond its data, whose gaps
// must stay untouched; an offset on each side.
LayoutCase unit_strides(int n, int transforms, bool in_place, int precision = ZORE_DOUBLE) {
  LayoutCase c{.name = "unit strides, n = " + std::to_string(n),
               .lengths = {n},
               .precision = precision,
               .transforms = transforms,
               .in_place = in_place,
               .one_dimensional = true,
               .real = true};
  if (in_place) {
    // The output offset and distance in complex values, the input's in reals.
    c.strides_in = {2, 1};
    c.strides_out = {1, 1};
    if (transforms > 1) {
      c.distance_in = n + 6;
      c.distance_out = n / 2 + 3;
    }
  } else {
    c.strides_in = {3, 1};
    c.strides_out = {2, 1};
    if (transforms > 1) {
      c.distance_in = n + 3;
      c.distance_out = n / 2 + 4;
    }
  }
  return c;
}

class FactorTableRealLayouts : public testing::TestWithParam<int> {};

TEST_P(FactorTableRealLayouts, TakesExactlyItsShapesAndComputesThem) {
  if (!on_avx512()) GTEST_SKIP() << "AVX-512 backend";
  const int threads = GetParam();
  const ThreadLimit limit(threads);
  const PrivateList<double> d;
  const PrivateList<float> s;
  std::vector<LayoutCase> cases = real_layout_cases();
  // One factor; two with and without leading ones and an odd middle pair (70); three; the work
  // buffer on the stack (1008) and from the allocator (1080) in double, (2016) and (2048) in
  // single; lengths that neither table has.
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    for (const int n : {24, 128, 80, 140, 560, 2016, 2160, 4032, 4096}) {
      for (const int transforms : {1, 5}) {
        cases.push_back(unit_strides(n, transforms, true, precision));
        cases.push_back(unit_strides(n, transforms, false, precision));
        LayoutCase at_start = unit_strides(n, transforms, true, precision);
        at_start.name += ", in place at offset 0";
        at_start.strides_in = at_start.strides_out = {0, 1};
        cases.push_back(at_start);
      }
    }
    for (const int n : {22, 25, 100}) cases.push_back(unit_strides(n, 2, false, precision));
    // The longest of a thread's transforms, and the first above it, which is taken on one thread
    // alone; and the longest key of all.
    for (const int n : {13824, 14112}) cases.push_back(unit_strides(n, 1, false, precision));
    cases.push_back(unit_strides(221184, 1, false, precision));
    LayoutCase scaled = unit_strides(144, 3, false, precision);
    scaled.scale_forward = 1.0 / 3;
    scaled.scale_backward = 1.0 / 144;
    cases.push_back(scaled);
    // Rows of reals are other backends'.
    for (const int format : {ZORE_CCS_FORMAT, ZORE_PACK_FORMAT, ZORE_PERM_FORMAT}) {
      for (const int transforms : {1, 3}) {
        LayoutCase packed = unit_strides(48, transforms, false, precision);
        packed.strides_in = packed.strides_out = {0, 1};
        packed.distance_in = packed.distance_out = transforms > 1 ? 52 : 0;
        packed.packed_format = format;
        cases.push_back(packed);
      }
    }
  }
  for (LayoutCase& k : cases) {
    if (k.lengths.size() != 1) continue;
    k.one_dimensional = true;
    const DftBackendRecord* const* list = k.precision == ZORE_SINGLE ? s.records : d.records;
    check_layout(k, {taken(k, threads) ? list[0] : nullptr, list});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, FactorTableRealLayouts, testing::Values(1, 4));

// A committed descriptor of the private list, or null when the backend declines.
template <class T>
ZoreDescriptorHandle committed(int n, int transforms, int threads, double forward_scale = 1,
                               double backward_scale = 1, bool in_place = false,
                               bool spectrum_in = false) {
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle h = nullptr;
  const int created =
      (sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(&h, ZORE_REAL, n);
  EXPECT_EQ(created, 0);
  static const PrivateList<T> list;
  dft_of(h)->candidates = list.records;
  EXPECT_EQ(ZoreSetValue(h, ZORE_PLACEMENT, in_place ? ZORE_INPLACE : ZORE_NOT_INPLACE), 0);
  EXPECT_EQ(ZoreSetValue(h, ZORE_FORWARD_SCALE, forward_scale), 0);
  EXPECT_EQ(ZoreSetValue(h, ZORE_BACKWARD_SCALE, backward_scale), 0);
  if (transforms > 1) {
    EXPECT_EQ(ZoreSetValue(h, ZORE_NUMBER_OF_TRANSFORMS, transforms), 0);
    // Reals n + 2 apart, spectra n / 2 + 1 complex values apart, on the side that holds them.
    const int real_distance = n + 2, spectrum_distance = n / 2 + 1;
    EXPECT_EQ(ZoreSetValue(h, ZORE_INPUT_DISTANCE, spectrum_in ? spectrum_distance : real_distance),
              0);
    EXPECT_EQ(
        ZoreSetValue(h, ZORE_OUTPUT_DISTANCE, spectrum_in ? real_distance : spectrum_distance), 0);
  }
  if (ZoreCommitDescriptor(h) != 0 || dft_of(h)->accepted != list.records[0]) {
    ZoreFreeDescriptor(&h);
    return nullptr;
  }
  return h;
}

template <class T>
const DftTabradRealPlan<T>& plan_of(ZoreDescriptorHandle h) {
  return *static_cast<const DftTabradRealPlan<T>*>(dft_of(h)->plan);
}

template <class T>
class FactorTableRealPlan : public testing::Test {};
using Precisions = testing::Types<double, float>;
TYPED_TEST_SUITE(FactorTableRealPlan, Precisions);

// Every key finds its codelets, and its tables hold what the stages read: W and its zero tail,
// the leading ones of the looped twiddle stage, the rows of the others.
TYPED_TEST(FactorTableRealPlan, EveryKeyHasItsCodeletsAndTables) {
  using T = TypeParam;
  if (!on_avx512() || !has_codelets<T>()) GTEST_SKIP() << "AVX-512 codelets of the precision";
  constexpr int lanes = 64 / (2 * sizeof(T));
  int rows = 0;
  for (const DftTabradFactorRecord* row = table_of<T>(); row->n; ++row, ++rows) {
    const int m = row->n, f1 = row->factor1, f2 = row->factor2, f3 = row->factor3;
    ASSERT_EQ(m, f1 * (f2 ? f2 : 1) * (f3 ? f3 : 1));
    ZoreDescriptorHandle h = committed<T>(2 * m, 3, 1);
    ASSERT_NE(h, nullptr) << m;
    const DftTabradRealPlan<T>& plan = plan_of<T>(h);
    EXPECT_TRUE(plan.pass1_fwd && plan.pass1_bwd) << m;
    EXPECT_EQ(plan.pass2_fwd != nullptr, f2 != 0) << m;
    EXPECT_EQ(plan.pass3_bwd != nullptr, f3 != 0) << m;
    EXPECT_EQ(plan.work_bytes, f2 ? 2 * m * std::int64_t{sizeof(T)} : 0) << m;
    for (int k = 1; k <= m / 2; k += std::max(1, m / 64)) {
      const double angle = -std::acos(-1.0L) * k / m;
      EXPECT_NEAR(plan.recombination[2 * (k - 1)], std::cos(angle), 2e-7) << m << " " << k;
      EXPECT_NEAR(plan.recombination[2 * (k - 1) + 1], std::sin(angle), 2e-7) << m << " " << k;
    }
    const std::vector<T> zeros(64 / sizeof(T), T{0});
    EXPECT_EQ(std::memcmp(plan.recombination + m / 2 * 2, zeros.data(), 64), 0) << m;
    // Leading ones, then row 1, whose entry i is exp(-2 pi i i / (f1 f2)).
    const auto check_rows = [&](const T* table, int ones, int length, int whole) {
      for (int e = 0; e < ones; ++e) {
        EXPECT_EQ(table[2 * e], T{1}) << m;
        EXPECT_EQ(table[2 * e + 1], T{0}) << m;
      }
      for (int i = 0; i < length; ++i) {
        const double angle = -2 * std::acos(-1.0L) * i / whole;
        EXPECT_NEAR(table[2 * (ones + i)], std::cos(angle), 2e-7) << m;
        EXPECT_NEAR(table[2 * (ones + i) + 1], std::sin(angle), 2e-7) << m;
      }
    };
    if (f2) check_rows(plan.twiddles2, f3 ? 0 : f2 % lanes, f2, f1 * f2);
    if (f3) check_rows(plan.twiddles3, f3 % lanes, f3, m);
    ZoreFreeDescriptor(&h);
  }
  EXPECT_EQ(rows, sizeof(T) == 8 ? 221 : 214);
}

TEST(FactorTableRealPlan, LeadingOnesOfTheKeysThatNeedThem) {
  const auto ones = [](const DftTabradFactorRecord* table, int lanes) {
    std::vector<int> keys;
    for (const DftTabradFactorRecord* row = table; row->n; ++row) {
      const int last = row->factor3 ? row->factor3 : row->factor2;
      if (last % lanes) keys.push_back(row->n);
    }
    return keys;
  };
  // Every second factor 10 of two: 100 and 140 as well.
  EXPECT_EQ(ones(tabrad_real_factor_table_d, 4),
            (std::vector<int>{70, 90, 100, 140, 150, 250, 270}));
  const std::vector<int> single = ones(tabrad_real_factor_table_s, 8);
  for (const int m : {180, 420})
    EXPECT_NE(std::find(single.begin(), single.end(), m), single.end());
  for (const int m : {144, 96}) EXPECT_EQ(std::find(single.begin(), single.end(), m), single.end());
}

// The scaled first stage where a direction's scale is not 1; one transform, or one page of data,
// on one thread whatever the limit; a team no larger than the transforms or the pages.
TYPED_TEST(FactorTableRealPlan, CodeletsByScaleAndThreadsByData) {
  using T = TypeParam;
  using Codelet = DftTabradRealCodelet<T>;
  if (!on_avx512() || !has_codelets<T>()) GTEST_SKIP() << "AVX-512 codelets of the precision";
  for (const int n : {24, 160, 560}) {
    ZoreDescriptorHandle unit = committed<T>(n, 1, 1);
    ZoreDescriptorHandle mixed = committed<T>(n, 1, 1, 1.0, 1.0 / n);
    ZoreDescriptorHandle nan = committed<T>(n, 1, 1, std::nan(""), 2.0);
    ASSERT_TRUE(unit && mixed && nan);
    EXPECT_EQ(plan_of<T>(mixed).pass1_fwd, plan_of<T>(unit).pass1_fwd) << n;
    EXPECT_NE(plan_of<T>(mixed).pass1_bwd, plan_of<T>(unit).pass1_bwd) << n;
    EXPECT_NE(plan_of<T>(nan).pass1_fwd, plan_of<T>(unit).pass1_fwd) << n;
    EXPECT_EQ(plan_of<T>(nan).pass1_bwd, plan_of<T>(mixed).pass1_bwd) << n;
    for (ZoreDescriptorHandle* h : {&unit, &mixed, &nan}) ZoreFreeDescriptor(h);
  }
  struct Case {
    int n, transforms, threads, team;
  } const cases[] = {
      {2160, 1, 8, 1},                      // one transform
      {24, 5, 8, 1},                        // 5 x 24 reals, twice: one page
      {2160, 5, 8, 5},                      // no more than the transforms
      {2160, 5, 2, 2},                      // nor the limit
      {256, 8, 8, sizeof(T) == 8 ? 8 : 4},  // 8 x 256 reals, twice: 4 pages in single
  };
  for (const Case& c : cases) {
    ZoreDescriptorHandle h = committed<T>(c.n, c.transforms, c.threads);
    ASSERT_NE(h, nullptr) << c.n;
    EXPECT_EQ(dft_of(h)->threads, c.team) << c.n << " " << c.transforms;
    ZoreFreeDescriptor(&h);
  }
  // Committed twice: the first plan gives way to the second.
  ZoreDescriptorHandle h = committed<T>(160, 1, 1);
  ASSERT_NE(h, nullptr);
  Codelet* const unscaled = plan_of<T>(h).pass1_fwd;
  ASSERT_EQ(ZoreSetValue(h, ZORE_FORWARD_SCALE, 0.5), 0);
  ASSERT_EQ(ZoreCommitDescriptor(h), 0);
  EXPECT_NE(plan_of<T>(h).pass1_fwd, unscaled);
  ZoreFreeDescriptor(&h);
}

// The model of a transform: the stages called as the plan says, through the plan's own codelets,
// and the recombination written out from its formulas.
template <class T>
std::vector<T> model_forward(const DftTabradRealPlan<T>& plan, T scale, const std::vector<T>& x) {
  const int m = plan.half, f1 = plan.factor1, f2 = plan.factor2, f3 = plan.factor3;
  std::vector<T> z(2 * m + 2), work(2 * m);
  if (!f2) {
    plan.pass1_fwd(&scale, x.data(), z.data(), 0, 0, 0, 1, 0, 0);
  } else if (!f3) {
    plan.pass1_fwd(&scale, x.data(), work.data(), f2, f2, f2, 1, 0, 0);
    plan.pass2_fwd(plan.twiddles2, work.data(), z.data(), 0, 0, f1, f1, 0, 0);
  } else {
    plan.pass1_fwd(&scale, x.data(), work.data(), f3, f2 * f3, f3, f2, f3, f1 * f3);
    plan.pass2_fwd(plan.twiddles2, work.data(), work.data(), f3, f1 * f3, f1 * f3, f1, f3, f3);
    plan.pass3_fwd(plan.twiddles3, work.data(), z.data(), 0, 0, f1 * f2, f1 * f2, 0, 0);
  }
  using C = std::complex<T>;
  const auto at = [&](int k) { return C(z[2 * k], z[2 * k + 1]); };
  std::vector<T> out(2 * m + 2);
  const auto put = [&](int k, C v) {
    out[2 * k] = v.real();
    out[2 * k + 1] = v.imag();
  };
  const auto times = [](C a, C b) {
    return C(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
  };
  for (int k = 1; 2 * k <= m; ++k) {
    const C zk = at(k), zc = std::conj(at(m - k));
    const C a(T(0.5) * (zk.real() + zc.real()), T(0.5) * (zk.imag() + zc.imag()));
    const C d(zk.real() - zc.real(), zk.imag() - zc.imag());
    const C b(T(0.5) * d.imag(), T(-0.5) * d.real());  // -0.5 i d
    const C w(plan.recombination[2 * (k - 1)], plan.recombination[2 * (k - 1) + 1]);
    const C wb = times(w, b);
    put(k, C(a.real() + wb.real(), a.imag() + wb.imag()));
    put(m - k, std::conj(C(a.real() - wb.real(), a.imag() - wb.imag())));
  }
  put(0, C(z[0] + z[1], 0));
  put(m, C(z[0] - z[1], 0));
  return out;
}

template <class T>
std::vector<T> model_backward(const DftTabradRealPlan<T>& plan, T scale, const std::vector<T>& x) {
  const int m = plan.half, f1 = plan.factor1, f2 = plan.factor2, f3 = plan.factor3;
  using C = std::complex<T>;
  const auto at = [&](int k) { return C(x[2 * k], x[2 * k + 1]); };
  std::vector<T> y(2 * m), out(2 * m), work(2 * m);
  const auto put = [&](int k, C v) {
    y[2 * k] = v.real();
    y[2 * k + 1] = v.imag();
  };
  for (int k = 1; 2 * k <= m; ++k) {
    const C xk = at(k), xc = std::conj(at(m - k));
    const C p(xk.real() + xc.real(), xk.imag() + xc.imag());
    const C q(xk.real() - xc.real(), xk.imag() - xc.imag());
    const C w(plan.recombination[2 * (k - 1)], -plan.recombination[2 * (k - 1) + 1]);
    const C c(w.real() * q.real() - w.imag() * q.imag(), w.real() * q.imag() + w.imag() * q.real());
    const C ic(-c.imag(), c.real());
    put(k, C(p.real() + ic.real(), p.imag() + ic.imag()));
    put(m - k, std::conj(C(p.real() - ic.real(), p.imag() - ic.imag())));
  }
  put(0, C(x[0] + x[2 * m], x[0] - x[2 * m]));
  if (!f2) {
    plan.pass1_bwd(&scale, y.data(), out.data(), 0, 0, 0, 1, 0, 0);
  } else if (!f3) {
    plan.pass1_bwd(&scale, y.data(), work.data(), f2, f2, f2, 1, 0, 0);
    plan.pass2_bwd(plan.twiddles2, work.data(), out.data(), 0, 0, f1, f1, 0, 0);
  } else {
    plan.pass1_bwd(&scale, y.data(), work.data(), f3, f2 * f3, f3, f2, f3, f1 * f3);
    plan.pass2_bwd(plan.twiddles2, work.data(), work.data(), f3, f1 * f3, f1 * f3, f1, f3, f3);
    plan.pass3_bwd(plan.twiddles3, work.data(), out.data(), 0, 0, f1 * f2, f1 * f2, 0, 0);
  }
  return out;
}

// One, two and three factors, leading ones in either table and an odd middle pair (double
// m = 70), scaled and not, on one thread and a team: each transform of a batch is its model's to
// the bit, the imaginary parts of X[0] and X[m] are exactly 0 forward and not read backward.
TYPED_TEST(FactorTableRealPlan, ComputesAsItsModelToTheBit) {
  using T = TypeParam;
  if (!on_avx512() || !has_codelets<T>()) GTEST_SKIP() << "AVX-512 codelets of the precision";
  for (const int n : {24, 72, 140, 160, 360, 560, 840, 2160, 3024}) {
    if (!row_of(table_of<T>(), n / 2)) continue;
    for (const int threads : {1, 3}) {
      constexpr int transforms = 3;
      const double scale = n == 560 ? 1.0 : 1.0 / 3;
      ZoreDescriptorHandle h = committed<T>(n, transforms, threads, scale, scale);
      ZoreDescriptorHandle inverse =
          committed<T>(n, transforms, threads, scale, scale, false, true);
      ASSERT_TRUE(h && inverse) << n;
      const DftTabradRealPlan<T>& plan = plan_of<T>(h);
      const int m = n / 2;
      const T s = static_cast<T>(scale);
      const std::vector<T> signal = zor::test::random_values<T>((n + 2) * transforms, n);
      std::vector<T> spectrum((m + 1) * 2 * transforms, T{-7});
      const ThreadLimit limit(threads);
      ASSERT_EQ(ZoreComputeForward(h, const_cast<T*>(signal.data()), spectrum.data()), 0);
      std::vector<T> back(n * transforms + 2 * transforms);
      std::vector<T> garbled = spectrum;
      for (int t = 0; t < transforms; ++t) {
        garbled[2 * (m + 1) * t + 1] = std::nan("");
        garbled[2 * (m + 1) * t + 2 * m + 1] = std::nan("");
      }
      ASSERT_EQ(ZoreComputeBackward(inverse, garbled.data(), back.data()), 0);
      for (int t = 0; t < transforms; ++t) {
        const std::vector<T> x(signal.begin() + (n + 2) * t, signal.begin() + (n + 2) * t + n);
        const std::vector<T> expected = model_forward(plan, s, x);
        EXPECT_EQ(std::memcmp(expected.data(), spectrum.data() + 2 * (m + 1) * t,
                              expected.size() * sizeof(T)),
                  0)
            << n << " forward, transform " << t;
        EXPECT_EQ(spectrum[2 * (m + 1) * t + 1], T{0});
        EXPECT_EQ(spectrum[2 * (m + 1) * t + 2 * m + 1], T{0});
        const std::vector<T> x_back(spectrum.begin() + 2 * (m + 1) * t,
                                    spectrum.begin() + 2 * (m + 1) * (t + 1));
        const std::vector<T> expected_back = model_backward(plan, s, x_back);
        EXPECT_EQ(std::memcmp(expected_back.data(), back.data() + (n + 2) * t, n * sizeof(T)), 0)
            << n << " backward, transform " << t;
      }
      ZoreFreeDescriptor(&h);
      ZoreFreeDescriptor(&inverse);
    }
  }
}

// An out-of-place descriptor whose output offset of four complex values brings its output onto
// an input eight reals into the same array computes there as on arrays apart, to the bit.
TYPED_TEST(FactorTableRealPlan, ComputesWhereTheEffectiveAddressesCoincide) {
  using T = TypeParam;
  if (!on_avx512() || !has_codelets<T>()) GTEST_SKIP() << "AVX-512 codelets of the precision";
  static const PrivateList<T> list;
  for (const int n : {24, 140, 2160}) {
    if (!row_of(table_of<T>(), n / 2)) continue;
    ZoreDescriptorHandle h = nullptr;
    ASSERT_EQ(
        (sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(&h, ZORE_REAL, n),
        0);
    dft_of(h)->candidates = list.records;
    const int output_strides[] = {4, 1};
    ASSERT_EQ(ZoreSetValue(h, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    ASSERT_EQ(ZoreSetValue(h, ZORE_OUTPUT_STRIDES, output_strides), 0);
    ASSERT_EQ(ZoreCommitDescriptor(h), 0);
    ASSERT_EQ(dft_of(h)->accepted, list.records[0]) << n;
    const std::vector<T> signal = zor::test::random_values<T>(n, n);
    const std::size_t spectrum = n + 2;
    std::vector<T> apart(8 + spectrum, T{-7});
    ASSERT_EQ(ZoreComputeForward(h, const_cast<T*>(signal.data()), apart.data()), 0);
    std::vector<T> shared(8 + spectrum, T{-7});
    std::copy(signal.begin(), signal.end(), shared.begin() + 8);
    ASSERT_EQ(ZoreComputeForward(h, shared.data() + 8, shared.data()), 0);
    EXPECT_EQ(std::memcmp(shared.data() + 8, apart.data() + 8, spectrum * sizeof(T)), 0) << n;
    ZoreFreeDescriptor(&h);
  }
}

TEST(FactorTableRealShares, WholeTransformsInConsecutiveBlocks) {
  struct Case {
    int items, team;
    std::vector<int> first, count;
  } const cases[] = {
      {10, 4, {0, 3, 6, 8}, {3, 3, 2, 2}},
      {8, 4, {0, 2, 4, 6}, {2, 2, 2, 2}},
      {5, 2, {0, 3}, {3, 2}},
      {7, 3, {0, 3, 5}, {3, 2, 2}},
      {7, 1, {0}, {7}},
  };
  for (const Case& c : cases) {
    for (int t = 0; t < c.team; ++t) {
      const DftSlice share = zor_dft_batch_share(c.items, c.team, t);
      EXPECT_EQ(share.first, c.first[t]) << c.items << " on " << c.team;
      EXPECT_EQ(share.count, c.count[t]) << c.items << " on " << c.team;
    }
  }
}

// The plan and each table refused in turn, then the work buffer of each call, on one thread and
// a team: a refused table passes the descriptor on, a refused buffer fails the call.
TEST(FactorTableRealBackend, SurvivesAnyRefusedAllocation) {
  if (!on_avx512()) GTEST_SKIP() << "AVX-512 backend";
  const PrivateList<double> list;
  constexpr int transforms = 3;
  for (const int n : {24, 160, 2160}) {
    for (const int threads : {1, 3}) {
      const ThreadLimit limit(threads);
      bool taken = false;
      expect_survives_every_refusal([&](RefusalRun& run) {
        run.step(ZoreCreateDescriptor_d_1d(&run.handle, ZORE_REAL, n));
        if (run.ok()) dft_of(run.handle)->candidates = list.records;
        run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, transforms));
        run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, n + 2));
        run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_DISTANCE, n / 2 + 1));
        run.step(ZoreCommitDescriptor(run.handle));
        if (run.ok() && dft_of(run.handle)->accepted == list.records[0]) taken = true;
        std::vector<double> data((n + 2) * transforms, 0.5);
        run.step(ZoreComputeForward(run.handle, data.data()));
        if (run.ok()) {
          for (int t = 0; t < transforms; ++t) {
            EXPECT_NEAR(data[(n + 2) * t], 0.5 * n, 1e-9) << run.refused;
            EXPECT_NEAR(data[(n + 2) * t + 2], 0.0, 1e-9) << run.refused;
          }
        }
      });
      EXPECT_TRUE(taken) << n;
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
