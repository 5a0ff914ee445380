// The records through which the level-3 callers describe an operation to the blocked framework of
// the AVX-512 and AVX2 variants, and through which the framework's pieces find each other.
//
// A caller fills a BlasLevel3Op and one BlasLevel3Operand per matrix on its stack, initialises the
// BlasGemmKernelParams in the tail of a BlasLevel3OpTable, lets the variant's setup fill the table,
// and runs the table's driver. The records are compiled once; level3.h has the variants' functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor::blas {

// The codes of the option letters; a letter is read by its first character, in either case.
// "Absent" is the code of a null letter.
enum BlasSide : std::int32_t { side_left = 0, side_right = 1, side_absent = 2 };
enum BlasUplo : std::int32_t { uplo_upper = 0, uplo_lower = 1, uplo_absent = 2 };
enum BlasDiag : std::int32_t { diag_unit = 0, diag_non_unit = 1, diag_absent = 2 };
enum BlasTrans : std::int32_t {
  trans_as_stored = 0,  // "N"
  trans_transposed = 1,
  trans_conjugate = 2,
  trans_absent = 3,
};
// Any letter that the tables do not name.
inline constexpr std::int32_t letter_other = -1;

enum BlasLevel3Operation : std::int32_t {
  operation_gemm = 0,
  operation_symm = 1,
  operation_syrk = 3,
  operation_syr2k = 5,
  operation_trmm = 7,
  operation_trsm = 8,
  operation_gemmt = 9,
  // The two halves of a rank-2k update, served by the kernel-by-operation entry only.
  operation_rank2k_first = 12,
  operation_rank2k_second = 13,
};

std::int32_t side_code(const char* letter);
std::int32_t uplo_code(const char* letter);
std::int32_t diag_code(const char* letter);
std::int32_t trans_code(const char* letter);

// What the operation is. Letters are null where the operation has none; their codes follow them.
// The drivers write 1.0 into beta (GEMM) or alpha (TRSM) once they have applied another value.
struct BlasLevel3Op {
  const char* side;
  const char* uplo;
  const char* diag;
  const char* transa;
  const char* transb;
  double alpha;
  double beta;
  std::int32_t side_code;
  std::int32_t uplo_code;
  std::int32_t diag_code;
  std::int32_t transa_code;
  std::int32_t transb_code;
  std::int32_t operation;
};

// The record of a product, as the dgemm drivers and the LU tile updates build it.
BlasLevel3Op gemm_operation(const char* transa, const char* transb, double alpha, double beta);
// The record of a triangular solve; beta is 1.
BlasLevel3Op trsm_operation(const char* side, const char* uplo, const char* transa,
                            const char* diag, double alpha);

// How an operand is read: the sum of these.
enum BlasOperandFlag : std::int32_t {
  operand_as_stored = 1,
  operand_transposed = 2,
  operand_conjugate_transposed = 4,  // for real data the same as transposed
  operand_lower = 8,
  operand_upper = 16,
  operand_non_unit = 32,
  operand_unit = 64,  // the diagonal is 1 and is not read
};

struct BlasLevel3Operand;

// The address of element (i, j) of the operand as the operation sees it.
using BlasLevel3AddressFunction = double*(std::ptrdiff_t i, std::ptrdiff_t j,
                                          const BlasLevel3Operand& operand);

// data + (j * ld + i): a column-major operand used as stored.
BlasLevel3AddressFunction zor_blas_level3_addr_n;
// data + (i * ld + j): element (i, j) of op(X) is the stored X(j, i).
BlasLevel3AddressFunction zor_blas_level3_addr_t;

// One matrix. Rows and columns are those of op(X); the leading dimension is that of the stored X.
struct BlasLevel3Operand {
  double* data;
  std::int32_t rows;
  std::int32_t columns;
  std::int32_t leading_dimension;
  std::int32_t row_offset;     // 0 as every caller builds it
  std::int32_t column_offset;  // 0 as every caller builds it
  std::int32_t total_rows;     // rows of the operand that the first view was made from
  std::int32_t element_size;   // 8
  std::int32_t flags;          // BlasOperandFlag
  BlasLevel3AddressFunction* address;
};

// An operand for op(X) of rows x columns by its transposition letter: "N" is used as stored, "T"
// and "C" transposed, and any other letter is read transposed with no flag.
BlasLevel3Operand operand_of(const double* data, std::int32_t rows, std::int32_t columns,
                             std::int32_t leading_dimension, const char* trans);
