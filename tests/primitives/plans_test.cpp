#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "primitives/bluestein.h"
#include "primitives/dft.h"
#include "primitives/factor_driver.h"
#include "primitives/kernels.h"
#include "primitives/memory.h"
#include "primitives/planner.h"
#include "primitives/real_driver.h"
#include "primitives/stages/extended_real.h"
#include "primitives/stages/extended_twiddled.h"
#include "primitives/tables.h"
#include "tests/primitives/plan_tolerance.h"
#include "tests/primitives/stage_reference.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace primitives;

template <class T>
std::vector<int> radices(const VrxDftSpec<T>& spec) {
  std::vector<int> result;
  for (int i = 0; i <= spec.plan.last_stage + 1; ++i) result.push_back(spec.plan.stages[i].radix);
  return result;
}

// The rules of the reference entries and of the AVX-512 ones, for a storage.
template <class T>
VrxPlanRules reference_rules(VrxStorage storage = VrxStorage::complex, bool odd_real = false) {
  return vrx_plan_rules<T>(false, false, storage, odd_real);
}
template <class T>
VrxPlanRules extended_rules(VrxStorage storage = VrxStorage::complex, bool odd_real = false) {
  return vrx_plan_rules<T>(true, false, storage, odd_real);
}

template <class T>
VrxDftSpec<T> searched(int n, bool* found = nullptr,
                       const VrxPlanRules& rules = reference_rules<T>()) {
  VrxDftSpec<T> spec{};
  const bool plan = vrx_dft_factor_search(&spec, n, rules);
  if (found) *found = plan;
  return spec;
}

// The records that the entries hand to the planner for a length of a storage: a preset's or the
// search's, of n or of half of an even real n.
template <class T>
bool choose_radices(VrxDftSpec<T>* spec, VrxStorage storage, int n, const VrxPlanRules& rules) {
  spec->kind = kind_id<T>(storage);
  const int m = storage == VrxStorage::real && n % 2 == 0 ? n / 2 : n;
  return (rules.presets && vrx_dft_preset_factors(spec, n)) ||
         vrx_dft_factor_search(spec, m, rules);
}

// A master table of length n, from its first 64-byte boundary.
template <class T>
class Master {
 public:
  explicit Master(int n) : bytes_(vrx_size_master<T>(n) + 64) {
    vrx_dft_build_twiddles<T>(n, bytes_.data());
  }
  const T* get() const { return reinterpret_cast<const T*>(align64(bytes_.data())); }

 private:
  std::vector<std::byte> bytes_;
};

// A record with the built plan of n, in memory of the size that the planner gives, filled with NaNs
// where the builder writes nothing.
template <class T>
class Planned {
 public:
  explicit Planned(int n, const VrxPlanRules& rules = reference_rules<T>(), bool real = false)
      : master_(n) {
    const VrxStorage storage = real ? VrxStorage::real : VrxStorage::complex;
    VrxDftSpec<T> scratch{};
    EXPECT_TRUE(choose_radices(&scratch, storage, n, rules));
    scratch.real_plan = real;
    planned_bytes = vrx_dft_plan_factors(&scratch, n, rules);
    memory_.resize(a64(sizeof(VrxDftSpec<T>)) + planned_bytes + 128, std::byte{0xff});
    spec = reinterpret_cast<VrxDftSpec<T>*>(align64(memory_.data()));
    std::memset(static_cast<void*>(spec), 0, sizeof *spec);
    spec->real_plan = real;
    EXPECT_TRUE(choose_radices(spec, storage, n, rules));
    std::byte* cursor = reinterpret_cast<std::byte*>(spec + 1);
    vrx_dft_build_plan(spec, n, master_.get(), n, cursor, rules);
    built_bytes = cursor - align64(reinterpret_cast<std::byte*>(spec + 1));
    EXPECT_EQ(spec->work_bytes, scratch.work_bytes);
  }

  VrxDftSpec<T>* spec;
  std::int64_t planned_bytes;
  std::int64_t built_bytes;

 private:
  Master<T> master_;
  std::vector<std::byte> memory_;
};

TEST(Plans, TheSearchLeavesTheFactorsInTheirOrder) {
  const std::vector<std::pair<int, std::vector<int>>> cases = {{18, {6, 3}},
                                                               {20, {4, 5}},
                                                               {24, {2, 4, 3}},
                                                               {36, {4, 3, 3}},
                                                               {45, {3, 3, 5}},
                                                               {94, {2, 47}},
                                                               {100, {4, 5, 5}},
                                                               {1000, {2, 4, 5, 5, 5}},
                                                               {4116, {4, 3, 7, 7, 7}},
                                                               {54, {6, 3, 3}}};
  for (const auto& [n, expected] : cases) {
    SCOPED_TRACE(n);
    bool found;
    const VrxDftSpec<double> spec = searched<double>(n, &found);
    EXPECT_EQ(found, !expected.empty());
    if (found) EXPECT_EQ(radices(spec), expected);
  }
  for (const int n : {17, 97, 291, 302, 9409, 101 * 103}) {
    bool found;
    searched<double>(n, &found);
    EXPECT_FALSE(found) << n;
  }
  // Single precision: the last factor of a length that is not a multiple of 4 stays within 50.
  for (const auto& [n, plan] :
       {std::pair{47 * 2, true}, {106, false}, {212, true}, {2809, false}}) {
    bool found;
    searched<float>(n, &found);
    EXPECT_EQ(found, plan) << n;
  }
}

