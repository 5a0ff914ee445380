// The block sizes of the framework's drivers and the functions that lay out their work buffer.
#include <algorithm>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/traits.h"
#include "service/memory.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

// Chooses how large the packed blocks of a matrix product or triangular operation are, and
// prepares the memory that holds them. The two blocking functions start a record: the depth is
// fixed first, then rows and columns are capped and rounded to whole register panels. The record
// also receives the functions that allocate and release its buffer. Under buffer scheme 2 these
// lead back here: the size is queried first, then the setup places the packed bases inside the
// buffer. The layout stored in the record decides which operand gets memory.
constexpr std::int32_t shallow_depth = 48;
// Caps the column block of a product less than 48 deep: with nr = 8 and n = 100, a depth of 40
// gives blocks of 24 columns, a depth of 48 one block of 104.
constexpr std::int32_t shallow_columns = 24;
constexpr std::int32_t column_cap = 192;
constexpr std::int32_t least_depth = 128;

std::int32_t rounded_up(std::int32_t value, std::int32_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

// Saturates instead of wrapping, so an overflowing size stays a huge request and cannot turn into
// a small buffer that the packing would overrun.
std::size_t size_sum(std::size_t first, std::size_t second) {
  std::size_t sum;
  return __builtin_add_overflow(first, second, &sum) ? SIZE_MAX : sum;
}

// The K block: taken whole (at least 128), halved in the middle range, capped beyond.
std::int32_t depth_block(std::int32_t depth, std::int32_t kr, bool halve_down) {
  if (depth <= level3_traits.depth_whole) return std::max(rounded_up(depth, kr), least_depth);
  if (depth < level3_traits.depth_halved) {
    // Halving spares a thin last pass. Rounding the half up lets two passes cover an odd depth:
    // with kr = 1, 301 gives 151 and then 150. Rounding it down gives 150, which the triangular
    // caller then rounds to its own register size.
    return rounded_up(halve_down ? depth / 2 : (depth + 1) / 2, kr);
  }
  return level3_traits.depth_cap;
}

// Describes panels of `width` rows or columns, each padded to a multiple of kr in depth: width 8,
// depth 101 and kr 4 give 8 * 104 = 832 elements per panel. The base is not set here; it comes
// with the buffer.
BlasLevel3PackArea area(std::int32_t depth, std::int32_t extent, std::int32_t width,
                        std::int32_t kr) {
  const std::int32_t rounded_depth = rounded_up(depth, kr);
  return {.depth = depth,
          .extent = extent,
          .panel_size = width * rounded_depth,
          .kr = kr,
          .panel_width = width,
          .rounded_depth = rounded_depth,
          .element_size = sizeof(double),
          .alignment = 128,
          .address = zor_blas_level3_pack_area_addr};
}

void fill_blocks(std::int32_t m, std::int32_t n, std::int32_t depth, std::int32_t column_cap_now,
                 const BlasGemmKernelParams& params, BlasLevel3Blocking& blocking) {
  // At least one full register panel, even for m < mr. Rounding follows the cap, so a cap that is
  // not a multiple of mr can be exceeded by less than one panel.
  const std::int32_t mb =
      rounded_up(std::min(std::max(m, params.mr), level3_traits.rows_cap), params.mr);
  const std::int32_t nb = rounded_up(std::min(std::max(n, params.nr), column_cap_now), params.nr);
  blocking.a_area = area(depth, mb, params.mr, params.kr);
  blocking.b_area = area(depth, nb, params.nr, params.kr);
  blocking.block_m = mb;
  blocking.block_n = nb;
  blocking.block_k = depth;
  blocking.a_offset = 1664;
  blocking.a_alignment = 4096;
  blocking.b_offset = 768;
  blocking.b_alignment = 4096;
  // Only the two copy layouts read this count, so a change to it must come before the size query.
  blocking.copy_count = 1;
}

// An address already on a 4096-byte boundary stays put; 4097 moves to 8192. A buffer therefore
// needs up to 4095 spare bytes for this step.
std::byte* page_after(void* address) {
  const auto bits = reinterpret_cast<std::uintptr_t>(address);
  return reinterpret_cast<std::byte*>((bits + 4095) & ~std::uintptr_t{4095});
}

}  // namespace

void zor_blas_level3_blocking_init(const BlasLevel3Operand& a, const BlasLevel3Operand& b,
                                   const BlasGemmKernelParams& params,
                                   BlasLevel3Blocking& blocking) {
  blocking.release = zor_blas_level3_buffer_release;
  blocking.work_buffer = nullptr;
  if (params.buffer_scheme == 2) {
    // The size query is set only in this scheme, whose allocation function is the one here that
    // calls it.
    blocking.size_query = zor_blas_level3_header_buffer_size;
    blocking.allocate = zor_blas_level3_header_buffer_alloc;
    blocking.setup = zor_blas_level3_header_buffer_setup;
  } else {
    blocking.allocate = zor_blas_level3_buffer_alloc;
    blocking.setup = nullptr;
  }
  blocking.layout = params.kernel_mode == kernel_mode_packed_a ? layout_b_only : layout_a_and_b;
  const std::int32_t depth = a.columns;
  fill_blocks(a.rows, b.columns, depth_block(depth, params.kr, false),
              depth < shallow_depth ? shallow_columns : column_cap, params, blocking);
}

