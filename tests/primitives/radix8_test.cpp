// The radix-8 in-cache transform against the long double reference, in place and out, and the
// layout of its twiddle tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "primitives/pow2/bands.h"
#include "primitives/pow2/fft_spec.h"
#include "primitives/spec.h"
#include "tests/primitives/radix8_probe.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace primitives;

int log2_of(std::uint64_t value) {
  int bits = 0;
  while (value > 1) value >>= 1, ++bits;
  return bits;
}

std::size_t reverse(std::size_t value, int bits) {
  std::size_t reversed = 0;
  for (int b = 0; b < bits; ++b) reversed |= ((value >> b) & 1) << (bits - 1 - b);
  return reversed;
}

// A record's tables for one order of a level: the bit-reversal table and the pass twiddles of
// `group` lanes, or the upper level's, from the static sine table up to order 10 and from the
// order's own above.
template <class T>
struct Tables {
  Tables(int order, int group, bool upper = false)
      : bitrev((std::size_t{1} << (order - 2)) + 1),
        sine(order > 10 ? (std::size_t{1} << order) / 4 + 1 : 0),
        twiddles(2 * (std::size_t{1} << order) + 64) {  // the lead assumes 16-float groups
    vrx_pow2_build_bitrev(order, bitrev.data());
    VrxSineSource<T> source{vrx_pow2_static_sine<T>(), 10};
    if (order > 10) source = {sine.data(), order}, vrx_pow2_build_sine(order, sine.data());
    if (upper) {
      vrx_pow2_build_upper_twiddles(order, source, sizeof(T) == 8 ? 4 : 8, twiddles.data());
    } else {
      vrx_pow2_build_pass_twiddles(order, source, log2_of(group), group, twiddles.data());
    }
  }
  std::vector<std::uint32_t> bitrev;
  std::vector<T> sine, twiddles;
};

// 2n values from a 64-byte boundary plus `offset` scalars.
template <class T>
struct Array {
  Array(std::size_t values, std::size_t offset) : storage(values + 64 / sizeof(T) + offset) {
    auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    data = reinterpret_cast<T*>((address + 63) / 64 * 64) + offset;
  }
  std::vector<T> storage;
  T* data;
};

template <class T>
class Radix8 : public testing::Test {
 protected:
  void SetUp() override {
    if (!probe().lower.interleaved[0]) GTEST_SKIP() << "vectors of fewer than four values";
  }
  static const Radix8Probe<T>& probe() { return *radix8_probe<T>.get(); }

  // Every order from `first` to `last` of a level against the reference, both ways. In place,
  // into an unaligned destination and from split arrays at odd offsets, each destination its own
  // source, give the same bits.
  static void check(const typename Radix8Probe<T>::Level& level, bool upper, int first, int last) {
    for (int order = first; order <= last; ++order) {
      SCOPED_TRACE(order);
      const std::size_t n = std::size_t{1} << order;
      const Tables<T> tables(order, probe().group, upper);
      const T* tw = tables.twiddles.data();
      const std::uint32_t* bitrev = tables.bitrev.data();
      const std::vector<T> x = random_values<T>(2 * n, order + 3);
      const Signal input = interleaved_signal(x.data(), n);
      Array<T> work(2 * n, 0);
      for (const bool forward : {true, false}) {
        auto* transform = level.interleaved[forward];
        Array<T> src(2 * n, 2), out(2 * n, 0), shifted(2 * n, 2), in_place(2 * n, 0);
        std::copy(x.begin(), x.end(), src.data);
        transform(src.data, out.data, order, tw, bitrev, work.data);
        EXPECT_TRUE(std::equal(x.begin(), x.end(), src.data));
        EXPECT_LT(
            relative_error(interleaved_signal(out.data, n), reference_dft(input, forward ? -1 : 1)),
            transform_tolerance<T>(2, n));
        const std::vector<T> expected(out.data, out.data + 2 * n);

        transform(src.data, shifted.data, order, tw, bitrev, work.data);
        EXPECT_TRUE(same_bits(std::vector<T>(shifted.data, shifted.data + 2 * n), expected));

        std::copy(x.begin(), x.end(), in_place.data);
        transform(in_place.data, in_place.data, order, tw, bitrev, work.data);
        EXPECT_TRUE(same_bits(std::vector<T>(in_place.data, in_place.data + 2 * n), expected));

        Array<T> re(n, 1), im(n, 3);
        for (std::size_t k = 0; k < n; ++k) re.data[k] = x[2 * k], im.data[k] = x[2 * k + 1];
        level.split[forward](re.data, im.data, re.data, im.data, order, tw, bitrev, work.data);
        std::vector<T> joined(2 * n);
        for (std::size_t k = 0; k < n; ++k) {
          joined[2 * k] = re.data[k], joined[2 * k + 1] = im.data[k];
        }
        EXPECT_TRUE(same_bits(joined, expected));

        if (!upper) continue;
        // The rows' form from bit-reversed values, in place and into an unaligned destination.
        Array<T> reversed(2 * n, 0), rows_out(2 * n, 2);
        for (std::size_t i = 0; i < n; ++i) {
          const std::size_t r = reverse(i, order);
          reversed.data[2 * i] = x[2 * r], reversed.data[2 * i + 1] = x[2 * r + 1];
        }
        probe().upper_rows[forward](reversed.data, rows_out.data, order, tw, nullptr, work.data);
        EXPECT_TRUE(same_bits(std::vector<T>(rows_out.data, rows_out.data + 2 * n), expected));
        probe().upper_rows[forward](reversed.data, reversed.data, order, tw, nullptr, work.data);
        EXPECT_TRUE(same_bits(std::vector<T>(reversed.data, reversed.data + 2 * n), expected));
      }
    }
  }
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Radix8, Precisions);

