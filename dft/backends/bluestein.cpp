#include "dft/backends/bluestein.h"

#include <bit>
#include <cstring>

#include "dft/backends/four_step.h"
#include "dft/backends/inner.h"
#include "dft/backends/protocol.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

template <class T>
struct DftBluesteinPlan {
  DftDescriptor* inner;
  std::int64_t length;  // M
  T* chirp;             // z[0] ... z[n - 1] of a block of 2M complex values
  T* filter;            // F, the block's second half
};

// Complex values of a slice of a pass: a line of them at a time.
template <class T>
constexpr int block = 64 / (2 * sizeof(T));

template <class T>
void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftBluesteinPlan<T>*>(d->plan)) {
    zor_dft_inner_release(&plan->inner);
    if (plan->chirp) zor_dft_free(plan->chirp);
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// b[k] = exp(i pi (k^2 mod 2n) / n) from the exactly reduced argument, in the precision T.
template <class T>
void fill_even_chirp(T* b, std::int64_t n, std::int64_t m) {
  b[0] = 1;
  b[1] = 0;
  std::int64_t r = 0;
  for (std::int64_t k = 1; k < n; ++k) {
    r = (r + 2 * k - 1) % (2 * n);
    const T x = static_cast<T>(r) / static_cast<T>(n);
    double s;
    double c;
    zor_dft_sincospi(x, &s, &c);
    b[2 * k] = static_cast<T>(c);
    b[2 * k + 1] = static_cast<T>(s);
  }
  for (std::int64_t k = 1; k < n; ++k) {
    b[2 * (m - k)] = b[2 * k];
    b[2 * (m - k) + 1] = b[2 * k + 1];
  }
  std::memset(b + 2 * n, 0, static_cast<std::size_t>(m - 2 * n + 1) * 2 * sizeof(T));
}

template <Variant V, class T>
DftStatus build_plan(DftDescriptor* d) {
  auto* plan = static_cast<DftBluesteinPlan<T>*>(zor_dft_calloc(1, sizeof(DftBluesteinPlan<T>)));
  if (!plan) return dft_no_memory;
  d->plan = plan;
  const std::int64_t n = d->working_dims.records[0].n;
  const std::int64_t m = zor_dft_bluestein_length(n);
  if (m == 0) return dft_dimension_too_large;
  plan->length = m;
  DftInnerShape shape;
  shape.name = "          ";
  shape.length = static_cast<std::int32_t>(m);
  shape.thread_limit = d->threads;
  shape.alloc_ctx = d->alloc_ctx;
  if (const DftStatus status = zor_dft_inner_build(
          &plan->inner, V, sizeof(T) == 8 ? dft_double : dft_single, dft_complex, shape);
      status != dft_ok) {
    return status;
  }
  const std::size_t half = size_product(m, 2 * sizeof(T));
  plan->chirp = static_cast<T*>(zor_dft_alloc(size_product(half, 2), 4096));
  if (!plan->chirp) return dft_no_memory;
  plan->filter = plan->chirp + 2 * m;
  fill_even_chirp(plan->chirp, n, m);
  std::memcpy(plan->filter, plan->chirp, half);
  DftDescriptor* inner = plan->inner;
  if (const DftStatus status =
          inner->compute_forward(inner, plan->filter, nullptr, nullptr, nullptr, 0);
      status != dft_ok) {
    return status;
  }
  // 1 / M is exact: widening a single value to double and back rounds nothing.
  const double reciprocal = 1.0 / static_cast<double>(m);
  for (std::int64_t k = 0; k < 2 * m; ++k) {
    plan->filter[k] = static_cast<T>(static_cast<double>(plan->filter[k]) * reciprocal);
  }
  for (std::int64_t k = 0; k < m; ++k) plan->chirp[2 * k + 1] = -plan->chirp[2 * k + 1];
  return dft_ok;
}

// Runs a pass over elements 0 ... count - 1 on the descriptor's team, a line at a time.
template <class T, class Pass>
void team_pass(const DftDescriptor* d, std::ptrdiff_t count, Pass pass) {
  const auto worker = [&](int thread, int team_size) {
    const DftSlice slice = zor_dft_thread_slice(count, team_size, thread, block<T>);
    if (slice.count > 0) pass(slice.first, slice.first + slice.count);
    return 0;
  };
  d->threading->parallel_team(d->threads, worker);
}

template <Variant V, class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const DftBluesteinPlan<T>*>(d->plan);
  const auto& k = *bluestein_kernels<T>.of(V);
  const bool real = d->domain == dft_real;
  // Elements of T per element of each side: reals on the real side of a real transform.
  const std::ptrdiff_t in_unit = real && Forward ? 1 : 2;
  const std::ptrdiff_t out_unit = real && !Forward ? 1 : 2;
  T* in = static_cast<T*>(a1) + in_unit * d->offset_in;
  T* out = zor_dft_same_array(a1, a2) ? in : static_cast<T*>(a2) + out_unit * d->offset_out;
  const std::ptrdiff_t n = d->working_dims.records[0].n;
  const std::ptrdiff_t m = plan.length;
  DftScratch work_block(size_product(m, 2 * sizeof(T)));
  if (work_block.failed()) return dft_no_memory;
  T* work = reinterpret_cast<T*>(work_block.get());
  const T* z = plan.chirp;
  const T scale = zor_dft_scale_of<T>(d, Forward);
  DftDescriptor* inner = plan.inner;
  const DftDimRecord& batch = d->working_batch.records[0];
  for (std::int32_t t = 0; t < batch.n; ++t) {
    const T* x = in + std::ptrdiff_t{t} * batch.step_in * in_unit;
    T* y = out + std::ptrdiff_t{t} * batch.step_out * out_unit;
    team_pass<T>(d, n, [&](std::ptrdiff_t first, std::ptrdiff_t end) {
      if (!real) {
        k.multiply(x, z, work, first, end, !Forward);
      } else if (Forward) {
        k.multiply_reals(x, z, work, first, end);
      } else {
        k.multiply_spectrum(x, z, work, n, first, end);
      }
    });
    team_pass<T>(d, m - n, [&](std::ptrdiff_t first, std::ptrdiff_t end) {
      std::memset(work + 2 * (n + first), 0, static_cast<std::size_t>(end - first) * 2 * sizeof(T));
    });
    if (const DftStatus status = inner->compute_forward(inner, work, nullptr, nullptr, nullptr, 0);
        status != dft_ok) {
      return status;
    }
    team_pass<T>(d, m, [&](std::ptrdiff_t first, std::ptrdiff_t end) {
      k.multiply(work, plan.filter, work, first, end, !Forward);
    });
    if (const DftStatus status = inner->compute_backward(inner, work, nullptr, nullptr, nullptr, 0);
        status != dft_ok) {
      return status;
    }
    // A real forward transform keeps the conjugate-even half.
    const std::ptrdiff_t outputs = real && Forward ? n / 2 + 1 : n;
    team_pass<T>(d, outputs, [&](std::ptrdiff_t first, std::ptrdiff_t end) {
      if (real && !Forward) {
        k.scale_real_part(work, z, y, scale, first, end);
      } else {
        k.scale_product(work, z, y, scale, first, end, !Forward);
      }
    });
  }
  return dft_ok;
}

}  // namespace

