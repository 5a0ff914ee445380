// The variant's stage kernels against the long double stages, kernel by kernel, with the column
// counts around the widths of the work layout and arrays that end at an unmapped page.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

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
std::vector<T> stage_twiddles(int radix, int m) {
  const int first_row = radix > 13 ? 0 : 1;
  VrxTwiddleLayout layout;
  if constexpr (sizeof(T) == 8) {
    layout = m % 2 == 0 ? VrxTwiddleLayout::column_pairs : VrxTwiddleLayout::columns;
  } else {
    layout = m % 4 == 0   ? VrxTwiddleLayout::column_quads
             : radix > 13 ? VrxTwiddleLayout::columns
             : m % 2 == 0 ? VrxTwiddleLayout::pair_values
                          : VrxTwiddleLayout::odd_pairs;
  }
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
          transform_tolerance<T>(3, 2 * c.radix) * (is_generic(c.radix) ? std::sqrt(c.radix) : 1);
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

// Where no product is fused, the butterflies of 3 and 8 round as their formulas: radix 3 by
// T = x0 + (-1/2) S and (-sqrt 3 / 2) D, radix 8 by two halves and h (P + Q), h (P - Q).
TEST(Stages, UnfusedButterfliesRoundAsTheirFormulas) {
  if (zor_serv_variant() <= Variant::v2) GTEST_SKIP() << "the variant fuses";
  using C = std::complex<double>;
  const auto j = [](C z) { return C(z.imag(), -z.real()); };  // -i z, exactly
  const auto times = [](double c, C z) { return C(c * z.real(), c * z.imag()); };
  const std::vector<double> values = random_values<double>(16, 7);
  std::vector<C> x;
  for (int k = 0; k < 8; ++k) x.emplace_back(values[2 * k], values[2 * k + 1]);
  const VrxStageKernels<double>& kernels = *vrx_kernels<double>.get()->stages;
  const std::uint32_t gather[] = {0};
  const auto first = [&](int radix) {
    std::vector<double> out(2 * radix);
    kernels.first[0][radix](values.data(), 1, out.data(), 1, 1, gather);
    // Radix 8 leaves pairs: back to interleaved values.
    std::vector<C> y(radix);
    for (int k = 0; k < radix; ++k) {
      y[k] = radix % 2 ? C(out[2 * k], out[2 * k + 1])
                       : C(out[4 * (k / 2) + k % 2], out[4 * (k / 2) + k % 2 + 2]);
    }
    return y;
  };
  {
    const C s = x[1] + x[2], d = x[1] - x[2];
    const C t = x[0] + times(-0.5, s);
    const C rotated = j(times(std::bit_cast<double>(0xBFEBB67AE8584CAAull), d));
    EXPECT_EQ(first(3), (std::vector<C>{x[0] + s, t - rotated, t + rotated}));
  }
  {
    const double h = std::bit_cast<double>(0x3FE6A09E667F3BCCull);
    const C p0 = x[0] + x[4], p1 = x[0] - x[4], q0 = x[2] + x[6], q1 = j(x[2] - x[6]);
    const C e0 = p0 + q0, e2 = p0 - q0, e1 = p1 + q1, e3 = p1 - q1;
    const C u = x[1] + x[5], b = x[1] - x[5], v = x[3] + x[7], d = x[3] - x[7];
    const C o0 = u + v, o2 = j(u - v), p = b - d, q = j(b + d);
    const C plus = times(h, p + q), minus = times(h, p - q);
    EXPECT_EQ(first(8), (std::vector<C>{e0 + o0, e1 + plus, e2 + o2, e3 - minus, e0 - o0, e1 - plus,
                                        e2 - o2, e3 + minus}));
  }
}

}  // namespace
}  // namespace zor::test
