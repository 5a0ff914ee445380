// The variant's stage kernels against the long double stages, kernel by kernel, with the column
// counts around the widths of the work layout and arrays that end at an unmapped page.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "butterflies/roots.h"
#include "primitives/kernels.h"
#include "primitives/memory.h"
#include "primitives/stage_kernels.h"
#include "primitives/tables.h"
#include "service/dispatch.h"
#include "tests/primitives/stage_reference.h"
#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace primitives;

enum class Kind { first, split_first, twiddled, split_last };

// A stage of radix r: `columns` is m for the twiddled kinds and the columns per entry of the
// first ones; `count` the blocks or entries (0: the last block, interleaved).
struct Case {
  Kind kind;
  int radix;
  int columns;
  int count;
};

// Own radices, and odd ones above them for the generic kernels.
const int radices[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19};
// Around two and four columns, and the widths of two and four groups.
const int column_counts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 17};

// Each count of entries with each count of columns.
const std::vector<std::pair<int, int>> entry_column_pairs = [] {
  std::vector<std::pair<int, int>> pairs;
  for (const int entries : {3, 9}) {
    for (const int columns : column_counts) pairs.emplace_back(entries, columns);
  }
  return pairs;
}();

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const int r : radices) {
    for (const int m : column_counts) {
      all.push_back({Kind::first, r, m, 1});
      all.push_back({Kind::first, r, m, 2});
      all.push_back({Kind::split_first, r, m, 2});
      for (const int count : {0, 1, 2}) all.push_back({Kind::twiddled, r, m, count});
      all.push_back({Kind::split_last, r, m, 1});
    }
  }
  return all;
}

constexpr bool is_generic(int radix) { return radix >= vrx_own_radices; }

// The twiddles w(t, j) = exp(-2 pi i t j / (r m)) in the layout that the plan builder writes.
template <class T>
VrxTwiddleLayout twiddle_layout(int radix, int m) {
  if constexpr (sizeof(T) == 8) {
    return m % 2 == 0 ? VrxTwiddleLayout::column_pairs : VrxTwiddleLayout::columns;
  } else {
    return m % 4 == 0   ? VrxTwiddleLayout::column_quads
           : radix > 13 ? VrxTwiddleLayout::columns
           : m % 2 == 0 ? VrxTwiddleLayout::pair_values
                        : VrxTwiddleLayout::odd_pairs;
  }
}

template <class T>
std::vector<T> stage_twiddles(int radix, int m) {
  const int first_row = radix > 13 ? 0 : 1;
  const VrxTwiddleLayout layout = twiddle_layout<T>(radix, m);
  std::vector<T> table(2 * std::size_t(radix) * m);
  for (int j = layout == VrxTwiddleLayout::odd_pairs ? 1 : 0; j < m; ++j) {
    for (int t = first_row; t < radix; ++t) {
      const Exact w = root_of_unity(-std::int64_t{t} * j, std::int64_t{radix} * m);
      const VrxTwiddleSlot slot = twiddle_slot(layout, radix - first_row, first_row, t, j);
      table[slot.re] = static_cast<T>(w.real());
      table[slot.im] = static_cast<T>(w.imag());
    }
  }
  return table;
}

// The radix table of a generic radix, built as the plans build it.
template <class T>
struct RadixTable {
  explicit RadixTable(int radix, bool matrix)
      : memory(vrx_size_master<T>(radix) + vrx_size_radix_table<T>(radix, matrix) + 128) {
    std::byte* const master = vrx_dft_build_twiddles<T>(radix, memory.data());
    const T* roots = reinterpret_cast<const T*>(align64(memory.data()));
    table = align64(master);
    vrx_dft_build_radix_table<T>(radix, roots, radix, master, matrix);
  }
  std::vector<std::byte> memory;
  const void* table;
};

// Runs one case through a set of kernels into `out` (and `out_im` for the split last stage).
template <class T>
void run(const VrxStageKernels<T>& kernels, int direction, const Case& c, const T* in,
         const T* in_im, const T* twiddles, const void* radix_table, T* out, T* out_im) {
  const int r = c.radix;
  std::vector<T> scratch(2 * 4 * r);
  const bool generic = is_generic(r);
  switch (c.kind) {
    case Kind::first:
    case Kind::split_first: {
      // Entries start at 0 and at 1; the columns are 2 apart.
      const std::uint32_t gather[] = {0, 1};
      const std::int32_t stride = 2;
      if (!generic) {
        if (c.kind == Kind::first) {
          kernels.first[direction][r](in, stride, out, c.columns, c.count, gather);
        } else {
          kernels.split_first[direction][r](in, in_im, stride, out, c.columns, c.count, gather);
        }
        return;
      }
      for (int e = 0; e < c.count; ++e) {
        T* entry = out + 2 * std::ptrdiff_t{e} * c.columns * r;
        if (c.kind == Kind::first) {
          kernels.generic_first[direction](in + 2 * gather[e], stride, entry, r, c.columns,
                                           radix_table, scratch.data());
        } else {
          kernels.generic_split_first[direction](in + gather[e], in_im + gather[e], stride, entry,
                                                 r, c.columns, radix_table, scratch.data());
        }
      }
      return;
    }
    case Kind::twiddled:
      if (!generic) {
        kernels.twiddled[direction][r](in, out, c.columns, c.count, twiddles);
        return;
      }
      for (int b = 0; b < c.count; ++b) {
        const std::ptrdiff_t at = 2 * std::ptrdiff_t{b} * r * c.columns;
        kernels.generic_twiddled[direction](in + at, out + at, r, c.columns, radix_table, twiddles,
                                            scratch.data());
      }
      return;
    case Kind::split_last:
      if (!generic) {
        kernels.split_last[direction][r](in, out, out_im, c.columns, twiddles);
      } else {
        kernels.generic_split_last[direction](in, out, out_im, r, c.columns, radix_table, twiddles,
                                              scratch.data());
      }
      return;
  }
}

// Sizes in complex values of a case's input and output.
std::size_t input_size(const Case& c) {
  if (c.kind == Kind::first || c.kind == Kind::split_first) {
    return 2 + 2 * std::size_t(c.columns) * c.radix - 2;
  }
  return std::size_t(c.radix) * c.columns * std::max(c.count, 1);
}

std::size_t output_size(const Case& c) {
  return std::size_t(c.radix) * c.columns * std::max(c.count, 1);
}

