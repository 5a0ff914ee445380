// The radix kernels of the single complex plan-node engine: every radix in every form against a
// long double transform, the forms against each other bit for bit, the geometry of the columns,
// and the forward networks bit for bit against the scalar model of engine_single_model.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "dft/engine/single_executors.h"
#include "dft/engine/single_kernels.h"
#include "tests/dft/engine_single_model.h"
#include "tests/support/numerics.h"
#include "tests/support/requires_variant.h"

namespace zor::dft {
namespace v4 {
std::pair<float, float> engine_rader_constant(int p, int k);
}  // namespace v4

namespace {

// The engine's code is SSE4.2's.
const ::testing::Environment* const sse4_2 = zor::test::require_variant(Variant::v4);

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
  v4::zor_dft_cnode_kernel(static_cast<DftCnodeForm>(form_of(table, sign)),
                           zor_dft_cnode_radix_index(radix))(columns);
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

// The constants of the primes by Rader's scheme, B_k = (1 / L) sum_q W_p^(g^q) exp(2 pi i q k / L)
// with each part rounded to single, as the networks hold them: their decimal forms, which each
// name one float.
TEST(CnodeRaderConstants, AreTheRoundedSums) {
  struct Constant {
    int p;
    int k;
    float re;
    float im;
  };
  const Constant constants[] = {
      {5, 0, -0.25f, 0},
      {5, 1, 0.29389262f, -0.47552827f},
      {5, 2, 0.559017f, 0},
      {5, 3, -0.29389262f, -0.47552827f},
      {7, 0, -0.16666667f, 0},
      {7, 1, 0.4066889f, -0.17043647f},
      {7, 2, 0.39507824f, -0.19585104f},
      {7, 3, 0, -0.44095856f},
      {7, 4, 0.39507824f, 0.19585104f},
      {7, 5, -0.4066889f, -0.17043647f},
      {11, 0, -0.1f, 0},
      {11, 1, 0.09553019f, -0.31760666f},
      {11, 2, 0.26361054f, 0.20126966f},
      {11, 3, 0.2541278f, 0.21311748f},
      {11, 4, 0.20701621f, 0.25912216f},
      {11, 5, 0, -0.33166248f},
      {11, 6, 0.20701621f, -0.25912216f},
      {11, 7, -0.2541278f, 0.21311748f},
      {11, 8, 0.26361054f, -0.20126966f},
      {11, 9, -0.09553019f, -0.31760666f},
      {13, 0, -0.083333336f, 0},
      {13, 1, 0.25624767f, -0.15689139f},
      {13, 2, 0.2582604f, 0.15355569f},
      {13, 3, 0.28757036f, -0.087069303f},
      {13, 4, 0.075902984f, 0.29071724f},
      {13, 5, -0.30023864f, 0.011599106f},
      {13, 6, 0.3004626f, 0},
      {13, 7, 0.30023864f, 0.011599106f},
      {13, 8, 0.075902984f, -0.29071724f},
      {13, 9, -0.28757036f, -0.087069303f},
      {13, 10, 0.2582604f, -0.15355569f},
      {13, 11, -0.25624767f, -0.15689139f},
  };
  for (const Constant& c : constants) {
    const auto [re, im] = v4::engine_rader_constant(c.p, c.k);
    EXPECT_EQ(re, c.re) << c.p << ", " << c.k;
    EXPECT_EQ(im, c.im) << c.p << ", " << c.k;
  }
}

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

namespace zor::dft {
namespace {

// A plan made by hand: an in-place stage of n split by `factors` in turn, the last factor a radix
// of the engine, with the passes' strides as the builders set them and tables of the exact
// factors rounded to single.
class HandPlan {
 public:
  HandPlan(int sign, std::vector<int> factors, std::int32_t stride, std::int32_t distance,
           std::int32_t count)
      : sign_(sign) {
    int n = 1;
    for (int f : factors) n *= f;
    stage_ = make<DftCnodeStage>();
    stage_->n = n;
    stage_->radix_index = zor_dft_cnode_stage_index(n);
    stage_->span =
        std::abs(stride) < std::abs(distance) ? count * std::abs(distance) : n * std::abs(stride);
    stage_->stride = stride;
    stage_->distance = distance;
    if (factors.size() == 1) return;
    const int radix = factors[0], m = n / radix;
    split_ = make<DftCnodeSplit>();
    split_->built = 1;
    split_->radix = radix;
    split_->n = n;
    split_->span = stage_->span;
    split_->stride = stride;
    stage_->split = list_of(split_);
    leaf_ = make<DftCnodeLeaf>();
    leaf_->radix = radix;
    leaf_->radix_index = zor_dft_cnode_radix_index(radix);
    leaf_->in_leg = leaf_->out_leg = m * stride;
    leaf_->in_stride = leaf_->out_stride = stride;
    leaf_->columns = m;
    leaf_->table = table(
        sign < 0 ? DftCnodeTable::stage_a_forward : DftCnodeTable::stage_a_backward, radix, m, n);
    split_->leaf = list_of(leaf_);
    sub_ = out_of_place({factors.begin() + 1, factors.end()}, radix * stride, stride, stride,
                        m * stride);
    split_->sub = list_of(sub_);
  }