TEST(Plans, ThePlannerOrdersAndSizesTheStages) {
  struct Case {
    int n;
    std::vector<int> radices, remaining, blocks;
    std::int64_t table_bytes;
    std::int32_t work_bytes;
  };
  const std::vector<Case> cases = {
      {18, {3, 6}, {6, 1}, {1}, 384, 416},
      {24, {3, 8}, {8, 1}, {1}, 448, 512},
      {36, {3, 3, 4}, {12, 4, 1}, {1, 3}, 832, 704},
      {194, {97, 2}, {2, 1}, {1}, 5568, 6336},
      {960, {5, 4, 3, 16}, {192, 48, 16, 1}, {1, 1, 4}, 19264, 15488},
      {1000, {5, 5, 5, 8}, {200, 40, 8, 1}, {1, 1, 5}, 19904, 16128},
      {1020, {17, 3, 5, 4}, {60, 20, 4, 1}, {1, 1, 3}, 18112, 16992},
      {4116, {7, 3, 7, 7, 4}, {588, 196, 28, 4, 1}, {1, 1, 1, 7}, 78912, 65984},
      {267, {3, 89}, {89, 1}, {1}, 0, 0},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.n);
    VrxDftSpec<double> spec = searched<double>(expected.n);
    const std::int64_t bytes = vrx_dft_plan_factors(&spec, expected.n, reference_rules<double>());
    EXPECT_EQ(radices(spec), expected.radices);
    for (int i = 0; i <= spec.plan.last_stage + 1; ++i) {
      EXPECT_EQ(spec.plan.stages[i].remaining, expected.remaining[i]);
      if (i <= spec.plan.last_stage) EXPECT_EQ(spec.plan.stages[i].per_block, expected.blocks[i]);
    }
    if (expected.table_bytes) {
      EXPECT_EQ(bytes, expected.table_bytes);
      EXPECT_EQ(spec.work_bytes, expected.work_bytes);
    }
  }
  VrxDftSpec<float> single = searched<float>(960);
  vrx_dft_plan_factors(&single, 960, reference_rules<float>());
  EXPECT_EQ(single.plan.stages[1].per_block, 5);
  EXPECT_EQ(single.plan.stages[2].per_block, 20);
}

TEST(Plans, TheBuilderFillsTheRoomThePlannerCounts) {
  for (const int n : {18, 36, 194, 267, 960, 1020, 4116, 16 * 3 * 17 * 17}) {
    SCOPED_TRACE(n);
    Planned<double> planned(n);
    EXPECT_LE(planned.built_bytes, planned.planned_bytes);
  }
  Planned<double> planned(960);
  const std::uint32_t* list = planned.spec->plan.gather_index;
  EXPECT_EQ(std::vector<std::uint32_t>(list, list + 4), (std::vector<std::uint32_t>{0, 5, 10, 15}));

  // Length 18, radix 3 over 6 columns: pairs of columns, rows 1 and 2, copies of the master table.
  Planned<double> eighteen(18);
  const Master<double> master(18);
  const auto* table = static_cast<const double*>(eighteen.spec->plan.stages[0].twiddles);
  EXPECT_EQ(table[8 + 0], master.get()[2 * 2]);      // re W(1, 2)
  EXPECT_EQ(table[8 + 1], master.get()[2 * 3]);      // re W(1, 3)
  EXPECT_EQ(table[8 + 2], master.get()[2 * 2 + 1]);  // im W(1, 2)
  EXPECT_EQ(table[8 + 4], master.get()[2 * 4]);      // re W(2, 2)

  // Equal generic radices share one table, even with another radix between them.
  Planned<double> shared(16 * 3 * 17 * 17);
  EXPECT_EQ(radices(*shared.spec), (std::vector<int>{17, 3, 17, 16}));
  EXPECT_EQ(shared.spec->plan.stages[0].generic_table, shared.spec->plan.stages[2].generic_table);
}

// AVX-512 interleaved plans lay the twiddles of radices up to 16 in groups of four columns: row t
// of column j at (j div 4) 4 (r - 1) + 4 (t - 1) + j mod 4, over m rounded up to 4 columns and r
// rows, zero wherever no twiddle goes.
TEST(ExtendedPlans, LayTheirTwiddlesByFourColumns) {
  VrxPlanRules rules = extended_rules<double>();
  rules.interleaved = true;
  for (const int n : {35, 448}) {
    Planned<double> planned(n, rules);
    const Master<double> master(n);
    const VrxFactorPlan& plan = planned.spec->plan;
    for (int i = 0; i <= plan.last_stage; ++i) {
      const VrxFactorStage& stage = plan.stages[i];
      const int r = stage.radix, m = stage.remaining, M = (m + 3) / 4 * 4;
      SCOPED_TRACE(testing::Message() << n << " " << r << " " << m);
      std::vector<double> expected(2 * M * r);
      for (int j = 0; j < m; ++j) {
        for (int t = 1; t < r; ++t) {
          const int at = j / 4 * 4 * (r - 1) + 4 * (t - 1) + j % 4;
          const std::int64_t e = std::int64_t{t} * j * stage.product;
          expected[2 * at] = master.get()[2 * e];
          expected[2 * at + 1] = master.get()[2 * e + 1];
        }
      }
      const auto* table = static_cast<const double*>(stage.twiddles);
      EXPECT_TRUE(same_bits(std::vector<double>(table, table + 2 * M * r), expected));
    }
  }
}

