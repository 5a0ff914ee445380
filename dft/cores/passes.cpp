// The passes of the complex core, for every variant.
#include <algorithm>
#include <cstdlib>

#include "dft/compute/core.h"
#include "dft/copy/movers.h"
#include "dft/cores/kernels.h"
#include "dft/cores/node_plan_link.h"
#include "service/alignment.h"
#include "service/memory.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

constexpr std::size_t row_budget = 256 * 1024;
// Short rows that are gathered are taken many at a time, so that the transpositions in and out run
// along whole lines: up to a work area of three quarters of a 32 KiB first-level cache, which
// leaves room for the lines that they stream through. The more vectors a block holds, the longer
// the run that it reads and writes along each line of vectors a stride apart.
constexpr std::size_t short_rows_budget = 24 * 1024;

struct Vectors {
  std::ptrdiff_t n;
  std::ptrdiff_t from_stride;
  std::ptrdiff_t to_stride;
  std::ptrdiff_t from_distance;
  std::ptrdiff_t to_distance;
};

template <class T>
struct Pass {
  const DftLayout& layout;
  DftDescriptor* dimension;
  DftKernel1D* kernel;
  DftRowsKernel* rows;    // the kernel over rows, or null
  DftLanesKernel* lanes;  // the kernel over transforms side by side, or null
  bool same_data;         // the pass works in place
  DftThreadWork& work;

  std::ptrdiff_t bytes(std::ptrdiff_t elements) const {
    return elements * static_cast<std::ptrdiff_t>(layout.item_bytes);
  }
  std::byte* at(std::byte* base, std::ptrdiff_t element) const { return base + bytes(element); }

  DftStatus transform(DftSide from, std::ptrdiff_t from_at, DftSide to, std::ptrdiff_t to_at) {
    if (layout.parts == 1) {
      return kernel(at(from.parts[0], from_at), at(to.parts[0], to_at), dimension, work.work());
    }
    DftSplitArrays<T> source{reinterpret_cast<T*>(at(from.parts[0], from_at)),
                             reinterpret_cast<T*>(at(from.parts[1], from_at))};
    DftSplitArrays<T> target{reinterpret_cast<T*>(at(to.parts[0], to_at)),
                             reinterpret_cast<T*>(at(to.parts[1], to_at))};
    return kernel(&source, &target, dimension, work.work());
  }

  // `count` transforms whose starts lie a distance apart on each side.
  DftStatus transforms(DftSide from, std::ptrdiff_t from_at, std::ptrdiff_t from_distance,
                       DftSide to, std::ptrdiff_t to_at, std::ptrdiff_t to_distance,
                       std::ptrdiff_t count) {
    if (rows && layout.parts == 1) {
      return rows(at(from.parts[0], from_at), bytes(from_distance), at(to.parts[0], to_at),
                  bytes(to_distance), count, dimension, work.work());
    }
    for (std::ptrdiff_t j = 0; j < count; ++j) {
      const DftStatus status =
          transform(from, from_at + j * from_distance, to, to_at + j * to_distance);
      if (status != dft_ok) return status;
    }
    return dft_ok;
  }

  void move(DftSide from, std::ptrdiff_t from_at, DftSide to, std::ptrdiff_t to_at,
            const DftBlockMove& block) {
    DftMover* mover = dft_movers.of(layout.item_bytes);
    for (int part = 0; part < layout.parts; ++part) {
      mover(at(from.parts[part], from_at), at(to.parts[part], to_at), block);
    }
  }

