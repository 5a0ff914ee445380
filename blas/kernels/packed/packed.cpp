// The blocked product over a kernel record, the record's rows, its block sizes and work areas.
// Compiled for the AVX, SSE4.2 and SSSE3 variants, which differ in the rows and in the callees.
#include <cstdint>

#include "blas/kernels/packed/panels.h"
#include "blas/kernels/packed/record.h"
#include "service/cpu.h"
#include "service/memory.h"
#include "service/parameter_error.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using Record = BlasDgemmKernelRecord;

// A multiple of the unit, zero included, comes back unchanged; otherwise the quotient goes up by
// one, so round_up(150, 4) is 152. The unit must not be zero.
ZOR_INLINE int round_up(int value, int unit) {
  return value % unit == 0 ? value : (value / unit + 1) * unit;
}

// The k block of every row: the depth, at least 128, up to 256; from 257 to 511 half of it.
int depth_block(int k, int kr) {
  // The block may be longer than the depth itself: k = 10 gives 128, and the clamped sizes and the
  // loop bounds of the driver cut it back to the steps that exist.
  if (k < 256) {
    const int block = round_up(k, kr);
    return block < 128 ? 128 : block;
  }
  // Halving avoids a full block followed by a short one: k = 300 with kr = 4 gives 150, rounded to
  // 152, so the steps split into 152 and 148 instead of 256 and 44.
  if (k >= 257 && k <= 511) return round_up(k / 2, kr);
  return 256;
}

// The count is raised to one panel, then capped, then rounded. The cap of 5000 is a multiple of
// both 2 and 4, so rounding to those panel widths cannot push the block past it. With nr = 4, n =
// 10 gives 12 when rounded and 10 when not.
int column_block(int n, int nr, bool rounded) {
  int block = n < nr ? nr : n;
  block = block > 5000 ? 5000 : block;
  return rounded ? round_up(block, nr) : block;
}

// The AVX and SSE4.2 rows: 384 rows of A when the third cache level is at most 4 MiB.
void kblock_init_common(const int*, const int* n, const int* k, Record* record) {
  // Only fields that are still zero are filled, here and in the two SSSE3 versions, so a block
  // size set beforehand through set_blocks survives and each of the three can be fixed on its own.
  if (record->kb == 0) record->kb = depth_block(*k, record->kr);
  if (record->mb == 0) {
    const ServCacheTable& caches = zor_serv_cache_sizes();
    // A zero first entry in the cache table is tested first and selects the larger block, so the
    // third level is compared only when the table has been filled.
    record->mb = caches[0] == 0 ? 640 : caches[3] <= 4 * 1024 * 1024 ? 384 : 640;
  }
  if (record->nb == 0) record->nb = column_block(*n, record->nr, true);
}

// SSSE3 record A: 512 rows, columns not rounded.
[[maybe_unused]] void kblock_init_a(const int*, const int* n, const int* k, Record* record) {
  if (record->kb == 0) record->kb = depth_block(*k, record->kr);
  if (record->mb == 0) record->mb = 512;
  if (record->nb == 0) record->nb = column_block(*n, record->nr, false);
}

// SSSE3 record B: 448 rows when the second level is at most 3 MiB, else 960.
[[maybe_unused]] void kblock_init_b(const int*, const int* n, const int* k, Record* record) {
  if (record->kb == 0) record->kb = depth_block(*k, record->kr);
  if (record->mb == 0) {
    const ServCacheTable& caches = zor_serv_cache_sizes();
    // As in the common version, a zero first entry bypasses the comparison and takes the larger
    // block.
    record->mb = caches[0] == 0 ? 960 : caches[2] <= 3 * 1024 * 1024 ? 448 : 960;
  }
  if (record->nb == 0) record->nb = column_block(*n, record->nr, true);
}

// The three predicates translate an operation into the areas it touches. Sizing, allocation and
// placement all go through them, which keeps the total that is allocated in step with the areas
// carved out of it.
constexpr bool writes_a(DgemmBuffers operation) {
  using enum DgemmBuffers;
  return operation == all || operation == a || operation == a_and_b || operation == a_and_work;
}
constexpr bool writes_b(DgemmBuffers operation) {
  using enum DgemmBuffers;
  return operation == all || operation == b || operation == a_and_b || operation == b_and_work;
}
constexpr bool writes_work(DgemmBuffers operation) {
  using enum DgemmBuffers;
  return operation == all || operation == b_and_work || operation == a_and_work ||
         operation == work;
}

