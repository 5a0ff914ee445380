/*
 * A commit only checks the shape and installs a pair of compute functions. With no plan to
 * consult, a computation looks up its codelets and reads the strides from the descriptor, then
 * runs a lone transform directly or deals a batch out to the team. Within a transform the row pass
 * has to come first: it alone reads the input, and the column passes rework what it left in the
 * output.
 */
#include "dft/backends/sqcube.h"

#include <cstdint>

#include "dft/backends/md_team.h"
#include "dft/backends/protocol.h"
#include "dft/backends/sqcube_passes.h"

namespace zor::dft {
namespace {

// One transform from `in` to `out`: the rows, then each further dimension in place.
template <class T, int Rank>
void transform(const DftSqCubeCodelets<T>& c, const DftDescriptor* d, const T* in, T* out) {
  const DftDimRecord* dims = d->working_dims.records;
  const int n = dims[0].n;
  // Steps count complex elements and pointers count scalars, hence the factor 2. The passes are
  // given the undoubled steps.
  const std::ptrdiff_t out2 = 2 * std::ptrdiff_t{dims[1].step_out};
  const int planes = Rank == 3 ? n : 1;
  // A square has no third dimension record, so it is read only for rank 3.
  const std::ptrdiff_t in3 = Rank == 3 ? 2 * std::ptrdiff_t{dims[2].step_in} : 0;
  const std::ptrdiff_t out3 = Rank == 3 ? 2 * std::ptrdiff_t{dims[2].step_out} : 0;
  for (int k = 0; k < planes; ++k) {
    zor_dft_sqcube_row_pass(c, n, in + k * in3, dims[1].step_in, out + k * out3, dims[1].step_out);
  }
  for (int k = 0; k < planes; ++k) {
    T* line = out + k * out3;
    zor_dft_sqcube_column_pass(c, n, line, dims[1].step_out, line, dims[1].step_out);
  }
  if constexpr (Rank == 3) {
    // Row j of the first plane starts at j * out2, and its n adjacent columns run across the
    // planes. For n = 16, 16 calls of 16 columns cover all 256 lines of the third dimension.
    for (int j = 0; j < n; ++j) {
      T* line = out + j * out2;
      zor_dft_sqcube_column_pass(c, n, line, dims[2].step_out, line, dims[2].step_out);
    }
  }
}

template <Variant V, class T, int Rank, int Direction>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  T* x = static_cast<T*>(a1) + 2 * std::ptrdiff_t{d->offset_in};
  T* y = d->placement == dft_in_place ? x : static_cast<T*>(a2) + 2 * std::ptrdiff_t{d->offset_out};
  // Direction is 0 for forward and 1 for backward, and false selects complex rows.
  const DftSqCubeCodelets<T> c =
      zor_dft_sqcube_codelets<V, T>(d->working_dims.records[0].n, Direction, false);
  const DftDimRecord& batch = d->working_batch.records[0];
  // A lone transform bypasses the team. The shape check has already declined lone cubes of 16 or
  // 32 when several threads are available.
  if (batch.n == 1) {
    transform<T, Rank>(c, d, x, y);
    return dft_ok;
  }
  // Whole transforms, the first threads taking one more.
  const auto worker = [&](int thread, int team_size) -> int {
    // A batch of 10 on a team of 4 is split 3, 3, 2, 2.
    const DftSlice share = zor_dft_balanced_slice(batch.n, team_size, thread);
    for (std::ptrdiff_t i = share.first; i < share.first + share.count; ++i) {
      transform<T, Rank>(c, d, x + 2 * i * batch.step_in, y + 2 * i * batch.step_out);
    }
    return 0;
  };
  // The worker borrows the codelets and pointers of this frame by reference, so it must not
  // outlive the call. The commit has already limited the thread count to the batch.
  return static_cast<DftStatus>(d->threading->parallel_team(d->threads, worker));
}

}  // namespace

template <Variant V, class T, int Rank>
DftStatus DftSqCubeBackend<V, T, Rank>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  // The checks come before any change, so a declined descriptor is left as it was.
  if (d->domain != dft_complex || d->storage_complex != dft_interleaved ||
      !zor_dft_sqcube_shape(d, Rank)) {
    return dft_declines;
  }
  zor_dft_sqcube_install(record, d, compute<V, T, Rank, 0>, compute<V, T, Rank, 1>);
  return dft_ok;
}

template <Variant V, class T, int Rank>
DftStatus DftSqCubeBackend<V, T, Rank>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  // There is no memory to free here, only the descriptor to give back.
  return zor_dft_backend_give_back(record, d);
}

// Each variant, precision and rank that a record names must be listed here to link, because the
// definitions are in this source file.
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