// The SSE variants' single twiddled stages of 7, 11 and 13 do nothing for a count below 1 unless
// the columns lie in quads.
template <class T>
bool writes_nothing_below_one(int radix, int m) {
  const Variant variant = zor_serv_processor_variant();
  const bool sse = variant == Variant::v4 || variant == Variant::v5 || variant == Variant::v6;
  return sse && sizeof(T) == 4 && m % 4 != 0 && (radix == 7 || radix == 11 || radix == 13);
}

// The error that a matrix of roots adds to a first stage of a generic radix. Double precision
// takes the angle 2 pi l f / r of the unreduced exponent, within two ulps of the largest,
// 2 pi (r - 1)^2 / r, away; an error e in every entry moves the outputs by at most e sqrt(r) of
// their norm. Single precision rounds the double cosines and sines: no more than its roundoff.
template <class T>
double matrix_drift(int radix) {
  if constexpr (sizeof(T) == 4) {
    return 0.0;
  } else {
    const double largest = 2 * std::numbers::pi * (radix - 1) * (radix - 1) / radix;
    return 2 * std::ldexp(1.0, std::ilogb(largest) - 52) * std::sqrt(radix);
  }
}

template <class T>
class Stages : public testing::Test {};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Stages, Precisions);

TYPED_TEST(Stages, MatchTheLongDoubleStages) {
  using T = TypeParam;
  const VrxStageKernels<T>* kernels = vrx_kernels<T>.get()->stages;
  ASSERT_NE(kernels, nullptr);
  const VrxStageKernels<T> reference = reference_stage_kernels<T>(true);
  const VrxStageKernels<T> reference_generic = reference_stage_kernels<T>(false);
  const bool matrix = vrx_kernels<T>.get()->radix_matrix;
  for (const Case& c : cases()) {
    // A generic radix has no final form: its last stage is a block in the work layout.
    if (is_generic(c.radix) && c.kind == Kind::twiddled && c.count == 0) continue;
    if (c.kind == Kind::twiddled && c.count == 0 &&
        writes_nothing_below_one<T>(c.radix, c.columns)) {
      continue;
    }
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", radix " << c.radix
                                    << ", columns " << c.columns << ", count " << c.count);
    const bool split_in = c.kind == Kind::split_first;
    const bool split_out = c.kind == Kind::split_last;
    const std::size_t n_in = input_size(c), n_out = output_size(c);
    const std::vector<T> values = random_values<T>(2 * n_in, c.radix * 100 + c.columns);
    // Split inputs take the first half as real parts and the second as imaginary parts.
    const GuardedArray<T> in(split_in ? std::vector<T>(values.begin(), values.begin() + n_in)
                                      : values);
    const GuardedArray<T> in_im(std::vector<T>(values.begin() + n_in, values.end()));
    const GuardedArray<T> twiddles(stage_twiddles<T>(c.radix, c.columns));
    const RadixTable<T> radix_table(c.radix, matrix);
    // The generic stages take the scratch of the drivers; the test gives every kind its own.
    for (const int direction : {0, 1}) {
      SCOPED_TRACE(direction);
      const VrxStageKernels<T>& model = is_generic(c.radix) ? reference_generic : reference;
      GuardedArray<T> out(split_out ? n_out : 2 * n_out), out_im(split_out ? n_out : 0);
      std::vector<T> expected(out.size()), expected_im(out_im.size());
      run(*kernels, direction, c, in.data(), in_im.data(), twiddles.data(), radix_table.table,
          out.data(), out_im.data());
      run(model, direction, c, in.data(), in_im.data(), twiddles.data(), radix_table.table,
          expected.data(), expected_im.data());
      // Both write the same layout: the error of its scalars, taken in pairs, is the error of the
      // values. The stage is a transform of length r after one rounded twiddle product.
      const double tolerance =
          transform_tolerance<T>(3, 2 * c.radix) * (is_generic(c.radix) ? std::sqrt(c.radix) : 1) +
          (matrix && c.kind == Kind::first ? matrix_drift<T>(c.radix) : 0.0);
      if (split_out) {
        EXPECT_LT(relative_error(signal_of(out.data(), out_im.data(), n_out),
                                 signal_of(expected.data(), expected_im.data(), n_out)),
                  tolerance);
      } else {
        EXPECT_LT(relative_error(interleaved_signal(out.data(), n_out),
                                 interleaved_signal(expected.data(), n_out)),
                  tolerance);
      }
      // In place, a twiddled stage gives the same bits.
      if (c.kind == Kind::twiddled) {
        GuardedArray<T> in_place(in.values());
        run<T>(*kernels, direction, c, in_place.data(), nullptr, twiddles.data(), radix_table.table,
               in_place.data(), nullptr);
        EXPECT_TRUE(same_bits(in_place.values(), out.values()));
      }
    }
  }
}

// A first stage given many entries takes the columns that a vector of one entry leaves a lane to an
// entry, several entries at once; each entry's outputs keep the bits that it gives alone.
TYPED_TEST(Stages, EntriesTakenTogetherGiveTheirBitsAlone) {
  using T = TypeParam;
  const VrxStageKernels<T>* kernels = vrx_kernels<T>.get()->stages;
  ASSERT_NE(kernels, nullptr);
  // A vector's worth of entries and one more, for two, four and eight lanes, and fewer than a
  // vector's worth; the entries are interleaved, as a decimation gives them, listed in order or
  // with every second one first, as the lists of several radices give them.
  for (const int r : radices) {
    if (is_generic(r)) continue;
    for (const auto [entries, columns] : entry_column_pairs) {
      const std::size_t n = std::size_t(entries) * columns * r,
                        entry = 2 * std::size_t(columns) * r;
      const std::vector<T> values = random_values<T>(2 * n, r * 100 + columns);
      const GuardedArray<T> in(values), in_im(std::vector<T>(values.begin() + n, values.end()));
      for (const int direction : {0, 1}) {
        for (const bool split : {false, true}) {
          for (const int step : {1, 2}) {
            // The entry counts are odd, so every second one first lists each once.
            std::uint32_t gather[9];
            for (int e = 0; e < entries; ++e) {
              gather[e] = static_cast<std::uint32_t>(e * step % entries);
            }
            SCOPED_TRACE(testing::Message()
                         << "radix " << r << ", entries " << entries << ", columns " << columns
                         << ", direction " << direction << ", split " << split << ", step "
                         << step);
            const auto stage = [&](T* out, int count, const std::uint32_t* from) {
              if (split) {
                kernels->split_first[direction][r](in.data(), in_im.data(), entries, out, columns,
                                                   count, from);
              } else {
                kernels->first[direction][r](in.data(), entries, out, columns, count, from);
              }
            };
            GuardedArray<T> together(2 * n), alone(2 * n);
            stage(together.data(), entries, gather);
            for (int e = 0; e < entries; ++e) stage(alone.data() + e * entry, 1, gather + e);
            EXPECT_TRUE(same_bits(together.values(), alone.values()));
          }
        }
      }
    }
  }
}