  // `count` vectors whose starts lie a distance apart.
  DftStatus run(DftSide from, std::ptrdiff_t from_at, DftSide to, std::ptrdiff_t to_at,
                const Vectors& v, std::ptrdiff_t count) {
    if (v.from_stride == 1 && v.to_stride == 1) {
      return transforms(from, from_at, v.from_distance, to, to_at, v.to_distance, count);
    }
    if (!same_data && v.to_stride == 1) {
      // The output serves as the rows.
      move(from, from_at, to, to_at,
           {v.n, count, v.from_stride, v.from_distance, 1, v.to_distance});
      return transforms(to, to_at, v.to_distance, to, to_at, v.to_distance, count);
    }
    if (!same_data && v.from_stride == 1 && layout.may_destroy_input && layout.rank == 1) {
      // The caller lets the input serve as the rows.
      if (const DftStatus status =
              transforms(from, from_at, v.from_distance, from, from_at, v.from_distance, count);
          status != dft_ok) {
        return status;
      }
      move(from, from_at, to, to_at, {v.n, count, 1, v.from_distance, v.to_stride, v.to_distance});
      return dft_ok;
    }
    // Adjacent vectors in place may go to the plan-node engine instead.
    if constexpr (dft_node_plans_in_passes<T>) {
      std::byte* const data = at(to.parts[0], to_at);
      if (same_data && layout.parts == 1 && at(from.parts[0], from_at) == data &&
          v.from_stride == v.to_stride && v.from_distance == v.to_distance &&
          zor_dft_node_plans_take<T>(data, v.to_stride, v.to_distance, count, kernel, dimension)) {
        return dft_ok;
      }
    }
    // Transforms side by side run across the lanes of the record's codelet where it has such a
    // form, in whole groups, straight from the caller's columns; in place only where each group
    // is written back where it was read.
    if (lanes && layout.parts == 1 && v.from_distance == 1 && v.to_distance == 1 &&
        (!same_data ||
         (at(from.parts[0], from_at) == at(to.parts[0], to_at) && v.from_stride == v.to_stride))) {
      std::ptrdiff_t taken = 0;
      if (const DftStatus status =
              lanes(at(from.parts[0], from_at), bytes(v.from_stride), at(to.parts[0], to_at),
                    bytes(v.to_stride), count, dimension, &taken);
          status != dft_ok) {
        return status;
      }
      if (taken == count) return dft_ok;
      from_at += taken;
      to_at += taken;
      count -= taken;
    }
    // Rows of a pitch that keeps each on a 64-byte boundary.
    const auto per_line =
        std::max<std::ptrdiff_t>(1, 64 / static_cast<std::ptrdiff_t>(layout.item_bytes));
    const std::ptrdiff_t pitch = round_up<std::ptrdiff_t>(v.n, per_line);
    const std::size_t part_bytes = size_product(pitch, count, layout.item_bytes);
    std::byte* rows = work.rows(size_product(part_bytes, layout.parts));
    if (!rows) return dft_no_memory;
    const DftSide scratch{rows, rows + part_bytes};
    move(from, from_at, scratch, 0, {v.n, count, v.from_stride, v.from_distance, 1, pitch});
    if (const DftStatus status = transforms(scratch, 0, pitch, scratch, 0, pitch, count);
        status != dft_ok) {
      return status;
    }
    move(scratch, 0, to, to_at, {v.n, count, 1, pitch, v.to_stride, v.to_distance});
    return dft_ok;
  }
};

// A dimension that a pass does not transform, over which it walks.
struct Walk {
  std::ptrdiff_t n;
  std::ptrdiff_t from_stride;
  std::ptrdiff_t to_stride;
};

}  // namespace

