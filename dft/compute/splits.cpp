/*
 * Runs one multidimensional complex transform as a sequence of team passes, each cutting one
 * dimension into shares for its threads. The first pass carries data from input to output, and the
 * later ones work within the output on what earlier passes left there, so their order is fixed and
 * a failed status stops the sequence. Also here are the arithmetic that gives a thread its share,
 * the limit on team size and a spinning barrier for a team.
 */
#include "dft/compute/splits.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "dft/compute/dispatch.h"
#include "dft/cores/kernels.h"
#include "service/alignment.h"
#include "service/teams.h"
#include "service/threads.h"

namespace zor::dft {

namespace {

// Pauses for the first 256 failed checks, which keeps short waits cheap, then yields so that a
// thread still to arrive can get the processor.
template <class Done>
void wait_until(const Done& done) {
  for (int spins = 0; !done(); ++spins) {
    if (spins < 256) {
      __builtin_ia32_pause();
    } else {
      std::this_thread::yield();
    }
  }
}

}  // namespace

// Both counters only grow, so no round needs a reset. With a team of 4 and released_ at 0 the
// target is 3, and the next round's is 6. Thread 0 does not count itself, so a team of 1 passes at
// once.
void DftTeamBarrier::wait(int thread, int team_size) {
  // Must be read before this thread counts its arrival: thread 0 cannot release the round until
  // then. Read later, it could already hold this round's target, and the thread would wait for a
  // round too far.
  const std::int64_t target = released_.load(std::memory_order_acquire) + team_size - 1;
  if (thread == 0) {
    wait_until([&] { return arrived_.load(std::memory_order_acquire) >= target; });
    // With the acquire loads, this makes what each thread wrote before the barrier visible to the
    // whole team after it.
    released_.store(target, std::memory_order_release);
  } else {
    arrived_.fetch_add(1, std::memory_order_acq_rel);
    wait_until([&] { return released_.load(std::memory_order_acquire) >= target; });
  }
}

// The descriptor's count is a ceiling: 8 there under a domain maximum of 4 gives 4.
int zor_dft_team_threads(const DftDescriptor* d) {
  return std::min(d->threads, zor_serv_domain_get_max_threads(ServThreadDomain::fft));
}

// Shares are contiguous and start at multiples of the granularity. For 10 items by 4 on 2 threads
// there are 3 groups, 2 to a thread: thread 0 gets items 0 to 7, thread 1 gets 8 and 9.
DftTeamShare zor_dft_thread_share(std::ptrdiff_t items, std::ptrdiff_t granularity, int thread,
                                  int team_size) {
  // Zero items must leave here, since `each` would be 0 and the division by it below would fail.
  if (team_size <= 1 || items == 0) return {0, thread == 0 ? items : 0};
  const std::ptrdiff_t groups = divide_up(items, granularity);
  const std::ptrdiff_t each = divide_up<std::ptrdiff_t>(groups, team_size);
  const std::ptrdiff_t full = groups / each;
  const std::ptrdiff_t first = granularity * thread * each;
  std::ptrdiff_t count = thread < full    ? granularity * each
                         : thread == full ? granularity * (groups - each * full)
                                          : 0;
  // Trims a last group that is only partly filled. An idle thread's start can lie past the end: 5
  // items by 1 on 4 threads give thread 3 a start of 6, so the difference is held at 0.
  if (first + count > items) count = std::max<std::ptrdiff_t>(0, items - first);
  return {first, count};
}

namespace {

template <class T>
constexpr std::ptrdiff_t item = 2 * sizeof(T);

// The passes of one divided transform, each a team of at most the descriptor's threads.
class TeamPass {
 public:
  TeamPass(const DftDescriptor* d, DftThreadWork& caller_work)
      : d_(d), caller_work_(caller_work), threads_(zor_dft_team_threads(d)) {}

  // Rounding the quotient down asks for no more threads than there are whole groups: 10 items by 4
  // ask for at most 2. The body receives the work memory of the thread that runs it.
  template <class Body>
  DftStatus run(std::ptrdiff_t items, std::ptrdiff_t granularity, const Body& body) const {
    return zor_dft_team_pass(d_, std::min<std::ptrdiff_t>(threads_, items / granularity), items,
                             granularity, caller_work_,
                             [&](std::ptrdiff_t first, std::ptrdiff_t count, DftThreadWork& work) {
                               return body(first, count, work.work());
                             });
  }

