#include "dft/backends/half_length.h"

#include <bit>
#include <cstdint>
#include <type_traits>

#include "dft/backends/four_step.h"
#include "dft/backends/inner.h"
#include "dft/backends/protocol.h"
#include "dft/compute/complex_commit.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

template <class T>
constexpr std::int32_t precision_of = sizeof(T) == 8 ? dft_double : dft_single;

// Blocks of 64 bytes of twiddles, and of pairs of the passes.
template <class T>
constexpr int block = sizeof(T) == 8 ? 4 : 8;

template <class T>
using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;

struct DftHalfLengthPlan {
  DftDescriptor* inner_forward;
  // The forward one in place; else a second descriptor, in place, for the backward transforms.
  DftDescriptor* inner_backward;
  std::int32_t half;
  void* twiddles;
  // Whether the table's second half mirrors its first to the bit (symmetric_twiddles).
  bool symmetric;
};

void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftHalfLengthPlan*>(d->plan)) {
    if (plan->inner_backward == plan->inner_forward) plan->inner_backward = nullptr;
    zor_dft_inner_release(&plan->inner_forward);
    zor_dft_inner_release(&plan->inner_backward);
    if (plan->twiddles) zor_dft_free(plan->twiddles);
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// W(k) = exp(-2 pi i k / n) for k = 0 ... h, from x = -k / h in double precision; single
// precision rounds x first.
template <class T>
void fill_twiddles(T* table, std::ptrdiff_t half, DftSlice slice) {
  for (std::ptrdiff_t k = slice.first; k < slice.first + slice.count; ++k) {
    const double x = -static_cast<double>(k) / static_cast<double>(half);
    double s;
    double c;
    zor_dft_sincospi(sizeof(T) == 8 ? x : static_cast<float>(x), &s, &c);
    table[2 * k] = static_cast<T>(c);
    table[2 * k + 1] = static_cast<T>(s);
  }
}

// Whether W(h - k) is 0 - Re W(k) + i Im W(k) to the bit for k = 1 ... h / 2, as the sine and
// cosine of exact angles give it for a power-of-two h; the table is tested once, whatever h.
template <class T>
bool symmetric_twiddles(const T* table, std::ptrdiff_t half) {
  const auto same = [](T a, T b) { return std::bit_cast<Bits<T>>(a) == std::bit_cast<Bits<T>>(b); };
  for (std::ptrdiff_t k = 1; k <= half / 2; ++k) {
    const std::ptrdiff_t j = half - k;
    if (!same(table[2 * j], T{} - table[2 * k]) || !same(table[2 * j + 1], table[2 * k + 1])) {
      return false;
    }
  }
  return true;
}

template <class T>
DftStatus build_inner(DftDescriptor** word, Variant variant, const DftDescriptor* d,
                      bool backward_only) {
  DftInnerShape shape;
  shape.name = backward_only ? "R2C_1D_E|b" : "R2C_1D_E|f";
  shape.length = d->length / 2;
  shape.thread_limit = d->threads;
  shape.placement = backward_only ? dft_in_place : d->placement;
  (backward_only ? shape.backward_scale_of : shape.scales_of) = d;
  return zor_dft_inner_build(word, variant, precision_of<T>, dft_complex, shape);
}

template <class T>
DftStatus build_plan(DftDescriptor* d, Variant variant) {
  auto* plan = static_cast<DftHalfLengthPlan*>(zor_dft_calloc(1, sizeof(DftHalfLengthPlan)));
  if (!plan) return dft_no_memory;
  d->plan = plan;
  plan->half = d->length / 2;
  if (const DftStatus status = build_inner<T>(&plan->inner_forward, variant, d, false);
      status != dft_ok) {
    return status;
  }
  if (d->placement == dft_in_place) {
    plan->inner_backward = plan->inner_forward;
  } else if (const DftStatus status = build_inner<T>(&plan->inner_backward, variant, d, true);
             status != dft_ok) {
    return status;
  }
  const std::size_t bytes = size_product(plan->half + std::size_t{1}, 2 * sizeof(T));
  plan->twiddles = bytes ? zor_dft_alloc(bytes, 4096) : nullptr;
  if (!plan->twiddles) return dft_no_memory;
  d->threads = plan->inner_forward->threads;
  const auto worker = [&](int thread, int team_size) {
    fill_twiddles(static_cast<T*>(plan->twiddles), plan->half,
                  zor_dft_thread_slice(plan->half + 1, team_size, thread, block<T>));
    return 0;
  };
  if (const auto status = static_cast<DftStatus>(d->threading->parallel_team(d->threads, worker));
      status != dft_ok) {
    return status;
  }
  plan->symmetric = symmetric_twiddles(static_cast<const T*>(plan->twiddles), plan->half);
  return dft_ok;
}

// The array that the output lies in, at its own offset: in place the input's, where it starts
// at the input's place (zor_dft_half_length_takes).
template <class T>
T* output_array(const DftDescriptor* d, void* a1, void* a2) {
  return static_cast<T*>(d->placement == dft_in_place ? a1 : a2);
}

template <class T>
DftHalfLengthTwiddles<T> twiddles_of(const DftHalfLengthPlan* plan) {
  return {static_cast<const T*>(plan->twiddles), plan->symmetric};
}

// The forward pass run behind the inner transform's last stage, by ranges of pairs, on values
// that still want the inner descriptor's scale.
template <class T>
struct PassBehind {
  const DftHalfLengthKernels<T>* kernels;
  DftHalfLengthTwiddles<T> twiddles;
  std::ptrdiff_t half;
  T scale;
};

template <class T>
void forward_runs(const void* context, T* z, std::ptrdiff_t first, std::ptrdiff_t last) {
  const auto& pass = *static_cast<const PassBehind<T>*>(context);
  pass.kernels->forward(z, pass.twiddles, pass.half, first, last, pass.scale);
}

// Pairs 1 ... h / 2 of a pass, shared among a team in blocks.
template <class T, class Pass>
void run_pass(const DftDescriptor* d, std::ptrdiff_t half, Pass pass) {
  const auto worker = [&](int thread, int team_size) {
    const DftSlice slice = zor_dft_thread_slice(half / 2, team_size, thread, block<T>);
    if (slice.count > 0) pass(slice.first + 1, slice.first + slice.count);
    return 0;
  };
  d->threading->parallel_dynamic_team(d->threads, worker);
}

template <Variant V, class T>
DftStatus compute_forward(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto* plan = static_cast<const DftHalfLengthPlan*>(d->plan);
  T* in = static_cast<T*>(a1) + d->offset_in;
  T* out = output_array<T>(d, a1, a2) + zor_dft_spectrum_unit(d) * std::ptrdiff_t{d->offset_out};
  DftDescriptor* inner = plan->inner_forward;
  const std::ptrdiff_t h = plan->half;
  const DftHalfLengthTwiddles<T> twiddles = twiddles_of<T>(plan);
  const auto& kernels = *half_length_kernels<T>.of(V);
  // On one thread in place, the pass may run behind the inner transform's last stage, and take
  // the inner scale's products as it reads the values; the pairs are independent, so the order of
  // the ranges changes no bit.
  bool passed = false;
  const PassBehind<T> behind{&kernels, twiddles, h, zor_dft_scale_of<T>(inner, true)};
  if (const DftStatus status =
          in == out && d->threads == 1
              ? zor_dft_forward_with_pass<T>(inner, out, {forward_runs<T>, &behind}, &passed)
              : inner->compute_forward(inner, in, out, nullptr, nullptr, 0);
      status != dft_ok) {
    return status;
  }
  const T factor = passed ? behind.scale : T(1);
  const T re = factor == T(1) ? out[0] : factor * out[0];
  const T im = factor == T(1) ? out[1] : factor * out[1];
  if (!passed) {
    run_pass<T>(d, h, [&](std::ptrdiff_t first, std::ptrdiff_t last) {
      kernels.forward(out, twiddles, h, first, last, T(1));
    });
  }
  out[0] = re + im;
  out[1] = 0;
  out[2 * h] = re - im;
  out[2 * h + 1] = 0;
  return dft_ok;
}

template <Variant V, class T>
DftStatus compute_backward(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto* plan = static_cast<const DftHalfLengthPlan*>(d->plan);
  const T* in = static_cast<const T*>(a1) + zor_dft_spectrum_unit(d) * std::ptrdiff_t{d->offset_in};
  T* out = output_array<T>(d, a1, a2) + d->offset_out;
  const std::ptrdiff_t h = plan->half;
  // The imaginary parts of X[0] and X[h] are not read.
  const T first = in[0];
  const T last = in[2 * h];
  const DftHalfLengthTwiddles<T> twiddles = twiddles_of<T>(plan);
  const auto& kernels = *half_length_kernels<T>.of(V);
  run_pass<T>(d, h, [&](std::ptrdiff_t from, std::ptrdiff_t to) {
    kernels.backward(in, out, twiddles, h, from, to);
  });
  out[0] = first + last;
  out[1] = first - last;
  DftDescriptor* inner = plan->inner_backward;
  return inner->compute_backward(inner, out, nullptr, nullptr, nullptr, 0);
}

}  // namespace

