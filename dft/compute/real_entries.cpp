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

namespace zor::dft {
namespace {

// One side of a transform: a base address, the step of each dimension and the batch distance,
// in items of the side.
struct Side {
  std::byte* base;
  std::ptrdiff_t steps[dft_max_rank];
  std::ptrdiff_t distance;
};

// A call's geometry. The real side counts reals; the spectrum side counts complex values, or reals
// for the packed rows of storage 40.
template <class T>
struct RealJob {
  const DftDescriptor* d;
  bool forward;
  int rank;
  std::ptrdiff_t n[dft_max_rank];
  std::ptrdiff_t half;            // spectrum items of one dimension-0 vector
  std::size_t spectrum_item;      // bytes of one spectrum item
  std::ptrdiff_t spectrum_reals;  // reals that the kernels' rows hold
  std::ptrdiff_t vectors;         // dimension-0 vectors of one transform
  std::ptrdiff_t count;
  Side real;
  Side spectrum;
  // In place in a layout other than the standard one: the output may reach input that is still
  // to be read.
  bool other_in_place;
  // The forward rows go through a buffer even when their strides are 1.
  bool through_row;
  DftKernel1D* kernel;
  DftLayout layout;  // the complex passes over the spectrum, their strides filled in per call

  // Walks the dimensions above 0 for vector v: the offsets of its real and spectrum rows.
  void place(std::ptrdiff_t v, const Side& spectrum_side, std::ptrdiff_t& real_at,
             std::ptrdiff_t& spectrum_at) const {
    real_at = spectrum_at = 0;
    for (int k = 1; k < rank; ++k) {
      const std::ptrdiff_t i = v % n[k];
      v /= n[k];
      real_at += i * real.steps[k];
      spectrum_at += i * spectrum_side.steps[k];
    }
  }
};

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

// The spectrum of one transform as the complex passes and the real pass see it: the caller's
// arrays, or the dense staging buffer.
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

// The real side of transform t.
template <class T>
Side real_of(const RealJob<T>& job, std::ptrdiff_t t) {
  Side side = job.real;
  side.base += t * job.real.distance * std::ptrdiff_t{sizeof(T)};
  return side;
}

// Copies the caller's spectrum of transform t into the staging buffer, a share of the
// dimension-0 rows at a time.
template <class T>
void stage(const RealJob<T>& job, std::ptrdiff_t t, const Side& buffer, DftPassShare share) {
  const Side user = spectrum_of<T>(job, t, nullptr);
  DftStridedCopy* copy = zor_dft_copy_of<T>(job.spectrum_item);
  const std::ptrdiff_t first = job.vectors * share.part / share.parts;
  const std::ptrdiff_t last = job.vectors * (share.part + 1) / share.parts;
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  for (std::ptrdiff_t v = first; v < last; ++v) {
    std::ptrdiff_t real_at, user_at, buffer_at;
    job.place(v, user, real_at, user_at);
    job.place(v, buffer, real_at, buffer_at);
    copy(job.half, user.base + user_at * item, user.steps[0], buffer.base + buffer_at * item, 1);
  }
}

// Pairs n+2 reals into perm order in place: re h to slot 1 for even n, the rest down by one for
// odd n.
template <class T>
void pairs_to_perm(T* row, std::ptrdiff_t n) {
  if (n % 2 == 0) {
    row[1] = row[n];
  } else {
    for (std::ptrdiff_t i = 1; i < n; ++i) row[i] = row[i + 1];
  }
}

// The real pass over dimension-0 vectors first to last - 1 of transform t.
template <class T>
DftStatus real_rows(const RealJob<T>& job, std::ptrdiff_t t, const Side& spectrum,
                    std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& work) {
  DftDescriptor* d = const_cast<DftDescriptor*>(job.d);
  const std::ptrdiff_t n = job.n[0];
  std::byte* real_base = real_of(job, t).base;
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  const bool unit_real = job.real.steps[0] == 1;
  const bool unit_spectrum = spectrum.steps[0] == 1;
  // The backward kernel of several dimensions out of place reads perm rather than pairs.
  const bool perm_rows =
      !job.forward && job.rank >= 2 && d->placement == dft_not_in_place && spectrum_in_pairs(d);
  const bool in_place = d->placement == dft_in_place;
  const bool unit_rows = unit_real && unit_spectrum && !(job.forward && job.through_row);
  T* row = nullptr;
  const auto take_row = [&] {
    if (!row)
      row = reinterpret_cast<T*>(work.rows(size_product(job.spectrum_reals + 2, sizeof(T))));
    return row != nullptr;
  };
  if ((!unit_rows || perm_rows) && !take_row()) return dft_no_memory;
  DftStridedCopy* real_copy = zor_dft_copy_of<T>(sizeof(T));
  DftStridedCopy* spectrum_copy = zor_dft_copy_of<T>(job.spectrum_item);
  DftLinesForWriting* lines_for_writing = dft_movers->lines_for_writing;

  for (std::ptrdiff_t v = first; v < last; ++v) {
    std::ptrdiff_t real_at, spectrum_at;
    job.place(v, spectrum, real_at, spectrum_at);
    T* reals = reinterpret_cast<T*>(real_base + real_at * std::ptrdiff_t{sizeof(T)});
    std::byte* values = spectrum.base + spectrum_at * item;
    // In place the kernels take a row whose two sides start at one address, and no other
    // overlap: a row whose sides lie apart goes through the row buffer.
    const bool direct = unit_rows && (!in_place || static_cast<void*>(reals) == values);
    if (!direct && !take_row()) return dft_no_memory;
    DftStatus status;
    if (job.forward) {
      if (direct) {
        // The next row's spectrum, which another thread's columns may hold, is asked for while
        // this one is computed.
        if (v + 1 < last) {
          std::ptrdiff_t next_real, next_spectrum;
          job.place(v + 1, spectrum, next_real, next_spectrum);
          lines_for_writing(spectrum.base + next_spectrum * item,
                            static_cast<std::size_t>(job.half * item));
        }
        status = job.kernel(reals, values, d, work.work());
      } else {
        real_copy(n, reals, job.real.steps[0], row, 1);
        // A CCS row of odd n owns one real more than the kernel writes.
        std::fill(row + n, row + job.spectrum_reals, T{0});
        status = job.kernel(row, row, d, work.work());
        spectrum_copy(job.half, row, 1, values, spectrum.steps[0]);
      }
    } else {
      const T* from = reinterpret_cast<const T*>(values);
      if (!unit_spectrum || perm_rows) {
        spectrum_copy(job.half, values, spectrum.steps[0], row, 1);
        if (perm_rows) pairs_to_perm(row, n);
        from = row;
      }
      if (direct || (unit_real && from == row)) {
        status = job.kernel(from, reals, d, work.work());
      } else {
        // The result goes through the row, so that the input rows stay as they were.
        if (from != row) spectrum_copy(job.half, values, 1, row, 1);
        status = job.kernel(row, row, d, work.work());
        if (status == dft_ok) real_copy(n, row, 1, reals, job.real.steps[0]);
      }
    }
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

// The real pass over a share of the dimension-0 vectors of transform t.
template <class T>
DftStatus real_pass(const RealJob<T>& job, std::ptrdiff_t t, const Side& spectrum,
                    DftPassShare share, DftThreadWork& work) {
  return real_rows<T>(job, t, spectrum, job.vectors * share.part / share.parts,
                      job.vectors * (share.part + 1) / share.parts, work);
}

// One complex pass over dimension k >= 1 of the spectrum, or a share of its vectors.
template <class T>
DftStatus complex_pass(RealJob<T>& job, int k, const Side& spectrum, DftPassShare share,
                       DftThreadWork& work) {
  DftLayout layout = job.layout;
  for (int j = 0; j < job.rank; ++j) {
    layout.dimensions[j].stride_in = layout.dimensions[j].stride_out = spectrum.steps[j];
  }
  const DftSide side{spectrum.base, nullptr};
  return zor_dft_core_pass_dispatch<T>(layout, job.forward, k, side, side, 1, share, work);
}

// The steps of one transform in their order: the real pass is step 0 forward and the last
// backward.
template <class T>
struct Steps {
  RealJob<T>& job;
  std::ptrdiff_t t;
  Side spectrum;

  DftStatus run(int step, DftPassShare share, DftThreadWork& work) {
    if (job.forward) {
      if (step == 0) return real_pass<T>(job, t, spectrum, share, work);
      return passes(step, share, work);
    }
    if (step < job.rank - 1) return passes(job.rank - 1 - step, share, work);
    return real_pass<T>(job, t, spectrum, share, work);
  }

  DftStatus passes(int k, DftPassShare share, DftThreadWork& work) {
    if (job.n[k] == 1) return dft_ok;
    return complex_pass<T>(job, k, spectrum, share, work);
  }
};

template <class T>
DftRealRank2Fn* plane_function(const DftDescriptor* d, bool forward) {
  if constexpr (sizeof(T) == 8) {
    return forward ? d->rank2_fwd_d : d->rank2_bwd_d;
  } else {
    return forward ? d->rank2_fwd_s : d->rank2_bwd_s;
  }
}

// Transform t of a plane packed in reals, the direction's input first. A CCS column of one row
// still owns two rows: the strides are the caller's as they are.
template <class T>
DftPlane packed_plane_of(const DftDescriptor* d, void* in, void* out, std::ptrdiff_t t) {
  const DftDimRecord* records = d->working_dims.records;
  const auto at = [&](void* base, std::int64_t offset, std::int64_t distance) {
    return static_cast<std::byte*>(base) + (offset + t * distance) * std::ptrdiff_t{sizeof(T)};
  };
  return {at(in, d->offset_in, d->distance_in),
          at(out, d->offset_out, d->distance_out),
          {records[0].step_in, records[1].step_in},
          {records[0].step_out, records[1].step_out}};
}

// Transforms first to last of a packed plane on the calling thread.
template <class T>
DftStatus packed_planes(const DftDescriptor* d, bool forward, void* in, void* out,
                        std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& work) {
  DftRealRank2Fn* plane = plane_function<T>(d, forward);
  for (std::ptrdiff_t t = first; t < last; ++t) {
    const DftStatus status =
        plane(packed_plane_of<T>(d, in, out, t), const_cast<DftDescriptor*>(d), work.work());
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

// One packed plane on teams: the rows and the column pairs shared out, the zero and Nyquist
// columns on the calling thread between them.
template <class T>
DftStatus divided_packed_plane(const DftDescriptor* d, bool forward, void* in, void* out,
                               DftThreadWork& caller_work) {
  DftDescriptor* top = const_cast<DftDescriptor*>(d);
  const DftPlane plane = packed_plane_of<T>(d, in, out, 0);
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
    return shared(packed.pair_count(), packed.pair_bytes(),
                  [&](std::ptrdiff_t first, std::ptrdiff_t count, T* scratch, void* work) {
                    return packed.pairs(first, count, scratch, work);
                  });
  };
  const auto real_columns = [&] {
    const DftScratch column(packed.column_bytes());
    if (column.failed()) return dft_no_memory;
    return packed.real_columns(reinterpret_cast<T*>(column.get()), caller_work.work());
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

// Whether a transform of two dimensions runs as a plane of complex spectrum: out of place, or in
// the standard layout in place.
template <class T>
bool runs_as_plane(const RealJob<T>& job) {
  return job.rank == 2 && job.d->storage_conjugate_even == dft_interleaved && !job.other_in_place;
}

// Transform t as a plane, the direction's input first.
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

// Whether a transform of three or more dimensions runs by planes and slices: complex spectra, out
// of place or in the standard layout in place.
template <class T>
bool runs_as_volume(const RealJob<T>& job) {
  return job.rank >= 3 && job.d->storage_conjugate_even == dft_interleaved && !job.other_in_place;
}

// The complex passes over a spectrum side.
template <class T>
DftLayout layout_over(const RealJob<T>& job, const Side& side) {
  DftLayout layout = job.layout;
  for (int k = 0; k < job.rank; ++k) {
    layout.dimensions[k].stride_in = layout.dimensions[k].stride_out = side.steps[k];
  }
  return layout;
}

// Visits the planes of dimensions 0 and 1 whose index of the last dimension lies in
// [first, first + count): visit(real offset, spectrum offset) in items of each side.
template <class T, class Visit>
DftStatus each_plane(const RealJob<T>& job, const Side& real, const Side& spectrum,
                     std::ptrdiff_t first, std::ptrdiff_t count, const Visit& visit) {
  const int last = job.rank - 1;
  std::ptrdiff_t planes = count;
  for (int k = 2; k < last; ++k) planes *= job.n[k];
  for (std::ptrdiff_t p = 0; p < planes; ++p) {
    std::ptrdiff_t index = p;
    std::ptrdiff_t real_at = 0;
    std::ptrdiff_t spectrum_at = 0;
    for (int k = 2; k <= last; ++k) {
      const std::ptrdiff_t extent = k == last ? count : job.n[k];
      const std::ptrdiff_t i = index % extent + (k == last ? first : 0);
      index /= extent;
      real_at += i * real.steps[k];
      spectrum_at += i * spectrum.steps[k];
    }
    if (const DftStatus status = visit(real_at, spectrum_at); status != dft_ok) return status;
  }
  return dft_ok;
}

// Copies the spectrum rows whose index of dimension `split` lies in [first, first + count).
template <class T>
void copy_slab(const RealJob<T>& job, const Side& from, const Side& to, int split,
               std::ptrdiff_t first, std::ptrdiff_t count) {
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  DftStridedCopy* copy = zor_dft_copy_of<T>(job.spectrum_item);
  const std::ptrdiff_t rows = job.vectors / job.n[split] * count;
  for (std::ptrdiff_t v = 0; v < rows; ++v) {
    std::ptrdiff_t index = v;
    std::ptrdiff_t from_at = 0;
    std::ptrdiff_t to_at = 0;
    for (int k = 1; k < job.rank; ++k) {
      const std::ptrdiff_t extent = k == split ? count : job.n[k];
      const std::ptrdiff_t i = index % extent + (k == split ? first : 0);
      index /= extent;
      from_at += i * from.steps[k];
      to_at += i * to.steps[k];
    }
    copy(job.half, from.base + from_at * item, from.steps[0], to.base + to_at * item, to.steps[0]);
  }
}

// One transform of three or more dimensions on teams of at most `threads`. Forward: the planes of
// dimensions 0 and 1 shared by the last dimension, every further dimension but the last shared
// by the last, the last shared by the one before. Backward: the last dimension first, from the
// input into a dense copy of the spectrum unless the data lies in the standard layout in place,
// then the others in increasing order, then the planes into the output.
template <class T>
DftStatus volume(const RealJob<T>& job, std::ptrdiff_t t, int threads, DftThreadWork& caller_work) {
  DftDescriptor* d = const_cast<DftDescriptor*>(job.d);
  const int last = job.rank - 1;
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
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
  const DftLayout layout = layout_over(job, spectrum);
  const auto slice = [&](int k, int split) {
    DftKernel1D* kernel = complex_kernel_of<T>(layout.dimensions[k].descriptor, job.forward);
    return zor_dft_team_pass(d, std::min<std::ptrdiff_t>(threads, job.n[split]), job.n[split], 1,
                             caller_work,
                             [&](std::ptrdiff_t first, std::ptrdiff_t count, DftThreadWork& work) {
                               if (k == last && dense)
                                 copy_slab(job, user, spectrum, split, first, count);
                               return zor_dft_dimension_share<T, true>(
                                   layout, spectrum.base + first * spectrum.steps[split] * item,
                                   count, k, kernel, work.work());
                             });
  };
  const auto planes = [&] {
    return zor_dft_team_pass(
        d, std::min<std::ptrdiff_t>(threads, job.n[last]), job.n[last], 1, caller_work,
        [&](std::ptrdiff_t first, std::ptrdiff_t count, DftThreadWork& work) {
          const DftRealPlane<T> probe(plane_of(job, t), d, job.forward);
          const DftScratch scratch(probe.scratch_bytes());
          if (!scratch.get()) return dft_no_memory;
          T* rows = reinterpret_cast<T*>(scratch.get());
          const bool temporary_rows = !job.forward && probe.needs_temporary();
          const std::size_t temporary_bytes =
              temporary_rows ? size_product(probe.rows(), probe.columns(), 2 * sizeof(T)) : 0;
          const DftScratch temporary(temporary_bytes);
          if (temporary.failed()) return dft_no_memory;
          if (temporary_rows) std::memset(temporary.get(), 0, temporary_bytes);
          return each_plane(
              job, real, spectrum, first, count,
              [&](std::ptrdiff_t real_at, std::ptrdiff_t spectrum_at) {
                std::byte* reals = real.base + real_at * std::ptrdiff_t{sizeof(T)};
                std::byte* values = spectrum.base + spectrum_at * item;
                const DftPlane plane{job.forward ? reals : values,
                                     job.forward ? values : reals,
                                     {job.forward ? real.steps[0] : spectrum.steps[0],
                                      job.forward ? real.steps[1] : spectrum.steps[1]},
                                     {job.forward ? spectrum.steps[0] : real.steps[0],
                                      job.forward ? spectrum.steps[1] : real.steps[1]}};
                return job.forward ? zor_dft_real_plane_forward<T>(plane, d, rows, work.work())
                                   : zor_dft_real_plane_backward<T>(
                                         plane, d, rows, reinterpret_cast<T*>(temporary.get()),
                                         work.work());
              });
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

template <class T>
DftStatus serial(RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& work);

// One in-place forward of three or more dimensions read whole into `buffer`, a dense copy of its
// spectrum, before any of its output is written: the planes into the buffer, the dimensions
// between in place there, then the last dimension from the buffer into the caller's array.
template <class T>
DftStatus volume_through(const RealJob<T>& job, std::ptrdiff_t t, std::byte* buffer,
                         DftThreadWork& work) {
  DftDescriptor* d = const_cast<DftDescriptor*>(job.d);
  const int last = job.rank - 1;
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  const Side real = real_of(job, t);
  const Side user = spectrum_of<T>(job, t, nullptr);
  const Side dense = spectrum_of<T>(job, t, buffer);
  const DftScratch scratch(DftRealPlane<T>(plane_of(job, t), d, true).scratch_bytes());
  if (!scratch.get()) return dft_no_memory;
  DftStatus status = each_plane(
      job, real, dense, 0, job.n[last], [&](std::ptrdiff_t real_at, std::ptrdiff_t dense_at) {
        const DftPlane rows{real.base + real_at * std::ptrdiff_t{sizeof(T)},
                            dense.base + dense_at * item,
                            {real.steps[0], real.steps[1]},
                            {1, dense.steps[1]}};
        return zor_dft_real_plane_forward<T>(rows, d, reinterpret_cast<T*>(scratch.get()),
                                             work.work());
      });
  const DftLayout layout = layout_over(job, dense);
  for (int k = 2; k < last && status == dft_ok; ++k) {
    DftKernel1D* kernel = complex_kernel_of<T>(layout.dimensions[k].descriptor, true);
    status =
        zor_dft_dimension_share<T, true>(layout, dense.base, job.n[last], k, kernel, work.work());
  }
  if (status != dft_ok) return status;
  DftDescriptor* dimension = layout.dimensions[last].descriptor;
  DftKernel1D* kernel = complex_kernel_of<T>(dimension, true);
  // The vectors of the last dimension start in the rows of dimensions 0 to last - 1.
  const std::ptrdiff_t rows = job.vectors / job.n[last];
  for (std::ptrdiff_t v = 0; v < rows && status == dft_ok; ++v) {
    std::ptrdiff_t index = v;
    std::ptrdiff_t dense_at = 0;
    std::ptrdiff_t user_at = 0;
    for (int k = 1; k < last; ++k) {
      const std::ptrdiff_t i = index % job.n[k];
      index /= job.n[k];
      dense_at += i * dense.steps[k];
      user_at += i * user.steps[k];
    }
    if (job.n[last] == 1) {
      dft_movers->of(job.spectrum_item)(dense.base + dense_at * item, user.base + user_at * item,
                                        {job.half, 1, 1, 0, user.steps[0], 0});
      continue;
    }
    status = zor_dft_strided_batch<T>({dense.base + dense_at * item, dense.steps[last], 1},
                                      {user.base + user_at * item, user.steps[last], user.steps[0]},
                                      kernel, dimension, job.half, user.steps[0] == 1 ? 3 : 2,
                                      work.work());
  }
  return status;
}

// Transforms first to last of an in-place forward from a padded copy of all their inputs, taken
// before any output is written: rows of 2 (n/2 + 1) reals, the further dimensions dense.
template <class T>
DftStatus staged_forward(const RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last,
                         DftThreadWork& work) {
  const std::ptrdiff_t row = 2 * (job.n[0] / 2 + 1);
  const std::ptrdiff_t span = row * job.vectors;
  const DftScratch staging(size_product(span, last - first, sizeof(T)));
  if (staging.failed()) return dft_no_memory;
  RealJob<T> from = job;
  from.real = {staging.get(), {}, span};
  std::ptrdiff_t step = 1;
  for (int k = 0; k < job.rank; ++k) {
    from.real.steps[k] = step;
    step *= k == 0 ? row : job.n[k];
  }
  from.spectrum.base +=
      first * job.spectrum.distance * static_cast<std::ptrdiff_t>(job.spectrum_item);
  from.count = last - first;
  from.other_in_place = false;
  DftMover* mover = dft_movers->of(sizeof(T));
  constexpr auto real_item = std::ptrdiff_t{sizeof(T)};
  for (std::ptrdiff_t t = first; t < last; ++t) {
    for (std::ptrdiff_t v = 0; v < job.vectors; ++v) {
      std::ptrdiff_t user_at, staged_at, unused;
      job.place(v, job.spectrum, user_at, unused);
      from.place(v, job.spectrum, staged_at, unused);
      mover(job.real.base + (t * job.real.distance + user_at) * real_item,
            from.real.base + ((t - first) * span + staged_at) * real_item,
            {job.n[0], 1, job.real.steps[0], 0, 1, 0});
    }
  }
  return serial(from, 0, last - first, work);
}

// Whether in place the output of transform `first` may reach the input of a later one: the next
// input starts before the next output, an output spans more bytes than the inputs lie apart, or
// the transforms interleave (forward only those of one dimension).
template <class T>
bool outputs_reach_inputs(const RealJob<T>& job, std::ptrdiff_t first) {
  const Side& in = job.forward ? job.real : job.spectrum;
  const Side& out = job.forward ? job.spectrum : job.real;
  const auto spectrum_item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  const std::ptrdiff_t in_item = job.forward ? std::ptrdiff_t{sizeof(T)} : spectrum_item;
  const std::ptrdiff_t out_item = job.forward ? spectrum_item : std::ptrdiff_t{sizeof(T)};
  if ((job.rank == 1 || !job.forward) && (in.distance == 1 || out.distance == 1)) return true;
  const std::byte* next_in = in.base + (first + 1) * in.distance * in_item;
  const std::byte* next_out = out.base + (first + 1) * out.distance * out_item;
  return reinterpret_cast<std::uintptr_t>(next_in) < reinterpret_cast<std::uintptr_t>(next_out) ||
         out.distance * out_item > in.distance * in_item;
}

// Transforms first to last of an in-place forward in a layout other than the standard one. When
// outputs may reach later inputs, every input is copied out before the first transform;
// otherwise each transform is read whole into a buffer before its output is written.
template <class T>
DftStatus forward_in_place(const RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last,
                           DftThreadWork& work) {
  if (last <= first) return dft_ok;
  if (last - first > 1 && outputs_reach_inputs(job, first)) {
    return staged_forward(job, first, last, work);
  }
  if (job.rank == 1) {
    RealJob<T> rows = job;
    rows.through_row = true;
    for (std::ptrdiff_t t = first; t < last; ++t) {
      const DftStatus status = real_rows<T>(rows, t, spectrum_of<T>(job, t, nullptr), 0, 1, work);
      if (status != dft_ok) return status;
    }
    return dft_ok;
  }
  const DftScratch buffer(size_product(job.half, job.vectors, job.spectrum_item));
  if (buffer.failed()) return dft_no_memory;
  for (std::ptrdiff_t t = first; t < last; ++t) {
    const DftStatus status = job.rank == 2
                                 ? zor_dft_real_plane_forward_through<T>(
                                       plane_of(job, t), const_cast<DftDescriptor*>(job.d),
                                       reinterpret_cast<T*>(buffer.get()), work.work())
                                 : volume_through(job, t, buffer.get(), work);
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

// The same backward: each transform's spectrum is copied into a dense buffer, from which the
// transform runs as out of the caller's standard layout into the output; when outputs may reach
// later inputs, all of them are copied before the first transform.
template <class T>
DftStatus backward_in_place(RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last,
                            DftThreadWork& work) {
  if (last <= first) return dft_ok;
  const bool all_first = last - first > 1 && outputs_reach_inputs(job, first);
  const std::size_t bytes = size_product(job.half, job.vectors, job.spectrum_item);
  const DftScratch staging(size_product(bytes, all_first ? last - first : 1));
  if (staging.failed()) return dft_no_memory;
  const auto dense = [&](std::ptrdiff_t t) {
    return spectrum_of<T>(job, t, staging.get() + (all_first ? t - first : 0) * bytes);
  };
  if (all_first) {
    for (std::ptrdiff_t t = first; t < last; ++t) stage<T>(job, t, dense(t), {0, 1});
  }
  for (std::ptrdiff_t t = first; t < last; ++t) {
    if (!all_first) stage<T>(job, t, dense(t), {0, 1});
    RealJob<T> from = job;
    from.real = real_of(job, t);
    from.spectrum = dense(t);
    from.count = 1;
    from.other_in_place = false;
    if (const DftStatus status = serial(from, 0, 1, work); status != dft_ok) return status;
  }
  return dft_ok;
}

// Whether a batch of one dimension lies interleaved element by element, input and output
// distance 1: it runs side by side in lanes. In place only a spectrum packed in reals does, on
// the input's strides; interleaved pairs are staged.
template <class T>
bool runs_in_lanes(const RealJob<T>& job) {
  if (job.rank != 1 || job.n[0] == 1) return false;
  const Side& in = job.forward ? job.real : job.spectrum;
  const Side& out = job.forward ? job.spectrum : job.real;
  if (job.d->placement == dft_in_place) {
    return job.d->storage_conjugate_even != dft_interleaved && in.distance == 1;
  }
  return in.distance == 1 && out.distance == 1;
}

// Transforms first to last of an interleaved batch: groups of adjacent transforms are moved into
// lanes of n + 2 reals, each lane is transformed in place there, and the group is moved back. A
// whole group is written back only when all its lanes succeeded; the last, shorter group always
// is. Either way the first failing lane's status is returned.
template <class T>
DftStatus lanes(const RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last,
                DftThreadWork& work) {
  constexpr std::ptrdiff_t group = sizeof(T) == 8 ? 8 : 16;
  DftDescriptor* d = const_cast<DftDescriptor*>(job.d);
  const std::ptrdiff_t n = job.n[0];
  // A lane holds the pairs of n reals and the two reals that the kernels' rows may use beyond
  // them, an even count.
  const std::ptrdiff_t lane = n + 4 + n % 2;
  const DftScratch scratch(size_product(lane, std::min(group, last - first), sizeof(T)));
  if (scratch.failed()) return dft_no_memory;
  T* lanes = reinterpret_cast<T*>(scratch.get());
  const bool in_place = d->placement == dft_in_place;
  const Side& in = job.forward ? job.real : job.spectrum;
  const Side& out = in_place ? in : job.forward ? job.spectrum : job.real;
  const auto real_item = std::ptrdiff_t{sizeof(T)};
  const auto spectrum_item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  const std::ptrdiff_t in_item = job.forward ? real_item : spectrum_item;
  const std::ptrdiff_t out_item = in_place ? in_item : job.forward ? spectrum_item : real_item;
  // Items of a lane, and the values that each transform reads and writes.
  const std::ptrdiff_t in_lane = lane * real_item / in_item;
  const std::ptrdiff_t out_lane = lane * real_item / out_item;
  const std::ptrdiff_t reads = job.forward ? n : job.half;
  const std::ptrdiff_t writes = job.forward ? job.half : n;
  DftMover* in_mover = dft_movers->of(static_cast<std::size_t>(in_item));
  DftMover* out_mover = dft_movers->of(static_cast<std::size_t>(out_item));
  for (std::ptrdiff_t v = first; v < last; v += group) {
    const std::ptrdiff_t width = std::min(group, last - v);
    in_mover(in.base + v * in_item, lanes, {reads, width, in.steps[0], 1, 1, in_lane});
    DftStatus status = dft_ok;
    for (std::ptrdiff_t l = 0; l < width; ++l) {
      T* row = lanes + l * lane;
      // A CCS row of odd n owns one real more than the kernel writes.
      if (job.forward) std::fill(row + n, row + job.spectrum_reals, T{0});
      const DftStatus result = job.kernel(row, row, d, work.work());
      if (status == dft_ok) status = result;
    }
    if (status != dft_ok && width == group) return status;
    out_mover(lanes, out.base + v * out_item, {writes, width, 1, out_lane, out.steps[0], 1});
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

// Transforms first to last on the calling thread.
template <class T>
DftStatus serial(RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& work) {
  if (runs_in_lanes(job)) return lanes(job, first, last, work);
  if (job.other_in_place) {
    return job.forward ? forward_in_place(job, first, last, work)
                       : backward_in_place(job, first, last, work);
  }
  if (runs_as_volume(job)) {
    for (std::ptrdiff_t t = first; t < last; ++t) {
      if (const DftStatus status = volume(job, t, 1, work); status != dft_ok) return status;
    }
    return dft_ok;
  }
  if (runs_as_plane(job)) {
    DftRealRank2Fn* plane = plane_function<T>(job.d, job.forward);
    for (std::ptrdiff_t t = first; t < last; ++t) {
      const DftStatus status =
          plane(plane_of(job, t), const_cast<DftDescriptor*>(job.d), work.work());
      if (status != dft_ok) return status;
    }
    return dft_ok;
  }
  for (std::ptrdiff_t t = first; t < last; ++t) {
    Steps<T> steps{job, t, spectrum_of<T>(job, t, nullptr)};
    for (int step = 0; step < job.rank; ++step) {
      if (const DftStatus status = steps.run(step, {0, 1}, work); status != dft_ok) return status;
    }
  }
  return dft_ok;
}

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
      status.note(w ? real_rows<T>(job, t, spectrum, mine.first, mine.first + mine.count, *w)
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
        return plane.inner_columns(first, count, caller ? scratch_of(own) : scratch_of(block),
                                   work.work());
      });
  if (status == dft_ok) status = plane.edge_columns(scratch_of(own), caller_work.work());
  if (status != dft_ok || d->length == 1) return status;
  return zor_dft_team_pass(d, requested, plane.rows(), 1, caller_work,
                           [&](std::ptrdiff_t first, std::ptrdiff_t count, DftThreadWork& work) {
                             const bool caller = &work == &caller_work;
                             const DftScratch block(caller ? 0 : scratch_bytes);
                             if (!caller && !block.get()) return dft_no_memory;
                             return plane.backward_rows(
                                 first, count, caller ? scratch_of(own) : scratch_of(block),
                                 work.work());
                           });
}

// One transform with the whole team: planes of one team and a barrier, or a team per step.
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
  if (d->storage_conjugate_even != dft_interleaved && d->working_rank == 2) {
    // Packed planes: one is divided among teams; several are shared out whole.
    if (d->transforms == 1 && d->threads > 1) {
      return divided_packed_plane<T>(d, Forward, a1, out, work);
    }
    return each_share(d, d->transforms, work,
                      [&](std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& own) {
                        return packed_planes<T>(d, Forward, a1, out, first, last, own);
                      });
  }
  RealJob<T> job = job_of<T>(d, Forward, a1, out);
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
