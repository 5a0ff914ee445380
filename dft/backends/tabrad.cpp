#include "dft/backends/tabrad.h"

#include <algorithm>
#include <cstdint>

#include "dft/backends/four_step.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"

namespace zor::dft {

template <class T>
void zor_dft_pow2_twiddles(T* table, std::int32_t n1, std::int32_t n2) {
  constexpr int group = pow2_group<T>;
  const double n = static_cast<double>(n1) * n2;
  for (std::int32_t c0 = 0; c0 < n1; c0 += group) {
    for (std::int32_t j = 1; j < n2; ++j) {
      for (int lane = 0; lane < group; ++lane) {
        const double x = -2.0 * static_cast<double>((c0 + lane) * j) / n;
        double s;
        double c;
        zor_dft_sincospi(sizeof(T) == 8 ? x : static_cast<float>(x), &s, &c);
        table[2 * lane] = table[2 * lane + 1] = static_cast<T>(c);
        table[2 * group + 2 * lane] = static_cast<T>(s);
        table[2 * group + 2 * lane + 1] = -static_cast<T>(s);
      }
      table += 4 * group;
    }
  }
}

template void zor_dft_pow2_twiddles<double>(double*, std::int32_t, std::int32_t);
template void zor_dft_pow2_twiddles<float>(float*, std::int32_t, std::int32_t);

namespace {

template <class T>
const DftPow2FactorRecord* row_of(std::int32_t n) {
  for (const DftPow2FactorRecord* row = v2::pow2_tables<T>.factors; row->n != 0; ++row) {
    if (row->n == n) return row;
  }
  return nullptr;
}

// Rows 512 bytes apart, or a multiple of that, read down their columns, fall into the cache sets
// of one class of 64-byte lines modulo 8. Where the intermediate's rows are that long, it begins in
// a class that neither the transform's input nor its output takes, so that the three do not evict
// each other's lines; the frame holds the buffer at any of the eight.
constexpr std::size_t skewed_rows = 512;
constexpr std::size_t line_bytes = 64;

unsigned line_class(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p) / line_bytes) % 8;
}

// A batch of transforms of up to a page each is asked for ahead: the first half of the next
// transform's input, while the second pass of this one runs from the buffer. Timed on 256 double
// points at distance 256 (a 1 MiB batch, out of the second-level cache): 1 to 4% faster; asking
// for all of it gained less, and transforms of 8 KiB or more were slower for it.
constexpr std::size_t ahead_limit = 4096;

void ask_for_next(const void* next, std::size_t input_bytes) {
  if (input_bytes > ahead_limit) return;
  const auto* from = static_cast<const unsigned char*>(next);
  // Four lines a step: half of the input of the shortest length, 128 single points, is eight.
  for (std::size_t at = 0; at < input_bytes / 2; at += 4 * line_bytes) {
    for (std::size_t line = 0; line < 4; ++line) __builtin_prefetch(from + at + line * line_bytes);
  }
}

// Transforms [first, end) of the batch, each through the frame's own buffer; the first pass reads
// the whole transform before the second writes, so the output may be the input.
template <class T>
void run(const DftTabradPlan<T>& plan, const T* in, T* out, bool forward, std::ptrdiff_t first,
         std::ptrdiff_t end) {
  alignas(4096) T frame[2 * 2048 + 7 * line_bytes / sizeof(T)];
  DftPow2FirstKernel<T>* first_pass = forward ? plan.first_fwd : plan.first_bwd;
  DftPow2TwidKernel<T>* twiddled_pass = forward ? plan.twid_fwd : plan.twid_bwd;
  const std::int32_t n1 = plan.factor1;
  const std::int32_t n2 = plan.factor2;
  const bool skewed = 2 * sizeof(T) * static_cast<std::size_t>(n1) >= skewed_rows;
  const std::size_t input_bytes = 2 * sizeof(T) * static_cast<std::size_t>(plan.length);
  for (std::ptrdiff_t t = first; t < end; ++t) {
    const T* x = in + 2 * t * plan.idist;
    T* y = out + 2 * t * plan.odist;
    T* buffer = frame;
    if (skewed) {
      unsigned line = (line_class(x) + 4) % 8;
      if (line == line_class(y)) line = (line + 2) % 8;
      buffer += line * line_bytes / sizeof(T);
    }
    first_pass(x, buffer, 2 * n2, n2, 2 * n1);
    if (t + 1 < end) ask_for_next(x + 2 * plan.idist, input_bytes);
    twiddled_pass(buffer, y, plan.twiddles, 2 * n1, 2 * n1, 0, n1);
  }
}