bool zor_dft_half_length_takes(const DftDescriptor* d) {
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  if (zor_dft_sizing_only(d) || d->domain != dft_real || d->packed_format == dft_pack_format ||
      d->packed_format == dft_perm_format || d->working_dims.count != 1) {
    return false;
  }
  const DftDimRecord& r = d->working_dims.records[0];
  const auto n = static_cast<std::uint32_t>(r.n);
  const std::uint32_t longest_library = d->precision == dft_double ? 4096 : 8192;
  // In place the inner transforms work where the data lie.
  return r.step_in == 1 && r.step_out == 1 && d->working_batch.records[0].n == 1 && n % 2 == 0 &&
         n > longest_library &&
         (d->placement != dft_in_place || zor_dft_real_sides_start_together(d));
}

template <Variant V, class T>
DftStatus DftHalfLengthBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (!zor_dft_half_length_takes(d)) return dft_declines;
  zor_dft_backend_take(record, d);
  if (const DftStatus status = build_plan<T>(d, V); status != dft_ok) {
    release_plan(d);
    return status;
  }
  zor_dft_backend_install(d, compute_forward<V, T>, compute_backward<V, T>);
  return dft_ok;
}

template <Variant V, class T>
DftStatus DftHalfLengthBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan);
}

template struct DftHalfLengthBackend<Variant::v1, float>;
template struct DftHalfLengthBackend<Variant::v1, double>;
template struct DftHalfLengthBackend<Variant::v2, float>;
template struct DftHalfLengthBackend<Variant::v2, double>;
template struct DftHalfLengthBackend<Variant::v3, float>;
template struct DftHalfLengthBackend<Variant::v3, double>;
template struct DftHalfLengthBackend<Variant::v4, float>;
template struct DftHalfLengthBackend<Variant::v4, double>;
template struct DftHalfLengthBackend<Variant::v5, float>;
template struct DftHalfLengthBackend<Variant::v5, double>;
template struct DftHalfLengthBackend<Variant::v6, float>;
template struct DftHalfLengthBackend<Variant::v6, double>;

}  // namespace zor::dft
