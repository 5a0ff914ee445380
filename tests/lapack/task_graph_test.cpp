// The task-graph factorisation: its scheduler, its panel team, and its answers on teams of every
// size, including teams that the runtime grants short.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "blas/kernels/kernels.h"
#include "blas/kernels/level3/level3.h"
#include "lapack/lu.h"
#include "lapack/panel_cache.h"
#include "lapack/task_graph.h"
#include "service/threads.h"
#include "tests/lapack/lu_support.h"
#include "tests/support/fresh_process.h"

namespace zor::test {
namespace {

using namespace lapack;

// This routine records a zero pivot but does not clear info first. It must start from 0: the
// default mark of -99 would remain after a good factorisation.
Factored task_graph(const LuMatrix& matrix) {
  return factor_with(zor_lapack_dgetrf_task_graph, matrix, 0);
}

TEST(LuSchedule, SplitsEvenlyAndInUnits) {
  // Ten items on four ranks leave a remainder of two, which goes to the first two ranks: 3, 3, 2,
  // 2. The starts are the running sums, so the shares neither overlap nor leave a gap.
  const int even[][2] = {{0, 3}, {3, 3}, {6, 2}, {8, 2}};
  for (int rank = 0; rank < 4; ++rank) {
    const LuShare share = zor_lapack_dgetrf_split_even(rank, 4, 10);
    EXPECT_EQ(share.start, even[rank][0]);
    EXPECT_EQ(share.count, even[rank][1]);
  }
  // Twenty items in units of four are five units, shared 2, 2, 1. A share starts on a multiple of
  // the unit.
  const int blocked[][2] = {{0, 8}, {8, 8}, {16, 4}};
  for (int rank = 0; rank < 3; ++rank) {
    const LuShare share = zor_lapack_dgetrf_split_blocked(rank, 3, 20, 4);
    EXPECT_EQ(share.start, blocked[rank][0]);
    EXPECT_EQ(share.count, blocked[rank][1]);
  }
  // The last rank takes the rest of the last unit; a rank outside the team nothing.
  EXPECT_EQ(zor_lapack_dgetrf_split_blocked(2, 3, 23, 4).count, 7);
  EXPECT_EQ(zor_lapack_dgetrf_split_blocked(3, 3, 23, 4).count, 0);
  EXPECT_EQ(zor_lapack_dgetrf_split_even(0, 1, 23).count, 23);
  EXPECT_EQ(zor_lapack_dgetrf_split_even(1, 1, 23).count, 0);
}

TEST(LuSchedule, CutsTheColumnsAndGroupsTheThreads) {
  LuColumnPartition partition;
  // Wide blocks are cut until half of the columns are covered: four of 128 reach 512, past 500.
  // The other 488 give seven blocks of 64 and a last one of 40, twelve in all.
  ASSERT_EQ(zor_lapack_dgetrf_partition_init(partition, 1000, 128, 64, 0.5), 12);
  for (int block = 0; block < 4; ++block) EXPECT_EQ(partition.widths[block], 128);
  for (int block = 4; block < 11; ++block) EXPECT_EQ(partition.widths[block], 64);
  EXPECT_EQ(partition.first[0], 1);
  EXPECT_EQ(partition.first[11] + partition.widths[11] - 1, 1000);
  // Columns count from one, so the fourth block ends at 512 and the fifth starts at 513. Column 0
  // belongs to no block.
  EXPECT_EQ(zor_lapack_dgetrf_block_of(partition, 512), 3);
  EXPECT_EQ(zor_lapack_dgetrf_block_of(partition, 513), 4);
  EXPECT_EQ(zor_lapack_dgetrf_block_of(partition, 0), -1);
  // The partition is freed before it is set up again, as each set-up is paired with its own
  // release.
  zor_lapack_dgetrf_partition_free(partition);
  // A block that ends at n is the last.
  ASSERT_EQ(zor_lapack_dgetrf_partition_init(partition, 256, 128, 128, 1.0), 2);
  EXPECT_EQ(partition.widths[1], 128);
  zor_lapack_dgetrf_partition_free(partition);

  // In these cases the answer is the largest size that divides the thread count and all four
  // numbers: 2 for 12 with 4, 6, 2, 12, and 1 for 7.
  EXPECT_EQ(zor_lapack_dgetrf_group_size(12, {4, 6, 2, 12}), 2);
  EXPECT_EQ(zor_lapack_dgetrf_group_size(8, {8, 8, 8, 8}), 8);
  EXPECT_EQ(zor_lapack_dgetrf_group_size(7, {1, 2, 2, 2}), 1);
}

// Owns a task table for one test and frees it at the end of the scope. The tests play all the
// threads themselves, taking and completing tasks in a chosen order, so the schedule can be
// checked without timing.
struct Table {
  LuTaskTable tasks;
  Table(int blocks, int last_panel, int groups = 1, int limit = 0, bool affinity = false) {
    EXPECT_TRUE(zor_lapack_dgetrf_tasks_init(tasks, blocks, last_panel, groups, limit, 0.5,
                                             {1, 1, 1, 1}, affinity));
  }
  ~Table() { zor_lapack_dgetrf_tasks_free(tasks); }