// Adjacent columns, which an interleaved first stage may load several at a time, give the bits
// of the same columns spread two apart; the input ends at an unmapped page.
TYPED_TEST(Stages, AdjacentColumnsGiveTheBitsOfSpreadOnes) {
  using T = TypeParam;
  const VrxStageKernels<T>* kernels = vrx_kernels<T>.get()->stages;
  ASSERT_NE(kernels, nullptr);
  const std::uint32_t gather[] = {0};
  for (const int r : radices) {
    if (is_generic(r)) continue;
    for (const int columns : column_counts) {
      const std::size_t n = std::size_t(columns) * r;
      const std::vector<T> values = random_values<T>(2 * n, r * 100 + columns);
      std::vector<T> spread_values(4 * n);
      for (std::size_t i = 0; i < n; ++i) {
        spread_values[4 * i] = values[2 * i];
        spread_values[4 * i + 1] = values[2 * i + 1];
      }
      const GuardedArray<T> adjacent(values), spread(spread_values);
      for (const int direction : {0, 1}) {
        SCOPED_TRACE(testing::Message()
                     << "radix " << r << ", columns " << columns << ", direction " << direction);
        GuardedArray<T> from_adjacent(2 * n), from_spread(2 * n);
        kernels->first[direction][r](adjacent.data(), 1, from_adjacent.data(), columns, 1, gather);
        kernels->first[direction][r](spread.data(), 2, from_spread.data(), columns, 1, gather);
        EXPECT_TRUE(same_bits(from_adjacent.values(), from_spread.values()));
      }
    }
  }
}

// A twiddled stage given a count below 1 does nothing, or takes it as the last block, as its
// variant and radix say.
TYPED_TEST(Stages, TakeCountsBelowOneAsTheVariantsSay) {
  using T = TypeParam;
  const VrxStageKernels<T>& kernels = *vrx_kernels<T>.get()->stages;
  const Variant variant = zor_serv_processor_variant();
  const bool sse = variant == Variant::v4 || variant == Variant::v5 || variant == Variant::v6;
  struct Row {
    int radix, m, count;
    bool last;  // else nothing is written
  };
  const Row rows[] = {
      // Every count up to 0 is the last block for radix 2, and on the SSE variants for 3 to 5.
      {2, 4, -1, true},
      {3, 4, -1, sse},
      {5, 4, -1, sse},
      {4, 6, -3, sse},
      {3, 3, -1, sse},
      // 0 is the last block, below it nothing, but on the SSE variants' single stages where the
      // columns are not in quads.
      {7, 4, -1, false},
      {7, 6, 0, !writes_nothing_below_one<T>(7, 6)},
      {13, 3, 0, !writes_nothing_below_one<T>(13, 3)},
      {11, 5, -1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "radix " << row.radix << ", columns " << row.m << ", count " << row.count);
    const std::size_t n = std::size_t(row.radix) * row.m;
    const GuardedArray<T> in(random_values<T>(2 * n, 7 * row.radix + row.m));
    const GuardedArray<T> twiddles(stage_twiddles<T>(row.radix, row.m));
    for (const int direction : {0, 1}) {
      const std::vector<T> untouched(2 * n, T(-7));
      GuardedArray<T> out(untouched), last(untouched);
      kernels.twiddled[direction][row.radix](in.data(), out.data(), row.m, row.count,
                                             twiddles.data());
      kernels.twiddled[direction][row.radix](in.data(), last.data(), row.m, 0, twiddles.data());
      EXPECT_TRUE(same_bits(out.values(), row.last ? last.values() : untouched));
    }
  }
}

// Two transforms of length 2 in pairs, a and b, become one of length 4 by the twiddles 1 and -i.
TEST(Stages, RadixTwoJoinsTwoPairs) {
  const VrxStageKernels<double>& kernels = *vrx_kernels<double>.get()->stages;
  const double a0[] = {1.5, -2}, a1[] = {0.25, 3}, b0[] = {-4, 0.5}, b1[] = {2, -1.25};
  const GuardedArray<double> in(std::vector<double>{a0[0], a1[0], a0[1], a1[1],  //
                                                    b0[0], b1[0], b0[1], b1[1]});
  const GuardedArray<double> twiddles(std::vector<double>{1, 0, 0, -1});
  GuardedArray<double> out(8);
  kernels.twiddled[0][2](in.data(), out.data(), 2, 0, twiddles.data());
  // a0 + b0, a1 - i b1, a0 - b0, a1 + i b1.
  const std::vector<double> expected = {a0[0] + b0[0], a0[1] + b0[1], a1[0] + b1[1], a1[1] - b1[0],
                                        a0[0] - b0[0], a0[1] - b0[1], a1[0] - b1[1], a1[1] + b1[0]};
  EXPECT_EQ(out.values(), expected);
}

// Scalar models of the butterflies whose order a variant fixes, every product and sum rounded on
// its own and in the stated order.
template <class T>
struct Value {
  T re, im;
  friend Value operator+(Value a, Value b) { return {a.re + b.re, a.im + b.im}; }
  friend Value operator-(Value a, Value b) { return {a.re - b.re, a.im - b.im}; }
  friend Value operator*(T c, Value a) { return {c * a.re, c * a.im}; }
  bool operator==(const Value&) const = default;
};

template <class T>
using Column = std::vector<Value<T>>;

template <class T>
struct Model {
  bool forward;
  bool fused = false;  // products fused into the sums they join

