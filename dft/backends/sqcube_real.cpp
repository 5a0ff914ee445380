#include "dft/backends/sqcube_real.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "dft/backends/md_team.h"
#include "dft/backends/protocol.h"
#include "dft/backends/sqcube_passes.h"
#include "primitives/codelets/tables.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

// The codelets of one length and direction on one variant: the real row codelet, which gives or
// takes the perm layout, with the column codelets, and the real rows of several rows at once where
// the length has them.
template <class T>
struct Codelets : DftSqCubeCodelets<T> {
  typename primitives::DftSqCubeRowLanesTable<T>::Rows* rows;
  int rows_at_once;
};

template <Variant V, class T>
Codelets<T> codelets_of(int n, bool forward) {
  const primitives::DftSqCubeRowLanesTable<T>& lanes =
      primitives::vrx_cdl_row_table<T>.of(V)->real_lanes;
  const int slot = sqcube_slot(n);
  return {zor_dft_sqcube_codelets<V, T>(n, forward ? 0 : 1, true),
          forward ? lanes.forward[slot] : lanes.backward[slot], lanes.lanes};
}

// A row of n reals written in the perm layout at `row` (one scalar further on for odd n) becomes
// h pairs: R(n/2) of even n moves to its pair, R0 of odd n to the first scalar, and the imaginary
// parts of X0 and X(n/2) are exactly zero, whatever the codelet left there.
template <class T>
void perm_to_pairs(T* row, int n) {
  if (n % 2 == 0) {
    row[n] = row[1];
    row[n + 1] = T(0);
  } else {
    row[0] = row[1];
  }
  row[1] = T(0);
}

// The reverse, before the backward row codelet reads from `row` (one scalar further on for odd
// n): the imaginary parts of X0 and X(n/2) are dropped.
template <class T>
void pairs_to_perm(T* row, int n) {
  row[1] = row[n % 2 == 0 ? n : 0];
}

// One transform's shape: the real side's strides in scalars and the spectrum's in complex
// elements, of the second and third dimensions (0 for a square).
struct Shape {
  int n;
  int h;
  int odd;
  std::ptrdiff_t real2, real3;
  std::ptrdiff_t spectrum2, spectrum3;
};

template <int Rank>
Shape shape_of(const DftDescriptor* d, bool forward) {
  const DftDimRecord* dims = d->working_dims.records;
  const auto real = [&](int k) -> std::ptrdiff_t {
    return k < Rank ? (forward ? dims[k].step_in : dims[k].step_out) : 0;
  };
  const auto spectrum = [&](int k) -> std::ptrdiff_t {
    return k < Rank ? (forward ? dims[k].step_out : dims[k].step_in) : 0;
  };
  const int n = dims[0].n;
  return {n, n / 2 + 1, n % 2, real(1), real(2), spectrum(1), spectrum(2)};
}

// Where the spectrum stands between the passes: the output itself in place, else the work area;
// row and plane distances in complex elements.
template <class T>
struct Stage {
  T* base;
  std::ptrdiff_t row;
  std::ptrdiff_t plane;
};

// Rows 0 to n - 1 in groups, group(first row, rows): as many at once as the length's codelet of
// several rows takes, where it has one (only powers of two do), the rest one by one.
template <class T, class Group>
void in_row_groups(const Codelets<T>& c, int n, const Group& group) {
  const int at_once = c.rows ? c.rows_at_once : n + 1;
  int r = 0;
  for (; r + at_once <= n; r += at_once) group(r, at_once);
  for (; r < n; ++r) group(r, 1);
}

template <class T, int Rank>
void forward_one(const Codelets<T>& c, const Shape& s, const T* x, T* y, const Stage<T>& w) {
  const int planes = Rank == 3 ? s.n : 1;
  for (int p = 0; p < planes; ++p) {
    T* plane = w.base + 2 * p * w.plane;
    const T* source = x + p * s.real3;
    in_row_groups(c, s.n, [&](int r, int rows) {
      if (rows > 1) {
        c.rows(source + r * s.real2, s.real2, plane + 2 * r * w.row, 2 * w.row);
      } else {
        c.row(source + r * s.real2, plane + 2 * r * w.row + s.odd);
      }
      for (int k = r; k < r + rows; ++k) perm_to_pairs(plane + 2 * k * w.row, s.n);
    });
    if constexpr (Rank == 3) {
      zor_dft_sqcube_column_pass(c, s.h, plane, w.row, plane, w.row);
    } else {
      zor_dft_sqcube_column_pass(c, s.h, plane, w.row, y, s.spectrum2);
    }
  }
  if constexpr (Rank == 3) {
    for (int r = 0; r < s.n; ++r) {
      zor_dft_sqcube_column_pass(c, s.h, w.base + 2 * r * w.row, w.plane, y + 2 * r * s.spectrum2,
                                 s.spectrum3);
    }
  }
}

