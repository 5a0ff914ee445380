// Size queries, inits and creates: one decision on the route of a length, which a size query runs
// on a scratch record to add up bytes and an init runs on the record to build its tables in the
// same order. Every table starts at a 64-byte boundary of the table area after the record.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "primitives/bluestein.h"
#include "primitives/dft.h"
#include "primitives/kernels.h"
#include "primitives/memory.h"
#include "primitives/planner.h"
#include "primitives/tables.h"
#include "primitives/vector.h"

namespace zor::primitives {

namespace {

// At these caps n complex values stay just under 2^30 bytes in either precision, so byte counts of
// that size fit 32 bits. Powers of two that have an FFT are held to pow2_order_limit instead.
template <class T>
struct Limits {
  static constexpr bool single = sizeof(T) == 4;
  // The longest length that is not a power of two, and the longest for the chirp convolution.
  static constexpr std::int32_t longest = single ? (1 << 27) - 1 : (1 << 26) - 1;
  // Half the other cap, because the convolution length is up to about twice as long again: in
  // single precision n = 2^26 - 1 needs 2^27 - 3 and gets L = 2^27.
  static constexpr std::int32_t longest_bluestein = single ? (1 << 26) - 1 : (1 << 25) - 1;
};

// Holds for 1 as well, and also for 0, which the entries refuse before they get here.
constexpr bool is_power_of_two(std::int32_t n) { return (n & (n - 1)) == 0; }

template <class T>
constexpr std::int64_t record_bytes = a64(sizeof(VrxDftSpec<T>));

// Byte counts of a size query, in 64 bits so that no sum wraps.
struct Counts {
  // The record with all its tables, the scratch that only an init needs, and the scratch of each
  // transform.
  std::int64_t spec;
  std::int64_t init;
  std::int64_t work;
};

// Whether the transforms of a convolution length have their route: the length-L record must not
// stand in with the direct transform itself.
template <class T>
bool convolution_route(const VrxKernels<T>& kernels, std::int32_t L) {
  // L = 256 asks for the FFT routines and L = 200 for the factor stages, the routes lay_out gives
  // the nested record. Without them the outer length falls back to the direct transform.
  return is_power_of_two(L) ? kernels.fft != nullptr : kernels.stages != nullptr;
}

// Clears the record and fills its header from the scaling flag.
template <class T>
VrxStatus begin_record(VrxDftSpec<T>* spec, VrxStorage storage, std::int32_t n, std::int32_t flag,
                       std::int32_t hint) {
  // Clearing comes first, since lay_out sets just the fields of the route it takes. The flags,
  // pointers and work_bytes of the other routes have to read as zero, and so does owns_block.
  vrx_fill_bytes(0, spec, sizeof *spec);
  spec->kind = kind_id<T>(storage);
  spec->length = n;
  spec->hint = hint;
  switch (flag) {
    case scale_none: return VrxStatus::ok;
    // One direction carries the whole factor 1/n, or both carry 1/sqrt(n); either way a forward
    // and an inverse transform together give the input back. For n = 16 that is 1/16 once or 1/4
    // twice.
    case scale_forward:
    case scale_inverse:
      (flag == scale_forward ? spec->fwd_scaled : spec->inv_scaled) = 1;
      spec->scale = T(1) / static_cast<T>(n);
      return VrxStatus::ok;
    case scale_both:
      spec->fwd_scaled = spec->inv_scaled = 1;
      spec->scale = static_cast<T>(1.0 / std::sqrt(static_cast<double>(n)));
      return VrxStatus::ok;
    default: return VrxStatus::bad_scale_flag;
  }
}

// Decides the route of the record's length and, with `build`, lays its tables out after it; the
// init buffer is then needed for every length above 16 that is not a power of two. Counts the
// bytes either way.
template <class T>
VrxStatus lay_out(VrxDftSpec<T>* spec, VrxStorage storage, std::int32_t flag, bool build,
                  std::byte* init_buffer, Counts& counts) {
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  const std::int32_t n = spec->length;
  const int kind = static_cast<int>(storage);
  // The table area begins right behind the record. This address need not be a multiple of 64, so
  // the table pointers below go through align64.
  auto* cursor = reinterpret_cast<std::byte*>(spec + 1);
  counts = {record_bytes<T>, 0, 0};

  // Such a length needs no tables and no scratch: the counts stay at the bare record, and
  // work_bytes stays at the zero from begin_record.
  if (has_codelets(kernels, storage, n)) return VrxStatus::ok;

  if (is_power_of_two(n) && kernels.fft) {
    const VrxFftRoutines<T>& fft = *kernels.fft;
    // The exponent of the power of two, 10 for n = 1024. If the variant has no FFT routines, a
    // power of two skips this block and goes on to the general routes.
    const std::int32_t order = std::countr_zero(static_cast<std::uint32_t>(n));
    if (order > kernels.pow2_order_limit) return VrxStatus::order_out_of_range;
    if (!build) {
      std::int32_t spec_bytes, init_bytes, work_bytes;
      const VrxStatus status =
          fft.get_size[kind](order, flag, spec->hint, &spec_bytes, &init_bytes, &work_bytes);
      if (status != VrxStatus::ok) return status;
      counts.spec += a64(spec_bytes);
      counts.init += a64(init_bytes);
      counts.work += a64(work_bytes);
      return VrxStatus::ok;
    }
    // The FFT's own init places its record at the cursor and sets fft_spec. The buffer size is
    // asked for afterwards because it is read from that record.
    spec->is_pow2 = 1;
    const VrxStatus status =
        fft.init[kind](&spec->fft_spec, order, flag, spec->hint, cursor, init_buffer);
    if (status != VrxStatus::ok) return status;
    return fft.get_buffer_size[kind](spec->fft_spec, &spec->work_bytes);
  }

  if (n > Limits<T>::longest) return VrxStatus::size_error;
  if (build && !init_buffer) return VrxStatus::null_pointer;
  // In a size query init_buffer is null and neither pointer is read; only the counts matter then.
  // In a build the master holds the n roots that the later tables are drawn from, and after_master
  // is the scratch left behind it.
  const T* master = reinterpret_cast<const T*>(align64(init_buffer));
  std::byte* const after_master = build ? vrx_dft_build_twiddles<T>(n, init_buffer) : nullptr;
  counts.init += vrx_size_master<T>(n);

  // An even real length is the complex transform of half of it, recombined.
  std::int32_t m = n;
  const bool real = storage == VrxStorage::real;
  if (real && n % 2 == 0) {
    // Two tables of equal size, one for each direction. They are laid down before the tables of
    // the half-length transform, and the cursor moves past each in turn.
    counts.spec += 2 * vrx_size_real_table<T>(n, kernels.extended_plans);
    if (build) {
      spec->recomb_fwd = reinterpret_cast<const T*>(align64(cursor));
      cursor = vrx_dft_build_real_coefficients(n, master, cursor);
      spec->recomb_inv = reinterpret_cast<const T*>(align64(cursor));
      cursor = vrx_dft_build_real_twiddles(n, master, cursor);
    }
    // From here on m is the length of the complex transform and n that of the master table. A real
    // length of 1000 goes on as m = 500, an odd one keeps m = n. Calls that read the master take
    // both.
    m = n / 2;
    if (has_codelets(kernels, VrxStorage::complex, m)) return VrxStatus::ok;
  }
  const bool odd_real = real && n % 2 == 1;

  // A factor plan takes every length that splits into small enough factors; the odd real ones
  // run on the layer's own real stages.
  VrxPlanRules rules =
      vrx_plan_rules<T>(kernels.extended_plans, kernels.radix_matrix, storage, odd_real);
  rules.interleaved =
      kernels.stages && kernels.stages->interleaved && storage != VrxStorage::split && !odd_real;
  // The preset factors are tried first, and the search runs only if they are ruled out or do not
  // apply. Whichever succeeds has put its factors into the record, scratch or real, for the calls
  // below.
  if (m > vrx_codelet_lengths && !is_power_of_two(m) && (kernels.stages || odd_real) &&
      ((rules.presets && vrx_dft_preset_factors(spec, n)) ||
       vrx_dft_factor_search(spec, m, rules))) {
    spec->plan.plan_present = 1;
    spec->real_plan = odd_real;
    if (!build) {
      // work_bytes was cleared by begin_record and gets its value from the planner, so it is added
      // only after the planner call.
      counts.spec += a64(vrx_dft_plan_factors(spec, m, rules));
      counts.work += a64(spec->work_bytes);
    } else {
      vrx_dft_build_plan(spec, m, master, n, cursor, rules);
    }
    return VrxStatus::ok;
  }

  // Up to this bound a length without a factor plan is computed directly; beyond it the chirp
  // convolution takes over if the variant has a route for it.
  const std::int32_t bound = odd_real ? kernels.direct_bound_real : kernels.direct_bound;
  if (m > bound) {
    // An even real length needs no test, because the cap on n already bounds its half: in single
    // precision n is at most 2^27 - 2, so m is at most 2^26 - 1.
    if ((!real || odd_real) && n > Limits<T>::longest_bluestein) return VrxStatus::size_error;
    if (convolution_route(kernels, vrx_bluestein_length(m))) {
      if (!build) {
        std::int64_t spec_bytes, init_bytes, work_bytes;
        // With m given as the table length the query always counts a master of 2m roots. For an
        // even real length that is more than the init uses.
        const VrxStatus status =
            vrx_bluestein_get_size(spec, m, m, &spec_bytes, &init_bytes, &work_bytes);
        counts.spec += a64(spec_bytes);
        counts.init += a64(init_bytes);
        counts.work += a64(work_bytes);
        return status;
      }
      // n goes in as the table length. For a complex length n = m, and the init builds the finer
      // table in after_master; for an even real length n = 2m, and the master is already the table
      // it needs.
      return vrx_bluestein_init(spec, m, master, n, cursor, after_master);
    }
  }

  // The direct transform, and in its place while a variant lacks the faster route of a length.
  counts.spec += vrx_size_radix_table<T>(m, kernels.radix_matrix);
  // One copy of the data: n reals for an odd real length, m complex values otherwise.
  const std::int64_t work =
      odd_real ? std::int64_t{sizeof(T)} * n : 2 * std::int64_t{sizeof(T)} * m;
  counts.work += a64(work);
  if (build) {
    spec->direct_table = align64(cursor);
    vrx_dft_build_radix_table<T>(m, master, n, cursor, kernels.radix_matrix);
    // The extra 64 bytes leave room to align the caller's buffer. An odd real length of 97 in
    // double precision takes 97 * 8 = 776 bytes and reports 840.
    spec->work_bytes = static_cast<std::int32_t>(work + 64);
  }
  return VrxStatus::ok;
}

// Every nonzero count has 64 bytes of slack; counts beyond 32 bits are a size error.
VrxStatus finish_counts(Counts& counts) {
  // The slack lets a table or scratch area be aligned inside memory that starts at any address. A
  // count of zero stays zero, which tells create that no init buffer is needed.
  for (std::int64_t* count : {&counts.spec, &counts.init, &counts.work}) {
    if (*count > 0) *count += 64;
    if (*count > std::numeric_limits<std::int32_t>::max()) return VrxStatus::size_error;
  }
  return VrxStatus::ok;
}

// The outputs are written only once every step has succeeded. The scratch record lives on the
// stack and is dropped, so a query allocates nothing here.
template <class T>
VrxStatus get_size(VrxStorage storage, std::int32_t n, std::int32_t flag, std::int32_t hint,
                   std::int32_t* spec_bytes, std::int32_t* init_bytes, std::int32_t* work_bytes) {
  if (!spec_bytes || !init_bytes || !work_bytes) return VrxStatus::null_pointer;
  if (n <= 0) return VrxStatus::size_error;
  VrxDftSpec<T> scratch;
  if (const VrxStatus status = begin_record(&scratch, storage, n, flag, hint);
      status != VrxStatus::ok) {
    return status;
  }
  Counts counts;
  if (const VrxStatus status = lay_out(&scratch, storage, flag, false, nullptr, counts);
      status != VrxStatus::ok) {
    return status;
  }
  if (const VrxStatus status = finish_counts(counts); status != VrxStatus::ok) return status;
  *spec_bytes = static_cast<std::int32_t>(counts.spec);
  *init_bytes = static_cast<std::int32_t>(counts.init);
  *work_bytes = static_cast<std::int32_t>(counts.work);
  return VrxStatus::ok;
}

// Sizes, allocates and builds in one call. Both passes have to get the same length, flag and hint,
// since the second one writes into memory that the first one measured.
template <class T>
VrxStatus create(VrxStorage storage, VrxDftSpec<T>** result, std::int32_t n, std::int32_t flag,
                 std::int32_t hint) {
  if (!result) return VrxStatus::null_pointer;
  std::int32_t spec_bytes, init_bytes, work_bytes;
  if (const VrxStatus status =
          get_size<T>(storage, n, flag, hint, &spec_bytes, &init_bytes, &work_bytes);
      status != VrxStatus::ok) {
    return status;
  }
  auto* spec = static_cast<VrxDftSpec<T>*>(vrx_malloc(spec_bytes));
  if (!spec) return VrxStatus::no_memory;
  auto* init_buffer = static_cast<std::byte*>(init_bytes > 0 ? vrx_malloc(init_bytes) : nullptr);
  // Stands if the init buffer was wanted and could not be had; the block below replaces it in the
  // other cases.
  VrxStatus status = VrxStatus::no_memory;
  if (init_bytes == 0 || init_buffer) {
    status = begin_record(spec, storage, n, flag, hint);
    Counts counts;
    if (status == VrxStatus::ok) status = lay_out(spec, storage, flag, true, init_buffer, counts);
  }
  // The init buffer goes on success and on failure alike, so nothing in the finished record may
  // point into it.
  vrx_free(init_buffer);
  if (status != VrxStatus::ok) {
    vrx_free(spec);
    return status;
  }
  // Set only now, because begin_record clears the whole record. The record sits at the start of
  // its block, so both have one address.
  spec->owns_block = 1;
  spec->block = spec;
  *result = spec;
  return VrxStatus::ok;
}

// The kind ties a record to the storage it was made for, so one from the split create is refused
// by the complex entry. A result of 0 bytes means that the transform needs no buffer.
template <class T>
VrxStatus get_buffer_size(VrxStorage storage, const VrxDftSpec<T>* spec, std::int32_t* bytes) {
  if (!bytes || !spec) return VrxStatus::null_pointer;
  if (spec->kind != kind_id<T>(storage)) return VrxStatus::wrong_kind;
  *bytes = spec->work_bytes;
  return VrxStatus::ok;
}

template <class T>
VrxStatus release(VrxStorage storage, VrxDftSpec<T>* spec) {
  if (!spec) return VrxStatus::null_pointer;
  if (spec->kind != kind_id<T>(storage)) return VrxStatus::wrong_kind;
  // Cleared before the block is freed, since the field lies inside it. A record built in the
  // caller's memory has owns_block = 0, so there this is the only change and the memory stays with
  // the caller.
  spec->kind = 0;
  if (spec->owns_block == 1) vrx_free_tail(spec->block);
  return VrxStatus::ok;
}

}  // namespace

// The public entries only fix the storage kind and pass on to the shared templates above, so a
// change of behaviour belongs there.
template <class T>
VrxStatus vrx_dft_get_size_c2c(std::int32_t n, std::int32_t flag, std::int32_t hint,
                               std::int32_t* spec_bytes, std::int32_t* init_bytes,
                               std::int32_t* work_bytes) {
  return get_size<T>(VrxStorage::complex, n, flag, hint, spec_bytes, init_bytes, work_bytes);
}

template <class T>
VrxStatus vrx_dft_get_size_split(std::int32_t n, std::int32_t flag, std::int32_t hint,
                                 std::int32_t* spec_bytes, std::int32_t* init_bytes,
                                 std::int32_t* work_bytes) {
  return get_size<T>(VrxStorage::split, n, flag, hint, spec_bytes, init_bytes, work_bytes);
}

template <class T>
VrxStatus vrx_dft_get_size_r2c(std::int32_t n, std::int32_t flag, std::int32_t hint,
                               std::int32_t* spec_bytes, std::int32_t* init_bytes,
                               std::int32_t* work_bytes) {
  return get_size<T>(VrxStorage::real, n, flag, hint, spec_bytes, init_bytes, work_bytes);
}

// Builds in memory that the caller owns and has sized with the matching query. The nested record
// of the chirp convolution is made through this entry too. After a failure the memory may hold a
// partly filled record.
template <class T>
VrxStatus vrx_dft_init_c2c(std::int32_t n, std::int32_t flag, std::int32_t hint, void* memory,
                           void* init_buffer) {
  if (!memory) return VrxStatus::null_pointer;
  if (n <= 0) return VrxStatus::size_error;
  auto* spec = static_cast<VrxDftSpec<T>*>(memory);
  if (const VrxStatus status = begin_record(spec, VrxStorage::complex, n, flag, hint);
      status != VrxStatus::ok) {
    return status;
  }
  Counts counts;
  return lay_out(spec, VrxStorage::complex, flag, true, static_cast<std::byte*>(init_buffer),
                 counts);
}

template <class T>
VrxStatus vrx_dft_create_c2c(VrxDftSpec<T>** spec, std::int32_t n, std::int32_t flag,
                             std::int32_t hint) {
  return create(VrxStorage::complex, spec, n, flag, hint);
}

template <class T>
VrxStatus vrx_dft_create_split(VrxDftSpec<T>** spec, std::int32_t n, std::int32_t flag,
                               std::int32_t hint) {
  return create(VrxStorage::split, spec, n, flag, hint);
}

template <class T>
VrxStatus vrx_dft_create_r2c(VrxDftSpec<T>** spec, std::int32_t n, std::int32_t flag,
                             std::int32_t hint) {
  return create(VrxStorage::real, spec, n, flag, hint);
}

template <class T>
VrxStatus vrx_dft_get_buffer_size_c2c(const VrxDftSpec<T>* spec, std::int32_t* bytes) {
  return get_buffer_size(VrxStorage::complex, spec, bytes);
}

template <class T>
VrxStatus vrx_dft_get_buffer_size_split(const VrxDftSpec<T>* spec, std::int32_t* bytes) {
  return get_buffer_size(VrxStorage::split, spec, bytes);
}

template <class T>
VrxStatus vrx_dft_get_buffer_size_r2c(const VrxDftSpec<T>* spec, std::int32_t* bytes) {
  return get_buffer_size(VrxStorage::real, spec, bytes);
}

template <class T>
VrxStatus vrx_dft_free_c2c(VrxDftSpec<T>* spec) {
  return release(VrxStorage::complex, spec);
}

template <class T>
VrxStatus vrx_dft_free_split(VrxDftSpec<T>* spec) {
  return release(VrxStorage::split, spec);
}

template <class T>
VrxStatus vrx_dft_free_r2c(VrxDftSpec<T>* spec) {
  return release(VrxStorage::real, spec);
}

// The template bodies are in this source file, so a new entry needs its line here before other
// files can link to it.
#define ZOR_BUILD(T)                                                                              \
  template VrxStatus vrx_dft_get_size_c2c<T>(std::int32_t, std::int32_t, std::int32_t,            \
                                             std::int32_t*, std::int32_t*, std::int32_t*);        \
  template VrxStatus vrx_dft_get_size_split<T>(std::int32_t, std::int32_t, std::int32_t,          \
                                               std::int32_t*, std::int32_t*, std::int32_t*);      \
  template VrxStatus vrx_dft_get_size_r2c<T>(std::int32_t, std::int32_t, std::int32_t,            \
                                             std::int32_t*, std::int32_t*, std::int32_t*);        \
  template VrxStatus vrx_dft_init_c2c<T>(std::int32_t, std::int32_t, std::int32_t, void*, void*); \
  template VrxStatus vrx_dft_create_c2c<T>(VrxDftSpec<T>**, std::int32_t, std::int32_t,           \
                                           std::int32_t);                                         \
  template VrxStatus vrx_dft_create_split<T>(VrxDftSpec<T>**, std::int32_t, std::int32_t,         \
                                             std::int32_t);                                       \
  template VrxStatus vrx_dft_create_r2c<T>(VrxDftSpec<T>**, std::int32_t, std::int32_t,           \
                                           std::int32_t);                                         \
  template VrxStatus vrx_dft_get_buffer_size_c2c<T>(const VrxDftSpec<T>*, std::int32_t*);         \
  template VrxStatus vrx_dft_get_buffer_size_split<T>(const VrxDftSpec<T>*, std::int32_t*);       \
  template VrxStatus vrx_dft_get_buffer_size_r2c<T>(const VrxDftSpec<T>*, std::int32_t*);         \
  template VrxStatus vrx_dft_free_c2c<T>(VrxDftSpec<T>*);                                         \
  template VrxStatus vrx_dft_free_split<T>(VrxDftSpec<T>*);                                       \
  template VrxStatus vrx_dft_free_r2c<T>(VrxDftSpec<T>*);
ZOR_BUILD(float)
ZOR_BUILD(double)
#undef ZOR_BUILD

}  // namespace zor::primitives