  // -i z forward, +i z backward; exact.
  Value<T> turn(Value<T> z) const {
    return forward ? Value<T>{z.im, -z.re} : Value<T>{-z.im, z.re};
  }
  Value<T> counter_turn(Value<T> z) const {
    return forward ? Value<T>{-z.im, z.re} : Value<T>{z.im, -z.re};
  }
  // z w forward and z conj(w) backward, w = (cos, -sin) as the tables store it.
  Value<T> times(Value<T> z, Value<T> w) const {
    if (fused && forward) return {fma(w.re, z.re, -(w.im * z.im)), fma(w.re, z.im, w.im * z.re)};
    if (fused) return {fma(w.re, z.re, w.im * z.im), fma(w.re, z.im, -(w.im * z.re))};
    if (forward) return {w.re * z.re - w.im * z.im, w.re * z.im + w.im * z.re};
    return {w.re * z.re + w.im * z.im, w.re * z.im - w.im * z.re};
  }
  static T fma(T a, T b, T c) { return std::fma(a, b, c); }
  static Value<T> fma(T c, Value<T> z, Value<T> addend) {
    return {fma(c, z.re, addend.re), fma(c, z.im, addend.im)};
  }
  // exp(-2 pi i e / 16), e = 0 ... 9, as stored.
  static Value<T> sixteenth(int e) {
    const T h = sizeof(T) == 8 ? T(0.7071067811865476) : T(0.707106769f);
    const T c = sizeof(T) == 8 ? T(0.9238795325112867) : T(0.923879504f);
    const T s = sizeof(T) == 8 ? T(0.3826834323650898) : T(0.382683426f);
    const Value<T> roots[] = {{1, 0},   {c, -s},  {h, -h},  {s, -c}, {0, -1},
                              {-s, -c}, {-h, -h}, {-c, -s}, {-1, 0}, {-c, s}};
    return roots[e];
  }

