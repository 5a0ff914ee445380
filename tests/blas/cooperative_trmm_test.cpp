// The triangular product by a whole team on shared packed blocks of the triangle, against the
// single-thread driver, and the gate by which the triangular solves' region hands it a product.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "blas/drivers/cooperative_trmm.h"
#include "blas/drivers/dtrsm.h"
#include "blas/kernels/level3/level3.h"
#include "service/dispatch.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace blas;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

#define ZOR_NEEDS_FRAMEWORK()                  \
  if (blas::zor_blas_kernel_generation() != 2) \
  GTEST_SKIP() << "This variant has no blocked level-3 framework."

struct Product {
  bool left, upper, transposed, unit;
  int m, n;
  double alpha;
};

// The triangle of op(A) with entries of size 1 / order and NaN wherever nothing may be read: the
// other stored triangle, and the diagonal of a unit triangle. B holds values in [-1, 1).
struct Operands {
  int order, lda, ldb;
  std::vector<double> a, b;

  Operands(const Product& p, unsigned seed)
      : order(p.left ? p.m : p.n), lda(order + 3), ldb(p.m + 1) {
    const auto values = random_values<double>(std::size_t(lda) * order, seed);
    a.assign(values.size(), nan);
    for (int j = 0; j < order; ++j) {
      for (int i = 0; i < order; ++i) {
        const std::size_t at = i + std::size_t(j) * lda;
        if (i == j) {
          if (!p.unit) a[at] = 1 + values[at];
        } else if ((i < j) == p.upper) {
          a[at] = values[at] / order;
        }
      }
    }
    b = random_values<double>(std::size_t(ldb) * p.n, seed + 1);
  }

  BlasLevel3Op op(const Product& p) const {
    BlasLevel3Op op{};
    op.side = p.left ? "L" : "R";
    op.uplo = p.upper ? "U" : "L";
    op.transa = p.transposed ? "T" : "N";
    op.diag = p.unit ? "U" : "N";
    op.alpha = p.alpha;
    op.beta = 1;
    op.side_code = p.left ? side_left : side_right;
    op.uplo_code = p.upper ? uplo_upper : uplo_lower;
    op.diag_code = p.unit ? diag_unit : diag_non_unit;
    op.transa_code = p.transposed ? trans_transposed : trans_as_stored;
    op.operation = operation_trmm;
    return op;
  }

  BlasLevel3Operand triangle(const Product& p) {
    BlasLevel3Operand operand = operand_of(a.data(), order, order, lda, p.transposed ? "T" : "N");
    operand.flags |=
        (p.upper ? operand_upper : operand_lower) | (p.unit ? operand_unit : operand_non_unit);
    return operand;
  }

  BlasLevel3Operand rhs(const Product& p) { return plain_operand(b.data(), p.m, p.n, ldb); }
};

// The single-thread driver, blocked as the team is: the K block rounded to the register block.
std::vector<double> serial_product(const Product& p, unsigned seed) {
  Operands x(p, seed);
  BlasLevel3Op op = x.op(p);
  BlasLevel3Operand a = x.triangle(p);
  BlasLevel3Operand b = x.rhs(p);
  BlasLevel3OpTable table;
  zor_blas_gemm_kernel_params_init(0, table.params);
  zor_blas_level3_setup_op(op, a, b, nullptr, table.params, table);
  BlasLevel3Blocking blocking;
  if (p.left) {
    zor_blas_level3_blocking_init(a, b, table.params, blocking);
    blocking.block_k = (blocking.block_k + table.params.mr - 1) / table.params.mr * table.params.mr;
  } else {
    zor_blas_level3_blocking_init(b, a, table.params, blocking);
    blocking.block_k = (blocking.block_k + table.params.nr - 1) / table.params.nr * table.params.nr;
  }
  table.driver(op, a, b, nullptr, &blocking, table);
  return x.b;
}

// Thread t's slice of B: an even share of the right-hand sides in units of the register block.
BlasLevel3Operand slice_of(const Product& p, const BlasLevel3Operand& b,
                           const BlasLevel3OpTable& table, int t, int threads) {
  const int sides = p.left ? p.n : p.m;
  const int unit = p.left ? table.params.nr : table.params.mr;
  const int units = (sides + unit - 1) / unit;
  const int first = std::min(units * t / threads * unit, sides);
  const int end = std::min(units * (t + 1) / threads * unit, sides);
  return p.left ? view(b, 0, first, p.m, end - first) : view(b, first, 0, end - first, p.n);
}

// The operation kernel on each thread's slice, as the team computes when a buffer is refused.
std::vector<double> sliced_kernel_product(const Product& p, unsigned seed, int threads) {
  Operands x(p, seed);
  const BlasLevel3Op op = x.op(p);
  const BlasLevel3Operand a = x.triangle(p);
  const BlasLevel3Operand b = x.rhs(p);
  BlasLevel3OpTable table;
  zor_blas_gemm_kernel_params_init(1, table.params);
  zor_blas_level3_setup_op(op, a, b, nullptr, table.params, table);
  for (int t = 0; t < threads; ++t)
    table.kernel_by_op(op, a, slice_of(p, b, table, t, threads), nullptr);
  return x.b;
}