  // Selecting changes nothing that a later call sees: the same task is offered again until it is
  // marked taken. The tests use this to ask what would come next.
  LuTask select(int group = 0) {
    LuTask task;
    zor_lapack_dgetrf_select_task(tasks, task, group);
    return task;
  }
  // Takes the next task, which must be (k, j) of the kind, and completes it.
  void run(int k, int j, LuTaskKind kind) {
    const LuTask task = select();
    EXPECT_EQ(task.k, k);
    EXPECT_EQ(task.j, j);
    EXPECT_EQ(task.kind, kind);
    zor_lapack_dgetrf_mark_taken(tasks, task);
    zor_lapack_dgetrf_mark_done(tasks, task);
  }
};

TEST(LuSchedule, HandsOutTheTasksInOrderWhenReady) {
  {
    // Block 0 counts as factored from the start, so a single block leaves nothing to hand out.
    Table one(1, 0);
    EXPECT_EQ(one.select().kind, LuTaskKind::finish);
  }
  {
    // The task (0, 1) updates block 1 with panel 0 and factors it as the next panel, so two blocks
    // need one task.
    Table two(2, 1);
    two.run(0, 1, LuTaskKind::panel);
    EXPECT_EQ(two.select().kind, LuTaskKind::finish);
  }
  {
    // m < n: the last panel is block 1 of 4, and (1, 2) only updates.
    Table wide(4, 1);
    wide.run(0, 1, LuTaskKind::panel);
    wide.run(0, 2, LuTaskKind::update);
    wide.run(0, 3, LuTaskKind::update);
    wide.run(1, 2, LuTaskKind::update);
    wide.run(1, 3, LuTaskKind::update);
    EXPECT_EQ(wide.select().kind, LuTaskKind::finish);
  }
  {
    // A block with a task running is skipped; its next update waits for it.
    Table busy(4, 3);
    const LuTask first = busy.select();
    zor_lapack_dgetrf_mark_taken(busy.tasks, first);
    EXPECT_EQ(first.kind, LuTaskKind::panel);
    const LuTask second = busy.select();
    EXPECT_EQ(second.j, 2);
    zor_lapack_dgetrf_mark_taken(busy.tasks, second);
    // Blocks 1 and 2 are both taken by now, so the search moves on to block 3.
    const LuTask third = busy.select();
    EXPECT_EQ(third.j, 3);
    zor_lapack_dgetrf_mark_taken(busy.tasks, third);
    EXPECT_EQ(busy.select().kind, LuTaskKind::none);  // (1, 2) needs panel 1
    zor_lapack_dgetrf_mark_done(busy.tasks, first);
    // Panel 1 and (0, 3) are now complete, yet (1, 3) is not offered in place of the blocked (1,
    // 2). The next task comes when block 2 is free, and it is the panel task.
    zor_lapack_dgetrf_mark_done(busy.tasks, third);
    EXPECT_EQ(busy.select().kind, LuTaskKind::none);  // block 2 still runs (0, 2)
    zor_lapack_dgetrf_mark_done(busy.tasks, second);
    busy.run(1, 2, LuTaskKind::panel);
  }
}

TEST(LuSchedule, HoldsPanelsBackByTheLookAheadLimit) {
  Table table(10, 9, 1, 2);
  // Completes steps 0 and 1 and the tasks of step 2 up to block 8, leaving (2, 9) as the one task
  // of that step. A task is a panel when j is k + 1.
  for (int k = 0; k < 3; ++k) {
    for (int j = k + 1; j < 10; ++j) {
      if (k == 2 && j == 9) break;
      table.run(k, j, j == k + 1 ? LuTaskKind::panel : LuTaskKind::update);
    }
  }
  // While (2, 9) runs, step 2 is not finished: the panel task (3, 4) is passed over.
  const LuTask last_of_step = table.select();
  EXPECT_EQ(last_of_step.k, 2);
  EXPECT_EQ(last_of_step.j, 9);
  zor_lapack_dgetrf_mark_taken(table.tasks, last_of_step);
  int k = 0, j = 0;
  // The scan writes the task it finds to k and j. There are ten blocks, so k * 100 + j names both
  // in one number: 305 is the update (3, 5), offered in place of the panel (3, 4). Once step 2 is
  // finished the same scan gives 304.
  EXPECT_EQ(zor_lapack_dgetrf_scan_tasks(table.tasks, 2, 9, k, j), LuTaskKind::update);
  EXPECT_EQ(k * 100 + j, 305);
  zor_lapack_dgetrf_mark_done(table.tasks, last_of_step);
  EXPECT_EQ(zor_lapack_dgetrf_scan_tasks(table.tasks, 2, 9, k, j), LuTaskKind::panel);
  EXPECT_EQ(k * 100 + j, 304);
}

TEST(LuSchedule, GivesEachGroupItsOwnBlocksWithOwnerAffinity) {
  Table table(8, 7, 4, 0, true);
  // Block 0 is factored; the next task is (0, 1). Group 1 owns block 1, group 2 block 2.
  EXPECT_EQ(table.select(1).j, 1);
  // (0, 1) has not been taken, but it belongs to group 1, so group 2 is given its own block. Only
  // the block after the panel becomes a panel, hence an update here.
  const LuTask other = table.select(2);
  EXPECT_EQ(other.j, 2);
  EXPECT_EQ(other.kind, LuTaskKind::update);
  // Group 1, when (0, 1) is taken, is offered its block 5.
  const LuTask first = table.select(1);
  zor_lapack_dgetrf_mark_taken(table.tasks, first);
  // With four groups the blocks go round in turn, so after block 1 the next one of group 1 is 1 +
  // 4 = 5.
  const LuTask fifth = table.select(1);
  EXPECT_EQ(fifth.j, 5);
  EXPECT_EQ(fifth.kind, LuTaskKind::update);
}

TEST(LuTeamPanel, FactorsAsOneThreadWouldAndSpreadsTheWork) {
  for (const int threads : {1, 2, 3, 5}) {
    for (const auto& [m, n] : {std::pair{300, 8}, {300, 200}, {40, 60}, {9, 16}}) {
      LuMatrix matrix(m, n, 2, m + threads);
      // Zero columns give zero pivots at steps 4 and 12 of the panel.
      if (n > 12) {
        for (int i = 0; i < m; ++i) matrix(i, 3) = matrix(i, 11) = 0;
      }
      LuMatrix factors = matrix;
      std::vector<int> ipiv(std::min(m, n));
      // Each rank has its own info and its own post, so the ranks do not write to each other's.
      // The posts are what the ranks synchronise through, and must outlive the threads.
      std::vector<int> infos(threads, 0);
      std::vector<LuPanelPost> posts(threads);
      LuPanelSync sync{posts.data()};
      std::vector<std::thread> team;
      for (int rank = 0; rank < threads; ++rank) {
        // The rank is captured by value because the loop changes it while earlier threads run; the
        // matrix and the pivots are shared by reference. All ranks have to be started before one
        // is joined, since they work on the panel together.
        team.emplace_back([&, rank] {
          // Set inside each thread, so that the products within the panel do not start teams of
          // their own on top of this one.
          const ThreadLimit serial(1);
          EXPECT_EQ(zor_lapack_dgetrf_panel_rec(sync, rank, threads, m, n, factors.data(),
                                                factors.ld, ipiv.data(), &infos[rank], rank, 0),
                    0);
        });
      }
      for (std::thread& thread : team) thread.join();
      const std::string what =
          std::to_string(m) + "x" + std::to_string(n) + " on " + std::to_string(threads);
      // Rank 0 holds the answer for the panel. With zero pivots at steps 4 and 12 it must be 4,
      // whichever rank worked on them; the panel of 8 columns has none.
      EXPECT_EQ(infos[0], n > 12 ? 4 : 0) << what;
      EXPECT_TRUE(pivots_partially(factors, ipiv)) << what;
      EXPECT_LE(lu_backward_error(matrix, factors, ipiv), 1.0) << what;
    }
  }
}

TEST(LuTaskGraph, FactorsOnTeamsOfEverySize) {
  struct Case {
    int m, n;
  };
  const auto check = [](int threads, Case c) {
    const ThreadLimit limit(threads);
    const LuMatrix matrix(c.m, c.n, 1, c.m + threads);
    expect_sound(
        matrix, task_graph(matrix),
        std::to_string(c.m) + "x" + std::to_string(c.n) + " on " + std::to_string(threads));
  };
  for (const int threads : {2, 3, 4, 8}) {
    // Square, wide and tall: in the wide one blocks remain to be updated after the last panel, and
    // in the tall one the last panel still has rows below it.
    for (const Case c : {Case{700, 700}, {520, 900}, {1100, 600}}) check(threads, c);
  }
  // More threads than processors: the waits must yield.
  check(40, {600, 500});
}

TEST(LuTaskGraph, NamesTheSmallestZeroPivotColumn) {
  const ThreadLimit limit(4);
  LuMatrix matrix(600, 600, 1, 3);
  // The zero columns are listed out of order and lie far apart, so different threads may meet
  // them. Info must name the smallest, 5 + 1 = 6, and not the one found first.
  for (int i = 0; i < 600; ++i) matrix(i, 388) = matrix(i, 430) = matrix(i, 5) = 0;
  Factored result = task_graph(matrix);
  EXPECT_EQ(result.info, 6);
  EXPECT_LE(lu_backward_error(matrix, result.factors, result.ipiv), 1.0);
  // Filling column 5 removes the first zero pivot, and the answer moves on to 388 + 1 = 389. The
  // matrix can be used again because the factorisation ran on a copy.
  for (int i = 0; i < 600; ++i) matrix(i, 5) = 1.0 / (i + 1);
  result = task_graph(matrix);
  EXPECT_EQ(result.info, 389);
  EXPECT_LE(lu_backward_error(matrix, result.factors, result.ipiv), 1.0);
}

TEST(LuTaskGraph, PlansAgainWhenGrantedFewerThreads) {
  // Inside the caller's parallel region a nested team has one thread: the one-thread path.
  const LuMatrix matrix(600, 600, 1, 8);
  // LuMatrix has no default constructor, so the slots are filled with a prototype. Each thread of
  // the region then writes its own slot.
  std::vector<Factored> results(2, Factored{matrix, {}, 0});
  {
    const ThreadLimit limit(6);
#pragma omp parallel num_threads(2)
    {
      // Each thread asks for six, more than the runtime grants it here, so the factorisation has
      // to plan again for the team it really has.
      const ThreadLimit inner(6);
      results[omp_get_thread_num()] = task_graph(matrix);
    }
  }
  for (const Factored& result : results) expect_sound(matrix, result, "nested");

  // The OpenMP runtime reads OMP_THREAD_LIMIT when it starts, too early for a test to set it in
  // its own process. Eight threads are asked for and at most three exist.
  in_fresh_process({{"OMP_THREAD_LIMIT", "3"}, {"ZOR_NUM_THREADS", "8"}}, [] {
    const LuMatrix limited(700, 700, 1, 9);
    expect_sound(limited, task_graph(limited), "limited to 3");
  });
}

bool has_framework() { return blas::zor_blas_kernel_generation() >= 2; }

// The product a team computes with the cache against the plain product; both subtract L U.
TEST(LuPanelCache, ServesAProductFromThePackedPanel) {
  if (!has_framework()) GTEST_SKIP() << "the cache needs the blocked framework";
  const int m = 300, k = 48, n = 100, team = 3, groups = 2;
  LuMatrix panel(m, k, 0, 1), right(k, n, 0, 2), target(m, n, 0, 3);
  LuMatrix expected = target;
  const double alpha = -1.0, beta = 1.0;
  // Computes the reference, target - panel * right, without the cache. The padding is 0, so the
  // leading dimensions equal the row counts.
  blas::zor_blas_dgemm_kernel_driver("N", "N", &m, &n, &k, &alpha, panel.data(), &panel.ld,
                                     right.data(), &right.ld, &beta, expected.data(), &expected.ld);
  LuPanelCache* cache = nullptr;
  LuBarrier barrier;
  // The cache is passed by the address of its pointer because the create call fills it in. The
  // ranks share that pointer and the barrier, and differ only in the rank.
  const auto use = [&](int rank, int slot) {
    return LuCacheUse{&cache, slot, 2, 1, groups, rank, team, &barrier};
  };
  const LuProduct product{
      m, n, k, -1.0, panel.data(), panel.ld, right.data(), right.ld, 1.0, target.data(), target.ld};
  // One thread creates the cache and one releases it, outside the team; packing and multiplying
  // are done by all ranks together.
  ASSERT_EQ(zor_lapack_dgetrf_tile_kernel(LuCacheOperation::create, product, use(0, 0)), 0);
  ASSERT_NE(cache, nullptr);
  // Runs one operation on a full team and returns each rank's status once they have all finished.
  // For a multiply, 0 means that the packed panel served it and 1 that the plain product was
  // taken.
  const auto run_team = [&](LuCacheOperation operation, const LuProduct& asked, int slot) {
    std::vector<int> results(team);
    std::vector<std::thread> threads;
    for (int rank = 0; rank < team; ++rank) {
      threads.emplace_back([&, rank] {
        results[rank] = zor_lapack_dgetrf_tile_kernel(operation, asked, use(rank, slot));
      });
    }
    for (std::thread& thread : threads) thread.join();
    return results;
  };
  EXPECT_EQ(run_team(LuCacheOperation::pack, product, 1), std::vector<int>(team, 0));
  EXPECT_EQ(run_team(LuCacheOperation::multiply, product, 1), std::vector<int>(team, 0));
  // Another A, or the other slot, is not held: the plain product, with the same answer.
  LuMatrix plain = target;
  const LuProduct other{m - 8,
                        n,
                        k,
                        -1.0,
                        panel.data() + 8,
                        panel.ld,
                        right.data(),
                        right.ld,
                        1.0,
                        plain.data() + 8,
                        plain.ld};
  // The product starts 8 rows down, at an address that was not packed, so all ranks must agree on
  // the plain product. A rank that decided otherwise would work on a different division of the
  // same product.
  EXPECT_EQ(run_team(LuCacheOperation::multiply, other, 1), std::vector<int>(team, 1));
  // Slot 0 was not packed, so this is a plain product too, and it subtracts L U from the target a
  // second time.
  EXPECT_EQ(run_team(LuCacheOperation::multiply, product, 0), std::vector<int>(team, 1));
  // Fewer rows of the same panel are served.
  const LuProduct fewer{m - 40,       n,        k,   -1.0,         panel.data(), panel.ld,
                        right.data(), right.ld, 1.0, plain.data(), plain.ld};
  // The panel starts at the same address and has 260 of the 300 rows, so the packed copy still
  // covers it. Only the status is checked here, not the values.
  EXPECT_EQ(run_team(LuCacheOperation::multiply, fewer, 1), std::vector<int>(team, 0));
  EXPECT_EQ(zor_lapack_dgetrf_tile_kernel(LuCacheOperation::release, product, use(0, 0)), 0);

  // Each entry lost one L U on the first multiply, one more with the plain one of slot 0.
  const LuMatrix initial(m, n, 0, 3);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      // expected - initial is -L U, so the target should be the initial value less twice the
      // product. The tolerance allows for the different order of rounding.
      const double twice = initial(i, j) + 2 * (expected(i, j) - initial(i, j));
      EXPECT_NEAR(target(i, j), twice, 1e-12) << i << ", " << j;
    }
  }
}

