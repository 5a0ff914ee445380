#include "dft/backends/eights.h"

#include <algorithm>
#include <bit>

#include "dft/backends/md_team.h"
#include "dft/backends/protocol.h"
#include "dft/copy/movers.h"
#include "dft/interface/allocation.h"
#include "primitives/codelets/tables.h"
#include "primitives/dft.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

using primitives::VrxDftSpec;
using primitives::VrxStatus;
using Codelet = primitives::VrxCdlDftTable<float>::Complex;

constexpr bool has_backend(Variant v) { return v == Variant::v2 || v == Variant::v3; }

// One dimension's lines: a codelet of each direction, or else a library specification.
struct EightsLine {
  Codelet* codelet[2];  // forward, backward
  VrxDftSpec<float>* spec;
};

struct DftEightsPlan {
  std::int32_t rows_length;  // the contiguous dimension
  std::int32_t columns_length;
  std::int32_t stride_in;  // of the columns' dimension
  std::int32_t stride_out;
  EightsLine lines[2];  // rows, columns
  std::int32_t work_bytes;
};

DftStatus mapped(VrxStatus status) { return zor_dft_status_from_vrx(static_cast<int>(status)); }

DftStatus run(const EightsLine& line, bool forward, const float* src, float* dst, void* work) {
  if (Codelet* codelet = line.codelet[forward ? 0 : 1]) {
    codelet(src, dst);
    return dft_ok;
  }
  return mapped(forward ? primitives::vrx_dft_fwd_c2c<float>(src, dst, line.spec, work)
                        : primitives::vrx_dft_inv_c2c<float>(src, dst, line.spec, work));
}

void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftEightsPlan*>(d->plan)) {
    for (const EightsLine& line : plan->lines) {
      if (line.spec) primitives::vrx_dft_free_c2c<float>(line.spec);
    }
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

template <Variant V>
ServSpinLock barrier_lock;

// The codelets of 8, 16, 32 and 64 where the variant has them; a library specification else.
template <Variant V>
DftStatus build_line(EightsLine& line, std::int32_t n, std::int32_t& work_bytes) {
  const auto& table = *primitives::vrx_cdl_fft_table<float>.of(V);
  const int order = std::countr_zero(static_cast<unsigned>(n));
  if ((n == 8 || n == 16 || n == 32 || n == 64) && order < table.complex_orders &&
      table.complex_fwd[order] && table.complex_bwd[order]) {
    line.codelet[0] = table.complex_fwd[order];
    line.codelet[1] = table.complex_bwd[order];
    return dft_ok;
  }
  VrxStatus status =
      primitives::vrx_dft_create_c2c<float>(&line.spec, n, primitives::scale_none, 0);
  std::int32_t bytes = 0;
  if (status == VrxStatus::ok)
    status = primitives::vrx_dft_get_buffer_size_c2c<float>(line.spec, &bytes);
  work_bytes = std::max(work_bytes, bytes);
  return mapped(status);
}

template <Variant V, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const DftEightsPlan*>(d->plan);
  const float* in = static_cast<const float*>(a1) + 2 * std::int64_t{d->offset_in};
  // In place the output is the input, whatever the output offset says.
  float* out = d->placement == dft_in_place
                   ? static_cast<float*>(a1) + 2 * std::int64_t{d->offset_in}
                   : static_cast<float*>(a2) + 2 * std::int64_t{d->offset_out};
  const TtlInterfaceTable& t = *d->threading;
  int threads = d->threads;
  if (t.get_dynamic()) {
    // A transform that fits the last-level cache stays on one package.
    const std::int64_t bytes = std::int64_t{plan.rows_length} * plan.columns_length * 8;
    if (bytes <= t.cache_size(0))
      threads = std::min(threads, std::max(t.get_cores_per_package(), 1));
  }
  DftMover* const move = dft_movers.of(V)->items_8;
  const auto worker = [&](TtlGroupBlock* sync, int thread, int team) -> int {
    const DftFrameWork work(plan.work_bytes);
    DftStatus status = work.failed() ? dft_no_memory : dft_ok;
    const DftSlice rows = zor_dft_thread_slice(plan.columns_length, team, thread, 1);
    for (std::ptrdiff_t i = rows.first; i < rows.first + rows.count && status == dft_ok; ++i) {
      status = run(plan.lines[0], Forward, in + 2 * i * plan.stride_in,
                   out + 2 * i * plan.stride_out, work.get());
    }
    if (team > 1) zor_dft_md_barrier(sync, team, thread, barrier_lock<V>);
    if (status != dft_ok) return status;
    const std::ptrdiff_t width = plan.rows_length > 16 ? 8 : 4;
    const std::ptrdiff_t n = plan.columns_length;
    const DftFrameWork columns(size_product(n, width, 8));
    float* const buffer = static_cast<float*>(columns.get());
    if (!buffer) return dft_no_memory;
    const DftSlice groups = zor_dft_thread_slice(plan.rows_length / width, team, thread, 1);
    for (std::ptrdiff_t g = groups.first; g < groups.first + groups.count && status == dft_ok;
         ++g) {
      float* const block = out + 2 * g * width;
      move(block, buffer, {n, width, plan.stride_out, 1, 1, n, true});
      for (std::ptrdiff_t k = 0; k < width && status == dft_ok; ++k) {
        float* const line = buffer + 2 * k * n;
        status = run(plan.lines[1], Forward, line, line, work.get());
      }
      move(buffer, block, {n, width, 1, n, plan.stride_out, 1});
    }
    return status;
  };
  return static_cast<DftStatus>(t.parallel_syncable_team(threads, worker));
}

}  // namespace

template <Variant V, class T>
DftStatus DftEightsBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (!has_backend(V) || d->domain != dft_complex || d->storage_complex != dft_interleaved ||
      d->precision != dft_single || d->working_batch.records[0].n != 1 ||
      !(d->user_scale_forward == 1.0) || !(d->user_scale_backward == 1.0) ||
      d->working_dims.count != 2) {
    return dft_declines;
  }
  const DftDimRecord& rows = d->working_dims.records[0];
  const DftDimRecord& columns = d->working_dims.records[1];
  if (rows.step_in != 1 || rows.step_out != 1 || rows.n % 8 != 0 || columns.n % 8 != 0 ||
      columns.step_in % 8 != 0 || columns.step_out % 8 != 0) {
    return dft_declines;
  }
  const auto build = [&rows, &columns](DftEightsPlan& plan) {
    plan = {rows.n, columns.n, columns.step_in, columns.step_out, {}, 0};
    DftStatus status = build_line<V>(plan.lines[0], rows.n, plan.work_bytes);
    if (status == dft_ok) status = build_line<V>(plan.lines[1], columns.n, plan.work_bytes);
    if (status == dft_ok) plan.work_bytes = (plan.work_bytes + 4095) / 4096 * 4096;
    return status;
  };
  return zor_dft_md_commit<DftEightsPlan>(record, d, build, release_plan, compute<V, true>,
                                          compute<V, false>);
}

template <Variant V, class T>
DftStatus DftEightsBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan);
}

template struct DftEightsBackend<Variant::v1, float>;
template struct DftEightsBackend<Variant::v1, double>;
template struct DftEightsBackend<Variant::v2, float>;
template struct DftEightsBackend<Variant::v2, double>;
template struct DftEightsBackend<Variant::v3, float>;
template struct DftEightsBackend<Variant::v3, double>;

}  // namespace zor::dft
