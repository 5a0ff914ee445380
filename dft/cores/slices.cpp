/*
 * Carries out one thread's share of a transform pass by cutting it into plane transforms, direct
 * kernel calls or strided batches. In a volume the plane pass comes first, since it carries the
 * data from input to output; the passes over dimensions from 2 up then rework the output in place,
 * so they may start only once the planes they read are finished. Offsets are counted in complex
 * elements and become bytes through `item`. The first status other than `dft_ok` ends a share at
 * once, with its earlier planes or groups already written.
 */
#include "dft/cores/slices.h"

#include <algorithm>

#include "dft/copy/movers.h"
#include "dft/cores/rank2.h"
#include "service/alignment.h"
#include "service/memory.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// An odometer over some dimensions of a transform: the offsets of the current index on the
// input and the output side, lowest listed dimension fastest.
class Odometer {
 public:
  // A dimension of one index never moves the offsets, so it is left out. With nothing added, the
  // do-while loops below still run once, at offset 0. A count of 0 would be left out the same way,
  // so a share must hold at least one index.
  void add(std::ptrdiff_t n, std::ptrdiff_t in_stride, std::ptrdiff_t out_stride) {
    if (n > 1) dimensions_[count_++] = {n, in_stride, out_stride, 0};
  }
  std::ptrdiff_t in() const { return in_; }
  std::ptrdiff_t out() const { return out_; }
  // Moves to the next index; false after the last.
  bool step() {
    // Works like a carry in addition. With n = 2 at stride 10 and n = 3 at stride 100 the offsets
    // run 0, 10, 100, 110, 200, 210; the next step returns false with both offsets back at 0.
    for (int k = 0; k < count_; ++k) {
      Dimension& dimension = dimensions_[k];
      if (++dimension.index < dimension.n) {
        in_ += dimension.in_stride;
        out_ += dimension.out_stride;
        return true;
      }
      dimension.index = 0;
      // The index made n - 1 moves since it was 0, so that many strides are taken back before the
      // next dimension advances.
      in_ -= (dimension.n - 1) * dimension.in_stride;
      out_ -= (dimension.n - 1) * dimension.out_stride;
    }
    return false;
  }

 private:
  struct Dimension {
    std::ptrdiff_t n;
    std::ptrdiff_t in_stride;
    std::ptrdiff_t out_stride;
    std::ptrdiff_t index;
  };
  Dimension dimensions_[dft_max_rank];
  int count_ = 0;
  std::ptrdiff_t in_ = 0;
  std::ptrdiff_t out_ = 0;
};

// Bytes of one complex value: 8 for float, 16 for double.
template <class T>
constexpr std::ptrdiff_t item = 2 * sizeof(T);

// Columns of a matrix of single values whose rows hold 2048 elements go in groups of 16 on every
// variant, into scratch columns 2056 elements apart (the batch's pitch for rows of 16 KiB).
bool takes_wide_columns(DftVectors columns, std::ptrdiff_t count, const DftDescriptor* dimension) {
  return dimension->length == 2048 && columns.stride == 2048 && columns.distance == 1 &&
         count % 16 == 0;
}
constexpr int wide_block_log2 = 4;

}  // namespace

template <class T, bool InPlace>
DftStatus zor_dft_plane_slice(const DftLayout& layout, const std::byte* in, std::byte* out,
                              std::ptrdiff_t count, DftKernel1D* first, DftKernel1D* second,
                              void* work) {
  const int last = layout.rank - 1;
  const auto& dims = layout.dimensions;
  Odometer planes;
  // The share's count stands in for the full length of the last dimension alone. At rank 2 nothing
  // is added, so a single plane is transformed and `count` is not read.
  for (int k = 2; k <= last; ++k) {
    planes.add(k == last ? count : dims[k].n, dims[k].stride_in, dims[k].stride_out);
  }
  do {
    const DftPlane plane{in + planes.in() * item<T>,
                         out + planes.out() * item<T>,
                         {dims[0].stride_in, dims[1].stride_in},
                         {dims[0].stride_out, dims[1].stride_out}};
    if (const DftStatus status =
            zor_dft_rank2<T, InPlace>(plane, first, second, dims[0].descriptor, work);
        status != dft_ok) {
      return status;
    }
  } while (planes.step());
  return dft_ok;
}

