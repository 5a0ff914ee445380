// The batched kernels of the mixed-radix transforms against scalar models of their networks, bit
// for bit, on arrays that end at an unmapped page, and against the long double transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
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

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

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
  bool zeros = false;    // inputs of 0, -0, 1 and -1 and twiddles of the powers of i
};

// The variants with batched kernels.
constexpr Variant batched_variants[] = {Variant::v1, Variant::v2, Variant::v3};

// How many transforms a count selects: up to the transforms of a vector, 2, 3 or 4 of them where
// a vector holds four (AVX2 single, AVX-512 double) and 2 in AVX2 double; 1 for any other count.
template <class T>
int transforms_of(Variant variant, int count) {
  const int most = (variant == Variant::v1 ? 64 : 32) / (2 * int{sizeof(T)});
  if (most == 2) return count == 2 ? 2 : 1;
  return count >= 2 && count <= most ? count : 1;
}

// The forward network of a fused variant's kernel: AVX-512's double twiddled 18 is the first
// pass's, its twiddled 32 splits by frequency as single precision's does, and its single twiddled
// 18 and backward first 27, 32 and 64 are networks of their own.
template <class T>
Column<T> fused_model_of(Variant variant, const Call& c, const Column<T>& x) {
  const bool double_avx512 = variant == Variant::v1 && sizeof(T) == 8;
  if (double_avx512 && c.twiddled && c.n == 32) return model32_by_frequency(x);
  if (variant == Variant::v1 && !double_avx512 && c.twiddled && c.n == 18) {
    return model18_by_classes(x);
  }
  if (variant == Variant::v1 && !double_avx512 && !c.twiddled && c.backward &&
      (c.n == 27 || c.n == 32 || c.n == 64)) {
    // Its own backward networks, given as the forward ones whose rows they mirror.
    const Column<T> y = c.n == 27   ? model27_backward_by_columns(x)
                        : c.n == 32 ? model32_backward_by_residues(x)
                                    : model64_backward_by_levels(x);
    Column<T> mirrored(c.n);
    for (int k = 0; k < c.n; ++k) mirrored[k] = y[(c.n - k) % c.n];
    return mirrored;
  }
  return forward_model(c.twiddled && !(double_avx512 && c.n == 18), x, c.backward);
}

// The fused kernels of 6, 7, 12 and 14 in the orders of their own texts, both directions, to the
// sign of zero; empty for the others. A 6 or a 7 takes its differences one way or the other
// (`swapped`) and turns its output pairs one way or the other (`turned`), as model6 and model7
// give them.
template <class T>
std::optional<Column<T>> ordered_model(Variant variant, const Call& c, const Column<T>& x) {
  const bool avx512 = variant == Variant::v1, single = sizeof(T) == 4, b = c.backward;
  struct Order {
    bool swapped, turned;
  };
  // The first passes' 6 and 7 and every single twiddled 6 and 7: the differences reversed
  // backward. AVX-512 double's twiddled 6: every output turned backward; AVX2 double's twiddled 6,
  // the other difference, its stores mirrored backward.
  const Order reversed_backward{b, false}, turned_backward{false, b};
  const Order by_mirrors{true, !b};
  switch (c.n) {
    case 6: {
      const Order o = !c.twiddled || single ? reversed_backward
                      : avx512              ? turned_backward
                                            : by_mirrors;
      return model6(x, o.swapped, o.turned);
    }
    case 7: {
      // AVX-512 double's twiddled 7, which AVX2 double's first pass runs, takes d_j = a_j - a_(7-j)
      // and mirrors; AVX2 double's twiddled 7 takes d_j = t_(7-j) - t_j and mirrors.
      const bool double_mirrors = !single && (avx512 == c.twiddled);
      const Order o = single || (avx512 && !c.twiddled) ? reversed_backward
                      : double_mirrors                  ? by_mirrors
                                                        : turned_backward;
      return model7(x, o.swapped, o.turned);
    }
    case 14: {
      if (single && !c.twiddled) return std::nullopt;
      // The 7s of AVX2's twiddled 14s: double's those of its twiddled 7, single's with the
      // differences reversed backward and the rows kept; the others' q_m = v_m - v_(7-m), mirrored.
      const Order o = avx512 || !c.twiddled ? by_mirrors
                      : single              ? Order{!b, true}
                                            : turned_backward;
      return model14(x, o.swapped, o.turned);
    }
    case 12:
      // AVX-512 double's first 12 and AVX2 single's twiddled one reverse every difference
      // backward, AVX2 double's twiddled one mirrors it; AVX2 single's first 12 goes by triples.
      if (c.twiddled ? !avx512 && single : avx512 && !single) return model12_first(x, b, false);
      if (c.twiddled && !avx512) return model12_first(x, b, true);
      if (!c.twiddled && !avx512 && single) return model12_by_triples(x, b);
      return model12_by_groups(x, b);
  }
  return std::nullopt;
}

