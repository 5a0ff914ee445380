#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "primitives/dft.h"
#include "primitives/kernels.h"
#include "primitives/memory.h"
#include "primitives/planner.h"
#include "tests/primitives/plan_tolerance.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using namespace primitives;

// A created record, released at the end of its scope.
template <class T>
class Record {
 public:
  Record(VrxStorage storage, int n, int flag = scale_none) : storage_(storage) {
    auto create = storage == VrxStorage::complex ? vrx_dft_create_c2c<T>
                  : storage == VrxStorage::split ? vrx_dft_create_split<T>
                                                 : vrx_dft_create_r2c<T>;
    status = create(&spec, n, flag, 0);
  }
  ~Record() {
    if (spec) {
      auto release = storage_ == VrxStorage::complex ? vrx_dft_free_c2c<T>
                     : storage_ == VrxStorage::split ? vrx_dft_free_split<T>
                                                     : vrx_dft_free_r2c<T>;
      EXPECT_EQ(release(spec), VrxStatus::ok);
    }
  }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  VrxDftSpec<T>* spec = nullptr;
  VrxStatus status;

 private:
  VrxStorage storage_;
};

// A caller's work buffer that starts off a 64-byte boundary.
class Buffer {
 public:
  explicit Buffer(std::int32_t bytes) : bytes_(bytes + 64) {}
  void* get() { return bytes_.data() + 8; }

 private:
  std::vector<std::byte> bytes_;
};

template <class T>
std::vector<T> parts_of(const Signal& signal) {
  std::vector<T> values;
  for (const Exact& value : signal) {
    values.push_back(static_cast<T>(value.real()));
    values.push_back(static_cast<T>(value.imag()));
  }
  return values;
}

// The whole spectrum of a real sequence from its perm layout.
template <class T>
Signal from_perm(const std::vector<T>& perm) {
  const std::size_t n = perm.size();
  Signal spectrum(n);
  spectrum[0] = perm[0];
  const std::size_t first = n % 2 ? 1 : 2;
  if (n % 2 == 0) spectrum[n / 2] = perm[1];
  for (std::size_t k = 1; k <= (n - 1) / 2; ++k) {
    spectrum[k] = {perm[first + 2 * (k - 1)], perm[first + 2 * (k - 1) + 1]};
    spectrum[n - k] = std::conj(spectrum[k]);
  }
  return spectrum;
}

template <class T>
std::vector<T> to_perm(const Signal& spectrum) {
  const std::size_t n = spectrum.size();
  std::vector<T> perm{static_cast<T>(spectrum[0].real())};
  if (n % 2 == 0 && n > 1) perm.push_back(static_cast<T>(spectrum[n / 2].real()));
  for (std::size_t k = 1; k <= (n - 1) / 2; ++k) {
    perm.push_back(static_cast<T>(spectrum[k].real()));
    perm.push_back(static_cast<T>(spectrum[k].imag()));
  }
  return perm;
}

Signal real_signal(const Signal& values) {
  Signal reals;
  for (const Exact& value : values) reals.emplace_back(value.real(), 0);
  return reals;
}

// Whether a record runs its length's own route: while a faster route is missing from a variant, the
// direct transform stands in above its bound, and its error grows with the square root of n.
template <class T>
bool own_route(const VrxDftSpec<T>& spec) {
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  const bool odd_real = spec.kind == kind_id<T>(VrxStorage::real) && spec.length % 2;
  const bool halved = spec.kind == kind_id<T>(VrxStorage::real) && spec.length % 2 == 0;
  const int m = halved ? spec.length / 2 : spec.length;
  return !spec.direct_table || m <= (odd_real ? kernels.direct_bound_real : kernels.direct_bound);
}

template <class T>
class Dft : public testing::Test {
 protected:
  // The error bound of the layer's transforms: 3 u sqrt(log2 n), twice that for the convolution.
  static double tolerance(int n) { return transform_tolerance<T>(3, n); }

  // The same for a record's own plan, on the stages that its plan runs first.
  static double tolerance(const VrxDftSpec<T>& spec, int n) {
    return spec.plan.plan_present ? plan_tolerance<T>(spec.plan, n) : tolerance(n);
  }
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Dft, Precisions);

// Lengths of every route, up to the convolution lengths of the largest primes; 158, 237 and the
// presets from 250 on plan differently on AVX-512; 338 takes twiddled stages of 13.
const int lengths[] = {1,   2,   3,   4,   5,   6,    7,    8,    9,    10,   11,   12,
                       13,  14,  15,  16,  17,  18,   19,   20,   21,   22,   23,   24,
                       25,  26,  27,  28,  29,  30,   31,   32,   45,   47,   53,   73,
                       79,  89,  97,  106, 158, 194,  212,  237,  250,  267,  288,  291,
                       338, 480, 500, 504, 960, 1020, 1292, 1458, 2000, 2584, 4097, 4116};

TYPED_TEST(Dft, ComplexTransformsMatchTheReference) {
  using T = TypeParam;
  for (const int n : lengths) {
    SCOPED_TRACE(n);
    const std::vector<T> x = random_values<T>(2 * n, n);
    const Signal input = interleaved_signal(x.data(), n);
    for (const VrxDirection direction : {VrxDirection::forward, VrxDirection::backward}) {
      const bool forward = direction == VrxDirection::forward;
      const Signal expected = reference_dft(input, forward ? -1 : 1);
      Record<T> interleaved(VrxStorage::complex, n);
      ASSERT_EQ(interleaved.status, VrxStatus::ok);
      if (!own_route(*interleaved.spec)) continue;
      auto transform = forward ? vrx_dft_fwd_c2c<T> : vrx_dft_inv_c2c<T>;
      std::vector<T> out(2 * n);
      ASSERT_EQ(transform(x.data(), out.data(), interleaved.spec, nullptr), VrxStatus::ok);
      EXPECT_LT(relative_error(interleaved_signal(out.data(), n), expected),
                this->tolerance(*interleaved.spec, n));

      // In place with a caller's buffer gives the same bits.
      Buffer buffer(interleaved.spec->work_bytes);
      std::vector<T> in_place = x;
      ASSERT_EQ(transform(in_place.data(), in_place.data(), interleaved.spec, buffer.get()),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(in_place, out));

      Record<T> split(VrxStorage::split, n);
      ASSERT_EQ(split.status, VrxStatus::ok);
      std::vector<T> re(n), im(n);
      for (int k = 0; k < n; ++k) re[k] = x[2 * k], im[k] = x[2 * k + 1];
      auto split_transform = forward ? vrx_dft_fwd_split<T> : vrx_dft_inv_split<T>;
      ASSERT_EQ(split_transform(re.data(), im.data(), re.data(), im.data(), split.spec, nullptr),
                VrxStatus::ok);
      EXPECT_LT(relative_error(signal_of(re.data(), im.data(), n), expected), this->tolerance(n));
    }
  }
}

