// The threaded product of AVX-512 and AVX2: its plans, and its results on teams of any size.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "blas/drivers/dgemm.h"
#include "blas/drivers/gemm_context.h"
#include "blas/drivers/partition.h"
#include "service/threads.h"
#include "tests/blas/matrices.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using namespace blas;

struct Planned {
  BlasGemmThreadContext context;
  bool simple;
};

// Plans a product without computing it, so plans for either processor type can be checked on any
// machine. The simple path is tried first and the general plan then works on the same context; the
// tests below read the state left after both.
Planned plan(ServCpuType type, int m, int n, int k, int threads, const char* transb = "N") {
  static const double dummy = 0;
  const BlasLevel3Op op = gemm_operation("N", transb, 1, 1);
  const BlasLevel3Operand a = operand_of(&dummy, m, k, m + 1, "N");
  const BlasLevel3Operand b = operand_of(&dummy, k, n, k + 1, transb);
  const BlasLevel3Operand c = plain_operand(nullptr, m, n, m + 1);
  BlasGemmThreadContext context;
  context.cpu_type = type;
  context.team_size = context.max_threads = threads;
  const bool simple = gemm_omp_simple_path(op, a, b, c, context);
  gemm_omp_plan(op, a, b, c, context);
  return {context, simple};
}

// The two ways the drivers cut a range: the last piece takes the rest (rows and columns of a team's
// shares), or the first pieces take one more each (the inner dimension of a split product).
TEST(GemmOmp, CutRangesAsTheDriversDo) {
  struct Case {
    int n, p;
    std::vector<int> last_takes_rest, even;
  };
  // In these cases the first rule uses n / p rounded to the nearest integer, halves upwards: 10 /
  // 4 gives 3, 3, 3 and a rest of 1, while 9 / 4 gives 2, 2, 2 and a rest of 3. The second rule
  // hands out the remainder one by one, so 10 = 3 + 3 + 2 + 2.
  const Case cases[] = {{10, 4, {3, 3, 3, 1}, {3, 3, 2, 2}},
                        {9, 4, {2, 2, 2, 3}, {3, 2, 2, 2}},
                        {6, 4, {2, 2, 2, 0}, {2, 2, 1, 1}},
                        {3, 4, {1, 1, 1, 0}, {1, 1, 1, 0}},
                        {8, 1, {8}, {8}}};
  for (const Case& c : cases) {
    int last_end = 0, even_end = 0;
    for (int t = 0; t < c.p; ++t) {
      const Piece last = last_takes_rest(c.n, t, c.p), even = even_piece(c.n, t, c.p);
      EXPECT_EQ(last.length, c.last_takes_rest[t]) << c.n << " by " << c.p << ", piece " << t;
      EXPECT_EQ(even.length, c.even[t]) << c.n << " by " << c.p << ", piece " << t;
      // The start of an empty piece is left unchecked. Nonempty ones must begin where the previous
      // piece ended, and the sums after the loop show that nothing of the range is left over.
      if (last.length > 0) EXPECT_EQ(last.first, last_end);
      if (even.length > 0) EXPECT_EQ(even.first, even_end);
      last_end += last.length;
      even_end += even.length;
    }
    EXPECT_EQ(last_end, c.n);
    EXPECT_EQ(even_end, c.n);
  }
}

TEST(GemmOmp, SimpleGridsHaveNoEmptyCellAndBigProductsAvoidThem) {
  for (const ServCpuType type : {ServCpuType::avx2, ServCpuType::avx512}) {
    for (const int threads : {2, 3, 4, 8, 12, 32}) {
      for (const int m : {1, 17, 100, 500, 3000}) {
        for (const int n : {1, 40, 130, 700}) {
          for (const int k : {5, 300, 5000}) {
            const auto [context, simple] = plan(type, m, n, k, threads);
            EXPECT_EQ(simple, context.body_kind == BodyKind::simple_grid);
            // With both m and k this large the simple grid must be refused. Of the sizes here, m =
            // 3000 with k = 5000 gets there for up to 4 threads, where the limit is 1512; at 8
            // threads it is 3024 and m falls short.
            if (m >= 378 * threads && k >= 378 * threads) EXPECT_FALSE(simple);
            if (!simple) continue;
            // Together with the lower bounds below, this says that the last block holds something
            // and the blocks cover the whole range. For m = 100 a grid of 3 with blocks of 40
            // passes, as 80 < 100 <= 120; blocks of 50 would leave the third cell empty.
            EXPECT_LT((context.grid_m - 1) * context.block_m, m) << m << " " << n << " " << k;
            EXPECT_LT((context.grid_n - 1) * context.block_n, n);
            EXPECT_LT((context.grid_k - 1) * context.block_k, k);
            EXPECT_GE(context.grid_m * context.block_m, m);
            EXPECT_GE(context.grid_n * context.block_n, n);
            EXPECT_GE(context.grid_k * context.block_k, k);
          }
        }
      }
    }
  }
}