template <class T>
DftStatus zor_dft_dimension_slice(const DftLayout& layout, std::byte* data, std::ptrdiff_t count,
                                  int d, DftKernel1D* kernel, void* work) {
  const int rank = layout.rank;
  // The split dimension is never `d` itself, or a vector would be cut between threads.
  const int split = d < rank - 1 ? rank - 1 : rank - 2;
  const auto& dims = layout.dimensions;
  if (dims[d].n == 1) return dft_ok;
  // The lowest dimensions that lie as one run of elements `stride_0` apart are one batch.
  const std::ptrdiff_t stride_0 = dims[0].stride_out;
  // Packed lengths 4, 6, 5, 7 have strides 1, 4, 24, 120: the run grows from 4 to 24, 120 and 840
  // elements, and `run_end` reaches 4. A gap between rows stops it at the first dimension that
  // does not continue the run.
  std::ptrdiff_t run = dims[0].n;
  int run_end = 1;
  while (run_end < rank && dims[run_end].stride_out == stride_0 * run) {
    run *= dims[run_end++].n;
  }
  // The batch must stay below `d`, whose elements form the vectors. In the packed example, `d` = 2
  // gives depth 1 and 24 vectors, while `d` = 3 gives depth 2 and 24 * `count` vectors.
  const int depth = std::min(run_end - 1, d - 1);
  std::ptrdiff_t vectors = 1;
  // The split dimension can fall inside the batch only when `d` is the last one. It is then the
  // highest of the batched dimensions, so a partial count still leaves the vectors evenly spaced.
  for (int k = 0; k <= depth; ++k) vectors *= k == split ? count : dims[k].n;

  Odometer batches;
  for (int k = depth + 1; k < rank; ++k) {
    // The output stride is 0 because the data lie on one side and only `in()` is read.
    if (k != d) batches.add(k == split ? count : dims[k].n, dims[k].stride_out, 0);
  }
  // Groups of 16 adjacent singles, otherwise of 8. A row across 16 adjacent singles or 8 adjacent
  // doubles is 128 bytes either way.
  const int block_log2 = sizeof(T) == 4 && stride_0 == 1 ? 4 : 3;
  do {
    const DftVectors batch{data + batches.in() * item<T>, dims[d].stride_out, stride_0};
    if (const DftStatus status = zor_dft_strided_batch<T>(batch, batch, kernel, dims[d].descriptor,
                                                          vectors, block_log2, work);
        status != dft_ok) {
      return status;
    }
  } while (batches.step());
  return dft_ok;
}

template <class T, bool InPlace>
DftStatus zor_dft_row_slice(DftVectors from, DftVectors to, std::ptrdiff_t count,
                            DftKernel1D* kernel, DftDescriptor* dimension, void* work) {
  // Contiguous rows need no gathering: the kernel works straight from `from` into `to`.
  if (from.stride == 1 && to.stride == 1) {
    DftLinesForWriting* lines_for_writing = dft_movers.lines_for_writing;
    const auto row_bytes = static_cast<std::size_t>(dimension->length * item<T>);
    for (std::ptrdiff_t i = 0; i < count; ++i) {
      // The next row, which another thread's columns may hold, is asked for while this one is
      // computed.
      if (i + 1 < count) lines_for_writing(to.base + (i + 1) * to.distance * item<T>, row_bytes);
      if (const DftStatus status = kernel(from.base + i * from.distance * item<T>,
                                          to.base + i * to.distance * item<T>, dimension, work);
          status != dft_ok) {
        return status;
      }
    }
    return dft_ok;
  }
  // A block exponent of 0 makes the batch move one vector at a time.
  if (!InPlace || sizeof(T) == 8) {
    return zor_dft_strided_batch<T>(from, to, kernel, dimension, count, 0, work);
  }
  // Single values in place go eight vectors at a time, into rows of whole 64-byte lines.
  const std::ptrdiff_t n = dimension->length;
  // Fewer than 8 vectors form one group of their own size. With 20 vectors the groups are 8, 8, 1,
  // 1, 1, 1, as a remainder goes singly.
  const std::ptrdiff_t block = std::min<std::ptrdiff_t>(count, 8);
  // Eight singles fill 64 bytes, so a length of 100 gets rows 104 elements apart.
  const std::ptrdiff_t pitch = round_up<std::ptrdiff_t>(n, 8);
  DftScratch scratch(size_product(block, pitch, item<T>));
  if (!scratch.get()) return dft_no_memory;
  DftMover* mover = dft_movers.of(item<T>);
  std::ptrdiff_t done = 0;
  while (done < count) {
    const std::ptrdiff_t group = count - done >= block ? block : 1;
    // Only `from` is read from here on, since in place both sides name the same vectors.
    std::byte* vectors = from.base + done * from.distance * item<T>;
    mover(vectors, scratch.get(), {n, group, from.stride, from.distance, 1, pitch});
    for (std::ptrdiff_t j = 0; j < group; ++j) {
      std::byte* row = scratch.get() + j * pitch * item<T>;
      // A failure returns before the scatter, so this group's vectors keep their input values
      // while earlier groups are already transformed.
      if (const DftStatus status = kernel(row, row, dimension, work); status != dft_ok) {
        return status;
      }
    }
    mover(scratch.get(), vectors, {n, group, 1, pitch, from.stride, from.distance});
    done += group;
  }
  return dft_ok;
}