template <class T, int Rank>
void backward_one(const Codelets<T>& c, const Shape& s, const T* y, T* x, const Stage<T>& w) {
  if constexpr (Rank == 3) {
    for (int r = 0; r < s.n; ++r) {
      zor_dft_sqcube_column_pass(c, s.h, y + 2 * r * s.spectrum2, s.spectrum3,
                                 w.base + 2 * r * w.row, w.plane);
    }
  }
  const int planes = Rank == 3 ? s.n : 1;
  for (int p = 0; p < planes; ++p) {
    T* plane = w.base + 2 * p * w.plane;
    if constexpr (Rank == 3) {
      zor_dft_sqcube_column_pass(c, s.h, plane, w.row, plane, w.row);
    } else {
      zor_dft_sqcube_column_pass(c, s.h, y, s.spectrum2, plane, w.row);
    }
    T* destination = x + p * s.real3;
    in_row_groups(c, s.n, [&](int r, int rows) {
      for (int k = r; k < r + rows; ++k) pairs_to_perm(plane + 2 * k * w.row, s.n);
      if (rows > 1) {
        c.rows(plane + 2 * r * w.row, 2 * w.row, destination + r * s.real2, s.real2);
      } else {
        c.row(plane + 2 * r * w.row + s.odd, destination + r * s.real2);
      }
    });
  }
}

// Whether n rows of `extent` elements, `row` apart, and for a cube n such planes `plane` apart,
// keep clear of one another, the rows within the planes or the planes within the rows.
bool rows_apart(int rank, std::int64_t n, std::int64_t extent, std::int64_t row,
                std::int64_t plane) {
  if (n == 1) return true;
  row = std::llabs(row);
  plane = std::llabs(plane);
  if (rank == 2) return row >= extent;
  return (row >= extent && plane >= (n - 1) * row + extent) ||
         (plane >= extent && row >= (n - 1) * plane + extent);
}

// An in-place transform stages its spectrum over its real data, which holds only when every
// offset, stride and distance of the real side is twice the spectrum's; the walk of the commit
// lets through the pairing of either direction.
bool real_side_doubles(const DftDescriptor* d, bool forward) {
  const auto doubles = [&](std::int32_t in, std::int32_t out) {
    const auto real = static_cast<std::uint32_t>(forward ? in : out);
    const auto spectrum = static_cast<std::uint32_t>(forward ? out : in);
    return real == 2u * spectrum;
  };
  if (!doubles(d->offset_in, d->offset_out)) return false;
  for (int k = 1; k < d->working_dims.count; ++k) {
    const DftDimRecord& r = d->working_dims.records[k];
    if (!doubles(r.step_in, r.step_out)) return false;
  }
  const DftDimRecord& batch = d->working_batch.records[0];
  return batch.n <= 1 || doubles(batch.step_in, batch.step_out);
}

