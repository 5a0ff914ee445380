// The threaded product of the processors without the blocked level-3 framework.
//
// It decides whether a team pays at all, then cuts C into stripes of rows or columns, one per
// thread, or packs A (or B) once per block into a shared buffer, one slot per thread, and walks
// the depth with two barriers a block. The AVX, SSE4.2 and SSSE3 variants call their blocked
// product on each part; SSE2 and the reproducible variant their single-thread driver.
#include <omp.h>

#include <cmath>
#include <cstdint>

#include "blas/drivers/dgemm.h"
#include "blas/kernels/packed/record.h"
#include "service/cpu.h"
#include "service/memory.h"
#include "service/parameter_error.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

// Clearing the case bit makes 'n' and 'N' equal; every other letter counts as transposed.
bool untransposed(const char* letter) { return (*letter & 0xDF) == 'N'; }

// The arguments of one call, with the sizes held by value and the rest as the caller's pointers.
// The driver builds two: one with the caller's beta for scaling and small products, and one whose
// beta is what the main product still has to apply.
struct Product {
  const char *transa, *transb;
  int m, n, k;
  const double* alpha;
  const double* a;
  const int* lda;
  const double* b;
  const int* ldb;
  const double* beta;
  double* c;
  const int* ldc;

  // Start of op(A) from row `first` on. A row of op(A) is a stored column when A is transposed, so
  // the step is then lda. The index is widened before the multiplication because first * lda can
  // exceed an int.
  const double* a_rows(int first) const {
    return a + (untransposed(transa) ? first : std::ptrdiff_t{first} * *lda);
  }
  const double* b_columns(int first) const {
    return b + (untransposed(transb) ? std::ptrdiff_t{first} * *ldb : first);
  }
  // C is never transposed, so the offset is always row + column * ldc.
  double* c_at(int row, int column) const { return c + row + std::ptrdiff_t{column} * *ldc; }
};

// Takes the sizes, operand starts and beta separately so that a thread can pass its own part,
// while the letters, alpha and leading dimensions stay those of the whole product.
void serial(const Product& p, const int* m, const int* n, const int* k, const double* a,
            const double* b, const double* beta, double* c) {
  zor_blas_dgemm_kernel_driver(p.transa, p.transb, m, n, k, p.alpha, a, p.lda, b, p.ldb, beta, c,
                               p.ldc);
}

// Shapes too small for a team at any count.
bool too_small(int m, int n, int k) {
  // At a depth of 4 or less a team needs more than 16 columns, or exactly 16 with more than 16
  // rows: m = 17, n = 16 goes on, m = 16, n = 16 does not.
  if (k <= 4) return n < 16 || (n == 16 && m <= 16);
  if (m <= 16) return n <= 16 && (k <= 16 || n <= 4);
  if (m <= 32) return n <= 4;
  return false;
}

// True only when all three sizes are at most 100. The driver sends these to small_region, so the
// plan made by choose is for products with at least one larger size.
bool small_product(int m, int n, int k) { return m <= 100 && n <= 100 && k <= 100; }

// The threads that pay on AVX for thin products, from a fitted model; 0 for none.
int avx_model(int m, int n, int k, int threads) {
  // Columns beyond 100 no longer raise the prediction.
  const double width = n < 100 ? n : 100;
  double predicted;
  if (width <= 24) {
    predicted = 0.01479 * m - 0.92887 + 0.01803 * k + 0.06084 * width;
  } else if (45.31467 - 0.68274 * m - 0.25601 * k - 0.68434 * width > 0) {
    predicted = 0.06711 * m - 3.3489 + 0.06336 * k + 0.06017 * width;
  } else {
    // For m = 40, n = 100, k = 40 this gives 2.5368 - 3.43773 + 1.32 + 9.087 = 9.506.
    predicted = 0.06342 * m - 3.43773 + 0.033 * k + 0.09087 * width;
  }
  int count = static_cast<int>(predicted);
  if (count < 1) count = 1;
  // Rounds to nearest, so 9.506 becomes 10.
  if (predicted - count >= 0.5) ++count;
  // Capped at the available threads, then made even: 10 stays 10 with 16 threads and becomes 8
  // with 8 or 9.
  count = (threads < count ? threads : count) / 2 * 2;
  // A prediction of two threads or fewer is reported as none, and the driver then runs the product
  // serially.
  return count <= 2 ? 0 : count;
}

