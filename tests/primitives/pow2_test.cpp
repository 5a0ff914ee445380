// The power-of-two route: every order of every kind through the entries, the records' sizes and
// statuses, and the bounds of the buffers that the size query announces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "primitives/codelets/tables.h"
#include "primitives/dft.h"
#include "primitives/kernels.h"
#include "primitives/memory.h"
#include "primitives/pow2/bands.h"
#include "primitives/pow2/fft_spec.h"
#include "service/dispatch.h"
#include "tests/primitives/avx512_route_probe.h"
#include "tests/primitives/pow2_large_model.h"
#include "tests/primitives/pow2_tone.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace primitives;

template <class T>
class Pow2 : public testing::Test {
 protected:
  static double tolerance(std::size_t n) { return transform_tolerance<T>(2, n); }
#ifdef ZOR_TEST_AVX512_ROUTE
  // AVX-512's engine and split in an AVX2 build: the tests take AVX-512's expectations.
  void SetUp() override {
    if (zor_serv_processor_variant() != Variant::v2) GTEST_SKIP() << "built for AVX2 only";
  }
  static const VrxFftRoutines<T>& routines() { return avx512_route<T>; }
  static Variant route() { return Variant::v1; }
#else
  static const VrxFftRoutines<T>& routines() { return *vrx_kernels<T>.get()->fft; }
  static Variant route() { return zor_serv_processor_variant(); }
#endif
  static VrxPow2Bands bands() { return vrx_pow2_bands(route(), sizeof(T) == 4); }
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2, Precisions);

// Orders on both sides of every threshold: the small orders, the static sine table, the blocks
// that are split into quarters, and the largest in-cache orders.
constexpr int largest_order = 19;

// A record of the power-of-two route in memory of exactly the announced sizes, each ending at an
// unmapped page, with a work buffer of the announced size that ends at one too.
template <class T>
struct Guarded {
  Guarded(const VrxFftRoutines<T>& fft, VrxStorage storage, int order, int flag = scale_none)
      : Guarded(fft, storage, order, flag, sizes(fft, storage, order, flag)) {}

  static VrxSizeQuery sizes(const VrxFftRoutines<T>& fft, VrxStorage storage, int order, int flag) {
    VrxSizeQuery query{};
    EXPECT_EQ(fft.get_size[int(storage)](order, flag, 0, &query.spec_bytes, &query.init_bytes,
                                         &query.work_bytes),
              VrxStatus::ok);
    return query;
  }
  Guarded(const VrxFftRoutines<T>& fft, VrxStorage storage, int order, int flag, VrxSizeQuery q)
      : memory(q.spec_bytes), init(std::max(q.init_bytes, 1)), work(std::max(q.work_bytes, 1)) {
    EXPECT_EQ(fft.init[int(storage)](&spec, order, flag, 0, memory.data(),
                                     q.init_bytes ? init.data() : nullptr),
              VrxStatus::ok);
    std::int32_t bytes = -1;
    EXPECT_EQ(fft.get_buffer_size[int(storage)](spec, &bytes), VrxStatus::ok);
    EXPECT_LE(bytes, q.work_bytes);
    if (q.work_bytes == 0) EXPECT_EQ(bytes, 0);
  }
  void* buffer() { return work.data(); }

  void* spec = nullptr;
  GuardedArray<std::byte> memory, init, work;
};

TYPED_TEST(Pow2, ComplexAndSplitMatchTheReference) {
  using T = TypeParam;
  for (int order = 0; order <= largest_order; ++order) {
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<T> x = random_values<T>(2 * n, order + 1);
    const Signal input = interleaved_signal(x.data(), n);
    Guarded<T> interleaved(this->routines(), VrxStorage::complex, order);
    Guarded<T> split(this->routines(), VrxStorage::split, order);
    for (const bool forward : {true, false}) {
      const Signal expected = reference_dft(input, forward ? -1 : 1);
      GuardedArray<T> out(2 * n, 1);
      ASSERT_EQ((forward ? this->routines().fwd_c2c : this->routines().inv_c2c)(
                    x.data(), out.data(), interleaved.spec, interleaved.buffer()),
                VrxStatus::ok);
      EXPECT_LT(relative_error(interleaved_signal(out.data(), n), expected), this->tolerance(n));

      std::vector<T> in_place = x;
      ASSERT_EQ((forward ? this->routines().fwd_c2c : this->routines().inv_c2c)(
                    in_place.data(), in_place.data(), interleaved.spec, nullptr),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(in_place, out.values()));

      std::vector<T> re(n), im(n);
      for (std::size_t k = 0; k < n; ++k) re[k] = x[2 * k], im[k] = x[2 * k + 1];
      ASSERT_EQ((forward ? this->routines().fwd_split : this->routines().inv_split)(
                    re.data(), im.data(), re.data(), im.data(), split.spec, split.buffer()),
                VrxStatus::ok);
      EXPECT_LT(relative_error(signal_of(re.data(), im.data(), n), expected), this->tolerance(n));
    }
  }
}

