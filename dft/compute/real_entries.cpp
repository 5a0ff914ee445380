// The compute entries of real descriptors. The first dimension turns n reals into n/2 + 1
// complex values (or a packed row) through the real kernels; every further dimension transforms
// that half spectrum as complex values through the complex core's passes. The backward direction
// runs the same steps in the reverse order.
//
// Each dimension-0 vector is read whole before its result is written, so the rows of a transform
// may share their memory when a spectrum row starts where its real row starts: the standard
// padded layout. In any other in-place layout an output may reach input still to be read: each
// transform is read whole into a buffer before its output is written, and when one transform's
// output may reach the next one's input, every input of the batch is copied out first. Out of
// place the backward works in a dense copy of the spectrum. Planes whose spectrum is packed in
// reals take a path of their own.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "dft/compute/core.h"
#include "dft/compute/dispatch.h"
#include "dft/compute/real_commit.h"
#include "dft/compute/real_job.h"
#include "dft/compute/splits.h"
#include "dft/copy/movers.h"
#include "dft/cores/kernels.h"
#include "dft/cores/packed_rank2.h"
#include "dft/cores/real_kernels.h"
#include "dft/cores/real_rank2.h"
#include "dft/cores/strided_batch.h"
#include "dft/interface/allocation.h"
#include "service/alignment.h"
#include "service/memory.h"
#include "service/teams.h"
#include "service/threads.h"

namespace zor::dft::real {

template <class T>
void RealJob<T>::place(std::ptrdiff_t v, const Side& spectrum_side, std::ptrdiff_t& real_at,
                       std::ptrdiff_t& spectrum_at) const {
  real_at = spectrum_at = 0;
  for (int k = 1; k < rank; ++k) {
    const std::ptrdiff_t i = v % n[k];
    v /= n[k];
    real_at += i * real.steps[k];
    spectrum_at += i * spectrum_side.steps[k];
  }
}

template <class T>
Side spectrum_of(const RealJob<T>& job, std::ptrdiff_t t, std::byte* staging) {
  if (!staging) {
    Side side = job.spectrum;
    side.base += t * job.spectrum.distance * static_cast<std::ptrdiff_t>(job.spectrum_item);
    return side;
  }
  Side side{staging, {}, 0};
  std::ptrdiff_t step = 1;
  for (int k = 0; k < job.rank; ++k) {
    side.steps[k] = step;
    step *= k == 0 ? job.half : job.n[k];
  }
  return side;
}

template <class T>
Side real_of(const RealJob<T>& job, std::ptrdiff_t t) {
  Side side = job.real;
  side.base += t * job.real.distance * std::ptrdiff_t{sizeof(T)};
  return side;
}

template <class T>
DftRealRank2Fn* plane_function(const DftDescriptor* d, bool forward) {
  if constexpr (sizeof(T) == 8) {
    return forward ? d->rank2_fwd_d : d->rank2_bwd_d;
  } else {
    return forward ? d->rank2_fwd_s : d->rank2_bwd_s;
  }
}

template <class T>
DftPlane plane_of(const RealJob<T>& job, std::ptrdiff_t t) {
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  std::byte* real = real_of(job, t).base;
  std::byte* spectrum = job.spectrum.base + t * job.spectrum.distance * item;
  const std::ptrdiff_t real_steps[2] = {job.real.steps[0], job.real.steps[1]};
  const std::ptrdiff_t spectrum_steps[2] = {job.spectrum.steps[0], job.spectrum.steps[1]};
  const auto& in_steps = job.forward ? real_steps : spectrum_steps;
  const auto& out_steps = job.forward ? spectrum_steps : real_steps;
  return {job.forward ? real : spectrum,
          job.forward ? spectrum : real,
          {in_steps[0], in_steps[1]},
          {out_steps[0], out_steps[1]}};
}

template <class T>
DftPlane packed_plane_of(const RealJob<T>& job, std::ptrdiff_t t) {
  const DftDimRecord* records = job.d->working_dims.records;
  const auto at = [&](const Side& side) {
    return side.base + t * side.distance * std::ptrdiff_t{sizeof(T)};
  };
  return {at(job.forward ? job.real : job.spectrum),
          at(job.forward ? job.spectrum : job.real),
          {records[0].step_in, records[1].step_in},
          {records[0].step_out, records[1].step_out}};
}

template <class T>
bool runs_as_plane(const RealJob<T>& job) {
  return job.rank == 2 && job.d->storage_conjugate_even == dft_interleaved && !job.other_in_place;
}

template <class T>
bool runs_as_volume(const RealJob<T>& job) {
  return job.rank >= 3 && job.d->storage_conjugate_even == dft_interleaved && !job.other_in_place;
}

template <class T>
DftLayout layout_over(const RealJob<T>& job, const Side& side) {
  DftLayout layout = job.layout;
  for (int k = 0; k < job.rank; ++k) {
    layout.dimensions[k].stride_in = layout.dimensions[k].stride_out = side.steps[k];
  }
  return layout;
}

template struct RealJob<float>;
template struct RealJob<double>;
template Side spectrum_of<float>(const RealJob<float>& job, std::ptrdiff_t t, std::byte* staging);
template Side spectrum_of<double>(const RealJob<double>& job, std::ptrdiff_t t, std::byte* staging);
template Side real_of<float>(const RealJob<float>& job, std::ptrdiff_t t);
template Side real_of<double>(const RealJob<double>& job, std::ptrdiff_t t);
template DftRealRank2Fn* plane_function<float>(const DftDescriptor* d, bool forward);
template DftRealRank2Fn* plane_function<double>(const DftDescriptor* d, bool forward);
template DftPlane plane_of<float>(const RealJob<float>& job, std::ptrdiff_t t);
template DftPlane plane_of<double>(const RealJob<double>& job, std::ptrdiff_t t);
template DftPlane packed_plane_of<float>(const RealJob<float>& job, std::ptrdiff_t t);
template DftPlane packed_plane_of<double>(const RealJob<double>& job, std::ptrdiff_t t);
template bool runs_as_plane<float>(const RealJob<float>& job);
template bool runs_as_plane<double>(const RealJob<double>& job);
template bool runs_as_volume<float>(const RealJob<float>& job);
template bool runs_as_volume<double>(const RealJob<double>& job);
template DftLayout layout_over<float>(const RealJob<float>& job, const Side& side);
template DftLayout layout_over<double>(const RealJob<double>& job, const Side& side);

}  // namespace zor::dft::real

