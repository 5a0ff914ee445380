// The block kernels of kernel mode 16, the GEMM drivers of the framework and the single-thread
// dgemm that chooses between them, against scalar models of their order of operations.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "service/memory.h"
#include "tests/blas/level3_support.h"
#include "tests/support/failing_allocator.h"

namespace zor::test {
namespace {

using namespace blas;

// Serves as a marker in C: arithmetic that reads it yields NaN again, so a result without NaN
// shows that the old value did not take part.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A product C := alpha op(A) op(B) + beta C with its operands.
struct Product {
  int m, n, k;
  bool transposed_a, transposed_b;
  double alpha, beta;
  Operand a, b;
  Matrix c;

  // A, B and C take the seeds seed, seed + 1 and seed + 2, so the three fills differ. C gets a
  // leading dimension of m + 2, which leaves two rows between columns where a stray write shows
  // up.
  Product(int m, int n, int k, bool transposed_a, bool transposed_b, double alpha, double beta,
          unsigned seed = 1)
      : m(m),
        n(n),
        k(k),
        transposed_a(transposed_a),
        transposed_b(transposed_b),
        alpha(alpha),
        beta(beta),
        a(random_operand(m, k, transposed_a, seed)),
        b(random_operand(k, n, transposed_b, seed + 1)),
        c(m, n, m + 2, seed + 2) {}

  // A's letter is upper case and B's lower case, so a run passes both spellings through the
  // interface. thin_product compares with 'N' alone and so relies on the upper case here.
  const char* transa() const { return transposed_a ? "T" : "N"; }
  const char* transb() const { return transposed_b ? "t" : "n"; }

  // C as the block kernels leave it: per depth block, alpha s, then added to C, beta C or nothing.
  std::vector<double> direct_model(const std::vector<int>& depth_blocks) const {
    // Works on a copy, so the same Product can feed the model and several runs from identical
    // starting values. The depths in depth_blocks must add up to k; a shorter list leaves the tail
    // of the sum out.
    Matrix result = c;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i) {
        int first = 0;
        for (const int depth : depth_blocks) {
          // The sum over one depth block is finished before alpha multiplies it. Where the depth
          // is cut therefore affects the rounding, and the list of blocks is part of the expected
          // result.
          const double scaled = alpha * chain(a, b, i, j, first, first + depth);
          const double old = result(i, j);
          // Beta belongs to the first block alone. With beta 2.5 and blocks {150, 150}, the first
          // stores scaled + old * 2.5 and the second adds its own scaled sum to that; multiplying
          // again would give old * 6.25. With beta 0 the first block drops old altogether, so a
          // NaN in C disappears.
          result(i, j) = first > 0 || beta == 1.0 ? scaled + old
                         : beta == 0.0            ? scaled
                                                  : scaled + old * beta;
          first += depth;
        }
      }
    }
    return result.values;
  }

