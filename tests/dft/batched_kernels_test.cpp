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
#include "tests/dft/batched_unfused_models.h"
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

// How many transforms a count selects: 2 in double precision, 2 to 4 in single, else 1.
template <class T>
int transforms_of(int count) {
  if (sizeof(T) == 8) return count == 2 ? 2 : 1;
  return count >= 2 && count <= 4 ? count : 1;
}

template <class T>
std::string name_of(const Call& c) {
  return std::string(sizeof(T) == 4 ? "single " : "double ") +
         (c.twiddled ? "twiddled " : "first ") + std::to_string(c.n) +
         (c.backward ? " backward" : " forward") + " count " + std::to_string(c.count) +
         " strides " + std::to_string(c.stride_in) + ", " + std::to_string(c.stride_out) +
         (c.columns ? " columns" : "");
}

// A family of kernels as its models see it: the network of a pass, outputs in natural order, and
// the product of an input and its twiddle.
template <class T>
struct Family {
  Variant variant;
  Column<T> (*network)(bool twiddled, const Column<T>& x, bool backward);
  Cx<T> (*twiddle)(Cx<T> x, Cx<T> w, bool backward);
};

// The fused family, whose backward kernel gives output (n - k) mod n of its forward network.
template <class T>
Column<T> fused_network(bool twiddled, const Column<T>& x, bool backward) {
  const Column<T> y = forward_model(twiddled, x, backward);
  if (!backward) return y;
  Column<T> mirrored(y.size());
  for (std::size_t k = 0; k < y.size(); ++k) mirrored[k] = y[(y.size() - k) % y.size()];
  return mirrored;
}

template <class T>
constexpr Family<T> avx2_family{Variant::v2, &fused_network<T>, &twiddle_product<T>};

template <class T>
constexpr Family<T> avx_family{Variant::v3, &unfused::Models<T>::network,
                               &unfused::Models<T>::twiddle};

// Runs one call on random data; checks every output against the model and every double that the
// call must leave alone.
template <class T>
void check(const Family<T>& family, const Call& c, unsigned seed) {
  const DftBatchTables<T> tables = zor_dft_batch_tables<T>(family.variant);
  SCOPED_TRACE(name_of<T>(c));
  const int n = c.n, transforms = c.columns ? c.count : transforms_of<T>(c.count);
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
        x[j] = family.twiddle(x[j], {w[2 * j - 2], w[2 * j - 1]}, c.backward);
    }
    const Column<T> y = family.network(c.twiddled, x, c.backward);
    for (int k = 0; k < n; ++k) {
      const std::size_t at = std::size_t(k) * stride_out + 2 * t;
      const Cx<T> expected = y[k];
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
void check_tables(const Family<T>& family = avx2_family<T>) {
  const auto tables = zor_dft_batch_tables<T>(family.variant);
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
            const int slots = 2 * transforms_of<T>(count);
            if (s.stride_in < slots || (s.stride_out != 0 && s.stride_out < slots)) continue;
            check(family, {n, backward, twiddled, count, s.stride_in, s.stride_out}, seed++);
          }
        }
      }
    }
  }
}

TEST(BatchedKernels, MatchTheirNetworksBitForBit) {
  if (!zor::test::processor_runs(Variant::v2)) GTEST_SKIP() << "no AVX2";
  check_tables<double>();
  check_tables<float>();
}

// The column members, which run whole vectors in a loop and the rest as one call, over blocks of
// transforms side by side with rows that end where the block does, start mid-line or lie further
// apart, out of place and in place; the same lengths as the lane members.
template <class T>
void check_columns(const Family<T>& family = avx2_family<T>) {
  const auto tables = zor_dft_batch_tables<T>(family.variant);
  ASSERT_TRUE(tables.first_columns);
  EXPECT_EQ(lengths_of(tables.first_columns), lengths_of(tables.first));
  ASSERT_EQ(tables.twiddled_columns == nullptr, tables.twiddled == nullptr);
  if (tables.twiddled) EXPECT_EQ(lengths_of(tables.twiddled_columns), lengths_of(tables.twiddled));
  unsigned seed = 1;
  for (const bool twiddled : {false, true}) {
    if (twiddled && !tables.twiddled) continue;
    for (const int n :
         twiddled ? lengths_of(tables.twiddled_columns) : lengths_of(tables.first_columns)) {
      for (const bool backward : {false, true}) {
        for (const int transforms : {1, 3, 4, 7, 16}) {
          const int row = 2 * transforms;
          for (const int stride_out : {row, 0, row + 6}) {
            check(family, {n, backward, twiddled, transforms, row, stride_out, true}, seed++);
          }
        }
      }
    }
  }
}

TEST(BatchedKernels, RunWholeRowsOfABlockWithTheBitsOfTheirLanes) {
  if (!zor::test::processor_runs(Variant::v2)) GTEST_SKIP() << "no AVX2";
  check_columns<double>();
  check_columns<float>();
}

// Unit twiddles make a twiddled kernel the plain transform; other twiddles multiply its inputs.
template <class T>
void check_accuracy(Variant variant = Variant::v2) {
  const auto tables = zor_dft_batch_tables<T>(variant);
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
  if (!zor::test::processor_runs(Variant::v2)) GTEST_SKIP() << "no AVX2";
  check_accuracy<double>();
  check_accuracy<float>();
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

// The AVX kernels, which fuse nothing: their own networks, bit for bit, on both code paths of
// every call, the column members, and the long double transform.
TEST(UnfusedBatchedKernels, MatchTheirNetworksBitForBit) {
  if (!zor::test::processor_runs(Variant::v3)) GTEST_SKIP() << "no AVX";
  check_tables(avx_family<double>);
  check_columns(avx_family<double>);
  check_tables(avx_family<float>);
  check_columns(avx_family<float>);
}

TEST(UnfusedBatchedKernels, AgreeWithTheLongDoubleTransform) {
  if (!zor::test::processor_runs(Variant::v3)) GTEST_SKIP() << "no AVX";
  check_accuracy<double>(Variant::v3);
  check_accuracy<float>(Variant::v3);
}

}  // namespace
}  // namespace zor::dft::test
