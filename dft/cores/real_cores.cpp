// The cores of the real transforms, for every variant: each thread's transforms of a call, and
// the real pass over rows that the threaded forward of a plane shares out.
#include <algorithm>
#include <cstring>

#include "dft/compute/real_job.h"
#include "dft/copy/movers.h"
#include "dft/copy/strided.h"
#include "dft/cores/kernels.h"
#include "dft/cores/real_kernels.h"
#include "dft/cores/slices.h"
#include "dft/cores/strided_batch.h"
#include "dft/interface/allocation.h"
#include "service/alignment.h"
#include "service/memory.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using namespace real;

// The copy of precision T's reals, or of its spectrum items of `item_bytes`: complex values or
// reals.
template <class T>
DftStridedCopy* copy_of(std::size_t item_bytes) {
  if constexpr (sizeof(T) == 8) {
    return item_bytes == 16 ? zor_dft_copy_strided<DftCopyKind::z>
                            : zor_dft_copy_strided<DftCopyKind::d>;
  } else {
    return item_bytes == 8 ? zor_dft_copy_strided<DftCopyKind::c>
                           : zor_dft_copy_strided<DftCopyKind::s>;
  }
}

// Copies the caller's spectrum of transform t into the staging buffer, a share of the
// dimension-0 rows at a time.
template <class T>
void stage(const RealJob<T>& job, std::ptrdiff_t t, const Side& buffer, DftPassShare share) {
  const Side user = spectrum_of<T>(job, t, nullptr);
  DftStridedCopy* copy = copy_of<T>(job.spectrum_item);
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
  DftStridedCopy* real_copy = copy_of<T>(sizeof(T));
  DftStridedCopy* spectrum_copy = copy_of<T>(job.spectrum_item);
  DftLinesForWriting* lines_for_writing = dft_movers.lines_for_writing;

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
  return zor_dft_core_pass<T>(layout, job.forward, k, side, side, 1, share, work);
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
    status = zor_dft_dimension_slice<T>(layout, dense.base, job.n[last], k, kernel, work.work());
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
      dft_movers.of(job.spectrum_item)(dense.base + dense_at * item, user.base + user_at * item,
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
  DftMover* mover = dft_movers.of(sizeof(T));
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
  DftMover* in_mover = dft_movers.of(static_cast<std::size_t>(in_item));
  DftMover* out_mover = dft_movers.of(static_cast<std::size_t>(out_item));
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
  // Planes packed in reals take every layout and placement.
  const bool packed_plane = job.rank == 2 && job.d->storage_conjugate_even != dft_interleaved;
  if (packed_plane || runs_as_plane(job)) {
    DftRealRank2Fn* plane = plane_function<T>(job.d, job.forward);
    for (std::ptrdiff_t t = first; t < last; ++t) {
      const DftStatus status = plane(packed_plane ? packed_plane_of(job, t) : plane_of(job, t),
                                     const_cast<DftDescriptor*>(job.d), work.work());
      if (status != dft_ok) return status;
    }
    return dft_ok;
  }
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
  for (std::ptrdiff_t t = first; t < last; ++t) {
    Steps<T> steps{job, t, spectrum_of<T>(job, t, nullptr)};
    for (int step = 0; step < job.rank; ++step) {
      if (const DftStatus status = steps.run(step, {0, 1}, work); status != dft_ok) return status;
    }
  }
  return dft_ok;
}

// Copies the spectrum rows whose index of dimension `split` lies in [first, first + count).
template <class T>
void copy_slab(const RealJob<T>& job, const Side& from, const Side& to, int split,
               std::ptrdiff_t first, std::ptrdiff_t count) {
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  DftMover* mover = dft_movers.of(job.spectrum_item);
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
    mover(from.base + from_at * item, to.base + to_at * item,
          {job.half, 1, from.steps[0], 0, to.steps[0], 0});
  }
}

}  // namespace

// The job holds the direction, the placement and the spectrum; each combination has an entry of
// its own, which its drivers call.
template <class T, bool Forward, bool InPlace, bool Packed>
DftStatus zor_dft_real_core(RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last,
                            DftThreadWork& work) {
  return serial(job, first, last, work);
}