TEST(GemmOmp, EightAvx512ThreadsReachEachBody) {
  const auto reached = [](int m, int n, int k) {
    return plan(ServCpuType::avx512, m, n, k, 8).context;
  };
  EXPECT_EQ(reached(64, 64, 400).body_kind, BodyKind::simple_grid);
  // Only k differs from the line above: ten times the inner dimension moves the same small C from
  // the grid to a split along k.
  EXPECT_EQ(reached(64, 64, 4000).partition_kind, PartitionKind::inner_split);
  EXPECT_EQ(reached(1000, 400, 100).body_kind, BodyKind::shared_a);
  const BlasGemmThreadContext lookahead = reached(400, 400, 1600);
  EXPECT_EQ(lookahead.body_kind, BodyKind::lookahead);
  // Groups of four make two groups out of the eight threads.
  EXPECT_EQ(lookahead.group_size, 4);
}

TEST(GemmOmp, RegionPlansFollowTheShape) {
  // Odd teams never take the plans that need pairs of threads.
  for (const ServCpuType type : {ServCpuType::avx2, ServCpuType::avx512}) {
    const auto [context, simple] = plan(type, 4000, 4000, 4000, 7);
    EXPECT_FALSE(simple);
    // The look-ahead body is still allowed for seven threads, but not with groups of two or more.
    EXPECT_FALSE(context.body_kind == BodyKind::lookahead && context.group_size >= 2);
    EXPECT_NE(context.partition_kind, PartitionKind::inner_split);
  }
  const auto [grid, simple] = plan(ServCpuType::avx2, 3000, 3000, 500, 8);
  EXPECT_FALSE(simple);
  EXPECT_EQ(grid.partition_kind, PartitionKind::grid);
  // The grid must have exactly one cell of C for each of the eight threads.
  EXPECT_EQ(grid.grid_m * grid.grid_n, 8);
}

class GemmOmpProducts : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running. The tests that only look at plans don't
    // use this fixture, so they run on every variant.
    if (zor_serv_processor_variant() > Variant::v2) GTEST_SKIP() << "Not a variant of this driver.";
  }
};

TEST_F(GemmOmpProducts, IsRightOnEveryPlan) {
  const int shapes[][3] = {{32, 48, 4000}, {800, 900, 100}, {100, 3000, 60},
                           {3000, 50, 80}, {20, 500, 500},  {300, 300, 1000}};
  // One odd and one even team, since plans that pair up threads are closed to the odd one.
  for (const int threads : {3, 4}) {
    const ThreadLimit limit(threads);
    for (const auto& [m, n, k] : shapes) {
      for (const char* pair : {"NN", "TN", "NT"}) {
        expect_right_product(zor_blas_dgemm, {pair[0], pair[1], m, n, k, 0.5, -1});
      }
    }
  }
}

TEST_F(GemmOmpProducts, SharesAPackedAOrSplitsTheInnerDimension) {
  const ThreadLimit limit(4);
  // The plans are checked before the products, with the same shapes and team size, so a moved
  // threshold fails here instead of letting the products below exercise another path unnoticed.
  EXPECT_EQ(plan(ServCpuType::avx2, 1000, 4000, 16, 4).context.body_kind, BodyKind::shared_a);
  EXPECT_EQ(plan(ServCpuType::avx2, 300, 20, 1500, 4, "T").context.partition_kind,
            PartitionKind::inner_split);
  for (const double beta : {0.0, 2.0}) {
    expect_right_product(zor_blas_dgemm, {'N', 'N', 1000, 4000, 16, 1.5, beta});
    expect_right_product(zor_blas_dgemm, {'N', 'T', 300, 20, 1500, 1.5, beta});
    expect_right_product(zor_blas_dgemm, {'T', 'T', 300, 20, 1500, -1, beta});
  }
}

