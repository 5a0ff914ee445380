// The batched kernels of the mixed-radix transforms against scalar models of their networks, bit
// for bit, on arrays that end at an unmapped page, and against the long double transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "dft/kernels/batched.h"
#include "tests/dft/batched_models.h"
#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {
namespace {

using zor::test::GuardedArray;

constexpr double untouched = -1234.5;

// Equal bits, but for the sign of an exact zero, which the orientation of a difference decides.
template <class T>
bool same_value(T a, T b) {
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b) || (a == 0 && b == 0);
}

struct Call {
  int n;
  bool backward;
  bool twiddled;
  int count;             // as passed
  int stride_in;         // in doubles
  int stride_out;        // in doubles; 0 for in place with stride_in
  bool columns = false;  // the tables' column members, count the number of transforms
};

// The variants with batched kernels.
constexpr Variant batched_variants[] = {Variant::v1, Variant::v2};

// How many transforms a count selects: up to the transforms of a vector, 2, 3 or 4 of them where
// a vector holds four (AVX2 single, AVX-512 double) and 2 in AVX2 double; 1 for any other count.
template <class T>
int transforms_of(Variant variant, int count) {
  const int most = (variant == Variant::v1 ? 64 : 32) / (2 * int{sizeof(T)});
  if (most == 2) return count == 2 ? 2 : 1;
  return count >= 2 && count <= 4 ? count : 1;
}

// The forward network of a variant's kernel: AVX-512's twiddled 18 is the first pass's, its
// twiddled 32 splits by frequency as single precision's does.
template <class T>
Column<T> model_of(Variant variant, const Call& c, const Column<T>& x) {
  if (variant == Variant::v1 && c.twiddled && c.n == 32) return model32_by_frequency(x);
  return forward_model(c.twiddled && !(variant == Variant::v1 && c.n == 18), x, c.backward);
}

template <class T>
std::string name_of(Variant variant, const Call& c) {
  return std::string(variant == Variant::v1 ? "AVX-512 " : "AVX2 ") +
         (sizeof(T) == 4 ? "single " : "double ") + (c.twiddled ? "twiddled " : "first ") +
         std::to_string(c.n) + (c.backward ? " backward" : " forward") + " count " +
         std::to_string(c.count) + " strides " + std::to_string(c.stride_in) + ", " +
         std::to_string(c.stride_out) + (c.columns ? " columns" : "");
}

// Runs one call on random data; checks every output against the model and every double that the
// call must leave alone.
template <class T>
void check(Variant variant, const Call& c, unsigned seed) {
  SCOPED_TRACE(name_of<T>(variant, c));
  const DftBatchTables<T> tables = zor_dft_batch_tables<T>(variant);
  const int n = c.n, transforms = c.columns ? c.count : transforms_of<T>(variant, c.count);
  const bool in_place = c.stride_out == 0;
  const int stride_out = in_place ? c.stride_in : c.stride_out;
  // Each array ends with the last slot that the call may touch.
  const auto extent = [&](int stride) { return std::size_t(n - 1) * stride + 2 * transforms; };
  const std::vector<T> values = zor::test::random_values<T>(extent(c.stride_in), seed);
  GuardedArray<T> src(values);
  GuardedArray<T> out(std::vector<T>(extent(stride_out), T(untouched)));
  const std::vector<T> w = zor::test::random_values<T>(2 * (n - 1), seed + 1);
  GuardedArray<T> twiddles(w);
  T* dst = in_place ? src.data() : out.data();

  if (c.twiddled) {
    const auto* record =
        zor_dft_batch_record(c.columns ? tables.twiddled_columns : tables.twiddled, n);
    ASSERT_NE(record, nullptr);
    (c.backward ? record->backward : record->forward)(src.data(), dst, twiddles.data(), c.stride_in,
                                                      stride_out, c.count);
  } else {
    const auto* record = zor_dft_batch_record(c.columns ? tables.first_columns : tables.first, n);
    ASSERT_NE(record, nullptr);
    (c.backward ? record->backward : record->forward)(src.data(), dst, c.stride_in, stride_out,
                                                      c.count);
  }

  std::vector<bool> written(extent(stride_out));
  for (int t = 0; t < transforms; ++t) {
    Column<T> x(n);
    for (int j = 0; j < n; ++j) {
      const T* at = values.data() + std::ptrdiff_t(j) * c.stride_in + 2 * t;
      x[j] = {at[0], at[1]};
      if (c.twiddled && j > 0)
        x[j] = twiddle_product(x[j], {w[2 * j - 2], w[2 * j - 1]}, c.backward);
    }
    const Column<T> y = model_of(variant, c, x);
    for (int k = 0; k < n; ++k) {
      const std::size_t at = std::size_t(k) * stride_out + 2 * t;
      const Cx<T> expected = y[c.backward ? (n - k) % n : k];
      EXPECT_TRUE(same_value(dst[at], expected.re) && same_value(dst[at + 1], expected.im))
          << "transform " << t << " output " << k << ": " << dst[at] << ", " << dst[at + 1]
          << " for " << expected.re << ", " << expected.im;
      written[at] = written[at + 1] = true;
    }
  }
  for (std::size_t at = 0; at < written.size(); ++at) {
    if (!written[at]) {
      EXPECT_TRUE(same_value(dst[at], in_place ? values[at] : T(untouched))) << "double " << at;
    }
  }
}