// Decides between a team and the single-thread driver. Small products are judged by an estimated
// speedup, larger ones by the size of each thread's share, and larger ones with at most 12 threads
// are always shared.
bool threads_pay(int m, int n, int k, int threads) {
  if (threads <= 1) return false;
  if (small_product(m, n, k)) {
    // The same test that small_region uses to cut by rows, so the estimate describes the split
    // that will run if the team has the size asked for.
    const bool by_rows = m > n * threads;
    const int mb = by_rows ? m / threads : m, nb = by_rows ? n : n / threads;
    // Estimated work of the whole product over 1000 per thread plus one thread's share. For m = n
    // = k = 100 and 4 threads the share is 100 by 25: 1020000 / (4000 + 262500) is about 3.8, well
    // over the 1.4 required.
    const double ratio =
        (double(m) * n + m + n) * k / (1000.0 * threads + (mb + nb + double(mb) * nb) * k);
    if (k < 24 && mb * nb < 320) return false;
    if (threads < 16) return ratio > 1.4;
    // From 16 threads on, a small product is shared only by columns, with at least one column a
    // thread and at least 128 elements of C in each share.
    if (nb == 0 || by_rows || mb * nb < 128) return false;
    return ratio > 1.4;
  }
  if (threads <= 12) return true;
  // Average rows and columns per thread; 0 means there are fewer of them than threads.
  const int mt = m / threads, nt = n / threads;
  if (m > n) {
    if (mt < 4 && nt == 0) return false;
    if (mt == 1 && nt <= 16) return false;
    if (mt <= 8 && double(k) * mt * nt < 1230) return false;
    // With at most one column a thread, the rows must carry the work: n = 10, k = 50 and 30 rows a
    // thread give exactly 15000, which is enough.
    return nt > 1 || double(n) * k * mt >= 15000;
  }
  // From here on m <= n, so columns are the longer or equal side and the limits guard against thin
  // column shares.
  if (mt == 0 && nt == 0) return false;
  if (nt < 4 && double(m) * k < 580) return false;
  if (nt >= 4 && nt <= 8 && double(k) * mt < 300) return false;
  return mt > 3 || nt < 8 || n >= 3000 || double(m) * k >= 128;
}

// What kind of processor the partitions are tuned for.
int processor_kind() {
  const ServCpuType type = zor_serv_cpu_type();
  if (!zor_serv_cpu_vendor_test()) return zor_serv_cpu_has_fma4() ? 8 : 0;
  switch (type) {
    case ServCpuType::ssse3:
      // Without SSE4.1 this is kind 1, the one kind for which the driver leaves beta to the
      // product itself.
      if (!zor_serv_cpu_has_sse41()) return 1;
      return zor_serv_cache_size(2) > 0x300000 ? 2 : 4;
    case ServCpuType::sse4_2: return 3;
    case ServCpuType::avx: return 5;
    default: return 0;
  }
}

// A piece of a range among a team: [first, first + count).
struct Span {
  int first = 0, count = 0;
};

// The first threads take one more when the rest would leave more than one over; with dynamic
// threads the stripes are fuller and the last threads idle.
Span stripe(int length, int t, int team, bool dynamic) {
  // With 17 over 4 threads, block is 4 and the rest is 5, so the shares are 4, 4, 4, 5 and no
  // further balancing is needed.
  const int block = length / team;
  if (length - block * (team - 1) <= block + 1) {
    return t < team - 1 ? Span{t * block, block}
                        : Span{(team - 1) * block, length - (team - 1) * block};
  }
  if (!dynamic) {
    // With 18 over 4 threads, two are left over: the shares are 5, 5, 4, 4. When length is below
    // team, block is 0 and the first `length` threads get one each.
    const int extra = length - team * block;
    return t < extra ? Span{t * (block + 1), block + 1}
                     : Span{extra * (block + 1) + (t - extra) * block, block};
  }
  // The number of shares of block + 1 that cover the length, rounded up. With 10 over 8 threads,
  // block is 1 and (10 + 1) / 2 = 5 threads take 2 each while three get an empty span.
  const int working = (length + block) / (block + 1);
  if (t >= working) return {};
  const int first = t * (block + 1);
  return {first, t < working - 1 ? block + 1 : length - first};
}