// Fills the strides, byte counts and alignments of the requested areas, and leaves the fields of
// the other areas as they were. An unknown size mode or an operation code outside 100 to 106
// returns 1 before any field is written. The block sizes mb, nb and kb must already be set, since
// both modes read them.
int buffer_size(DgemmBuffers operation, DgemmSizeMode size_mode, const int* m, const int* n,
                const int* k, Record* record) {
  int rows, columns, depth;
  if (size_mode == DgemmSizeMode::clamped) {
    // Clamping to the call's own sizes keeps the areas of a small product small; the blocks mode
    // reserves for the full block sizes whatever the call.
    rows = *m < record->mb ? *m : record->mb;
    columns = *n < record->nb ? *n : record->nb;
    depth = *k < record->kb ? *k : record->kb;
  } else if (size_mode == DgemmSizeMode::blocks) {
    rows = record->mb;
    columns = record->nb;
    depth = record->kb;
  } else {
    return 1;
  }
  // A partial last panel still occupies a whole one, so all three sizes are rounded before they
  // are multiplied.
  rows = round_up(rows, record->mr);
  columns = round_up(columns, record->nr);
  depth = round_up(depth, record->kr);
  const auto code = static_cast<int>(operation);
  if (code < 100 || code > 106) return 1;
  if (writes_a(operation)) {
    // Strides count doubles, not bytes: mr = 4 and a depth of 256 put consecutive panels 1024
    // doubles apart, while 384 such rows take 384 * 8 * 256 + 512 = 786944 bytes.
    record->a_panel_stride = record->mr * depth;
    record->a_bytes = rows * 8 * depth + 512;
    record->a_align_log2 = 12;
  }
  if (writes_b(operation)) {
    record->b_panel_stride = depth * record->nr;
    record->b_bytes = columns * 8 * depth + 512;
    record->b_align_log2 = 12;
  }
  if (writes_work(operation)) {
    // The work area holds one B panel's worth of doubles times the row's multiplier: with depth
    // 256, nr = 4 and a multiplier of 1 that is 8192 + 512 bytes.
    record->work_bytes = depth * 8 * record->nr * record->work_multiplier + 512;
    record->work_align_log2 = 7;
  }
  return 0;
}

// One block for the areas of the operation, each at its alignment: A, the work area, then B.
int buffer_alloc(DgemmBuffers operation, void** raw, Record* record) {
  *raw = nullptr;
  const auto code = static_cast<int>(operation);
  if (code < 100 || code > 106) return 1;
  const auto room = [](std::int32_t bytes, std::int32_t align_log2) {
    // Twice the alignment is added for each area, which covers the at most alignment - 1 bytes
    // that rounding its start upward can skip.
    return static_cast<std::size_t>(bytes) + (std::size_t{2} << align_log2);
  };
  std::size_t size = 0;
  if (writes_a(operation)) size += room(record->a_bytes, record->a_align_log2);
  if (writes_work(operation)) size += room(record->work_bytes, record->work_align_log2);
  if (writes_b(operation)) size += room(record->b_bytes, record->b_align_log2);
  *raw = zor_serv_allocate(size, 128);
  // A failed allocation also returns 0 and leaves *raw null, so callers have to test the raw
  // pointer rather than the result.
  if (!*raw) return 0;
  auto at = reinterpret_cast<std::uintptr_t>(*raw);
  // Rounds the running address up to the area's alignment and moves it past the area. With
  // 4096-byte alignment an address of 0x1010 becomes 0x2000. The areas are only pointers into the
  // one raw block, so they end with it.
  const auto place = [&](std::int32_t bytes, std::int32_t align_log2) {
    const std::uintptr_t alignment = std::uintptr_t{1} << align_log2;
    const std::uintptr_t start = (at + alignment - 1) & ~(alignment - 1);
    at = start + static_cast<std::uintptr_t>(bytes);
    return reinterpret_cast<void*>(start);
  };
  if (writes_a(operation)) {
    record->a_buffer = static_cast<double*>(place(record->a_bytes, record->a_align_log2));
  }
  if (writes_work(operation))
    record->work_buffer = place(record->work_bytes, record->work_align_log2);
  if (writes_b(operation)) {
    record->b_buffer = static_cast<double*>(place(record->b_bytes, record->b_align_log2));
  }
  return 0;
}

