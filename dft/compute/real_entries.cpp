// The compute entries of real descriptors. The first dimension turns n reals into n/2 + 1
// complex values (or a packed row) through the real kernels; every further dimension transforms
// that half spectrum as complex values through the complex core's passes. The backward direction
// runs the same steps in the reverse order.
//
// Each dimension-0 vector is read whole before its result is written, so the rows of a transform
// may share their memory when a spectrum row starts where its real row starts: the standard
// padded layout. Any other in-place layout of several dimensions, and every out-of-place backward
// one, is staged through a dense buffer of the transform's half spectrum.
#include <algorithm>
#include <atomic>
#include <optional>

#include "dft/compute/core.h"
#include "dft/compute/real_commit.h"
#include "dft/copy/movers.h"
#include "dft/cores/real_kernels.h"
#include "dft/interface/allocation.h"
#include "service/alignment.h"
#include "service/memory.h"
#include "service/teams.h"
#include "service/threads.h"

namespace zor::dft {
namespace {

// Keeps the first failure of a team.
class FirstStatus {
 public:
  void note(DftStatus status) {
    int expected = dft_ok;
    if (status != dft_ok) status_.compare_exchange_strong(expected, status);
  }
  DftStatus get() const { return static_cast<DftStatus>(status_.load()); }