template <class T>
DftStatus zor_dft_core_pass(const DftLayout& layout, bool forward, int d, DftSide in, DftSide out,
                            std::ptrdiff_t transforms, DftPassShare share, DftThreadWork& work) {
  // The pass walks every other dimension and, last, the transforms.
  const DftLayout::Dimension& dimension = layout.dimensions[d];
  const bool first_pass = d == 0;
  Walk walks[dft_max_rank + 1];
  int walk_count = 0;
  for (int k = 0; k < layout.rank; ++k) {
    if (k == d || layout.dimensions[k].n == 1) continue;
    const DftLayout::Dimension& other = layout.dimensions[k];
    walks[walk_count++] = {other.n, first_pass ? other.stride_in : other.stride_out,
                           other.stride_out};
  }
  if (transforms > 1) {
    walks[walk_count++] = {transforms, first_pass ? layout.distance_in : layout.distance_out,
                           layout.distance_out};
  }

  // Vectors are taken in blocks along the walk of the smallest stride: neighbours in memory.
  int along = -1;
  for (int k = 0; k < walk_count; ++k) {
    if (along < 0 || std::abs(walks[k].to_stride) < std::abs(walks[along].to_stride)) along = k;
  }
  const Walk batch = along >= 0 ? walks[along] : Walk{1, 0, 0};
  if (along >= 0) {
    std::copy(walks + along + 1, walks + walk_count, walks + along);
    --walk_count;
  }

  const std::ptrdiff_t n = dimension.n;
  const std::size_t row_bytes = size_product(n, layout.item_bytes, layout.parts);
  std::ptrdiff_t block = n < 1024 ? layout.block : 1;
  block = std::max<std::ptrdiff_t>(block, std::min<std::ptrdiff_t>(8, row_budget / row_bytes));
  // Every share keeps blocks of its own, and vectors that the plan-node engine takes keep their
  // counts.
  if (!zor_dft_node_plans_serve<T>(dimension.descriptor, dimension.stride_out)) {
    const auto short_rows = static_cast<std::ptrdiff_t>(short_rows_budget / row_bytes);
    block = std::max(block, std::min(short_rows, divide_up(batch.n, share.parts)));
  }
  block = std::max<std::ptrdiff_t>(1, std::min(block, batch.n));
  const std::ptrdiff_t blocks = divide_up(batch.n, block);
  std::ptrdiff_t outer = 1;
  for (int k = 0; k < walk_count; ++k) outer *= walks[k].n;

  const std::ptrdiff_t units = outer * blocks;
  const std::ptrdiff_t begin = units * share.part / share.parts;
  const std::ptrdiff_t end = units * (share.part + 1) / share.parts;

  Pass<T> pass{layout,
               dimension.descriptor,
               complex_kernel_of<T>(dimension.descriptor, forward),
               complex_rows_of<T>(dimension.descriptor, forward),
               complex_lanes_of<T>(dimension.descriptor, forward),
               !first_pass || layout.in_place,
               work};
  const DftSide from = first_pass ? in : out;
  const Vectors vectors{n, first_pass ? dimension.stride_in : dimension.stride_out,
                        dimension.stride_out, batch.from_stride, batch.to_stride};
  for (std::ptrdiff_t unit = begin; unit < end; ++unit) {
    std::ptrdiff_t index = unit / blocks;
    const std::ptrdiff_t first_vector = unit % blocks * block;
    std::ptrdiff_t from_at = first_vector * batch.from_stride;
    std::ptrdiff_t to_at = first_vector * batch.to_stride;
    for (int k = 0; k < walk_count; ++k) {
      const std::ptrdiff_t i = index % walks[k].n;
      index /= walks[k].n;
      from_at += i * walks[k].from_stride;
      to_at += i * walks[k].to_stride;
    }
    const std::ptrdiff_t count = std::min(block, batch.n - first_vector);
    if (const DftStatus status = pass.run(from, from_at, out, to_at, vectors, count);
        status != dft_ok) {
      return status;
    }
  }
  return dft_ok;
}

// The layout holds the placement; each placement has an entry of its own, which its drivers call.
template <class T, bool Forward, bool InPlace>
DftStatus zor_dft_core(const DftLayout& layout, DftSide in, DftSide out, std::ptrdiff_t transforms,
                       DftThreadWork& work) {
  for (int d = 0; d < layout.rank; ++d) {
    if (const DftStatus status =
            zor_dft_core_pass<T>(layout, Forward, d, in, out, transforms, {0, 1}, work);
        status != dft_ok) {
      return status;
    }
  }
  return dft_ok;
}

template DftCorePass<float> zor_dft_core_pass<float>;
template DftCorePass<double> zor_dft_core_pass<double>;
template DftCore<float> zor_dft_core<float, true, false>;
template DftCore<float> zor_dft_core<float, false, false>;
template DftCore<float> zor_dft_core<float, true, true>;
template DftCore<float> zor_dft_core<float, false, true>;
template DftCore<double> zor_dft_core<double, true, false>;
template DftCore<double> zor_dft_core<double, false, false>;
template DftCore<double> zor_dft_core<double, true, true>;
template DftCore<double> zor_dft_core<double, false, true>;

}  // namespace zor::dft::ZOR_VARIANT