template <Variant V, class T, int Rank, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const Shape s = shape_of<Rank>(d, Forward);
  if (d->placement == dft_in_place && !real_side_doubles(d, Forward)) {
    return dft_inconsistent_configuration;
  }
  if (!Forward && !rows_apart(Rank, s.n, s.n, s.real2, s.real3)) {
    return dft_inconsistent_configuration;
  }
  // Scalars per element of the input and of the output side.
  constexpr int in_scalars = Forward ? 1 : 2;
  constexpr int out_scalars = Forward ? 2 : 1;
  T* in = static_cast<T*>(a1) + in_scalars * std::ptrdiff_t{d->offset_in};
  T* out = d->placement == dft_in_place
               ? in
               : static_cast<T*>(a2) + out_scalars * std::ptrdiff_t{d->offset_out};
  const Codelets<T> c = codelets_of<V, T>(s.n, Forward);
  const DftDimRecord& batch = d->working_batch.records[0];
  std::int64_t area_elements = s.h;
  for (int k = 1; k < Rank; ++k) area_elements *= s.n;
  // In place every transform stages its spectrum over its own data. Out of place it takes the work
  // area even where its output is its input: the passes read all of a side before they write the
  // other, which holds for any strides, while staging in the array holds only for strides paired
  // as in place.
  const bool in_place = d->placement == dft_in_place;
  const std::size_t bytes = in_place ? 0 : size_product(area_elements, 2 * sizeof(T));

  // Transforms first ... first + count - 1, with one work area for all of them.
  const auto run = [&](std::ptrdiff_t first, std::ptrdiff_t count) -> DftStatus {
    const DftFrameWork area(bytes);
    if (area.failed()) return dft_no_memory;
    for (std::ptrdiff_t k = first; k < first + count; ++k) {
      const T* x = in + in_scalars * k * batch.step_in;
      T* y = out + out_scalars * k * batch.step_out;
      Stage<T> w;
      if (in_place) {
        w = {y, Forward ? s.spectrum2 : s.real2 / 2, Forward ? s.spectrum3 : s.real3 / 2};
      } else {
        w = {static_cast<T*>(area.get()), s.h, s.n * s.h};
      }
      if constexpr (Forward) {
        forward_one<T, Rank>(c, s, x, y, w);
      } else {
        backward_one<T, Rank>(c, s, x, y, w);
      }
    }
    return dft_ok;
  };
  if (batch.n == 1) return run(0, 1);
  const auto worker = [&](int thread, int team_size) -> int {
    const DftSlice share = zor_dft_balanced_slice(batch.n, team_size, thread);
    return share.count < 1 ? dft_ok : run(share.first, share.count);
  };
  return static_cast<DftStatus>(d->threading->parallel_team(d->threads, worker));
}

}  // namespace

template <Variant V, class T, int Rank>
DftStatus DftSqCubeRealBackend<V, T, Rank>::commit(const DftBackendRecord* record,
                                                   DftDescriptor* d) {
  if (d->domain != dft_real || d->storage_conjugate_even != dft_interleaved ||
      !zor_dft_sqcube_shape(d, Rank)) {
    return dft_declines;
  }
  const int n = d->working_dims.records[0].n;
  // Forward spectrum rows or planes that overlap would overwrite one another.
  const Shape s = shape_of<Rank>(d, true);
  if (!rows_apart(Rank, n, s.h, s.spectrum2, s.spectrum3)) return dft_inconsistent_configuration;
  zor_dft_sqcube_install(record, d, compute<V, T, Rank, true>, compute<V, T, Rank, false>);
  return dft_ok;
}

template <Variant V, class T, int Rank>
DftStatus DftSqCubeRealBackend<V, T, Rank>::decommit(const DftBackendRecord* record,
                                                     DftDescriptor* d) {
  return zor_dft_backend_give_back(record, d);
}

template struct DftSqCubeRealBackend<Variant::v1, float, 2>;
template struct DftSqCubeRealBackend<Variant::v1, float, 3>;
template struct DftSqCubeRealBackend<Variant::v1, double, 2>;
template struct DftSqCubeRealBackend<Variant::v1, double, 3>;
template struct DftSqCubeRealBackend<Variant::v2, float, 2>;
template struct DftSqCubeRealBackend<Variant::v2, float, 3>;
template struct DftSqCubeRealBackend<Variant::v2, double, 2>;
template struct DftSqCubeRealBackend<Variant::v2, double, 3>;
template struct DftSqCubeRealBackend<Variant::v3, float, 2>;
template struct DftSqCubeRealBackend<Variant::v3, float, 3>;
template struct DftSqCubeRealBackend<Variant::v3, double, 2>;
template struct DftSqCubeRealBackend<Variant::v3, double, 3>;
template struct DftSqCubeRealBackend<Variant::v4, float, 2>;
template struct DftSqCubeRealBackend<Variant::v4, float, 3>;
template struct DftSqCubeRealBackend<Variant::v4, double, 2>;
template struct DftSqCubeRealBackend<Variant::v4, double, 3>;
template struct DftSqCubeRealBackend<Variant::v5, float, 2>;
template struct DftSqCubeRealBackend<Variant::v5, float, 3>;
template struct DftSqCubeRealBackend<Variant::v5, double, 2>;
template struct DftSqCubeRealBackend<Variant::v5, double, 3>;

}  // namespace zor::dft