// The lower level: the first and last passes of both radices, with and without the radix-4 middle
// pass.
TYPED_TEST(Radix8, LowerLevelMatchesTheReference) {
  this->check(this->probe().lower, false, 7, sizeof(TypeParam) == 8 ? 15 : 16);
}

// The upper level at its own orders and at those of the large orders' rows: all radix 4, and
// radix 8 where the schedule has it, spans below a group, blocks and whole-array passes; and its
// rows' form from bit-reversed values gives the same bits.
TYPED_TEST(Radix8, UpperLevelMatchesTheReference) {
  this->check(this->probe().upper, true, sizeof(TypeParam) == 8 ? 14 : 15,
              sizeof(TypeParam) == 8 ? 17 : 18);
}

// The upper level's backward 8-point butterfly in single: three radix-2 stages, and the odd outputs
// as sqrt(1/2), one unit above the nearest float, fused with the sums and differences of the parts
// of o_1 and o_3 onto those of e_1 and e_3.
TEST(Radix8Upper, SingleBackwardEightFusesTheRootOntoTheSums) {
  auto* const eight = radix8_probe<float>->upper_eight[0];
  if (!eight) GTEST_SKIP() << "the variant does not fuse";
  const float h = 0x1.6a09e8p-1f;
  struct C {
    float re, im;
  };
  const auto add = [](C a, C b) { return C{a.re + b.re, a.im + b.im}; };
  const auto sub = [](C a, C b) { return C{a.re - b.re, a.im - b.im}; };
  const auto plus_i = [](C a, C b) { return C{a.re - b.im, a.im + b.re}; };   // a + i b
  const auto minus_i = [](C a, C b) { return C{a.re + b.im, a.im - b.re}; };  // a - i b
  for (int trial = 0; trial < 200; ++trial) {
    const std::vector<float> y = random_values<float>(16, trial + 1);
    C u[8];
    for (int p = 0; p < 8; ++p) u[p] = {y[2 * p], y[2 * p + 1]};
    const C s04 = add(u[0], u[1]), d04 = sub(u[0], u[1]), s26 = add(u[2], u[3]),
            d26 = sub(u[2], u[3]), s15 = add(u[4], u[5]), d15 = sub(u[4], u[5]),
            s37 = add(u[6], u[7]), d37 = sub(u[6], u[7]);
    const C e0 = add(s04, s26), e2 = sub(s04, s26), e1 = plus_i(d04, d26), e3 = minus_i(d04, d26);
    const C o0 = add(s15, s37), o2 = sub(s15, s37), o1 = plus_i(d15, d37), o3 = minus_i(d15, d37);
    const float o1_difference = o1.re - o1.im, o1_sum = o1.re + o1.im;
    const float o3_difference = o3.re - o3.im, o3_sum = o3.re + o3.im;
    const C expected[8] = {
        add(e0, o0),     {std::fma(h, o1_difference, e1.re), std::fma(h, o1_sum, e1.im)},
        plus_i(e2, o2),  {std::fma(-h, o3_sum, e3.re), std::fma(h, o3_difference, e3.im)},
        sub(e0, o0),     {std::fma(-h, o1_difference, e1.re), std::fma(-h, o1_sum, e1.im)},
        minus_i(e2, o2), {std::fma(h, o3_sum, e3.re), std::fma(-h, o3_difference, e3.im)},
    };
    std::vector<float> x(16), model(16);
    eight(y.data(), x.data());
    for (int t = 0; t < 8; ++t) model[2 * t] = expected[t].re, model[2 * t + 1] = expected[t].im;
    ASSERT_TRUE(same_bits(x, model)) << "trial " << trial;
  }
}