// The radices that a storage's plan starts from under the AVX-512 rules; empty without a plan.
template <class T>
std::vector<int> extended_radices(VrxStorage storage, int n) {
  const bool odd_real = storage == VrxStorage::real && n % 2 == 1;
  VrxDftSpec<T> spec{};
  if (!choose_radices(&spec, storage, n, extended_rules<T>(storage, odd_real))) return {};
  return radices(spec);
}

TEST(ExtendedPlans, StartFromPresetsAndMergeNines) {
  struct Case {
    int n;
    std::vector<int> complex, split, real;
  };
  const std::vector<Case> cases = {
      {24, {3, 8}, {2, 4, 3}, {}},
      {27, {9, 3}, {3, 3, 3}, {3, 3, 3}},
      {45, {9, 5}, {3, 3, 5}, {3, 3, 5}},
      {72, {2, 4, 9}, {2, 4, 3, 3}, {6, 6}},
      {81, {9, 9}, {3, 3, 3, 3}, {3, 3, 3, 3}},
      {162, {6, 3, 9}, {6, 3, 3, 3}, {9, 9}},
      {243, {9, 9, 3}, {3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}},
      {4116, {7, 7, 12, 7}, {4, 3, 7, 7, 7}, {6, 7, 7, 7}},
      {8232, {2, 4, 3, 7, 7, 7}, {2, 4, 3, 7, 7, 7}, {7, 7, 12, 7}},
      {36, {6, 6}, {4, 3, 3}, {6, 3}},
      {79, {}, {}, {}},
      {158, {2, 79}, {2, 79}, {}},
      {237, {}, {}, {}},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.n);
    EXPECT_EQ(extended_radices<double>(VrxStorage::complex, expected.n), expected.complex);
    EXPECT_EQ(extended_radices<double>(VrxStorage::split, expected.n), expected.split);
    // Real lengths of 24 points or fewer take the codelets of half of theirs.
    if (expected.n > 32) {
      EXPECT_EQ(extended_radices<double>(VrxStorage::real, expected.n), expected.real);
    }
    if (expected.n % 79 == 0) {
      EXPECT_EQ(extended_radices<float>(VrxStorage::complex, expected.n), std::vector<int>{});
    } else {
      EXPECT_EQ(extended_radices<float>(VrxStorage::complex, expected.n), expected.complex);
    }
  }
  // Three presets of their own in single precision.
  EXPECT_EQ(extended_radices<float>(VrxStorage::complex, 250), (std::vector<int>{5, 10, 5}));
  EXPECT_EQ(extended_radices<double>(VrxStorage::complex, 250), (std::vector<int>{10, 5, 5}));
  EXPECT_EQ(extended_radices<float>(VrxStorage::complex, 288), (std::vector<int>{6, 3, 16}));
  EXPECT_EQ(extended_radices<float>(VrxStorage::complex, 480), (std::vector<int>{6, 10, 8}));

  // The reference rules know neither presets nor nines.
  bool found;
  EXPECT_EQ(radices(searched<double>(81, &found)), (std::vector<int>{3, 3, 3, 3}));
  EXPECT_EQ(radices(searched<double>(237, &found)), (std::vector<int>{3, 79}));
}

TEST(ExtendedPlans, PresetsMultiplyOutToTheirLengths) {
  for (const bool single : {false, true}) {
    int count = 0;
    for (int n = 1; n <= 5000; ++n) {
      VrxDftSpec<double> spec{};
      VrxDftSpec<float> single_spec{};
      spec.kind = kind_id<double>(VrxStorage::complex);
      single_spec.kind = kind_id<float>(VrxStorage::complex);
      const bool preset =
          single ? vrx_dft_preset_factors(&single_spec, n) : vrx_dft_preset_factors(&spec, n);
      if (!preset) continue;
      ++count;
      const std::vector<int> list = single ? radices(single_spec) : radices(spec);
      int product = 1;
      for (const int radix : list) product *= radix;
      EXPECT_EQ(product, n);
      EXPECT_TRUE(list.size() >= 2 && list.size() <= 4) << n;
    }
    EXPECT_EQ(count, 72);
  }
}