  Column<T> two(const Column<T>& x) const { return {x[0] + x[1], x[0] - x[1]}; }
  Column<T> four(Value<T> a0, Value<T> a1, Value<T> a2, Value<T> a3) const {
    const Value<T> s = a0 + a2, d = a0 - a2, t = a1 + a3, u = turn(a1 - a3);
    return {s + t, d + u, s - t, d - u};
  }
  // Symmetric pairs, the centre sum ascending and x_0 added last. Unfused, every weighted sum
  // ascending with x_0 added last. Fused, the cosine sums from x_0 with the pairs from the last
  // down, the sine sums from the rounded product of pair 2, then pair 1 and the rest ascending,
  // and radix 3's one sine product fused into its outputs.
  template <int R>
  Column<T> prime(const Column<T>& x, bool centre_early = false) const {
    using Roots = butterflies::PrimeRoots<T, R>;
    constexpr int h = (R - 1) / 2;
    const auto cosine_of = [](int j, int k) {
      const int r = j * k % R;
      return Roots::cosine[r <= h ? r : R - r];
    };
    const auto sine_of = [](int j, int k) {
      const int r = j * k % R;
      return r <= h ? Roots::sine[r] : -Roots::sine[R - r];
    };
    Column<T> a(h + 1), d(h + 1), y(R);
    for (int j = 1; j <= h; ++j) a[j] = x[j] + x[R - j], d[j] = x[j] - x[R - j];
    Value<T> centre = a[1];
    for (int j = 2; j <= h; ++j) centre = centre + a[j];
    y[0] = centre + x[0];
    // Centre early: X_0 = (x_0 + a_1) + a_2 ... and (c_1 a_1 + x_0) + c_2 a_2 ... .
    if (centre_early) {
      y[0] = x[0];
      for (int j = 1; j <= h; ++j) y[0] = y[0] + a[j];
    }
    for (int k = 1; k <= h; ++k) {
      Value<T> cosine = x[0], sine;
      if (fused) {
        for (int j = h; j >= 1; --j) cosine = fma(cosine_of(j, k), a[j], cosine);
        if (R == 3) {
          y[1] = fma(sine_of(1, 1), turn(d[1]), cosine);
          y[2] = fma(-sine_of(1, 1), turn(d[1]), cosine);
          return y;
        }
        sine = sine_of(2, k) * d[2];
        sine = fma(sine_of(1, k), d[1], sine);
        for (int j = 3; j <= h; ++j) sine = fma(sine_of(j, k), d[j], sine);
      } else {
        Value<T> products = cosine_of(1, k) * a[1];
        if (centre_early) products = products + x[0];
        sine = sine_of(1, k) * d[1];
        for (int j = 2; j <= h; ++j) {
          products = products + cosine_of(j, k) * a[j];
          sine = sine + sine_of(j, k) * d[j];
        }
        cosine = centre_early ? products : products + x[0];
      }
      y[k] = cosine + turn(sine);
      y[R - k] = cosine - turn(sine);
    }
    return y;
  }
  // 13 with each cosine sum in two chains added last, c5 a5 + c3 a3 + c1 a1 and x_0 + c6 a6 +
  // c4 a4 + c2 a2; the sine sums from pair 2, then 1, 3, 4, 5, 6; X_0 in three groups.
  Column<T> thirteen_in_two_chains(const Column<T>& x) const {
    using Roots = butterflies::PrimeRoots<T, 13>;
    const auto cosine_of = [](int j, int k) {
      const int r = j * k % 13;
      return Roots::cosine[r <= 6 ? r : 13 - r];
    };
    const auto sine_of = [](int j, int k) {
      const int r = j * k % 13;
      return r <= 6 ? Roots::sine[r] : -Roots::sine[13 - r];
    };
    Column<T> a(7), d(7), y(13);
    for (int j = 1; j <= 6; ++j) a[j] = x[j] + x[13 - j], d[j] = x[j] - x[13 - j];
    y[0] = ((x[0] + a[6]) + (a[4] + a[5])) + ((a[3] + a[1]) + a[2]);
    for (int k = 1; k <= 6; ++k) {
      Value<T> first = cosine_of(5, k) * a[5];
      first = fma(cosine_of(3, k), a[3], first);
      first = fma(cosine_of(1, k), a[1], first);
      Value<T> second = fma(cosine_of(6, k), a[6], x[0]);
      second = fma(cosine_of(4, k), a[4], second);
      second = fma(cosine_of(2, k), a[2], second);
      const Value<T> cosine = first + second;
      Value<T> sine = sine_of(2, k) * d[2];
      for (const int j : {1, 3, 4, 5, 6}) sine = fma(sine_of(j, k), d[j], sine);
      y[k] = cosine + turn(sine);
      y[13 - k] = cosine - turn(sine);
    }
    return y;
  }
  // Every product fused in ascending order: the cosine sums from x_0, the sine sums from the
  // rounded product of pair 1; X_0 = x_0 + (a_1 + a_2 ...).
  template <int R>
  Column<T> fused_ascending(const Column<T>& x) const {
    using Roots = butterflies::PrimeRoots<T, R>;
    constexpr int h = (R - 1) / 2;
    Column<T> a(h + 1), d(h + 1), y(R);
    for (int j = 1; j <= h; ++j) a[j] = x[j] + x[R - j], d[j] = x[j] - x[R - j];
    Value<T> pairs = a[1];
    for (int j = 2; j <= h; ++j) pairs = pairs + a[j];
    y[0] = x[0] + pairs;
    for (int k = 1; k <= h; ++k) {
      Value<T> cosine = x[0], sine = {};
      for (int j = 1; j <= h; ++j) {
        const int r = j * k % R;
        const T c = Roots::cosine[r <= h ? r : R - r];
        const T s = r <= h ? Roots::sine[r] : -Roots::sine[R - r];
        cosine = fma(c, a[j], cosine);
        sine = j == 1 ? s * d[j] : fma(s, d[j], sine);
      }
      y[k] = cosine + turn(sine);
      y[R - k] = cosine - turn(sine);
    }
    return y;
  }
  // 6 = 3 x 2: (x0, x2, x4) and (x3, x5, x1), then sums and differences.
  Column<T> six(const Column<T>& x) const {
    const Column<T> a = prime<3>({x[0], x[2], x[4]}), b = prime<3>({x[3], x[5], x[1]});
    return {a[0] + b[0], a[1] - b[1], a[2] + b[2], a[0] - b[0], a[1] + b[1], a[2] - b[2]};
  }
  // 8 = 2 x 4 with the odd half times the stored roots of 8.
  Column<T> eight_full(const Column<T>& x) const {
    const Column<T> even = four(x[0], x[2], x[4], x[6]), odd = four(x[1], x[3], x[5], x[7]);
    Column<T> y(8);
    for (int k = 0; k < 4; ++k) {
      const Value<T> w = times(odd[k], sixteenth(2 * k));
      y[k] = even[k] + w;
      y[k + 4] = even[k] - w;
    }
    return y;
  }
  // 16 = 4 x 4 with every twiddle of columns 1 to 3 a complex product.
  Column<T> sixteen_full(const Column<T>& x) const {
    Column<T> column[4];
    for (int r = 0; r < 4; ++r) {
      column[r] = four(x[r], x[r + 4], x[r + 8], x[r + 12]);
      for (int q = 0; r > 0 && q < 4; ++q) column[r][q] = times(column[r][q], sixteenth(r * q));
    }
    Column<T> y(16);
    for (int q = 0; q < 4; ++q) {
      const Column<T> row = four(column[0][q], column[1][q], column[2][q], column[3][q]);
      for (int p = 0; p < 4; ++p) y[q + 4 * p] = row[p];
    }
    return y;
  }
  // 8 with sqrt(1/2) h: h (x1 - x5) and h (x3 - x7) rounded, then combined by 1 -+ i.
  Column<T> eight_half_root(const Column<T>& x, T h) const {
    Column<T> a(4), b(4);
    for (int l = 0; l < 4; ++l) a[l] = x[l] + x[l + 4], b[l] = x[l] - x[l + 4];
    const Column<T> even = four(a[0], a[1], a[2], a[3]);
    const Value<T> h1 = h * b[1], h3 = h * b[3];
    const Value<T> low = h1 + turn(h3), high = h1 + counter_turn(h3);
    const Value<T> p = low + turn(low), q = high + counter_turn(high);
    const Value<T> left = b[0] + turn(b[2]), right = b[0] + counter_turn(b[2]);
    return {even[0], left + p, even[1], right - q, even[2], left - p, even[3], right + q};
  }
  // 8 with h d1 and h d3 rounded (d_k = x_k - x_(k+4)) and taken into d0 and d2 before the turns.
  Column<T> eight_into_differences(const Column<T>& x, T h) const {
    Column<T> u(4), d(4);
    for (int k = 0; k < 4; ++k) u[k] = x[k] + x[k + 4], d[k] = x[k] - x[k + 4];
    const Column<T> even = four(u[0], u[1], u[2], u[3]);
    const Value<T> a = h * d[1], b = h * d[3];
    const Value<T> plus = d[0] + (a - b), turned = turn(d[2] + (a + b));
    const Value<T> minus = d[0] - (a - b), turned_minus = turn(d[2] - (a + b));
    return {even[0], plus + turned,        even[1], minus - turned_minus,
            even[2], minus + turned_minus, even[3], plus - turned};
  }
  // 8 with the odd half's twiddled outputs formed whole: v = h (x1 - x5), z = h (x7 - x3),
  // W8 O1 = (v + z) + i (z - v) and W8^3 O3 = -(v + z) + i (z - v) forward, -i backward.
  Column<T> eight_twiddled_odd_half(const Column<T>& x, T h) const {
    const Column<T> even = four(x[0], x[2], x[4], x[6]);
    const Value<T> v = h * (x[1] - x[5]), z = h * (x[7] - x[3]);
    const Value<T> p = v + z, turned = counter_turn(z - v);
    const Value<T> odd[] = {(x[1] + x[5]) + (x[3] + x[7]), p + turned,
                            turn((x[1] + x[5]) - (x[3] + x[7])), turned - p};
    Column<T> y(8);
    for (int k = 0; k < 4; ++k) y[k] = even[k] + odd[k], y[k + 4] = even[k] - odd[k];
    return y;
  }
  // 16 by a radix-2 split: the even outputs from the sums u_k = x_k + x_(k+8) with h q1 and h q3
  // taken into q0 and q2, the odd ones from the differences d_k with real coefficients only.
  Column<T> sixteen_real(const Column<T>& x) const {
    const T h = T(0.7071067811865476), c8 = T(0.9238795325112867), s8 = T(0.3826834323650898);
    Column<T> u(8), d(8), p(4), q(4);
    for (int k = 0; k < 8; ++k) u[k] = x[k] + x[k + 8], d[k] = x[k] - x[k + 8];
    for (int k = 0; k < 4; ++k) p[k] = u[k] + u[k + 4], q[k] = u[k] - u[k + 4];
    Column<T> y(16);
    const Column<T> even = four(p[0], p[1], p[2], p[3]);
    for (int l = 0; l < 4; ++l) y[4 * l] = even[l];
    const Value<T> a = h * q[1], b = h * q[3];
    const Value<T> A = q[0] + (a - b), B = q[2] + (a + b), C = q[0] - (a - b), D = q[2] - (a + b);
    y[2] = A + turn(B), y[14] = A - turn(B), y[6] = C - turn(D), y[10] = C + turn(D);
    const Value<T> alpha = h * d[2] - h * d[6], beta = h * d[2] + h * d[6];
    const Value<T> E = d[0] + alpha, E2 = d[0] - alpha, G = d[4] + beta, G2 = d[4] - beta;
    const Value<T> rho1 = c8 * d[1] - s8 * d[5], rho3 = s8 * d[3] - c8 * d[7];
    const Value<T> sigma1 = s8 * d[1] + c8 * d[5], sigma3 = c8 * d[3] + s8 * d[7];
    const Value<T> rho = rho1 + rho3, kappa = rho3 - rho1, sigma = sigma1 + sigma3,
                   tau = sigma3 - sigma1;
    y[1] = (E + rho) + turn(G + sigma), y[15] = (E + rho) - turn(G + sigma);
    y[7] = (E - rho) - turn(G - sigma), y[9] = (E - rho) + turn(G - sigma);
    y[3] = (E2 - tau) - turn(kappa + G2), y[13] = (E2 - tau) + turn(kappa + G2);
    y[5] = (E2 + tau) - turn(kappa - G2), y[11] = (E2 + tau) + turn(kappa - G2);
    return y;
  }
  // Odd r by symmetric pairs with the roots (cos, -sin) of the radix table, every product
  // rounded: X_0 = ((x_0 + a_1) + a_2) ...; A and B in one chain from x_0 and +0, in one from +0
  // with x_0 added last, or in two chains, the odd pairs onto x_0 and the even ones onto +0, joined
  // after the last even pair.
  enum class Sums { from_centre, centre_last, two_chains };
  Column<T> rounded_pairs(const Column<T>& x, const T* roots, Sums sums) const {
    const int r = int(x.size()), h = (r - 1) / 2;
    const int paired = sums == Sums::two_chains ? h - h % 2 : 0;
    Column<T> a(h + 1), d(h + 1), y(r);
    y[0] = x[0];
    for (int j = 1; j <= h; ++j) {
      a[j] = x[j] + x[r - j], d[j] = x[j] - x[r - j];
      y[0] = y[0] + a[j];
    }
    for (int k = 1; k <= h; ++k) {
      Value<T> cosine[2] = {sums == Sums::centre_last ? Value<T>{} : x[0], {}}, sine[2] = {};
      for (int j = 1; j <= h; ++j) {
        const int e = j * k % r, chain = j <= paired && j % 2 == 0;
        cosine[chain] = cosine[chain] + roots[2 * e] * a[j];
        sine[chain] = sine[chain] + roots[2 * e + 1] * d[j];
        if (j == paired) cosine[0] = cosine[0] + cosine[1], sine[0] = sine[0] + sine[1];
      }
      const Value<T> c = sums == Sums::centre_last ? cosine[0] + x[0] : cosine[0], s = sine[0];
      const Value<T> plus = {c.re - s.im, c.im + s.re}, minus = {c.re + s.im, c.im - s.re};
      y[k] = forward ? plus : minus;
      y[r - k] = forward ? minus : plus;
    }
    return y;
  }
  // 8 by halves: h (P + Q) and h (P - Q) rounded.
  Column<T> eight_by_halves(const Column<T>& x, T h) const {
    const Column<T> even = four(x[0], x[2], x[4], x[6]);
    const Value<T> u = x[1] + x[5], b = x[1] - x[5], v = x[3] + x[7], d = x[3] - x[7];
    const Value<T> o0 = u + v, o2 = turn(u - v), p = b - d, q = turn(b + d);
    const Value<T> plus = h * (p + q), minus = h * (p - q);
    return {even[0] + o0, even[1] + plus, even[2] + o2, even[3] - minus,
            even[0] - o0, even[1] - plus, even[2] - o2, even[3] + minus};
  }
};