namespace zor::dft {
namespace {

using namespace real;

// A dimension of one element may have step 0: the copies get step 1 for it.
std::ptrdiff_t step_of(std::ptrdiff_t n, std::int32_t step) { return n == 1 ? 1 : step; }

// Whether every spectrum row of an in-place transform starts where its real row does.
bool standard_in_place(const DftDescriptor* d, bool forward) {
  const DftDimRecord* records = d->working_dims.records;
  const auto real_of = [&](const DftDimRecord& r) { return forward ? r.step_in : r.step_out; };
  const auto spectrum_of = [&](const DftDimRecord& r) { return forward ? r.step_out : r.step_in; };
  if (real_of(records[0]) != 1 || spectrum_of(records[0]) != 1) return false;
  const std::int64_t real_offset = forward ? d->offset_in : d->offset_out;
  const std::int64_t spectrum_offset = forward ? d->offset_out : d->offset_in;
  if (real_offset != 2 * spectrum_offset) return false;
  for (int k = 1; k < d->working_rank; ++k) {
    if (records[k].n > 1 &&
        std::int64_t{real_of(records[k])} != 2 * std::int64_t{spectrum_of(records[k])}) {
      return false;
    }
  }
  const std::int64_t real_distance = forward ? d->distance_in : d->distance_out;
  const std::int64_t spectrum_distance = forward ? d->distance_out : d->distance_in;
  return d->transforms <= 1 || real_distance == 2 * spectrum_distance;
}

template <class T>
RealJob<T> job_of(const DftDescriptor* d, bool forward, void* in, void* out) {
  RealJob<T> job{};
  job.d = d;
  job.forward = forward;
  job.rank = d->working_rank;
  job.count = d->transforms;
  const bool pairs = spectrum_in_pairs(d);
  const bool complex_items = d->storage_conjugate_even == dft_interleaved;
  const DftDimRecord* records = d->working_dims.records;
  job.vectors = 1;
  for (int k = 0; k < job.rank; ++k) {
    job.n[k] = records[k].n;
    if (k > 0) job.vectors *= job.n[k];
  }
  job.spectrum_reals = spectrum_reals(d, job.n[0]);
  job.spectrum_item = complex_items ? 2 * sizeof(T) : sizeof(T);
  job.half = complex_items ? job.n[0] / 2 + 1 : pairs ? job.n[0] + 2 : job.n[0];

  const bool in_place = d->placement == dft_in_place;
  void* real_array = forward ? in : (in_place ? in : out);
  void* spectrum_array = forward ? (in_place ? in : out) : in;
  const std::int32_t real_offset = forward ? d->offset_in : d->offset_out;
  const std::int32_t spectrum_offset = forward ? d->offset_out : d->offset_in;
  job.real.base = static_cast<std::byte*>(real_array) + real_offset * std::ptrdiff_t{sizeof(T)};
  job.spectrum.base = static_cast<std::byte*>(spectrum_array) +
                      spectrum_offset * static_cast<std::ptrdiff_t>(job.spectrum_item);
  for (int k = 0; k < job.rank; ++k) {
    const DftDimRecord& r = records[k];
    job.real.steps[k] = step_of(job.n[k], forward ? r.step_in : r.step_out);
    // A spectrum row of one real length holds two reals in pairs.
    job.spectrum.steps[k] = step_of(k == 0 ? job.half : job.n[k], forward ? r.step_out : r.step_in);
  }
  job.real.distance = forward ? d->distance_in : d->distance_out;
  job.spectrum.distance = forward ? d->distance_out : d->distance_in;
  job.other_in_place = in_place && !standard_in_place(d, forward);
  job.kernel = real_kernel_of<T>(d, forward);

  job.layout = layout_of<T>(d);
  job.layout.dimensions[0].n = complex_items ? job.half : job.n[0] / 2 + 1;
  job.layout.parts = 1;
  job.layout.item_bytes = 2 * sizeof(T);
  job.layout.in_place = true;
  job.layout.may_destroy_input = false;
  job.layout.distance_in = job.layout.distance_out = 0;
  return job;
}

// One packed plane on teams: the rows and the column pairs shared out, the zero and Nyquist
// columns on the calling thread between them.
template <class T>
DftStatus divided_packed_plane(const RealJob<T>& job, DftThreadWork& caller_work) {
  const DftDescriptor* d = job.d;
  const bool forward = job.forward;
  DftDescriptor* top = const_cast<DftDescriptor*>(d);
  const DftPlane plane = packed_plane_of(job, 0);
  const DftPackedPlane<T> packed(plane, top, forward);
  // Out of place, a backward of one row or of rows of one real is the serial function's.
  if (!forward && packed.out_of_place() && (packed.rows() == 1 || packed.n1() == 1)) {
    return zor_dft_packed_rank2_backward<T>(plane, top, caller_work.work());
  }
  const int threads = zor_dft_team_threads(d);
  const auto shared = [&](std::ptrdiff_t items, std::size_t bytes, const auto& body) {
    return zor_dft_team_pass(d, std::min<std::ptrdiff_t>(threads, items), items, 1, caller_work,
                             [&](std::ptrdiff_t first, std::ptrdiff_t count, DftThreadWork& work) {
                               const DftScratch block(bytes);
                               if (block.failed()) return dft_no_memory;
                               return body(first, count, reinterpret_cast<T*>(block.get()),
                                           work.work());
                             });
  };
  const auto rows = [&] {
    return shared(packed.rows(), packed.row_bytes(),
                  [&](std::ptrdiff_t first, std::ptrdiff_t count, T* scratch, void* work) {
                    return forward ? packed.forward_rows(first, count, true, scratch, work)
                                   : packed.backward_rows(first, count, scratch, work);
                  });
  };
  const auto pairs = [&] {
    return shared(
        packed.pair_count(), packed.pair_bytes(),
        [&](std::ptrdiff_t first, std::ptrdiff_t count, T* scratch, void* work) {
          return forward ? zor_dft_fwd_fmt_pass_b_dispatch<T>(packed, first, count, scratch, work)
                         : zor_dft_bwd_fmt_pass_a_dispatch<T>(packed, first, count, scratch, work);
        });
  };
  const auto real_columns = [&] {
    const DftScratch column(packed.column_bytes());
    if (column.failed()) return dft_no_memory;
    T* scratch = reinterpret_cast<T*>(column.get());
    return forward ? zor_dft_real_columns_slice_fwd_dispatch<T>(packed, scratch, caller_work.work())
                   : zor_dft_packed_backward_columns<T>(packed, scratch, caller_work.work());
  };
  if (forward) {
    DftStatus status = rows();
    if (status == dft_ok) status = real_columns();
    return status != dft_ok || packed.rows() == 1 ? status : pairs();
  }
  DftStatus status = pairs();
  if (status == dft_ok) status = real_columns();
  if (status != dft_ok || packed.n1() == 1) return status;
  return rows();
}

}  // namespace
}  // namespace zor::dft