TEST(ExtendedPlans, SwapOnlyLargeFirstRadicesAndBlockByTwoThousand) {
  auto ordered = [](const VrxPlanRules& rules, const std::vector<int>& list) {
    VrxDftSpec<double> spec{};
    int n = 1;
    for (std::size_t i = 0; i < list.size(); ++i) {
      spec.plan.stages[i].radix = list[i];
      n *= list[i];
    }
    spec.plan.last_stage = static_cast<int>(list.size()) - 2;
    vrx_dft_plan_factors(&spec, n, rules);
    std::vector<int> blocks;
    for (int i = 0; i <= spec.plan.last_stage; ++i) blocks.push_back(spec.plan.stages[i].per_block);
    return std::pair{radices(spec), blocks};
  };
  struct Case {
    std::vector<int> in, extended, reference;
  };
  const std::vector<Case> cases = {
      {{4, 4, 4, 7}, {7, 4, 16}, {7, 4, 16}},
      {{2, 4, 5, 5}, {5, 5, 8}, {5, 5, 8}},
      {{6, 3}, {6, 3}, {3, 6}},
      {{6, 11}, {11, 6}, {11, 6}},
      {{4, 7}, {4, 7}, {7, 4}},
      {{16, 17}, {16, 17}, {17, 16}},
      {{16, 13}, {16, 13}, {13, 16}},
      {{2, 9, 9, 9}, {2, 9, 9, 9}, {9, 9, 9, 2}},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.in.size() + 10 * expected.in[0]);
    EXPECT_EQ(ordered(extended_rules<double>(), expected.in).first, expected.extended);
    EXPECT_EQ(ordered(reference_rules<double>(), expected.in).first, expected.reference);
    // Split plans keep the reference order.
    EXPECT_EQ(ordered(extended_rules<double>(VrxStorage::split), expected.in).first,
              expected.reference);
  }
  // 3 5 7 11: sub-lengths 1155, 385 and 77 form one block within 2000 points, two within 500.
  EXPECT_EQ(ordered(extended_rules<double>(), {3, 5, 7, 11}).second, (std::vector<int>{1, 3, 15}));
  EXPECT_EQ(ordered(reference_rules<double>(), {3, 5, 7, 11}).second, (std::vector<int>{1, 1, 5}));
  EXPECT_EQ(ordered(extended_rules<double>(), {3, 5, 7, 11, 13}).second,
            (std::vector<int>{1, 1, 1, 7}));
}

template <class T>
bool has_every_interleaved_stage(const primitives::VrxExtendedTwiddled<T>& stages) {
  for (int radix = 2; radix < primitives::vrx_extended_radices; ++radix) {
    if (!stages.stages[0][radix] || !stages.stages[1][radix]) return false;
  }
  return true;
}

template <class T>
class Drivers : public testing::Test {};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Drivers, Precisions);

TYPED_TEST(Drivers, MatchTheReferenceInEveryEndAndDirection) {
  using T = TypeParam;
  // The reference's own kernels and its generic ones, the running variant's, and the running
  // variant's with the AVX-512 stages on interleaved values.
  for (const std::string source : {"own", "generic", "variant", "interleaved"}) {
    VrxStageKernels<T> kernels = source == "own" || source == "generic"
                                     ? reference_stage_kernels<T>(source == "own")
                                     : *vrx_kernels<T>.get()->stages;
    if (source == "interleaved") {
      kernels.interleaved = primitives::vrx_extended_twiddled<T>.get();
      if (!has_every_interleaved_stage(*kernels.interleaved)) continue;
    }
    for (const bool extended : {false, true}) {
      VrxPlanRules rules = extended ? extended_rules<T>() : reference_rules<T>();
      rules.interleaved = kernels.interleaved != nullptr;
      // The running variant's radix tables, with the matrix that its generic first stages read.
      const bool own = source == "variant" || source == "interleaved";
      rules.radix_matrix = own && vrx_kernels<T>.get()->radix_matrix;
      // 1292 and 2584 take the backward split recursion through the kernels of the split layout;
      // 28, 272 and 1458 keep an even radix as a twiddled stage in the AVX-512 order, and 1500 is
      // one block there. 1001 runs its stages over groups of one block, 2001 recurses straight
      // into its last stage, and 2021, one twiddled stage above the bound, does not recurse; the
      // five parts of 6000 share their first stages.
      for (const int n :
           {18,  24,  28,   36,   38,   45,   81,   100,  194,  243,  267,  272,  500,
            504, 960, 1001, 1020, 1292, 1458, 1500, 2000, 2001, 2021, 2584, 4116, 6000}) {
        SCOPED_TRACE(testing::Message() << n << " " << source << (extended ? " extended" : ""));
        VrxDftSpec<T> chosen{};
        if (!choose_radices(&chosen, VrxStorage::complex, n, rules)) continue;
        Planned<T> planned(n, rules);
        const std::vector<T> x = random_values<T>(2 * n, n);
        std::vector<std::byte> buffer(planned.spec->work_bytes);
        std::byte* work = align64(buffer.data());
        for (const VrxDirection direction : {VrxDirection::forward, VrxDirection::backward}) {
          const Signal expected = reference_dft(interleaved_signal(x.data(), n),
                                                direction == VrxDirection::forward ? -1 : 1);
          const double tolerance = plan_tolerance<T>(planned.spec->plan, n, rules.radix_matrix);
          std::vector<T> out(2 * n);
          vrx_dft_factor_c2c(kernels, direction, *planned.spec, x.data(), out.data(), work);
          EXPECT_LT(relative_error(interleaved_signal(out.data(), n), expected), tolerance);
          std::vector<T> in_place = x;
          vrx_dft_factor_c2c(kernels, direction, *planned.spec, in_place.data(), in_place.data(),
                             work);
          EXPECT_TRUE(same_bits(in_place, out));

          // Split plans keep the work layout.
          if (rules.interleaved) continue;
          std::vector<T> re(n), im(n);
          for (int k = 0; k < n; ++k) re[k] = x[2 * k], im[k] = x[2 * k + 1];
          vrx_dft_factor_split(kernels, direction, *planned.spec, re.data(), im.data(), re.data(),
                               im.data(), work);
          EXPECT_LT(relative_error(signal_of(re.data(), im.data(), n), expected), tolerance);
        }
      }
    }
  }
}