// The body on a team of `threads`, each thread with an even share of the right-hand sides in
// units of the register block. From the right every thread needs rows, and the same number of
// row blocks: 12 rows a thread make one block each.
std::vector<double> team_product(const Product& p, unsigned seed, int threads,
                                 std::atomic<std::int32_t>& failed,
                                 std::uint64_t* arrivals = nullptr) {
  Operands x(p, seed);
  const BlasLevel3Op op = x.op(p);
  const BlasLevel3Operand a = x.triangle(p);
  const BlasLevel3Operand b = x.rhs(p);
  BlasCoopSync sync;
  BlasLevel3Blocking shared{};
#pragma omp parallel num_threads(threads)
  {
    BlasLevel3Op own_op = op;
    BlasLevel3Operand own_a = a;
    BlasLevel3Threading thr;
    thr.thread_index = omp_get_thread_num();
    thr.team_size = omp_get_num_threads();
    thr.a_blocking = &shared;
    thr.coop_sync = &sync;
    thr.error_flag = &failed;
    BlasLevel3OpTable table;
    zor_blas_gemm_kernel_params_init(1, table.params);
    zor_blas_level3_setup_op(own_op, own_a, b, nullptr, table.params, table);
    BlasLevel3Operand slice = slice_of(p, b, table, thr.thread_index, thr.team_size);
    omp_trmm_coop_body(own_op, own_a, slice, nullptr, thr, table);
  }
  if (arrivals) *arrivals = sync.barrier.arrivals.load();
  return x.b;
}

testing::AssertionResult same_bits(const std::vector<double>& actual,
                                   const std::vector<double>& expected) {
  for (std::size_t at = 0; at < actual.size(); ++at) {
    if (std::memcmp(&actual[at], &expected[at], sizeof(double)) != 0) {
      return testing::AssertionFailure()
             << "element " << at << ": " << actual[at] << " instead of " << expected[at];
    }
  }
  return testing::AssertionSuccess();
}

std::vector<Product> every_case(int order, int others, double alpha) {
  std::vector<Product> cases;
  for (const bool left : {true, false}) {
    for (const bool upper : {false, true}) {
      for (const bool transposed : {false, true}) {
        for (const bool unit : {false, true}) {
          cases.push_back(
              {left, upper, transposed, unit, left ? order : others, left ? others : order, alpha});
        }
      }
    }
  }
  return cases;
}

// Orders of one, two and three diagonal blocks (K 156 and then 192 on AVX2), and from the right
// several column blocks of the triangle's panels; every thread count gives the serial bits.
TEST(CooperativeTrmm, TeamMatchesTheSerialDriverInEveryCase) {
  ZOR_NEEDS_FRAMEWORK();
  for (const int order : {37, 300, 500}) {
    for (const Product& p : every_case(order, 96, order == 300 ? -0.75 : 1.0)) {
      const std::vector<double> expected = serial_product(p, order);
      for (const int threads : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(testing::Message()
                     << (p.left ? "left" : "right") << (p.upper ? " upper" : "")
                     << (p.transposed ? " transposed" : "") << (p.unit ? " unit" : "") << ", order "
                     << order << ", " << threads << " threads");
        std::atomic<std::int32_t> failed{0};
        EXPECT_TRUE(same_bits(team_product(p, order, threads, failed), expected));
        EXPECT_EQ(failed.load(), 0);
      }
    }
  }
}

// From the left the team meets twice in the body, once after every thread has its own buffer and
// twice around each packed block: on AVX2 an order of 3000 is 16 diagonal blocks of one block
// each (K 192, M 3000), 35 barriers; each counts the team less its first thread.
TEST(CooperativeTrmm, MeetsAroundEveryPackedBlock) {
  ZOR_NEEDS_FRAMEWORK();
  if (zor_serv_processor_variant() != Variant::v2) GTEST_SKIP() << "The count is AVX2's.";
  for (const bool upper : {false, true}) {
    const Product p{true, upper, false, false, 3000, 8, 1.0};
    std::atomic<std::int32_t> failed{0};
    std::uint64_t arrivals = 0;
    team_product(p, 3, 4, failed, &arrivals);
    EXPECT_EQ(arrivals, 35u * 3);
  }
}

// alpha 0 clears B without a buffer or a barrier; a NaN alpha scales and then multiplies by 1.
TEST(CooperativeTrmm, TeamTakesAlphaOnceAndZeroWithoutBuffers) {
  ZOR_NEEDS_FRAMEWORK();
  const Product zero{true, false, false, false, 300, 40, 0.0};
  std::atomic<std::int32_t> failed{0};
  const FailingAllocator counting;
  const std::vector<double> cleared = team_product(zero, 5, 4, failed);
  EXPECT_EQ(counting.requests(), 0);
  for (int j = 0; j < zero.n; ++j) {
    for (int i = 0; i < zero.m; ++i) ASSERT_EQ(cleared[i + j * (zero.m + 1)], 0.0);
  }
  const Product not_a_number{true, true, true, true, 300, 40, nan};
  const std::vector<double> product = team_product(not_a_number, 5, 4, failed);
  for (int j = 0; j < zero.n; ++j) {
    for (int i = 0; i < zero.m; ++i) ASSERT_TRUE(std::isnan(product[i + j * (zero.m + 1)]));
  }
}