  // C as the packed framework leaves it: beta applied first, alpha folded into packed A.
  std::vector<double> packed_model(const Level3& framework, int block_m, int block_n,
                                   int block_k) const {
    Matrix result = c;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i) {
        // With beta 0 the old value is still held here, but the first depth block replaces it
        // below, so it never enters a sum.
        double value = beta == 0.0 || beta == 1.0 ? result(i, j) : result(i, j) * beta;
        // Finds the start of the block holding the element. With m = 5100 and block_m = 4992, row
        // 5000 has i0 = 4992 and lies 8 rows into a last block of 108 rows.
        const int i0 = i / block_m * block_m, j0 = j / block_n * block_n;
        // The position inside the block and the clipped block size decide how the chain is summed,
        // so the same element can round differently under another block size.
        const bool split = splits_in_block(framework, i - i0, std::min(block_m, m - i0), j - j0,
                                           std::min(block_n, n - j0));
        for (int first = 0; first < k; first += block_k) {
          // Alpha goes into the chain instead of multiplying the finished sum as in direct_model.
          // The end is clipped to k: a depth of 400 in blocks of 192 gives 192, 192 and 16.
          const double sum = chain(a, b, i, j, first, std::min(k, first + block_k), split, alpha);
          // The first block overwrites C when beta is 0, and later blocks always add. Without the
          // test on first, a second block would throw away the first one's sum.
          value = first == 0 && beta == 0.0 ? sum : value + sum;
        }
        result(i, j) = value;
      }
    }
    return result.values;
  }

  // Runs a single-thread dgemm on a copy of C.
  std::vector<double> run(DgemmFunction* dgemm) const {
    Matrix result = c;
    // Dimensions, scalars and leading dimensions go by address, following the Fortran BLAS
    // convention. The returned vector includes the rows between columns, so callers can check
    // those too.
    dgemm(transa(), transb(), &m, &n, &k, &alpha, a.stored.values.data(), &a.stored.ld,
          b.stored.values.data(), &b.stored.ld, &beta, result.values.data(), &result.ld);
    return result.values;
  }

  // Runs the framework's GEMM driver in a kernel mode and loop order.
  std::vector<double> run_framework(const Level3& framework, std::int32_t mode,
                                    std::int32_t order = 0) const {
    Matrix result = c;
    BlasLevel3Op op = gemm_operation(transa(), transb(), alpha, beta);
    BlasLevel3Operand operand_a = operand_of(a.stored.values.data(), m, k, a.stored.ld, transa());
    BlasLevel3Operand operand_b = operand_of(b.stored.values.data(), k, n, b.stored.ld, transb());
    BlasLevel3Operand operand_c = plain_operand(result.values.data(), m, n, result.ld);
    BlasLevel3OpTable table;
    // The defaults come first, then the mode and loop order replace two of them, and setup_op runs
    // last because it receives these parameters. Overriding after setup_op would be too late for
    // whatever it takes from them.
    framework.params(table.params);
    table.params.kernel_mode = mode;
    table.params.loop_order = order;
    framework.setup_op(op, operand_a, operand_b, &operand_c, table.params, table);
    // The null argument stands where other tests pass a blocking record, so this run hands the
    // driver no prepared block sizes or buffer.
    table.driver(op, operand_a, operand_b, &operand_c, nullptr, table);
    return result.values;
  }
};

TEST(Level3Gemm16, EveryKernelGivesEachElementItsChainAndItsBetaClass) {
  ZOR_NEEDS_LEVEL3(framework);
  struct Shape {
    int m, n, k;
  };
  // The last is a block large enough for its strips to be brought nearer ahead of their use.
  const Shape shapes[] = {{1, 1, 1},    {3, 5, 4},  {13, 7, 7},  {30, 19, 96}, {25, 13, 33},
                          {41, 14, 20}, {9, 10, 3}, {17, 12, 9}, {701, 9, 100}};
  // The position is the beta class that indexes gemm16: 0 overwrites C, 1 adds to it and 2
  // multiplies it by beta first. Reordering the values would pair a kernel with a beta it is not
  // meant for.
  const double betas[] = {0.0, 1.0, -0.75};
  for (const Shape& shape : shapes) {
    for (const bool transposed_a : {false, true}) {
      for (const bool transposed_b : {false, true}) {
        for (int beta_class = 0; beta_class < 3; ++beta_class) {
          SCOPED_TRACE(testing::Message()
                       << shape.m << " x " << shape.n << " x " << shape.k << " " << transposed_a
                       << transposed_b << " beta class " << beta_class);
          // One third has no exact binary form, so scaling the terms instead of the finished sum
          // would generally round differently and show up in the comparison.
          Product product(shape.m, shape.n, shape.k, transposed_a, transposed_b, 1.0 / 3,
                          betas[beta_class]);
          // Beta 0 never reads C; the rows between the columns are never touched.
          for (double& value : product.c.values) value = beta_class == 0 ? nan : value;
          // The model runs after the NaN fill, so its rows between columns hold the same values as
          // the kernel's C. A single depth block of k fits, as the kernel is called once for the
          // whole depth.
          std::vector<double> expected = product.direct_model({shape.k});
          Matrix result = product.c;
          framework->gemm16[transposed_a][transposed_b][beta_class](
              shape.m, shape.n, shape.k, product.alpha, product.a.stored.values.data(),
              product.a.stored.ld, product.b.stored.values.data(), product.b.stored.ld,
              product.beta, result.values.data(), result.ld);
          EXPECT_TRUE(same_values(result.values, expected));
          for (int j = 0; j < shape.n; ++j) {
            // Compared as bits because these rows hold NaN in beta class 0, and NaN is unequal to
            // itself.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(result(shape.m, j)),
                      std::bit_cast<std::uint64_t>(product.c(shape.m, j)));
          }
        }
      }
    }
  }
}