// The running variant's real kernels with the AVX-512 routing: radices 3 and 5 take the stages
// of their own, which read their twiddles by 64 bytes of columns.
template <class T>
struct OwnReal {
  static inline VrxKernels<T> base;
  static inline const VrxRealRadixCodelets<T>* codelets;

  static void first(const T* src, std::int32_t stride, T* dst, std::int32_t columns,
                    std::int32_t groups, const std::uint32_t* offsets, std::int32_t radix,
                    const void* table, T* scratch) {
    if (radix != 3 && radix != 5) {
      return base.real_first(src, stride, dst, columns, groups, offsets, radix, table, scratch);
    }
    codelets->first_fwd[radix == 5](src, stride, dst, columns, groups, offsets);
  }
  static void last(const T* src, std::int32_t stride, T* dst, std::int32_t columns,
                   std::int32_t groups, const std::uint32_t* offsets, std::int32_t radix,
                   const void* table, T* scratch) {
    if (radix != 3 && radix != 5) {
      return base.real_last(src, stride, dst, columns, groups, offsets, radix, table, scratch);
    }
    codelets->last_bwd[radix == 5](src, stride, dst, columns, groups, offsets);
  }
  static void forward(const T* src, T* dst, std::int32_t radix, std::int32_t m, std::int32_t groups,
                      const T* twiddles, const void* table, T* scratch) {
    if (radix != 3 && radix != 5) {
      return base.real_fwd_twiddled(src, dst, radix, m, groups, twiddles, table, scratch);
    }
    codelets->twiddled_fwd[radix == 5](src, dst, m, groups, twiddles);
  }
  static void inverse(const T* src, T* dst, std::int32_t radix, std::int32_t m, std::int32_t groups,
                      const T* twiddles, const void* table, T* scratch) {
    if (radix != 3 && radix != 5) {
      return base.real_inv_twiddled(src, dst, radix, m, groups, twiddles, table, scratch);
    }
    codelets->twiddled_bwd[radix == 5](src, dst, m, groups, twiddles);
  }

  static VrxKernels<T> kernels() {
    base = *vrx_kernels<T>.get();
    codelets = vrx_real_radix_codelets<T>.get();
    VrxKernels<T> routed = base;
    routed.real_first = first;
    routed.real_last = last;
    routed.real_fwd_twiddled = forward;
    routed.real_inv_twiddled = inverse;
    return routed;
  }
};

// The transforms of one direction by `kernels` have the bits of those by `reference`, out of place
// and in place.
void expect_bits_of(const VrxStageKernels<double>& reference,
                    const VrxStageKernels<double>& kernels, VrxDirection direction,
                    const VrxDftSpec<double>& spec, int n) {
  const std::vector<double> x = random_values<double>(2 * n, n);
  std::vector<std::byte> buffer(spec.work_bytes + 64);
  std::byte* work = align64(buffer.data());
  std::vector<double> expected(2 * n), out(2 * n);
  vrx_dft_factor_c2c(reference, direction, spec, x.data(), expected.data(), work);
  vrx_dft_factor_c2c(kernels, direction, spec, x.data(), out.data(), work);
  EXPECT_TRUE(same_bits(out, expected));
  std::vector<double> in_place = x;
  vrx_dft_factor_c2c(kernels, direction, spec, in_place.data(), in_place.data(), work);
  EXPECT_TRUE(same_bits(in_place, expected));
}

// The variant's stages with the work in quads of columns, where it has them, leave the bits of
// its stages over pairs: the same arithmetic, with the work between the stages laid out
// otherwise, in place and out of place, also in the block recursion and the shared first stages.
TEST(WorkLayouts, QuadsOfColumnsKeepTheBitsOfPairs) {
  const VrxStageKernels<double>& quads = *vrx_kernels<double>.get()->stages;
  if (!quads.first_in_quads[0][8]) GTEST_SKIP() << "the variant keeps its work in pairs";
  VrxStageKernels<double> pairs = quads;
  for (auto& radices : pairs.first_in_quads) std::ranges::fill(radices, nullptr);
  VrxPlanRules rules = reference_rules<double>();
  rules.radix_matrix = vrx_kernels<double>.get()->radix_matrix;
  // First radices 4, 8 and 16; 44 and 208 have a twiddled radix that only the pairs serve; 168's
  // first stage takes its seven interleaving entries as one run.
  for (const int n : {24, 44, 60, 100, 160, 168, 208, 480, 500, 504, 960, 1000, 2000, 4000, 6000}) {
    SCOPED_TRACE(n);
    const Planned<double> planned(n, rules);
    for (const VrxDirection direction : {VrxDirection::forward, VrxDirection::backward}) {
      expect_bits_of(pairs, quads, direction, *planned.spec, n);
    }
  }
}

// The two-stage plans whose stages run at once from registers, where the variant has them, leave
// the bits of the stages one after the other, in place and out of place. Of the two-stage plans in
// quads, only 24 (8 x 3) has its first pass in one vector; the others keep their stages apart.
TEST(WorkLayouts, StagesAtOnceKeepTheBitsOfStagesApart) {
  const VrxStageKernels<double>& at_once = *vrx_kernels<double>.get()->stages;
  VrxStageKernels<double> apart = at_once;
  for (auto& by_first : apart.first_and_last_in_quads) {
    for (auto& by_last : by_first) std::ranges::fill(by_last, nullptr);
  }
  VrxPlanRules rules = reference_rules<double>();
  rules.radix_matrix = vrx_kernels<double>.get()->radix_matrix;
  const bool quads = at_once.first_in_quads[0][8] != nullptr;
  for (const int n : {20, 24, 28, 40, 48, 56, 80, 112}) {
    SCOPED_TRACE(n);
    const Planned<double> planned(n, rules);
    for (const VrxDirection direction : {VrxDirection::forward, VrxDirection::backward}) {
      const bool taken = vrx_factor_first_and_last(at_once, direction, planned.spec->plan);
      EXPECT_EQ(taken, quads && n == 24);
      if (taken) expect_bits_of(apart, at_once, direction, *planned.spec, n);
    }
  }
}

