/*
 * Hands a descriptor from one backend to another and splits index ranges among threads. A commit
 * takes the descriptor first, then installs its compute entries; giving back clears the entries
 * but leaves owner and plan for the release that follows. The kernel thunks read those entries at
 * each call, so they need a descriptor whose commit was not for sizing only.
 */
#include "dft/backends/protocol.h"

#include "dft/interface/descriptor.h"

namespace zor::dft {

DftStatus zor_dft_dim_forward_thunk(const void* input, void* output, DftDescriptor* d, void*) {
  return d->compute_forward(d, const_cast<void*>(input), output, nullptr, nullptr, 0);
}

DftStatus zor_dft_dim_backward_thunk(const void* input, void* output, DftDescriptor* d, void*) {
  return d->compute_backward(d, const_cast<void*>(input), output, nullptr, nullptr, 0);
}

void zor_dft_backend_take(const DftBackendRecord* record, DftDescriptor* d) {
  // Runs before the owner changes, through the release function the descriptor holds at that
  // moment.
  if (d->owner != record || d->plan) d->release_plan(d);
  d->owner = record;
}

void zor_dft_backend_install(DftDescriptor* d, DftComputeFn* forward, DftComputeFn* backward) {
  // A descriptor that only sized its buffers has nothing to compute with.
  const bool sizing = zor_dft_sizing_only(d);
  d->compute_forward = sizing ? nullptr : forward;
  d->compute_backward = sizing ? nullptr : backward;
  d->commit_state = dft_committed;
  const bool in_place = d->placement == dft_in_place;
  // Only complex data doubles for split storage: split and out of place gives 2 * 2 = 4 arrays.
  const bool split = d->domain == dft_complex && d->storage_complex == dft_split;
  d->array_count = (in_place ? 1 : 2) * (split ? 2 : 1);
}

void zor_dft_backend_serve_as_kernel(DftDescriptor* d) {
  d->kernel1d_fwd_c = d->kernel1d_fwd_z = zor_dft_dim_forward_thunk;
  d->kernel1d_bwd_c = d->kernel1d_bwd_z = zor_dft_dim_backward_thunk;
  d->work_size = 0;
}

DftStatus zor_dft_backend_give_back(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->owner != record) return dft_internal_error;
  d->compute_forward = d->compute_backward = nullptr;
  d->commit_state = dft_uncommitted;
  return dft_ok;
}

DftSlice zor_dft_thread_slice(std::ptrdiff_t items, int team_size, int thread, int block) {
  if (team_size < 2 || items == 0) return {0, items};
  const std::ptrdiff_t blocks = (items + block - 1) / block;
  const std::ptrdiff_t each = (blocks + team_size - 1) / team_size;
  const std::ptrdiff_t full = blocks / each;
  const std::ptrdiff_t first = thread * block * each;
  const std::ptrdiff_t own = thread < full ? each : thread == full ? blocks - each * full : 0;
  std::ptrdiff_t count = own * block;
  // For 10 items in blocks of 4 on 2 threads, each is 2 blocks: thread 1 starts at 8 with 4 items,
  // cut here to 2. On 4 threads the last starts at 12 with none, falls to -2 here and is raised to
  // 0 below.
  if (items % block != 0 && first + count > items) count -= block - items % block;
  return {first, count > 0 ? count : 0};
}

DftSlice zor_dft_batch_share(std::ptrdiff_t items, int team_size, int member) {
  if (team_size <= 1 || items == 0) return {0, items};
  const std::ptrdiff_t most = (items + team_size - 1) / team_size;
  const std::ptrdiff_t fuller = items - team_size * (most - 1);
  const std::ptrdiff_t first =
      member <= fuller ? member * most : fuller * most + (member - fuller) * (most - 1);
  return {first, member < fuller ? most : most - 1};
}

}  // namespace zor::dft