// Whether op(X) of a triangular operand is upper or lower triangular: an upper triangle read as
// stored, or a lower one read transposed, is upper. Neither when the operand has no triangle flag.
enum class BlasTriangle { upper, lower, neither };
BlasTriangle triangle_of(const BlasLevel3Operand& operand);

// A plain matrix used as stored, with flag word 0, as C is.
BlasLevel3Operand plain_operand(double* data, std::int32_t rows, std::int32_t columns,
                                std::int32_t leading_dimension);

// The block of rows x columns that starts at (i0, j0); the block's (i, j) is the operand's
// (i0 + i, j0 + j), for stored and transposed operands alike.
inline BlasLevel3Operand view(const BlasLevel3Operand& operand, std::ptrdiff_t i0,
                              std::ptrdiff_t j0, std::int32_t rows, std::int32_t columns) {
  BlasLevel3Operand block = operand;
  block.data = operand.address(i0, j0, operand);
  block.rows = rows;
  block.columns = columns;
  return block;
}

struct BlasGemmKernelParams;
using BlasGemmKernelParamsCompletion = std::int32_t(BlasGemmKernelParams& params);

enum BlasKernelMode : std::int32_t {
  kernel_mode_packed = 2,     // packed A and packed B
  kernel_mode_packed_a = 4,   // the caller has packed A; the driver packs B
  kernel_mode_direct = 16,    // block kernels that pack A on the fly
  kernel_mode_requested = 32  // served as mode 2
};

// The loop nests of the GEMM driver.
enum BlasLoopOrder : std::int32_t {
  loop_rows_depth_columns = 4,  // the default; A packed strip by strip
  loop_depth_rows_columns = 32,
  loop_depth_columns_rows = 64,
  loop_depth_rows_once = 128,
};

// The register blocking and the modes of one operation.
struct BlasGemmKernelParams {
  std::int32_t copy_mode;      // 2; 4 in kernel mode 16
  std::int32_t kernel_mode;    // BlasKernelMode
  std::int32_t loop_order;     // BlasLoopOrder
  std::int32_t buffer_scheme;  // 2 selects the header-buffer work-buffer functions
  std::int32_t cleared[3];
  std::int32_t mr;
  std::int32_t nr;
  std::int32_t kr;
  std::int32_t mr_rounded;  // mr, nr and kr rounded up to multiples of 8
  std::int32_t nr_rounded;
  std::int32_t kr_rounded;
  std::int32_t vector_doubles;  // 8 or 4
  BlasGemmKernelParamsCompletion* complete;
};

struct BlasLevel3PackArea;

// The address of packed row (A) or column (B) j; i is always 0.
using BlasLevel3PackAreaAddress = double*(std::ptrdiff_t i, std::ptrdiff_t j,
                                          const BlasLevel3PackArea& area);

// base + i * panel width + kr * ceil(depth / kr) * j.
BlasLevel3PackAreaAddress zor_blas_level3_pack_area_addr;

// One packed area of the work buffer: the packed A block (rows cut into panels of mr) or the packed
// B block (columns cut into panels of nr).
struct BlasLevel3PackArea {
  double* base;
  std::int32_t depth;   // steps of k of the block packed now
  std::int32_t extent;  // rows of A or columns of B packed now
  std::int32_t panel_size;
  std::int32_t kr;
  std::int32_t panel_width;    // mr or nr
  std::int32_t rounded_depth;  // the block depth rounded up to kr
  std::int32_t element_size;   // 8
  std::int32_t alignment;      // 128
  BlasLevel3PackAreaAddress* address;
};

enum BlasBufferLayout : std::int32_t {
  layout_a_only = 1,
  layout_b_only = 2,
  layout_a_and_b = 3,
  layout_b_copies = 4,
  layout_a_copies = 5,
};

struct BlasLevel3Blocking;

// Results of the allocation and setup: 0, or 1 for a layout that the function does not serve.
using BlasBufferAllocate = std::int32_t(BlasLevel3Blocking& blocking);
using BlasBufferSizeQuery = std::size_t(BlasLevel3Blocking& blocking);
using BlasBufferSetup = std::int32_t(void* buffer, BlasLevel3Blocking& blocking);
using BlasBufferRelease = void(BlasLevel3Blocking& blocking);

