#include "dft/compute/real_commit.h"

#include <algorithm>

#include "dft/compute/complex_commit.h"
#include "dft/cores/kernels.h"
#include "dft/cores/packed_rank2.h"
#include "dft/cores/pow2_drivers.h"
#include "dft/cores/real_codelets.h"
#include "dft/cores/real_kernels.h"
#include "dft/cores/real_rank2.h"

namespace zor::dft {
namespace {

bool takes_pow2_drivers(const DftDescriptor* s, const DftDescriptor* d) {
  if (!pow2_drivers_serve(s->length)) return false;
  const DftDescriptor* before = d;
  while (before->next != s) before = before->next;
  return s->placement == dft_in_place || before->stride_in != 1 || before->stride_out != 1;
}

// Every dimension after the first transforms the half spectrum as complex values; every dimension
// holds a real specification too.
template <class T>
DftStatus commit_dimension(DftDescriptor* s, DftDescriptor* d, int index, DftCreation creation) {
  const bool sizing = zor_dft_sizing_only(d);
  if (index > 0) {
    // Single powers of two above 32768 take the power-of-two drivers, but out of place behind a
    // record of unit strides, where the library's pair serves. Only sizing, the single set-up
    // installs no pair.
    static constexpr DftComplexKernels<T> pow2 = {zor_dft_pow2_forward_s, zor_dft_pow2_backward_s,
                                                  zor_dft_pow2_commit_s, nullptr};
    const DftComplexKernels<T>& complex =
        sizeof(T) == 4 && !sizing && takes_pow2_drivers(s, d) ? pow2 : complex_kernels<T>(false);
    if (!sizing || sizeof(T) == 8) install_complex_kernels(s, complex);
    if (const DftStatus status = (sizing ? complex.commit_sized : complex.commit)(s, d);
        status != dft_ok) {
      return status;
    }
    d->work_size = std::max(d->work_size, s->dim_work_size);
  }
  const DftRealKernels<T>& real = real_kernels<T>();
  install_real_kernels<T>(s, real.forward, real.backward);
  // Packed storage has no complex format.
  if (!spectrum_in_pairs(d) && d->packed_format == dft_cce_format) return dft_unimplemented;
  if (takes_real_codelets<T>(s, d, creation)) {
    // No specification: the codelets read the perm rows that the drivers hand the backward
    // kernel of several dimensions out of place.
    s->kernel_flag = 0;
    const DftRealCodelets<T> codelets = real_codelets<T>(s->length);
    install_real_kernels<T>(s, codelets.forward, codelets.backward);
    s->bwd_input_perm =
        s->placement != dft_in_place && d->working_rank >= 2 && spectrum_in_pairs(d) ? 1 : 0;
    return dft_ok;
  }
  s->kernel_flag = 1;
  if (const DftStatus status = (sizing ? real.commit_sized : real.commit)(s, d); status != dft_ok) {
    return status;
  }
  d->work_size = std::max(d->work_size, s->dim_work_size);
  return dft_ok;
}

}  // namespace

template <class T>
DftStatus zor_dft_commit_real(DftDescriptor* d, DftCreation creation) {
  const std::int32_t threads = d->threads;
  const std::int32_t thread_limit = d->thread_limit;
  zor_dft_thread_decision<T>(d, creation);
  // Packed spectra have layouts of one and of two dimensions only.
  if (d->storage_conjugate_even != dft_interleaved && d->working_rank >= 3) {
    d->release_plan(d);
    return dft_unimplemented;
  }
  int index = 0;
  for (DftDescriptor* s = d; s; s = s->next, ++index) {
    s->dim_index = index;
    s->working_rank = d->working_rank;
    if (const DftStatus status = commit_dimension<T>(s, d, index, creation); status != dft_ok) {
      // Whatever the failing step left, the whole chain goes.
      d->release_plan(d);
      d->threads = threads;
      d->thread_limit = thread_limit;
      return status;
    }
    s->commit_state = dft_committed;
  }
  // Planes have functions of their own, for complex spectra and for spectra packed in reals.
  const bool planes = d->working_rank == 2;
  const bool pairs = d->storage_conjugate_even == dft_interleaved;
  DftRealRank2Fn* const forward = !planes ? nullptr
                                  : pairs ? zor_dft_real_rank2_forward<T>
                                          : zor_dft_packed_rank2_forward<T>;
  DftRealRank2Fn* const backward = !planes ? nullptr
                                   : pairs ? zor_dft_real_rank2_backward<T>
                                           : zor_dft_packed_rank2_backward<T>;
  if constexpr (sizeof(T) == 8) {
    d->rank2_fwd_d = forward;
    d->rank2_bwd_d = backward;
  } else {
    d->rank2_fwd_s = forward;
    d->rank2_bwd_s = backward;
  }
  // A descriptor that only sized its buffers has nothing to compute with.
  const bool sizing = zor_dft_sizing_only(d);
  d->compute_forward = sizing ? nullptr : real_entry<T>(true);
  d->compute_backward = sizing ? nullptr : real_entry<T>(false);
  d->array_count = d->placement == dft_in_place ? 1 : 2;
  d->commit_state = dft_committed;
  return dft_ok;
}

template DftStatus zor_dft_commit_real<float>(DftDescriptor*, DftCreation);
template DftStatus zor_dft_commit_real<double>(DftDescriptor*, DftCreation);

}  // namespace zor::dft