// The two stripe forms need no common buffer. The two shared forms do, and the driver allocates it
// according to the copy counts in the plan.
enum class Partition { rows, columns, shared_a, shared_b };

// Each thread works on its own copy, which choose adjusts to the real team size. The copies must
// agree across the team, since they decide which barriers and single regions a thread meets.
struct Plan {
  int threads;
  int row_parts = 0, column_parts = 0;
  int mb = 0, nb = 0, kb = 0;
  Partition partition = Partition::rows;
  DgemmMode mode = DgemmMode::choose;
  // Slots wanted in the shared buffers; a count above 0 is what makes the driver allocate one.
  int a_copies = 0, b_copies = 0;
  int kind = 0;
  const DgemmPackedFamily* family = nullptr;  // null: each part runs the single-thread driver
};

// Every thread makes the same choice from the same inputs.
void choose(const Product& p, BlasDgemmKernelRecord& record, Plan& plan) {
  const int m = p.m, n = p.n, k = p.k;
  const int columns = small_product(m, n, k) ? n * plan.threads : n;
  const Partition stripes = m > columns ? Partition::rows : Partition::columns;
  // The default cut is along the longer side of C, by columns when C is square. It stands unless a
  // case below replaces it.
  plan.partition = stripes;
  if (!plan.family) return;
  const auto shared_a = [&](DgemmMode mode) {
    plan.partition = Partition::shared_a;
    plan.row_parts = plan.threads;
    plan.column_parts = 1;
    plan.a_copies = plan.threads;
    plan.mode = mode;
  };
  const auto shared_b = [&] {
    plan.partition = Partition::shared_b;
    plan.row_parts = 1;
    plan.column_parts = plan.threads;
    plan.b_copies = plan.threads;
    plan.mode = DgemmMode::b_prepacked;
  };
  const auto columns_of = [&](DgemmMode mode) {
    plan.partition = Partition::columns;
    plan.row_parts = 1;
    plan.column_parts = plan.threads;
    plan.mode = mode;
  };
  switch (plan.kind) {
    case 1: plan.mode = DgemmMode::b_in_place; break;
    case 3:
    case 5: {
      // `small` is the mode when each thread handles its operands alone, `large` the mode when A
      // comes packed from the shared buffer.
      const DgemmMode small = plan.kind == 5 ? DgemmMode::pack_both : DgemmMode::b_in_place;
      const DgemmMode large = plan.kind == 5 ? DgemmMode::a_prepacked : DgemmMode::a_prepacked_b_in;
      // An odd team loses one working thread, 7 becoming 6. That thread still runs the same
      // function so that the barriers are complete.
      plan.threads = plan.threads / 2 * 2;
      const int team = plan.threads;
      plan.mb = record.mb;
      plan.kb = record.kb;
      if (m > n) {
        // Fewer than 4 rows a thread, though each could have a column: row stripes would be too
        // thin, so the cut is by columns or A is shared.
        if (m / team < 4 && n / team > 0) {
          if (team > 8 && m < 100 && n < 100) {
            columns_of(small);
          } else {
            shared_a(large);
          }
        } else {
          plan.row_parts = team;
          plan.column_parts = 1;
          // Bytes of A one thread may put in its slot. Up to 8 threads it is 131072; above that it
          // shrinks with the team: 16 threads give 16 / 2 / 4 * 4 = 8, so 524288 / 8 = 65536.
          const int limit =
              team <= 8 ? 131072 : 524288 / (team / 2 / 4 * 4 > 0 ? team / 2 / 4 * 4 : 1);
          // Size of one thread's block of A at 8 bytes an element. With 16 threads, 64 rows by a
          // depth of 200 are 102400 bytes, over 65536, so the product goes by row stripes.
          const double bytes = 8.0 * std::min(m / team, plan.mb) * std::min(k, plan.kb);
          if (bytes > limit) {
            plan.partition = Partition::rows;
            plan.mode = small;
          } else {
            shared_a(large);
          }
        }
      } else if (m < n) {
        columns_of(small);
      } else if (n == k) {
        // m equals n here. A cube below 500 is cut by columns; a larger one shares A.
        k < 500 ? columns_of(small) : shared_a(large);
      } else if (team > 8 && m < 100) {
        columns_of(small);
      } else if (k < 80) {
        shared_b();
      } else {
        shared_a(large);
      }
      break;
    }
    case 2:
    case 4: {
      plan.threads = plan.threads / 2 * 2;
      const int team = plan.threads;
      // These kinds replace the record's row block by a fixed one whenever an operand is shared.
      const int shared_rows = plan.kind == 2 ? 512 : 448;
      const auto shared_a_rows = [&] {
        shared_a(DgemmMode::a_prepacked_b_in);
        plan.mb = shared_rows;
        plan.kb = record.kb;
      };
      if (m > n) {
        if (m <= 100 && n <= 100 && !((n == 3 && k >= 8000) || m / team >= 4)) {
          plan.partition = Partition::rows;
          plan.mode = DgemmMode::b_in_place;
        } else if (8.0 * std::min(m / team, record.mb) * std::min(k, record.kb) > 0x180000) {
          // 0x180000 is 1.5 MiB: a larger block of A per thread goes by row stripes instead of the
          // shared buffer.
          plan.partition = Partition::rows;
          plan.mode = DgemmMode::b_in_place;
        } else {
          shared_a_rows();
        }
      } else if (m < n) {
        columns_of(DgemmMode::b_in_place);
      } else if (n == k) {
        k < 500 ? columns_of(DgemmMode::b_in_place) : shared_a_rows();
      } else if (m < 100) {
        n / team == 3 && k >= 12000 ? shared_a_rows() : columns_of(DgemmMode::b_in_place);
      } else if (k < 80) {
        shared_b();
        plan.mb = shared_rows;
      } else {
        shared_a_rows();
      }
      break;
    }
    default: break;
  }
  // The record must learn the plan's blocks, because the shared loops step by the plan while the
  // blocked product is driven by the record.
  plan.family->set_blocks(plan.mb, plan.nb, plan.kb, &record);
}