// Every length with a preset list of radices, complex and as the half of a real length; on
// AVX-512 their plans start from the preset.
TYPED_TEST(Dft, PresetLengthsMatchTheReference) {
  using T = TypeParam;
  for (int n = 1; n <= 5000; ++n) {
    VrxDftSpec<T> probe{};
    probe.kind = kind_id<T>(VrxStorage::complex);
    if (!vrx_dft_preset_factors(&probe, n)) continue;
    SCOPED_TRACE(n);
    const std::vector<T> x = random_values<T>(2 * n, n);
    Record<T> complex(VrxStorage::complex, n);
    ASSERT_EQ(complex.status, VrxStatus::ok);
    for (const bool forward : {true, false}) {
      std::vector<T> out(2 * n);
      auto transform = forward ? vrx_dft_fwd_c2c<T> : vrx_dft_inv_c2c<T>;
      ASSERT_EQ(transform(x.data(), out.data(), complex.spec, nullptr), VrxStatus::ok);
      EXPECT_LT(relative_error(interleaved_signal(out.data(), n),
                               reference_dft(interleaved_signal(x.data(), n), forward ? -1 : 1)),
                this->tolerance(*complex.spec, n));
    }
    Record<T> real(VrxStorage::real, 2 * n);
    ASSERT_EQ(real.status, VrxStatus::ok);
    std::vector<T> perm(2 * n);
    ASSERT_EQ(vrx_dft_fwd_r2c_perm(x.data(), perm.data(), real.spec, nullptr), VrxStatus::ok);
    EXPECT_LT(
        relative_error(from_perm(perm), reference_dft(signal_of<T>(x.data(), nullptr, 2 * n), -1)),
        this->tolerance(*real.spec, 2 * n));
  }
}

// Odd real plans: two radices within and above the bound, both parities of the stage count, in
// and out of place, depth first over two levels, and every radix with kernels of its own.
const int odd_real_lengths[] = {21, 105, 177, 315, 323, 525, 623, 625, 1155, 1859, 2187};

TYPED_TEST(Dft, RealTransformsMatchTheReference) {
  using T = TypeParam;
  std::vector<int> all(std::begin(lengths), std::end(lengths));
  all.insert(all.end(), std::begin(odd_real_lengths), std::end(odd_real_lengths));
  for (const int n : all) {
    SCOPED_TRACE(n);
    const std::vector<T> x = random_values<T>(n, n);
    const Signal spectrum = reference_dft(signal_of<T>(x.data(), nullptr, n), -1);
    Record<T> record(VrxStorage::real, n);
    ASSERT_EQ(record.status, VrxStatus::ok);
    if (!own_route(*record.spec)) continue;
    // Each has a plan but 623 = 7 89 on AVX-512, whose last factor of an odd length is at most 75.
    if (sizeof(T) == 8 && std::ranges::count(odd_real_lengths, n)) {
      EXPECT_EQ(record.spec->plan.plan_present, n != 623 || !vrx_kernels<T>.get()->extended_plans);
    }
    std::vector<T> perm(n);
    ASSERT_EQ(vrx_dft_fwd_r2c_perm(x.data(), perm.data(), record.spec, nullptr), VrxStatus::ok);
    EXPECT_LT(relative_error(from_perm(perm), spectrum), this->tolerance(*record.spec, n));

    std::vector<T> in_place = x;
    Buffer buffer(record.spec->work_bytes);
    ASSERT_EQ(vrx_dft_fwd_r2c_perm(in_place.data(), in_place.data(), record.spec, buffer.get()),
              VrxStatus::ok);
    EXPECT_TRUE(same_bits(in_place, perm));

    // The inverse of a rounded spectrum against the exact inverse of that spectrum.
    const std::vector<T> rounded = to_perm<T>(spectrum);
    const Signal expected = real_signal(reference_dft(from_perm(rounded), 1));
    std::vector<T> back = rounded;
    ASSERT_EQ(vrx_dft_inv_c2r_perm(back.data(), back.data(), record.spec, nullptr), VrxStatus::ok);
    EXPECT_LT(relative_error(signal_of<T>(back.data(), nullptr, n), expected),
              this->tolerance(*record.spec, n));
  }
}

// The recombination tables of an even real length: entries k = 1 ... floor((n + 3) / 4) of
// (Re w^k / 2, 1/2 + Im w^k / 2) forward and w^k backward, in blocks of two entries in double, the
// real parts of a block first, and one pair per k in single.
TYPED_TEST(Dft, RecombinationTablesHoldTheirEntriesInBlocks) {
  using T = TypeParam;
  constexpr int block = sizeof(T) == 8 ? 2 : 1;
  for (const int n : {40, 54, 1000}) {
    SCOPED_TRACE(n);
    Record<T> record(VrxStorage::real, n);
    ASSERT_EQ(record.status, VrxStatus::ok);
    const T* forward = record.spec->recomb_fwd;
    const T* backward = record.spec->recomb_inv;
    ASSERT_TRUE(forward && backward);
    for (int k = 1; k <= (n + 3) / 4; ++k) {
      const int first = 2 * block * ((k - 1) / block) + (k - 1) % block, second = first + block;
      const long double angle = -2 * 3.14159265358979323846264338327950288L * k / n;
      EXPECT_NEAR(backward[first], std::cos(angle), 1e-6) << k;
      EXPECT_NEAR(backward[second], std::sin(angle), 1e-6) << k;
      EXPECT_EQ(forward[first], T(0.5) * backward[first]) << k;
      EXPECT_NEAR(forward[second], 0.5 + 0.5 * std::sin(angle), 1e-6) << k;
    }
  }
}