void zor_blas_level3_blocking_tri(std::int32_t side, const BlasLevel3Operand& triangle,
                                  const BlasLevel3Operand& other,
                                  const BlasGemmKernelParams& params,
                                  BlasLevel3Blocking& blocking) {
  blocking.release = zor_blas_level3_buffer_release;
  blocking.work_buffer = nullptr;
  blocking.allocate = zor_blas_level3_buffer_alloc;
  blocking.setup = nullptr;
  blocking.layout = params.kernel_mode == kernel_mode_packed_a ? layout_b_only : layout_a_and_b;
  const std::int32_t depth = triangle.columns;
  // The depth must also be a whole number of register blocks along the triangle: 128 with mr = 24
  // becomes 144.
  const std::int32_t block_k =
      rounded_up(depth_block(depth, params.kr, true), side == side_left ? params.mr : params.nr);
  fill_blocks(triangle.rows, other.columns, block_k, depth < shallow_depth ? block_k : column_cap,
              params, blocking);
}

std::size_t zor_blas_level3_header_buffer_size(BlasLevel3Blocking& blocking) {
  const std::size_t a_bytes = size_product(blocking.block_m, blocking.block_k, sizeof(double));
  const std::size_t b_bytes = size_product(blocking.block_k, blocking.block_n, sizeof(double));
  switch (blocking.layout) {
    // The extra bytes must cover everything the setup skips: up to 127 for alignment, 4096 for the
    // header, up to 4095 to the next page and the offset of 1664, together 9982. For B the offset
    // is 768, so its constant is smaller by the same 896.
    case layout_a_only: return size_sum(a_bytes, 14080);
    case layout_b_only: return size_sum(b_bytes, 13184);
    case layout_a_and_b:
      blocking.a_area.base = nullptr;
      blocking.b_area.base = nullptr;
      return 0;
    case layout_b_copies:
      blocking.b_alignment = 4096;
      return size_sum(size_product(size_sum(b_bytes, 8960), blocking.copy_count), 8320);
    case layout_a_copies:
      blocking.a_alignment = 4096;
      return size_sum(size_product(size_sum(a_bytes, 9856), blocking.copy_count), 8320);
    default: return 0;
  }
}

std::int32_t zor_blas_level3_header_buffer_setup(void* buffer, BlasLevel3Blocking& blocking) {
  const auto bits = reinterpret_cast<std::uintptr_t>(buffer);
  auto* aligned = reinterpret_cast<std::byte*>((bits + 127) & ~std::uintptr_t{127});
  switch (blocking.layout) {
    case layout_a_only:
    case layout_b_only: {
      blocking.work_buffer = aligned;
      blocking.header = aligned;
      double*& base =
          blocking.layout == layout_a_only ? blocking.a_area.base : blocking.b_area.base;
      // The header keeps the first 4096 bytes to itself, and the packed data starts at a fixed
      // offset past the next page boundary.
      base = reinterpret_cast<double*>(page_after(aligned + 4096) +
                                       (blocking.layout == layout_a_only ? 1664 : 768));
      auto* header = static_cast<std::int32_t*>(blocking.header);
      // The distance from header to data counts doubles, not bytes: if `aligned` is itself on a
      // page boundary, packed A lies 4096 + 1664 = 5760 bytes on, so 720 is stored.
      header[0] = static_cast<std::int32_t>(base - reinterpret_cast<double*>(aligned));
      header[1] = blocking.block_m;
      header[2] = blocking.block_n;
      header[3] = blocking.block_k;
      header[10] = 0;
      header[11] = -1;
      header[20] = level3_traits.header_mark;
      return 0;
    }
    case layout_a_and_b:
      blocking.a_area.base = nullptr;
      blocking.b_area.base = nullptr;
      return 0;
    case layout_b_copies:
      blocking.work_buffer = aligned;
      blocking.b_alignment = 4096;
      // Only the base of the first copy is set, on the page boundary itself and without the offset
      // used above.
      blocking.b_area.base = reinterpret_cast<double*>(page_after(aligned));
      return 0;
    case layout_a_copies:
      blocking.work_buffer = aligned;
      blocking.a_alignment = 4096;
      blocking.a_area.base = reinterpret_cast<double*>(page_after(aligned));
      return 0;
    default: return 1;
  }
}

std::int32_t zor_blas_level3_header_buffer_alloc(BlasLevel3Blocking& blocking) {
  switch (blocking.layout) {
    case layout_a_and_b:
      blocking.a_area.base = nullptr;
      blocking.b_area.base = nullptr;
      return 0;
    case layout_a_only:
    case layout_b_only:
    case layout_b_copies:
    case layout_a_copies: {
      void* buffer = zor_serv_allocate(blocking.size_query(blocking), 128);
      blocking.work_buffer = buffer;
      // A failed allocation also returns 0, so callers must look at work_buffer, not at the
      // result.
      if (!buffer) return 0;
      return blocking.setup(buffer, blocking);
    }
    default: return 1;
  }
}

}  // namespace zor::blas::ZOR_VARIANT