// The network that a variant fixes for a radix and a kind of stage.
enum class Network {
  radix_2,
  radix_4,
  prime,
  six,
  eight_full,
  sixteen_full,
  eight_half_root,
  eight_by_halves,
  eight_into_differences,
  eight_twiddled_odd_half,
  sixteen_real,
  // Radix 5 with the centre early on interleaved values, added last on grouped columns.
  five_by_layout,
  // The generic radices by rounded symmetric pairs, summed as the layout says.
  rounded_pairs,
  // 13 forward by fused ascending chains, backward in two chains.
  thirteen_by_direction,
};

// `interleaved`: the stage's values lie in the interleaved layout; `roots`: those of the radix
// table of a generic radix.
template <class T>
Column<T> modelled(Network network, int radix, const Model<T>& model, const Column<T>& x,
                   bool interleaved, const T* roots) {
  using Sums = typename Model<T>::Sums;
  switch (network) {
    case Network::five_by_layout: return model.template prime<5>(x, interleaved);
    case Network::rounded_pairs:
      if constexpr (sizeof(T) == 8) {
        return model.rounded_pairs(x, roots, interleaved ? Sums::from_centre : Sums::centre_last);
      } else {
        return model.rounded_pairs(x, roots, interleaved ? Sums::two_chains : Sums::from_centre);
      }
    case Network::radix_2: return model.two(x);
    case Network::radix_4: return model.four(x[0], x[1], x[2], x[3]);
    case Network::six: return model.six(x);
    case Network::eight_full: return model.eight_full(x);
    case Network::sixteen_full: return model.sixteen_full(x);
    case Network::eight_half_root: return model.eight_half_root(x, T(0.7071067811865476));
    case Network::eight_by_halves:
      return model.eight_by_halves(
          x, sizeof(T) == 8 ? T(std::bit_cast<double>(0x3FE6A09E667F3BCCull)) : T(0.707106769f));
    case Network::eight_into_differences: return model.eight_into_differences(x, T(0.707106769f));
    case Network::eight_twiddled_odd_half: return model.eight_twiddled_odd_half(x, T(0.707106769f));
    case Network::sixteen_real: return model.sixteen_real(x);
    case Network::thirteen_by_direction:
      return model.forward ? model.template fused_ascending<13>(x)
                           : model.thirteen_in_two_chains(x);
    case Network::prime: break;
  }
  switch (radix) {
    case 3: return model.template prime<3>(x);
    case 5: return model.template prime<5>(x);
    case 7: return model.template prime<7>(x);
    case 11: return model.template prime<11>(x);
    case 13: return model.template prime<13>(x);
  }
  ADD_FAILURE() << "no model of radix " << radix;
  return x;
}