DftBatchTables<double> avx2_tables() { return zor_dft_batch_tables<double>(Variant::v2); }

template <class Kernel>
std::vector<int> lengths_of(const DftBatchKernelRecord<Kernel>* table) {
  std::vector<int> lengths;
  for (; table->n != 0; ++table) {
    EXPECT_TRUE(table->forward && table->backward) << table->n;
    lengths.push_back(table->n);
  }
  EXPECT_EQ(table->forward, nullptr);
  EXPECT_EQ(table->backward, nullptr);
  return lengths;
}

TEST(BatchedKernels, ListTheirLengthsInOrder) {
  const auto tables = avx2_tables();
  ASSERT_TRUE(tables.first && tables.twiddled);
  for (const auto& lengths : {lengths_of(tables.first), lengths_of(tables.twiddled)}) {
    EXPECT_TRUE(std::ranges::is_sorted(lengths) &&
                std::ranges::adjacent_find(lengths) == lengths.end());
  }
  EXPECT_EQ(zor_dft_batch_record(tables.first, 5), nullptr);
  EXPECT_EQ(zor_dft_batch_tables<double>(Variant::v4).first, nullptr);
  EXPECT_EQ(lengths_of(zor_dft_batch_tables<float>(Variant::v2).first),
            (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25, 27, 32, 64}));
}

// Every member of a precision's tables on fixed rows of the work block, whole rows, single
// elements and a long stride, out of place and in place, for every count.
template <class T>
void check_tables(Variant variant) {
  const auto tables = zor_dft_batch_tables<T>(variant);
  if (!tables.first) return;
  constexpr int row = sizeof(T) == 8 ? 8 : 16;  // four transforms side by side
  const struct {
    int stride_in, stride_out;
  } strides[] = {{row, row}, {row / 2, 2}, {2, row / 2},  {12 * row, row},
                 {row, 0},   {row / 2, 0}, {row - 2, row}};
  unsigned seed = 1;
  for (const bool twiddled : {false, true}) {
    if (twiddled && !tables.twiddled) continue;
    for (const int n : twiddled ? lengths_of(tables.twiddled) : lengths_of(tables.first)) {
      for (const bool backward : {false, true}) {
        for (const int count : {4, 3, 2, 1, 0, -1}) {
          for (const auto& s : strides) {
            const int slots = 2 * transforms_of<T>(variant, count);
            if (s.stride_in < slots || (s.stride_out != 0 && s.stride_out < slots)) continue;
            check<T>(variant, {n, backward, twiddled, count, s.stride_in, s.stride_out}, seed++);
          }
        }
      }
    }
  }
}