// Where both operands of a write-back's product are NaN, the accumulator's payload comes out, in
// the rows of whole vectors and in the single rows alike.
TEST(Level3Gemm16, TheWriteBackTakesTheAccumulatorFirst) {
  ZOR_NEEDS_LEVEL3(framework);
  // Two quiet NaNs that differ in their payload, 0x111 and 0x222. When both operands of an x86
  // vector multiplication are NaN, the first one's payload survives, so the result tells which
  // operand came first.
  const double from_a = std::bit_cast<double>(std::uint64_t{0x7ff8000000000111});
  const double alpha = std::bit_cast<double>(std::uint64_t{0x7ff8000000000222});
  constexpr int m = 7, n = 3, k = 2;
  // With B all ones and C all twos, A and alpha are the only sources of NaN. Since all elements of
  // a matrix are equal, transposing changes nothing but the leading dimension passed below.
  const std::vector<double> a(m * k, from_a), b(k * n, 1.0);
  const double betas[] = {0.0, 1.0, -0.75};
  for (const bool transposed_a : {false, true}) {
    for (const bool transposed_b : {false, true}) {
      for (int beta_class = 0; beta_class < 3; ++beta_class) {
        SCOPED_TRACE(testing::Message()
                     << transposed_a << transposed_b << " beta class " << beta_class);
        std::vector<double> c(m * n, 2.0);
        framework->gemm16[transposed_a][transposed_b][beta_class](
            m, n, k, alpha, a.data(), transposed_a ? k : m, b.data(), transposed_b ? n : k,
            betas[beta_class], c.data(), m);
        for (const double value : c) {
          EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(from_a));
        }
      }
    }
  }
}

TEST(Level3Gemm16, TheDriverCutsTheDepthAndAccumulatesTheLaterBlocks) {
  ZOR_NEEDS_LEVEL3(framework);
  const bool avx512 = framework->variant == Variant::v1;
  struct Case {
    int m, n, k;
    bool transposed_a, transposed_b;
    std::vector<int> depth_blocks;
  };
  // The lists follow one pattern: full blocks while at least two of them remain, then the rest in
  // two halves. For 1000 with blocks of 384, 384 leaves 616, which is below 768 and becomes 308
  // and 308. With blocks of 256, two leave 488, hence 244 and 244. Halving avoids a thin last
  // block.
  const std::vector<Case> cases = {
      {20, 10, 1000, false, false,
       avx512 ? std::vector{384, 308, 308} : std::vector{256, 256, 244, 244}},
      {20, 10, 600, false, true,
       avx512 ? std::vector{300, 300} : std::vector{96, 96, 96, 96, 96, 60, 60}},
      {9, 33, 500, true, false, avx512 ? std::vector{192, 154, 154} : std::vector{192, 154, 154}},
      {9, 33, 300, true, true, avx512 ? std::vector{150, 150} : std::vector{96, 96, 54, 54}},
  };
  for (const Case& item : cases) {
    for (const double beta : {0.0, 1.0, 2.5}) {
      SCOPED_TRACE(testing::Message()
                   << item.k << " " << item.transposed_a << item.transposed_b << " beta " << beta);
      const Product product(item.m, item.n, item.k, item.transposed_a, item.transposed_b, 0.3,
                            beta);
      // A driver that cut the depth elsewhere would scale and add different partial sums, so
      // comparing values also checks the positions of the cuts.
      EXPECT_TRUE(same_values(product.run_framework(*framework, kernel_mode_direct),
                              product.direct_model(item.depth_blocks)));
    }
  }
}

TEST(Level3Gemm16, WithoutDepthOrAlphaTheDriverOnlyScales) {
  ZOR_NEEDS_LEVEL3(framework);
  for (const int k : {0, 5}) {
    for (const double beta : {0.0, 1.0, 3.0}) {
      // The two ways to an empty product: k = 0 goes with alpha 2, and k = 5 goes with alpha 0. In
      // both, C depends on beta alone.
      Product product(4, 3, k, false, false, k == 0 ? 2.0 : 0.0, beta);
      // Separates clearing from multiplying: beta 0 has to store 0 here, whereas 0 * NaN would
      // stay NaN. With beta 1 or 3 the NaN has to remain.
      product.c(1, 1) = nan;
      const std::vector<double> result = product.run_framework(*framework, kernel_mode_direct);
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 4; ++i) {
          const double old = product.c(i, j);
          const double expected = beta == 0.0 ? 0.0 : beta == 1.0 ? old : old * beta;
          EXPECT_TRUE(same_values({result[i + j * product.c.ld]}, {expected}));
        }
      }
    }
  }
}