// One part of the product: the blocked product or the single-thread driver. A part whose shared
// operand could not be used is computed from the caller's operands instead.
void compute(const Plan& plan, BlasDgemmKernelRecord& record, const Product& p, int m, int n, int k,
             const double* a, const int* lda, const double* b, const int* ldb, const double* beta,
             double* c, const Product* original = nullptr, const double* original_a = nullptr,
             const double* original_b = nullptr) {
  if (m <= 0 || n <= 0) return;
  if (!plan.family) return serial(p, &m, &n, &k, a, b, beta, c);
  // Each call gets a fresh copy, so anything it changes in the record does not carry over to the
  // thread's next block.
  BlasDgemmKernelRecord copy = record;
  const int status = plan.family->packed(p.transa, p.transb, &m, &n, &k, p.alpha, a, lda, b, ldb,
                                         beta, c, p.ldc, plan.mode, &copy);
  // The fallback applies beta to C itself, so it relies on a non-zero status meaning that C has
  // not been updated yet. Only the shared forms pass `original`.
  if (status != 0 && original) {
    zor_blas_dgemm_kernel_driver(p.transa, p.transb, &m, &n, &k, p.alpha, original_a, p.lda,
                                 original_b, p.ldb, beta, c, p.ldc);
  }
}

// Each thread computes its stripe over the whole depth in one call, with no exchange of data. An
// empty stripe returns at once from compute, and the thread goes on to the barrier.
void stripes(const Product& p, const Plan& plan, BlasDgemmKernelRecord& record, bool by_rows,
             int t) {
  const bool dynamic = zor_serv_get_dynamic();
  if (t >= plan.threads) {
    // The odd thread of a team rounded down to even only meets the barrier.
  } else if (by_rows) {
    const Span rows = stripe(p.m, t, plan.threads, dynamic);
    compute(plan, record, p, rows.count, p.n, p.k, p.a_rows(rows.first), p.lda, p.b, p.ldb, p.beta,
            p.c_at(rows.first, 0));
  } else {
    const Span columns = stripe(p.n, t, plan.threads, dynamic);
    compute(plan, record, p, p.m, columns.count, p.k, p.a, p.lda, p.b_columns(columns.first), p.ldb,
            p.beta, p.c_at(0, columns.first));
  }
#pragma omp barrier
}