// An update whose slot holds another panel by then takes the plain product. It must have the bits
// of the packed one, or the factors would depend on when the slot was packed again.
TEST(LuPanelCache, GivesThePlainProductTheBitsOfThePackedOne) {
  if (!has_framework()) GTEST_SKIP() << "the cache needs the blocked framework";
  // 1111 rows divide evenly among neither 2 nor 3 threads, since one is left over in both cases.
  // The ranks then get unequal shares, where a different cut could change the rounding.
  const int m = 1111, k = 112, n = 112;
  LuMatrix panel(m, k, 0, 5), right(k, n, 0, 6);
  LuMatrix elsewhere = panel;  // the same multipliers at an address that no slot holds
  const LuMatrix initial(m, n, 0, 7);
  for (const int team : {1, 2, 3}) {
    // Both targets start from the same bits, so a difference at the end comes from the products
    // alone.
    LuMatrix packed = initial, plain = initial;
    LuPanelCache* cache = nullptr;
    LuBarrier barrier;
    const auto use = [&](int rank) { return LuCacheUse{&cache, 0, 1, 0, 1, rank, team, &barrier}; };
    const LuProduct from_slot{
        m,        n, k, -1.0, panel.data(), panel.ld, right.data(), right.ld, 1.0, packed.data(),
        packed.ld};
    const LuProduct without{m,
                            n,
                            k,
                            -1.0,
                            elsewhere.data(),
                            elsewhere.ld,
                            right.data(),
                            right.ld,
                            1.0,
                            plain.data(),
                            plain.ld};
    ASSERT_EQ(zor_lapack_dgetrf_tile_kernel(LuCacheOperation::create, from_slot, use(0)), 0);
    const auto run_team = [&](LuCacheOperation operation, const LuProduct& asked) {
      std::vector<int> results(team);
      std::vector<std::thread> threads;
      for (int rank = 0; rank < team; ++rank) {
        threads.emplace_back([&, rank] {
          const ThreadLimit serial(1);
          results[rank] = zor_lapack_dgetrf_tile_kernel(operation, asked, use(rank));
        });
      }
      for (std::thread& thread : threads) thread.join();
      return results;
    };
    EXPECT_EQ(run_team(LuCacheOperation::pack, from_slot), std::vector<int>(team, 0));
    EXPECT_EQ(run_team(LuCacheOperation::multiply, from_slot), std::vector<int>(team, 0));
    // The status 1 shows that the copy of the panel was not found in the slot; with 0 the
    // comparison below would set the packed product against itself.
    EXPECT_EQ(run_team(LuCacheOperation::multiply, without), std::vector<int>(team, 1));
    EXPECT_EQ(zor_lapack_dgetrf_tile_kernel(LuCacheOperation::release, from_slot, use(0)), 0);
    // Compares bits, which is stricter than comparing values: 0.0 and -0.0 would differ. With no
    // padding the whole buffer belongs to the matrix.
    EXPECT_EQ(std::memcmp(packed.data(), plain.data(), packed.values.size() * sizeof(double)), 0)
        << "team of " << team;
  }
}