// The routes of the records whose last stage in quads reads a copy of its twiddles in column quads
// leave the bits of the records' own routes, both directions, scaled or not, in place and out of
// place, on the call's own work or on the caller's from any address; without work to be had they
// fail and leave the data. The plans in quads have the copy, but for 24, whose stages run at once;
// lengths with codelets, powers of two, odd lengths and single precision have none.
TEST(WorkLayouts, LastTwiddlesInQuadsKeepTheBitsOfPairs) {
  const bool quads = vrx_kernels<double>.get()->stages->first_in_quads[0][8] != nullptr;
  struct Case {
    int n;
    bool copied;  // on a variant that keeps its work in quads
  };
  for (const Case c : std::vector<Case>{{60, true},
                                        {96, true},
                                        {168, true},
                                        {200, true},
                                        {1000, true},
                                        {4000, true},
                                        {6000, true},
                                        {16, false},
                                        {24, false},
                                        {44, false},
                                        {105, false},
                                        {1024, false}}) {
    for (const std::int32_t flag : {scale_none, scale_both}) {
      SCOPED_TRACE(testing::Message() << c.n << " scale flag " << flag);
      VrxDftSpec<double>* spec = nullptr;
      ASSERT_EQ(vrx_dft_create_c2c(&spec, c.n, flag, 0), VrxStatus::ok);
      const std::ptrdiff_t size = vrx_last_twiddles_in_quads_size(spec);
      EXPECT_EQ(size > 0, quads && c.copied);
      for (const bool forward : {true, false}) {
        VrxQuadsRoute<double>* const route = vrx_dft_route_c2c_quads(spec, forward);
        ASSERT_EQ(route != nullptr, size > 0);
        if (!route) continue;
        std::vector<double> table(size);
        vrx_last_twiddles_in_quads(spec, table.data());
        const std::vector<double> x = random_values<double>(2 * c.n, c.n + forward);
        std::vector<double> expected(2 * c.n), out(2 * c.n);
        const auto entry = forward ? vrx_dft_fwd_c2c<double> : vrx_dft_inv_c2c<double>;
        ASSERT_EQ(entry(x.data(), expected.data(), spec, nullptr), VrxStatus::ok);
        ASSERT_EQ(route(x.data(), out.data(), spec, nullptr, table.data()), VrxStatus::ok);
        EXPECT_TRUE(same_bits(out, expected));
        std::vector<double> in_place = x;
        ASSERT_EQ(route(in_place.data(), in_place.data(), spec, nullptr, table.data()),
                  VrxStatus::ok);
        EXPECT_TRUE(same_bits(in_place, expected));
        std::int32_t work_bytes = 0;
        ASSERT_EQ(vrx_dft_get_buffer_size_c2c(spec, &work_bytes), VrxStatus::ok);
        std::vector<std::byte> work(static_cast<std::size_t>(work_bytes) + 8);
        for (const bool same : {false, true}) {
          std::vector<double> on_work = same ? x : std::vector<double>(2 * c.n);
          ASSERT_EQ(route(same ? on_work.data() : x.data(), on_work.data(), spec, work.data() + 8,
                          table.data()),
                    VrxStatus::ok);
          EXPECT_TRUE(same_bits(on_work, expected)) << (same ? "in place" : "out of place");
        }
        const FailingAllocator refused = FailingAllocator::always();
        std::vector<double> kept = x;
        EXPECT_EQ(route(kept.data(), kept.data(), spec, nullptr, table.data()),
                  VrxStatus::no_memory);
        EXPECT_EQ(kept, x);
      }
      vrx_dft_free_c2c(spec);
    }
  }
  VrxDftSpec<float>* single = nullptr;
  ASSERT_EQ(vrx_dft_create_c2c(&single, 168, scale_none, 0), VrxStatus::ok);
  EXPECT_EQ(vrx_last_twiddles_in_quads_size(single), 0);
  EXPECT_EQ(vrx_dft_route_c2c_quads(single, true), nullptr);
  vrx_dft_free_c2c(single);
}

