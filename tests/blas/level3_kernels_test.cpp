// The packing routines and the packed micro-kernels, against scalar models of their layouts and of
// their order of operations.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "tests/blas/level3_support.h"

namespace zor::test {
namespace {

using namespace blas;

// Neither zero nor NaN, so a plain equality check on a guard element notices an overwrite.
constexpr double sentinel = -1234.5;

// The panel layout of a block of `extent` indices by `depth` steps, panels of `full` first.
std::vector<double> packed_model(const Operand& source, bool indices_are_rows, int extent,
                                 int depth, int full, double factor) {
  // Whole panels come first, then the remainder in falling powers of two below `full`, one for
  // each set bit. Extent 23 with full 12 gives panels of 12, 8, 2 and 1.
  std::vector<double> packed;
  int first = 0;
  // The step is the outer loop, so the `size` values of one step lie side by side. Each call
  // starts at the shared `first` and advances it, which is what ends the loop over whole panels.
  const auto panel = [&](int size) {
    for (int t = 0; t < depth; ++t) {
      for (int index = first; index < first + size; ++index) {
        const double value = indices_are_rows ? source(index, t) : source(t, index);
        // A copy is taken as it is: a double returned by value would pass the x87 stack in the
        // 32-bit build, which quiets a signalling NaN.
        packed.push_back(factor == 1.0 ? value : folded(value, factor));
      }
    }
    first += size;
  };
  while (extent - first >= full) panel(full);
  // Appending a panel clears just its own bit of the remainder, so the lower bits still tell which
  // panels follow. The remainder is below `full`, so sizes from `full` up cannot occur in it.
  for (int size = 16; size >= 1; size /= 2) {
    if (size < full && ((extent - first) & size)) panel(size);
  }
  return packed;
}

// A packing routine with what the tests need to build its source and to choose its panel width: mr
// on the A side, nr on the B side.
struct Packer {
  const char* name;
  BlasPack* Level3::* routine;
  bool a_side;      // rows of op(A) into row panels, else columns of op(B) into column panels
  bool transposed;  // the source is stored as the transpose of the block
};

// The order matters: AMatrixAndItsStoredTransposePackAlike takes the plain and the transposed
// routine of A at 0 and 1, and those of B at 2 and 3.
constexpr Packer packers[] = {{"pack_a2", &Level3::pack_a2, true, false},
                              {"pack_a", &Level3::pack_a, true, true},
                              {"pack_b", &Level3::pack_b, false, false},
                              {"pack_b2", &Level3::pack_b2, false, true}};

// Packs op(X) through the routine into a buffer that has sentinels on both sides.
std::vector<double> pack_through(const Level3& framework, const Packer& packer,
                                 const Operand& source, int extent, int depth, double factor) {
  // The two extra elements are the guards. An empty block leaves just these two, and the routine
  // still gets a pointer into the buffer.
  std::vector<double> buffer(static_cast<std::size_t>(extent) * depth + 2, sentinel);
  (framework.*packer.routine)(depth, extent, source.stored.values.data(), source.stored.ld, factor,
                              buffer.data() + 1);
  EXPECT_EQ(buffer.front(), sentinel);
  EXPECT_EQ(buffer.back(), sentinel);
  return {buffer.begin() + 1, buffer.end() - 1};
}

Operand source_for(const Packer& packer, int extent, int depth, unsigned seed) {
  // op(A) is extent x depth; op(B) is depth x extent.
  return random_operand(packer.a_side ? extent : depth, packer.a_side ? depth : extent,
                        packer.transposed, seed);
}

TEST(Level3Packing, WritesThePanelsOfItsVariantAndNothingElse) {
  ZOR_NEEDS_LEVEL3(framework);
  for (const Packer& packer : packers) {
    const int full = packer.a_side ? framework->mr : framework->nr;
    // Zero extents must write nothing, and 2 * full + 3 gives at least two whole panels before any
    // remainder.
    for (const int extent : {0, 1, 2, 3, 5, 7, 11, 13, 23, 2 * full + 3}) {
      for (const int depth : {0, 1, 2, 7, 9, 13}) {
        SCOPED_TRACE(testing::Message() << packer.name << " " << extent << " x " << depth);
        const Operand source = source_for(packer, extent, depth, 7 + extent + depth);
        EXPECT_TRUE(same_values(pack_through(*framework, packer, source, extent, depth, 2.5),
                                packed_model(source, packer.a_side, extent, depth, full, 2.5)));
      }
    }
  }
}

TEST(Level3Packing, FoldsTheFactorByCopyFlipOrProduct) {
  ZOR_NEEDS_LEVEL3(framework);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double specials[] = {-0.0, 0.0,   inf,   -inf, std::bit_cast<double>(0x7ff0000000000123ull),
                             1.5,  -2.25, 5e-324};
  for (const Packer& packer : packers) {
    const int extent = 5, depth = 3;
    Operand source = source_for(packer, extent, depth, 3);
    // The specials go to every second stored value. With ld 8 (pack_a2, pack_b2) indices 6 and 14
    // fall into the padding rows, with ld 6 (pack_a, pack_b) indices 4 and 10 do, so each special
    // is still packed by at least two routines.
    for (std::size_t at = 0; at < std::size(specials); ++at)
      source.stored.values[at * 2] = specials[at];
    for (const double factor : {1.0, -1.0, 0.0, 2.5, nan}) {
      SCOPED_TRACE(testing::Message() << packer.name << " factor " << factor);
      const std::vector<double> packed =
          pack_through(*framework, packer, source, extent, depth, factor);
      const int full = packer.a_side ? framework->mr : framework->nr;
      // With factor 1 the model gives the unscaled source in panel order, so expected[at] is the
      // value that packed[at] was made from.
      std::vector<double> expected = packed_model(source, packer.a_side, extent, depth, full, 1.0);
      for (std::size_t at = 0; at < packed.size(); ++at) {
        const auto bits = std::bit_cast<std::uint64_t>(expected[at]);
        if (factor == 1.0) {
          // Signalling NaNs and negative zeros pass as they are.
          EXPECT_EQ(std::bit_cast<std::uint64_t>(packed[at]), bits);
        } else if (factor == -1.0) {
          // Just the sign bit may change, on zeros and NaNs too; a multiplication by -1 would
          // quiet the signalling NaN.
          EXPECT_EQ(std::bit_cast<std::uint64_t>(packed[at]), bits ^ (1ull << 63));
        } else if (std::isnan(factor)) {
          // A NaN factor is a factor like any other: nothing survives it.
          EXPECT_TRUE(std::isnan(packed[at]));
        } else {
          // Factor 0 is no shortcut to zero: infinity times 0 has to give NaN, and -2.25 times 0
          // has to give -0.
          const double product = expected[at] * factor;
          EXPECT_TRUE(same_values({packed[at]}, {product}));
        }
      }
    }
  }
}

TEST(Level3Packing, AMatrixAndItsStoredTransposePackAlike) {
  ZOR_NEEDS_LEVEL3(framework);
  const int extent = 29, depth = 11;
  for (const bool a_side : {true, false}) {
    const Packer& plain = packers[a_side ? 0 : 2];
    const Packer& transposed = packers[a_side ? 1 : 3];
    const Operand source = source_for(plain, extent, depth, 5);
    Operand transpose = source_for(transposed, extent, depth, 6);
    const int rows = a_side ? extent : depth, columns = a_side ? depth : extent;
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        // Afterwards transpose(i, j) equals source(i, j). The padding rows keep values of another
        // seed, so packing them by mistake would show as a difference.
        transpose.stored(j, i) = source(i, j);
      }
    }
    EXPECT_TRUE(same_values(pack_through(*framework, plain, source, extent, depth, 0.75),
                            pack_through(*framework, transposed, transpose, extent, depth, 0.75)));
  }
}