template <class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const DftTabradPlan<T>*>(d->plan);
  T* in = static_cast<T*>(a1) + 2 * std::ptrdiff_t{d->offset_in};
  T* out =
      zor_dft_same_array(a1, a2) ? in : static_cast<T*>(a2) + 2 * std::ptrdiff_t{d->offset_out};
  if (d->threads == 1) {
    run(plan, in, out, Forward, 0, plan.howmany);
    return dft_ok;
  }
  const auto worker = [&](int thread, int team_size) {
    const DftSlice share = zor_dft_thread_slice(plan.howmany, team_size, thread, 1);
    if (share.count > 0) run(plan, in, out, Forward, share.first, share.first + share.count);
    return 0;
  };
  return static_cast<DftStatus>(d->threading->parallel_dynamic_team(d->threads, worker));
}

template <class T>
void release(DftDescriptor* d) {
  if (auto* plan = static_cast<DftTabradPlan<T>*>(d->plan)) {
    plan->first_fwd = plan->first_bwd = nullptr;
    plan->twid_fwd = plan->twid_bwd = nullptr;
    if (plan->twiddles) zor_dft_free(plan->twiddles);
    plan->twiddles = nullptr;
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

}  // namespace

template <class T>
DftStatus DftTabradBackend<T>::plan(DftDescriptor* d, const DftPow2FactorRecord& row) {
  auto* plan = static_cast<DftTabradPlan<T>*>(zor_dft_calloc(1, sizeof(DftTabradPlan<T>)));
  if (!plan) return dft_no_memory;
  d->plan = plan;
  const DftDimRecord* batch = d->working_batch.count > 0 ? &d->working_batch.records[0] : nullptr;
  plan->idist = batch ? batch->step_in : 0;
  plan->odist = batch ? batch->step_out : 0;
  plan->length = d->working_dims.records[0].n;
  plan->howmany = batch ? batch->n : 1;
  plan->nfactors = row.factor_count;
  plan->factor1 = row.n1;
  plan->factor2 = row.n2;
  const DftPow2Tables<T>& tables = v2::pow2_tables<T>;
  const auto* first = zor_dft_batch_record(tables.first, row.n1);
  plan->first_fwd = first->forward;
  plan->first_bwd = first->backward;
  if (row.n2 >= 2) {
    const auto* twiddled = zor_dft_batch_record(tables.twiddled, row.n2);
    plan->twid_fwd = twiddled->forward;
    plan->twid_bwd = twiddled->backward;
  }
  if (row.factor_count < 2) return dft_ok;
  const std::size_t count = static_cast<std::size_t>(pow2_twiddle_count(row.n1, row.n2));
  plan->twiddles = static_cast<T*>(zor_dft_alloc(count * sizeof(T), 4096));
  if (!plan->twiddles) return dft_no_memory;
  zor_dft_pow2_twiddles(plan->twiddles, row.n1, row.n2);
  return dft_ok;
}

template <class T>
DftStatus DftTabradBackend<T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  constexpr std::int32_t precision = sizeof(T) == 8 ? dft_double : dft_single;
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  // A second batch record would be dropped: such batches go to the backends that loop over them.
  if (zor_dft_sizing_only(d) || d->precision != precision || d->domain != dft_complex ||
      d->storage_complex != dft_interleaved || !(d->user_scale_forward == 1.0) ||
      !(d->user_scale_backward == 1.0) || d->working_dims.count != 1 ||
      d->working_batch.count > 1) {
    return dft_declines;
  }
  const DftDimRecord& r = d->working_dims.records[0];
  const DftPow2FactorRecord* row = r.step_in == 1 && r.step_out == 1 ? row_of<T>(r.n) : nullptr;
  if (!row) return dft_declines;
  zor_dft_backend_take(record, d);
  if (const DftStatus status = plan(d, *row); status != dft_ok) {
    release<T>(d);
    return status;
  }
  const auto& built = *static_cast<const DftTabradPlan<T>*>(d->plan);
  const bool in_place = d->placement == dft_in_place;
  const std::int64_t bytes = std::int64_t{2 * sizeof(T)} * r.n * built.howmany * (in_place ? 1 : 2);
  d->threads = std::min(d->threads, bytes <= 4096 ? 1 : std::max(built.howmany, 1));
  zor_dft_backend_install(d, compute<T, true>, compute<T, false>);
  zor_dft_backend_serve_as_kernel(d);
  return dft_ok;
}

template <class T>
DftStatus DftTabradBackend<T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release<T>);
}

template struct DftTabradBackend<double>;
template struct DftTabradBackend<float>;

}  // namespace zor::dft