TYPED_TEST(Dft, RealLayoutsReorderThePermLayout) {
  using T = TypeParam;
  for (const int n : {1, 2, 5, 6, 16, 17, 40, 45, 97, 194}) {
    SCOPED_TRACE(n);
    const std::vector<T> x = random_values<T>(n, n);
    Record<T> record(VrxStorage::real, n, scale_both);
    ASSERT_EQ(record.status, VrxStatus::ok);
    std::vector<T> perm(n), pack(n), pairs(n + 2, T(7));
    ASSERT_EQ(vrx_dft_fwd_r2c_perm(x.data(), perm.data(), record.spec, nullptr), VrxStatus::ok);
    ASSERT_EQ(vrx_dft_fwd_r2c_pack(x.data(), pack.data(), record.spec, nullptr), VrxStatus::ok);
    pairs.assign(x.begin(), x.end());
    pairs.resize(n + 2, T(7));
    ASSERT_EQ(vrx_dft_fwd_r2c_pairs(pairs.data(), pairs.data(), record.spec, nullptr),
              VrxStatus::ok);

    std::vector<T> expected_pack = perm, expected_pairs = {perm[0], T(0)};
    if (n % 2 == 0 && n > 2)
      std::rotate(expected_pack.begin() + 1, expected_pack.begin() + 2, expected_pack.end());
    expected_pairs.insert(expected_pairs.end(), perm.begin() + (n % 2 ? 1 : 2), perm.end());
    if (n % 2 == 0) expected_pairs.insert(expected_pairs.end(), {perm[1], T(0)});
    expected_pairs.resize(n + 2, T(7));
    EXPECT_TRUE(same_bits(pack, expected_pack));
    EXPECT_TRUE(same_bits(pairs, expected_pairs));

    // The inverse pairs entry reads neither imaginary part of X[0] nor that of X[n/2].
    std::vector<T> from_perm_layout(n);
    ASSERT_EQ(vrx_dft_inv_c2r_perm(perm.data(), from_perm_layout.data(), record.spec, nullptr),
              VrxStatus::ok);
    pairs[1] = T(3);
    if (n % 2 == 0) pairs[n + 1] = T(-5);
    ASSERT_EQ(vrx_dft_inv_c2r_pairs(pairs.data(), pairs.data(), record.spec, nullptr),
              VrxStatus::ok);
    pairs.resize(n);
    EXPECT_TRUE(same_bits(pairs, from_perm_layout));
  }
}

// The scaled forward gives each value of the unscaled one's layout times the factor, one rounded
// product, the pairs' zero imaginary part of X[0] too but not that of X[n/2]: on codelet, odd,
// mixed and power-of-two lengths, in place and out, where 65536 in place recombines behind the last
// stage of its half-length transform.
TYPED_TEST(Dft, ScaledRealForwardScalesTheFinishedSpectrum) {
  using T = TypeParam;
  using Entry = VrxStatus(const T*, T*, const VrxDftSpec<T>*, void*);
  const struct {
    VrxRealLayout layout;
    Entry* unscaled;
  } layouts[] = {{VrxRealLayout::perm, vrx_dft_fwd_r2c_perm<T>},
                 {VrxRealLayout::pack, vrx_dft_fwd_r2c_pack<T>},
                 {VrxRealLayout::pairs, vrx_dft_fwd_r2c_pairs<T>}};
  for (const int n : {6, 45, 194, 4096, 65536}) {
    Record<T> record(VrxStorage::real, n);
    ASSERT_EQ(record.status, VrxStatus::ok);
    const std::vector<T> x = random_values<T>(n, n + 2);
    for (const auto& [layout, unscaled] : layouts) {
      const bool pairs = layout == VrxRealLayout::pairs;
      const std::size_t size = pairs ? n + 2 : n;
      std::vector<T> plain = x;
      plain.resize(size, T(7));
      ASSERT_EQ(unscaled(plain.data(), plain.data(), record.spec, nullptr), VrxStatus::ok);
      for (const T factor : {T(-0.25), T(1) / T(3), T(0)}) {
        for (const bool in_place : {true, false}) {
          SCOPED_TRACE(testing::Message()
                       << n << " layout " << static_cast<int>(layout) << " factor " << factor
                       << (in_place ? " in place" : " out of place"));
          std::vector<T> expected = plain;
          // Odd n's pairs end at n + 1 values; even n's X[n/2] keeps its zero.
          const std::size_t scaled = pairs ? n + 1 : n;
          for (std::size_t i = 0; i < scaled; ++i) expected[i] = factor * plain[i];
          std::vector<T> src = x, dst(size, T(7));
          src.resize(size, T(7));
          T* out = in_place ? src.data() : dst.data();
          ASSERT_EQ(vrx_dft_fwd_r2c_scaled(src.data(), out, record.spec, nullptr, layout, factor),
                    VrxStatus::ok);
          EXPECT_TRUE(same_bits(in_place ? src : dst, expected));
        }
      }
    }
  }
}

// The scaled inverse gives each of the n outputs of the unscaled one times the factor, one rounded
// product, from either layout, in place and out; 4096 and 65536 end in the last stage of their
// half-length transform, which then scales.
TYPED_TEST(Dft, ScaledRealInverseScalesTheOutputs) {
  using T = TypeParam;
  for (const int n : {6, 45, 194, 4096, 65536}) {
    Record<T> record(VrxStorage::real, n);
    ASSERT_EQ(record.status, VrxStatus::ok);
    const std::vector<T> spectrum = random_values<T>(n + 2, n);
    for (const bool pairs : {false, true}) {
      auto* const unscaled = pairs ? vrx_dft_inv_c2r_pairs<T> : vrx_dft_inv_c2r_perm<T>;
      std::vector<T> plain(n + 2, T(7));
      ASSERT_EQ(unscaled(spectrum.data(), plain.data(), record.spec, nullptr), VrxStatus::ok);
      for (const T factor : {T(-0.25), T(1) / T(n), T(0)}) {
        for (const bool in_place : {true, false}) {
          SCOPED_TRACE(testing::Message() << n << (pairs ? " pairs" : " perm") << " factor "
                                          << factor << (in_place ? " in place" : " out of place"));
          std::vector<T> expected = plain;
          for (int i = 0; i < n; ++i) expected[i] = factor * plain[i];
          std::vector<T> src = spectrum, dst(n + 2, T(7));
          T* out = in_place ? src.data() : dst.data();
          ASSERT_EQ(vrx_dft_inv_c2r_scaled(src.data(), out, record.spec, nullptr, pairs, factor),
                    VrxStatus::ok);
          std::vector<T> result = in_place ? src : dst;
          result.resize(n);
          expected.resize(n);
          EXPECT_TRUE(same_bits(result, expected));
        }
      }
    }
  }
}

