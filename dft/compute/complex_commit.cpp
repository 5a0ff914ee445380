#include "dft/compute/complex_commit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dft/backends/four_step.h"
#include "dft/codelets/small_codelets.h"
#include "dft/compute/core.h"
#include "dft/cores/kernels.h"
#include "dft/cores/node_plan_link.h"
#include "dft/cores/rank2.h"
#include "service/dispatch.h"

namespace zor::dft {
namespace {

using Limiter = int(const DftDescriptor*);

// One two-dimensional transform of few points keeps one thread.
int small_length_limit(const DftDescriptor* d) {
  if (d->working_rank != 2 || d->transforms != 1) return 0;
  const auto points = static_cast<std::uint32_t>(d->running_size);
  if ((points & (points - 1)) == 0) return points < 2048 ? 1 : 0;
  return points < 343 ? 1 : 0;
}

// The SSE4.2 double complex group draws the line at one size for every length.
int small_length_limit_sse42(const DftDescriptor* d) {
  if (d->working_rank != 2 || d->transforms != 1) return 0;
  return static_cast<std::uint32_t>(d->running_size) < 625 ? 1 : 0;
}

int no_limit(const DftDescriptor*) { return 0; }

// Only the double complex group of SSE4.2 has a limiter of its own.
template <class T>
Limiter* small_limiter(const DftDescriptor* d) {
  const bool sse42_double =
      sizeof(T) == 8 && d->domain == dft_complex && zor_serv_processor_variant() == Variant::v4;
  return sse42_double ? small_length_limit_sse42 : small_length_limit;
}

template <class T>
bool has_four_step(const DftDescriptor* d) {
  return (sizeof(T) == 8 ? d->fourstep_fwd_z : d->fourstep_fwd_c) != nullptr;
}

template <class T>
void clear_four_step(DftDescriptor* d) {
  if constexpr (sizeof(T) == 8) {
    d->fourstep_fwd_z = d->fourstep_bwd_z = nullptr;
  } else {
    d->fourstep_fwd_c = d->fourstep_bwd_c = nullptr;
  }
}

void copy_configuration(DftDescriptor* s, const DftDescriptor* d) {
  s->offset_in = d->offset_in;
  s->offset_out = d->offset_out;
  s->distance_in = d->distance_in;
  s->distance_out = d->distance_out;
  s->batch_word3 = d->batch_word3;
  s->batch_word4 = d->batch_word4;
  s->storage_real = d->storage_real;
  s->storage_conjugate_even = d->storage_conjugate_even;
  s->packed_format = d->packed_format;
  s->transforms = d->transforms;
  s->placement = d->placement;
  s->precision = d->precision;
  s->domain = d->domain;
  s->workspace = d->workspace;
  s->transpose = d->transpose;
  s->ordering = d->ordering;
  s->storage_complex = d->storage_complex;
  s->options = d->options;
}

// Chooses and builds the method of one dimension, in the order in which they are tried: the serial
// four-step kernels of one very long transform, the small-codelet tables for lengths 2 to 64 that
// are not powers of two, and the primitives pair for every other dimension. On SSE4.2 a strided
// dimension of at most 256 points may hold the plan-node engine's plans besides, which run its
// adjacent columns.
template <class T>
bool wants_serial_four_step(const DftDescriptor* s, const DftDescriptor* d) {
  if (d->storage_complex != dft_interleaved || d->working_rank != 1 || s->stride_in != 1 ||
      s->stride_out != 1 || s->log2_length < 16) {
    return false;
  }
  const auto n = static_cast<std::uint32_t>(s->length);
  const int above = (sizeof(T) == 8 ? 24 : 25) + ((n & (n - 1)) == 0 ? 2 : 0);
  return n > (1u << above) || d->workspace == dft_avoid;
}

template <class T>
DftStatus commit_dimension(DftDescriptor* s, DftDescriptor* d) {
  if (wants_serial_four_step<T>(s, d) && zor_dft_fourstep_commit<T>(s) == dft_ok) {
    const DftFourStepKernels<T>& four_step = *four_step_kernels<T>;
    install_complex_kernels(
        s, DftComplexKernels<T>{four_step.serial_forward, four_step.serial_backward, nullptr});
    s->kernel_flag = 1;
    if (d->transforms == 1) d->flags |= dft_flag_serial_four_step;
    return dft_ok;
  }
  const DftComplexKernels<T>& kernels = complex_kernels<T>(d->storage_complex == dft_split);
  // The plan set comes on top of the dimension's kernels, which serve what it does not. A
  // descriptor that only sizes its buffers never computes, and keeps none.
  if (!zor_dft_sizing_only(d)) {
    if (const DftStatus status = zor_dft_node_plans_offer<T>(s, d); status != dft_ok) {
      return status;
    }
  }
  s->kernel_flag = 1;
  install_complex_kernels(s, kernels);
  // The codelets replace the pair, but the dimension keeps its specification all the same.
  if constexpr (sizeof(T) == 8) {
    const DftSmallCodeletTable* codelets = small_codelet_table.get();
    if (codelets && d->storage_complex != dft_split && takes_small_codelet(s->length) &&
        codelets->forward(s->length)) {
      s->kernel1d_fwd_z = codelets->forward(s->length);
      s->kernel1d_bwd_z = codelets->backward(s->length);
    }
  }
  return (zor_dft_sizing_only(d) ? kernels.commit_sized : kernels.commit)(s, d);
}

// Whether the one dimension of a descriptor on the single-thread path computes without work:
// none was sized, or its kernels are codelets, which never read it.
template <class T>
bool computes_without_work(const DftDescriptor* d) {
  if (d->work_size == 0) return true;
  if constexpr (sizeof(T) == 8) {
    const DftSmallCodeletTable* codelets = small_codelet_table.get();
    return codelets && takes_small_codelet(d->length) &&
           d->kernel1d_fwd_z == codelets->forward(d->length) &&
           d->kernel1d_bwd_z == codelets->backward(d->length);
  }
  return false;
}

}  // namespace

int zor_dft_thread_heuristic(const DftDescriptor* d) {
  std::uint32_t elements =
      static_cast<std::uint32_t>(d->transforms) * static_cast<std::uint32_t>(d->length);
  for (const DftDescriptor* s = d->next; s; s = s->next) {
    elements *= static_cast<std::uint32_t>(s->length);
  }
  std::uint32_t bytes = elements;
  if (d->placement == dft_not_in_place) bytes *= 2;
  if (d->domain == dft_complex) bytes *= 2;
  if (d->precision == dft_double) bytes *= 8;
  if (d->precision == dft_single) bytes *= 4;
  const int cores = std::max(1, d->threading->get_cores_per_package());
  if (bytes <= static_cast<std::uint32_t>(cores) * 16384u) return cores;
  if (d->transforms > 1) return 0;
  const double x = bytes;
  const int multiplier = d->working_rank > 1 ? d->working_rank : d->fourstep_plan ? 2 : 1;
  return static_cast<int>(std::sqrt(x * std::log(x) / 313600.0) + 0.5) * multiplier;
}

template <class T>
void zor_dft_thread_decision(DftDescriptor* d, DftCreation creation) {
  const bool multi = creation == DftCreation::multi_dimensional;
  if (d->domain == dft_complex) {
    if ((!multi || d->working_rank == 1) && d->transforms == 1 && !has_four_step<T>(d)) {
      d->threads = 1;
    }
  } else if (d->transforms == 1) {
    // One real transform keeps one thread at rank 1, and as a plane of a single point.
    const DftDimRecord* records = d->working_dims.records;
    const bool single_point_plane = d->working_rank == 2 && records[0].n == 1 && records[1].n == 1;
    if (!multi || d->working_rank == 1 || single_point_plane) d->threads = 1;
  }
  if (d->user_threads > 1) d->threads = 1;
  if (d->dynamic) {
    Limiter* const limiters[] = {small_limiter<T>(d), zor_dft_thread_heuristic, no_limit, no_limit,
                                 no_limit};
    for (Limiter* limiter : limiters) {
      const int limit = limiter(d);
      if (limit >= 1) d->threads = std::min(d->threads, limit);
      if (d->threads == 1) break;
    }
  }
  const bool one = d->transforms == 1 && d->threads == 1;
  const bool single_1d =
      one && (!multi || d->working_rank == 1) && d->stride_in == 1 && d->stride_out == 1;
  const bool single_2d = multi && one && d->working_rank == 2;
  d->flags = (d->flags & ~(dft_flag_single_thread_path | dft_flag_single_2d)) |
             (single_1d ? dft_flag_single_thread_path : 0u) | (single_2d ? dft_flag_single_2d : 0u);
}

template <class T>
DftStatus zor_dft_commit_complex(DftDescriptor* d, DftCreation creation) {
  const std::int32_t threads = d->threads;
  const std::int32_t thread_limit = d->thread_limit;
  zor_dft_thread_decision<T>(d, creation);

  // One transform left with threads has the threaded four-step pair, and no dimension kernels.
  const bool four_step_only = (creation == DftCreation::one_dimensional || d->working_rank == 1) &&
                              d->transforms <= 1 && d->threads != 1;
  if (!four_step_only) {
    int index = 0;
    for (DftDescriptor* s = d; s; s = s->next, ++index) {
      clear_four_step<T>(s);
      copy_configuration(s, d);
      s->dim_index = index;
      if (const DftStatus status = commit_dimension<T>(s, d); status != dft_ok) {
        // The first dimension marked the head committed; the dimensions built so far stay linked
        // until the next release.
        d->commit_state = dft_uncommitted;
        d->threads = threads;
        d->thread_limit = thread_limit;
        return status;
      }
      s->commit_state = dft_committed;
      d->work_size = std::max(d->work_size, s->dim_work_size);
    }
  }
  const bool in_place = d->placement == dft_in_place;
  DftRank2Fn* const rank2 = d->working_rank != 2 ? nullptr
                            : in_place           ? zor_dft_rank2<T, true>
                                                 : zor_dft_rank2<T, false>;
  if constexpr (sizeof(T) == 8) {
    d->rank2_z = rank2;
  } else {
    d->rank2_c = rank2;
  }
  // A descriptor that only sized its buffers has nothing to compute with.
  const bool sizing = zor_dft_sizing_only(d);
  // One interleaved transform on the calling thread whose kernels take no work goes to them
  // straight.
  const bool one_interleaved = (d->flags & dft_flag_single_thread_path) && d->transforms == 1 &&
                               d->storage_complex != dft_split && !d->next;
  const bool direct = one_interleaved && computes_without_work<T>(d);
  // Their entries without offsets take the arrays as they come.
  const bool offsets = d->offset_in != 0 || (!in_place && d->offset_out != 0);
  // Else one whose kernel is its record's route alone, with work in the frame area, goes to the
  // route straight.
  const auto entry = [&](bool forward) {
    if (direct) return complex_direct_entry<T>(forward, in_place, offsets);
    if (one_interleaved && d->work_size < dft_frame_work_bytes && d->spec_routes.routes[forward] &&
        zor_dft_unscaled_record<T>(d, forward)) {
      return complex_routed_entry<T>(
          forward, in_place, offsets,
          primitives::vrx_kept_program_alone(d->spec_routes, interleaved_record_of<T>(d),
                                             forward) != nullptr);
    }
    return complex_entry<T>(forward, in_place);
  };
  d->compute_forward = sizing ? nullptr : entry(true);
  d->compute_backward = sizing ? nullptr : entry(false);
  d->array_count = (in_place ? 1 : 2) * (d->storage_complex == dft_split ? 2 : 1);
  d->commit_state = dft_committed;
  return dft_ok;
}

template DftStatus zor_dft_commit_complex<float>(DftDescriptor*, DftCreation);
template DftStatus zor_dft_commit_complex<double>(DftDescriptor*, DftCreation);
template void zor_dft_thread_decision<float>(DftDescriptor*, DftCreation);
template void zor_dft_thread_decision<double>(DftDescriptor*, DftCreation);

}  // namespace zor::dft