// Value p of data whose groups are `width` positions wide (1: interleaved).
template <class T>
Value<T> value_at(const T* data, std::ptrdiff_t p, int width) {
  const std::ptrdiff_t re = 2 * width * (p / width) + p % width;
  return {data[re], data[re + width]};
}

constexpr int work_width(int columns, int group) { return columns % group == 0 ? group : 1; }

template <class T>
bool kernels_have_matrix() {
  return vrx_kernels<T>.get()->radix_matrix;
}

// Where a variant fixes the order of its stages, a column of every kind of stage gives the bits of
// the model: several columns, so that the vector paths and the last column alone are both taken.
struct Fixed {
  std::vector<Variant> variants;
  int precision;  // bytes of the scalar
  std::vector<Kind> kinds;
  int radix;
  Network network;
  bool fused = false;
  // The odd last column of a first stage's entry, where it differs.
  std::optional<Network> lone = {};
};

const std::vector<Kind> all_kinds = {Kind::first, Kind::split_first, Kind::twiddled,
                                     Kind::split_last};

const Fixed fixed_orders[] = {
    // AVX: every product rounded, the sums of the primes ascending with the centre last.
    {{Variant::v3}, 8, all_kinds, 2, Network::radix_2},
    {{Variant::v3}, 4, all_kinds, 2, Network::radix_2},
    {{Variant::v3}, 8, all_kinds, 4, Network::radix_4},
    {{Variant::v3}, 4, all_kinds, 4, Network::radix_4},
    {{Variant::v3}, 8, all_kinds, 6, Network::six},
    {{Variant::v3}, 4, all_kinds, 6, Network::six},
    {{Variant::v3}, 8, {Kind::first}, 8, Network::eight_half_root},
    {{Variant::v3},
     8,
     {Kind::split_first, Kind::twiddled, Kind::split_last},
     8,
     Network::eight_full},
    {{Variant::v3}, 4, all_kinds, 8, Network::eight_full},
    {{Variant::v3},
     8,
     {Kind::split_first, Kind::twiddled, Kind::split_last},
     16,
     Network::sixteen_full},
    {{Variant::v3}, 4, all_kinds, 16, Network::sixteen_full},
    // SSE4.2 and below, double: radix 8 by halves.
    {{Variant::v4, Variant::v5, Variant::v6},
     8,
     {Kind::first, Kind::split_first},
     8,
     Network::eight_by_halves},
    {{Variant::v4, Variant::v5, Variant::v6}, 8, {Kind::first}, 3, Network::prime},
    // SSE4.2 and below, single: the first stages of 8 in pairs and the odd last column by the
    // stored roots, and 16 by every stored root.
    {{Variant::v4, Variant::v6},
     4,
     {Kind::first},
     8,
     Network::eight_into_differences,
     false,
     Network::eight_full},
    {{Variant::v5},
     4,
     {Kind::first},
     8,
     Network::eight_twiddled_odd_half,
     false,
     Network::eight_full},
    {{Variant::v4, Variant::v5, Variant::v6}, 4, {Kind::first}, 16, Network::sixteen_full},
    {{Variant::v5, Variant::v6}, 4, {Kind::split_first}, 8, Network::eight_full},
    {{Variant::v5, Variant::v6}, 4, {Kind::split_first}, 16, Network::sixteen_full},
    {{Variant::v6}, 8, {Kind::first, Kind::split_first}, 16, Network::sixteen_real},
    // The prime sums: every product rounded, ascending, the centre last.
    {{Variant::v4, Variant::v5, Variant::v6}, 0, {Kind::first}, 6, Network::six},
    {{Variant::v4}, 4, {Kind::first, Kind::twiddled}, 7, Network::prime},
    {{Variant::v4}, 4, {Kind::first, Kind::twiddled}, 11, Network::prime},
    {{Variant::v4}, 4, {Kind::first, Kind::twiddled}, 13, Network::prime},
    {{Variant::v5, Variant::v6}, 0, all_kinds, 7, Network::prime},
    {{Variant::v5, Variant::v6}, 0, all_kinds, 11, Network::prime},
    {{Variant::v5, Variant::v6}, 0, all_kinds, 13, Network::prime},
    {{Variant::v4, Variant::v5, Variant::v6}, 0, all_kinds, 5, Network::five_by_layout},
    // The generic radices, h even and odd.
    {{Variant::v2, Variant::v3, Variant::v4, Variant::v5, Variant::v6},
     0,
     all_kinds,
     17,
     Network::rounded_pairs},
    {{Variant::v2, Variant::v3, Variant::v4, Variant::v5, Variant::v6},
     0,
     all_kinds,
     19,
     Network::rounded_pairs},
    // Radix 2 rounds both products of its twiddles, on the variants that fuse too.
    {{Variant::v1, Variant::v2}, 0, {Kind::twiddled, Kind::split_last}, 2, Network::radix_2},
    // AVX2, single: the split stages of 3, 5, 6 and 7 fused.
    {{Variant::v2}, 4, {Kind::split_first, Kind::split_last}, 3, Network::prime, true},
    {{Variant::v2}, 4, {Kind::split_first, Kind::split_last}, 5, Network::prime, true},
    {{Variant::v2}, 4, {Kind::split_first, Kind::split_last}, 6, Network::six, true},
    {{Variant::v2}, 4, {Kind::split_first, Kind::split_last}, 7, Network::prime, true},
    // AVX-512, double: the twiddled 13 of the split plans, forward by ascending chains and
    // backward in two chains.
    {{Variant::v1}, 8, {Kind::twiddled}, 13, Network::thirteen_by_direction, true},
    // Both precisions.
    {{Variant::v3}, 0, all_kinds, 3, Network::prime},
    {{Variant::v3}, 0, all_kinds, 5, Network::prime},
    {{Variant::v3}, 0, all_kinds, 7, Network::prime},
    {{Variant::v3}, 0, all_kinds, 11, Network::prime},
    {{Variant::v3}, 0, all_kinds, 13, Network::prime},
};