struct FrameworkCase {
  int m, n, k;
  bool transposed_a, transposed_b;
};

// Block sizes as the general blocking gives them, for a product that fits one M block.
int depth_block(const Level3& framework, int k) {
  const bool avx512 = framework.variant == Variant::v1;
  const int whole = avx512 ? 384 : 256, halved = avx512 ? 768 : 384, cap = avx512 ? 384 : 192;
  // Depth 300 stays whole in the AVX-512 variant but becomes 150 in the other; depth 400 gives 200
  // and 192 respectively. Halving rounds up, so the second half is never the larger one. The floor
  // of 128 may exceed k, which is harmless because packed_model clips its blocks to k.
  return k <= whole ? std::max(k, 128) : k < halved ? (k + 1) / 2 : cap;
}

TEST(Level3GemmDriver, PacksAlphaIntoAAndAppliesBetaFirst) {
  ZOR_NEEDS_LEVEL3(framework);
  // The shapes reach past single blocks: 300 and 400 are deep enough to be cut in at least one
  // variant, and 5100 rows exceed both row block sizes used below, leaving 108 or 96 rows for a
  // second block.
  const FrameworkCase cases[] = {{31, 9, 300, false, false}, {25, 40, 7, true, false},
                                 {44, 203, 60, false, true}, {13, 17, 400, true, true},
                                 {7, 5, 5, false, false},    {1, 1, 1, true, true},
                                 {5100, 7, 3, false, true}};
  for (const FrameworkCase& item : cases) {
    for (const double alpha : {1.0, -1.0, 0.3}) {
      for (const double beta : {0.0, 1.0, -2.5}) {
        SCOPED_TRACE(testing::Message()
                     << item.m << " x " << item.n << " x " << item.k << " " << item.transposed_a
                     << item.transposed_b << " alpha " << alpha << " beta " << beta);
        Product product(item.m, item.n, item.k, item.transposed_a, item.transposed_b, alpha, beta);
        if (beta == 0.0) product.c.values.assign(product.c.values.size(), nan);
        const int block_n = item.k < 48 ? 24 : 192;
        const int block_m = framework->variant == Variant::v1 ? 4992 : 5004;
        // The column block is rounded up to a multiple of nr, so that full blocks consist of whole
        // strips; 24 with an nr of 7, for example, would become 28.
        const std::vector<double> expected = product.packed_model(
            *framework, block_m, (block_n + framework->nr - 1) / framework->nr * framework->nr,
            depth_block(*framework, item.k));
        const std::vector<double> result = product.run_framework(*framework, kernel_mode_packed);
        EXPECT_TRUE(same_values(result, expected));
        // A loop order changes when a block is computed, not which terms form an element's partial
        // sums, so the values have to equal those of the run with order 0 exactly, without a
        // tolerance.
        for (const std::int32_t order :
             {loop_depth_rows_columns, loop_depth_columns_rows, loop_depth_rows_once}) {
          EXPECT_TRUE(
              same_values(product.run_framework(*framework, kernel_mode_packed, order), result))
              << "loop order " << order;
        }
      }
    }
  }
}

TEST(Level3GemmDriver, AnUnknownLoopOrderOnlyScales) {
  ZOR_NEEDS_LEVEL3(framework);
  const Product product(9, 8, 20, false, false, 1.5, 2.0);
  // Order 7 selects no multiplication loop, yet beta is still applied. Doubling is exact in binary
  // floating point, which permits the plain equality below.
  const std::vector<double> result = product.run_framework(*framework, kernel_mode_packed, 7);
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(result[i + j * product.c.ld], product.c(i, j) * 2.0);
    }
  }
}

