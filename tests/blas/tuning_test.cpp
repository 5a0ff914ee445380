/*
 * Tests the tuning tables that map a processor type, a thread count and a problem size to a
 * setting. A selection walks from a family's root through a processor node, a team node and a kind
 * node to a parameter; evaluation then finds the leaf of that parameter's decision list that holds
 * (m, n). The early tests pin how each step falls back when there is no exact match, the middle
 * ones pin LU values, and the tiling test walks every table directly. The last test goes through
 * the query, which takes no processor type or thread count from its caller.
 */
#include "blas/drivers/tuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "service/cpu.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

const TuneFamilyRoot& family(int number) { return *zor_serv_tune_roots[number]; }

// The parameter comes before the kind here, the reverse of the select call, so that tests can
// leave the kind at 1.
TuneChoice lu(int cpu_type, int threads, int parameter = 0, int kind = 1) {
  return zor_serv_tune_select(family(tune_family_lu), cpu_type, threads, kind, parameter);
}

// An unknown parameter id falls back to the first parameter instead of failing, so a mistyped id
// here would compare another parameter's values.
std::int32_t lu_value(int cpu_type, int threads, int parameter, std::int32_t m, std::int32_t n) {
  return zor_serv_tune_evaluate(lu(cpu_type, threads, parameter).param->decide, {m, n});
}

TEST(Tuning, TakesTheNearestProcessorAndTheEarlierOnATie) {
  struct Case {
    int family, cpu_type, code;
  } const cases[] = {
      {3, 7, 7}, {3, 9, 9}, {3, 2, 6}, {3, 4, 6},
      {3, 5, 6}, {3, 6, 6}, {0, 7, 6},             // codes 6, 9, 8 lie at 1, 2, 1
      {1, 6, 7}, {5, 9, 7}, {3, 8, 8}, {5, 8, 6},  // type 8 takes a node of its own, or the first
  };
  for (const Case& c : cases) {
    // Threads, kind and parameter stay fixed, so only the processor step decides the outcome.
    const TuneChoice choice = zor_serv_tune_select(family(c.family), c.cpu_type, 1, 1, 0);
    EXPECT_EQ(choice.processor->code, c.code) << "family " << c.family << ", type " << c.cpu_type;
  }
}

// Distance is the difference in threads: for type 7, 15 threads lie 7 from both 8 and 22 and take
// 8, and 33 lie 11 from both 22 and 44 and take 22. Counts above the largest team, such as 100,
// take that team.
TEST(Tuning, TakesTheNearestTeamAndTheSmallerOnATie) {
  struct Case {
    int cpu_type, threads, team;
  } const cases[] = {
      {7, 8, 8},  {7, 1, 2},   {7, 3, 2},   {7, 6, 4},    {6, 10, 8},   {7, 15, 8},
      {9, 18, 8}, {7, 33, 22}, {9, 42, 28}, {6, 100, 24}, {7, 100, 44}, {9, 100, 56},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lu(c.cpu_type, c.threads).team->threads, c.team)
        << "type " << c.cpu_type << ", " << c.threads << " threads";
  }
}

TEST(Tuning, FallsBackToAnotherKindAndToTheFirstParameter) {
  // Family 2's AVX2 teams hold kinds 2, 1, 3; family 5's hold 2, 1, 0.
  EXPECT_EQ(zor_serv_tune_select(family(2), 7, 22, 0, 0).kind->kind, 3);
  EXPECT_EQ(zor_serv_tune_select(family(2), 7, 22, 1, 0).kind->kind, 1);
  // The fallback is neither the first kind listed nor the nearest number: 3 is missing from 2, 1,
  // 0 and gives 1, not 2.
  EXPECT_EQ(zor_serv_tune_select(family(5), 7, 1, 3, 8).kind->kind, 1);
  EXPECT_EQ(zor_serv_tune_select(family(5), 7, 1, 0, 8).kind->kind, 0);
  EXPECT_EQ(lu(9, 28, 0, 2).kind->kind, 3);
  EXPECT_EQ(lu(7, 2, 0, 0).kind->kind, 1);  // the only kind

  // Id 2 has no entry and yields parameter 0, while 12 is found as asked.
  EXPECT_EQ(lu(7, 2, 2).param->id, 0);
  EXPECT_EQ(lu(7, 2, 12).param->id, 12);
}