// The scaled complex inverse gives each part of the unscaled one's outputs times the factor, one
// rounded product, in place and out: on a codelet's, a factor plan's and power-of-two lengths,
// where 2048 and 32768 in place end in a last stage that scales.
TYPED_TEST(Dft, ScaledComplexInverseScalesTheOutputs) {
  using T = TypeParam;
  for (const int n : {16, 60, 1000, 2048, 32768}) {
    Record<T> record(VrxStorage::complex, n);
    ASSERT_EQ(record.status, VrxStatus::ok);
    const std::vector<T> x = random_values<T>(2 * n, n);
    std::vector<T> plain(2 * n);
    ASSERT_EQ(vrx_dft_inv_c2c(x.data(), plain.data(), record.spec, nullptr), VrxStatus::ok);
    for (const T factor : {T(-0.25), T(1) / T(n), T(0)}) {
      for (const bool in_place : {true, false}) {
        SCOPED_TRACE(testing::Message()
                     << n << " factor " << factor << (in_place ? " in place" : " out of place"));
        std::vector<T> expected = plain;
        for (T& value : expected) value = factor * value;
        std::vector<T> src = x, dst(2 * n, T(7));
        T* out = in_place ? src.data() : dst.data();
        ASSERT_EQ(vrx_dft_inv_c2c_scaled(src.data(), out, record.spec, nullptr, factor),
                  VrxStatus::ok);
        EXPECT_TRUE(same_bits(in_place ? src : dst, expected));
      }
    }
  }
}

// A rows entry in place on `data`, rows `step` apart, gives each row the bits of one call of
// `one` on it.
template <class T, class One, class Many>
void expect_rows_in_place(std::vector<T> data, std::ptrdiff_t step, std::ptrdiff_t rows,
                          const VrxDftSpec<T>* spec, One* one, Many* many) {
  std::vector<T> expected = data;
  for (std::ptrdiff_t r = 0; r < rows; ++r) {
    T* row = expected.data() + r * step;
    ASSERT_EQ(one(row, row, spec, nullptr), VrxStatus::ok);
  }
  ASSERT_EQ(many(data.data(), step, data.data(), step, rows, spec, nullptr), VrxStatus::ok);
  EXPECT_TRUE(same_bits(data, expected));
}

// Rows entries refuse a null record, and a refused work buffer with nothing written: two rows
// `step` reals apart of a record of n points that needs one.
template <class T, class... Entries>
void expect_rows_refused(VrxStorage storage, int n, std::ptrdiff_t step, Entries*... entries) {
  Record<T> record(storage, n);
  ASSERT_EQ(record.status, VrxStatus::ok);
  std::vector<T> data(2 * step, T(1));
  const std::vector<T> before = data;
  const auto refuses = [&](auto* entry, const VrxDftSpec<T>* spec, VrxStatus status) {
    EXPECT_EQ(entry(data.data(), step, data.data(), step, 2, spec, nullptr), status);
  };
  (refuses(entries, nullptr, VrxStatus::null_pointer), ...);
  FailingAllocator allocator = FailingAllocator::always();
  (refuses(entries, record.spec, VrxStatus::no_memory), ...);
  EXPECT_EQ(data, before);
}

// The rows entries give each row the bits of its own call, leave the gaps between rows as they
// were, and stop at a refused work buffer with nothing written.
TYPED_TEST(Dft, RowsEntriesMatchOneCallARow) {
  using T = TypeParam;
  constexpr std::ptrdiff_t rows = 3;
  for (const int n : {1, 4, 16, 17, 40, 45, 64, 97}) {
    for (const int mode : {int(scale_none), int(scale_both)}) {
      SCOPED_TRACE(testing::Message() << n << (mode == int(scale_none) ? " unscaled" : " scaled"));
      Record<T> record(VrxStorage::real, n, mode);
      ASSERT_EQ(record.status, VrxStatus::ok);
      const std::ptrdiff_t in_step = n + 3, out_step = n + 5;
      const std::vector<T> x = random_values<T>(int(rows * in_step), n);
      std::vector<T> out(rows * out_step, T(7)), expected = out;
      for (std::ptrdiff_t r = 0; r < rows; ++r) {
        ASSERT_EQ(vrx_dft_fwd_r2c_pairs(x.data() + r * in_step, expected.data() + r * out_step,
                                        record.spec, nullptr),
                  VrxStatus::ok);
      }
      ASSERT_EQ(vrx_dft_fwd_r2c_pairs_rows(x.data(), in_step, out.data(), out_step, rows,
                                           record.spec, nullptr),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(out, expected));

      // The perm inverse reads n reals a row, here the random ones.
      std::vector<T> back(rows * out_step, T(7)), expected_back = back;
      for (std::ptrdiff_t r = 0; r < rows; ++r) {
        ASSERT_EQ(vrx_dft_inv_c2r_perm(x.data() + r * in_step, expected_back.data() + r * out_step,
                                       record.spec, nullptr),
                  VrxStatus::ok);
      }
      ASSERT_EQ(vrx_dft_inv_c2r_perm_rows(x.data(), in_step, back.data(), out_step, rows,
                                          record.spec, nullptr),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(back, expected_back));

      // The pairs inverse reads the pairs rows of the forward, in place.
      expect_rows_in_place(expected, out_step, rows, record.spec, vrx_dft_inv_c2r_pairs<T>,
                           vrx_dft_inv_c2r_pairs_rows<T>);
    }
  }
  expect_rows_refused<T>(VrxStorage::real, 97, 99, vrx_dft_fwd_r2c_pairs_rows<T>,
                         vrx_dft_inv_c2r_perm_rows<T>, vrx_dft_inv_c2r_pairs_rows<T>);
}