// Both placements transform the columns in place in the output.
template <class T, bool InPlace>
DftStatus zor_dft_column_slice(DftVectors columns, std::ptrdiff_t count, DftKernel1D* kernel,
                               DftDescriptor* dimension, void* work) {
  if constexpr (sizeof(T) == 4) {
    if (takes_wide_columns(columns, count, dimension)) {
      // Source and target are the same, so the batch may first hand the columns to the plan-node
      // engine; the group size matters only when that declines.
      return zor_dft_strided_batch<T>(columns, columns, kernel, dimension, count, wide_block_log2,
                                      work);
    }
  }
  // Adjacent columns are gathered in blocks; others one at a time.
  const int block_log2 =
      columns.distance == 1 ? zor_dft_column_block_log2<T>(true, count, dimension->length) : 0;
  return zor_dft_strided_batch<T>(columns, columns, kernel, dimension, count, block_log2, work);
}

template <class T, bool InPlace>
DftStatus zor_dft_volume_slice(const DftLayout& layout, const std::byte* in, std::byte* out,
                               std::ptrdiff_t count, int d, DftKernel1D* first, DftKernel1D* second,
                               void* work) {
  // Only the plane pass reads `in` and `second`; the others find their data in `out`.
  if (d == 0) return zor_dft_plane_slice<T, InPlace>(layout, in, out, count, first, second, work);
  return zor_dft_dimension_slice<T>(layout, out, count, d, first, work);
}

template <class T, bool InPlace>
DftStatus zor_dft_last_slice(const DftLayout& layout, std::byte* data, std::ptrdiff_t count,
                             DftKernel1D* kernel, void* work) {
  // `InPlace` changes nothing here, as the data already lie in the output.
  return zor_dft_dimension_slice<T>(layout, data, count, layout.rank - 1, kernel, work);
}

template <class T>
DftStatus zor_dft_row_pass(DftVectors from, DftVectors to, std::ptrdiff_t count,
                           DftKernel1D* kernel, DftDescriptor* dimension, void* work,
                           bool in_place) {
  // Turns the run-time placement into the template argument that picks the row path.
  return in_place ? zor_dft_row_slice<T, true>(from, to, count, kernel, dimension, work)
                  : zor_dft_row_slice<T, false>(from, to, count, kernel, dimension, work);
}

// The bodies are defined in a source file, so each type and placement must be instantiated here to
// link. Using the header's aliases makes a signature that differs from them fail to compile.
#define ZOR_SLICES_OF(T, InPlace)                              \
  template DftPlaneSlice<T> zor_dft_plane_slice<T, InPlace>;   \
  template DftRowSlice<T> zor_dft_row_slice<T, InPlace>;       \
  template DftColumnSlice<T> zor_dft_column_slice<T, InPlace>; \
  template DftVolumeSlice<T> zor_dft_volume_slice<T, InPlace>; \
  template DftLastSlice<T> zor_dft_last_slice<T, InPlace>;
ZOR_SLICES_OF(float, false)
ZOR_SLICES_OF(float, true)
ZOR_SLICES_OF(double, false)
ZOR_SLICES_OF(double, true)
#undef ZOR_SLICES_OF

template DftDimensionSlice<float> zor_dft_dimension_slice<float>;
template DftDimensionSlice<double> zor_dft_dimension_slice<double>;
template DftRowPass<float> zor_dft_row_pass<float>;
template DftRowPass<double> zor_dft_row_pass<double>;

}  // namespace zor::dft::ZOR_VARIANT
