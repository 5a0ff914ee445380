// The generic backend: the last candidate of every list, which serves every shape. It builds the
// chain of per-dimension descriptors, places the scale in one dimension and hands the descriptor
// to the per-variant commit of its domain and precision.
#pragma once

#include "dft/compute/complex_commit.h"
#include "dft/compute/real_commit.h"
#include "dft/interface/allocation.h"
#include "dft/interface/candidates.h"

namespace zor::dft {

// The commit of the running variant for one domain and precision, which chooses each dimension's
// method and installs the compute entries: 0, or the status of the step that failed.
using DftVariantCommit = DftStatus(DftDescriptor* descriptor, DftCreation creation);

// Whether the data of one transform exceeds the caches, as the threaded drivers read it.
bool zor_dft_cache_flag(const DftDescriptor* head, DftCreation creation,
                        std::int64_t element_bytes);

// Installs the threaded four-step pair of a complex descriptor of one long transform, or leaves
// its four-step entries empty.
void zor_dft_try_threaded_four_step(DftDescriptor* descriptor);

// Builds the chain of per-dimension descriptors with their fields, places the scale in the
// shortest dimension longer than 1 and copies the configuration into every member.
DftStatus zor_dft_commit_prologue(DftDescriptor* head);

// Releases the previous plan, builds the chain, then runs the variant commit. A real domain gets
// a record of its own from the same template, with its variant commit.
template <DftCreation Creation, std::int64_t ElementBytes, DftVariantCommit* VariantCommit>
inline DftStatus generic_commit(const DftBackendRecord*, DftDescriptor* d) {
  zor_dft_install_allocator(d->alloc_ctx);
  d->release_plan(d);
  if (const DftStatus status = zor_dft_commit_prologue(d); status != dft_ok) return status;
  if (d->user_threads > 1) d->threads = 1;
  d->fourstep_bwd_c = d->fourstep_fwd_c = d->fourstep_bwd_z = d->fourstep_fwd_z = nullptr;
  // One long complex transform on a team: the threaded four-step plan, when it has a split.
  if constexpr (Creation == DftCreation::one_dimensional) {
    if (d->domain == dft_complex) zor_dft_try_threaded_four_step(d);
  } else {
    if (d->domain == dft_complex && d->rank == 1) zor_dft_try_threaded_four_step(d);
  }

  const DftStatus status = VariantCommit(d, Creation);
  if (status == dft_ok) {
    if (zor_dft_cache_flag(d, Creation, ElementBytes)) {
      d->flags |= dft_flag_exceeds_cache;
    } else {
      d->flags &= ~dft_flag_exceeds_cache;
    }
  }
  return status;
}

// The records of the complex domain, by precision and creation.
template <class T, DftCreation Creation>
inline constexpr DftBackendRecord generic_complex_record = {
    generic_commit<Creation, 2 * sizeof(T), zor_dft_commit_complex<T>>, nullptr, 0};

// The records of the real domain.
template <class T, DftCreation Creation>
inline constexpr DftBackendRecord generic_real_record = {
    generic_commit<Creation, sizeof(T), zor_dft_commit_real<T>>, nullptr, 0};

}  // namespace zor::dft
