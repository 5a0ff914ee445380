// What the small square and cube backends share, complex and real: the shapes they take, the
// codelets of one length and direction, and the pass of column codelets along one line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dft/backends/protocol.h"
#include "dft/codelets/sqcube_columns.h"
#include "dft/interface/descriptor.h"
#include "primitives/codelets/tables.h"

namespace zor::dft {

// Rank `rank` with every side the same n of 1 to 16 or 32, the first dimension contiguous on
// both sides and both scales exactly 1; a lone cube of 16 or 32 is left to the backends that
// share one transform among threads.
inline bool zor_dft_sqcube_shape(const DftDescriptor* d, int rank) {
  if (d->working_dims.count != rank) return false;
  const DftDimRecord* dims = d->working_dims.records;
  if (dims[0].step_in != 1 || dims[0].step_out != 1) return false;
  if (!(d->user_scale_forward == 1.0 && d->user_scale_backward == 1.0)) return false;
  const std::int32_t n = dims[0].n;
  for (int k = 1; k < rank; ++k) {
    if (dims[k].n != n) return false;
  }
  if (static_cast<std::uint32_t>(n) > 16 && n != 32) return false;
  const std::int32_t count = d->working_batch.records[0].n;
  return !(rank == 3 && n >= 16 && count == 1 && d->threads > 1);
}

// The end of a commit, which builds no plan: `record` takes the descriptor, whose team is cut to
// its batch, since each thread computes whole transforms, and installs the compute pair.
inline void zor_dft_sqcube_install(const DftBackendRecord* record, DftDescriptor* d,
                                   DftComputeFn* forward, DftComputeFn* backward) {
  zor_dft_backend_take(record, d);
  const auto count = static_cast<std::uint32_t>(d->working_batch.records[0].n);
  if (count < static_cast<std::uint32_t>(d->threads)) d->threads = static_cast<std::int32_t>(count);
  zor_dft_backend_install(d, forward, backward);
}

// The row codelet, complex or real, and the column codelets of one length and direction
// (0 forward, 1 backward) on one variant, with the columns of a full-width call: the real
// transforms' set where the rows are real.
template <class T>
struct DftSqCubeCodelets {
  typename primitives::VrxCdlDftTable<T>::Complex* row;
  DftSqCubeColCodelet<T>* full;
  DftSqCubeColMaskCodelet<T>* masked;
  int width;
  DftSqCubeRowGroup<T>* row_groups;  // of complex rows, where the variant has them
};

template <Variant V, class T>
DftSqCubeCodelets<T> zor_dft_sqcube_codelets(int n, int direction, bool real_rows) {
  const primitives::VrxCdlRowTable<T>& rows = *primitives::vrx_cdl_row_table<T>.of(V);
  const primitives::DftSqCubeRowTable<T>& kind = real_rows ? rows.real : rows.complex;
  const DftSqCubeColumnTables<T>& columns =
      *(real_rows ? dft_sqcube_real_columns<T> : dft_sqcube_columns<T>).of(V);
  const int slot = sqcube_slot(n);
  return {direction ? kind.backward[slot] : kind.forward[slot], columns.full[direction][slot],
          columns.masked[direction][slot], columns.columns,
          real_rows ? nullptr : columns.row_groups[direction][slot]};
}

// The n complex rows of one plane, `in_rows` and `out_rows` complex elements apart.
template <class T>
void zor_dft_sqcube_row_pass(const DftSqCubeCodelets<T>& c, int n, const T* in,
                             std::ptrdiff_t in_rows, T* out, std::ptrdiff_t out_rows) {
  if (c.row_groups) {
    c.row_groups(in, static_cast<std::int32_t>(in_rows), out, static_cast<std::int32_t>(out_rows),
                 n);
    return;
  }
  for (int j = 0; j < n; ++j) c.row(in + 2 * j * in_rows, out + 2 * j * out_rows);
}

// Columns 0 to count - 1 of one line: whole registers of columns, then one masked call for the
// columns left over. Strides in complex elements.
template <class T>
void zor_dft_sqcube_column_pass(const DftSqCubeCodelets<T>& c, int count, const T* in,
                                std::ptrdiff_t in_stride, T* out, std::ptrdiff_t out_stride) {
  const auto is = static_cast<std::int32_t>(in_stride);
  const auto os = static_cast<std::int32_t>(out_stride);
  int j = 0;
  for (; j + c.width <= count; j += c.width) c.full(in + 2 * j, is, out + 2 * j, os);
  if (j < count) c.masked(in + 2 * j, is, out + 2 * j, os, count - j);
}

}  // namespace zor::dft
