// One complex transform of rank 2 or more divided among thread teams, one team per pass. Each
// pass cuts one dimension that it does not transform into contiguous shares; the end of a team is
// the only synchronisation, and a failing pass ends the transform with its status.
//
// Rank 2: the rows along dimension 0, shared by dimension 1; then the columns, shared by
// dimension 0. Rank 3 and above: the planes of dimensions 0 and 1, shared by the last dimension;
// each further dimension but the last, shared by the last; the last, shared by the one before.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "dft/compute/core.h"
#include "service/teams.h"

namespace zor::dft {

// Keeps the first failure of a team.
class DftFirstStatus {
 public:
  void note(DftStatus status) {
    int expected = dft_ok;
    if (status != dft_ok) status_.compare_exchange_strong(expected, status);
  }
  DftStatus get() const { return static_cast<DftStatus>(status_.load()); }

 private:
  std::atomic<int> status_{dft_ok};
};

// Holds every thread of a team until all have arrived. Waiters pause a while and then yield, so
// that a team larger than the cores that it gets still moves on.
class DftTeamBarrier {
 public:
  void wait(int thread, int team_size);

 private:
  alignas(64) std::atomic<std::int64_t> arrived_{0};
  alignas(64) std::atomic<std::int64_t> released_{0};
};

// Thread `thread`'s share of `items` in a team of `team_size`: whole groups of `granularity`
// items, as many for each thread as the first one needs, so that the last threads may get fewer or
// none; only the share that ends at the last item may hold a short group.
struct DftTeamShare {
  std::ptrdiff_t first;
  std::ptrdiff_t count;
};
DftTeamShare zor_dft_thread_share(std::ptrdiff_t items, std::ptrdiff_t granularity, int thread,
                                  int team_size);

// Items that a share of adjacent vectors or transforms holds together: whole 64-byte lines.
template <class T>
inline constexpr std::ptrdiff_t dft_adjacent_group = 64 / (2 * sizeof(T));

// The threads that a descriptor's teams may have at most.
int zor_dft_team_threads(const DftDescriptor* d);

// One pass: a team of at most `requested` threads, never more, shares `items` in groups of
// `granularity`, and each thread with a share runs `body(first, count, work)`; thread 0 works in
// `caller_work`. Returns the first failure.
template <class Body>
DftStatus zor_dft_team_pass(const DftDescriptor* d, std::ptrdiff_t requested, std::ptrdiff_t items,
                            std::ptrdiff_t granularity, DftThreadWork& caller_work,
                            const Body& body) {
  DftFirstStatus status;
  ttl_parallel_dynamic_team(
      static_cast<int>(std::max<std::ptrdiff_t>(1, requested)), [&](int thread, int team_size) {
        const DftTeamShare share = zor_dft_thread_share(items, granularity, thread, team_size);
        if (share.count <= 0) return 0;
        std::optional<DftThreadWork> own;
        if (thread != 0) own.emplace(d->work_size, nullptr);
        DftThreadWork& work = thread == 0 ? caller_work : *own;
        status.note(work.ready() ? body(share.first, share.count, work) : dft_no_memory);
        return 0;
      });
  return status.get();
}

// One transform from `in` to `out` (the same array in place) on teams of at most the descriptor's
// threads; `work` serves thread 0 of every team.
template <class T>
DftStatus zor_dft_divided_transform(const DftDescriptor* d, const DftLayout& layout, bool forward,
                                    const std::byte* in, std::byte* out, DftThreadWork& work);

}  // namespace zor::dft