TEST_F(GemmOmpProducts, LooksAheadInGroupsOfTwoAndFour) {
  EXPECT_EQ(plan(ServCpuType::avx2, 2001, 200, 1540, 4).context.group_size, 4);
  EXPECT_EQ(plan(ServCpuType::avx2, 2001, 400, 1540, 2).context.group_size, 2);
  {
    // The limit sits in a block of its own so that it ends before the next one, with another
    // number of threads, is made.
    const ThreadLimit limit(4);
    expect_right_product(zor_blas_dgemm, {'N', 'N', 2001, 200, 1540, 1, 0.5});
  }
  {
    // Two groups of four on AVX-512, passing phases and panels back and forth.
    const ThreadLimit limit(8);
    expect_right_product(zor_blas_dgemm, {'N', 'T', 400, 400, 1600, 1, 0.5});
  }
  const ThreadLimit limit(2);
  expect_right_product(zor_blas_dgemm, {'T', 'N', 2001, 400, 1540, -1, 0});
}

TEST_F(GemmOmpProducts, LooksAheadWithoutEachOfItsBuffers) {
  const ThreadLimit limit(4);
  for (const int refused : {2, 5}) {  // A panel buffer, and the schedule's arrays.
    // The refusal is set up anew for each round. The product must come out right without the
    // refused buffer, and the count afterwards must show nothing still held.
    const FailingAllocator refusing(refused);
    expect_right_product(zor_blas_dgemm, {'N', 'N', 2001, 200, 1540, 1, 0.5});
    EXPECT_EQ(refusing.outstanding(), 0) << refused;
  }
}

TEST_F(GemmOmpProducts, LookAheadWithAlphaZeroOnlyScalesC) {
  const ThreadLimit limit(4);
  const int m = 2001, n = 200, k = 1540;
  // A is all NaN, so a single use of it would spread into C. With alpha at 0 the expected C is
  // just 2 * 0.5 = 1 everywhere. The shape is the one planned above as a look-ahead in a group of
  // four.
  std::vector<double> a(static_cast<std::size_t>(m) * k, std::nan("")), b(k * n, 1);
  std::vector<double> c(static_cast<std::size_t>(m) * n, 2);
  const double alpha = 0, beta = 0.5;
  zor_blas_dgemm("N", "N", &m, &n, &k, &alpha, a.data(), &m, b.data(), &k, &beta, c.data(), &m);
  EXPECT_EQ(c, std::vector<double>(c.size(), 1));
}

TEST_F(GemmOmpProducts, IsRightOnAShortTeamAndWithoutWorkMemory) {
  const ThreadLimit limit(4);
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    // One thread calls the driver from inside a parallel region that is already active, where an
    // inner region may get fewer threads than the limit of four suggests. The result must not
    // depend on getting them.
    expect_right_product(zor_blas_dgemm, {'N', 'N', 32, 48, 4000, 1, 1});
  }
  const FailingAllocator refusing = FailingAllocator::always();
  expect_right_product(zor_blas_dgemm, {'T', 'N', 32, 48, 4000, 1, 0});
  expect_right_product(zor_blas_dgemm, {'N', 'N', 300, 300, 300, 1, 0});
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

TEST(GemmOmp, SpinBarrierHoldsEveryThreadUntilTheLastArrives) {
  blas::BlasGemmSpinBarrier barrier;
  constexpr int team = 4, uses = 50;
  std::atomic<int> passed{0};
  bool early = false;
#pragma omp parallel num_threads(team)
  {
    const int index = omp_get_thread_num(), size = omp_get_num_threads();
    for (int use = 0; use < uses; ++use) {
      // Each thread counts itself before the first barrier, so whoever leaves it must see at least
      // (use + 1) * size arrivals. The second barrier holds back the additions of the next round
      // until all have looked; without it a fast thread's next addition could hide an early
      // release.
      passed.fetch_add(1);
      blas::gemm_spin_barrier(barrier, index, size);
      if (passed.load() < (use + 1) * size) early = true;
      blas::gemm_spin_barrier(barrier, index, size);
    }
#pragma omp single
    // Each use of the barrier adds one arrival for all threads but one: with a team of 4 and 50
    // rounds of two barriers that makes 2 * 50 * 3 = 300. The size is the one the region really
    // got, which may be less than requested.
    EXPECT_EQ(barrier.arrivals.load(), 2ull * uses * (size - 1));
  }
  EXPECT_FALSE(early);
  EXPECT_EQ(barrier.release.load(), barrier.arrivals.load());
}

}  // namespace
}  // namespace zor::test