// A record's kept routes give its entries' bits in each direction, scaled or not, in place (on an
// unaligned buffer or none) and out of place. Where the routes read a copy of the last twiddles
// and the plan is three uncut stages (60, 96, 168, 200 where double works in quads), the holder
// keeps their kernel calls too, and they alone are the route exactly where that direction does
// not scale. The rows routes are those of vrx_dft_route_c2c_rows. A refused copy keeps nothing.
TEST(WorkLayouts, KeptRoutesGiveTheEntriesBits) {
  for (const int n : {16, 60, 96, 97, 168, 200, 1000}) {
    for (const std::int32_t flag : {scale_none, scale_forward, scale_inverse, scale_both}) {
      SCOPED_TRACE(testing::Message() << n << " scale flag " << flag);
      VrxDftSpec<double>* spec = nullptr;
      ASSERT_EQ(vrx_dft_create_c2c(&spec, n, flag, 0), VrxStatus::ok);
      VrxKeptRoutes kept{};
      ASSERT_EQ(vrx_dft_keep_routes_c2c(spec, &kept), VrxStatus::ok);
      const bool copied = vrx_last_twiddles_in_quads_size(spec) > 0;
      EXPECT_EQ(kept.last_twiddles != nullptr, copied);
      std::int32_t work_bytes = 0;
      ASSERT_EQ(vrx_dft_get_buffer_size_c2c(spec, &work_bytes), VrxStatus::ok);
      std::vector<std::byte> work(static_cast<std::size_t>(work_bytes) + 8);
      for (const bool forward : {true, false}) {
        const bool program = vrx_kept_program<double>(kept, forward).first != nullptr;
        EXPECT_EQ(program, copied && spec->plan.last_stage == 1);
        const bool scales = (forward ? spec->fwd_scaled : spec->inv_scaled) != 0;
        EXPECT_EQ(vrx_kept_program_alone(kept, spec, forward) != nullptr, program && !scales);
        EXPECT_EQ(reinterpret_cast<VrxComplexRowsRoute<double>*>(kept.rows[forward]),
                  vrx_dft_route_c2c_rows(spec, forward));
        const std::vector<double> x = random_values<double>(2 * n, n + forward);
        std::vector<double> expected(2 * n);
        const auto entry = forward ? vrx_dft_fwd_c2c<double> : vrx_dft_inv_c2c<double>;
        ASSERT_EQ(entry(x.data(), expected.data(), spec, nullptr), VrxStatus::ok);
        for (const bool in_place : {false, true}) {
          for (std::byte* const buffer : {static_cast<std::byte*>(nullptr), work.data() + 8}) {
            std::vector<double> out = in_place ? x : std::vector<double>(2 * n, 7.0);
            ASSERT_EQ(vrx_dft_kept_route(kept, forward, in_place ? out.data() : x.data(),
                                         out.data(), spec, buffer),
                      VrxStatus::ok);
            EXPECT_TRUE(same_bits(out, expected))
                << (in_place ? "in place" : "out of place") << (buffer ? " on a buffer" : "");
          }
        }
      }
      vrx_dft_release_routes(&kept);
      EXPECT_EQ(kept.last_twiddles, nullptr);
      EXPECT_EQ(kept.routes[1], nullptr);
      {
        const FailingAllocator refused = FailingAllocator::always();
        EXPECT_EQ(vrx_dft_keep_routes_c2c(spec, &kept),
                  copied ? VrxStatus::no_memory : VrxStatus::ok);
      }
      if (copied) {
        EXPECT_EQ(kept.last_twiddles, nullptr);
        EXPECT_EQ(kept.routes[1], nullptr);
      }
      vrx_dft_release_routes(&kept);
      vrx_dft_free_c2c(spec);
    }
  }
}

template <class T>
class ExtendedRealPlans : public testing::Test {};
TYPED_TEST_SUITE(ExtendedRealPlans, Precisions);

// Odd real plans in blocks of 2000 points: 1155 runs as one block there, 2415 and 15015 recurse;
// 1125 and 2187 run stages of 3 and 5 over every count of groups; 323 is one generic stage over a
// generic first pass; 1001 has an odd count of stages, so in place its first pass moves to the
// second array of the buffer.
TYPED_TEST(ExtendedRealPlans, RunOddLengthsInTheirBlocks) {
  using T = TypeParam;
  for (const bool extended : {false, true}) {
    // AVX-512's own kernels read the twiddles of radices 3 and 5 in groups, as its plans lay them.
    if (!extended && vrx_kernels<T>.get()->extended_plans) continue;
    const VrxKernels<T> kernels = extended ? OwnReal<T>::kernels() : *vrx_kernels<T>.get();
    const VrxPlanRules rules = extended ? extended_rules<T>(VrxStorage::real, true)
                                        : reference_rules<T>(VrxStorage::real, true);
    for (const int n : {45, 323, 1001, 1125, 1155, 1859, 2187, 2415, 15015}) {
      SCOPED_TRACE(testing::Message() << n << (extended ? " extended" : ""));
      Planned<T> planned(n, rules, true);
      EXPECT_LE(planned.built_bytes, planned.planned_bytes);
      const std::vector<T> x = random_values<T>(n, n);
      std::vector<std::byte> bytes(planned.spec->work_bytes);
      auto* buffer = reinterpret_cast<T*>(align64(bytes.data()));
      std::vector<T> perm(n), back(n);
      vrx_dft_factor_fwd_r2c(kernels, *planned.spec, x.data(), perm.data(), buffer);
      const Signal spectrum = reference_dft(signal_of<T>(x.data(), nullptr, n), -1);
      Signal actual(n);
      actual[0] = perm[0];
      for (int k = 1; k <= (n - 1) / 2; ++k) {
        actual[k] = {perm[2 * k - 1], perm[2 * k]};
        actual[n - k] = std::conj(actual[k]);
      }
      EXPECT_LT(relative_error(actual, spectrum), transform_tolerance<T>(3, n));
      vrx_dft_factor_inv_c2r(kernels, *planned.spec, perm.data(), back.data(), buffer);
      Signal scaled = signal_of<T>(x.data(), nullptr, n);
      for (Exact& value : scaled) value *= n;
      EXPECT_LT(relative_error(signal_of<T>(back.data(), nullptr, n), scaled),
                transform_tolerance<T>(6, n));

      std::vector<T> in_place = x;
      vrx_dft_factor_fwd_r2c(kernels, *planned.spec, in_place.data(), in_place.data(), buffer);
      EXPECT_TRUE(same_bits(in_place, perm));
      vrx_dft_factor_inv_c2r(kernels, *planned.spec, in_place.data(), in_place.data(), buffer);
      EXPECT_TRUE(same_bits(in_place, back));
    }
  }
}

