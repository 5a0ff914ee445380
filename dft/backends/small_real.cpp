#include "dft/backends/small_real.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dft/backends/four_step.h"
#include "dft/backends/protocol.h"

namespace zor::dft {
namespace {

// The lanes of a block: one register of the variant.
template <Variant V, class T>
constexpr std::int32_t lanes_of = (V == Variant::v1 ? 64 : 32) / std::int32_t{sizeof(T)};

template <class T>
struct Complex {
  T re, im;
};

void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftSmallRealPlan*>(d->plan)) {
    for (void* table : {plan->forward_twiddles, plan->backward_twiddles,
                        plan->forward_recombination, plan->backward_recombination}) {
      if (table) zor_dft_free(table);
    }
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// Entry r b + j = s (cos pi x, sin pi x) with x = -2 r j / m; single precision rounds x, and s,
// to floats.
template <class T>
void fill_twiddles(Complex<T>* table, const DftSmallRealPlan& plan, double scale) {
  const T s = static_cast<T>(scale);
  for (std::int32_t r = 0; r < plan.first; ++r) {
    for (std::int32_t j = 0; j < plan.second; ++j) {
      const double x = static_cast<double>(-2 * r * j) / plan.half;
      double sine;
      double cosine;
      zor_dft_sincospi(sizeof(T) == 8 ? x : static_cast<float>(x), &sine, &cosine);
      table[r * plan.second + j] = {s * static_cast<T>(cosine), s * static_cast<T>(sine)};
    }
  }
}

// t = k 2 pi / n, in single precision rounded to a float and taken by the float functions.
// Forward (cos(t) / 2, 1/2 - sin(t) / 2), the second part rounded once where the variant fuses
// (in single precision formed in double from the float sine); backward (cos t, -sin t).
template <class T, bool Fuses>
void fill_recombination(Complex<T>* forward, Complex<T>* backward, std::int32_t count,
                        std::int32_t n) {
  const double step = 6.283185307179586 / n;
  for (std::int32_t k = 0; k < count; ++k) {
    const double theta = k * step;
    if constexpr (sizeof(T) == 8) {
      const double c = std::cos(theta), s = std::sin(theta);
      forward[k] = {0.5 * c, Fuses ? std::fma(-0.5, s, 0.5) : 0.5 - 0.5 * s};
      backward[k] = {c, -s};
    } else {
      const float t = static_cast<float>(theta);
      const float c = std::cos(t), s = std::sin(t);
      forward[k] = {0.5f * c, static_cast<float>(0.5 - 0.5 * double{s})};
      backward[k] = {c, -s};
    }
  }
}

template <Variant V, class T>
DftStatus build_plan(DftDescriptor* d) {
  auto* plan = static_cast<DftSmallRealPlan*>(zor_dft_calloc(1, sizeof(DftSmallRealPlan)));
  if (!plan) return dft_no_memory;
  d->plan = plan;
  const DftDimRecord& batch = d->working_batch.records[0];
  const DftDimRecord& dim = d->working_dims.records[0];
  plan->count = batch.n;
  plan->distance_in = batch.step_in;
  plan->distance_out = batch.step_out;
  plan->half = static_cast<std::int32_t>(static_cast<std::uint32_t>(dim.n) >> 1);
  plan->stride_in = dim.step_in;
  plan->stride_out = dim.step_out;
  const DftSmallRealFactors factors = zor_dft_small_real_factors(plan->half);
  plan->first = factors.first;
  plan->second = factors.second;
  if (factors.first > 16 || factors.second > 16) return dft_declines;
  plan->forward_scale_is_one = d->scale_forward == 1.0;
  plan->backward_scale_is_one = d->scale_backward == 1.0;

  const std::size_t twiddles = std::size_t(plan->half) * sizeof(Complex<T>);
  plan->forward_twiddles = zor_dft_alloc(twiddles);
  if (!plan->forward_twiddles) return dft_no_memory;
  plan->backward_twiddles = zor_dft_alloc(twiddles);
  if (!plan->backward_twiddles) return dft_no_memory;
  fill_twiddles(static_cast<Complex<T>*>(plan->forward_twiddles), *plan, d->scale_forward);
  fill_twiddles(static_cast<Complex<T>*>(plan->backward_twiddles), *plan, d->scale_backward);

  const std::int32_t count = (2 * plan->half + 3) / 4;
  const std::size_t recombination = std::size_t(count) * sizeof(Complex<T>);
  plan->forward_recombination = zor_dft_alloc(recombination);
  if (!plan->forward_recombination) return dft_no_memory;
  plan->backward_recombination = zor_dft_alloc(recombination);
  if (!plan->backward_recombination) return dft_no_memory;
  fill_recombination<T, V != Variant::v3>(static_cast<Complex<T>*>(plan->forward_recombination),
                                          static_cast<Complex<T>*>(plan->backward_recombination),
                                          count, 2 * plan->half);
  return dft_ok;
}

// One thread's share of the blocks: the kernels' call on `at_once` blocks at a time, from the
// first transform of the batch's input and output with `in_step` and `out_step` scalars from one
// transform to the next.
template <class T>
struct BlockShare {
  const DftSmallRealPlan& plan;
  void (*blocks)(const DftSmallRealPlan& plan, const T* in, T* out, T* work, int blocks);
  const T* in;
  T* out;
  std::ptrdiff_t in_step, out_step;
  std::int32_t lanes, at_once;
  std::size_t work_bytes;
};

// The share with its work area in a frame of its own of `Bytes`, which holds it.
template <std::size_t Bytes, class T>
[[gnu::noinline]] DftStatus blocks_in_frame(const BlockShare<T>& s, DftSlice share) {
  DftFrameAreaOf<Bytes> area;
  T* work = static_cast<T*>(area.take(s.work_bytes, 64));
  if (!work) return dft_no_memory;
  const std::ptrdiff_t end = share.first + share.count;
  for (std::ptrdiff_t b = share.first; b < end; b += s.at_once) {
    const std::ptrdiff_t j = b * s.lanes;
    s.blocks(s.plan, s.in + j * s.in_step, s.out + j * s.out_step, work,
             static_cast<int>(std::min<std::ptrdiff_t>(s.at_once, end - b)));
  }
  return dft_ok;
}

// The frames of the work areas: 16 KiB for the short lengths, else 64 KiB, else the 128 KiB of
// two AVX-512 blocks of the longest; each area ends below its frame's end. A thread's stack holds
// no more than its length needs beside its callers' frames.
constexpr std::size_t small_real_frame_bytes = dft_frame_area_bytes;
constexpr std::size_t small_real_wide_frame_bytes = std::size_t{64} << 10 | 64;
constexpr std::size_t small_real_widest_frame_bytes = std::size_t{128} << 10 | 64;
// Two blocks, the fewest taken at once, of two areas of 256 AVX-512 lane vectors.
static_assert(DftFrameAreaOf<small_real_widest_frame_bytes>::holds(0, 2 * 2 * 256 * 2 * 64));

template <class T>
DftStatus blocks_in_frame(const BlockShare<T>& s, DftSlice share) {
  if (DftFrameAreaOf<small_real_frame_bytes>::holds(0, s.work_bytes)) {
    return blocks_in_frame<small_real_frame_bytes>(s, share);
  }
  if (DftFrameAreaOf<small_real_wide_frame_bytes>::holds(0, s.work_bytes)) {
    return blocks_in_frame<small_real_wide_frame_bytes>(s, share);
  }
  return blocks_in_frame<small_real_widest_frame_bytes>(s, share);
}

// The blocks of the batch shared over the team, each thread with its own work area in its frame:
// a compute allocates nothing.
template <Variant V, class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const DftSmallRealPlan*>(d->plan);
  const DftSmallRealKernels<T>& kernels = *dft_small_real_kernels<T>.of(V);
  constexpr std::int32_t lanes = lanes_of<V, T>;
  // Offsets count elements: reals on the real side, complex values on the other.
  constexpr int in_scalars = Forward ? 1 : 2;
  constexpr int out_scalars = Forward ? 2 : 1;
  const BlockShare<T> s{
      .plan = plan,
      .blocks = Forward ? kernels.forward : kernels.backward,
      .in = static_cast<const T*>(a1) + in_scalars * std::ptrdiff_t{d->offset_in},
      .out = static_cast<T*>(a2) + out_scalars * std::ptrdiff_t{d->offset_out},
      .in_step = in_scalars * std::ptrdiff_t{plan.distance_in},
      .out_step = out_scalars * std::ptrdiff_t{plan.distance_out},
      .lanes = lanes,
      .at_once = zor_dft_small_real_blocks_at_once<T>(plan, lanes),
      .work_bytes = static_cast<std::size_t>(zor_dft_small_real_work_bytes<T>(plan, lanes))};
  const auto worker = [&](int thread, int team_size) -> int {
    const DftSlice share = zor_dft_batch_share(plan.count / lanes, team_size, thread);
    return share.count < 1 ? dft_ok : blocks_in_frame(s, share);
  };
  return static_cast<DftStatus>(d->threading->parallel_team(d->threads, worker));
}

}  // namespace