// A variant's kernel, outputs in natural order: the fused kernels give output (n - k) mod n of
// their forward network backward; AVX's, which fuse nothing, have networks of their own.
template <class T>
Column<T> model_of(Variant variant, const Call& c, const Column<T>& x) {
  if (variant == Variant::v3) return unfused::Models<T>::network(c.twiddled, x, c.backward);
  if (auto y = ordered_model(variant, c, x)) return *y;
  const Column<T> y = fused_model_of(variant, c, x);
  if (!c.backward) return y;
  Column<T> mirrored(c.n);
  for (int k = 0; k < c.n; ++k) mirrored[k] = y[(c.n - k) % c.n];
  return mirrored;
}

// The product of an input and its twiddle in a variant's kernels.
template <class T>
Cx<T> twiddled_input(Variant variant, Cx<T> x, Cx<T> w, bool backward) {
  return variant == Variant::v3 ? unfused::Models<T>::twiddle(x, w, backward)
                                : twiddle_product(x, w, backward);
}

const char* name_of(Variant variant) {
  return variant == Variant::v1 ? "AVX-512" : variant == Variant::v2 ? "AVX2" : "AVX";
}

template <class T>
std::string name_of(Variant variant, const Call& c) {
  return std::string(name_of(variant)) + " " + (sizeof(T) == 4 ? "single " : "double ") +
         (c.twiddled ? "twiddled " : "first ") + std::to_string(c.n) +
         (c.backward ? " backward" : " forward") + " count " + std::to_string(c.count) +
         " strides " + std::to_string(c.stride_in) + ", " + std::to_string(c.stride_out) +
         (c.columns ? " columns" : "");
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
  std::vector<T> values = zor::test::random_values<T>(extent(c.stride_in), seed);
  std::vector<T> w = zor::test::random_values<T>(2 * (n - 1), seed + 1);
  if (c.zeros) {
    // Sums that cancel exactly, so that the orientation of each difference shows in a zero.
    // Mostly zeros of either sign, whose sums and differences keep a sign that the order decides.
    constexpr T parts[] = {0, -0.0, -0.0, 1, 0, -0.0, 0, -1, -0.0, 0, 0, -0.0, 2};
    for (std::size_t at = 0; at < values.size(); ++at) {
      values[at] = parts[(at * 5 + seed * 3 + at / 7 + at * at / 11) % std::size(parts)];
      if (seed % 2 && values[at] != 0) values[at] = (at + seed) % 3 ? 0.0 : -0.0;
    }
    constexpr T powers[][2] = {{1, 0}, {1, -0.0}, {-0.0, 1}, {0, -1}, {-1, 0}, {-1, -0.0}};
    for (int j = 0; j + 1 < n; ++j) {
      const T* power = powers[(j * 3 + seed) % std::size(powers)];
      w[2 * j] = power[0], w[2 * j + 1] = power[1];
    }
  }
  // AVX's models follow its texts to the sign of zero, and so do the fused models of 6, 7, 12 and
  // 14; the others only to the value.
  const bool signed_zeros =
      variant == Variant::v3 || ordered_model<T>(variant, c, Column<T>(c.n)).has_value();
  const auto same = [&](T a, T b) { return signed_zeros ? bits(a) == bits(b) : same_value(a, b); };
  GuardedArray<T> src(values);
  GuardedArray<T> out(std::vector<T>(extent(stride_out), T(untouched)));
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
        x[j] = twiddled_input(variant, x[j], {w[2 * j - 2], w[2 * j - 1]}, c.backward);
    }
    const Column<T> y = model_of(variant, c, x);
    for (int k = 0; k < n; ++k) {
      const std::size_t at = std::size_t(k) * stride_out + 2 * t;
      const Cx<T> expected = y[k];
      EXPECT_TRUE(same(dst[at], expected.re) && same(dst[at + 1], expected.im))
          << "transform " << t << " output " << k << ": " << dst[at] << ", " << dst[at + 1]
          << " for " << expected.re << ", " << expected.im;
      written[at] = written[at + 1] = true;
    }
  }
  for (std::size_t at = 0; at < written.size(); ++at) {
    if (!written[at]) {
      EXPECT_TRUE(same(dst[at], in_place ? values[at] : T(untouched))) << "double " << at;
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
        for (const int count : {8, 7, 6, 5, 4, 3, 2, 1, 0, -1, 9}) {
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

// The variants whose batched kernels fuse.
constexpr Variant fused_variants[] = {Variant::v1, Variant::v2};

// Each variant with batched kernels (or of `variants`) that the processor runs.
template <class Body, std::size_t Count = std::size(batched_variants)>
void in_each_batched_variant(Body&& body, const Variant (&variants)[Count] = batched_variants) {
  int ran = 0;
  for (const Variant variant : variants) {
    if (!zor::test::processor_runs(variant)) continue;
    SCOPED_TRACE(name_of(variant));
    body(variant);
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "no batched kernels here";
}

TEST(BatchedKernels, MatchTheirNetworksBitForBit) {
  in_each_batched_variant([](Variant variant) {
    check_tables<double>(variant);
    check_tables<float>(variant);
  });
}

// AVX's kernels on inputs whose sums cancel exactly: the signs of the zeros are its texts' own.
TEST(BatchedKernels, GiveTheSignsOfTheirZerosOnAvx) {
  if (!zor::test::processor_runs(Variant::v3)) GTEST_SKIP() << "no AVX";
  const auto run = [](auto precision) {
    using T = decltype(precision);
    const auto tables = zor_dft_batch_tables<T>(Variant::v3);
    ASSERT_TRUE(tables.first && tables.twiddled);
    const int row = 8 * int{sizeof(double) / sizeof(T)};
    unsigned seed = 1;
    for (const bool twiddled : {false, true}) {
      for (const int n : twiddled ? lengths_of(tables.twiddled) : lengths_of(tables.first)) {
        for (const bool backward : {false, true}) {
          for (const int count : {1, 2, 3, 4}) {
            for (int repeat = 0; repeat < 8; ++repeat) {
              check<T>(Variant::v3, {n, backward, twiddled, count, row, row, false, true}, seed++);
            }
          }
        }
      }
    }
  };
  run(double{});
  run(float{});
}

// The fused kernels of 6, 7, 12 and 14 on inputs whose sums cancel exactly: each family takes
// the operands of every difference in its own text's order, which the signs of the zeros show.
TEST(BatchedKernels, GiveTheSignsOfTheirZerosInTheFusedSixSevenTwelveAndFourteen) {
  in_each_batched_variant(
      [](Variant variant) {
        const auto run = [&](auto precision) {
          using T = decltype(precision);
          const int row = 8 * int{sizeof(double) / sizeof(T)};
          unsigned seed = 1;
          for (const bool twiddled : {false, true}) {
            for (const int n : {6, 7, 12, 14}) {
              for (const bool backward : {false, true}) {
                for (const int count : {1, 2, 8}) {
                  for (int repeat = 0; repeat < 32; ++repeat) {
                    check<T>(variant, {n, backward, twiddled, count, row, row, false, true},
                             seed++);
                  }
                }
              }
            }
          }
        };
        run(double{});
        run(float{});
      },
      fused_variants);
}

// The forward 7 of single precision's first pass, x_0 = (-0, +0) and every other element +0: the
// differences x_(7-j) - x_j and the pairs C_k + i S_k leave -0 in the real parts of rows 1 to 3.
TEST(BatchedKernels, KeepTheNegativeZeroOfTheirFirstSingleSevenInRowsOneToThree) {
  in_each_batched_variant(
      [](Variant variant) {
        const auto* record = zor_dft_batch_record(zor_dft_batch_tables<float>(variant).first, 7);
        ASSERT_NE(record, nullptr);
        std::vector<float> x(14, 0.0f), y(14, 1.0f);
        x[0] = -0.0f;
        record->forward(x.data(), y.data(), 2, 2, 1);
        for (int k = 0; k < 7; ++k) {
          const float re = k >= 1 && k <= 3 ? -0.0f : 0.0f;
          EXPECT_TRUE(bits(y[2 * k]) == bits(re) && bits(y[2 * k + 1]) == bits(0.0f))
              << "output " << k << ": " << y[2 * k] << ", " << y[2 * k + 1];
        }
      },
      fused_variants);
}

// Single precision's twiddled 16 on AVX, on elements of -0 with twiddles of 1: its text's zeros,
// which set output 11 of either direction apart from its mirror.
TEST(BatchedKernels, LeaveTheZerosOfTheirTextInTheTwiddledSingleSixteenOnAvx) {
  if (!zor::test::processor_runs(Variant::v3)) GTEST_SKIP() << "no AVX";
  const auto* record = zor_dft_batch_record(zor_dft_batch_tables<float>(Variant::v3).twiddled, 16);
  ASSERT_NE(record, nullptr);
  for (const bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "backward" : "forward");
    std::vector<float> x(32, -0.0f), y(32), w(30);
    for (int j = 0; j < 15; ++j) w[2 * j] = 1, w[2 * j + 1] = backward ? 0.0f : -0.0f;
    (backward ? record->backward : record->forward)(x.data(), y.data(), w.data(), 2, 2, 1);
    for (int k = 0; k < 16; ++k) {
      const float re = k == 0 ? -0.0f : 0.0f, im = k == 11 ? -0.0f : 0.0f;
      EXPECT_TRUE(bits(y[2 * k]) == bits(re) && bits(y[2 * k + 1]) == bits(im))
          << "output " << k << ": " << y[2 * k] << ", " << y[2 * k + 1];
    }
  }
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

// One column through a variant's kernel, with unit twiddles in a twiddled pass unless it is given
// others.
template <class T>
std::vector<T> column_of(Variant variant, int n, bool twiddled, bool backward, std::vector<T> x,
                         std::vector<T> twiddles = {}) {
  const auto tables = zor_dft_batch_tables<T>(variant);
  std::vector<T> y(2 * n);
  if (twiddles.empty()) {
    twiddles.resize(2 * (n - 1));
    for (int j = 0; j < n - 1; ++j) twiddles[2 * j] = 1;
  }
  if (twiddled) {
    const auto* r = zor_dft_batch_record(tables.twiddled, n);
    (backward ? r->backward : r->forward)(x.data(), y.data(), twiddles.data(), 2, 2, 1);
  } else {
    const auto* r = zor_dft_batch_record(tables.first, n);
    (backward ? r->backward : r->forward)(x.data(), y.data(), 2, 2, 1);
  }
  return y;
}

template <class T>
std::vector<T> avx512_column(int n, bool twiddled, bool backward, std::vector<T> x) {
  return column_of(Variant::v1, n, twiddled, backward, std::move(x));
}

template <class T = double>
std::vector<T> impulse(int n, int at, std::type_identity_t<T> re = 1,
                       std::type_identity_t<T> im = 0) {
  std::vector<T> x(2 * n);
  x[2 * at] = re;
  x[2 * at + 1] = im;
  return x;
}

template <class T = double>
std::vector<T> constant(int n, std::type_identity_t<T> re, std::type_identity_t<T> im) {
  std::vector<T> x(2 * n);
  for (int j = 0; j < n; ++j) x[2 * j] = re, x[2 * j + 1] = im;
  return x;
}

// A table of check values: row `row` of the forward transform of x, and its mirror backward.
template <class T>
struct CheckValue {
  int n;
  bool twiddled;
  std::vector<T> x;
  int row;
  T re, im;
};

template <class T>
void check_values(const std::vector<CheckValue<T>>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + (c.twiddled ? " twiddled" : " first") + " row " +
                 std::to_string(c.row));
    const std::vector<T> forward = avx512_column(c.n, c.twiddled, false, c.x);
    const std::vector<T> backward = avx512_column(c.n, c.twiddled, true, c.x);
    const int mirror = (c.n - c.row) % c.n;
    EXPECT_EQ(bits(forward[2 * c.row]), bits(c.re)) << forward[2 * c.row];
    EXPECT_EQ(bits(forward[2 * c.row + 1]), bits(c.im)) << forward[2 * c.row + 1];
    // A real input has conjugate pairs of outputs; the backward kernel mirrors them.
    bool real = true;
    for (int j = 0; j < c.n; ++j) real = real && c.x[2 * j + 1] == 0;
    if (real) {
      EXPECT_EQ(bits(backward[2 * c.row]), bits(c.re)) << backward[2 * c.row];
      EXPECT_EQ(bits(backward[2 * c.row + 1]), bits(c.im == 0 ? c.im : -c.im))
          << backward[2 * c.row + 1];
    } else {
      EXPECT_EQ(bits(backward[2 * mirror]), bits(c.re)) << backward[2 * mirror];
      EXPECT_EQ(bits(backward[2 * mirror + 1]), bits(c.im)) << backward[2 * mirror + 1];
    }
  }
}

// The values that the AVX-512 kernels' texts give, zeros with their signs: the residues that the
// rounded ratios of 13, 14 and 22 leave of a constant, the roots of unity that the tangent forms
// of 16, 27, 32 and 64 round once, and the positive zeros of 15, 25, 27, 32 and 64.
TEST(BatchedKernels, GiveTheirCheckValuesOnAvx512) {
  if (!zor::test::processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  const double h = 0.8660254037844386, r = 0.7071067811865476;
  check_values<double>({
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
  });
}

// The single precision values of the same texts: roots of unity as the chains round them, the
// residues of constants, and where a product stands fused or rounded.
TEST(BatchedKernels, GiveTheirSingleCheckValuesOnAvx512) {
  if (!zor::test::processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  std::vector<float> six_a = impulse<float>(6, 0, 2), twelve_a = impulse<float>(12, 0, 2);
  six_a[9] = 3;
  std::vector<float> two_three[16];
  for (const int n : {6, 8, 9, 12}) {
    two_three[n] = impulse<float>(n, 0, 2);
    two_three[n][2] = 3;
  }
  twelve_a = impulse<float>(12, 0, 0, 2);
  twelve_a[2] = 3;
  std::vector<float> pair = impulse<float>(7, 1);
  pair[12] = 1;
  check_values<float>({
      {6, false, impulse<float>(6, 1), 1, 0.5f, -0.866025388f},
      {6, false, six_a, 1, -0.598076105f, -1.5f},
      {6, false, six_a, 2, 4.59807587f, -1.5f},
      {6, false, two_three[6], 1, 3.5f, -2.59807611f},
      {7, false, impulse<float>(7, 1), 1, 0.623489797f, -0.781831503f},
      {7, false, impulse<float>(7, 1), 3, -0.90096885f, -0.433883727f},
      {7, false, constant<float>(7, 1, 0), 4, 6.8901187e-08f, 0},
      {7, false, constant<float>(7, 3, 0), 2, 2.06703561e-07f, 0},
      {7, false, pair, 1, 1.24697959f, 0},
      {7, false, pair, 3, -1.8019377f, 0},
      {8, false, impulse<float>(8, 1), 3, -0.707106769f, -0.707106769f},
      {8, false, two_three[8], 1, 4.12132025f, -2.12132025f},
      {8, false, two_three[8], 3, -0.121320307f, -2.12132025f},
      {9, false, impulse<float>(9, 1), 1, 0.766044497f, -0.642787576f},
      {9, false, impulse<float>(9, 1), 2, 0.173648164f, -0.98480773f},
      {9, false, impulse<float>(9, 1), 4, -0.939692676f, -0.342020154f},
      {9, false, two_three[9], 1, 4.29813337f, -1.92836273f},
      {9, false, two_three[9], 2, 2.5209446f, -2.95442319f},
      {9, false, two_three[9], 4, -0.819077969f, -1.02606034f},
      {10, false, constant<float>(10, 1, 0), 0, 10, 0},
      {11, false, constant<float>(11, 1, 0), 3, -2.6574604e-08f, 0},
      {12, false, two_three[12], 1, 4.59807634f, -1.5f},
      {12, false, two_three[12], 5, -0.598076165f, -1.5f},
      {12, false, two_three[12], 2, 3.5f, -2.59807611f},
      {12, false, twelve_a, 4, -1.5f, -0.598076105f},
      {12, false, twelve_a, 8, -1.5f, 4.59807587f},
      {13, false, constant<float>(13, 1, 0), 7, -2.98023224e-08f, 0},
      {14, false, constant<float>(14, 1, 0), 4, 1.37802374e-07f, 0},
      {15, false, impulse<float>(15, 1), 1, 0.913545489f, -0.406736612f},
      {15, false, impulse<float>(15, 1), 4, -0.104528464f, -0.994521916f},
      {15, false, impulse<float>(15, 1), 7, -0.978147626f, -0.207911685f},
      {15, false, impulse<float>(15, 5), 1, -0.5f, -0.866025388f},
      {16, false, impulse<float>(16, 1), 1, 0.923879504f, -0.382683426f},
      {16, false, impulse<float>(16, 1), 4, 0, -1},
      {16, false, impulse<float>(16, 1), 8, -1, 0},
      {16, false, impulse<float>(16, 2, 0, 1), 1, 0.707106769f, 0.707106769f},
      {16, false, impulse<float>(16, 2, 0, 1), 6, -1, 0},
      {18, false, constant<float>(18, 1, 1), 0, 18, 18},
      {18, false, constant<float>(18, 1, 1), 5, 0, 0},
      {18, false, constant<float>(18, -0.0f, -0.0f), 0, -0.0f, -0.0f},
      {18, false, constant<float>(18, -0.0f, -0.0f), 7, 0, 0},
      {18, false, impulse<float>(18, 1), 1, 0.939692676f, -0.342020124f},
      {18, false, impulse<float>(18, 1), 2, 0.766044438f, -0.642787576f},
      {18, false, impulse<float>(18, 1), 4, 0.173648193f, -0.984807849f},
      {18, false, impulse<float>(18, 1), 5, -0.173648164f, -0.98480773f},
      {18, false, impulse<float>(18, 1), 7, -0.766044497f, -0.642787635f},
      {18, false, impulse<float>(18, 1), 9, -1, 0},
      {27, false, impulse<float>(27, 0), 1, 1, 0},
      {27, false, impulse<float>(27, 0), 14, 1, 0},
      {27, false, impulse<float>(27, 0, 1, -1), 5, 1, -1},
      {27, false, constant<float>(27, 1, 0), 0, 27, 0},
      {27, false, constant<float>(27, 1, 0), 7, 0, 0},
      {27, false, constant<float>(27, 1, 0), 13, 0, 0},
  });
  // A NaN in the real part of element 9 of 27 reaches every real part, and the imaginary parts of
  // the outputs whose index is not a multiple of 3; one in x_0 only the real parts.
  for (const bool backward : {false, true}) {
    for (const int at : {0, 9}) {
      std::vector<float> x = zor::test::random_values<float>(54, 27 + at);
      x[2 * at] = std::numeric_limits<float>::quiet_NaN();
      const std::vector<float> y = avx512_column<float>(27, false, backward, x);
      for (int k = 0; k < 27; ++k) {
        EXPECT_TRUE(std::isnan(y[2 * k])) << backward << " " << at << " " << k;
        EXPECT_EQ(std::isnan(y[2 * k + 1]), at == 9 && k % 3 != 0)
            << backward << " " << at << " " << k;
      }
    }
  }
  // The backward 32 of an impulse at 1: the sines of odd multiples of pi / 16 are the products
  // of a cosine and a tangent rounded once, and zeros are positive.
  const struct {
    int row;
    float re, im;
  } rows[] = {{1, 0.980785251f, 0.195090309f},   {4, 0.707106769f, 0.707106769f},
              {7, 0.195090309f, 0.980785251f},   {8, 0, 1},
              {13, -0.831469595f, 0.555570185f}, {16, -1, 0}};
  const std::vector<float> y = avx512_column<float>(32, false, true, impulse<float>(32, 1));
  for (const auto& r : rows) {
    EXPECT_EQ(bits(y[2 * r.row]), bits(r.re)) << r.row;
    EXPECT_EQ(bits(y[2 * r.row + 1]), bits(r.im)) << r.row;
  }
  const std::vector<float> zeros =
      avx512_column<float>(32, false, true, constant<float>(32, -0.0f, -0.0f));
  for (int at = 0; at < 64; ++at) EXPECT_EQ(bits(zeros[at]), bits(at < 2 ? -0.0f : 0.0f)) << at;
  // The backward 64 of an impulse at 1 gives the quarter turns exactly, and of one at 16 the
  // powers of i.
  const std::vector<float> z = avx512_column<float>(64, false, true, impulse<float>(64, 1));
  const struct {
    int row;
    float re, im;
  } turns[] = {{0, 1, 0}, {8, 0.707106769f, 0.707106769f}, {16, 0, 1}, {32, -1, 0}, {48, 0, -1}};
  for (const auto& r : turns) {
    EXPECT_EQ(bits(z[2 * r.row]), bits(r.re)) << r.row;
    EXPECT_EQ(bits(z[2 * r.row + 1]), bits(r.im)) << r.row;
  }
  const std::vector<float> powers = avx512_column<float>(64, false, true, impulse<float>(64, 16));
  for (int k = 0; k < 64; ++k) {
    const float i_to_k[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    EXPECT_EQ(powers[2 * k], i_to_k[k % 4][0]) << k;
    EXPECT_EQ(powers[2 * k + 1], i_to_k[k % 4][1]) << k;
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

// Single precision's 25 on real columns: row 0 is real, rows 25 - k and k are conjugates, and the
// backward kernel gives the conjugate of the forward one, bit for bit.
TEST(BatchedKernels, KeepTheSymmetriesOfRealSingleColumnsOnAvx512) {
  if (!zor::test::processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::vector<float> x = zor::test::random_values<float>(50, seed);
    for (int j = 0; j < 25; ++j) x[2 * j + 1] = 0;
    const std::vector<float> forward = avx512_column<float>(25, false, false, x);
    const std::vector<float> backward = avx512_column<float>(25, false, true, x);
    EXPECT_EQ(forward[1], 0);
    EXPECT_EQ(backward[1], 0);
    for (int k = 1; k < 25; ++k) {
      const int mirror = (25 - k) % 25;
      EXPECT_EQ(bits(forward[2 * mirror]), bits(forward[2 * k])) << k;
      EXPECT_EQ(bits(forward[2 * mirror + 1]), bits(-forward[2 * k + 1])) << k;
      EXPECT_EQ(bits(backward[2 * k]), bits(forward[2 * k])) << k;
      EXPECT_EQ(bits(backward[2 * k + 1]), bits(-forward[2 * k + 1])) << k;
    }
  }
}

// AVX's single twiddled 13 convolves its pairs by halves of 6 points: its outputs come out of the
// convolution, not out of stored roots, x_0 alone passes unchanged, and the zeros of its sums keep
// the signs that its differences give.
TEST(BatchedKernels, GiveTheCheckValuesOfTheirSingleTwiddledThirteenOnAvx) {
  if (!zor::test::processor_runs(Variant::v3)) GTEST_SKIP() << "no AVX";
  const auto run = [](bool backward, std::vector<float> x, std::vector<float> twiddles = {}) {
    return column_of<float>(Variant::v3, 13, true, backward, std::move(x), std::move(twiddles));
  };
  // An impulse at x_1: the real parts of y_2, y_3, y_4 and y_6 stand 1, 5, 1 and 1 units off the
  // nearest floats of the cosines.
  const float roots[7][2] = {{1, 0},
                             {0.885456026f, -0.464723170f},
                             {0.568064809f, -0.822983861f},
                             {0.120536715f, -0.992708862f},
                             {-0.354604930f, -0.935016215f},
                             {-0.748510778f, -0.663122654f},
                             {-0.970941782f, -0.239315659f}};
  for (const bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "backward" : "forward");
    const std::vector<float> y = run(backward, impulse<float>(13, 1));
    for (int k = 0; k < 13; ++k) {
      const int j = k <= 6 ? k : 13 - k;
      const float im = (k <= 6) != backward ? roots[j][1] : -roots[j][1];
      EXPECT_EQ(bits(y[2 * k]), bits(roots[j][0])) << k;
      EXPECT_EQ(y[2 * k + 1], im) << k;
      if (k > 0) EXPECT_EQ(bits(y[2 * k + 1]), bits(im)) << k;
    }
    // A column of ones: (1/12) 12 rounds to 1, so every output but y_0 is +0.
    const std::vector<float> ones = run(backward, constant<float>(13, 1, 0));
    for (int at = 0; at < 26; ++at) EXPECT_EQ(bits(ones[at]), bits(at == 0 ? 13.0f : 0.0f)) << at;
    // x_0 alone, whatever the twiddles.
    const std::vector<float> head = run(backward, impulse<float>(13, 0, 0.375f, -1.625f),
                                        zor::test::random_values<float>(24, 13));
    for (int k = 0; k < 13; ++k) {
      EXPECT_EQ(bits(head[2 * k]), bits(0.375f)) << k;
      EXPECT_EQ(bits(head[2 * k + 1]), bits(-1.625f)) << k;
    }
    const std::vector<float> zeros = run(backward, constant<float>(13, 0, 0));
    for (int at = 0; at < 26; ++at) EXPECT_EQ(bits(zeros[at]), bits(0.0f)) << at;
  }
  // Zeros with negative imaginary parts: the forward kernel gives +0 in every imaginary part but
  // that of y_7, so the backward direction is no mirror of it to the sign of zero.
  const std::vector<float> negative = run(false, constant<float>(13, 0, -0.0f));
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(bits(negative[2 * k]), bits(0.0f)) << k;
    EXPECT_EQ(bits(negative[2 * k + 1]), bits(k == 7 ? -0.0f : 0.0f)) << k;
  }
}

}  // namespace
}  // namespace zor::dft::test
