#include "dft/backends/sqcube.h"

#include <cstdint>

#include "dft/backends/protocol.h"
#include "dft/codelets/sqcube_columns.h"
#include "primitives/codelets/tables.h"

namespace zor::dft {
namespace {

// The codelets of one direction of a variant, and the lines of one transform.
template <class T>
struct SqCubePass {
  typename primitives::VrxCdlDftTable<T>::Complex* row;
  DftSqCubeColCodelet<T>* full;
  DftSqCubeColMaskCodelet<T>* masked;
  int columns;
};

template <Variant V, class T>
SqCubePass<T> pass_of(int n, int direction) {
  const auto& rows = primitives::vrx_cdl_row_table<T>.of(V)->complex;
  const DftSqCubeColumnTables<T>& columns = *dft_sqcube_columns<T>.of(V);
  const int slot = sqcube_slot(n);
  return {direction ? rows.backward[slot] : rows.forward[slot], columns.full[direction][slot],
          columns.masked[direction][slot], columns.columns};
}

// One line of n columns at `base`, in place, points `stride` complex elements apart.
template <class T>
void columns_of_line(const SqCubePass<T>& pass, int n, T* base, std::int32_t stride) {
  int j = 0;
  for (; j + pass.columns <= n; j += pass.columns)
    pass.full(base + 2 * j, stride, base + 2 * j, stride);
  if (j < n) pass.masked(base + 2 * j, stride, base + 2 * j, stride, n - j);
}

template <class T, int Rank>
void transform(const SqCubePass<T>& pass, const DftDescriptor* d, const T* in, T* out) {
  const DftDimRecord* dims = d->working_dims.records;
  const int n = dims[0].n;
  const std::ptrdiff_t in2 = 2 * std::ptrdiff_t{dims[1].step_in};
  const std::ptrdiff_t out2 = 2 * std::ptrdiff_t{dims[1].step_out};
  const int planes = Rank == 3 ? n : 1;
  const std::ptrdiff_t in3 = Rank == 3 ? 2 * std::ptrdiff_t{dims[2].step_in} : 0;
  const std::ptrdiff_t out3 = Rank == 3 ? 2 * std::ptrdiff_t{dims[2].step_out} : 0;
  for (int k = 0; k < planes; ++k) {
    for (int j = 0; j < n; ++j) pass.row(in + j * in2 + k * in3, out + j * out2 + k * out3);
  }
  for (int k = 0; k < planes; ++k) columns_of_line(pass, n, out + k * out3, dims[1].step_out);
  if constexpr (Rank == 3) {
    for (int j = 0; j < n; ++j) columns_of_line(pass, n, out + j * out2, dims[2].step_out);
  }
}

template <Variant V, class T, int Rank, int Direction>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  T* x = static_cast<T*>(a1) + 2 * std::ptrdiff_t{d->offset_in};
  T* y = d->placement == dft_in_place ? x : static_cast<T*>(a2) + 2 * std::ptrdiff_t{d->offset_out};
  const SqCubePass<T> pass = pass_of<V, T>(d->working_dims.records[0].n, Direction);
  const DftDimRecord& batch = d->working_batch.records[0];
  if (batch.n == 1) {
    transform<T, Rank>(pass, d, x, y);
    return dft_ok;
  }
  // Contiguous blocks of whole transforms, the first threads taking one more.
  const auto worker = [&](int thread, int team) -> int {
    const std::int64_t count = batch.n;
    std::int64_t first = 0, taken = count;
    if (team > 1 && count > 0) {
      const std::int64_t q = (count + team - 1) / team, r = count - team * (q - 1);
      taken = thread < r ? q : q - 1;
      first = thread <= r ? q * thread : q * r + (q - 1) * (thread - r);
    }
    for (std::int64_t i = first; i < first + taken; ++i) {
      transform<T, Rank>(pass, d, x + 2 * i * batch.step_in, y + 2 * i * batch.step_out);
    }
    return 0;
  };
  return static_cast<DftStatus>(d->threading->parallel_team(d->threads, worker));
}

}  // namespace

template <Variant V, class T, int Rank>
DftStatus DftSqCubeBackend<V, T, Rank>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->domain != dft_complex || d->storage_complex != dft_interleaved ||
      d->working_dims.count != Rank) {
    return dft_declines;
  }
  const DftDimRecord* dims = d->working_dims.records;
  if (dims[0].step_in != 1 || dims[0].step_out != 1) return dft_declines;
  if (!(d->user_scale_forward == 1.0 && d->user_scale_backward == 1.0)) return dft_declines;
  const std::int32_t n = dims[0].n;
  for (int dim = 1; dim < Rank; ++dim) {
    if (dims[dim].n != n) return dft_declines;
  }
  if (static_cast<std::uint32_t>(n) > 16 && n != 32) return dft_declines;
  // Single precision has no column codelets yet.
  if (dft_sqcube_columns<T>.of(V)->columns == 0) return dft_declines;
  const std::int32_t count = d->working_batch.records[0].n;
  // A lone large cube is left to the backends that share one transform among threads.
  if (Rank == 3 && n >= 16 && count == 1 && d->threads > 1) return dft_declines;
  zor_dft_backend_take(record, d);
  if (static_cast<std::uint32_t>(count) < static_cast<std::uint32_t>(d->threads))
    d->threads = count;
  zor_dft_backend_install(d, compute<V, T, Rank, 0>, compute<V, T, Rank, 1>);
  return dft_ok;
}

template <Variant V, class T, int Rank>
DftStatus DftSqCubeBackend<V, T, Rank>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_give_back(record, d);
}

template struct DftSqCubeBackend<Variant::v1, float, 2>;
template struct DftSqCubeBackend<Variant::v1, float, 3>;
template struct DftSqCubeBackend<Variant::v1, double, 2>;
template struct DftSqCubeBackend<Variant::v1, double, 3>;
template struct DftSqCubeBackend<Variant::v2, float, 2>;
template struct DftSqCubeBackend<Variant::v2, float, 3>;
template struct DftSqCubeBackend<Variant::v2, double, 2>;
template struct DftSqCubeBackend<Variant::v2, double, 3>;
template struct DftSqCubeBackend<Variant::v3, float, 2>;
template struct DftSqCubeBackend<Variant::v3, float, 3>;
template struct DftSqCubeBackend<Variant::v3, double, 2>;
template struct DftSqCubeBackend<Variant::v3, double, 3>;
template struct DftSqCubeBackend<Variant::v4, float, 2>;
template struct DftSqCubeBackend<Variant::v4, float, 3>;
template struct DftSqCubeBackend<Variant::v4, double, 2>;
template struct DftSqCubeBackend<Variant::v4, double, 3>;
template struct DftSqCubeBackend<Variant::v5, float, 2>;
template struct DftSqCubeBackend<Variant::v5, float, 3>;
template struct DftSqCubeBackend<Variant::v5, double, 2>;
template struct DftSqCubeBackend<Variant::v5, double, 3>;

}  // namespace zor::dft