// The small orders are the whole-transform codelets', bit for bit, where the variant has them.
TYPED_TEST(Pow2, SmallOrdersRunTheCodelets) {
  using T = TypeParam;
  const VrxCdlFftTable<T>& codelets = *vrx_cdl_fft_table<T>;
  int compared = 0;
  for (int order = 0; order <= this->bands().small_complex; ++order) {
    if (order >= codelets.complex_orders || !codelets.complex_fwd[order]) continue;
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<T> x = random_values<T>(2 * n, order + 11);
    Guarded<T> record(this->routines(), VrxStorage::complex, order);
    std::vector<T> out(2 * n), expected(2 * n);
    ASSERT_EQ(this->routines().inv_c2c(x.data(), out.data(), record.spec, nullptr), VrxStatus::ok);
    codelets.complex_bwd[order](x.data(), expected.data());
    EXPECT_TRUE(same_bits(out, expected));
    ++compared;
  }
  for (int order = 0; order <= this->bands().small_real; ++order) {
    if (order >= codelets.real_orders || !codelets.real_fwd[order]) continue;
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<T> x = random_values<T>(n, order + 13);
    Guarded<T> record(this->routines(), VrxStorage::real, order, scale_forward);
    std::vector<T> out(n), expected(n);
    ASSERT_EQ(this->routines().fwd_r2c_perm(x.data(), out.data(), record.spec, nullptr),
              VrxStatus::ok);
    codelets.real_fwd_scaled[order](x.data(), expected.data(), T(1) / static_cast<T>(n));
    EXPECT_TRUE(same_bits(out, expected));
  }
  EXPECT_GE(compared, 6);
}

TYPED_TEST(Pow2, RealTransformsMatchTheReference) {
  using T = TypeParam;
  for (int order = 0; order <= largest_order + 1; ++order) {
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<T> x = random_values<T>(n, order + 7);
    Signal input;
    for (const T value : x) input.emplace_back(value, 0);
    const Signal expected = reference_dft(input, -1);
    Guarded<T> record(this->routines(), VrxStorage::real, order);

    GuardedArray<T> perm(n, 1);
    ASSERT_EQ(this->routines().fwd_r2c_perm(x.data(), perm.data(), record.spec, record.buffer()),
              VrxStatus::ok);
    Signal spectrum(n);
    spectrum[0] = perm[0];
    if (n > 1) spectrum[n / 2] = perm[1];
    for (std::size_t k = 1; k < n / 2; ++k) {
      spectrum[k] = {perm[2 * k], perm[2 * k + 1]};
      spectrum[n - k] = std::conj(spectrum[k]);
    }
    EXPECT_LT(relative_error(spectrum, expected), this->tolerance(n));
    std::vector<T> in_place = x;
    ASSERT_EQ(this->routines().fwd_r2c_perm(in_place.data(), in_place.data(), record.spec, nullptr),
              VrxStatus::ok);
    EXPECT_TRUE(same_bits(in_place, perm.values()));

    // Back from both layouts, unscaled: n x.
    Signal scaled_input = input;
    for (Exact& value : scaled_input) value *= static_cast<long double>(n);
    GuardedArray<T> back(n, 1);
    ASSERT_EQ(this->routines().inv_c2r_perm(perm.data(), back.data(), record.spec, record.buffer()),
              VrxStatus::ok);
    EXPECT_LT(relative_error(signal_of<T>(back.data(), nullptr, n), scaled_input),
              2 * this->tolerance(n));
    std::vector<T> pairs(n + 2);
    for (std::size_t k = 0; k <= n / 2; ++k) {
      pairs[2 * k] = static_cast<T>(spectrum[k].real());
      pairs[2 * k + 1] = static_cast<T>(spectrum[k].imag());
    }
    if (n == 1) pairs.resize(2);
    const std::vector<T> from_pairs_source = pairs;
    ASSERT_EQ(this->routines().inv_c2r_pairs(pairs.data(), pairs.data(), record.spec, nullptr),
              VrxStatus::ok);
    pairs.resize(n);
    EXPECT_TRUE(same_bits(pairs, back.values())) << "the pairs layout reads what perm holds";
    GuardedArray<T> from_pairs(n, 1);
    ASSERT_EQ(this->routines().inv_c2r_pairs(from_pairs_source.data(), from_pairs.data(),
                                             record.spec, nullptr),
              VrxStatus::ok);
    EXPECT_TRUE(same_bits(from_pairs.values(), back.values())) << "out of place";
  }
}