TEST(Level3GemmDriver, WithoutItsBufferTheDriverStillComputesAndKeepsNothing) {
  ZOR_NEEDS_LEVEL3(framework);
  const Product product(40, 30, 50, true, false, 0.5, 1.5);
  // Computed before the allocator starts refusing, so this reference comes from the run that gets
  // its buffer.
  const std::vector<double> packed = product.run_framework(*framework, kernel_mode_packed);
  std::vector<double> fallback;
  {
    const FailingAllocator refusing = FailingAllocator::always();
    fallback = product.run_framework(*framework, kernel_mode_packed);
    // Confirms that the driver asked for memory and was turned down; otherwise the comparison
    // below could pass without the fallback having run.
    EXPECT_TRUE(refusing.has_refused());
  }
  for (std::size_t at = 0; at < packed.size(); ++at) {
    // A tolerance is used because the fallback may add the terms in another order and round
    // differently.
    EXPECT_NEAR(fallback[at], packed[at], 1e-13) << at;
  }
}

TEST(Level3GemmDriver, ReleasesTheBufferOfAGivenBlockingRecord) {
  ZOR_NEEDS_LEVEL3(framework);
  const Product product(30, 30, 30, false, false, 1.0, 0.0);
  Matrix result = product.c;
  BlasLevel3Op op = gemm_operation("N", "N", 1.0, 0.0);
  BlasLevel3Operand a =
      operand_of(product.a.stored.values.data(), 30, 30, product.a.stored.ld, "N");
  BlasLevel3Operand b =
      operand_of(product.b.stored.values.data(), 30, 30, product.b.stored.ld, "N");
  BlasLevel3Operand c = plain_operand(result.values.data(), 30, 30, result.ld);
  BlasLevel3OpTable table;
  framework->params(table.params);
  framework->setup_op(op, a, b, &c, table.params, table);
  BlasLevel3Blocking blocking;
  // Fills in the block sizes but leaves the buffer to the driver: unlike in the mode 4 test,
  // allocate is not called here.
  framework->blocking_init(a, b, table.params, blocking);
  const FailingAllocator counting;
  table.driver(op, a, b, &c, &blocking, table);
  // What the driver allocates during the call has to be returned by its end, and the record must
  // not keep a pointer to the freed buffer.
  EXPECT_EQ(counting.outstanding(), 0);
  EXPECT_EQ(blocking.work_buffer, nullptr);
  EXPECT_TRUE(same_values(result.values, product.packed_model(*framework, 1 << 20, 192, 128)));
}

TEST(Level3GemmDriver, KernelMode4MultipliesACallersPackedA) {
  ZOR_NEEDS_LEVEL3(framework);
  const Product product(27, 37, 45, false, true, 0.5, 0.0);
  Matrix result = product.c;
  BlasLevel3Op op = gemm_operation("N", "T", 0.5, 0.0);
  BlasLevel3Operand a =
      operand_of(product.a.stored.values.data(), 27, 45, product.a.stored.ld, "N");
  BlasLevel3Operand b =
      operand_of(product.b.stored.values.data(), 45, 37, product.b.stored.ld, "T");
  BlasLevel3Operand c = plain_operand(result.values.data(), 27, 37, result.ld);
  BlasLevel3OpTable table;
  framework->params_init(1, table.params);
  framework->setup_op(op, a, b, &c, table.params, table);
  // The steps below prepare a record for this particular driver, so the test stops if setup_op
  // selected another one.
  ASSERT_EQ(table.driver, framework->gemm_driver_mode4);
  BlasLevel3Blocking blocking;
  framework->blocking_init(a, b, table.params, blocking);
  // Narrows the column blocks so that 37 columns need three passes. Both fields change together
  // and before allocate, which works from this record.
  blocking.block_n = 16;
  blocking.b_area.extent = 16;
  ASSERT_EQ(blocking.layout, layout_b_only);
  ASSERT_EQ(blocking.allocate(blocking), 0);
  // The layout covers B alone, so the test supplies and owns the memory for packed A: 27 * 45 =
  // 1215 doubles.
  WorkBuffer<double> packed_a(27 * 45);
  blocking.a_area.base = packed_a.data();
  // Alpha 0.5 is folded into A at this point, before the driver runs, which is why packed_model
  // with its alpha inside the chain describes the result.
  framework->pack_a2(45, 27, a.data, a.leading_dimension, 0.5, packed_a.data());
  table.driver(op, a, b, &c, &blocking, table);
  EXPECT_EQ(blocking.b_area.depth, 45);
  // The record still describes the last block of B: 37 columns split into 16, 16 and 5. It has to
  // be read before release.
  EXPECT_EQ(blocking.b_area.extent, 37 - 32);
  blocking.release(blocking);
  EXPECT_TRUE(same_values(result.values, product.packed_model(*framework, 1 << 20, 16, 45)));

  // Without a record the product is computed all the same.
  Matrix unpacked = product.c;
  // Points the same operand at a fresh copy of C, so the first result stays available for
  // comparison. Packed A is not handed over this time; the driver gets the plain operands.
  c.data = unpacked.values.data();
  op = gemm_operation("N", "T", 0.5, 0.0);
  table.driver(op, a, b, &c, nullptr, table);
  for (std::size_t at = 0; at < unpacked.values.size(); ++at) {
    EXPECT_NEAR(unpacked.values[at], result.values[at], 1e-14) << at;
  }
}

