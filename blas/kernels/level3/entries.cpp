// The entries of the operation table: they translate between the framework's records and the
// packing routines and kernels behind them.
#include "blas/kernels/kernels.h"
#include "blas/kernels/level3/level3.h"
#include "blas/kernels/trsm/solvers.h"
#include "service/parameter_error.h"

namespace zor::blas::ZOR_VARIANT {

void zor_blas_level3_scale_c(const BlasLevel3Operand& operand, double s) {
  zor_blas_dgemm_scale_c(&operand.rows, &operand.columns, &s, operand.data,
                         &operand.leading_dimension);
}

namespace {

// Packs the whole operand, `depth` deep and `extent` across, with nothing to leave out.
void pack_whole(BlasPack* pack, std::int32_t depth, std::int32_t extent,
                const BlasLevel3Operand& source, BlasLevel3PackArea& destination, double factor) {
  destination.depth = depth;
  destination.extent = extent;
  pack(depth, extent, source.data, source.leading_dimension, factor, destination.base);
}

}  // namespace

// The copies of A pack op(A) as k x m in row panels; those of B pack op(B) in column panels.
void zor_blas_level3_copy_a_n(const BlasLevel3Operand& source, BlasLevel3PackArea& destination,
                              double factor, std::int32_t /*diagonal_offset*/) {
  pack_whole(zor_blas_level3_pack_a2, source.columns, source.rows, source, destination, factor);
}

void zor_blas_level3_copy_a_t(const BlasLevel3Operand& source, BlasLevel3PackArea& destination,
                              double factor, std::int32_t /*diagonal_offset*/) {
  pack_whole(zor_blas_level3_pack_a, source.columns, source.rows, source, destination, factor);
}

void zor_blas_level3_copy_b_n(const BlasLevel3Operand& source, BlasLevel3PackArea& destination,
                              double factor, std::int32_t /*diagonal_offset*/) {
  pack_whole(zor_blas_level3_pack_b, source.rows, source.columns, source, destination, factor);
}

void zor_blas_level3_copy_b_t(const BlasLevel3Operand& source, BlasLevel3PackArea& destination,
                              double factor, std::int32_t /*diagonal_offset*/) {
  pack_whole(zor_blas_level3_pack_b2, source.rows, source.columns, source, destination, factor);
}

void zor_blas_level3_gebp(double /*s0*/, const BlasLevel3PackArea& a, const BlasLevel3PackArea& b,
                          double s, const BlasLevel3Operand& c, std::int32_t /*extra*/) {
  // A zero of either sign means the first pass over k of a product whose beta is 0.
  const auto kernel = s == 0.0 ? zor_blas_level3_micro_zero : zor_blas_level3_micro;
  kernel(c.rows, c.columns, a.depth, a.base, b.base, c.data, c.leading_dimension);
}

void zor_blas_level3_kernel_by_op(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                                  const BlasLevel3Operand& b, const BlasLevel3Operand* c) {
  switch (op.operation) {
    case operation_trsm:
      // The solve overwrites B, whose rows and columns are the problem's; there is no C.
      return zor_blas_level3_trsm_kernel(op.side, op.uplo, op.transa, op.diag, &b.rows, &b.columns,
                                         &op.alpha, a.data, &a.leading_dimension, b.data,
                                         &b.leading_dimension);
    case operation_trmm:
      return zor_blas_level3_trmm_kernel(op.side, op.uplo, op.transa, op.diag, &b.rows, &b.columns,
                                         &op.alpha, a.data, &a.leading_dimension, b.data,
                                         &b.leading_dimension);
    case operation_symm:
      return zor_blas_level3_symm_kernel(op.side, op.uplo, &c->rows, &c->columns, &op.alpha, a.data,
                                         &a.leading_dimension, b.data, &b.leading_dimension,
                                         &op.beta, c->data, &c->leading_dimension);
    case operation_syrk:
      return zor_blas_level3_syrk_kernel(op.uplo, op.transa, &c->rows, &a.columns, &op.alpha,
                                         a.data, &a.leading_dimension, &op.beta, c->data,
                                         &c->leading_dimension);
    case operation_syr2k:
      return zor_blas_level3_syr2k_kernel(
          op.uplo, op.transa, &c->rows, &a.columns, &op.alpha, a.data, &a.leading_dimension, b.data,
          &b.leading_dimension, &op.beta, c->data, &c->leading_dimension);
    case operation_gemmt:
      return zor_blas_level3_gemmt_kernel(op.uplo, op.transa, op.transb, &c->rows, &a.columns,
                                          &op.alpha, a.data, &a.leading_dimension, b.data,
                                          &b.leading_dimension, &op.beta, c->data,
                                          &c->leading_dimension);
    case operation_rank2k_first:
    case operation_rank2k_second: {
      // The two products of a rank-2k update on one triangle: A op(B) and B op(A).
      const bool as_stored = zor_serv_lsame(op.transa, "N");
      const char* transa = as_stored ? "N" : "T";
      const char* transb = as_stored ? "T" : "N";
      const bool first = op.operation == operation_rank2k_first;
      const BlasLevel3Operand& x = first ? a : b;
      const BlasLevel3Operand& y = first ? b : a;
      return zor_blas_level3_gemmt_kernel(
          op.uplo, transa, transb, &c->rows, &a.columns, &op.alpha, x.data, &x.leading_dimension,
          y.data, &y.leading_dimension, &op.beta, c->data, &c->leading_dimension);
    }
    default: break;
  }
  const int m = c->rows;
  const int n = c->columns;
  const int k = a.columns;
  zor_blas_dgemm_direct(op.transa, op.transb, &m, &n, &k, &op.alpha, a.data, &a.leading_dimension,
                        b.data, &b.leading_dimension, &op.beta, c->data, &c->leading_dimension);
}

}  // namespace zor::blas::ZOR_VARIANT