int round_up(int value, int unit) { return (value + unit - 1) / unit * unit; }

// A is packed block by block, each thread its rows into its own slot, then multiplied by all of B.
void shared_a(const Product& p, const Plan& plan, BlasDgemmKernelRecord& record, double* base,
              std::size_t slot_bytes, int t) {
  const int team = plan.threads;
  // Rows per thread, rounded down to whole panels of mr; the last thread takes what remains. If mr
  // is 4, 1000 rows over 4 threads give 248, 248, 248 and 256.
  const int chunk = p.m / plan.row_parts / record.mr * record.mr;
  const int last = p.m - (team / plan.column_parts - 1) * chunk;
  const bool a_plain = untransposed(p.transa), b_plain = untransposed(p.transb);
  static constexpr double one = 1.0;
  // For the idle thread of an odd team this lies past the last slot; its row count stays 0, so it
  // never touches it.
  double* slot = reinterpret_cast<double*>(reinterpret_cast<std::uint8_t*>(base) +
                                           (t / plan.column_parts) * slot_bytes);
  DgemmCopyA* const copy = a_plain ? record.copy_a_n : record.copy_a_t;
  for (int k0 = 0; k0 < p.k; k0 += plan.kb) {
    const int depth = std::min(plan.kb, p.k - k0);
    // Length of one packed panel: the depth padded to a multiple of kr, times mr. It takes the
    // place of lda when the packed block is multiplied.
    const int stride = round_up(depth, record.kr) * record.mr;
    // All threads loop to `last`, the longest share, even when their own rows have run out.
    // Looping to their own count would leave the team with unequal numbers of barriers.
    for (int i = 0; i < last; i += plan.mb) {
      int rows = 0;
      const int first = t * chunk + i;
      if (t < team) {
        // Rows of this block that belong to the thread, 0 once its share is used up. With shares
        // of 248 and 256 and a block of 250, the second pass gives the last thread 6 rows and the
        // others none.
        rows = std::max(0, std::min(i + plan.mb, t == team - 1 ? last : chunk) - i);
        const double* from = a_plain ? p.a + first + std::ptrdiff_t{k0} * *p.lda
                                     : p.a + k0 + std::ptrdiff_t{first} * *p.lda;
        if (rows > 0) copy(&rows, &depth, from, p.lda, slot, &stride, p.alpha);
      }
#pragma omp barrier
      if (rows > 0) {
        const double* b = b_plain ? p.b + k0 : p.b + std::ptrdiff_t{k0} * *p.ldb;
        const double* from = a_plain ? p.a + first + std::ptrdiff_t{k0} * *p.lda
                                     : p.a + k0 + std::ptrdiff_t{first} * *p.lda;
        // Beta is 1 because the driver has already scaled C, and each depth block adds to it. The
        // unpacked start of the same block goes along for the fallback.
        compute(plan, record, p, rows, p.n, depth, slot, &stride, b, p.ldb, &one,
                p.c_at(t / plan.column_parts * chunk + i, 0), &p, from, b);
      }
#pragma omp barrier
    }
  }
}

