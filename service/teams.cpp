#include "service/teams.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "service/cpu.h"
#include "service/threads.h"

namespace zor {
namespace {

// The blocks lie on the stack. A team asked for more groups than this runs as groups of one.
constexpr int max_groups = 128;

int ttl_get_max_threads() { return zor_serv_domain_get_max_threads(ServThreadDomain::fft); }

int ttl_return_zero() { return 0; }

int run_syncable_team(bool at_most_requested, int requested, TtlSyncableWorker worker) {
  TtlGroupBlock block{};
  TtlGroupBlock* shared = requested < 2 ? nullptr : &block;
  return ttl_lib_specific_dispatcher(at_most_requested, requested, [&](int thread, int team_size) {
    return worker(shared, thread, team_size);
  });
}

// A team of more than the caller. Apart from the dispatcher because a function that holds a
// region asks the runtime for the thread's number on entry, which the caller alone need not pay.
[[gnu::noinline]] int run_team(bool at_most_requested, int requested, TtlPlainWorker worker) {
  int threads = ttl_get_max_threads();
  if (at_most_requested || zor_serv_get_dynamic()) threads = std::min(threads, requested);

  std::atomic<int> result{0};
#pragma omp parallel num_threads(threads)
  {
    const int status = worker(omp_get_thread_num(), omp_get_num_threads());
    if (status != 0) result.store(status, std::memory_order_relaxed);
  }
  return result.load(std::memory_order_relaxed);
}

}  // namespace

int ttl_lib_specific_dispatcher(bool at_most_requested, int requested, TtlPlainWorker worker) {
  if (requested < 2) return worker(0, 1);
  return run_team(at_most_requested, requested, worker);
}

int ttl_parallel_team(int requested, TtlPlainWorker worker) {
  return ttl_lib_specific_dispatcher(false, requested, worker);
}

int ttl_parallel_dynamic_team(int requested, TtlPlainWorker worker) {
  return ttl_lib_specific_dispatcher(true, requested, worker);
}

int ttl_parallel_syncable_team(int requested, TtlSyncableWorker worker) {
  return run_syncable_team(false, requested, worker);
}

int ttl_parallel_syncable_dynamic_team(int requested, TtlSyncableWorker worker) {
  return run_syncable_team(true, requested, worker);
}

int ttl_parallel_syncable_nested_team(bool at_most_requested, int requested, int groups,
                                      TtlNestedWorker worker) {
  if (requested < 2) return worker({nullptr, 1, 0, 1, 0});
  std::array<TtlGroupBlock, max_groups> blocks;
  std::fill_n(blocks.begin(), std::min(groups, max_groups), TtlGroupBlock{});

  return ttl_lib_specific_dispatcher(at_most_requested, requested, [&](int thread, int team_size) {
    const int group_size = team_size / groups;
    if (group_size <= 1 || groups > max_groups) {
      return worker({blocks.data(), team_size, thread, 1, 0});
    }
    const int group = thread / group_size;
    TtlGroupBlock* block = group < groups ? &blocks[group] : nullptr;
    return worker({block, groups, group, group_size, thread % group_size});
  });
}

void ttl_barrier(int value) {
  if (value < 0) return;
#pragma omp barrier
}

constinit const TtlInterfaceTable ttl_interface = {
    .get_dynamic = zor_serv_get_dynamic,
    .set_dynamic = zor_serv_set_dynamic,
    .get_max_threads = ttl_get_max_threads,
    .get_cores_per_package = zor_serv_cores_per_package,
    .get_packages = zor_serv_packages,
    .cache_size = zor_serv_cache_size,
    .parallel_team = ttl_parallel_team,
    .parallel_dynamic_team = ttl_parallel_dynamic_team,
    .parallel_syncable_team = ttl_parallel_syncable_team,
    .parallel_syncable_dynamic_team = ttl_parallel_syncable_dynamic_team,
    .parallel_syncable_nested_team = ttl_parallel_syncable_nested_team,
    .barrier = ttl_barrier,
    .return_zero = ttl_return_zero,
    .lib_specific_dispatcher = ttl_lib_specific_dispatcher,
};

}  // namespace zor