// Whether a record runs the large-order plan: only those carry level tables.
template <class T>
bool is_large(const void* spec) {
  return static_cast<const VrxFftSpec<T>*>(spec)->outer[0] != nullptr;
}

// The large orders of every variant's plan up to order 20, against the reference: the first large
// order, the change from the bit-reversal table to the pair list, the changes of the outer factor
// and the orders of two levels (SSE2), both directions, interleaved out of place and in place, and
// split storage with only the real parts in place.
TYPED_TEST(Pow2, LargeOrdersMatchTheReference) {
  using T = TypeParam;
  const auto& fft = this->routines();
  const Variant variant = this->route();
  const bool sse = variant == Variant::v4 || variant == Variant::v5 || variant == Variant::v6;
  int large_orders = 0;
  for (int order = 14; order <= 20; ++order) {
    Guarded<T> interleaved(fft, VrxStorage::complex, order);
    if (!is_large<T>(interleaved.spec)) continue;
    ++large_orders;
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<T> x = random_values<T>(2 * n, order + 3);
    const Signal input = interleaved_signal(x.data(), n);
    Guarded<T> split(fft, VrxStorage::split, order);
    for (const bool forward : {true, false}) {
      const Signal expected = reference_dft(input, forward ? -1 : 1);
      GuardedArray<T> out(2 * n);
      const GuardedArray<T> source(x);
      ASSERT_EQ((forward ? fft.fwd_c2c : fft.inv_c2c)(source.data(), out.data(), interleaved.spec,
                                                      interleaved.buffer()),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(source.values(), x)) << "the source is only read";
      EXPECT_LT(relative_error(interleaved_signal(out.data(), n), expected), this->tolerance(n));
      std::vector<T> in_place = x;
      ASSERT_EQ((forward ? fft.fwd_c2c : fft.inv_c2c)(in_place.data(), in_place.data(),
                                                      interleaved.spec, nullptr),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(in_place, out.values()));

      std::vector<T> re(n), im(n), im_out(n);
      for (std::size_t k = 0; k < n; ++k) re[k] = x[2 * k], im[k] = x[2 * k + 1];
      ASSERT_EQ((forward ? fft.fwd_split : fft.inv_split)(
                    re.data(), im.data(), re.data(), im_out.data(), split.spec, split.buffer()),
                VrxStatus::ok);
      EXPECT_LT(relative_error(signal_of(re.data(), im_out.data(), n), expected),
                this->tolerance(n));
      // The SSE rows run one network for both layouts, the odd orders' radix 8 included.
      if (sse) {
        std::vector<T> joined(2 * n);
        for (std::size_t k = 0; k < n; ++k) joined[2 * k] = re[k], joined[2 * k + 1] = im_out[k];
        EXPECT_TRUE(same_bits(joined, out.values()));
      }
    }
  }
  EXPECT_GE(large_orders, 2);
}