// The panel layouts: AVX 4 x 4; SSE4.2 (and SSSE3 record B) 2 x 4 with narrow last B panels;
// SSSE3 record A 2 x 2 in pairs of steps.
[[maybe_unused]] constexpr panels::Layout avx_panel{.width = 4, .depth_unit = 4};
[[maybe_unused]] constexpr panels::Layout sse42_a{.width = 2, .depth_unit = 4};
[[maybe_unused]] constexpr panels::Layout sse42_b{
    .width = 4, .depth_unit = 4, .narrowing = panels::Narrowing::by_halves};
[[maybe_unused]] constexpr panels::Layout pairs_a{.width = 2, .depth_unit = 2, .paired = true};
[[maybe_unused]] constexpr panels::Layout pairs_b{
    .width = 2, .depth_unit = 2, .paired = true, .narrowing = panels::Narrowing::to_present};

// The constant part of a record: panel sizes, the thresholds below which the direct product is
// used, and the callees. fill copies it into the caller's record.
struct Row {
  std::int32_t mr, nr, kr, work_multiplier, m_min, n_min, k_min, code;
  DgemmKblockInit* kblock_init;
  DgemmCopyA *copy_a_n, *copy_a_t;
  DgemmCopyB *copy_b_n, *copy_b_t;
  DgemmRecordKernel* kernel;
};

// Panel sizes and copy routines come from the same layouts, so the record cannot announce a width
// that its packing does not produce. The depth unit is read from the A layout alone, so both
// layouts must agree on it.
template <panels::Layout a, panels::Layout b>
constexpr Row row_of(std::int32_t m_min, std::int32_t n_min, std::int32_t k_min,
                     std::int32_t work_multiplier, std::int32_t code, DgemmKblockInit* init,
                     DgemmRecordKernel* kernel) {
  return {a.width,
          b.width,
          a.depth_unit,
          work_multiplier,
          m_min,
          n_min,
          k_min,
          code,
          init,
          &panels::copy_a_n<a>,
          &panels::copy_a_t<a>,
          &panels::copy_b_n<b>,
          &panels::copy_b_t<b>,
          kernel};
}

struct Rows {
  Row first;
  Row second;  // SSSE3 record B; the other variants have one row
};

// This is not a template, so the branches not taken are still checked by the compiler: the kernels
// of all three variants must be declared here, though only those of the current variant are used.
// Variants with a single row repeat it, which lets either record number be filled.
consteval Rows rows_of_variant() {
  if constexpr (this_variant == Variant::v3) {
    const Row avx = row_of<avx_panel, avx_panel>(4, 4, 4, 1, 0x6a, &kblock_init_common,
                                                 &v3::zor_blas_dgemm_record_kernel);
    return {avx, avx};
  } else if constexpr (this_variant == Variant::v4) {
    const Row sse42 = row_of<sse42_a, sse42_b>(2, 4, 4, 1, 0x7e, &kblock_init_common,
                                               &v4::zor_blas_dgemm_record_kernel);
    return {sse42, sse42};
  } else {
    return {row_of<pairs_a, pairs_b>(2, 8, 2, 4, 0x7e, &kblock_init_a,
                                     &v5::zor_blas_dgemm_record_kernel_a),
            row_of<sse42_a, sse42_b>(2, 4, 4, 1, 0x7e, &kblock_init_b,
                                     &v5::zor_blas_dgemm_record_kernel)};
  }
}

constinit const Rows rows = rows_of_variant();

