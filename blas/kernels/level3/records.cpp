/*
 * Builds the records that describe a level 3 operation and its operands, and manages the buffer
 * that packed blocks live in. Character arguments become codes, which the gemm and trsm records
 * carry beside the original letters. An operand record carries its orientation as an address
 * function, so code that uses it can find element (i, j) without testing for a transpose.
 * Allocating the buffer sets the area bases from which packed addresses are computed, so it has to
 * come first, and release ends their use.
 */
#include "blas/kernels/level3/records.h"

#include "blas/kernels/level3/level3.h"
#include "service/dispatch.h"
#include "service/memory.h"

namespace zor::blas {
namespace {

// Upper case by clearing bit 5, as the letters are compared.
char letter_of(const char* letter) { return static_cast<char>(*letter & ~0x20); }

// Must stay a power of two, since page_after builds its mask from it.
constexpr std::ptrdiff_t page_bytes = 4096;

// An address already on a page boundary is returned unchanged, and 0x1001 goes to 0x2000. Up to
// 4095 bytes are skipped, which the allocation has to include.
std::byte* page_after(void* address) {
  const auto bits = reinterpret_cast<std::uintptr_t>(address);
  return reinterpret_cast<std::byte*>((bits + page_bytes - 1) & ~std::uintptr_t{page_bytes - 1});
}

// A sum of sizes that overflows stays a size that no allocation can meet.
std::size_t size_sum(std::size_t first, std::size_t second) {
  // Once a sum has become SIZE_MAX, adding more keeps it there, so nested calls carry an overflow
  // outwards.
  std::size_t sum;
  return __builtin_add_overflow(first, second, &sum) ? SIZE_MAX : sum;
}

// The offset counts bytes, not doubles.
double* area_at(std::byte* page, std::ptrdiff_t offset) {
  return reinterpret_cast<double*>(page + offset);
}

}  // namespace

// A null letter and an unknown one get different codes, so an argument that was not given can be
// told from a bad one. The same holds for the three functions that follow.
std::int32_t side_code(const char* letter) {
  if (!letter) return side_absent;
  switch (letter_of(letter)) {
    case 'L': return side_left;
    case 'R': return side_right;
    default: return letter_other;
  }
}

std::int32_t uplo_code(const char* letter) {
  if (!letter) return uplo_absent;
  switch (letter_of(letter)) {
    case 'U': return uplo_upper;
    case 'L': return uplo_lower;
    default: return letter_other;
  }
}

std::int32_t diag_code(const char* letter) {
  if (!letter) return diag_absent;
  switch (letter_of(letter)) {
    case 'U': return diag_unit;
    case 'N': return diag_non_unit;
    default: return letter_other;
  }
}

std::int32_t trans_code(const char* letter) {
  if (!letter) return trans_absent;
  switch (letter_of(letter)) {
    case 'N': return trans_as_stored;
    case 'T': return trans_transposed;
    case 'C': return trans_conjugate;
    default: return letter_other;
  }
}

BlasLevel3Op gemm_operation(const char* transa, const char* transb, double alpha, double beta) {
  return {.transa = transa,
          .transb = transb,
          .alpha = alpha,
          .beta = beta,
          .side_code = side_absent,
          .uplo_code = uplo_absent,
          .diag_code = diag_absent,
          .transa_code = trans_code(transa),
          .transb_code = trans_code(transb),
          .operation = operation_gemm};
}

// trsm has no beta and no second transpose, so beta is a neutral 1.0 and transb is marked absent.
BlasLevel3Op trsm_operation(const char* side, const char* uplo, const char* transa,
                            const char* diag, double alpha) {
  return {.side = side,
          .uplo = uplo,
          .diag = diag,
          .transa = transa,
          .alpha = alpha,
          .beta = 1.0,
          .side_code = side_code(side),
          .uplo_code = uplo_code(uplo),
          .diag_code = diag_code(diag),
          .transa_code = trans_code(transa),
          .transb_code = trans_absent,
          .operation = operation_trsm};
}

// Column-major: with a leading dimension of 10, element (2, 3) is at 3 * 10 + 2 = 32. The indices
// are ptrdiff_t, so the product is not formed in 32 bits.
double* zor_blas_level3_addr_n(std::ptrdiff_t i, std::ptrdiff_t j,
                               const BlasLevel3Operand& operand) {
  return operand.data + (j * operand.leading_dimension + i);
}

// Indices are those of the transposed matrix: (2, 3) with a leading dimension of 10 is at 23, the
// stored element (3, 2).
double* zor_blas_level3_addr_t(std::ptrdiff_t i, std::ptrdiff_t j,
                               const BlasLevel3Operand& operand) {
  return operand.data + (i * operand.leading_dimension + j);
}

// The rows and columns are recorded as passed, not exchanged for a transpose. Conjugate has its
// own flag but shares the transposed address function, the elements being real.
BlasLevel3Operand operand_of(const double* data, std::int32_t rows, std::int32_t columns,
                             std::int32_t leading_dimension, const char* trans) {
  std::int32_t flags = 0;
  switch (trans_code(trans)) {
    case trans_as_stored: flags = operand_as_stored; break;
    case trans_transposed: flags = operand_transposed; break;
    case trans_conjugate: flags = operand_conjugate_transposed; break;
    default: break;
  }
  return {.data = const_cast<double*>(data),
          .rows = rows,
          .columns = columns,
          .leading_dimension = leading_dimension,
          .total_rows = rows,
          .element_size = sizeof(double),
          .flags = flags,
          .address = flags == operand_as_stored ? zor_blas_level3_addr_n : zor_blas_level3_addr_t};
}

// Gives the triangle of the operand after its transpose: a stored upper triangle read transposed
// is lower. The upper flag is tested first and wins if both are set.
BlasTriangle triangle_of(const BlasLevel3Operand& operand) {
  const bool as_stored = operand.flags & operand_as_stored;
  if (operand.flags & operand_upper) return as_stored ? BlasTriangle::upper : BlasTriangle::lower;
  if (operand.flags & operand_lower) return as_stored ? BlasTriangle::lower : BlasTriangle::upper;
  return BlasTriangle::neither;
}

BlasLevel3Operand plain_operand(double* data, std::int32_t rows, std::int32_t columns,
                                std::int32_t leading_dimension) {
  return {.data = data,
          .rows = rows,
          .columns = columns,
          .leading_dimension = leading_dimension,
          .total_rows = rows,
          .element_size = sizeof(double),
          .address = zor_blas_level3_addr_n};
}

// Here i is a depth step and j the first index of a panel. With kr 1, depth 10 and panel width 8,
// step 3 of the panel at index 8 is 3 * 8 + 10 * 8 = 104 doubles from the base.
double* zor_blas_level3_pack_area_addr(std::ptrdiff_t i, std::ptrdiff_t j,
                                       const BlasLevel3PackArea& area) {
  const std::ptrdiff_t kr = area.kr;
  // Depth rounded up to a multiple of kr: 10 with kr 4 takes 12.
  const std::ptrdiff_t rounded_depth = kr * ((area.depth + kr - 1) / kr);
  return area.base + (i * area.panel_width + rounded_depth * j);
}

// Returns 1 only for an unknown layout, before anything is changed. A failed allocation also
// returns 0, so callers must check work_buffer for null.
std::int32_t zor_blas_level3_buffer_alloc(BlasLevel3Blocking& blocking) {
  constexpr int alignment = 128;
  const std::size_t a_bytes = size_product(blocking.block_m, blocking.block_k, sizeof(double));
  const std::size_t b_bytes = size_product(blocking.block_k, blocking.block_n, sizeof(double));
  std::size_t bytes = 0;
  // The constants cover page rounding and the offsets used below. For both areas that is at most
  // 4095 + 768 + 4095 + 1664 = 10622 bytes, within 18816.
  switch (blocking.layout) {
    case layout_a_only: bytes = size_sum(a_bytes, 9856); break;
    case layout_b_only: bytes = size_sum(b_bytes, 8960); break;
    case layout_a_and_b: bytes = size_sum(size_sum(a_bytes, b_bytes), 18816); break;
    case layout_b_copies:
      bytes = size_sum(size_product(size_sum(b_bytes, 8960), blocking.copy_count), 8192);
      break;
    default: return 1;
  }
  void* buffer = zor_serv_allocate(bytes, alignment);
  // Keeps the address as allocated, which release needs; the area bases are moved past it.
  blocking.work_buffer = buffer;
  if (!buffer) return 0;
  std::byte* page = page_after(buffer);
  switch (blocking.layout) {
    case layout_a_only: blocking.a_area.base = area_at(page, 1664); break;
    case layout_b_only: blocking.b_area.base = area_at(page, 768); break;
    case layout_a_and_b:
      blocking.b_area.base = area_at(page, 768);
      // A starts on the first page boundary at or after the end of B, so the two cannot overlap.
      // With b_bytes 8000, B ends at 8768 from the page, and A's base is 12288 + 1664 = 13952.
      blocking.a_area.base =
          area_at(page_after(reinterpret_cast<std::byte*>(blocking.b_area.base) + b_bytes), 1664);
      break;
    default: blocking.b_area.base = area_at(page, 0); break;
  }
  return 0;
}

// The area bases are left as they were and point into released memory until the next allocation.
void zor_blas_level3_buffer_release(BlasLevel3Blocking& blocking) {
  zor_serv_deallocate(blocking.work_buffer);
  blocking.work_buffer = nullptr;
}

// Compares by the order of the Variant enumerators, so a new one must be placed with care.
std::int32_t zor_blas_kernel_generation() {
  return zor_serv_processor_variant() <= Variant::v2 ? 2 : 1;
}

// These overloads differ only in signature, so the function pointer type they are assigned to
// selects one.
void zor_blas_noop(const BlasLevel3Op&, const BlasLevel3Operand&, const BlasLevel3Operand&,
                   const BlasLevel3Operand*, const BlasGemmKernelParams&, BlasLevel3OpTable&) {}
void zor_blas_noop(const BlasLevel3Operand&, const BlasLevel3Operand&, const BlasGemmKernelParams&,
                   BlasLevel3Blocking&) {}
std::int32_t zor_blas_noop(std::int32_t, BlasGemmKernelParams&) { return 0; }

}  // namespace zor::blas