// The networks of the large orders, bit for bit against a scalar model, where the variant's rows
// and column passes fix their arithmetic: AVX's rows (the radix-8 first pass of odd rows scales
// the odd differences first; every product rounded), which are its in-cache transforms too, and
// AVX-512's, whose single rows round the cosine products and fuse their one radix-8 pass's
// sqrt(1/2), one unit above the nearest, whose double rows fuse the cosine products and round the
// eighth-root products, one unit below, and whose columns fuse the cosine products, the single
// radix-8 pass sqrt(1/2) too. Odd and even rows, the double rows of each schedule, both outer
// factors.
TYPED_TEST(Pow2, LargeOrdersFollowTheirNetworks) {
  using T = TypeParam;
  using namespace large_model;
  const auto& fft = this->routines();
  const Variant variant = this->route();
  const bool single = sizeof(T) == 4;
  Network<T> net{};
  std::vector<int> orders;
  bool radix8_columns = false;
  if (variant == Variant::v1) {
    radix8_columns = true;
    net.column_product = Product::cosine_fused;
    if constexpr (sizeof(T) == 4) {
      net.rows = Rows::avx512_single;
      net.row_product = Product::sine_fused;
      net.row_eighths = {0x1.6a09e8p-1f, true};
      net.column_eighths = {0x1.6a09e6p-1f, true};
      net.turn_root = 0x1.6a09e6p-1f;
      orders = {19, 20, 23};
    } else {
      net.rows = Rows::avx512_double;
      net.row_product = Product::cosine_fused;
      net.row_eighths = {0x1.6a09e667f3bccp-1, false};
      net.column_eighths = {0x1.6a09e667f3bcdp-1, false};
      net.turn_root = 0x1.6a09e667f3bcdp-1;
      orders = {18, 19, 21, 22};
    }
  } else if (variant == Variant::v3 && single) {
    net.rows = Rows::avx;
    net.row_product = net.column_product = Product::rounded;
    net.first_root = T(0x1.6a09e6p-1);
    net.turn_root = T(0x1.6a09e6p-1);
    orders = {7, 8, 11, 12, 13, 14, 17, 18, 19, 20};
  } else {
    GTEST_SKIP() << "no model of this variant's large orders";
  }
  for (const int order : orders) {
    SCOPED_TRACE(order);
    Guarded<T> interleaved(fft, VrxStorage::complex, order), split(fft, VrxStorage::split, order);
    const bool large = is_large<T>(interleaved.spec);
    EXPECT_EQ(large, order >= (single ? 19 : 18));
    net.outer = order >= (single ? 23 : 22) ? 8 : 4;  // A of AVX-512's and AVX's splits
    const std::size_t n = std::size_t{1} << order;
    const std::vector<T> x = random_values<T>(2 * n, order + 29);
    std::vector<C<T>> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = {x[2 * i], x[2 * i + 1]};
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(forward);
      net.forward = forward;
      const std::vector<C<T>> expected =
          large ? transform(values, order, net, radix8_columns) : in_cache(values, order, net);
      std::vector<T> want(2 * n), re(n), im(n), re_want(n), im_want(n);
      for (std::size_t k = 0; k < n; ++k) {
        want[2 * k] = expected[k].re, want[2 * k + 1] = expected[k].im;
        re[k] = x[2 * k], im[k] = x[2 * k + 1];
        re_want[k] = expected[k].re, im_want[k] = expected[k].im;
      }
      // Into a destination on a 64-byte boundary and one a value past it.
      std::vector<T> storage(2 * n + 32);
      T* const aligned =
          reinterpret_cast<T*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 63) / 64 * 64);
      for (T* out : {aligned, aligned + 2}) {
        ASSERT_EQ((forward ? fft.fwd_c2c : fft.inv_c2c)(x.data(), out, interleaved.spec,
                                                        interleaved.buffer()),
                  VrxStatus::ok);
        EXPECT_TRUE(same_bits(std::vector<T>(out, out + 2 * n), want));
      }
      ASSERT_EQ((forward ? fft.fwd_split : fft.inv_split)(re.data(), im.data(), re.data(),
                                                          im.data(), split.spec, split.buffer()),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(re, re_want));
      EXPECT_TRUE(same_bits(im, im_want));
    }
  }
}

// The bytes of the large orders' tables past the header and of their work buffers, by variant; a
// real order adds its two real tables of 8 KiB of fine twiddles and N/4F coarse ones.
TYPED_TEST(Pow2, LargeSizeQueriesFollowTheSplit) {
  using T = TypeParam;
  struct Case {
    Variant variant;
    int order;
    std::int64_t tables;
    std::int32_t work;
    bool real = false;  // with the real tables of two levels
  };
  const std::vector<Case> cases =
      sizeof(T) == 8
          ? std::vector<Case>{{Variant::v2, 18, 2361472, 262144},
                              {Variant::v2, 21, 18883712, 2097152},
                              {Variant::v2, 22, 33834112, 262144},
                              {Variant::v2, 27, 1078985856, 524288},
                              {Variant::v3, 18, 2361472, 262144},
                              {Variant::v4, 17, 1310848, 131072},
                              {Variant::v4, 27, 1078985856, 524288},
                              {Variant::v5, 17, 1212544, 32768},
                              {Variant::v6, 14, 163968, 16384},
                              {Variant::v6, 20, 8459392, 131072},
                              {Variant::v2, 19, 2386048, 262144, true}}
          : std::vector<Case>{
                {Variant::v2, 19, 2364032, 262144},  {Variant::v2, 22, 18882688, 2097152},
                {Variant::v2, 23, 33828992, 262144}, {Variant::v2, 27, 539365504, 262144},
                {Variant::v3, 19, 2364032, 262144},  {Variant::v2, 20, 2384512, 262144, true}};
  const std::int64_t header = a64(sizeof(VrxFftSpec<T>)) + 64;
  for (const Case& c : cases) {
    if (c.variant != this->route()) continue;
    SCOPED_TRACE(c.order);
    std::int32_t spec = 0, init = 0, work = 0;
    const auto storage = c.real ? VrxStorage::real : VrxStorage::complex;
    ASSERT_EQ(this->routines().get_size[int(storage)](c.order, scale_none, 0, &spec, &init, &work),
              VrxStatus::ok);
    EXPECT_EQ(spec, header + c.tables);
    EXPECT_EQ(work, c.work + 64);
    if (c.order <= 20) {
      Guarded<T> record(this->routines(), storage, c.order);
      std::int32_t bytes = 0;
      EXPECT_EQ(this->routines().get_buffer_size[int(storage)](record.spec, &bytes), VrxStatus::ok);
      EXPECT_EQ(bytes, c.work + 64);
    }
  }
}