namespace zor::dft::real {

// One transform of three or more dimensions on teams of at most `threads`. Forward: the planes of
// dimensions 0 and 1 shared by the last dimension, every further dimension but the last shared
// by the last, the last shared by the one before. Backward: the last dimension first, from the
// input into a dense copy of the spectrum unless the data lies in the standard layout in place,
// then the others in increasing order, then the planes into the output.
template <class T>
DftStatus volume(const RealJob<T>& job, std::ptrdiff_t t, int threads, DftThreadWork& caller_work) {
  DftDescriptor* d = const_cast<DftDescriptor*>(job.d);
  const int last = job.rank - 1;
  const Side real = real_of(job, t);
  const Side user = spectrum_of<T>(job, t, nullptr);
  const bool in_place = d->placement == dft_in_place;
  // The backward works in a dense copy unless it may work in the caller's data.
  const bool dense = !job.forward && !in_place;
  std::optional<DftScratch> copy;
  Side spectrum = user;
  if (dense) {
    copy.emplace(size_product(job.half, job.vectors, job.spectrum_item));
    if (!copy->get()) return dft_no_memory;
    spectrum = {copy->get(), {}, 0};
    std::ptrdiff_t step = 1;
    for (int k = 0; k < job.rank; ++k) {
      spectrum.steps[k] = step;
      step *= k == 0 ? job.half : job.n[k];
    }
  }
  const auto slice = [&](int k, int split) {
    return zor_dft_team_pass(
        d, std::min<std::ptrdiff_t>(threads, job.n[split]), job.n[split], 1, caller_work,
        [&](std::ptrdiff_t first, std::ptrdiff_t count, DftThreadWork& work) {
          return job.forward ? zor_dft_3d_slice_dispatch<T, true>(job, user, spectrum, k, split,
                                                                  first, count, work.work())
                             : zor_dft_3d_slice_dispatch<T, false>(job, user, spectrum, k, split,
                                                                   first, count, work.work());
        });
  };
  const auto planes = [&] {
    return zor_dft_team_pass(
        d, std::min<std::ptrdiff_t>(threads, job.n[last]), job.n[last], 1, caller_work,
        [&](std::ptrdiff_t first, std::ptrdiff_t count, DftThreadWork& work) {
          return job.forward ? zor_dft_md_planes_dispatch<T, true>(job, t, real, spectrum, first,
                                                                   count, work.work())
                             : zor_dft_md_planes_dispatch<T, false>(job, t, real, spectrum, first,
                                                                    count, work.work());
        });
  };
  if (job.forward) {
    DftStatus status = planes();
    for (int k = 2; k < last && status == dft_ok; ++k) status = slice(k, last);
    return status == dft_ok ? slice(last, last - 1) : status;
  }
  DftStatus status = slice(last, last - 1);
  for (int k = 2; k < last && status == dft_ok; ++k) status = slice(k, last);
  return status == dft_ok ? planes() : status;
}

template DftStatus volume<float>(const RealJob<float>&, std::ptrdiff_t, int, DftThreadWork&);
template DftStatus volume<double>(const RealJob<double>&, std::ptrdiff_t, int, DftThreadWork&);

}  // namespace zor::dft::real