// B is packed block by block, each thread its columns, then multiplied by all of A.
void shared_b(const Product& p, const Plan& plan, BlasDgemmKernelRecord& record, double* base,
              std::size_t slot_bytes, int t) {
  const int team = plan.threads;
  // Shares are whole panels of nr columns, the last thread taking the remainder, as shared_a does
  // with rows.
  const int chunk = p.n / plan.column_parts / record.nr * record.nr;
  const int last = p.n - (team / plan.row_parts - 1) * chunk;
  const int step = std::min(record.nb, last);
  const bool a_plain = untransposed(p.transa), b_plain = untransposed(p.transb);
  static constexpr double one = 1.0, zero = 0.0;
  double* slot = reinterpret_cast<double*>(reinterpret_cast<std::uint8_t*>(base) + t * slot_bytes);
  DgemmCopyB* const copy = b_plain ? record.copy_b_n : record.copy_b_t;
  // Both loop bounds are the same for every thread, so all of them meet the two barriers equally
  // often, with or without columns left.
  for (int j0 = 0; j0 < last; j0 += step) {
    for (int k0 = 0; k0 < p.k; k0 += plan.kb) {
      const int depth = std::min(plan.kb, p.k - k0);
      const int stride = round_up(depth, record.kr) * record.nr;
      int columns = 0;
      const int first = t * chunk + j0;
      const double* from = b_plain ? p.b + k0 + std::ptrdiff_t{first} * *p.ldb
                                   : p.b + first + std::ptrdiff_t{k0} * *p.ldb;
      if (t < team) {
        // Clipped to the thread's own share; a thread whose columns are finished gets 0 and only
        // waits.
        columns = std::max(0, std::min(j0 + step, t == team - 1 ? last : chunk) - j0);
        if (columns > 0) copy(&depth, &columns, from, p.ldb, slot, &stride, &zero);
      }
#pragma omp barrier
      if (columns > 0) {
        // The part of op(A) that starts at depth k0 is a column offset in a plain A and a row
        // offset in a transposed one.
        const double* a = a_plain ? p.a + std::ptrdiff_t{k0} * *p.lda : p.a + k0;
        compute(plan, record, p, p.m, columns, depth, a, p.lda, slot, &stride, &one,
                p.c_at(0, t / plan.row_parts * chunk + j0), &p, a, from);
      }
#pragma omp barrier
    }
  }
}

// Applies beta to all of C before any product is added. The end of the parallel region guarantees
// that every part is scaled before the driver goes on.
void scale_region(const Product& p, int threads) {
#pragma omp parallel num_threads(threads)
  {
    const int team = omp_get_num_threads(), t = omp_get_thread_num();
    // The runtime may grant fewer threads than asked, so the cut is made from the real team size.
    if (team == 1) {
      zor_blas_dgemm_scale_c(&p.m, &p.n, p.beta, p.c, p.ldc);
    } else {
      const int columns = small_product(p.m, p.n, p.k) ? p.n * team : p.n;
      const bool by_rows = p.m > columns * team;
      const int length = by_rows ? p.m : p.n, block = length / team;
      // The last thread takes the remainder: 10 columns over 4 threads are 2, 2, 2 and 4.
      const int first = t * block, count = t < team - 1 ? block : length - first;
      const int rows = by_rows ? count : p.m, cols = by_rows ? p.n : count;
      double* c = by_rows ? p.c_at(first, 0) : p.c_at(0, first);
      zor_blas_dgemm_scale_c(&rows, &cols, p.beta, c, p.ldc);
    }
  }
}