// The table of order 7 in double for eight lanes: a radix-4 pass of length 32 from the static
// table with stride 32, one group of cosines and negated sines; and at order 8 the radix-8
// segment of length 64 holds w^16 = -i for t = 4, j = 4.
TEST(Radix8Tables, HoldTheRootsByGroup) {
  const double* sine = vrx_pow2_static_sine<double>();
  const Tables<double> seven(7, 8);
  for (int e = 0; e < 8; ++e) {
    EXPECT_EQ(seven.twiddles[e], sine[256 - 32 * e]);
    EXPECT_EQ(seven.twiddles[8 + e], -sine[32 * e]);
  }
  EXPECT_TRUE(std::signbit(seven.twiddles[8]));
  const Tables<double> eight(8, 8);
  EXPECT_EQ(eight.twiddles[16 * 3 + 4], 0.0);
  EXPECT_FALSE(std::signbit(eight.twiddles[16 * 3 + 4]));
  EXPECT_EQ(eight.twiddles[16 * 3 + 8 + 4], -1.0);
  // Past three quarters of the turn: w^49 of t = 7, j = 7.
  const long double angle = 2 * 3.14159265358979323846L * 49 / 64;
  EXPECT_NEAR(eight.twiddles[16 * 6 + 7], std::cos(angle), 1e-16);
  EXPECT_NEAR(eight.twiddles[16 * 6 + 8 + 7], -std::sin(angle), 1e-16);
}

// A record whose complex order is within the plan's lower range carries the lower level's pass
// twiddles, for the complex, split and real kinds (the real one of its half-length order); above
// it up to the in-cache limit those of the upper level; and without the engine the radix-4 stage
// twiddles.
TEST(Radix8Tables, FillTheRecordsOfTheirOrders) {
  VrxPow2LargePlan plan = vrx_pow2_large_plan(17, 18, 5, 4, 22, 31, {{18, 4, 9}, {22, 8, 13}});
  plan.bands = vrx_pow2_bands(Variant::v1, false);
  const VrxPow2LargePlan radix4 = plan;
  plan.radix8_to = 15;
  plan.upper_chunk = 4;
  enum Form { lower, upper, stages };
  struct Case {
    VrxStorage storage;
    int order, complex_order;
    Form form;
  };
  for (const Case c :
       {Case{VrxStorage::complex, 7, 7, lower}, Case{VrxStorage::split, 11, 11, lower},
        Case{VrxStorage::real, 16, 15, lower}, Case{VrxStorage::complex, 16, 16, upper},
        Case{VrxStorage::real, 18, 17, upper}, Case{VrxStorage::split, 16, 16, stages}}) {
    SCOPED_TRACE(c.order);
    const VrxPow2LargePlan& used = c.form == stages ? radix4 : plan;
    std::int32_t spec_bytes, init_bytes, work_bytes;
    ASSERT_EQ(vrx_pow2_get_size<double>(int(c.storage), c.order, scale_none, &spec_bytes,
                                        &init_bytes, &work_bytes, used),
              VrxStatus::ok);
    std::vector<std::byte> memory(spec_bytes), init(init_bytes);
    void* slot = nullptr;
    ASSERT_EQ(vrx_pow2_init<double>(int(c.storage), &slot, c.order, scale_none, 0, memory.data(),
                                    init.data(), VrxPow2StageLayout{8, false}, used),
              VrxStatus::ok);
    const auto& spec = *static_cast<const VrxFftSpec<double>*>(slot);
    // The sine table that the init built, from the first 64-byte boundary of its buffer.
    const auto* built = reinterpret_cast<const double*>(
        (reinterpret_cast<std::uintptr_t>(init.data()) + 63) / 64 * 64);
    const VrxSineSource<double> source{c.order > 10 ? built : vrx_pow2_static_sine<double>(),
                                       c.order > 10 ? c.order : 10};
    std::vector<double> expected(std::size_t{2} << c.complex_order);
    if (c.form == lower) {
      vrx_pow2_build_pass_twiddles(c.complex_order, source, 3, 8, expected.data());
    } else if (c.form == upper) {
      vrx_pow2_build_upper_twiddles(c.complex_order, source, 4, expected.data());
    } else {
      expected.resize(vrx_pow2_stage_values(c.complex_order, {8, false}));
      vrx_pow2_build_stage_twiddles(c.complex_order, source, {8, false}, expected.data());
    }
    const std::vector<double> held(spec.stage_twiddles, spec.stage_twiddles + expected.size());
    EXPECT_TRUE(same_bits(held, expected));
    EXPECT_EQ(spec.work_bytes, 16 << c.complex_order);
  }
}

