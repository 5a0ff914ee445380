// The blocked product of the AVX, SSE4.2 and SSSE3 variants, and the kernel record through which it
// reaches its packing copies and kernels.
//
// The product cuts C into blocks of mb x nb, walks the depth in blocks of kb, packs a block of
// alpha op(A), and of op(B) where the mode asks for it, into aligned panels, and hands each pair of
// blocks to the record's kernel driver. Everything that depends on the micro-kernel is in the
// record: unrolls, thresholds, panel strides and the functions.
#pragma once

#include <cstdint>

#include "blas/kernels/kernels.h"

namespace zor::blas {

struct BlasDgemmKernelRecord;

// The areas that a size query writes, and an allocation places in one block.
enum class DgemmBuffers : std::int32_t {
  all = 100,  // A, B and the kernel's work area
  a = 101,    // a shared copy of A
  b = 102,    // a shared copy of B
  a_and_b = 103,
  b_and_work = 104,  // A arrives packed
  a_and_work = 105,  // B is read in place, or arrives packed
  work = 106,        // A arrives packed and B is read in place
};

enum class DgemmSizeMode : std::int32_t {
  clamped = 107,  // the blocks, clamped to the problem
  blocks = 108,   // the blocks as they are
};

// How a kernel driver finds B: in the record's panels, or in the caller's matrix with ldb.
enum class DgemmBForm : std::int32_t { packed = 2, in_place = 3 };

// The loop nest of the product, and the form in which each operand reaches the kernel.
enum class DgemmMode : std::int32_t {
  choose = 0,
  pack_both = 2,          // A and B packed here
  b_in_place = 4,         // A packed here, B read in place
  a_prepacked = 8,        // A packed by the caller, B packed here
  a_prepacked_b_in = 16,  // A packed by the caller, B read in place
  b_prepacked = 32,       // B packed by the caller, A packed here
};

using DgemmKblockInit = void(const int* m, const int* n, const int* k,
                             BlasDgemmKernelRecord* record);
using DgemmBufferSize = int(DgemmBuffers operation, DgemmSizeMode size_mode, const int* m,
                            const int* n, const int* k, BlasDgemmKernelRecord* record);
using DgemmBufferAlloc = int(DgemmBuffers operation, void** raw, BlasDgemmKernelRecord* record);

// Packs alpha times the m x k block of op(A) at `a` in panels of mr rows, `stride` doubles apart,
// the depth padded with zeros to a multiple of kr.
using DgemmCopyA = void(const int* m, const int* k, const double* a, const int* lda, double* to,
                        const int* stride, const double* alpha);

// Packs the k x n block of op(B) in panels of nr columns; the last argument is not read.
using DgemmCopyB = void(const int* k, const int* n, const double* b, const int* ldb, double* to,
                        const int* stride, const double* unused);

// C += packed A times B over a block: m rows, n columns, k steps (padded in the packed form, true
// in place). beta is a switch: 0 stores without reading C, anything else adds. alpha is not read.
// `b_stride` is the packed-B panel stride, or ldb for B in place, which transb then describes.
using DgemmRecordKernel = void(const char* transa, const char* transb, const int* m, const int* n,
                               const int* k, const double* alpha, const double* a,
                               const int* a_stride, const double* b, const int* b_stride,
                               const double* beta, double* c, const int* ldc, void* work,
                               DgemmBForm form);

// The micro-kernels that a driver calls: the main rows with the work area, the odd rows with the
// form of B.
using DgemmMainKernel = void(const char* transa, const char* transb, const int* m, const int* n,
                             const int* k, const double* alpha, const double* a,
                             const int* a_stride, const double* b, const int* b_stride,
                             const double* beta, double* c, const int* ldc, void* work);
using DgemmRowKernel = void(const char* transa, const char* transb, const int* m, const int* n,
                            const int* k, const double* alpha, const double* a, const int* a_stride,
                            const double* b, const int* b_stride, const double* beta, double* c,
                            const int* ldc, DgemmBForm form);

struct BlasDgemmKernelRecord {
  std::int32_t record_number;        // the constant row: 0, or 1 for the SSSE3 record B
  std::int32_t code;                 // 0x6a AVX, 0x7e the others; nothing reads it
  std::int32_t mb, nb, kb;           // block sizes, 0 until set
  std::int32_t mr, nr, kr;           // rows of an A panel, columns of a B panel, depth unroll
  std::int32_t m_min, n_min, k_min;  // below these the product goes unpacked
  double* a_buffer;
  std::int32_t a_panel_stride;  // doubles from one packed A panel to the next
  std::int32_t a_bytes;
  std::int32_t a_align_log2;
  double* b_buffer;
  std::int32_t b_panel_stride;
  std::int32_t b_bytes;
  std::int32_t b_align_log2;
  DgemmKblockInit* kblock_init;
  DgemmBufferSize* buffer_size;
  DgemmBufferAlloc* buffer_alloc;
  DgemmCopyA* copy_a_n;
  DgemmCopyA* copy_a_t;
  DgemmCopyA* copy_a_c;  // real data: the transposed copy
  DgemmCopyB* copy_b_n;
  DgemmCopyB* copy_b_t;
  DgemmCopyB* copy_b_c;
  std::int32_t work_multiplier;  // B panels that the kernel's work area holds
  DgemmRecordKernel* kernel;
  void* work_buffer;
  std::int32_t work_bytes;
  std::int32_t work_align_log2;
};

// The product with the record's blocking; 0 when it is complete, 1 for an unknown mode or, in the
// modes with a prepacked operand, for a work area that cannot be had (C is then untouched by the
// missing blocks, and the caller must compute them).
using DgemmPacked = int(const char* transa, const char* transb, const int* m, const int* n,
                        const int* k, const double* alpha, const double* a, const int* lda,
                        const double* b, const int* ldb, const double* beta, double* c,
                        const int* ldc, DgemmMode mode, BlasDgemmKernelRecord* record);

// What the threaded driver needs of a variant's blocked product. The variants without one have no
// family, and run the single-thread driver on each part.
struct DgemmPackedFamily {
  void (*info_init)(BlasDgemmKernelRecord* record);
  void (*kernel_record)(BlasDgemmKernelRecord* record);
  BlasDgemmKernelRecord* (*set_blocks)(int mb, int nb, int kb, BlasDgemmKernelRecord* record);
  DgemmPacked* packed;
  // The single-thread driver's choice of mode for a whole product: 0 lets the product choose.
  DgemmMode (*mode_choose)(const int* n, const int* k, const BlasDgemmKernelRecord* record);
  // Fills the record from a given constant row: 0, or 1 for the SSSE3 record B.
  void (*fill_row)(BlasDgemmKernelRecord* record, int number);
};

ZOR_IN_EACH_VARIANT(extern const DgemmPackedFamily dgemm_packed_family)

// Null on the variants without a blocked product of this kind.
inline constinit ::zor::ServDispatchSlot<const DgemmPackedFamily> dgemm_packed_family{
    nullptr, nullptr, &v3::dgemm_packed_family, &v4::dgemm_packed_family, &v5::dgemm_packed_family,
    nullptr, nullptr};

namespace v3 {
DgemmRecordKernel zor_blas_dgemm_record_kernel;
DgemmMainKernel zor_blas_dgemm_micro_store, zor_blas_dgemm_micro_add;
DgemmRowKernel zor_blas_dgemm_micro;
}  // namespace v3

// The SSE4.2 layout, which the SSSE3 variant's record B shares. The SSSE3 odd-row kernel aligns its
// reads of a plain B, which changes its sums.
namespace v4 {
DgemmRecordKernel zor_blas_dgemm_record_kernel;
DgemmMainKernel zor_blas_dgemm_micro_asm1, zor_blas_dgemm_micro_asm2;
DgemmRowKernel zor_blas_dgemm_micro;
}  // namespace v4

namespace v5 {
DgemmRecordKernel zor_blas_dgemm_record_kernel;
DgemmMainKernel zor_blas_dgemm_micro_asm1, zor_blas_dgemm_micro_asm2;
DgemmRowKernel zor_blas_dgemm_micro;
// Record A, for the processors without SSE4.1: 2 x 2 panels in pairs of steps.
DgemmRecordKernel zor_blas_dgemm_record_kernel_a;
DgemmMainKernel zor_blas_dgemm_micro_asm1_a, zor_blas_dgemm_micro_asm2_a;
DgemmRowKernel zor_blas_dgemm_micro_a;
}  // namespace v5

}  // namespace zor::blas
