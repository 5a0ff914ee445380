#include "dft/backends/batch_loop.h"

#include <algorithm>

#include "dft/backends/inner.h"
#include "dft/backends/protocol.h"

namespace zor::dft {
namespace {

// The elements of one array, or of an input and an output array, that a thread's share of the
// last-level cache holds; only the low 32 bits of the share count.
std::uint32_t elements_in_share(const DftDescriptor* d, DftCacheShare rule,
                                std::int64_t element_bytes) {
  const TtlInterfaceTable& t = *d->threading;
  const std::int64_t last_level = t.cache_size(0);
  const std::int64_t threads = d->threads;
  // A table that reports no cores or packages counts one of each.
  const std::int64_t cores = std::max(t.get_cores_per_package(), 1);
  const std::int64_t all_cores = cores * std::max(t.get_packages(), 1);
  const std::int64_t sharing = std::max<std::int64_t>(std::min(threads, cores), 1);
  const std::int64_t spanned = std::max<std::int64_t>((threads + all_cores - 1) / all_cores, 1);
  const std::int64_t share = rule == DftCacheShare::divided ? last_level / sharing / spanned
                                                            : last_level * sharing * spanned;
  const std::int64_t bytes = d->placement == dft_in_place ? element_bytes : 2 * element_bytes;
  return static_cast<std::uint32_t>(share) / static_cast<std::uint32_t>(bytes);
}

template <class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void* a3, void* a4, int) {
  DftDescriptor* inner = static_cast<DftDescriptor*>(d->plan);
  DftComputeFn* transform = Forward ? inner->compute_forward : inner->compute_backward;
  T* in = static_cast<T*>(a1) + 2 * std::ptrdiff_t{d->offset_in};
  const bool in_place = inner->placement == dft_in_place;
  T* out = in_place ? nullptr : static_cast<T*>(a2) + 2 * std::ptrdiff_t{d->offset_out};
  const DftDimRecord& batch = d->working_batch.records[0];
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(batch.n); ++i) {
    T* from = in + 2 * static_cast<std::ptrdiff_t>(i) * batch.step_in;
    const DftStatus status =
        in_place ? transform(inner, from, a2, a3, a4, 0)
                 : transform(inner, from, out + 2 * static_cast<std::ptrdiff_t>(i) * batch.step_out,
                             a3, a4, 0);
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

}  // namespace

bool zor_dft_batch_loop_takes(const DftDescriptor* d, DftCacheShare share,
                              std::int64_t element_bytes) {
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  if (zor_dft_sizing_only(d) || d->domain != dft_complex || d->storage_complex != dft_interleaved ||
      d->transforms <= 2 || d->working_dims.count != 1) {
    return false;
  }
  const DftDimRecord& r = d->working_dims.records[0];
  return r.step_in == 1 && r.step_out == 1 &&
         elements_in_share(d, share, element_bytes) <= static_cast<std::uint32_t>(r.n);
}

template <Variant V, class T>
DftStatus DftBatchLoopBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (!zor_dft_batch_loop_takes(d, share, 2 * sizeof(T))) return dft_declines;
  zor_dft_backend_take(record, d);
  DftInnerShape shape;
  shape.length = d->working_dims.records[0].n;
  shape.placement = d->placement;
  shape.scales_of = d;
  shape.thread_limit = d->thread_limit;
  shape.user_threads = d->user_threads;
  auto* inner = static_cast<DftDescriptor*>(nullptr);
  if (const DftStatus status = zor_dft_inner_build(
          &inner, V, sizeof(T) == 8 ? dft_double : dft_single, dft_complex, shape);
      status != dft_ok) {
    zor_dft_inner_release(&inner);
    return status;
  }
  d->plan = inner;
  zor_dft_backend_install(d, compute<T, true>, compute<T, false>);
  return dft_ok;
}

template <Variant V, class T>
DftStatus DftBatchLoopBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  if (const DftStatus status = zor_dft_backend_give_back(record, d); status != dft_ok) {
    return status;
  }
  auto* inner = static_cast<DftDescriptor*>(d->plan);
  zor_dft_inner_release(&inner);
  d->plan = nullptr;
  return dft_ok;
}

template struct DftBatchLoopBackend<Variant::v1, float>;
template struct DftBatchLoopBackend<Variant::v1, double>;
template struct DftBatchLoopBackend<Variant::v2, float>;
template struct DftBatchLoopBackend<Variant::v2, double>;

}  // namespace zor::dft