// Past the orders of the reference: the outer factor of 2^8 and the copy before an interleaved
// reversal out of place, by analytic signals, into a misaligned destination; split storage with
// only the real parts in place.
TYPED_TEST(Pow2, LargerOrdersTransformATone) {
  using T = TypeParam;
  const auto& fft = this->routines();
  for (const int order : {22, 23}) {
    SCOPED_TRACE(order);
    const Tone<T> tone(order, false);
    const std::vector<T> x = tone.values();
    Guarded<T> record(fft, VrxStorage::complex, order);
    // Out of place into a destination one scalar off any vector boundary.
    std::vector<T> shifted(x.size() + 1), in_place = x;
    ASSERT_EQ(fft.fwd_c2c(x.data(), shifted.data() + 1, record.spec, record.buffer()),
              VrxStatus::ok);
    std::vector<T> out(shifted.begin() + 1, shifted.end());
    EXPECT_LT(tone.error(out), this->tolerance(tone.n));
    ASSERT_EQ(fft.fwd_c2c(in_place.data(), in_place.data(), record.spec, nullptr), VrxStatus::ok);
    EXPECT_TRUE(same_bits(in_place, out));

    Guarded<T> split(fft, VrxStorage::split, order);
    std::vector<T> re(tone.n), im(tone.n), im_out(tone.n);
    for (std::size_t k = 0; k < tone.n; ++k) re[k] = x[2 * k], im[k] = x[2 * k + 1];
    ASSERT_EQ(fft.fwd_split(re.data(), im.data(), re.data(), im_out.data(), split.spec, nullptr),
              VrxStatus::ok);
    for (std::size_t k = 0; k < tone.n; ++k) out[2 * k] = re[k], out[2 * k + 1] = im_out[k];
    EXPECT_LT(tone.error(out), this->tolerance(tone.n));
  }
}

// Large orders scale their rows before they combine them.
TYPED_TEST(Pow2, ScalingFollowsTheFlag) {
  using T = TypeParam;
  for (const int order : {3, 9, 12, 19}) {
    const std::size_t n = std::size_t{1} << order;
    const std::vector<T> x = random_values<T>(2 * n, 3);
    const Signal input = interleaved_signal(x.data(), n);
    struct Case {
      int flag;
      long double forward, inverse;
    };
    const long double root = 1 / std::sqrt(static_cast<long double>(n));
    for (const Case c : {Case{scale_forward, 1.0L / n, 1}, Case{scale_inverse, 1, 1.0L / n},
                         Case{scale_both, root, root}}) {
      SCOPED_TRACE(testing::Message() << "order " << order << " flag " << c.flag);
      Guarded<T> record(this->routines(), VrxStorage::complex, order, c.flag);
      std::vector<T> out(2 * n);
      ASSERT_EQ(this->routines().fwd_c2c(x.data(), out.data(), record.spec, nullptr),
                VrxStatus::ok);
      EXPECT_LT(
          relative_error(interleaved_signal(out.data(), n), reference_dft(input, -1, c.forward)),
          this->tolerance(n));
      ASSERT_EQ(this->routines().inv_c2c(x.data(), out.data(), record.spec, nullptr),
                VrxStatus::ok);
      EXPECT_LT(
          relative_error(interleaved_signal(out.data(), n), reference_dft(input, 1, c.inverse)),
          this->tolerance(n));
    }
  }
}