// The complex rows entries likewise, through every route: codelets, the power-of-two engine's
// codelet orders and its longer ones, factor plans and direct tables.
TYPED_TEST(Dft, ComplexRowsEntriesMatchOneCallARow) {
  using T = TypeParam;
  constexpr std::ptrdiff_t rows = 3;
  for (const int n : {1, 4, 16, 17, 40, 45, 64, 97, 256, 1024}) {
    for (const int mode : {int(scale_none), int(scale_both)}) {
      SCOPED_TRACE(testing::Message() << n << (mode == int(scale_none) ? " unscaled" : " scaled"));
      Record<T> record(VrxStorage::complex, n, mode);
      ASSERT_EQ(record.status, VrxStatus::ok);
      const std::ptrdiff_t in_step = 2 * n + 6, out_step = 2 * n + 10;
      const std::vector<T> x = random_values<T>(int(rows * in_step), n);
      for (const bool forward : {true, false}) {
        auto* const one = forward ? vrx_dft_fwd_c2c<T> : vrx_dft_inv_c2c<T>;
        auto* const many = forward ? vrx_dft_fwd_c2c_rows<T> : vrx_dft_inv_c2c_rows<T>;
        std::vector<T> out(rows * out_step, T(7)), expected = out;
        for (std::ptrdiff_t r = 0; r < rows; ++r) {
          ASSERT_EQ(
              one(x.data() + r * in_step, expected.data() + r * out_step, record.spec, nullptr),
              VrxStatus::ok);
        }
        ASSERT_EQ(many(x.data(), in_step, out.data(), out_step, rows, record.spec, nullptr),
                  VrxStatus::ok);
        EXPECT_TRUE(same_bits(out, expected));
        expect_rows_in_place(x, in_step, rows, record.spec, one, many);
      }
    }
  }
  expect_rows_refused<T>(VrxStorage::complex, 1024, 2048, vrx_dft_fwd_c2c_rows<T>,
                         vrx_dft_inv_c2c_rows<T>);
  Record<T> record(VrxStorage::complex, 1024);
  std::vector<T> data(2 * 2048, T(1));
  EXPECT_EQ(vrx_dft_fwd_c2c_rows<T>(nullptr, 2048, data.data(), 2048, 2, record.spec, nullptr),
            VrxStatus::null_pointer);
}

// Rows of a factor plan whose outputs follow each other run their stages over several rows at once:
// more rows than one such group takes, in place and not, give each row the bits of its own call.
// 200 has an 8-point first pass and twiddled stages of 5 over grouped columns, whose first passes
// take the column that a row's vectors leave a lane to a row, 120 several such columns, 38 a
// generic last stage of 19, 45 stages over odd column counts, and 6000 a cut plan, which runs a
// row at a time.
// Where double keeps the last stage's twiddles in quads, the rows read the caller's copy too.
TYPED_TEST(Dft, ComplexRowsThatRunTogetherMatchOneCallARow) {
  using T = TypeParam;
  constexpr std::ptrdiff_t rows = 23;
  for (const int n : {38, 45, 120, 200, 6000}) {
    for (const int mode : {int(scale_none), int(scale_both)}) {
      SCOPED_TRACE(testing::Message() << n << (mode == int(scale_none) ? " unscaled" : " scaled"));
      Record<T> record(VrxStorage::complex, n, mode);
      ASSERT_EQ(record.status, VrxStatus::ok);
      std::vector<T> copy(static_cast<std::size_t>(vrx_last_twiddles_in_quads_size(record.spec)));
      if (!copy.empty()) vrx_last_twiddles_in_quads(record.spec, copy.data());
      const std::ptrdiff_t row = 2 * n, in_step = row + 6;
      const std::vector<T> x = random_values<T>(int(rows * in_step), n);
      for (const bool forward : {true, false}) {
        auto* const one = forward ? vrx_dft_fwd_c2c<T> : vrx_dft_inv_c2c<T>;
        std::vector<T> expected(rows * row);
        for (std::ptrdiff_t r = 0; r < rows; ++r) {
          ASSERT_EQ(one(x.data() + r * in_step, expected.data() + r * row, record.spec, nullptr),
                    VrxStatus::ok);
        }
        for (const bool with_copy : {false, true}) {
          if (with_copy && copy.empty()) continue;
          SCOPED_TRACE(with_copy ? "copy" : "table");
          const T* const last = with_copy ? copy.data() : nullptr;
          VrxComplexRowsRoute<T>* const many = vrx_dft_route_c2c_rows(record.spec, forward);
          ASSERT_NE(many, nullptr);
          std::vector<T> out(rows * row, T(7));
          ASSERT_EQ(many(x.data(), in_step, out.data(), row, rows, record.spec, nullptr, last),
                    VrxStatus::ok);
          EXPECT_TRUE(same_bits(out, expected));
          // In place, on the caller's buffer.
          std::vector<T> data(rows * row);
          for (std::ptrdiff_t r = 0; r < rows; ++r) {
            std::copy_n(x.begin() + r * in_step, row, data.begin() + r * row);
          }
          std::vector<std::byte> buffer(record.spec->work_bytes);
          ASSERT_EQ(
              many(data.data(), row, data.data(), row, rows, record.spec, buffer.data(), last),
              VrxStatus::ok);
          EXPECT_TRUE(same_bits(data, expected));
        }
        // The checked entry, which reads the plan's table.
        auto* const entry = forward ? vrx_dft_fwd_c2c_rows<T> : vrx_dft_inv_c2c_rows<T>;
        std::vector<T> out(rows * row, T(7));
        ASSERT_EQ(entry(x.data(), in_step, out.data(), row, rows, record.spec, nullptr),
                  VrxStatus::ok);
        EXPECT_TRUE(same_bits(out, expected));
      }
    }
  }
  // Codelets, powers of two and direct tables have no such route.
  for (const int n : {16, 256, 97}) {
    Record<T> record(VrxStorage::complex, n);
    EXPECT_EQ(vrx_dft_route_c2c_rows(record.spec, true), nullptr) << n;
  }
}

