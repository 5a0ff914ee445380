// The radix kernels of the single complex plan-node engine: every radix in every form against a
// long double transform, the forms against each other bit for bit, the geometry of the columns,
// and the forward networks bit for bit against the scalar model of engine_single_model.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dft/engine/single_kernels.h"
#include "tests/dft/engine_single_model.h"
#include "tests/support/numerics.h"

namespace zor::dft {
namespace {

using test::Exact;
using test::Signal;

constexpr DftCnodeTable twiddled_tables[] = {
    DftCnodeTable::stage_a_forward, DftCnodeTable::stage_b_forward, DftCnodeTable::stage_a_backward,
    DftCnodeTable::stage_b_backward};

int form_of(DftCnodeTable table, int sign) {
  switch (table) {
    case DftCnodeTable::none: return sign < 0 ? dft_cnode_plain_forward : dft_cnode_plain_backward;
    case DftCnodeTable::stage_a_forward: return dft_cnode_stage_a_forward;
    case DftCnodeTable::stage_b_forward: return dft_cnode_stage_b_forward;
    case DftCnodeTable::stage_a_backward: return dft_cnode_stage_a_backward;
    default: return dft_cnode_stage_b_backward;
  }
}

int sign_of(DftCnodeTable table) {
  return table == DftCnodeTable::stage_a_backward || table == DftCnodeTable::stage_b_backward ? 1
                                                                                              : -1;
}

void run(DftCnodeTable table, int sign, int radix, const DftCnodeColumns& columns) {
  v4::zor_dft_cnode_kernels[form_of(table, sign)][zor_dft_cnode_radix_index(radix) - 1](columns);
}

// Where a run of columns lies: offset, leg stride and column distance in complex elements.
struct Geometry {
  std::ptrdiff_t offset;
  std::ptrdiff_t leg;
  std::ptrdiff_t column;
};

std::ptrdiff_t position(const Geometry& g, int b, int j) {
  return g.offset + b * g.column + j * g.leg;
}

// Room for `count` columns of `radix` legs at g, with margins.
std::size_t elements_for(const Geometry& g, int radix, int count) {
  std::ptrdiff_t high = 0;
  for (int b = 0; b < count; ++b) {
    for (int j = 0; j < radix; ++j) high = std::max(high, position(g, b, j));
  }
  return static_cast<std::size_t>(high + 8);
}

// A table of the layout, every lane from factor(leg, column); pads and filler hold NaN.
std::vector<float> table_of(DftCnodeTable table, int radix, int count, auto factor) {
  const std::int32_t bytes = zor_dft_cnode_table_bytes(table, radix, count);
  std::vector<float> t(bytes / 4 + 4, std::nanf(""));
  const DftCnodeTableLayout layout = zor_dft_cnode_table_layout(table, radix);
  const std::int32_t second = zor_dft_cnode_round256(16 * layout.lanes[0] * count) / 4;
  for (int section = 0; section < 2; ++section) {
    for (int b = 0; b < count; ++b) {
      float* share = t.data() + (section == 0 ? 0 : second) + b * 4 * layout.lanes[section];
      for (int lane = 0; lane < layout.lanes[section]; ++lane) {
        const int leg = layout.legs[section][lane];
        if (leg < 0) continue;
        const std::complex<float> w = factor(leg, b);
        float* record = share + 8 * (lane / 2) + 2 * (lane % 2);
        record[0] = record[1] = w.real();
        record[4] = -w.imag();
        record[5] = w.imag();
      }
    }
  }
  return t;
}

bool has_leg_zero_factor(int radix) {
  return !(radix == 3 || radix == 5 || radix == 7 || radix == 11 || radix == 13);
}

struct RadixCase : testing::TestWithParam<int> {};

// Every form on columns spread over an array, against the transform in long double; the other
// elements stay as they were and the input is not written.
TEST_P(RadixCase, EveryFormTransformsItsColumns) {
  const int radix = GetParam();
  constexpr int count = 3;
  const int m = count;
  const Geometry in_g{5, count + 1, 1};
  const Geometry out_g{3, 1, radix + 2};
  const std::size_t in_size = elements_for(in_g, radix, count);
  const std::size_t out_size = elements_for(out_g, radix, count);
  const std::vector<float> input = test::random_values<float>(2 * in_size, radix);
  for (DftCnodeTable table : {DftCnodeTable::none, twiddled_tables[0], twiddled_tables[1],
                              twiddled_tables[2], twiddled_tables[3]}) {
    for (int sign : {-1, 1}) {
      if (table != DftCnodeTable::none && sign != sign_of(table)) continue;
      SCOPED_TRACE(testing::Message() << "table " << static_cast<int>(table) << " sign " << sign);
      const auto factor = [&](int leg, int b) {
        const Exact w = test::root_of_unity(static_cast<long long>(sign) * leg * b, radix * m);
        return std::complex<float>(static_cast<float>(w.real()), static_cast<float>(w.imag()));
      };
      const auto t = table_of(table, radix, count, factor);
      std::vector<float> in = input;
      std::vector<float> out(2 * out_size, 7.0f);
      run(table, sign, radix,
          {in.data() + 2 * in_g.offset, out.data() + 2 * out_g.offset, in_g.leg, in_g.column,
           out_g.leg, out_g.column, count, table == DftCnodeTable::none ? nullptr : t.data()});
      EXPECT_EQ(in, input);
      std::vector<bool> written(out_size);
      for (int b = 0; b < count; ++b) {
        Signal x(radix), y(radix);
        for (int j = 0; j < radix; ++j) {
          const std::ptrdiff_t at = position(in_g, b, j);
          Exact value(input[2 * at], input[2 * at + 1]);
          if (table != DftCnodeTable::none && (j != 0 || has_leg_zero_factor(radix))) {
            const std::complex<float> w = factor(j, b);
            value *= Exact(w.real(), w.imag());
          }
          x[j] = value;
          const std::ptrdiff_t to = position(out_g, b, j);
          y[j] = Exact(out[2 * to], out[2 * to + 1]);
          written[to] = true;
        }
        EXPECT_LT(test::relative_error(y, test::reference_dft(x, sign)),
                  test::transform_tolerance<float>(4, radix))
            << "column " << b;
      }
      for (std::size_t at = 0; at < out_size; ++at) {
        if (!written[at]) {
          ASSERT_EQ(out[2 * at], 7.0f) << at;
          ASSERT_EQ(out[2 * at + 1], 7.0f) << at;
        }
      }
    }
  }
}

// In place, out of place onto the input's own positions, and out of place elsewhere give the same
// bits; a table of unit factors gives the untwiddled values (zeros of either sign); an odd count
// leaves the last column alone in its vectors without changing its bits.
TEST_P(RadixCase, FormsAgreeBitForBit) {
  const int radix = GetParam();
  for (int sign : {-1, 1}) {
    const int count = 5;
    const Geometry g{2, 1, radix};
    const std::size_t size = elements_for(g, radix, count);
    std::vector<float> data = test::random_values<float>(2 * size, 77 + radix);
    data[2 * g.offset] = -0.0f;  // a negative zero in column 0
    const std::vector<float> input = data;
    std::vector<float> apart = input;
    const DftCnodeColumns to_apart{data.data() + 2 * g.offset,
                                   apart.data() + 2 * g.offset,
                                   g.leg,
                                   g.column,
                                   g.leg,
                                   g.column,
                                   count,
                                   nullptr};
    run(DftCnodeTable::none, sign, radix, to_apart);
    std::vector<float> single = input;
    for (int b = 0; b < count; ++b) {
      run(DftCnodeTable::none, sign, radix,
          {data.data() + 2 * (g.offset + b * g.column),
           single.data() + 2 * (g.offset + b * g.column), g.leg, g.column, g.leg, g.column, 1,
           nullptr});
    }
    EXPECT_TRUE(test::same_bits(single, apart));
    run(DftCnodeTable::none, sign, radix,
        {data.data() + 2 * g.offset, data.data() + 2 * g.offset, g.leg, g.column, g.leg, g.column,
         count, nullptr});
    EXPECT_TRUE(test::same_bits(data, apart)) << "in place";
    for (DftCnodeTable table : twiddled_tables) {
      if (sign_of(table) != sign) continue;
      const auto t = table_of(table, radix, count, [](int, int) { return std::complex<float>(1); });
      std::vector<float> twiddled = input;
      run(table, sign, radix,
          {input.data() + 2 * g.offset, twiddled.data() + 2 * g.offset, g.leg, g.column, g.leg,
           g.column, count, t.data()});
      EXPECT_EQ(twiddled, apart) << "table " << static_cast<int>(table);
    }
  }
}

// Impulses: at leg 0 every output is exactly 1; all ones give exactly R at 0 and 0 elsewhere
// (radix 14 below 3e-7: its 7-point cosine sums do not cancel in single).
TEST_P(RadixCase, ImpulsesAndConstants) {
  const int radix = GetParam();
  for (int sign : {-1, 1}) {
    std::vector<float> x(2 * radix, 0.0f), y(2 * radix);
    x[0] = 1;
    run(DftCnodeTable::none, sign, radix, {x.data(), y.data(), 1, radix, 1, radix, 1, nullptr});
    for (int k = 0; k < radix; ++k) {
      EXPECT_EQ(y[2 * k], 1.0f) << k;
      EXPECT_EQ(y[2 * k + 1], 0.0f) << k;
    }
    for (int j = 0; j < radix; ++j) x[2 * j] = 1;
    run(DftCnodeTable::none, sign, radix, {x.data(), y.data(), 1, radix, 1, radix, 1, nullptr});
    EXPECT_EQ(y[0], static_cast<float>(radix));
    for (int k = 1; k < radix; ++k) {
      if (radix == 14) {
        EXPECT_LT(std::hypot(y[2 * k], y[2 * k + 1]), 3e-7) << k;
      } else {
        EXPECT_EQ(std::hypot(y[2 * k], y[2 * k + 1]), 0.0f) << k;
      }
    }
  }
}

// The forward networks round as their texts say: each against the scalar model, bit for bit.
TEST_P(RadixCase, ForwardMatchesTheScalarModel) {
  const int radix = GetParam();
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::vector<float> x = test::random_values<float>(2 * radix, seed * 131 + radix);
    if (seed % 4 == 0) {
      for (float& v : x) v = std::ldexp(v, static_cast<int>(seed) - 10);
    }
    std::vector<float> y(2 * radix);
    run(DftCnodeTable::none, -1, radix, {x.data(), y.data(), 1, radix, 1, radix, 1, nullptr});
    const std::vector<model::C> expected = model::forward(radix, model::complex_of(x));
    std::vector<float> want(2 * radix);
    for (int k = 0; k < radix; ++k) {
      want[2 * k] = expected[k].re;
      want[2 * k + 1] = expected[k].im;
    }
    ASSERT_TRUE(test::same_bits(y, want)) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Radices, RadixCase,
                         testing::Values(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 25,
                                         32, 64, 128));

// Only the lanes listed for a radix are read: a factor on one leg multiplies that leg alone, and
// the second section starts at the first section's size rounded up to 256 bytes.
TEST(CnodeTables, SectionsAndLanes) {
  EXPECT_EQ(zor_dft_cnode_table_bytes(DftCnodeTable::stage_b_forward, 9, 3), 256 + 512);
  EXPECT_EQ(zor_dft_cnode_table_bytes(DftCnodeTable::stage_b_forward, 9, 5), 512 + 768);
  EXPECT_EQ(zor_dft_cnode_table_bytes(DftCnodeTable::stage_b_forward, 13, 2), 256 + 256);
  EXPECT_EQ(zor_dft_cnode_section_bytes(DftCnodeTable::stage_a_forward, 25, 0), 384);
  EXPECT_EQ(zor_dft_cnode_section_bytes(DftCnodeTable::stage_b_forward, 25, 0), 96);
  EXPECT_EQ(zor_dft_cnode_section_bytes(DftCnodeTable::stage_a_backward, 20, 0), 256);
  EXPECT_EQ(zor_dft_cnode_section_bytes(DftCnodeTable::stage_b_backward, 13, 0), 64);
  EXPECT_EQ(zor_dft_cnode_section_bytes(DftCnodeTable::stage_b_backward, 15, 0), 96);
  // Record p of radix 64 serves legs 32 bits-of-p apart: record 1 is (32, 33), record 16 (2, 3).
  const DftCnodeTableLayout l64 = zor_dft_cnode_table_layout(DftCnodeTable::stage_a_forward, 64);
  EXPECT_EQ(l64.legs[0][2], 32);
  EXPECT_EQ(l64.legs[0][32], 2);
  const DftCnodeTableLayout l128 = zor_dft_cnode_table_layout(DftCnodeTable::stage_a_forward, 128);
  const int firsts[] = {0, 64, 32, 96, 8, 72, 40, 104, 16, 80, 48, 112, 24, 88, 56, 120};
  for (int p = 0; p < 16; ++p) {
    EXPECT_EQ(l128.legs[0][2 * p], firsts[p]);
    EXPECT_EQ(l128.legs[0][2 * (p + 16)], firsts[p] + 2);
  }
  // Every leg of every radix appears once, except leg 0 of the primes.
  for (DftCnodeTable table : twiddled_tables) {
    for (int radix : dft_cnode_radices) {
      const DftCnodeTableLayout l = zor_dft_cnode_table_layout(table, radix);
      std::vector<int> seen(radix);
      for (int s = 0; s < 2; ++s) {
        for (int lane = 0; lane < l.lanes[s]; ++lane) {
          if (l.legs[s][lane] >= 0) ++seen[l.legs[s][lane]];
        }
      }
      for (int j = 0; j < radix; ++j) {
        EXPECT_EQ(seen[j], j == 0 && !has_leg_zero_factor(radix) ? 0 : 1) << radix << " " << j;
      }
    }
  }
}

}  // namespace
}  // namespace zor::dft