TYPED_TEST(Pow2, SizeQueriesAndInitsCheckInOrder) {
  using T = TypeParam;
  const auto& fft = this->routines();
  std::int32_t spec = 0, init = 0, work = 0;
  const int complex = int(VrxStorage::complex), real = int(VrxStorage::real);
  EXPECT_EQ(fft.get_size[complex](31, scale_none, 0, nullptr, &init, &work),
            VrxStatus::order_out_of_range);
  EXPECT_EQ(fft.get_size[complex](29, scale_none, 0, nullptr, &init, &work),
            VrxStatus::null_pointer);
  EXPECT_EQ(fft.get_size[complex](-1, scale_none, 0, &spec, &init, &work),
            VrxStatus::order_out_of_range);
  EXPECT_EQ(fft.get_size[complex](5, 3, 0, &spec, &init, &work), VrxStatus::bad_scale_flag);
  const VrxPow2Bands bands = this->bands();
  // Each kind's limit, queried or initialised directly: double 27, real 28, single 28 and 29;
  // AVX-512 takes no kind above 26 in double and 27 in single.
  for (const VrxStorage storage : {VrxStorage::complex, VrxStorage::split, VrxStorage::real}) {
    SCOPED_TRACE(int(storage));
    const bool is_real = storage == VrxStorage::real;
    const std::int32_t limit = is_real ? bands.limit_real : bands.limit_complex;
    const int kind = int(storage);
    EXPECT_EQ(fft.get_size[kind](limit, scale_none, 0, &spec, &init, &work), VrxStatus::ok);
    EXPECT_EQ(fft.get_size[kind](limit + 1, scale_none, 0, &spec, &init, &work),
              VrxStatus::order_out_of_range);
    void* slot = nullptr;
    EXPECT_EQ(fft.init[kind](&slot, limit, scale_none, 0, nullptr, nullptr),
              VrxStatus::null_pointer);
    EXPECT_EQ(fft.init[kind](&slot, limit + 1, scale_none, 0, nullptr, nullptr),
              VrxStatus::order_out_of_range);
  }

  // The small orders need nothing but the header; the static sine table serves up to order 10.
  ASSERT_EQ(fft.get_size[complex](bands.small_complex, scale_none, 0, &spec, &init, &work),
            VrxStatus::ok);
  EXPECT_EQ(spec, std::int32_t{sizeof(VrxFftSpec<T>)} + 64);
  EXPECT_EQ(init, 0);
  EXPECT_EQ(work, 0);
  ASSERT_EQ(fft.get_size[complex](10, scale_none, 0, &spec, &init, &work), VrxStatus::ok);
  EXPECT_EQ(init, 0);
  EXPECT_EQ(work, std::int32_t{2 * sizeof(T)} * 1024 + 64);
  // The computed sine table is N/4 + 1 values.
  ASSERT_EQ(fft.get_size[complex](11, scale_none, 0, &spec, &init, &work), VrxStatus::ok);
  EXPECT_EQ(init, sizeof(T) == 8 ? 4224 : 2176);

  std::vector<std::byte> memory(spec);
  void* slot = nullptr;
  EXPECT_EQ(fft.init[complex](nullptr, 11, scale_none, 0, memory.data(), nullptr),
            VrxStatus::null_pointer);
  EXPECT_EQ(fft.init[complex](&slot, bands.limit_complex + 1, scale_none, 0, nullptr, nullptr),
            VrxStatus::order_out_of_range);
  EXPECT_EQ(fft.init[complex](&slot, 11, scale_none, 0, memory.data(), nullptr),
            VrxStatus::null_pointer);
  EXPECT_EQ(fft.init[complex](&slot, 11, 3, 0, memory.data(), nullptr), VrxStatus::bad_scale_flag);
  EXPECT_EQ(slot, nullptr);
  const auto* header = align64(reinterpret_cast<const VrxFftSpec<T>*>(memory.data()));
  EXPECT_EQ(header->kind, VrxFftKind::none);

  ASSERT_EQ(fft.init[complex](&slot, 2, scale_both, 0, memory.data(), nullptr), VrxStatus::ok);
  EXPECT_EQ(static_cast<const VrxFftSpec<T>*>(slot)->scale, T(0.5));
  std::int32_t bytes = -1;
  EXPECT_EQ(fft.get_buffer_size[complex](slot, &bytes), VrxStatus::ok);
  EXPECT_EQ(bytes, 0);
  EXPECT_EQ(fft.get_buffer_size[real](slot, &bytes), VrxStatus::wrong_kind);
  std::vector<T> data(8);
  EXPECT_EQ(fft.fwd_r2c_perm(data.data(), data.data(), slot, nullptr), VrxStatus::wrong_kind);
  EXPECT_EQ(fft.fwd_c2c(nullptr, data.data(), slot, nullptr), VrxStatus::null_pointer);
  EXPECT_EQ(fft.fwd_c2c(data.data(), data.data(), nullptr, nullptr), VrxStatus::null_pointer);
}