 private:
  const DftDescriptor* d_;
  DftThreadWork& caller_work_;
  int threads_;
};

// Pass one transforms along dimension 0 and is shared out over dimension 1; pass two swaps the
// roles. Strides count complex values, hence the factor item<T> in byte offsets. Where
// neighbouring vectors are adjacent in the output, shares start at whole groups.
template <class T, bool InPlace>
DftStatus divided_2d(const TeamPass& team, const DftLayout& layout, bool forward,
                     const std::byte* in, std::byte* out) {
  const DftLayout::Dimension& rows = layout.dimensions[0];
  const DftLayout::Dimension& columns = layout.dimensions[1];
  const auto in_base = const_cast<std::byte*>(in);
  const std::ptrdiff_t group = dft_adjacent_group<T>;
  DftKernel1D* const row_kernel = complex_kernel_of<T>(rows.descriptor, forward);
  const DftStatus status =
      team.run(columns.n, columns.stride_out == 1 ? group : 1,
               [&](std::ptrdiff_t first, std::ptrdiff_t count, void* work) {
                 const DftVectors from{in_base + first * columns.stride_in * item<T>,
                                       rows.stride_in, columns.stride_in};
                 const DftVectors to{out + first * columns.stride_out * item<T>, rows.stride_out,
                                     columns.stride_out};
                 return zor_dft_2d_pass1_dispatch<T>(from, to, count, row_kernel, rows.descriptor,
                                                     work, InPlace);
               });
  // A transform of length 1 leaves its value as it is, so one column needs no second pass.
  if (status != dft_ok || columns.n == 1) return status;
  DftKernel1D* const column_kernel = complex_kernel_of<T>(columns.descriptor, forward);
  return team.run(rows.n, rows.stride_out == 1 ? group : 1,
                  [&](std::ptrdiff_t first, std::ptrdiff_t count, void* work) {
                    const DftVectors vectors{out + first * rows.stride_out * item<T>,
                                             columns.stride_out, rows.stride_out};
                    return zor_dft_2d_pass2_dispatch<T, InPlace>(vectors, count, column_kernel,
                                                                 columns.descriptor, work);
                  });
}

// Needs rank 3 or more: the first pass transforms dimensions 0 and 1 within each share of the last
// dimension, which therefore must be neither of them.
template <class T, bool InPlace>
DftStatus divided_planes(const TeamPass& team, const DftLayout& layout, bool forward,
                         const std::byte* in, std::byte* out) {
  const int last = layout.rank - 1;
  const DftLayout::Dimension& slabs = layout.dimensions[last];
  DftKernel1D* const first_kernel = complex_kernel_of<T>(layout.dimensions[0].descriptor, forward);
  DftKernel1D* const second_kernel = complex_kernel_of<T>(layout.dimensions[1].descriptor, forward);
  DftStatus status =
      team.run(slabs.n, 1, [&](std::ptrdiff_t first, std::ptrdiff_t count, void* work) {
        const std::byte* from = in + first * slabs.stride_in * item<T>;
        std::byte* to = out + first * slabs.stride_out * item<T>;
        return zor_dft_Dd_slice_dispatch<T, InPlace>(layout, from, to, count, 0, first_kernel,
                                                     second_kernel, work);
      });
  for (int d = 2; d <= last && status == dft_ok; ++d) {
    // A vector along d must stay whole within one share, so the split is over another dimension.
    // In rank 4, d = 2 splits dimension 3 and d = 3 splits dimension 2; in rank 3, d = 2 splits
    // dimension 1.
    const DftLayout::Dimension& split = layout.dimensions[d < last ? last : last - 1];
    DftKernel1D* const kernel = complex_kernel_of<T>(layout.dimensions[d].descriptor, forward);
    status = team.run(split.n, 1, [&](std::ptrdiff_t first, std::ptrdiff_t count, void* work) {
      return zor_dft_dimension_share<T, InPlace>(layout, out + first * split.stride_out * item<T>,
                                                 count, d, kernel, work);
    });
  }
  return status;
}

}  // namespace

// Turns the layout's run-time placement into a template argument, so that the passes below are
// instantiated separately for in place and out of place.
template <class T>
DftStatus zor_dft_divided_transform(const DftDescriptor* d, const DftLayout& layout, bool forward,
                                    const std::byte* in, std::byte* out, DftThreadWork& work) {
  const TeamPass team(d, work);
  if (layout.in_place) {
    return layout.rank == 2 ? divided_2d<T, true>(team, layout, forward, in, out)
                            : divided_planes<T, true>(team, layout, forward, in, out);
  }
  return layout.rank == 2 ? divided_2d<T, false>(team, layout, forward, in, out)
                          : divided_planes<T, false>(team, layout, forward, in, out);
}

// The template's body is visible only in this source file, so callers elsewhere link against these
// two instantiations.
template DftStatus zor_dft_divided_transform<float>(const DftDescriptor*, const DftLayout&, bool,
                                                    const std::byte*, std::byte*, DftThreadWork&);
template DftStatus zor_dft_divided_transform<double>(const DftDescriptor*, const DftLayout&, bool,
                                                     const std::byte*, std::byte*, DftThreadWork&);

}  // namespace zor::dft
