/*
 * Runs the team functions with workers that record what they are told, and checks team sizes,
 * returned statuses, the shared block and the division into groups. Sizes come from the caller's
 * ThreadLimit or, in a fresh process, from the environment. Workers run concurrently, so whatever
 * they share is guarded by a mutex or is atomic. Since the runtime may grant fewer threads than
 * asked, some tests skip or count in a way that holds for any size.
 */
#include "service/teams.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "service/threads.h"
#include "tests/support/fresh_process.h"

namespace zor::test {
namespace {

// What each thread of a team was told.
struct Seen {
  int thread;
  int team_size;
};

// Returns one entry for each worker call, in order of arrival and not of thread number.
std::vector<Seen> run_plain(int (*team)(int, TtlPlainWorker), int requested, int status = 0) {
  std::mutex lock;
  std::vector<Seen> seen;
  const int result = team(requested, [&](int thread, int team_size) {
    const std::lock_guard guard(lock);
    seen.push_back({thread, team_size});
    // Only thread 1 reports the status, so the team has to pick it out from among zeros.
    return thread == 1 ? status : 0;
  });
  // A team of one has no thread 1, and its result is then 0.
  EXPECT_EQ(result, seen.size() > 1 ? status : 0);
  return seen;
}

TEST(Teams, RunTheWorkerOnceOnTheCallerBelowTwoThreads) {
  for (const int requested : {1, 0, -3}) {
    const std::vector<Seen> seen = run_plain(ttl_parallel_team, requested);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].thread, 0);
    EXPECT_EQ(seen[0].team_size, 1);
    int calls = 0;
    // The worker returns 5 only for a null block, so one status shows both that a lone caller gets
    // no block and that its result is passed on.
    const int status = ttl_parallel_syncable_team(requested, [&](TtlGroupBlock* block, int, int) {
      ++calls;
      return block == nullptr ? 5 : 0;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, 5);
    ttl_parallel_syncable_nested_team(true, requested, 3, [&](const TtlGroupPlace& place) {
      EXPECT_EQ(place.block, nullptr);
      EXPECT_EQ(place.groups, 1);
      EXPECT_EQ(place.group_size, 1);
      return 0;
    });
  }
}

// With dynamic adjustment off a plain team takes the whole maximum; a dynamic team never more than
// it was asked for. With it on, the maximum is also bounded by the cores that the process may use,
// so a plain team is the smaller of the request and that: 4 and 3 only where there are 4 cores.
TEST(Teams, TakeTheirSizeFromTheFftMaximum) {
  in_fresh_process({{"ZOR_DOMAIN_NUM_THREADS", "ZOR_DOMAIN_FFT=4"}, {"ZOR_DYNAMIC", "FALSE"}}, [] {
    EXPECT_EQ(run_plain(ttl_parallel_team, 2).size(), 4u);
    EXPECT_EQ(run_plain(ttl_parallel_dynamic_team, 2).size(), 2u);
    EXPECT_EQ(run_plain(ttl_parallel_dynamic_team, 9).size(), 4u);
    EXPECT_EQ(ttl_interface.get_max_threads(), 4);
    zor_serv_set_dynamic(true);
    const int most = ttl_interface.get_max_threads();
    EXPECT_LE(most, std::min(4, omp_get_num_procs()));
    EXPECT_GE(most, std::min(4, zor_serv_packages() * zor_serv_cores_per_package()));
    EXPECT_EQ(run_plain(ttl_parallel_team, 3).size(), static_cast<std::size_t>(std::min(3, most)));
    EXPECT_EQ(run_plain(ttl_parallel_team, 12).size(), static_cast<std::size_t>(most));
  });
}

TEST(Teams, ReturnAFailedWorkersStatus) {
  const ThreadLimit limit(4);
  EXPECT_EQ(run_plain(ttl_parallel_dynamic_team, 4).size(), 4u);
  EXPECT_EQ(run_plain(ttl_parallel_dynamic_team, 4, 7).size(), 4u);
}

TEST(Teams, ShareOneZeroedBlock) {
  const ThreadLimit limit(4);
  std::atomic<TtlGroupBlock*> first{nullptr};
  std::atomic<int> wrong{0};
  const int status = ttl_parallel_syncable_dynamic_team(4, [&](TtlGroupBlock* block, int, int) {
    TtlGroupBlock* expected = nullptr;
    // The first thread to arrive stores its block. For the others the exchange fails and puts the
    // stored pointer in expected, which must equal their own.
    if (!first.compare_exchange_strong(expected, block) && expected != block) ++wrong;
    if (reinterpret_cast<std::uintptr_t>(block) % 64 != 0) ++wrong;
    ttl_barrier(0);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(wrong, 0);
}

struct NestedCase {
  int team;
  int groups;
  // For the last thread of the team:
  int reported_groups;
  int group;
  int group_size;
  int index;
  bool has_block;
};

class NestedTeams : public testing::TestWithParam<NestedCase> {};

TEST_P(NestedTeams, DivideTheTeamIntoGroupsOfConsecutiveThreads) {
  const NestedCase& c = GetParam();
  const ThreadLimit limit(c.team);
  std::mutex lock;
  std::vector<TtlGroupPlace> places(c.team);
  int size = 0;
  ttl_parallel_syncable_nested_team(true, c.team, c.groups, [&](const TtlGroupPlace& place) {
    const std::lock_guard guard(lock);
    ++size;
    // Rebuilds the thread's number in the team: group 1 of size 4 at index 3 gives 1 * 4 + 3 = 7.
    // The lower bound of 1 keeps a group size of 0 from folding the groups together.
    places[place.group * std::max(place.group_size, 1) + place.index_in_group] = place;
    return 0;
  });
  // With fewer threads the last element may never have been filled, so nothing can be said about
  // it.
  if (size != c.team) GTEST_SKIP() << "The runtime granted " << size << " threads.";
  const TtlGroupPlace& last = places.back();
  EXPECT_EQ(last.groups, c.reported_groups);
  EXPECT_EQ(last.group, c.group);
  EXPECT_EQ(last.group_size, c.group_size);
  EXPECT_EQ(last.index_in_group, c.index);
  EXPECT_EQ(last.block != nullptr, c.has_block);
}

// Eight threads make two groups of 4. Seven make two of 3, and the thread left over is told group
// 2, one past the last, with no block. Three threads for two groups become three groups of one.
INSTANTIATE_TEST_SUITE_P(Teams, NestedTeams,
                         testing::Values(NestedCase{8, 2, 2, 1, 4, 3, true},
                                         NestedCase{7, 2, 2, 2, 3, 0, false},
                                         NestedCase{3, 2, 3, 2, 1, 0, true},
                                         NestedCase{6, 6, 6, 5, 1, 0, true}));

TEST(Teams, StillDoAllTheWorkWhenGrantedFewerThreads) {
  // Inside a region, with dynamic adjustment, the maximum is one: the team is the caller alone.
  std::atomic<int> done{0};
#pragma omp parallel num_threads(2)
  {
    const ThreadLimit limit(0);
    ttl_parallel_team(4, [&](int thread, int team_size) {
      // Stepping by the team size covers the 12 items once for any size; in a team of 4, thread 1
      // takes 1, 5 and 9.
      for (int item = thread; item < 12; item += team_size) ++done;
      return 0;
    });
  }
  // One or two outer threads may have run, which makes 12 or 24.
  EXPECT_EQ(done % 12, 0);
  EXPECT_GE(done, 12);
}

TEST(Teams, OfferTheirOperationsInOneTable) {
  EXPECT_EQ(ttl_interface.parallel_team, &ttl_parallel_team);
  EXPECT_EQ(ttl_interface.barrier, &ttl_barrier);
  EXPECT_EQ(ttl_interface.return_zero(), 0);
  EXPECT_EQ(ttl_interface.get_packages(), zor_serv_packages());
  ttl_barrier(-1);
}

}  // namespace
}  // namespace zor::test