// Each variant's bands: the last order of a kind without tables, the real ones with the real tables
// alone, and the first with complex tables, as each variant counts them. The counts are given for
// a header of 96 bytes (single 88), so 160 (152) bytes for a record without tables and 192 where
// the tables follow it from a 64-byte boundary; the header here is longer.
TYPED_TEST(Pow2, EachVariantCountsItsOwnBands) {
  using T = TypeParam;
  enum Family { avx512, avx, sse };
  struct Case {
    Family family;
    bool single;
    VrxStorage storage;
    int order;
    VrxSizeQuery sizes;
  };
  constexpr VrxStorage complex = VrxStorage::complex, real = VrxStorage::real;
  constexpr Case cases[] = {
      {avx512, false, complex, 6, {160, 0, 0}},
      {avx512, false, complex, 7, {2496, 0, 2112}},
      {avx512, false, complex, 11, {35136, 4224, 32832}},
      {avx512, false, real, 4, {160, 0, 0}},
      {avx512, false, real, 5, {448, 0, 0}},
      {avx512, false, real, 7, {1216, 0, 0}},
      {avx512, false, real, 8, {4544, 0, 2112}},
      {avx512, true, complex, 7, {152, 0, 0}},
      {avx512, true, complex, 8, {2624, 0, 2112}},
      {avx512, true, real, 5, {152, 0, 0}},
      {avx512, true, real, 6, {448, 0, 0}},
      {avx512, true, real, 8, {1216, 0, 0}},
      {avx512, true, real, 9, {4672, 0, 2112}},
      {avx, false, complex, 6, {160, 0, 0}},
      {avx, false, complex, 7, {2496, 0, 2112}},
      {avx, false, real, 4, {160, 0, 0}},
      {avx, false, real, 5, {448, 0, 0}},
      {avx, false, real, 7, {1216, 0, 0}},
      {avx, false, real, 8, {4544, 0, 2112}},
      {avx, true, complex, 6, {152, 0, 0}},
      {avx, true, complex, 7, {1472, 0, 1088}},
      {avx, true, complex, 11, {18752, 2176, 16448}},
      {avx, true, real, 4, {152, 0, 0}},
      {avx, true, real, 5, {320, 0, 0}},
      {avx, true, real, 7, {704, 0, 0}},
      {avx, true, real, 8, {2496, 0, 1088}},
      {sse, false, complex, 5, {160, 0, 0}},
      {sse, false, complex, 6, {1408, 0, 1088}},
      {sse, false, real, 5, {160, 0, 0}},
      {sse, false, real, 6, {704, 0, 0}},
      {sse, false, real, 7, {2432, 0, 1088}},
      {sse, true, complex, 5, {152, 0, 0}},
      {sse, true, complex, 6, {896, 0, 576}},
      {sse, true, real, 4, {152, 0, 0}},
      {sse, true, real, 5, {320, 0, 0}},
      {sse, true, real, 6, {448, 0, 0}},
      {sse, true, real, 7, {1408, 0, 576}},
  };
  const std::int32_t tables = std::int32_t(a64(sizeof(VrxFftSpec<T>))) + 64;
  const Variant v = this->route();
  const Family family = v == Variant::v1                       ? avx512
                        : v == Variant::v2 || v == Variant::v3 ? avx
                                                               : sse;
  for (const Case& c : cases) {
    if (c.family != family || c.single != (sizeof(T) == 4)) continue;
    SCOPED_TRACE(testing::Message() << (c.storage == real ? "real order " : "order ") << c.order);
    VrxSizeQuery sizes{};
    ASSERT_EQ(this->routines().get_size[int(c.storage)](c.order, scale_none, 0, &sizes.spec_bytes,
                                                        &sizes.init_bytes, &sizes.work_bytes),
              VrxStatus::ok);
    const std::int32_t bare = sizeof(T) == 4 ? 152 : 160;
    EXPECT_EQ(sizes.spec_bytes, c.sizes.spec_bytes == bare
                                    ? std::int32_t{sizeof(VrxFftSpec<T>)} + 64
                                    : c.sizes.spec_bytes - 192 + tables);
    EXPECT_EQ(sizes.init_bytes, c.sizes.init_bytes);
    EXPECT_EQ(sizes.work_bytes, c.sizes.work_bytes);
  }
}