 private:
  std::atomic<int> status_{dft_ok};
};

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
  bool staged;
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

// A length-1 dimension of step 0 has one element: the copies get step 1 for it.
std::ptrdiff_t step_of(std::ptrdiff_t n, std::int32_t step) { return n == 1 ? 1 : step; }

template <class T>
DftKernel1D* real_kernel_of(const DftDescriptor* d, bool forward) {
  if constexpr (sizeof(T) == 8) {
    return forward ? d->kernel1d_fwd_d : d->kernel1d_bwd_d;
  } else {
    return forward ? d->kernel1d_fwd_s : d->kernel1d_bwd_s;
  }
}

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
    job.spectrum.steps[k] = step_of(job.n[k], forward ? r.step_out : r.step_in);
  }
  job.real.distance = forward ? d->distance_in : d->distance_out;
  job.spectrum.distance = forward ? d->distance_out : d->distance_in;
  job.staged = job.rank > 1 && (in_place ? !standard_in_place(d, forward) : !forward);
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

// Copies the caller's spectrum of transform t into the staging buffer, or back, a share of the
// dimension-0 rows at a time.
template <class T>
void stage(const RealJob<T>& job, std::ptrdiff_t t, const Side& buffer, bool into_buffer,
           DftShare share) {
  const Side user = spectrum_of<T>(job, t, nullptr);
  DftMover* mover = dft_movers->of(job.spectrum_item);
  const std::ptrdiff_t first = job.vectors * share.part / share.parts;
  const std::ptrdiff_t last = job.vectors * (share.part + 1) / share.parts;
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  for (std::ptrdiff_t v = first; v < last; ++v) {
    std::ptrdiff_t real_at, user_at, buffer_at;
    job.place(v, user, real_at, user_at);
    job.place(v, buffer, real_at, buffer_at);
    std::byte* at_user = user.base + user_at * item;
    std::byte* at_buffer = buffer.base + buffer_at * item;
    if (into_buffer) {
      mover(at_user, at_buffer, {job.half, 1, user.steps[0], 0, 1, 0});
    } else {
      mover(at_buffer, at_user, {job.half, 1, 1, 0, user.steps[0], 0});
    }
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

// The real pass over a share of the dimension-0 vectors of transform t.
template <class T>
DftStatus real_pass(const RealJob<T>& job, std::ptrdiff_t t, const Side& spectrum, DftShare share,
                    DftThreadWork& work) {
  DftDescriptor* d = const_cast<DftDescriptor*>(job.d);
  const std::ptrdiff_t n = job.n[0];
  std::byte* real_base = job.real.base + t * job.real.distance * std::ptrdiff_t{sizeof(T)};
  const auto item = static_cast<std::ptrdiff_t>(job.spectrum_item);
  const bool unit_real = job.real.steps[0] == 1;
  const bool unit_spectrum = spectrum.steps[0] == 1;
  // The backward kernel of several dimensions out of place reads perm rather than pairs.
  const bool perm_rows =
      !job.forward && job.rank >= 2 && d->placement == dft_not_in_place && spectrum_in_pairs(d);
  std::byte* row_bytes = nullptr;
  if (!unit_real || !unit_spectrum || perm_rows) {
    row_bytes = work.rows(size_product(job.spectrum_reals + 2, sizeof(T)));
    if (!row_bytes) return dft_no_memory;
  }
  T* row = reinterpret_cast<T*>(row_bytes);
  DftMover* real_mover = dft_movers->of(sizeof(T));
  DftMover* spectrum_mover = dft_movers->of(job.spectrum_item);

  const std::ptrdiff_t first = job.vectors * share.part / share.parts;
  const std::ptrdiff_t last = job.vectors * (share.part + 1) / share.parts;
  for (std::ptrdiff_t v = first; v < last; ++v) {
    std::ptrdiff_t real_at, spectrum_at;
    job.place(v, spectrum, real_at, spectrum_at);
    T* reals = reinterpret_cast<T*>(real_base + real_at * std::ptrdiff_t{sizeof(T)});
    std::byte* values = spectrum.base + spectrum_at * item;
    DftStatus status;
    if (job.forward) {
      if (unit_real && unit_spectrum) {
        status = job.kernel(reals, values, d, work.work());
      } else {
        real_mover(reals, row, {n, 1, job.real.steps[0], 0, 1, 0});
        // A CCS row of odd n owns one real more than the kernel writes.
        std::fill(row + n, row + job.spectrum_reals, T{0});
        status = job.kernel(row, row, d, work.work());
        spectrum_mover(row, values, {job.half, 1, 1, 0, spectrum.steps[0], 0});
      }
    } else {
      const T* from = reinterpret_cast<const T*>(values);
      if (!unit_spectrum || perm_rows) {
        spectrum_mover(values, row, {job.half, 1, spectrum.steps[0], 0, 1, 0});
        if (perm_rows) pairs_to_perm(row, n);
        from = row;
      }
      if (unit_real) {
        status = job.kernel(from, reals, d, work.work());
      } else {
        // The result goes through the row, so that the input rows stay as they were.
        if (from != row) spectrum_mover(values, row, {job.half, 1, 1, 0, 1, 0});
        status = job.kernel(row, row, d, work.work());
        if (status == dft_ok) real_mover(row, reals, {n, 1, 1, 0, job.real.steps[0], 0});
      }
    }
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

// One complex pass over dimension k >= 1 of the spectrum, or a share of its vectors.
template <class T>
DftStatus complex_pass(RealJob<T>& job, int k, const Side& spectrum, DftShare share,
                       DftThreadWork& work) {
  DftLayout layout = job.layout;
  for (int j = 0; j < job.rank; ++j) {
    layout.dimensions[j].stride_in = layout.dimensions[j].stride_out = spectrum.steps[j];
  }
  const DftSide side{spectrum.base, nullptr};
  return zor_dft_core_pass<T>(layout, job.forward, k, side, side, 1, share, work);
}

// The steps of one transform in their order: the real pass is step 0 forward and the last
// backward; staging copies come first backward and last forward.
template <class T>
struct Steps {
  RealJob<T>& job;
  std::ptrdiff_t t;
  Side spectrum;
  bool staged;

  int count() const { return job.rank + (staged ? 1 : 0); }

  DftStatus run(int step, DftShare share, DftThreadWork& work) {
    const int complex_passes = job.rank - 1;
    if (job.forward) {
      if (step == 0) return real_pass<T>(job, t, spectrum, share, work);
      if (step <= complex_passes) return passes(step, share, work);
      stage<T>(job, t, spectrum, false, share);
      return dft_ok;
    }
    if (staged) {
      if (step == 0) {
        stage<T>(job, t, spectrum, true, share);
        return dft_ok;
      }
      --step;
    }
    if (step < complex_passes) return passes(job.rank - 1 - step, share, work);
    return real_pass<T>(job, t, spectrum, share, work);
  }

  DftStatus passes(int k, DftShare share, DftThreadWork& work) {
    if (job.n[k] == 1) return dft_ok;
    return complex_pass<T>(job, k, spectrum, share, work);
  }
};

class Staging {
 public:
  explicit Staging(std::size_t bytes) : bytes_(bytes) {
    if (bytes) block_ = dft_allocator().scratch_allocate(bytes, 4096, 0);
  }
  ~Staging() {
    if (block_) dft_allocator().scratch_release(block_);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  bool ready() const { return bytes_ == 0 || block_; }
  std::byte* get() const { return static_cast<std::byte*>(block_); }

 private:
  std::size_t bytes_;
  void* block_ = nullptr;
};

template <class T>
std::size_t staging_bytes(const RealJob<T>& job) {
  if (!job.staged) return 0;
  return size_product(job.half, job.vectors, job.spectrum_item);
}

// Transforms first to last on the calling thread.
template <class T>
DftStatus serial(RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& work) {
  Staging staging(staging_bytes(job));
  if (!staging.ready()) return dft_no_memory;
  for (std::ptrdiff_t t = first; t < last; ++t) {
    Steps<T> steps{job, t, spectrum_of<T>(job, t, staging.get()), job.staged};
    for (int step = 0; step < steps.count(); ++step) {
      if (const DftStatus status = steps.run(step, {0, 1}, work); status != dft_ok) return status;
    }
  }
  return dft_ok;
}

// One transform, each step divided among a team; the steps follow one another.
template <class T>
DftStatus divided(RealJob<T>& job, std::ptrdiff_t t, DftThreadWork& caller_work) {
  Staging staging(staging_bytes(job));
  if (!staging.ready()) return dft_no_memory;
  Steps<T> steps{job, t, spectrum_of<T>(job, t, staging.get()), job.staged};
  for (int step = 0; step < steps.count(); ++step) {
    FirstStatus status;
    ttl_parallel_team(job.d->threads, [&](int thread, int team_size) {
      std::optional<DftThreadWork> own;
      if (thread != 0) own.emplace(job.d->work_size, nullptr);
      DftThreadWork& work = thread == 0 ? caller_work : *own;
      if (!work.ready()) {
        status.note(dft_no_memory);
        return 0;
      }
      status.note(steps.run(step, {thread, team_size}, work));
      return 0;
    });
    if (status.get() != dft_ok) return status.get();
  }
  return dft_ok;
}

template <class T>
DftStatus threaded(RealJob<T>& job, DftThreadWork& caller_work) {
  const std::ptrdiff_t count = job.count;
  if (count == 1)
    return job.rank == 1 ? serial(job, 0, 1, caller_work) : divided(job, 0, caller_work);
  const int requested =
      std::min(zor_serv_domain_get_max_threads(ServThreadDomain::fft), job.d->threads);
  FirstStatus status;
  ttl_parallel_team(requested, [&](int thread, int team_size) {
    const std::ptrdiff_t first = count * thread / team_size;
    const std::ptrdiff_t last = count * (thread + 1) / team_size;
    if (first >= last) return 0;
    std::optional<DftThreadWork> own;
    if (thread != 0) own.emplace(job.d->work_size, nullptr);
    DftThreadWork& work = thread == 0 ? caller_work : *own;
    if (!work.ready()) {
      status.note(dft_no_memory);
      return 0;
    }
    RealJob<T> mine = job;
    status.note(serial(mine, first, last, work));
    return 0;
  });
  return status.get();
}

template <class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  // A count below 1 has nothing to transform.
  if (d->transforms < 1) return dft_ok;
  const bool in_place = d->placement == dft_in_place;
  void* out = in_place ? a1 : a2;
  DftThreadWork work(d->work_size, nullptr);
  if (!work.ready()) return dft_no_memory;
  // One transform of unit strides on one thread goes straight to its kernel.
  if (d->flags & dft_flag_single_thread_path) {
    const std::ptrdiff_t spectrum_item =
        d->storage_conjugate_even == dft_interleaved ? 2 * sizeof(T) : sizeof(T);
    const std::ptrdiff_t in_item = Forward ? std::ptrdiff_t{sizeof(T)} : spectrum_item;
    const std::ptrdiff_t out_item = Forward ? spectrum_item : std::ptrdiff_t{sizeof(T)};
    return real_kernel_of<T>(d, Forward)(static_cast<std::byte*>(a1) + d->offset_in * in_item,
                                         static_cast<std::byte*>(out) + d->offset_out * out_item, d,
                                         work.work());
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