TEST(Plans, ConvolutionLengthsAreSmooth) {
  const std::vector<std::pair<int, int>> cases = {{2, 128},      {64, 128},    {65, 144},
                                                  {97, 200},     {100, 200},   {4096, 8192},
                                                  {4097, 16384}, {8193, 32768}};
  for (const auto& [n, L] : cases) EXPECT_EQ(vrx_bluestein_length(n), L) << n;
}

// A record with only Bluestein's plan of n; the length-L record takes whatever route it has.
template <class T>
class Convolution {
 public:
  explicit Convolution(int n) : master_(n) {
    std::memset(static_cast<void*>(&scratch_), 0, sizeof scratch_);
    std::int64_t spec_bytes, init_bytes, buffer_bytes;
    EXPECT_EQ(vrx_bluestein_get_size(&scratch_, n, n, &spec_bytes, &init_bytes, &buffer_bytes),
              VrxStatus::ok);
    memory_.resize(a64(sizeof(VrxDftSpec<T>)) + spec_bytes + 64);
    init_.resize(init_bytes + 64);
    work_.resize(buffer_bytes + 64);
    spec = reinterpret_cast<VrxDftSpec<T>*>(align64(memory_.data()));
    std::memset(static_cast<void*>(spec), 0, sizeof *spec);
    spec->length = n;
    EXPECT_EQ(vrx_bluestein_init(spec, n, master_.get(), n, reinterpret_cast<std::byte*>(spec + 1),
                                 init_.data()),
              VrxStatus::ok);
    // The query counts the slack of the length-L record's own buffer, which the record's figure
    // leaves out: 64 bytes more whenever that record needs a buffer.
    const std::int32_t sub_work = spec->bluestein_spec->work_bytes;
    EXPECT_EQ(scratch_.work_bytes, spec->work_bytes + (sub_work > 0 ? 64 : 0));
  }
  T* work() { return reinterpret_cast<T*>(align64(work_.data())); }

  VrxDftSpec<T>* spec;

 private:
  Master<T> master_;
  VrxDftSpec<T> scratch_;
  std::vector<std::byte> memory_, init_, work_;
};

TYPED_TEST(Drivers, ConvolutionsMatchTheReference) {
  using T = TypeParam;
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  for (const int n : {3, 53, 97, 98, 291}) {
    SCOPED_TRACE(n);
    Convolution<T> convolution(n);
    const double tolerance = transform_tolerance<T>(6, n);
    const std::vector<T> x = random_values<T>(2 * n, n);
    for (const int direction : {1, -1}) {
      const Signal expected = reference_dft(interleaved_signal(x.data(), n), -direction);
      std::vector<T> out = x;
      ASSERT_EQ(kernels.bluestein_c2c(*convolution.spec, out.data(), out.data(), n, direction,
                                      convolution.work()),
                VrxStatus::ok);
      EXPECT_LT(relative_error(interleaved_signal(out.data(), n), expected), tolerance);
      std::vector<T> re(n), im(n);
      for (int k = 0; k < n; ++k) re[k] = x[2 * k], im[k] = x[2 * k + 1];
      ASSERT_EQ(kernels.bluestein_split(*convolution.spec, re.data(), im.data(), re.data(),
                                        im.data(), direction, convolution.work()),
                VrxStatus::ok);
      EXPECT_LT(relative_error(signal_of(re.data(), im.data(), n), expected), tolerance);
    }
    // The real members, forward into the perm layout and back to n times the input.
    std::vector<T> real(x.begin(), x.begin() + n), perm(n), back(n);
    ASSERT_EQ(
        kernels.bluestein_r2c(*convolution.spec, real.data(), perm.data(), convolution.work()),
        VrxStatus::ok);
    const Signal spectrum = reference_dft(signal_of<T>(real.data(), nullptr, n), -1);
    EXPECT_NEAR(perm[0], static_cast<double>(spectrum[0].real()), 1e-3);
    ASSERT_EQ(
        kernels.bluestein_c2r(*convolution.spec, perm.data(), back.data(), convolution.work()),
        VrxStatus::ok);
    Signal scaled = signal_of<T>(real.data(), nullptr, n);
    for (Exact& value : scaled) value *= n;
    EXPECT_LT(relative_error(signal_of<T>(back.data(), nullptr, n), scaled), 2 * tolerance);
  }
  // The chirp is copied from the master table of 2n at the squares modulo 2n.
  Convolution<T> five(5);
  const Master<T> master(10);
  for (const int k : {0, 1, 2, 3, 4}) {
    EXPECT_EQ(five.spec->chirp[2 * k + 1], master.get()[2 * (k * k % 10) + 1]);
  }
}

}  // namespace
}  // namespace zor::test