template <class T>
DftStatus zor_dft_real_rows(const RealJob<T>& job, std::ptrdiff_t t, const Side& spectrum,
                            std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& work) {
  return real_rows<T>(job, t, spectrum, first, last, work);
}

template <class T, bool Forward>
DftStatus zor_dft_3d_slice(const RealJob<T>& job, const Side& user, const Side& spectrum, int k,
                           int split, std::ptrdiff_t first, std::ptrdiff_t count, void* work) {
  // The backward's last dimension reads the caller's spectrum into the dense copy first.
  if (!Forward && k == job.rank - 1 && spectrum.base != user.base) {
    copy_slab(job, user, spectrum, split, first, count);
  }
  const DftLayout layout = layout_over(job, spectrum);
  DftKernel1D* kernel = complex_kernel_of<T>(layout.dimensions[k].descriptor, Forward);
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  return zor_dft_dimension_slice<T>(layout, spectrum.base + first * spectrum.steps[split] * item,
                                    count, k, kernel, work);
}

template <class T, bool Forward>
DftStatus zor_dft_md_planes(const RealJob<T>& job, std::ptrdiff_t t, const Side& real,
                            const Side& spectrum, std::ptrdiff_t first, std::ptrdiff_t count,
                            void* work) {
  DftDescriptor* d = const_cast<DftDescriptor*>(job.d);
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  const DftRealPlane<T> probe(plane_of(job, t), d, Forward);
  const DftScratch scratch(probe.scratch_bytes());
  if (!scratch.get()) return dft_no_memory;
  T* rows = reinterpret_cast<T*>(scratch.get());
  const bool temporary_rows = !Forward && probe.needs_temporary();
  const std::size_t temporary_bytes =
      temporary_rows ? size_product(probe.rows(), probe.columns(), 2 * sizeof(T)) : 0;
  const DftScratch temporary(temporary_bytes);
  if (temporary.failed()) return dft_no_memory;
  if (temporary_rows) std::memset(temporary.get(), 0, temporary_bytes);
  return each_plane(
      job, real, spectrum, first, count, [&](std::ptrdiff_t real_at, std::ptrdiff_t spectrum_at) {
        std::byte* reals = real.base + real_at * std::ptrdiff_t{sizeof(T)};
        std::byte* values = spectrum.base + spectrum_at * item;
        const DftPlane plane{Forward ? reals : values,
                             Forward ? values : reals,
                             {Forward ? real.steps[0] : spectrum.steps[0],
                              Forward ? real.steps[1] : spectrum.steps[1]},
                             {Forward ? spectrum.steps[0] : real.steps[0],
                              Forward ? spectrum.steps[1] : real.steps[1]}};
        return Forward ? zor_dft_real_plane_forward<T>(plane, d, rows, work)
                       : zor_dft_real_plane_backward<T>(
                             plane, d, rows, reinterpret_cast<T*>(temporary.get()), work);
      });
}

#define ZOR_REAL_CORES_OF(T)                                         \
  template DftRealCore<T> zor_dft_real_core<T, true, false, false>;  \
  template DftRealCore<T> zor_dft_real_core<T, true, false, true>;   \
  template DftRealCore<T> zor_dft_real_core<T, true, true, false>;   \
  template DftRealCore<T> zor_dft_real_core<T, true, true, true>;    \
  template DftRealCore<T> zor_dft_real_core<T, false, false, false>; \
  template DftRealCore<T> zor_dft_real_core<T, false, false, true>;  \
  template DftRealCore<T> zor_dft_real_core<T, false, true, false>;  \
  template DftRealCore<T> zor_dft_real_core<T, false, true, true>;   \
  template DftRealRows<T> zor_dft_real_rows<T>;                      \
  template DftRealVolumeSlice<T> zor_dft_3d_slice<T, true>;          \
  template DftRealVolumeSlice<T> zor_dft_3d_slice<T, false>;         \
  template DftRealVolumePlanes<T> zor_dft_md_planes<T, true>;        \
  template DftRealVolumePlanes<T> zor_dft_md_planes<T, false>;
ZOR_REAL_CORES_OF(float)
ZOR_REAL_CORES_OF(double)
#undef ZOR_REAL_CORES_OF

}  // namespace zor::dft::ZOR_VARIANT