// The transform from the residues modulo 4, which no entry calls, on records of both parities.
// The radix-8 engine's records carry no radix-4 stage table and refuse it.
TYPED_TEST(Pow2, QuartersMatchTheReference) {
  using T = TypeParam;
  const auto& fft = this->routines();
  if (this->route() == Variant::v1) {
    Guarded<T> radix8(fft, VrxStorage::complex, 12);
    std::vector<T> data(5 << 12);
    EXPECT_EQ(fft.fwd_quarters(data.data(), data.data(), radix8.spec, data.data()),
              VrxStatus::order_out_of_range);
    return;
  }
  for (const int order : {8, 9, 12}) {
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<T> x = random_values<T>(2 * n, order);
    const Signal input = interleaved_signal(x.data(), n);
    Guarded<T> interleaved(fft, VrxStorage::complex, order);
    Guarded<T> split(fft, VrxStorage::split, order);
    GuardedArray<std::byte> work(5 * n * sizeof(T) / 2 + n / 4 + 68);
    for (const bool forward : {true, false}) {
      const Signal expected = reference_dft(input, forward ? -1 : 1);
      std::vector<T> out = x;
      ASSERT_EQ((forward ? fft.fwd_quarters : fft.inv_quarters)(out.data(), out.data(),
                                                                interleaved.spec, work.data()),
                VrxStatus::ok);
      EXPECT_LT(relative_error(interleaved_signal(out.data(), n), expected), this->tolerance(n));
      std::vector<T> re(n), im(n);
      for (std::size_t k = 0; k < n; ++k) re[k] = x[2 * k], im[k] = x[2 * k + 1];
      ASSERT_EQ((forward ? fft.fwd_split_quarters : fft.inv_split_quarters)(
                    re.data(), im.data(), re.data(), im.data(), split.spec, work.data()),
                VrxStatus::ok);
      EXPECT_LT(relative_error(signal_of(re.data(), im.data(), n), expected), this->tolerance(n));
    }
  }
  // The SSE4.2 and SSSE3 single odd orders close with a radix-2 stage, so their quarters' tables
  // are built for the call: a refused block is reported.
  {
    Guarded<T> odd(fft, VrxStorage::complex, 9);
    std::vector<T> data(2 << 9);
    GuardedArray<std::byte> work(5 * 512 * sizeof(T) / 2 + 512 / 4 + 68);
    const FailingAllocator refusing = FailingAllocator::always();
    const VrxStatus status = fft.fwd_quarters(data.data(), data.data(), odd.spec, work.data());
    EXPECT_EQ(status, refusing.has_refused() ? VrxStatus::no_memory : VrxStatus::ok);
    EXPECT_EQ(refusing.outstanding(), 0);
  }
  Guarded<T> small(fft, VrxStorage::complex, 7);
  std::vector<T> data(256);
  EXPECT_EQ(fft.fwd_quarters(data.data(), data.data(), small.spec, data.data()),
            VrxStatus::order_out_of_range);
}

// The entries of the layer take the route for every power of two, and Bluestein's convolution runs
// on it.
TYPED_TEST(Pow2, EntriesTakeTheRoute) {
  using T = TypeParam;
  for (const int n : {32, 64, 128, 4096, 4099}) {
    SCOPED_TRACE(n);
    VrxDftSpec<T>* spec = nullptr;
    ASSERT_EQ(vrx_dft_create_c2c<T>(&spec, n, scale_none, 0), VrxStatus::ok);
    EXPECT_EQ(spec->is_pow2 != 0, (n & (n - 1)) == 0);
    const std::vector<T> x = random_values<T>(2 * n, 5);
    std::vector<T> out(2 * n);
    ASSERT_EQ(vrx_dft_fwd_c2c<T>(x.data(), out.data(), spec, nullptr), VrxStatus::ok);
    EXPECT_LT(relative_error(interleaved_signal(out.data(), n),
                             reference_dft(interleaved_signal(x.data(), n), -1)),
              2 * transform_tolerance<T>(3, n));
    EXPECT_EQ(vrx_dft_free_c2c<T>(spec), VrxStatus::ok);
  }
}

// The real entries of the layer, in the pairs layout both ways, with the inverse scaled.
TYPED_TEST(Pow2, RealEntriesTakeTheRoute) {
  using T = TypeParam;
  for (const int n : {64, 4096}) {
    SCOPED_TRACE(n);
    VrxDftSpec<T>* spec = nullptr;
    ASSERT_EQ(vrx_dft_create_r2c<T>(&spec, n, scale_inverse, 0), VrxStatus::ok);
    EXPECT_NE(spec->is_pow2, 0);
    const std::vector<T> x = random_values<T>(n, 9);
    std::vector<T> pairs(n + 2);
    ASSERT_EQ(vrx_dft_fwd_r2c_pairs<T>(x.data(), pairs.data(), spec, nullptr), VrxStatus::ok);
    const Signal expected = reference_dft(signal_of<T>(x.data(), nullptr, n), -1);
    const Signal half(expected.begin(), expected.begin() + n / 2 + 1);
    EXPECT_LT(relative_error(interleaved_signal(pairs.data(), n / 2 + 1), half),
              this->tolerance(n));
    std::vector<T> back(n);
    ASSERT_EQ(vrx_dft_inv_c2r_pairs<T>(pairs.data(), back.data(), spec, nullptr), VrxStatus::ok);
    EXPECT_LT(
        relative_error(signal_of<T>(back.data(), nullptr, n), signal_of<T>(x.data(), nullptr, n)),
        2 * this->tolerance(n));
    EXPECT_EQ(vrx_dft_free_r2c<T>(spec), VrxStatus::ok);
  }
}

}  // namespace
}  // namespace zor::test