DftSmallRealFactors zor_dft_small_real_factors(std::int32_t m) {
  const auto s = static_cast<std::int32_t>(std::sqrt(static_cast<double>(m)));
  std::int32_t a;
  if (m % 2 != 0) {
    // Fermat: x^2 - y^2 = m from x = s up, and a = x - y, the largest factor below the root.
    std::int32_t x = s, y = 0, r = s * s - m;
    while (r != 0) {
      if (r < 0) {
        r += 2 * x + 1;
        ++x;
      } else {
        r -= 2 * y + 1;
        ++y;
      }
    }
    a = x - y;
  } else {
    for (a = s; m % a != 0; --a) {
    }
  }
  return {a, m / a};
}

template <Variant V, class T>
DftStatus DftSmallRealBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  constexpr std::int32_t lanes = lanes_of<V, T>;
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  // An interleaved spectrum is the one layout whatever packed format the descriptor names.
  if (zor_dft_sizing_only(d) || d->domain != dft_real ||
      d->storage_conjugate_even != dft_interleaved || d->working_dims.count != 1 ||
      d->working_batch.count < 1) {
    return dft_declines;
  }
  const auto n = static_cast<std::uint32_t>(d->working_dims.records[0].n);
  const DftDimRecord& batch = d->working_batch.records[0];
  if (n > 512 || n % 2 != 0 || batch.step_in != 1 || batch.step_out != 1 || batch.n < 1 ||
      (batch.n & (lanes - 1)) != 0 || d->placement == dft_in_place) {
    return dft_declines;
  }
  zor_dft_backend_take(record, d);
  if (const DftStatus status = build_plan<V, T>(d); status != dft_ok) {
    release_plan(d);
    return status;
  }
  zor_dft_backend_install(d, compute<V, T, true>, compute<V, T, false>);
  return dft_ok;
}

template <Variant V, class T>
DftStatus DftSmallRealBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan);
}

template struct DftSmallRealBackend<Variant::v1, float>;
template struct DftSmallRealBackend<Variant::v1, double>;
template struct DftSmallRealBackend<Variant::v2, float>;
template struct DftSmallRealBackend<Variant::v2, double>;
template struct DftSmallRealBackend<Variant::v3, float>;
template struct DftSmallRealBackend<Variant::v3, double>;

}  // namespace zor::dft