TEST(Level3KernelByOp, SolvesATriangularSystemWithoutC) {
  ZOR_NEEDS_LEVEL3(framework);
  const int order = 5, columns = 3;
  Matrix a(order, order, order, 21);
  // Puts 4 to 8 on the diagonal in place of the random values, so the solve never divides by a
  // number near zero and the tight tolerance below is reasonable.
  for (int i = 0; i < order; ++i) a(i, i) = 4.0 + i;
  const Matrix b(order, columns, order, 22);
  // The solve overwrites its right-hand side, so B is kept apart for checking the product
  // afterwards.
  Matrix x = b;
  const BlasLevel3Op op = trsm_operation("L", "L", "N", "N", 2.0);
  BlasLevel3Operand triangle = operand_of(a.values.data(), order, order, order, "N");
  // Added to the flags already set by operand_of: the lower triangle counts, and its stored
  // diagonal is used instead of ones.
  triangle.flags |= operand_lower | operand_non_unit;
  const BlasLevel3Operand solution = plain_operand(x.values.data(), order, columns, order);
  framework->kernel_by_op(op, triangle, solution, nullptr);
  // L X = 2 B, L the lower triangle of A.
  for (int j = 0; j < columns; ++j) {
    for (int i = 0; i < order; ++i) {
      double sum = 0;
      // Stops at the diagonal because A also holds random values above it, which are not part of
      // L.
      for (int p = 0; p <= i; ++p) sum += a(i, p) * x(p, j);
      EXPECT_NEAR(sum, 2.0 * b(i, j), 1e-13) << i << ", " << j;
    }
  }
}

// Which road the single-thread dgemm takes.
enum class Road { direct_kernels, framework, unpacked, thin };