namespace zor::dft {
namespace {

// Runs body(first, last, work) over shares of `count` transforms, one share per thread of a team.
template <class Body>
DftStatus each_share(const DftDescriptor* d, std::ptrdiff_t count, DftThreadWork& caller_work,
                     Body body) {
  const int requested =
      std::min(zor_serv_domain_get_max_threads(ServThreadDomain::fft), d->threads);
  if (requested <= 1 || count == 1) return body(0, count, caller_work);
  return zor_dft_team_pass(d, requested, count, 1, caller_work,
                           [&](std::ptrdiff_t first, std::ptrdiff_t share, DftThreadWork& work) {
                             return body(first, first + share, work);
                           });
}

// The columns of the forward plane: whole shares of h / P columns when that is even, the last
// thread taking the rest; otherwise the common share.
DftTeamShare column_share(std::ptrdiff_t columns, int thread, int team_size) {
  const std::ptrdiff_t each = columns / team_size;
  if (team_size <= 1 || each % 2 != 0) {
    return zor_dft_thread_share(columns, 1, thread, team_size);
  }
  if (thread < team_size - 1) return {thread * each, each};
  return {thread * each, columns - thread * each};
}

// One forward plane of interleaved spectrum on one team: the rows, a barrier, the columns.
template <class T>
DftStatus forward_plane(const RealJob<T>& job, std::ptrdiff_t t, DftThreadWork& caller_work) {
  const DftDescriptor* d = job.d;
  const Side spectrum = spectrum_of<T>(job, t, nullptr);
  const std::ptrdiff_t rows = job.n[1];
  const std::ptrdiff_t columns = job.half;
  DftDescriptor* column_dimension = job.layout.dimensions[1].descriptor;
  DftKernel1D* column_kernel = complex_kernel_of<T>(column_dimension, true);
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  const int threads = std::min(d->threads, zor_serv_domain_get_max_threads(ServThreadDomain::fft));
  const auto requested =
      static_cast<int>(std::min<std::ptrdiff_t>(threads, std::max(columns, rows)));
  DftTeamBarrier barrier;
  DftFirstStatus status;
  ttl_parallel_dynamic_team(requested, [&](int thread, int team_size) {
    std::optional<DftThreadWork> own;
    const auto work = [&]() -> DftThreadWork* {
      if (thread == 0) return &caller_work;
      if (!own) own.emplace(d->work_size, nullptr);
      return own->ready() ? &*own : nullptr;
    };
    const DftTeamShare mine = zor_dft_thread_share(rows, 1, thread, team_size);
    if (mine.count > 0) {
      DftThreadWork* w = work();
      status.note(w ? zor_dft_dz_2d_pass_dispatch<T>(job, t, spectrum, mine.first,
                                                     mine.first + mine.count, *w)
                    : dft_no_memory);
    }
    // The columns read every row.
    if (team_size > 1) barrier.wait(thread, team_size);
    if (status.get() != dft_ok || rows == 1) return 0;
    const DftTeamShare share = column_share(columns, thread, team_size);
    if (share.count > 0) {
      DftThreadWork* w = work();
      const DftVectors vectors{spectrum.base + share.first * spectrum.steps[0] * item,
                               spectrum.steps[1], spectrum.steps[0]};
      status.note(w ? zor_dft_2d_pass2_dispatch<T, true>(vectors, share.count, column_kernel,
                                                         column_dimension, w->work())
                    : dft_no_memory);
    }
    return 0;
  });
  return status.get();
}

// One backward plane on teams: the inner complex columns shared out, the zero and Nyquist columns
// on the calling thread, then the rows shared out.
template <class T>
DftStatus backward_plane(const RealJob<T>& job, std::ptrdiff_t t, DftThreadWork& caller_work) {
  DftDescriptor* d = const_cast<DftDescriptor*>(job.d);
  const DftRealPlane<T> plane(plane_of(job, t), d, false);
  const std::size_t scratch_bytes = plane.scratch_bytes();
  const auto scratch_of = [&](const DftScratch& block) {
    return reinterpret_cast<T*>(block.get());
  };
  const DftScratch own(scratch_bytes);
  if (!own.get()) return dft_no_memory;
  if (plane.rows() == 1) return plane.single_row(scratch_of(own), caller_work.work());
  const std::ptrdiff_t requested = std::min<std::ptrdiff_t>(
      zor_dft_team_threads(d), std::max(plane.inner_column_count(), plane.rows()));
  DftStatus status = zor_dft_team_pass(
      d, requested, plane.inner_column_count(), 1, caller_work,
      [&](std::ptrdiff_t first, std::ptrdiff_t count, DftThreadWork& work) {
        const bool caller = &work == &caller_work;
        const DftScratch block(caller ? 0 : scratch_bytes);
        if (!caller && !block.get()) return dft_no_memory;
        return zor_dft_zd_2d_pass1_dispatch<T>(
            plane, first, count, caller ? scratch_of(own) : scratch_of(block), work.work());
      });
  if (status == dft_ok) status = plane.edge_columns(scratch_of(own), caller_work.work());
  if (status != dft_ok || d->length == 1) return status;
  return zor_dft_team_pass(d, requested, plane.rows(), 1, caller_work,
                           [&](std::ptrdiff_t first, std::ptrdiff_t count, DftThreadWork& work) {
                             const bool caller = &work == &caller_work;
                             const DftScratch block(caller ? 0 : scratch_bytes);
                             if (!caller && !block.get()) return dft_no_memory;
                             return zor_dft_real_columns_blocked_slice_dispatch<T>(
                                 plane, first, count, caller ? scratch_of(own) : scratch_of(block),
                                 work.work());
                           });
}

// One transform with the whole team: planes of one team and a barrier, or a team per step.
// Transforms first to last on the calling thread, by the core of the variant.
template <class T, bool Forward, bool InPlace>
DftStatus core_of(RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& work) {
  return job.d->storage_conjugate_even == dft_interleaved
             ? zor_dft_real_core_dispatch<T, Forward, InPlace, false>(job, first, last, work)
             : zor_dft_real_core_dispatch<T, Forward, InPlace, true>(job, first, last, work);
}

template <class T>
DftStatus serial(RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& work) {
  const bool in_place = job.d->placement == dft_in_place;
  if (job.forward) {
    return in_place ? core_of<T, true, true>(job, first, last, work)
                    : core_of<T, true, false>(job, first, last, work);
  }
  return in_place ? core_of<T, false, true>(job, first, last, work)
                  : core_of<T, false, false>(job, first, last, work);
}

template <class T>
DftStatus divided_one(RealJob<T>& job, std::ptrdiff_t t, DftThreadWork& caller_work) {
  if (job.rank == 1) return serial(job, t, t + 1, caller_work);
  // In place, only the standard layout is divided; any other runs on the calling thread.
  if (job.other_in_place) return serial(job, t, t + 1, caller_work);
  if (runs_as_plane(job)) {
    return job.forward ? forward_plane(job, t, caller_work) : backward_plane(job, t, caller_work);
  }
  if (runs_as_volume(job)) return volume(job, t, zor_dft_team_threads(job.d), caller_work);
  return serial(job, t, t + 1, caller_work);
}

// Whether the transforms of an in-place batch start where their real rows do, a real distance
// twice the spectrum's.
bool batch_in_place_fits(const DftDescriptor* d, bool forward) {
  const std::int64_t real_offset = forward ? d->offset_in : d->offset_out;
  const std::int64_t spectrum_offset = forward ? d->offset_out : d->offset_in;
  const std::int64_t real_distance = forward ? d->distance_in : d->distance_out;
  const std::int64_t spectrum_distance = forward ? d->distance_out : d->distance_in;
  return real_offset == 2 * spectrum_offset && real_distance == 2 * spectrum_distance;
}

template <class T>
DftStatus threaded(RealJob<T>& job, DftThreadWork& caller_work) {
  const DftDescriptor* d = job.d;
  const std::ptrdiff_t count = job.count;
  if (count == 1) return divided_one(job, 0, caller_work);
  if (d->placement == dft_in_place && !batch_in_place_fits(d, job.forward)) {
    return serial(job, 0, count, caller_work);
  }
  const int threads = std::min(d->threads, zor_serv_domain_get_max_threads(ServThreadDomain::fft));
  const bool exceeds_cache = d->flags & dft_flag_exceeds_cache;
  std::ptrdiff_t left_from = count;
  DftFirstStatus status;
  ttl_parallel_dynamic_team(
      static_cast<int>(std::min<std::ptrdiff_t>(threads, count)), [&](int thread, int team_size) {
        // A few transforms beyond whole rounds of large ones are divided afterwards.
        const std::ptrdiff_t rest = count % team_size;
        DftTeamShare share;
        if (job.rank != 1 && exceeds_cache && rest > 0 && rest <= team_size / 2) {
          const std::ptrdiff_t each = count / team_size;
          share = {thread * each, each};
          if (thread == 0) left_from = team_size * each;
        } else {
          share = zor_dft_thread_share(count, 1, thread, team_size);
        }
        if (share.count <= 0) return 0;
        std::optional<DftThreadWork> own;
        if (thread != 0) own.emplace(d->work_size, nullptr);
        DftThreadWork& work = thread == 0 ? caller_work : *own;
        RealJob<T> mine = job;
        status.note(work.ready() ? serial(mine, share.first, share.first + share.count, work)
                                 : dft_no_memory);
        return 0;
      });
  if (status.get() != dft_ok) return status.get();
  for (std::ptrdiff_t t = left_from; t < count; ++t) {
    if (const DftStatus failed = divided_one(job, t, caller_work); failed != dft_ok) return failed;
  }
  return dft_ok;
}

template <class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  // A count below 1 has nothing to transform.
  if (d->transforms < 1) return dft_ok;
  const bool in_place = d->placement == dft_in_place;
  void* out = in_place ? a1 : a2;
  DftThreadWork work(d->work_size, nullptr);
  if (!work.ready()) return dft_no_memory;
  // One transform of unit strides on one thread goes straight to its kernel, in place only when
  // its input and output start at one address: the kernels take no other overlap.
  if (d->flags & dft_flag_single_thread_path) {
    const std::ptrdiff_t spectrum_item =
        d->storage_conjugate_even == dft_interleaved ? 2 * sizeof(T) : sizeof(T);
    const std::ptrdiff_t in_item = Forward ? std::ptrdiff_t{sizeof(T)} : spectrum_item;
    const std::ptrdiff_t out_item = Forward ? spectrum_item : std::ptrdiff_t{sizeof(T)};
    std::byte* const from = static_cast<std::byte*>(a1) + d->offset_in * in_item;
    std::byte* const to = static_cast<std::byte*>(out) + d->offset_out * out_item;
    if (!in_place || from == to) return real_kernel_of<T>(d, Forward)(from, to, d, work.work());
  }
  RealJob<T> job = job_of<T>(d, Forward, a1, out);
  if (d->storage_conjugate_even != dft_interleaved && d->working_rank == 2) {
    // Packed planes: one is divided among teams; several are shared out whole, to the cores.
    if (d->transforms == 1 && d->threads > 1) return divided_packed_plane<T>(job, work);
    return each_share(d, d->transforms, work,
                      [&](std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& own) {
                        RealJob<T> mine = job;
                        return serial(mine, first, last, own);
                      });
  }
  if (d->threads <= 1) return serial(job, 0, job.count, work);
  return threaded(job, work);
}

}  // namespace

template <class T>
DftComputeFn* real_entry(bool forward) {
  return forward ? compute<T, true> : compute<T, false>;
}

template DftComputeFn* real_entry<float>(bool);
template DftComputeFn* real_entry<double>(bool);

}  // namespace zor::dft