// Number 0 takes the first row and any other number the second. The block sizes and the area
// fields are not touched, so what they held before stays in force.
void fill(Record* record, int number) {
  const Row& row = number == 0 ? rows.first : rows.second;
  record->record_number = number;
  record->code = row.code;
  record->mr = row.mr;
  record->nr = row.nr;
  record->kr = row.kr;
  record->m_min = row.m_min;
  record->n_min = row.n_min;
  record->k_min = row.k_min;
  record->work_multiplier = row.work_multiplier;
  record->kblock_init = row.kblock_init;
  record->buffer_size = &buffer_size;
  record->buffer_alloc = &buffer_alloc;
  record->copy_a_n = row.copy_a_n;
  record->copy_a_t = row.copy_a_t;
  // The elements are real, so the conjugate transpose is the plain transpose and shares its copy
  // routine.
  record->copy_a_c = row.copy_a_t;
  record->copy_b_n = row.copy_b_n;
  record->copy_b_t = row.copy_b_t;
  record->copy_b_c = row.copy_b_t;
  record->kernel = row.kernel;
}

// Clears everything but the thresholds and the work multiplier, which the fill always sets.
void info_init(Record* record) {
  // The copy must be taken before the reset, which wipes these four fields along with the rest.
  const Record kept = *record;
  *record = Record{};
  record->m_min = kept.m_min;
  record->n_min = kept.n_min;
  record->k_min = kept.k_min;
  record->work_multiplier = kept.work_multiplier;
}

// The SSSE3 variant picks its record at run time: record B on a processor that has SSE4.1, record
// A otherwise. The other variants use number 0.
void kernel_record(Record* record) {
  fill(record, this_variant == Variant::v5 && zor_serv_cpu_has_sse41() ? 1 : 0);
}

// A nonzero size overrides the computed one, and a zero leaves it to kblock_init. It has to follow
// info_init, which would clear the sizes again.
Record* set_blocks(int mb, int nb, int kb, Record* record) {
  record->mb = mb;
  record->nb = nb;
  record->kb = kb;
  return record;
}

// Mode 4 reads B in place when one block of it is small: 6 MiB on SSE4.2, 4 MiB on SSSE3. The
// product of the clamped sizes wraps as a 32-bit one would.
DgemmMode mode_choose(const int* n, const int* k, const Record* record) {
  if constexpr (this_variant == Variant::v3) return DgemmMode::pack_both;
  // Both block sizes must be filled in by now: a zero would make the product zero and always
  // choose B in place. On SSE4.2, 1000 columns by 256 steps are 2048000 bytes and stay in place,
  // while 5000 by 256 are 10240000 and get packed.
  const int columns = record->nb < *n ? record->nb : *n;
  const int depth = record->kb < *k ? record->kb : *k;
  const auto bytes = static_cast<std::uint32_t>(8u * static_cast<std::uint32_t>(depth) *
                                                static_cast<std::uint32_t>(columns));
  const std::uint32_t limit = this_variant == Variant::v4 ? 0x600000 : 0x400000;
  return bytes <= limit ? DgemmMode::b_in_place : DgemmMode::pack_both;
}

// The mask clears the bit that separates lower from upper case in ASCII, so 'n' and 'N' both
// match; any other letter counts as transposed.
bool untransposed(const char* letter) { return (*letter & 0xDF) == 'N'; }

// Only the AVX driver stores for a zero beta in every row; the others always add.
constexpr bool kernel_stores = this_variant == Variant::v3;

// The raw work block of a call, released on every return.
struct Guard {
  void* raw = nullptr;
  ~Guard() {
    if (raw) zor_serv_deallocate(raw);
  }
};