// Runs the single-thread driver on one stripe per thread, without packing shared between threads.
// It handles beta itself, so the driver must not scale C first.
void small_region(const Product& p, int threads) {
  static constexpr double one = 1.0;
#pragma omp parallel num_threads(threads)
  {
    const int team = omp_get_num_threads(), t = omp_get_thread_num();
    if (team == 1) {
      serial(p, &p.m, &p.n, &p.k, p.a, p.b, p.beta, p.c);
    } else if (p.m > p.n * team) {
      const int block = p.m / team, first = t * block;
      const int rows = t < team - 1 ? block : p.m - first;
      // Row stripes leave beta to the single-thread driver, whereas the column stripes below scale
      // C themselves and then add with a beta of 1.
      serial(p, &rows, &p.n, &p.k, p.a_rows(first), p.b, p.beta, p.c_at(first, 0));
#pragma omp barrier
    } else {
      const int block = p.n / team, first = t * block;
      const int columns = t < team - 1 ? block : p.n - first;
      if (*p.beta != 1.0) zor_blas_dgemm_scale_c(&p.m, &columns, p.beta, p.c_at(0, first), p.ldc);
      // Alpha is the same for the whole team, so either all threads reach the barrier inside or
      // none does.
      if (*p.alpha != 0.0) {
        serial(p, &p.m, &columns, &p.k, p.a, p.b_columns(first), &one, p.c_at(0, first));
#pragma omp barrier
      }
    }
  }
}

}  // namespace