// Neighbouring sizes pin the inclusive upper bounds: parameter 0 of type 7 gives 1 at m = 2500 and
// 2 at m = 2501, both with n = 100.
TEST(Tuning, GivesTheLuParametersOfTwoThreads) {
  struct Case {
    int cpu_type, parameter;
    std::int32_t m, n, value;
  } const cases[] = {
      {7, 4, 5000, 5000, 224},  {7, 5, 5000, 5000, 224}, {7, 7, 5000, 5000, 60},
      {7, 10, 5000, 5000, 60},  {7, 0, 5000, 5000, 2},   {7, 1, 5000, 5000, 2},
      {7, 11, 5000, 5000, 2},   {7, 12, 5000, 5000, 2},  {7, 0, 2500, 100, 1},
      {7, 0, 2501, 100, 2},     {7, 1, 2500, 150, 2},    {7, 1, 2500, 151, 1},
      {7, 5, 651, 7501, 160},   {7, 10, 351, 650, 60},   {6, 4, 8000, 1, 512},
      {6, 4, 8000, 99999, 512}, {6, 5, 1500, 2500, 112}, {6, 5, 1501, 2500, 160},
      {6, 7, 1500, 651, 40},    {6, 10, 901, 1501, 80},  {6, 12, 1, 150, 2},
  };
  for (const Case& c : cases) {
    // For type 7, three threads are as far from a team of two as from one of four, and the tie
    // goes to two, so both counts must read the same values.
    for (int threads : {2, 3}) {
      EXPECT_EQ(lu_value(c.cpu_type, threads, c.parameter, c.m, c.n), c.value)
          << "type " << c.cpu_type << ", parameter " << c.parameter << ", " << c.m << " x " << c.n;
    }
  }
  for (int cpu_type : {2, 4, 5, 6}) {
    for (int threads : {1, 2, 3}) {
      for (std::int32_t size : {0, 1, 150, 2501, 100000}) {
        EXPECT_EQ(lu_value(cpu_type, threads, 0, size, size), 1);
      }
    }
  }
}

TEST(Tuning, GivesLargerTeamsMoreThreadsForEachTask) {
  EXPECT_EQ(lu_value(9, 4, 0, 5000, 5000), 4);
  EXPECT_EQ(lu_value(9, 8, 1, 100, 1000), 4);
  EXPECT_EQ(lu_value(7, 44, 12, 100, 1000), 8);
  EXPECT_EQ(lu_value(6, 4, 0, 5000, 5000), 1);  // shares the constant of two threads
  // These compare two parameters with each other, so a retuned table passes as long as both change
  // alike.
  EXPECT_EQ(lu_value(6, 4, 12, 100, 700), lu_value(6, 4, 1, 100, 700));
  EXPECT_EQ(lu_value(7, 8, 12, 3000, 3000), lu_value(7, 8, 0, 3000, 3000));
  EXPECT_EQ(lu_value(9, 2, 11, 100, 100), lu_value(9, 2, 12, 100, 100));
}

// Every (m, n) meets exactly one leaf of every tree, and the LU trees give values that the
// factorisation knows.
// As measured on AVX2: two threads for a panel, one or two for an update, blocks of 112.
TEST(Tuning, GivesTheMeasuredAvx2TeamsOfFourAndEight) {
  // Small sizes leave the usual width: parameter 4 with four threads gives 112 at 5000 x 5000 but
  // 24 at 300 x 5000.
  struct Case {
    int threads, parameter;
    std::int32_t m, n, value;
  } const cases[] = {
      {4, 0, 5000, 5000, 2},  {4, 1, 100, 1000, 2},    {4, 11, 5000, 5000, 1},
      {4, 12, 3000, 3000, 1}, {4, 4, 5000, 5000, 112}, {4, 5, 651, 7501, 112},
      {4, 4, 300, 5000, 24},  {4, 5, 200, 300, 24},    {8, 0, 3000, 3000, 2},
      {8, 12, 3000, 3000, 2}, {8, 11, 3000, 3000, 1},  {8, 4, 2000, 2000, 112},
      {8, 7, 5000, 5000, 60}, {8, 10, 5000, 5000, 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lu_value(7, c.threads, c.parameter, c.m, c.n), c.value)
        << c.threads << " threads, parameter " << c.parameter << ", " << c.m << " x " << c.n;
  }
}