// C is m x n with ldc = m, between sentinels.
struct MicroCase {
  int m, n, k;
};

TEST(Level3Micro, EveryElementIsItsChainAndTheBlockIsAllThatChanges) {
  ZOR_NEEDS_LEVEL3(framework);
  // Depths that are no multiple of four leave single steps after the groups in chain(). The zero
  // depth gives sums of +0, and the last two cases have no elements, so just the guards are left
  // to check.
  const MicroCase cases[] = {{1, 1, 1},   {15, 11, 13}, {23, 5, 7},   {7, 5, 5},     {29, 13, 4},
                             {8, 6, 0},   {12, 2, 127}, {12, 4, 128}, {40, 17, 129}, {13, 7, 132},
                             {9, 3, 223}, {16, 6, 232}, {0, 5, 3},    {5, 0, 3}};
  for (const MicroCase& item : cases) {
    SCOPED_TRACE(testing::Message() << item.m << " x " << item.n << " x " << item.k);
    const Operand a = random_operand(item.m, item.k, false, 11);
    const Operand b = random_operand(item.k, item.n, false, 12);
    std::vector<double> packed_a(static_cast<std::size_t>(item.m) * item.k + 1);
    std::vector<double> packed_b(static_cast<std::size_t>(item.k) * item.n + 1);
    framework->pack_a2(item.k, item.m, a.stored.values.data(), a.stored.ld, 1.0, packed_a.data());
    framework->pack_b(item.k, item.n, b.stored.values.data(), b.stored.ld, 1.0, packed_b.data());

    const std::size_t size = static_cast<std::size_t>(item.m) * item.n;
    const Matrix old_c(item.m, item.n, item.m, 13);
    std::vector<double> expected_sum(size), expected_product(size);
    for (int j = 0; j < item.n; ++j) {
      for (int i = 0; i < item.m; ++i) {
        const bool split = splits_in_block(*framework, i, item.m, j, item.n);
        const double product = chain(a, b, i, j, 0, item.k, split);
        expected_product[i + j * item.m] = product;
        // The old C is added once, after the whole product sum. Starting the chain from it instead
        // would round differently and fail the comparison of bits.
        expected_sum[i + j * item.m] = old_c(i, j) + product;
      }
    }
    for (const bool zero : {false, true}) {
      std::vector<double> c(size + 2, sentinel);
      for (std::size_t at = 0; at < size; ++at) {
        // The zero member must overwrite C without reading it: a NaN that entered the sum would
        // survive into the result.
        c[at + 1] = zero ? std::numeric_limits<double>::quiet_NaN() : old_c.values[at];
      }
      (zero ? framework->micro_zero : framework->micro)(item.m, item.n, item.k, packed_a.data(),
                                                        packed_b.data(), c.data() + 1, item.m);
      EXPECT_EQ(c.front(), sentinel);
      EXPECT_EQ(c.back(), sentinel);
      EXPECT_TRUE(same_values({c.begin() + 1, c.end() - 1}, zero ? expected_product : expected_sum))
          << (zero ? "zero member" : "general member");
    }
  }
}

TEST(Level3Micro, AnEmptyDepthAddsPositiveZero) {
  ZOR_NEEDS_LEVEL3(framework);
  std::vector<double> c = {-0.0, std::numeric_limits<double>::quiet_NaN(), 1.0, -0.0};
  const double nothing = 0;
  framework->micro(2, 2, 0, &nothing, &nothing, c.data(), 2);
  // -0 plus +0 is +0, so even an empty depth changes the bits of C. The check is on bits because
  // -0.0 == 0.0 holds.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(c[0]), 0u);
  EXPECT_TRUE(std::isnan(c[1]));
  EXPECT_EQ(c[2], 1.0);
  framework->micro_zero(2, 2, 0, &nothing, &nothing, c.data(), 2);
  for (const double value : c) EXPECT_EQ(std::bit_cast<std::uint64_t>(value), 0u);
}

}  // namespace
}  // namespace zor::test