// The two- and three-column kernels of the AVX-512 variant, as a product.
void thin_product(const char* transa, const char*, const int* m, const int* n, const int* k,
                  const double* alpha, const double* a, const int* lda, const double* b,
                  const int* ldb, const double* beta, double* c, const int* ldc) {
  (*transa == 'N' ? blas::v1::zor_blas_dgemm_direct_nn_n2 : blas::v1::zor_blas_dgemm_direct_tn_n23)(
      m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

struct RoadCase {
  Variant variant;
  int m, n, k;
  bool transposed_a;
  Road road;
};

TEST(Level3Dgemm, ChoosesItsRoadByShape) {
  ZOR_NEEDS_LEVEL3(framework);
  // Several neighbours sit on either side of a limit: 101 x 10 goes direct at depth 10 and to the
  // framework at 11, and at depth 200 with 72 columns, 71 rows go direct while 72 do not. In the
  // last two rows the transposition of A alone decides between thin and direct.
  const RoadCase cases[] = {
      {Variant::v2, 101, 10, 10, false, Road::direct_kernels},
      {Variant::v2, 101, 10, 11, false, Road::framework},
      {Variant::v2, 101, 11, 5, false, Road::framework},
      {Variant::v2, 72, 72, 200, false, Road::framework},
      {Variant::v2, 71, 72, 200, false, Road::direct_kernels},
      {Variant::v2, 56, 60, 200, true, Road::framework},
      {Variant::v2, 55, 60, 200, true, Road::direct_kernels},
      {Variant::v2, 130, 1, 20, false, Road::unpacked},
      {Variant::v2, 7, 130, 140, true, Road::direct_kernels},
      {Variant::v1, 191, 300, 9, false, Road::direct_kernels},
      {Variant::v1, 192, 192, 9, false, Road::framework},
      {Variant::v1, 7, 4, 7, true, Road::unpacked},
      {Variant::v1, 300, 200, 300, true, Road::framework},
      {Variant::v1, 100, 200, 50, true, Road::direct_kernels},
      {Variant::v1, 100, 2, 50, false, Road::thin},
      {Variant::v1, 100, 3, 50, true, Road::thin},
      {Variant::v1, 100, 3, 50, false, Road::direct_kernels},
  };
  for (const RoadCase& item : cases) {
    // Leaves out the other variant's cases: its limits do not apply here, and calling its kernels
    // could need instructions this processor lacks.
    if (item.variant != framework->variant) continue;
    SCOPED_TRACE(testing::Message() << item.m << " x " << item.n << " x " << item.k);
    const Product product(item.m, item.n, item.k, item.transposed_a, false, 1.0 / 3, 0.5);
    std::vector<double> expected;
    // The road is recognised by its arithmetic: the expected values come from calling that road
    // directly, and dgemm has to match them without a tolerance.
    switch (item.road) {
      case Road::direct_kernels:
        expected = product.run_framework(*framework, kernel_mode_direct);
        break;
      case Road::framework: expected = product.run_framework(*framework, kernel_mode_packed); break;
      case Road::unpacked:
        expected = product.run(item.variant == Variant::v1 ? &blas::v1::zor_blas_dgemm_direct
                                                           : &blas::v2::zor_blas_dgemm_direct);
        break;
      case Road::thin: expected = product.run(&thin_product); break;
    }
    const std::vector<double> result = product.run(framework->dgemm);
    EXPECT_TRUE(same_values(result, expected));
    // The rows between the columns of C keep their bits.
    for (int j = 0; j < item.n; ++j) {
      for (const int i : {item.m, item.m + 1}) {
        // Widened before the multiplication, so the offset is computed in std::size_t and not in
        // int.
        const std::size_t at = i + static_cast<std::size_t>(j) * product.c.ld;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(result[at]),
                  std::bit_cast<std::uint64_t>(product.c.values[at]));
      }
    }
  }
}

TEST(Level3Dgemm, ANanAlphaReachesEveryElementOnEveryRoad) {
  ZOR_NEEDS_LEVEL3(framework);
  struct Shape {
    int m, n, k;
  };
  // Varied sizes lead to different roads; 130 x 1 x 20 is listed as unpacked for v2 in the test
  // above. C is overwritten under beta 0, so a NaN in the result has to come from alpha, and a
  // shortcut that took alpha for zero would leave zeros.
  for (const Shape shape : {Shape{20, 10, 30}, Shape{200, 200, 300}, Shape{130, 1, 20}}) {
    const Product product(shape.m, shape.n, shape.k, false, false, nan, 0.0);
    const std::vector<double> result = product.run(framework->dgemm);
    for (int j = 0; j < shape.n; ++j) {
      for (int i = 0; i < shape.m; ++i) {
        EXPECT_TRUE(std::isnan(result[i + static_cast<std::size_t>(j) * product.c.ld]))
            << shape.m << " x " << shape.n << " at " << i << ", " << j;
      }
    }
  }
}

TEST(Level3Dgemm, AZeroAlphaOnlyScalesAndAZeroBetaNeverReads) {
  ZOR_NEEDS_LEVEL3(framework);
  for (const int size : {12, 200}) {
    for (const double beta : {0.0, 1.0, 2.0}) {
      Product product(size, size, size, false, false, 0.0, beta);
      product.c(3, 2) = nan;
      // If A were multiplied despite the zero alpha, 0 * NaN would spread NaN along row 0 of the
      // result.
      product.a.stored(0, 0) = nan;
      const std::vector<double> result = product.run(framework->dgemm);
      for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
          const double old = product.c(i, j);
          // Beta 0 needs its own branch, since 0 * NaN at (3, 2) would expect NaN where dgemm has
          // to store 0. Beta 1 needs none, as multiplying by 1 is exact.
          EXPECT_TRUE(
              same_values({result[i + j * product.c.ld]}, {beta == 0.0 ? 0.0 : beta * old}));
        }
      }
    }
  }
}

}  // namespace
}  // namespace zor::test