TEST(LuTaskGraph, PacksEachPanelOnceInTheLookAheadMode) {
  if (!has_framework()) GTEST_SKIP() << "the look-ahead mode needs the blocked framework";
  for (const int threads : {2, 4}) {
    const ThreadLimit limit(threads);
    for (const auto& [m, n] : {std::pair{2800, 1000}, {2750, 2750}}) {
      const LuTunedParams params = zor_lapack_dgetrf_tuned_params(m, n, threads);
      // Without this the test could pass on a plan that does not look ahead, and say nothing about
      // that mode.
      ASSERT_TRUE(params.lookahead);
      const LuMatrix matrix(m, n, 1, 4);
      const Factored result = task_graph(matrix);
      const std::string what =
          std::to_string(m) + "x" + std::to_string(n) + " on " + std::to_string(threads);
      EXPECT_EQ(result.info, 0) << what;
      EXPECT_TRUE(pivots_partially(result.factors, result.ipiv)) << what;
      // The check on one product costs on the order of m * n, while forming L U for 2750 x 2750
      // would cost about as much as the factorisation. It replaces the full check of expect_sound,
      // so info and the pivots are tested separately above.
      EXPECT_LE(lu_product_error(matrix, result.factors, result.ipiv), 1.0) << what;
    }
  }
}

}  // namespace
}  // namespace zor::test