// The complex entries of transforms side by side: where a record's codelet runs by columns
// (32 and 64 on AVX-512, AVX2 and AVX, and AVX-512's single 128; 32 in single on SSE), unscaled,
// they take every whole group of its lanes, from the first, and give each transform the bits of
// its own call, in place or not, signs of zeros included; they write nothing of the others, nor of
// the gaps between the columns. Other records they leave to the caller.
TYPED_TEST(Dft, ComplexLanesEntriesMatchOneCallATransform) {
  using T = TypeParam;
  constexpr bool single = sizeof(T) == 4;
  const Variant variant = zor_serv_processor_variant();
  const bool avx = variant <= Variant::v3;
  // More transforms than the codelets take through their passes at once, with some over.
  constexpr std::ptrdiff_t count = 8 * 37 + 3;
  constexpr std::ptrdiff_t in_stride = 2 * (count + 1), out_stride = 2 * (count + 3);
  for (const int n : {16, 32, 40, 64, 128}) {
    for (const int mode : {int(scale_none), int(scale_both)}) {
      SCOPED_TRACE(testing::Message() << n << (mode == int(scale_none) ? " unscaled" : " scaled"));
      Record<T> record(VrxStorage::complex, n, mode);
      ASSERT_EQ(record.status, VrxStatus::ok);
      const bool takes =
          mode == int(scale_none) && (n == 32   ? avx || single
                                      : n == 64 ? avx
                                                : n == 128 && single && variant == Variant::v1);
      std::vector<T> x = random_values<T>(int(n * in_stride), n);
      // Transform 1 all zeros of both signs, and zeros scattered through the others.
      for (std::ptrdiff_t i = 0; i < n; ++i) {
        x[i * in_stride + 2] = i % 3 ? T(0) : -T(0);
        x[i * in_stride + 3] = i % 2 ? -T(0) : T(0);
      }
      for (std::size_t k = 5; k < x.size(); k += 11) x[k] = k % 2 ? T(0) : -T(0);
      for (const bool forward : {true, false}) {
        auto* const one = forward ? vrx_dft_fwd_c2c<T> : vrx_dft_inv_c2c<T>;
        std::vector<T> out(n * out_stride, T(7));
        std::ptrdiff_t taken = -1;
        ASSERT_EQ(vrx_dft_c2c_lanes(x.data(), in_stride, out.data(), out_stride, count, record.spec,
                                    forward, &taken),
                  VrxStatus::ok);
        if (!takes) {
          EXPECT_EQ(taken, 0);
          EXPECT_TRUE(std::ranges::all_of(out, [](T v) { return v == T(7); }));
          continue;
        }
        ASSERT_GT(taken, count - 8);
        ASSERT_LT(taken, count);
        std::vector<T> in_place = x;
        std::ptrdiff_t taken_in_place = -1;
        ASSERT_EQ(vrx_dft_c2c_lanes(in_place.data(), in_stride, in_place.data(), in_stride, count,
                                    record.spec, forward, &taken_in_place),
                  VrxStatus::ok);
        EXPECT_EQ(taken_in_place, taken);
        std::vector<T> expected(out.size(), T(7)), expected_in_place = x;
        std::vector<T> column(2 * n), result(2 * n);
        for (std::ptrdiff_t t = 0; t < taken; ++t) {
          for (std::ptrdiff_t i = 0; i < n; ++i) {
            column[2 * i] = x[i * in_stride + 2 * t];
            column[2 * i + 1] = x[i * in_stride + 2 * t + 1];
          }
          ASSERT_EQ(one(column.data(), result.data(), record.spec, nullptr), VrxStatus::ok);
          for (std::ptrdiff_t i = 0; i < n; ++i) {
            for (const std::ptrdiff_t part : {0, 1}) {
              expected[i * out_stride + 2 * t + part] = result[2 * i + part];
              expected_in_place[i * in_stride + 2 * t + part] = result[2 * i + part];
            }
          }
        }
        EXPECT_TRUE(same_bits(out, expected)) << (forward ? "forward" : "backward");
        EXPECT_TRUE(same_bits(in_place, expected_in_place)) << (forward ? "forward" : "backward");
      }
    }
  }
  std::vector<T> data(2 * 64 * 8, T(1));
  std::ptrdiff_t taken = -1;
  EXPECT_EQ(vrx_dft_c2c_lanes<T>(data.data(), 16, data.data(), 16, 8, nullptr, true, &taken),
            VrxStatus::null_pointer);
  EXPECT_EQ(taken, 0);
}

// A pass over the pairs k, n - k that reads both values of a pair before it writes either, so
// that a pair taken before its values are final, or twice, changes the result.
template <class T>
struct SumsOfPairs {
  std::ptrdiff_t n;
  std::vector<int> visits;

  static void runs(const void* context, T* z, std::ptrdiff_t first, std::ptrdiff_t last) {
    auto& pass = *static_cast<SumsOfPairs*>(const_cast<void*>(context));
    for (std::ptrdiff_t k = first; k <= last; ++k) {
      const std::ptrdiff_t j = pass.n - k;
      const T re = z[2 * k], im = z[2 * k + 1], mirror_re = z[2 * j], mirror_im = z[2 * j + 1];
      z[2 * k] = re + mirror_re;
      z[2 * k + 1] = im - mirror_im;
      z[2 * j] = re - mirror_re;
      z[2 * j + 1] = im + mirror_im;
      ++pass.visits[k];
    }
  }
};