// Each variant with batched kernels that the processor runs.
template <class Body>
void in_each_batched_variant(Body&& body) {
  int ran = 0;
  for (const Variant variant : batched_variants) {
    if (!zor::test::processor_runs(variant)) continue;
    SCOPED_TRACE(variant == Variant::v1 ? "AVX-512" : "AVX2");
    body(variant);
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "no AVX2";
}

TEST(BatchedKernels, MatchTheirNetworksBitForBit) {
  in_each_batched_variant([](Variant variant) {
    check_tables<double>(variant);
    check_tables<float>(variant);
  });
}

// The column members, which run whole vectors in a loop and the rest as one call, over blocks of
// transforms side by side with rows that end where the block does, start mid-line or lie further
// apart, out of place and in place; the same lengths as the lane members.
template <class T>
void check_columns(Variant variant) {
  const auto tables = zor_dft_batch_tables<T>(variant);
  if (!tables.first) return;
  ASSERT_TRUE(tables.first_columns && tables.twiddled_columns);
  EXPECT_EQ(lengths_of(tables.first_columns), lengths_of(tables.first));
  EXPECT_EQ(lengths_of(tables.twiddled_columns), lengths_of(tables.twiddled));
  unsigned seed = 1;
  for (const bool twiddled : {false, true}) {
    for (const int n :
         twiddled ? lengths_of(tables.twiddled_columns) : lengths_of(tables.first_columns)) {
      for (const bool backward : {false, true}) {
        for (const int transforms : {1, 3, 4, 7, 16}) {
          const int row = 2 * transforms;
          for (const int stride_out : {row, 0, row + 6}) {
            check<T>(variant, {n, backward, twiddled, transforms, row, stride_out, true}, seed++);
          }
        }
      }
    }
  }
}

TEST(BatchedKernels, RunWholeRowsOfABlockWithTheBitsOfTheirLanes) {
  in_each_batched_variant([](Variant variant) {
    check_columns<double>(variant);
    check_columns<float>(variant);
  });
}

// Unit twiddles make a twiddled kernel the plain transform; other twiddles multiply its inputs.
template <class T>
void check_accuracy(Variant variant) {
  const auto tables = zor_dft_batch_tables<T>(variant);
  if (!tables.first) return;
  for (const bool twiddled : {false, true}) {
    if (twiddled && !tables.twiddled) continue;
    for (const int n : twiddled ? lengths_of(tables.twiddled) : lengths_of(tables.first)) {
      for (const bool backward : {false, true}) {
        SCOPED_TRACE(std::to_string(n) + (twiddled ? " twiddled" : " first") +
                     (backward ? " backward" : " forward"));
        const std::vector<T> x = zor::test::random_values<T>(2 * n, n);
        std::vector<T> w(2 * (n - 1)), y(2 * n);
        zor::test::Signal input = zor::test::interleaved_signal(x.data(), n);
        for (int j = 1; j < n; ++j) {
          const zor::test::Exact root = zor::test::root_of_unity(-j, 3 * n);
          w[2 * j - 2] = static_cast<T>(root.real());
          w[2 * j - 1] = static_cast<T>(root.imag());
          if (twiddled) {
            const zor::test::Exact stored(w[2 * j - 2], w[2 * j - 1]);
            input[j] *= backward ? std::conj(stored) : stored;
          }
        }
        if (twiddled) {
          const auto* r = zor_dft_batch_record(tables.twiddled, n);
          (backward ? r->backward : r->forward)(x.data(), y.data(), w.data(), 2, 2, 1);
        } else {
          const auto* r = zor_dft_batch_record(tables.first, n);
          (backward ? r->backward : r->forward)(x.data(), y.data(), 2, 2, 1);
        }
        const auto expected = zor::test::reference_dft(input, backward ? 1 : -1);
        EXPECT_LT(zor::test::relative_error(zor::test::interleaved_signal(y.data(), n), expected),
                  zor::test::transform_tolerance<T>(4, n));
      }
    }
  }
}

TEST(BatchedKernels, AgreeWithTheLongDoubleTransform) {
  in_each_batched_variant([](Variant variant) {
    check_accuracy<double>(variant);
    check_accuracy<float>(variant);
  });
}

// The values that the kernels' texts give: the 6-, 32- and 64-point transforms of an impulse at
// element 1 and the 7-point one of a constant, whose ratio chains leave the same residue in every
// output.
TEST(BatchedKernels, GiveTheirCheckValues) {
  if (!zor::test::processor_runs(Variant::v2)) GTEST_SKIP() << "no AVX2";
  const auto tables = avx2_tables();
  const double h = 0.8660254037844386;
  std::vector<double> impulse(12), y(12);
  impulse[2] = 1;
  zor_dft_batch_record(tables.first, 6)->forward(impulse.data(), y.data(), 2, 2, 1);
  EXPECT_EQ(y, (std::vector<double>{1, 0, 0.5, -h, -0.5, -h, -1, 0, -0.5, h, 0.5, h}));
  zor_dft_batch_record(tables.first, 6)->backward(impulse.data(), y.data(), 2, 2, 1);
  EXPECT_EQ(y, (std::vector<double>{1, 0, 0.5, h, -0.5, h, -1, 0, -0.5, -h, 0.5, -h}));

  std::vector<double> ones(14), w(12), z(14);
  for (int j = 0; j < 7; ++j) ones[2 * j] = 1;
  for (int j = 0; j < 6; ++j) w[2 * j] = 1;
  zor_dft_batch_record(tables.twiddled, 7)->forward(ones.data(), z.data(), w.data(), 2, 2, 1);
  EXPECT_EQ(z[0], 7);
  for (int k = 1; k < 7; ++k) EXPECT_EQ(z[2 * k], -6.306409334305635e-17) << k;

  // The imaginary parts of the impulse at element 1 are products c t rounded once.
  for (const int n : {32, 64}) {
    std::vector<double> x(2 * n), y(2 * n);
    x[2] = 1;
    zor_dft_batch_record(tables.first, n)->forward(x.data(), y.data(), 2, 2, 1);
    if (n == 32) {
      EXPECT_EQ(y[2], 0.9807852804032304);
      EXPECT_EQ(y[3], -0.19509032201612828);
    } else {
      EXPECT_EQ(y[2], 0.9951847266721969);
      EXPECT_EQ(y[3], -0.0980171403295606);
      EXPECT_EQ(y[8], 0.9238795325112867);
      EXPECT_EQ(y[9], -0.3826834323650897);
    }
  }

  // Single 25 on an impulse at element 1 and unit twiddles: output 1 is the root rounded once,
  // output 24 its exact conjugate.
  const auto singles = zor_dft_batch_tables<float>(Variant::v2);
  std::vector<float> x(50), units(48), f(50), t(50);
  x[2] = 1;
  for (int j = 0; j < 24; ++j) units[2 * j] = 1;
  zor_dft_batch_record(singles.first, 25)->forward(x.data(), f.data(), 2, 2, 1);
  zor_dft_batch_record(singles.twiddled, 25)->forward(x.data(), t.data(), units.data(), 2, 2, 1);
  EXPECT_EQ(f, t);
  EXPECT_EQ(f[2], 0.968583167f);
  EXPECT_EQ(f[3], -0.24868989f);
  for (int k = 1; k < 25; ++k) {
    EXPECT_EQ(f[2 * k], f[2 * (25 - k)]) << k;
    EXPECT_EQ(f[2 * k + 1], -f[2 * (25 - k) + 1]) << k;
  }
}

// One column through a v1 kernel, with unit twiddles in a twiddled pass.
std::vector<double> avx512_column(int n, bool twiddled, bool backward, std::vector<double> x) {
  const auto tables = zor_dft_batch_tables<double>(Variant::v1);
  std::vector<double> y(2 * n), units(2 * (n - 1));
  for (int j = 0; j < n - 1; ++j) units[2 * j] = 1;
  if (twiddled) {
    const auto* r = zor_dft_batch_record(tables.twiddled, n);
    (backward ? r->backward : r->forward)(x.data(), y.data(), units.data(), 2, 2, 1);
  } else {
    const auto* r = zor_dft_batch_record(tables.first, n);
    (backward ? r->backward : r->forward)(x.data(), y.data(), 2, 2, 1);
  }
  return y;
}

std::vector<double> impulse(int n, int at, double re = 1, double im = 0) {
  std::vector<double> x(2 * n);
  x[2 * at] = re;
  x[2 * at + 1] = im;
  return x;
}

std::vector<double> constant(int n, double re, double im) {
  std::vector<double> x(2 * n);
  for (int j = 0; j < n; ++j) x[2 * j] = re, x[2 * j + 1] = im;
  return x;
}

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The values that the AVX-512 kernels' texts give, zeros with their signs: the residues that the
// rounded ratios of 13, 14 and 22 leave of a constant, the roots of unity that the tangent forms
// of 16, 27, 32 and 64 round once, and the positive zeros of 15, 25, 27, 32 and 64.
TEST(BatchedKernels, GiveTheirCheckValuesOnAvx512) {
  if (!zor::test::processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  const double h = 0.8660254037844386, r = 0.7071067811865476;
  const struct {
    int n;
    bool twiddled;
    std::vector<double> x;
    int row;
    double re, im;
  } cases[] = {
      {13, false, constant(13, 1, 0), 0, 13, 0},
      {13, false, constant(13, 1, 0), 5, 5.551115123125783e-17, 0},
      {13, false, constant(13, 1, 0), 12, 5.551115123125783e-17, 0},
      {13, false, impulse(13, 1), 1, 0.8854560256532099, -0.4647231720437686},
      {13, true, constant(13, 1, 0), 0, 13, 0},
      {14, false, constant(14, 1, 0), 0, 14, 0},
      {14, false, constant(14, 1, 0), 2, -1.261281866861127e-16, 0},
      {14, false, constant(14, 1, 0), 3, 0, 0},
      {14, false, impulse(14, 1), 1, 0.9009688679024191, -0.4338837391175582},
      {15, false, constant(15, 0.75, -2.5), 0, 11.25, -37.5},
      {15, false, constant(15, 0.75, -2.5), 7, 0, 0},
      {16, false, impulse(16, 1), 1, 0.92387953251128674, -0.38268343236508973},
      {16, false, impulse(16, 1), 4, 0, -1},
      {16, true, impulse(16, 1), 1, 0.9238795325112867, -0.3826834323650897},
      {16, true, impulse(16, 1), 3, 0.3826834323650897, -0.9238795325112867},
      {18, true, impulse(18, 6), 3, 1, 0},
      {18, true, impulse(18, 6), 7, -0.5, -h},
      {18, true, impulse(18, 6), 8, -0.5, h},
      {22, false, constant(22, 1, 0), 4, 2.5150739398733777e-16, 0},
      {22, false, constant(22, 1, 0), 11, 0, 0},
      {22, false, impulse(22, 1), 1, 0.95949297361449737, -0.28173255684142967},
      {25, false, constant(25, 0.75, -2.5), 0, 18.75, -62.5},
      {25, false, constant(25, 0.75, -2.5), 13, 0, 0},
      {25, true, constant(25, 1, 0), 0, 25, 0},
      {25, true, constant(25, 1, 0), 24, 0, 0},
      {27, false, impulse(27, 1), 1, 0.9730448705798238, -0.23061587074244017},
      {27, false, constant(27, -0.0, -0.0), 0, -0.0, -0.0},
      {27, false, constant(27, -0.0, -0.0), 9, 0, 0},
      {32, false, impulse(32, 1), 1, 0.9807852804032304, -0.19509032201612828},
      {32, false, impulse(32, 1), 2, 0.9238795325112867, -0.3826834323650897},
      {32, false, impulse(32, 1), 7, 0.19509032201612828, -0.9807852804032304},
      {32, false, impulse(32, 1), 8, 0, -1},
      {32, false, impulse(32, 3), 1, 0.8314696123025453, -0.5555702330196023},
      {32, false, constant(32, -0.0, -0.0), 0, -0.0, -0.0},
      {32, false, constant(32, -0.0, -0.0), 5, 0, 0},
      {32, true, impulse(32, 1), 1, 0.9807852804032304, -0.19509032201612828},
      {32, true, impulse(32, 1), 3, 0.8314696123025452, -0.5555702330196022},
      {32, true, impulse(32, 1), 8, 0, -1},
      {64, false, impulse(64, 1), 1, 0.9951847266721969, -0.0980171403295606},
      {64, false, impulse(64, 1), 3, 0.9569403357322088, -0.2902846772544624},
      {64, false, impulse(64, 1), 4, 0.9238795325112867, -0.3826834323650897},
      {64, false, impulse(64, 1), 5, 0.881921264348355, -0.4713967368259977},
      {64, false, impulse(64, 1), 8, r, -r},
      {64, false, impulse(64, 1), 16, 0, -1},
      {64, false, impulse(64, 1), 32, -1, 0},
      {64, false, impulse(64, 1), 48, 0, 1},
      {64, false, impulse(64, 1), 63, 0.9951847266721969, 0.0980171403295606},
      {64, false, constant(64, 1, 0), 0, 64, 0},
      {64, false, constant(64, 1, 0), 21, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + (c.twiddled ? " twiddled" : " first") + " row " +
                 std::to_string(c.row));
    const std::vector<double> forward = avx512_column(c.n, c.twiddled, false, c.x);
    const std::vector<double> backward = avx512_column(c.n, c.twiddled, true, c.x);
    const int mirror = (c.n - c.row) % c.n;
    EXPECT_EQ(bits(forward[2 * c.row]), bits(c.re)) << forward[2 * c.row];
    EXPECT_EQ(bits(forward[2 * c.row + 1]), bits(c.im)) << forward[2 * c.row + 1];
    // A real input has conjugate pairs of outputs; the backward kernel mirrors them.
    if (c.x[1] == 0) {
      EXPECT_EQ(bits(backward[2 * c.row]), bits(c.re)) << backward[2 * c.row];
      EXPECT_EQ(bits(backward[2 * c.row + 1]), bits(c.im == 0 ? c.im : -c.im))
          << backward[2 * c.row + 1];
    } else {
      EXPECT_EQ(bits(backward[2 * mirror]), bits(c.re)) << backward[2 * mirror];
      EXPECT_EQ(bits(backward[2 * mirror + 1]), bits(c.im)) << backward[2 * mirror + 1];
    }
  }
}

// The backward 25 and 64 mirror their forward kernels bit for bit, zeros of either sign included.
TEST(BatchedKernels, MirrorSignedZerosOnAvx512) {
  if (!zor::test::processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  for (const auto& [n, twiddled] : {std::pair{25, false}, {25, true}, {64, false}}) {
    SCOPED_TRACE(std::to_string(n) + (twiddled ? " twiddled" : " first"));
    for (unsigned seed = 1; seed <= 8; ++seed) {
      std::vector<double> x = zor::test::random_values<double>(2 * n, seed);
      // Zeros of both signs in some of the parts, and whole rows of them.
      for (int at = 0; at < 2 * n; ++at) {
        if ((at * 7 + seed) % 3 == 0) x[at] = (at + seed) % 2 ? 0.0 : -0.0;
      }
      const std::vector<double> forward = avx512_column(n, twiddled, false, x);
      const std::vector<double> backward = avx512_column(n, twiddled, true, x);
      for (int k = 0; k < n; ++k) {
        const int mirror = (n - k) % n;
        EXPECT_EQ(bits(backward[2 * k]), bits(forward[2 * mirror])) << k;
        EXPECT_EQ(bits(backward[2 * k + 1]), bits(forward[2 * mirror + 1])) << k;
      }
    }
  }
}
}  // namespace
}  // namespace zor::dft::test