// Settles the block sizes, the mode and beta in that order, then runs one of three loop nests: A
// packed here with B packed or in place, A prepacked, or B prepacked. Returns 1 for a mode it does
// not accept or when a prepacked operand's work areas cannot be allocated, otherwise 0.
int packed(const char* transa, const char* transb, const int* m_in, const int* n_in,
           const int* k_in, const double* alpha, const double* a, const int* lda_in,
           const double* b, const int* ldb_in, const double* beta, double* c, const int* ldc_in,
           DgemmMode mode, Record* record) {
  const int m = *m_in, n = *n_in, k = *k_in;
  if (m <= 0 || n <= 0) return 0;
  const std::ptrdiff_t lda = *lda_in, ldb = *ldb_in, ldc = *ldc_in;
  double effective_beta = *beta;
  static constexpr double one = 1.0;
  const bool a_plain = untransposed(transa), b_plain = untransposed(transb);
  if (record->mb == 0 || record->nb == 0 || record->kb == 0) {
    record->kblock_init(m_in, n_in, k_in, record);
  }
  // The choice reads nb and kb, so it has to come after the block sizes are filled in.
  if (mode == DgemmMode::choose) mode = mode_choose(n_in, k_in, record);
  using enum DgemmMode;
  if (mode != pack_both && mode != b_in_place && mode != a_prepacked && mode != a_prepacked_b_in &&
      mode != b_prepacked) {
    return 1;
  }
  // A zero beta is left to the kernel only where the kernel stores and B is packed. In every other
  // case C is scaled here, once, so from this point effective_beta is either 1 or that deferred 0.
  const bool zero_in_kernel = (mode == pack_both || mode == a_prepacked) && kernel_stores;
  if (effective_beta != 1.0 && !(zero_in_kernel && effective_beta == 0.0)) {
    zor_blas_dgemm_scale_c(m_in, n_in, beta, c, ldc_in);
    effective_beta = 1.0;
  }
  if (*alpha == 0.0) {
    // The product adds nothing, but a zero beta deferred to the kernel has not reached C yet and
    // must be applied before leaving.
    if (effective_beta == 0.0) {
      static constexpr double zero = 0.0;
      zor_blas_dgemm_scale_c(m_in, n_in, &zero, c, ldc_in);
    }
    return 0;
  }
  // Address of row i, step p of op(A), and below it of step p, column j of op(B); a transposed
  // operand swaps the roles of its two indices.
  const auto a_block = [&](int i, int p) { return a_plain ? a + i + p * lda : a + p + i * lda; };
  const auto b_block = [&](int p, int j) { return b_plain ? b + p + j * ldb : b + j + p * ldb; };
  DgemmCopyA* const copy_a = a_plain ? record->copy_a_n : record->copy_a_t;
  DgemmCopyB* const copy_b = b_plain ? record->copy_b_n : record->copy_b_t;
  // These point into the record instead of copying the strides, because buffer_size writes them
  // only later on.
  const int* const a_stride = &record->a_panel_stride;
  const int* const b_stride = &record->b_panel_stride;
  const int mb = record->mb, nb = record->nb, kb = record->kb, kr = record->kr;
  Guard work;

  if (mode == pack_both || mode == b_in_place) {
    const bool packs_b = mode == pack_both;
    // The thresholds are inclusive when B is packed and exclusive when it is in place: with m_min
    // = 2, a product of two rows goes to the direct code in the first case and can still use the
    // kernel in the second.
    const bool small = packs_b ? m <= record->m_min || n <= record->n_min || k <= record->k_min
                               : m < record->m_min || n < record->n_min || k < record->k_min;
    const double* fallback_beta = packs_b ? &effective_beta : &one;
    const DgemmBuffers areas = packs_b ? DgemmBuffers::all : DgemmBuffers::a_and_work;
    if (!small) {
      // Sizing must precede allocation, which reads the byte counts and alignments that it stores
      // in the record.
      record->buffer_size(areas, DgemmSizeMode::clamped, m_in, n_in, k_in, record);
      record->buffer_alloc(areas, &work.raw, record);
    }
    // Both operands are still in the caller's layout here, so a failed allocation can fall back to
    // the direct product and the call still succeeds.
    if (small || zor_serv_check_alloc(work.raw)) {
      zor_blas_dgemm_direct(transa, transb, m_in, n_in, k_in, alpha, a, lda_in, b, ldb_in,
                            fallback_beta, c, ldc_in);
      return 0;
    }
    // Columns, then depth, then rows: a packed block of B is made once and serves every row block
    // of A that passes over it.
    for (int j = 0; j < n; j += nb) {
      const int nc = n - j < nb ? n - j : nb;
      for (int p = 0; p < k; p += kb) {
        const int kc = k - p < kb ? k - p : kb;
        // Packed B is run to a whole number of depth units, 152 steps for kc = 150 and kr = 4. B
        // in place has no padding after its last step, so there the exact count is passed.
        const int kp = packs_b ? round_up(kc, kr) : kc;
        // Beta belongs to the first depth block alone. Passing a deferred zero again would make
        // later blocks overwrite the sums of the earlier ones.
        const double* block_beta = p == 0 && packs_b ? &effective_beta : &one;
        if (packs_b) copy_b(&kc, &nc, b_block(p, j), ldb_in, record->b_buffer, b_stride, nullptr);
        for (int i = 0; i < m; i += mb) {
          const int mc = m - i < mb ? m - i : mb;
          // Alpha is folded into the packed A, which is why the kernel is then called with a
          // factor of 1.
          copy_a(&mc, &kc, a_block(i, p), lda_in, record->a_buffer, a_stride, alpha);
          record->kernel(transa, transb, &mc, &nc, &kp, &one, record->a_buffer, a_stride,
                         packs_b ? record->b_buffer : b_block(p, j), packs_b ? b_stride : ldb_in,
                         block_beta, c + i + j * ldc, ldc_in, record->work_buffer,
                         packs_b ? DgemmBForm::packed : DgemmBForm::in_place);
        }
      }
    }
    return 0;
  }

  // One depth block of a prepacked operand, whose stride stands in for its leading dimension.
  const int kc = k < kb ? k : kb;
  if (mode == a_prepacked || mode == a_prepacked_b_in) {
    const bool packs_b = mode == a_prepacked;
    const DgemmBuffers areas = packs_b ? DgemmBuffers::b_and_work : DgemmBuffers::work;
    record->buffer_size(areas, DgemmSizeMode::clamped, m_in, n_in, k_in, record);
    record->buffer_alloc(areas, &work.raw, record);
    // A prepacked operand is not in the layout that the direct product reads, so there is no
    // fallback and the failure is reported.
    if (zor_serv_check_alloc(work.raw)) return 1;
    const int kp = packs_b ? round_up(kc, kr) : kc;
    for (int j = 0; j < n; j += nb) {
      const int nc = n - j < nb ? n - j : nb;
      if (packs_b) copy_b(&kc, &nc, b_block(0, j), ldb_in, record->b_buffer, b_stride, nullptr);
      // lda_in carries the panel stride of the prepacked A. Alpha is not applied on this path, so
      // the packed A must already contain it. With a single depth block each column of C is
      // reached once, so beta can go to every call.
      record->kernel(transa, transb, m_in, &nc, &kp, nullptr, a, lda_in,
                     packs_b ? record->b_buffer : b_block(0, j), packs_b ? b_stride : ldb_in,
                     packs_b ? &effective_beta : &one, c + j * ldc, ldc_in, record->work_buffer,
                     packs_b ? DgemmBForm::packed : DgemmBForm::in_place);
    }
    return 0;
  }
  record->buffer_size(DgemmBuffers::a_and_work, DgemmSizeMode::clamped, m_in, n_in, k_in, record);
  record->buffer_alloc(DgemmBuffers::a_and_work, &work.raw, record);
  if (zor_serv_check_alloc(work.raw)) return 1;
  const int kp = round_up(kc, kr);
  for (int i = 0; i < m; i += mb) {
    const int mc = m - i < mb ? m - i : mb;
    copy_a(&mc, &kc, a_block(i, 0), lda_in, record->a_buffer, a_stride, alpha);
    // B is taken whole, with ldb_in as its panel stride, and only the rows are blocked. Beta is 1
    // because this mode never defers a zero, so C has already been scaled.
    record->kernel(transa, transb, &mc, n_in, &kp, nullptr, record->a_buffer, a_stride, b, ldb_in,
                   &one, c + i, ldc_in, record->work_buffer, DgemmBForm::packed);
  }
  return 0;
}

}  // namespace

// The functions above have internal linkage and are reached through this table. A record goes
// through info_init first, then fill or kernel_record, then optionally set_blocks, and only then
// the product; resetting it later would drop the callees.
constinit const DgemmPackedFamily dgemm_packed_family = {&info_init, &kernel_record, &set_blocks,
                                                         &packed,    &mode_choose,   &fill};

}  // namespace zor::blas::ZOR_VARIANT
