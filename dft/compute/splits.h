// One complex transform of rank 2 or more divided among thread teams, one team per pass. Each
// pass cuts one dimension that it does not transform into contiguous shares; the end of a team is
// the only synchronisation, and a failing pass ends the transform with its status.
//
// Rank 2: the rows along dimension 0, shared by dimension 1; then the columns, shared by
// dimension 0. Rank 3 and above: the planes of dimensions 0 and 1, shared by the last dimension;
// each further dimension but the last, shared by the last; the last, shared by the one before.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "dft/compute/core.h"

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

// One transform from `in` to `out` (the same array in place) on teams of at most the descriptor's
// threads; `work` serves thread 0 of every team.
template <class T>
DftStatus zor_dft_divided_transform(const DftDescriptor* d, const DftLayout& layout, bool forward,
                                    const std::byte* in, std::byte* out, DftThreadWork& work);

}  // namespace zor::dft