  DftCnodeStage* stage() const { return stage_; }
  DftCnodeSplit* split() const { return split_; }
  DftCnodeLeaf* leaf() const { return leaf_; }
  DftCnodeStageOop* sub() const { return sub_; }

 private:
  template <class Node>
  Node* make() {
    pieces_.emplace_back(std::make_unique<Piece>());
    return reinterpret_cast<Node*>(pieces_.back()->bytes);
  }

  DftArenaList* list_of(void* node) {
    auto* list = make<DftArenaList>();
    list->item = static_cast<DftPlanNode*>(node);
    return list;
  }

  const DftCnodeTwiddle* table(DftCnodeTable kind, int radix, int columns, int n) {
    const std::vector<float> t = table_of(kind, radix, columns, [&](int leg, int column) {
      const Exact w = test::root_of_unity(static_cast<long long>(sign_) * leg * column, n);
      return std::complex<float>(static_cast<float>(w.real()), static_cast<float>(w.imag()));
    });
    tables_.emplace_back(t.size() / 8 + 1);
    std::memcpy(tables_.back().data(), t.data(), t.size() * sizeof(float));
    return tables_.back().data();
  }

 public:
  // An out-of-place stage of the product of `factors` with the given geometry.
  DftCnodeStageOop* out_of_place(std::vector<int> factors, std::int32_t in_stride,
                                 std::int32_t in_distance, std::int32_t out_stride,
                                 std::int32_t out_distance) {
    int n = 1;
    for (int f : factors) n *= f;
    auto* node = make<DftCnodeStageOop>();
    node->n = n;
    node->radix_index = zor_dft_cnode_stage_index(n);
    node->in_stride = in_stride;
    node->in_distance = in_distance;
    node->out_stride = out_stride;
    node->out_distance = out_distance;
    if (factors.size() == 1) return node;
    const int radix = factors[0], m = n / radix;
    auto* split = make<DftCnodeSplitOop>();
    split->built = 1;
    split->radix = radix;
    split->n = n;
    split->in_stride = in_stride;
    split->out_stride = out_stride;
    auto* leaf = make<DftCnodeLeafOop>();
    leaf->radix = radix;
    leaf->radix_index = zor_dft_cnode_radix_index(radix);
    leaf->leg = m * out_stride;
    leaf->stride = out_stride;
    leaf->columns = m;
    leaf->table = table(
        sign_ < 0 ? DftCnodeTable::stage_b_forward : DftCnodeTable::stage_b_backward, radix, m, n);
    split->leaf = list_of(leaf);
    split->sub = list_of(out_of_place({factors.begin() + 1, factors.end()}, radix * in_stride,
                                      in_stride, out_stride, m * out_stride));
    node->split = list_of(split);
    return node;
  }

 private:
  struct Piece {
    alignas(16) std::byte bytes[256] = {};
  };