// Runs `kind` of radix r over nine columns (first stages) or m columns (the others) and compares
// every column with the model.
template <class T>
void expect_model(Kind kind, int r, Network network, Network lone, bool fused, int m, int direction,
                  const void* radix_table) {
  const VrxStageKernels<T>& kernels = *vrx_kernels<T>.get()->stages;
  const Model<T> model{direction == 0, fused};
  const int group = sizeof(T) == 8 ? 2 : 4;
  const bool first = kind == Kind::first || kind == Kind::split_first;
  const int columns = first ? 9 : m;
  const std::size_t n = std::size_t(r) * columns;
  std::vector<T> values = random_values<T>(2 * n, 31 * r + m);
  // Column 1 holds negative zeros, which show how trivial products are formed.
  for (int t = 0; t < r; ++t) {
    const std::ptrdiff_t p = std::ptrdiff_t{t} * columns + 1;
    const T re = T(-0.0), im = T(-0.0);
    if (kind == Kind::first) {
      values[2 * p] = re, values[2 * p + 1] = im;
    } else if (kind == Kind::split_first) {
      values[p] = re, values[n + p] = im;
    } else {
      const int width = work_width(m, group);
      const std::ptrdiff_t at = 2 * width * (p / width) + p % width;
      values[at] = re, values[at + width] = im;
    }
  }
  const std::vector<T> twiddles = stage_twiddles<T>(r, m);
  const int first_row = r > 13 ? 0 : 1;
  std::vector<T> out(2 * n), out_im(n);
  const std::uint32_t gather[] = {0};
  const std::vector<T> re(values.begin(), values.begin() + n), im(values.begin() + n, values.end());
  std::vector<T> scratch(2 * 4 * r);
  if (is_generic(r)) {
    switch (kind) {
      case Kind::first:
        kernels.generic_first[direction](values.data(), 1, out.data(), r, columns, radix_table,
                                         scratch.data());
        break;
      case Kind::split_first:
        kernels.generic_split_first[direction](re.data(), im.data(), 1, out.data(), r, columns,
                                               radix_table, scratch.data());
        break;
      case Kind::twiddled:
        kernels.generic_twiddled[direction](values.data(), out.data(), r, m, radix_table,
                                            twiddles.data(), scratch.data());
        break;
      case Kind::split_last:
        kernels.generic_split_last[direction](values.data(), out.data(), out_im.data(), r, m,
                                              radix_table, twiddles.data(), scratch.data());
        break;
    }
  }
  switch (is_generic(r) ? Kind(-1) : kind) {
    case Kind::first:
      kernels.first[direction][r](values.data(), 1, out.data(), columns, 1, gather);
      break;
    case Kind::split_first:
      kernels.split_first[direction][r](re.data(), im.data(), 1, out.data(), columns, 1, gather);
      break;
    case Kind::twiddled:
      kernels.twiddled[direction][r](values.data(), out.data(), m, 1, twiddles.data());
      break;
    case Kind::split_last:
      kernels.split_last[direction][r](values.data(), out.data(), out_im.data(), m,
                                       twiddles.data());
      break;
  }
  for (int j = 0; j < columns; ++j) {
    Column<T> x(r);
    for (int t = 0; t < r; ++t) {
      const std::ptrdiff_t p = std::ptrdiff_t{t} * columns + j;
      if (kind == Kind::first) {
        x[t] = {values[2 * p], values[2 * p + 1]};
      } else if (kind == Kind::split_first) {
        x[t] = {re[p], im[p]};
      } else {
        x[t] = value_at(values.data(), p, work_width(m, group));
        // Column 0 of an odd count is not twiddled, nor that of a generic radix's interleaved
        // values.
        if (t > 0 && (j > 0 || m % (is_generic(r) ? group : 2) == 0)) {
          const VrxTwiddleSlot slot =
              twiddle_slot(twiddle_layout<T>(r, m), r - first_row, first_row, t, j);
          x[t] = model.times(x[t], {twiddles[slot.re], twiddles[slot.im]});
        }
      }
    }
    const bool alone = first && columns % 2 != 0 && j == columns - 1;
    const bool interleaved = work_width(first ? r : m, group) == 1;
    const Column<T> y = modelled(alone ? lone : network, r, model, x, interleaved,
                                 static_cast<const T*>(radix_table));
    for (int k = 0; k < r; ++k) {
      SCOPED_TRACE(testing::Message() << "column " << j << ", output " << k);
      Value<T> got;
      if (first) {
        got = value_at(out.data(), std::ptrdiff_t{j} * r + k, work_width(r, group));
      } else if (kind == Kind::twiddled) {
        got = value_at(out.data(), std::ptrdiff_t{k} * m + j, work_width(m, group));
      } else {
        got = {out[std::size_t(k) * m + j], out_im[std::size_t(k) * m + j]};
      }
      EXPECT_TRUE(same_bits(std::vector<T>{got.re, got.im}, std::vector<T>{y[k].re, y[k].im}))
          << got.re << " " << got.im << " against " << y[k].re << " " << y[k].im;
    }
  }
}

TYPED_TEST(Stages, RoundAsTheVariantsFormulas) {
  using T = TypeParam;
  const Variant variant = zor_serv_processor_variant();
  int checked = 0;
  {
    for (const Fixed& fixed : fixed_orders) {
      if (fixed.precision != 0 && fixed.precision != int{sizeof(T)}) continue;
      if (std::find(fixed.variants.begin(), fixed.variants.end(), variant) ==
          fixed.variants.end()) {
        continue;
      }
      for (const Kind kind : fixed.kinds) {
        // Even and odd counts, the latter in the interleaved layout; in single precision also
        // 2 mod 4, interleaved, and a multiple of 8, two quads a vector.
        for (const int m : sizeof(T) == 8 ? std::vector<int>{6, 5} : std::vector<int>{12, 6, 5}) {
          // A first stage takes nine columns whatever m; even radices meet even counts only.
          const bool first = kind == Kind::first || kind == Kind::split_first;
          if (first ? m != 6 : fixed.radix % 2 == 0 && m % 2 != 0) continue;
          for (const int direction : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", radix " << fixed.radix
                                            << ", columns " << m << ", direction " << direction);
            const std::optional<RadixTable<T>> table =
                is_generic(fixed.radix) ? std::optional<RadixTable<T>>(std::in_place, fixed.radix,
                                                                       kernels_have_matrix<T>())
                                        : std::nullopt;
            expect_model<T>(kind, fixed.radix, fixed.network, fixed.lone.value_or(fixed.network),
                            fixed.fused, m, direction, table ? table->table : nullptr);
            ++checked;
          }
        }
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "the variant fixes no order of its own";
}

}  // namespace
}  // namespace zor::test
