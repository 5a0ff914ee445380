// The operation table: which copies, kernels and driver serve an operation, chosen once per call
// from its code, its kernel mode and the flags of its operands.
#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/traits.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

bool read_transposed(const BlasLevel3Operand& operand) {
  return operand.flags & (operand_transposed | operand_conjugate_transposed);
}

// The copies, driver and kernels of a product in a kernel mode other than 16.
void choose_packed_product(const BlasLevel3Operand& a, const BlasLevel3Operand& b,
                           bool packed_a_given, BlasLevel3OpTable& table) {
  table.copy_a = read_transposed(a) ? zor_blas_level3_copy_a_t : zor_blas_level3_copy_a_n;
  table.copy_b = read_transposed(b) ? zor_blas_level3_copy_b_t : zor_blas_level3_copy_b_n;
  table.driver = packed_a_given ? zor_blas_level3_gemm_driver_mode4 : zor_blas_level3_gemm_driver;
  table.diagonal_copy = nullptr;
  table.triangular_kernel = nullptr;
}

// The triangular solve: the triangle's copy, diagonal copy, block kernel and driver of its side,
// over the product's copy of the other operand.
void choose_triangular_solve(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                             BlasLevel3OpTable& table) {
  const bool left = op.side_code == side_left;
  const BlasTrsmEntries& entries =
      left ? zor_blas_level3_trsm_left_entries : zor_blas_level3_trsm_right_entries;
  const bool upper = triangle_of(a) == BlasTriangle::upper;
  const bool unit = a.flags & operand_unit;
  (left ? table.copy_a : table.copy_b) = entries.copy[upper];
  table.diagonal_copy = entries.diagonal_copy[unit];
  table.triangular_kernel = entries.triangular_kernel[upper];
  table.driver = entries.driver[upper];
}

// The triangular product: the triangle's copy of the solve on its side, the plain copy of B, and
// the driver and block kernel of op(A)'s triangle. A table without a triangle gets no driver.
void choose_triangular_product(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                               BlasLevel3OpTable& table) {
  const BlasTriangle triangle = triangle_of(a);
  table.diagonal_copy = nullptr;
  table.triangular_kernel = nullptr;
  table.driver = nullptr;
  if (triangle == BlasTriangle::neither) return;
  const bool upper = triangle == BlasTriangle::upper;
  const bool unit = a.flags & operand_unit;
  const bool left = op.side_code == side_left;
  if (left) {
    table.copy_a = zor_blas_level3_trsm_left_entries.copy[upper];
    table.copy_b = zor_blas_level3_copy_b_n;
  } else {
    table.copy_a = zor_blas_level3_copy_a_n;
    table.copy_b = zor_blas_level3_trsm_right_entries.copy[upper];
  }
  const BlasTrmmEntries& entries =
      left ? zor_blas_level3_trmm_left_entries : zor_blas_level3_trmm_right_entries;
  if (unit) table.diagonal_copy = entries.unit_diagonal_copy;
  table.triangular_kernel = entries.triangular_kernel[upper];
  table.driver = entries.driver[upper];
}

}  // namespace

void zor_blas_level3_setup_op(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                              const BlasLevel3Operand& b, const BlasLevel3Operand* /*c*/,
                              const BlasGemmKernelParams& params, BlasLevel3OpTable& table) {
  // The caller may have initialised its parameters in the table itself.
  if (&params != &table.params) table.params = params;
  table.scale_c = zor_blas_level3_scale_c;
  table.params.complete(table.params);
  table.kernel_by_op = zor_blas_level3_kernel_by_op;
  table.block_rows = 8;
  table.block_columns = level3_traits.block_columns;
  table.block_third = 4;

  const std::int32_t mode = table.params.kernel_mode;
  switch (op.operation) {
    case operation_gemm:
      table.name = "DGEMM";
      if (mode == kernel_mode_direct) {
        table.copy_a = nullptr;
        table.copy_b = nullptr;
        table.driver = zor_blas_level3_gemm_driver_mode16;
        table.diagonal_copy = nullptr;
        table.triangular_kernel = nullptr;
      } else {
        choose_packed_product(a, b, mode == kernel_mode_packed_a, table);
      }
      break;
    case operation_symm: table.name = "DSYMM"; break;
    case operation_syrk: table.name = "DSYRK"; break;
    case operation_syr2k: table.name = "DSYR2K"; break;
    case operation_gemmt: table.name = "DGEMMT"; break;
    case operation_trmm: table.name = "DTRMM"; break;
    case operation_trsm: table.name = "DTRSM"; break;
    default: break;
  }
  if (op.operation != operation_gemm) {
    // SYMM has no mode-4 driver: its caller packs no A.
    choose_packed_product(a, b, mode == kernel_mode_packed_a && op.operation != operation_symm,
                          table);
  }
  if (op.operation == operation_trsm) choose_triangular_solve(op, a, table);
  if (op.operation == operation_trmm) choose_triangular_product(op, a, table);
  if (op.operation == operation_symm) {
    // The symmetric A packs from its stored triangle on its side; the other operand is plain.
    const bool upper = a.flags & operand_upper;
    if (op.side_code == side_left) {
      table.copy_a = upper ? zor_blas_level3_symm_copy_a_a : zor_blas_level3_symm_copy_a_b;
      table.copy_b = zor_blas_level3_copy_b_n;
    } else {
      table.copy_a = zor_blas_level3_copy_a_n;
      table.copy_b = upper ? zor_blas_level3_symm_copy_b_a : zor_blas_level3_symm_copy_b_b;
    }
  }
  if (op.operation == operation_syrk || op.operation == operation_syr2k ||
      op.operation == operation_gemmt) {
    table.syrk_scale = zor_blas_level3_syrk_scale_tri;
    table.syrk_update = mode == kernel_mode_packed_a ? zor_blas_level3_syrk_update_mode4
                                                     : zor_blas_level3_syrk_update;
    table.inner_kernel =
        op.uplo_code == uplo_upper ? zor_blas_level3_syrk_inner_a : zor_blas_level3_syrk_inner_b;
  } else {
    table.inner_kernel = zor_blas_level3_gebp;
  }
}

}  // namespace zor::blas::ZOR_VARIANT