std::int64_t zor_dft_bluestein_length(std::int64_t n) {
  const std::int64_t m = std::int64_t{2}
                         << (std::bit_width(static_cast<std::uint64_t>(2 * n - 1)) - 1);
  return m <= std::int64_t{1} << 30 ? m : 0;
}

bool zor_dft_bluestein_takes(const DftDescriptor* d) {
  if (zor_dft_sizing_only(d)) return false;
  if (d->domain == dft_complex
          ? d->storage_complex != dft_interleaved
          : d->storage_conjugate_even != dft_interleaved || d->packed_format == dft_pack_format ||
                d->packed_format == dft_perm_format) {
    return false;
  }
  if (d->working_dims.count != 1) return false;
  const DftDimRecord& r = d->working_dims.records[0];
  const auto n = static_cast<std::uint32_t>(r.n);
  return r.step_in == 1 && r.step_out == 1 && (n & (n - 1)) != 0;
}

template <Variant V, class T>
DftStatus DftBluesteinBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (!zor_dft_bluestein_takes(d)) return dft_declines;
  zor_dft_backend_take(record, d);
  if (const DftStatus status = build_plan<V, T>(d); status != dft_ok) {
    release_plan<T>(d);
    return status;
  }
  zor_dft_backend_install(d, compute<V, T, true>, compute<V, T, false>);
  return dft_ok;
}

template <Variant V, class T>
DftStatus DftBluesteinBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan<T>);
}

template struct DftBluesteinBackend<Variant::v1, float>;
template struct DftBluesteinBackend<Variant::v1, double>;
template struct DftBluesteinBackend<Variant::v2, float>;
template struct DftBluesteinBackend<Variant::v2, double>;
template struct DftBluesteinBackend<Variant::v3, float>;
template struct DftBluesteinBackend<Variant::v3, double>;
template struct DftBluesteinBackend<Variant::v4, float>;
template struct DftBluesteinBackend<Variant::v4, double>;
template struct DftBluesteinBackend<Variant::v5, float>;
template struct DftBluesteinBackend<Variant::v5, double>;
template struct DftBluesteinBackend<Variant::v6, float>;
template struct DftBluesteinBackend<Variant::v6, double>;

}  // namespace zor::dft