// The block sizes and the work buffer of one driver call.
struct BlasLevel3Blocking {
  void* work_buffer;  // null before allocation, after a failed one and after release
  void* header;       // the header of the header-buffer layouts 1 and 2
  BlasLevel3PackArea a_area;
  BlasLevel3PackArea b_area;
  std::int32_t layout;  // BlasBufferLayout
  std::int32_t block_m;
  std::int32_t block_n;
  std::int32_t block_k;
  std::int32_t a_offset;  // bytes past a page: 1664
  std::int32_t a_alignment;
  std::int32_t b_offset;  // 768
  std::int32_t b_alignment;
  std::int32_t copy_count;
  BlasBufferAllocate* allocate;
  BlasBufferSizeQuery* size_query;
  BlasBufferSetup* setup;
  BlasBufferRelease* release;
};

// The work-buffer functions that both variants share: one aligned allocation for the areas of the
// layout, and its release. A failed allocation leaves the work buffer null and still gives 0.
BlasBufferAllocate zor_blas_level3_buffer_alloc;
BlasBufferRelease zor_blas_level3_buffer_release;

struct BlasLevel3OpTable;

// The slots of the operation table. Scalars are passed by value; counts are those of the records.
//
// Multiplies the operand's rows x columns by s in place; s = 0 writes zeros without reading.
using BlasScaleC = void(const BlasLevel3Operand& operand, double s);
// Packs the block that `source` views, times `factor`, into the area, whose depth and extent it
// sets. The diagonal offset places the diagonal of a triangular or symmetric operand: element
// (i, j) of the block is on it when i + offset = j.
using BlasCopy = void(const BlasLevel3Operand& source, BlasLevel3PackArea& destination,
                      double factor, std::int32_t diagonal_offset);
using BlasDiagonalCopy = void(BlasLevel3PackArea& area, std::int32_t diagonal_offset);
// C := packed A x packed B + C, or C := packed A x packed B without reading C when s = 0. The
// product runs over the depth of the A area; s0 is not read by the general kernel.
using BlasInnerKernel = void(double s0, const BlasLevel3PackArea& a, const BlasLevel3PackArea& b,
                             double s, const BlasLevel3Operand& c, std::int32_t extra);
// The blocked driver of the operation; c and blocking may be null. Returns 0.
using BlasLevel3Driver = std::int32_t(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                                      BlasLevel3Operand* c, BlasLevel3Blocking* blocking,
                                      const BlasLevel3OpTable& table);
// The whole operation on the unpacked operands, without a work buffer.
using BlasKernelByOp = void(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                            const BlasLevel3Operand& b, const BlasLevel3Operand* c);
// Scales the triangle of C that its flag 16 names (set: upper) by beta, clearing it for 0; the
// diagonal offset places the diagonal as for the copies.
using BlasSyrkScale = void(const BlasLevel3Operand& c, double beta, std::int32_t diagonal_offset);
// C := alpha A B + beta C on the triangle of C. Returns 0, or 2 when the work buffer was not
// obtained: beta then reads 1.0 if the triangle was scaled already.
using BlasSyrkUpdate = std::int32_t(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                                    BlasLevel3Operand& c, std::int32_t diagonal_offset,
                                    BlasLevel3Blocking* blocking, const BlasLevel3OpTable& table);

// Filled per call by the variant's setup; read only by the drivers.
struct BlasLevel3OpTable {
  std::int32_t block_rows;     // 8: fewer rows of C go to the unpacked kernel (A transposed)
  std::int32_t block_columns;  // 6 (AVX-512) or 2 (AVX2): the same for columns
  std::int32_t block_third;    // 4
  const char* name;
  BlasScaleC* scale_c;
  BlasCopy* copy_a;
  BlasCopy* copy_b;
  BlasDiagonalCopy* diagonal_copy;
  BlasInnerKernel* inner_kernel;
  BlasInnerKernel* triangular_kernel;
  BlasLevel3Driver* driver;
  BlasKernelByOp* kernel_by_op;
  BlasSyrkScale* syrk_scale;
  BlasSyrkUpdate* syrk_update;
  // A completed copy of the caller's block. A caller may initialise its block here.
  BlasGemmKernelParams params;
};

}  // namespace zor::blas