// A large order of the radix-8 engine: the rows' table is the upper level's of their order, and
// each of the level table's blocks of 32 columns holds a radix-8 pass of length 2^17 (448 doubles),
// one of 2^20 over 8 rows (3584) and the last radix-4 pass of 2^22 over 32 rows, w and w^2 only
// (4096).
TEST(Radix8LargeOrders, LevelsFollowTheCombine) {
  VrxPow2LargePlan plan = vrx_pow2_large_plan(17, 18, 5, 4, 22, 31, {{18, 4, 9}, {22, 8, 13}});
  plan.bands = vrx_pow2_bands(Variant::v1, false);
  plan.radix8_to = 15;
  plan.upper_chunk = 4;
  const int order = 22;
  std::int32_t spec_bytes, init_bytes, work_bytes;
  ASSERT_EQ(vrx_pow2_get_size<double>(int(VrxStorage::complex), order, scale_none, &spec_bytes,
                                      &init_bytes, &work_bytes, plan),
            VrxStatus::ok);
  std::vector<std::byte> memory(spec_bytes), init(init_bytes);
  void* slot = nullptr;
  ASSERT_EQ(vrx_pow2_init<double>(int(VrxStorage::complex), &slot, order, scale_none, 0,
                                  memory.data(), init.data(), {8, false}, plan),
            VrxStatus::ok);
  const auto& spec = *static_cast<const VrxFftSpec<double>*>(slot);
  const auto* sine = reinterpret_cast<const double*>(
      (reinterpret_cast<std::uintptr_t>(init.data()) + 63) / 64 * 64);
  std::vector<double> rows(std::size_t{2} << 14);
  vrx_pow2_build_upper_twiddles(14, VrxSineSource<double>{sine, order}, 4, rows.data());
  EXPECT_TRUE(
      same_bits(std::vector<double>(spec.stage_twiddles, spec.stage_twiddles + rows.size()), rows));
  // w^(t j) of the length 2^bits at a double of the table: its cosine, and the negated sine 4 on.
  const double* table = spec.outer[0];
  const auto expect_root = [&](std::size_t at, long double t_j, int bits) {
    const long double angle = 2 * 3.14159265358979323846L * t_j / std::ldexp(1.0L, bits);
    EXPECT_NEAR(table[at], std::cos(angle), 4e-16) << at;
    EXPECT_NEAR(table[at + 4], -std::sin(angle), 4e-16) << at;
  };
  expect_root(8 + 2, 2 * 2, 17);              // t = 2, column 2
  expect_root(8128 + 6 * 8 + 1, 7 * 33, 17);  // block 1, t = 7, column 33
  expect_root(448 + 448, 16384, 20);          // row 1 of the second pass
  expect_root(448 + 3584 + 31 * 128 + 8 + 3, 2 * (31 * 16384 + 3), 22);  // last row, t = 2
}

}  // namespace
}  // namespace zor::test