// A refused buffer, the shared one or some thread's own, sends every thread to the operation
// kernel on its slice: the call's flag is raised, nothing leaks and B is the product. The last
// request of a run is some thread's own buffer, since the shared one is had before the barrier
// at which the others ask for theirs.
TEST(CooperativeTrmm, TeamWithoutABufferFallsBackTogether) {
  ZOR_NEEDS_FRAMEWORK();
  for (const Product& p : every_case(300, 36, 1.0)) {
    const std::vector<double> expected = sliced_kernel_product(p, 9, 3);
    int requests;
    {
      std::atomic<std::int32_t> failed{0};
      const FailingAllocator counting;
      team_product(p, 9, 3, failed);
      requests = counting.requests();
    }
    for (const int refused : {0, requests - 1}) {
      SCOPED_TRACE(testing::Message()
                   << (p.left ? "left" : "right") << (p.upper ? " upper" : "")
                   << (p.transposed ? " transposed" : "") << (p.unit ? " unit" : "")
                   << ", requests from " << refused << " of " << requests << " refused");
      std::atomic<std::int32_t> failed{0};
      const FailingAllocator refusing(refused, FailingAllocator::never);
      EXPECT_TRUE(same_bits(team_product(p, 9, 3, failed), expected));
      EXPECT_TRUE(refusing.has_refused());
      EXPECT_EQ(failed.load(), 1);
      EXPECT_EQ(refusing.outstanding(), 0);
    }
  }
}

// Once a region of a call has failed, later regions fall back at once.
TEST(CooperativeTrmm, TeamFallsBackForTheRestOfTheCall) {
  ZOR_NEEDS_FRAMEWORK();
  const Product p{true, false, true, false, 300, 24, 1.0};
  const std::vector<double> expected = sliced_kernel_product(p, 4, 4);
  std::atomic<std::int32_t> failed{1};
  const FailingAllocator counting;
  EXPECT_TRUE(same_bits(team_product(p, 4, 4, failed), expected));
  EXPECT_EQ(counting.outstanding(), 0);
}

TEST(CooperativeTrmm, GateTakesLargeProductsFromTheLeftOnly) {
  struct Case {
    std::int32_t operation, side;
    int rows, columns, team;
    bool taken;
  };
  const Case cases[] = {
      {operation_trmm, side_left, 2501, 257, 4, true},
      {operation_trmm, side_left, 2501, 257, 2, true},
      {operation_trmm, side_left, 2500, 257, 4, false},
      {operation_trmm, side_left, 2501, 256, 4, false},
      {operation_trmm, side_left, 2501, 257, 1, false},
      {operation_trmm, side_right, 2501, 2501, 4, false},
      {operation_trsm, side_left, 2501, 257, 4, false},
  };
  for (const Case& c : cases) {
    BlasLevel3Op op{};
    op.operation = c.operation;
    op.side_code = c.side;
    const BlasLevel3Operand b = plain_operand(nullptr, c.rows, c.columns, c.rows);
    EXPECT_EQ(trmm_coop_gate(op, b, c.team), c.taken)
        << c.operation << " " << c.side << " " << c.rows << " x " << c.columns << " on " << c.team;
  }
}

// The triangular solves' region hands a large product from the left to the team, as a refused
// buffer shows by the call's flag, and gives the serial bits either way.
TEST(CooperativeTrmm, SolvesRegionHandsLargeProductsToTheTeam) {
  ZOR_NEEDS_FRAMEWORK();
  for (const int rows : {2501, 2500}) {
    const Product p{true, false, true, false, rows, 258, 1.0};
    const std::vector<double> expected = serial_product(p, 2);
    for (const bool refuse : {false, true}) {
      SCOPED_TRACE(testing::Message() << rows << " rows" << (refuse ? ", refused" : ""));
      Operands x(p, 2);
      std::atomic<std::int32_t> failed{0};
      BlasLevel3Threading thr;
      thr.max_threads = 4;
      thr.error_flag = &failed;
      {
        const FailingAllocator refusing(refuse ? 0 : FailingAllocator::never,
                                        FailingAllocator::never);
        omp_driver_v2_leaf(x.op(p), x.triangle(p), x.rhs(p), thr);
        EXPECT_EQ(refusing.outstanding(), 0);
      }
      // Without the team each thread's driver blocks its own slice, which changes the last bits.
      if (!refuse && rows > 2500) EXPECT_TRUE(same_bits(x.b, expected));
      if (!refuse && rows == 2500) {
        for (std::size_t at = 0; at < x.b.size(); ++at) {
          ASSERT_NEAR(x.b[at], expected[at], 1e-13) << "element " << at;
        }
      }
      EXPECT_EQ(failed.load(), refuse && rows > 2500 ? 1 : 0);
    }
  }
}

}  // namespace
}  // namespace zor::test