void zor_blas_dgemm_omp_driver_v1(const char* transa, const char* transb, const int* m,
                                  const int* n, const int* k, const double* alpha, const double* a,
                                  const int* lda, const double* b, const int* ldb,
                                  const double* beta, double* c, const int* ldc) {
  if (*m <= 0 || *n <= 0) return;
  const Product p{transa, transb, *m, *n, *k, alpha, a, lda, b, ldb, beta, c, ldc};
  // This and the later serial calls come before any scaling, so they pass the caller's beta.
  if (too_small(p.m, p.n, p.k)) return serial(p, m, n, k, a, b, beta, c);
  const DgemmPackedFamily* family = dgemm_packed_family.get();
  int threads = zor_serv_domain_get_max_threads(ServThreadDomain::blas);
  bool decided = false;
  if (threads > 4 && zor_serv_get_dynamic()) {
    const ServCpuType type = zor_serv_cpu_type();
    if (type == ServCpuType::ssse3 && double(p.m) * p.n * p.k < 1e8 && zor_serv_cpu_has_sse41() &&
        zor_serv_cache_size(2) > 0x300000) {
      // The team is cut to 4. With m and n both at most 100, threads_pay still has to agree, now
      // judging by 4 threads.
      threads = 4;
      decided = p.m > 100 || p.n > 100;
    } else if (type == ServCpuType::avx && p.m <= 40 && p.n <= 1000 && p.k <= 40) {
      threads = avx_model(p.m, p.n, p.k, threads);
      if (threads == 0) return serial(p, m, n, k, a, b, beta, c);
      // The model has already settled that a team pays, so threads_pay is skipped.
      decided = true;
    }
  }
  if (!decided && !threads_pay(p.m, p.n, p.k, threads)) return serial(p, m, n, k, a, b, beta, c);
  if (small_product(p.m, p.n, p.k)) return small_region(p, threads);

  static constexpr double one = 1.0;
  const int kind = processor_kind();
  // The beta left for the main product: 1 once scale_region has run, the caller's own for kind 1.
  // Only stripes may receive a beta other than 1, and kind 1 is never given a shared form.
  const double* main_beta = &one;
  if (kind == 1) {
    if (*alpha == 0.0) {
      if (*beta != 1.0) scale_region(p, threads);
      return;
    }
    main_beta = beta;
  } else {
    if (!(*beta == 1.0)) scale_region(p, threads);
    if (*alpha == 0.0) return;
  }

  Plan plan{threads};
  plan.kind = kind;
  plan.family = family;
  BlasDgemmKernelRecord record{};
  if (family) {
    family->info_init(&record);
    family->kernel_record(&record);
    // Called through the record, so the record has to be filled first. The block sizes it settles
    // are then copied to the plan as defaults.
    record.kblock_init(m, n, k, &record);
    plan.mb = record.mb;
    plan.nb = record.nb;
    plan.kb = record.kb;
  }
  const Product main{transa, transb, *m, *n, *k, alpha, a, lda, b, ldb, main_beta, c, ldc};
  // Declared outside the parallel region so that the pointers, the failure count and the slot
  // sizes set by one thread are seen by the whole team.
  double* shared[2] = {nullptr, nullptr};  // copies of A, of B
  int failures = 0;
  std::size_t slot_bytes[2] = {0, 0};
#pragma omp parallel num_threads(threads)
  {
    Plan mine = plan;
    BlasDgemmKernelRecord own = record;
    // The team may be smaller than requested; choose and the cuts must use the real number or part
    // of C would have no thread.
    mine.threads = omp_get_num_threads();
    const int t = omp_get_thread_num();
    if (mine.threads == 1) {
      serial(main, m, n, k, a, b, main_beta, c);
    } else {
      choose(main, own, mine);
      if (mine.a_copies > 0 || mine.b_copies > 0) {
        // Every thread fills in its own record, since each later reads the alignment from it; the
        // byte counts are taken from the one that runs the single region.
        own.buffer_size(DgemmBuffers::b, DgemmSizeMode::clamped, m, n, k, &own);
        own.buffer_size(DgemmBuffers::a, DgemmSizeMode::clamped, m, n, k, &own);
#pragma omp single
        {
          // One slot a thread, with room to align the first; sizes at pointer width.
          slot_bytes[0] = static_cast<std::size_t>(own.a_bytes);
          slot_bytes[1] = static_cast<std::size_t>(own.b_bytes);
          const auto room = [](int copies, std::size_t bytes, std::int32_t align_log2) {
            // The slack is twice the alignment unit per copy, while aligning the start of the
            // buffer uses at most one unit less a byte.
            const std::size_t slot = bytes + (std::size_t{2} << align_log2);
            return size_product(static_cast<std::size_t>(copies), slot);
          };
          if (mine.b_copies > 0) {
            shared[1] = static_cast<double*>(
                zor_serv_allocate(room(mine.b_copies, slot_bytes[1], own.b_align_log2), 128));
            failures += zor_serv_check_alloc(shared[1]);
          }
          if (mine.a_copies > 0) {
            shared[0] = static_cast<double*>(
                zor_serv_allocate(room(mine.a_copies, slot_bytes[0], own.a_align_log2), 128));
            failures += zor_serv_check_alloc(shared[0]);
          }
        }
        // The single region ends with a barrier, so all threads read the same count and take the
        // same branch. One thread frees whatever was obtained and clears the pointers, which keeps
        // the final deallocation from freeing them twice; the team then works by stripes.
        if (failures != 0) {
#pragma omp single
          {
            zor_serv_deallocate(shared[0]);
            zor_serv_deallocate(shared[1]);
            shared[0] = shared[1] = nullptr;
          }
          mine.mode = DgemmMode::choose;
          mine.a_copies = mine.b_copies = 0;
          mine.partition = main.m > main.n ? Partition::rows : Partition::columns;
        }
      }
      const auto aligned = [](double* buffer, std::int32_t align_log2) {
        // Rounds the address up to a multiple of the unit: with a unit of 16, 0x1009 becomes
        // 0x1010.
        const std::uintptr_t unit = std::uintptr_t{1} << align_log2;
        return reinterpret_cast<double*>((reinterpret_cast<std::uintptr_t>(buffer) + unit - 1) &
                                         ~(unit - 1));
      };
      switch (mine.partition) {
        case Partition::rows: stripes(main, mine, own, true, t); break;
        case Partition::columns: stripes(main, mine, own, false, t); break;
        case Partition::shared_a:
          shared_a(main, mine, own, aligned(shared[0], own.a_align_log2), slot_bytes[0], t);
          break;
        case Partition::shared_b:
          shared_b(main, mine, own, aligned(shared[1], own.b_align_log2), slot_bytes[1], t);
          break;
      }
    }
  }
  // The region has ended, so no thread still reads a slot.
  zor_serv_deallocate(shared[0]);
  zor_serv_deallocate(shared[1]);
}

}  // namespace zor::blas