TYPED_TEST(Dft, PassBehindTheLastStageTakesEachPairOnceFinal) {
  using T = TypeParam;
  for (const int n : {16, 64, 1000, 2048, 4096, 32768, 65536}) {
    for (const int mode : {int(scale_none), int(scale_forward)}) {
      SCOPED_TRACE(testing::Message() << n << (mode == int(scale_none) ? " unscaled" : " scaled"));
      Record<T> record(VrxStorage::complex, n, mode);
      ASSERT_EQ(record.status, VrxStatus::ok);
      const std::vector<T> x = random_values<T>(2 * n, n);
      std::vector<T> expected = x, data = x;
      SumsOfPairs<T> after{n, std::vector<int>(n / 2 + 1)}, behind = after;
      ASSERT_EQ(vrx_dft_fwd_c2c(expected.data(), expected.data(), record.spec, nullptr),
                VrxStatus::ok);
      SumsOfPairs<T>::runs(&after, expected.data(), 1, n / 2);
      bool ran = false;
      ASSERT_EQ(vrx_dft_fwd_c2c_behind(data.data(), record.spec, nullptr,
                                       {SumsOfPairs<T>::runs, &behind}, &ran),
                VrxStatus::ok);
      if (!ran) SumsOfPairs<T>::runs(&behind, data.data(), 1, n / 2);
      EXPECT_TRUE(same_bits(data, expected));
      EXPECT_EQ(behind.visits, after.visits);
    }
  }
  Record<T> real(VrxStorage::real, 64);
  std::vector<T> data(128, T(1));
  bool ran = true;
  EXPECT_EQ(vrx_dft_fwd_c2c_behind(data.data(), real.spec, nullptr, {}, &ran),
            VrxStatus::wrong_kind);
  EXPECT_FALSE(ran);
}

TYPED_TEST(Dft, ScaleFlagsMakeRoundTripsExact) {
  using T = TypeParam;
  for (const int n : {1, 2, 7, 16, 18, 45, 97, 194}) {
    SCOPED_TRACE(n);
    const std::vector<T> x = random_values<T>(2 * n, 3);
    for (const int flag : {scale_forward, scale_inverse, scale_both, scale_none}) {
      SCOPED_TRACE(flag);
      const long double gain = flag == scale_none ? n : 1;
      Signal expected = interleaved_signal(x.data(), n);
      for (Exact& value : expected) value *= gain;

      Record<T> complex(VrxStorage::complex, n, flag);
      ASSERT_EQ(complex.status, VrxStatus::ok);
      std::vector<T> data = x;
      ASSERT_EQ(vrx_dft_fwd_c2c(data.data(), data.data(), complex.spec, nullptr), VrxStatus::ok);
      ASSERT_EQ(vrx_dft_inv_c2c(data.data(), data.data(), complex.spec, nullptr), VrxStatus::ok);
      EXPECT_LT(relative_error(interleaved_signal(data.data(), n), expected),
                2 * this->tolerance(*complex.spec, n));

      Record<T> real(VrxStorage::real, n, flag);
      ASSERT_EQ(real.status, VrxStatus::ok);
      data.assign(x.begin(), x.begin() + n);
      ASSERT_EQ(vrx_dft_fwd_r2c_perm(data.data(), data.data(), real.spec, nullptr), VrxStatus::ok);
      ASSERT_EQ(vrx_dft_inv_c2r_perm(data.data(), data.data(), real.spec, nullptr), VrxStatus::ok);
      Signal reals = signal_of<T>(x.data(), nullptr, n);
      for (Exact& value : reals) value *= gain;
      EXPECT_LT(relative_error(signal_of<T>(data.data(), nullptr, n), reals),
                2 * this->tolerance(*real.spec, n));
    }
  }
}

TYPED_TEST(Dft, RecordsCountTheirBytes) {
  using T = TypeParam;
  constexpr bool single = sizeof(T) == 4;
  const std::int32_t record = a64(sizeof(VrxDftSpec<T>));
  std::int32_t spec_bytes, init_bytes, work_bytes;
  ASSERT_EQ(vrx_dft_get_size_c2c<T>(17, scale_none, 0, &spec_bytes, &init_bytes, &work_bytes),
            VrxStatus::ok);
  const bool matrix = vrx_kernels<T>->radix_matrix;
  if (!matrix) EXPECT_EQ(spec_bytes, record + (single ? 320 : 448) + 64);
  EXPECT_EQ(init_bytes, (single ? 192 : 320) + 64);
  EXPECT_EQ(work_bytes, (single ? 192 : 320) + 64);

  std::vector<std::byte> memory(spec_bytes), init(init_bytes);
  ASSERT_EQ(vrx_dft_init_c2c<T>(17, scale_none, 0, memory.data() + 8, init.data()), VrxStatus::ok);
  auto* spec = reinterpret_cast<VrxDftSpec<T>*>(memory.data() + 8);
  std::int32_t bytes = -1;
  ASSERT_EQ(vrx_dft_get_buffer_size_c2c(spec, &bytes), VrxStatus::ok);
  EXPECT_EQ(bytes, single ? 200 : 336);

  // Codelet lengths need the record alone.
  if (has_codelets(*vrx_kernels<T>.get(), VrxStorage::complex, 16)) {
    ASSERT_EQ(vrx_dft_get_size_c2c<T>(16, scale_both, 0, &spec_bytes, &init_bytes, &work_bytes),
              VrxStatus::ok);
    EXPECT_EQ(spec_bytes, record + 64);
    EXPECT_EQ(init_bytes, 0);
    EXPECT_EQ(work_bytes, 0);
    std::vector<std::byte> small(spec_bytes);
    ASSERT_EQ(vrx_dft_init_c2c<T>(16, scale_both, 0, small.data(), nullptr), VrxStatus::ok);
  }

  // Released in the caller's memory, the record answers as of no kind.
  EXPECT_EQ(vrx_dft_free_c2c(spec), VrxStatus::ok);
  EXPECT_EQ(vrx_dft_free_c2c(spec), VrxStatus::wrong_kind);
  std::vector<T> data(34);
  EXPECT_EQ(vrx_dft_fwd_c2c(data.data(), data.data(), spec, nullptr), VrxStatus::wrong_kind);
}