TEST(Tuning, TreesTileThePlaneWithKnownValues) {
  const std::set<std::int32_t> widths = {8,   16,  24,  32,  48,  64,  112,
                                         160, 192, 224, 256, 336, 448, 512};
  const std::set<std::int32_t> shares = {40, 60, 80};
  const std::set<std::int32_t> threads = {1, 2, 4, 6, 8};
  for (int number = 0; number < tune_family_count; ++number) {
    const TuneFamilyRoot& root = family(number);
    EXPECT_EQ(root.family, number);
    for (const TuneCpuNode& processor : root.processors) {
      for (const TuneThreadNode& team : processor.threads) {
        for (const TuneKindNode& kind : team.kinds) {
          ASSERT_EQ(kind.params.size(), root.param_ids.size());
          for (const TuneParam& param : kind.params) {
            // Leaves are rectangles, so the answer can change only between a bound and the next
            // integer. Sampling both, plus the extremes, reaches every region: a bound of 2500
            // adds 2500 and 2501.
            std::vector<std::int32_t> points = {INT32_MIN, 0, 1, INT32_MAX};
            for (const TuneLeaf& leaf : param.decide) {
              // A leaf that holds INT32_MIN needs a lower bound beneath it, as that side is
              // exclusive, hence the 64-bit variable. Bounds outside the range are skipped, and so
              // is INT32_MAX, whose successor would not fit.
              for (std::int64_t bound : {leaf.m_above, leaf.m_upto, leaf.n_above, leaf.n_upto}) {
                if (bound < INT32_MIN || bound >= INT32_MAX) continue;
                points.push_back(static_cast<std::int32_t>(bound));
                points.push_back(static_cast<std::int32_t>(bound + 1));
              }
            }
            for (std::int32_t m : points) {
              for (std::int32_t n : points) {
                // No hit means a gap between leaves, more than one an overlap.
                const auto hits = std::ranges::count_if(param.decide, [&](const TuneLeaf& leaf) {
                  return leaf.m_above < m && m <= leaf.m_upto && leaf.n_above < n &&
                         n <= leaf.n_upto;
                });
                ASSERT_EQ(hits, 1)
                    << "family " << number << ", code " << processor.code << ", " << team.threads
                    << " threads, parameter " << param.id << " at " << m << " x " << n;
                if (number != tune_family_lu) continue;
                const std::int32_t value = zor_serv_tune_evaluate(param.decide, {m, n});
                // All three branches are sets of one type, so the reference binds to the chosen
                // set without a copy.
                const auto& allowed = param.id == 4 || param.id == 5    ? widths
                                      : param.id == 7 || param.id == 10 ? shares
                                                                        : threads;
                EXPECT_TRUE(allowed.contains(value)) << "parameter " << param.id << ": " << value;
              }
            }
          }
        }
      }
    }
  }
}

TEST(Tuning, QueriesForTheRunningProcessorAndThreads) {
  if (zor_serv_cpu_type() != ServCpuType::avx2) GTEST_SKIP() << "the values are those of AVX2";
  // The limit must be a named object to last through both queries; the expected 224 and 1 are the
  // two-thread values of type 7 above.
  const ThreadLimit two(2);
  EXPECT_EQ(zor_serv_tune_query(1, tune_family_lu, 4, 5000, 5000), 224);
  EXPECT_EQ(zor_serv_tune_query(1, tune_family_lu, 1, 2500, 151), 1);
}

}  // namespace
}  // namespace zor::blas