  int sign_;
  std::vector<std::unique_ptr<Piece>> pieces_;
  std::vector<std::vector<DftCnodeTwiddle>> tables_;
  DftCnodeStage* stage_ = nullptr;
  DftCnodeSplit* split_ = nullptr;
  DftCnodeLeaf* leaf_ = nullptr;
  DftCnodeStageOop* sub_ = nullptr;
};

// A thread's workspace: the arena head, then room for one composite buffer and more.
struct Workspace {
  std::vector<std::byte> block = std::vector<std::byte>(1 << 20);
  DftArenaTop* top = zor_dft_arena_open(block.data());
};

DftStatus node_exec(int sign, const DftCnodeStage* node, std::vector<float>& data,
                    DftArenaTop* arena, std::int32_t offset, std::int32_t count) {
  DftC* at = reinterpret_cast<DftC*>(data.data());
  return sign < 0 ? v4::zor_dft_cnode_node_exec<dft_cnode_forward>(node, at, arena, offset, count)
                  : v4::zor_dft_cnode_node_exec<dft_cnode_backward>(node, at, arena, offset, count);
}

// Checks the columns of a run against the long double transform and every other element against
// its value before.
void expect_transformed(int sign, int n, const Geometry& g, int count,
                        const std::vector<float>& before, const std::vector<float>& after) {
  std::vector<bool> column_element(before.size() / 2);
  for (int b = 0; b < count; ++b) {
    Signal x(n), y(n);
    for (int j = 0; j < n; ++j) {
      const std::ptrdiff_t at = position(g, b, j);
      x[j] = Exact(before[2 * at], before[2 * at + 1]);
      y[j] = Exact(after[2 * at], after[2 * at + 1]);
      column_element[at] = true;
    }
    EXPECT_LT(test::relative_error(y, test::reference_dft(x, sign)),
              test::transform_tolerance<float>(6, n))
        << "column " << b;
  }
  for (std::size_t at = 0; at < column_element.size(); ++at) {
    if (!column_element[at]) {
      ASSERT_EQ(after[2 * at], before[2 * at]) << at;
      ASSERT_EQ(after[2 * at + 1], before[2 * at + 1]) << at;
    }
  }
}

struct Composite {
  std::vector<int> factors;
};

struct CompositeCase : testing::TestWithParam<Composite> {};

// A composite stage gives the transform of each column, contiguous or interleaved, and leaves the
// arena as it found it.
TEST_P(CompositeCase, NodeExecutorTransformsEachColumn) {
  const std::vector<int>& factors = GetParam().factors;
  int n = 1;
  for (int f : factors) n *= f;
  constexpr int count = 3;
  for (int sign : {-1, 1}) {
    for (const Geometry g : {Geometry{3, 1, n}, Geometry{0, count, 1}, Geometry{1, count + 1, 1}}) {
      SCOPED_TRACE(testing::Message() << "sign " << sign << " stride " << g.leg);
      const HandPlan plan(sign, factors, static_cast<std::int32_t>(g.leg),
                          static_cast<std::int32_t>(g.column), count);
      const std::size_t size = elements_for(g, n, count);
      const std::vector<float> before = test::random_values<float>(2 * size, n + 3 * sign);
      std::vector<float> data = before;
      Workspace workspace;
      const DftArenaTop top = *workspace.top;
      ASSERT_EQ(node_exec(sign, plan.stage(), data, workspace.top,
                          static_cast<std::int32_t>(g.offset), count),
                dft_ok);
      EXPECT_EQ(*workspace.top, top);
      expect_transformed(sign, n, g, count, before, data);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, CompositeCase,
    testing::Values(Composite{{2, 8}}, Composite{{2, 2, 4}}, Composite{{2, 3, 16}},
                    Composite{{2, 11}}, Composite{{2, 13}}, Composite{{7, 6}}, Composite{{3, 5, 7}},
                    Composite{{8, 25}}, Composite{{9, 32}}, Composite{{5, 64}}, Composite{{3, 128}},
                    Composite{{4, 4, 12}}, Composite{{2, 2, 2, 2, 2, 3}}, Composite{{20, 9}},
                    Composite{{13, 15}}, Composite{{25, 2, 10}}, Composite{{11, 14}},
                    Composite{{128, 2}}, Composite{{64, 3}}, Composite{{32, 5}},
                    Composite{{16, 2, 7}}));

// Leaves of every radix in place, with negative strides and distances.
TEST(CnodeNodeExecutor, LeavesWithAnyGeometry) {
  for (int radix : dft_cnode_radices) {
    for (int sign : {-1, 1}) {
      for (const Geometry g : {Geometry{400, -1, -130}, Geometry{400, -3, 1}, Geometry{7, 5, 1}}) {
        const int count = 3;
        const HandPlan plan(sign, {radix}, static_cast<std::int32_t>(g.leg),
                            static_cast<std::int32_t>(g.column), count);
        const std::size_t size = elements_for(g, radix, count);
        const std::vector<float> before = test::random_values<float>(2 * size, radix);
        std::vector<float> data = before;
        Workspace workspace;
        ASSERT_EQ(node_exec(sign, plan.stage(), data, workspace.top,
                            static_cast<std::int32_t>(g.offset), count),
                  dft_ok);
        expect_transformed(sign, radix, g, count, before, data);
      }
    }
  }
}

// Radix indices outside 1 to 21 give 7, counts below 1 give 0, and a split that is not built
// gives 7; none of them touches the data or keeps scratch.
TEST(CnodeNodeExecutor, Statuses) {
  for (int sign : {-1, 1}) {
    HandPlan plan(sign, {2, 8}, 1, 16, 3);
    std::vector<float> data = test::random_values<float>(2 * 64, 5);
    const std::vector<float> before = data;
    Workspace workspace;
    const DftArenaTop top = *workspace.top;
    for (std::int32_t index : {0, 22, -1}) {
      plan.stage()->radix_index = index;
      EXPECT_EQ(node_exec(sign, plan.stage(), data, workspace.top, 0, 3), dft_internal_error);
    }
    for (std::int32_t index = 1; index <= 21; ++index) {
      plan.stage()->radix_index = index;
      EXPECT_EQ(node_exec(sign, plan.stage(), data, workspace.top, 0, 0), dft_ok);
      EXPECT_EQ(node_exec(sign, plan.stage(), data, workspace.top, 0, -1), dft_ok);
    }
    plan.stage()->radix_index = dft_cnode_composite;
    for (std::int32_t built : {0, 2}) {
      plan.split()->built = built;
      EXPECT_EQ(node_exec(sign, plan.stage(), data, workspace.top, 0, 3), dft_internal_error);
    }
    plan.split()->built = 1;
    // A pass that fails: the recursive pass before writing the data, the twiddled one before
    // reading; either way the column's buffer is given back.
    plan.sub()->radix_index = 0;
    EXPECT_EQ(node_exec(sign, plan.stage(), data, workspace.top, 0, 3), dft_internal_error);
    EXPECT_EQ(*workspace.top, top);
    plan.sub()->radix_index = zor_dft_cnode_radix_index(8);
    plan.leaf()->radix_index = dft_cnode_composite;
    EXPECT_EQ(node_exec(sign, plan.stage(), data, workspace.top, 0, 3), dft_internal_error);
    EXPECT_EQ(*workspace.top, top);
    EXPECT_EQ(data, before);
  }
}

// The recursive executor alone: out of place with independent geometries, the input unchanged,
// the spare output elements unchanged; a composite of 16 split 2 x 8 and 2 x 2 x 4.
TEST(CnodeRecursiveExecutor, OutOfPlace) {
  for (int sign : {-1, 1}) {
    for (const std::vector<int>& factors :
         std::vector<std::vector<int>>{{16}, {2, 8}, {2, 2, 4}, {5, 5}, {128}, {3, 64}}) {
      int n = 1;
      for (int f : factors) n *= f;
      const int count = 3;
      const Geometry in_g{5, 3, 1}, out_g{3, 1, n + 2};
      HandPlan plan(sign, {n}, 1, n, 1);
      const DftCnodeStageOop* node = plan.out_of_place(
          factors, static_cast<std::int32_t>(in_g.leg), static_cast<std::int32_t>(in_g.column),
          static_cast<std::int32_t>(out_g.leg), static_cast<std::int32_t>(out_g.column));
      const std::vector<float> in = test::random_values<float>(2 * elements_for(in_g, n, count), n);
      std::vector<float> out(2 * elements_for(out_g, n, count), 9.0f);
      const std::vector<float> out_before = out;
      const DftStatus status =
          sign < 0 ? v4::zor_dft_cnode_stage_exec_rec<dft_cnode_forward>(
                         node, reinterpret_cast<DftC*>(out.data()),
                         reinterpret_cast<const DftC*>(in.data()), nullptr, 5, count, 3)
                   : v4::zor_dft_cnode_stage_exec_rec<dft_cnode_backward>(
                         node, reinterpret_cast<DftC*>(out.data()),
                         reinterpret_cast<const DftC*>(in.data()), nullptr, 5, count, 3);
      ASSERT_EQ(status, dft_ok);
      for (int b = 0; b < count; ++b) {
        Signal x(n), y(n);
        for (int j = 0; j < n; ++j) {
          const std::ptrdiff_t from = position(in_g, b, j), to = position(out_g, b, j);
          x[j] = Exact(in[2 * from], in[2 * from + 1]);
          y[j] = Exact(out[2 * to], out[2 * to + 1]);
        }
        EXPECT_LT(test::relative_error(y, test::reference_dft(x, sign)),
                  test::transform_tolerance<float>(6, n));
        EXPECT_EQ(out[2 * position(out_g, b, n)], 9.0f);
        EXPECT_EQ(out[2 * position(out_g, b, n + 1)], 9.0f);
      }
    }
  }
}

}  // namespace
}  // namespace zor::dft