TYPED_TEST(Dft, StatusesComeInTheirOrder) {
  using T = TypeParam;
  constexpr bool single = sizeof(T) == 4;
  std::int32_t a, b, c;
  EXPECT_EQ(vrx_dft_get_size_c2c<T>(17, 8, 0, nullptr, &b, &c), VrxStatus::null_pointer);
  EXPECT_EQ(vrx_dft_get_size_c2c<T>(0, 3, 0, &a, &b, &c), VrxStatus::size_error);
  EXPECT_EQ(vrx_dft_get_size_split<T>(17, 3, 0, &a, &b, &c), VrxStatus::bad_scale_flag);
  EXPECT_EQ(vrx_dft_get_size_r2c<T>(single ? 134'217'729 : 67'108'865, 8, 0, &a, &b, &c),
            VrxStatus::size_error);
  // Beyond the longest convolution, for a length that no factor plan takes.
  EXPECT_EQ(vrx_dft_get_size_c2c<T>(single ? 67'108'865 : 33'554'433, 8, 0, &a, &b, &c),
            VrxStatus::size_error);
  // AVX-512 hands no power of two above 2^26 (single 2^27) to its power-of-two routines.
  EXPECT_EQ(vrx_pow2_order_limit(Variant::v1, single), single ? 27 : 26);
  EXPECT_EQ(vrx_pow2_order_limit(Variant::v2, single), 30);
  if (const std::int32_t limit = vrx_kernels<T>->pow2_order_limit; limit < 30) {
    EXPECT_EQ(vrx_dft_get_size_r2c<T>(1 << (limit + 1), 8, 0, &a, &b, &c),
              VrxStatus::order_out_of_range);
    EXPECT_EQ(vrx_dft_get_size_split<T>(1 << (limit + 1), 8, 0, &a, &b, &c),
              VrxStatus::order_out_of_range);
  }
  EXPECT_EQ(vrx_dft_init_c2c<T>(17, 8, 0, nullptr, nullptr), VrxStatus::null_pointer);
  std::vector<std::byte> memory(4096);
  EXPECT_EQ(vrx_dft_init_c2c<T>(17, 8, 0, memory.data(), nullptr), VrxStatus::null_pointer);
  EXPECT_EQ(vrx_dft_create_c2c<T>(nullptr, 17, 8, 0), VrxStatus::null_pointer);

  Record<T> complex(VrxStorage::complex, 17), split(VrxStorage::split, 17);
  std::vector<T> data(34);
  T* p = data.data();
  EXPECT_EQ(vrx_dft_fwd_c2c<T>(p, p, nullptr, nullptr), VrxStatus::null_pointer);
  EXPECT_EQ(vrx_dft_fwd_c2c<T>(p, p, split.spec, nullptr), VrxStatus::wrong_kind);
  EXPECT_EQ(vrx_dft_inv_c2c<T>(nullptr, p, complex.spec, nullptr), VrxStatus::null_pointer);
  EXPECT_EQ(vrx_dft_fwd_split<T>(p, p, p, nullptr, split.spec, nullptr), VrxStatus::null_pointer);
  EXPECT_EQ(vrx_dft_fwd_r2c_pairs<T>(p, p, complex.spec, nullptr), VrxStatus::wrong_kind);
  EXPECT_EQ(vrx_dft_free_split<T>(complex.spec), VrxStatus::wrong_kind);
  EXPECT_EQ(complex.spec->kind, single ? 13 : 16);
  EXPECT_EQ(vrx_dft_get_buffer_size_c2c<T>(complex.spec, nullptr), VrxStatus::null_pointer);

  // A record of the other precision is of another kind.
  using Other = std::conditional_t<single, double, float>;
  EXPECT_EQ(vrx_dft_free_c2c(reinterpret_cast<VrxDftSpec<Other>*>(complex.spec)),
            VrxStatus::wrong_kind);
}

// Convolutions near the longest: their byte counts pass 32 bits before the length limit in
// double precision and are summed in 64, so the query answers with the size error; in single
// precision the same length still fits and counts its chirp and filter.
TEST(DftSizes, LongConvolutionsCountInSixtyFourBits) {
  std::int32_t spec, init, work;
  for (const std::int32_t n : {(1 << 25) - 1, 33'554'393}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(vrx_dft_get_size_c2c<double>(n, 8, 0, &spec, &init, &work), VrxStatus::size_error);
    EXPECT_EQ(vrx_dft_get_size_split<double>(n, 8, 0, &spec, &init, &work), VrxStatus::size_error);
    EXPECT_EQ(vrx_dft_get_size_r2c<double>(n, 8, 0, &spec, &init, &work), VrxStatus::size_error);
  }
  const std::int64_t n = (1 << 25) - 1, L = std::int64_t{1} << 26;
  ASSERT_EQ(vrx_dft_get_size_c2c<float>(n, 8, 0, &spec, &init, &work), VrxStatus::ok);
  EXPECT_GE(spec, 8 * (n + L));
  EXPECT_GE(work, 8 * L);
  EXPECT_GT(init, 0);
}

TYPED_TEST(Dft, FailedAllocationsLeaveNothing) {
  using T = TypeParam;
  for (const int refused : {0, 1}) {
    FailingAllocator allocator(refused);
    VrxDftSpec<T>* spec = nullptr;
    EXPECT_EQ(vrx_dft_create_r2c<T>(&spec, 97, scale_none, 0), VrxStatus::no_memory);
    EXPECT_EQ(spec, nullptr);
    EXPECT_EQ(allocator.outstanding(), 0);
  }
  Record<T> record(VrxStorage::complex, 97);
  ASSERT_EQ(record.status, VrxStatus::ok);
  std::vector<T> data(2 * 97, T(1));
  const std::vector<T> before = data;
  FailingAllocator allocator = FailingAllocator::always();
  EXPECT_EQ(vrx_dft_fwd_c2c(data.data(), data.data(), record.spec, nullptr), VrxStatus::no_memory);
  EXPECT_EQ(data, before);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// Records are only read by the compute calls, so threads share one with buffers of their own.
TEST(DftThreads, ShareOneRecord) {
  Record<double> record(VrxStorage::real, 315);
  ASSERT_EQ(record.status, VrxStatus::ok);
  const std::vector<double> x = random_values<double>(315);
  std::vector<double> expected(315);
  ASSERT_EQ(vrx_dft_fwd_r2c_perm(x.data(), expected.data(), record.spec, nullptr), VrxStatus::ok);
  std::vector<std::vector<double>> results(4, std::vector<double>(315));
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&] {
      for (int repeat = 0; repeat < 50; ++repeat) {
        vrx_dft_fwd_r2c_perm(x.data(), result.data(), record.spec, nullptr);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_TRUE(same_bits(result, expected));
}

}  // namespace
}  // namespace zor::test
