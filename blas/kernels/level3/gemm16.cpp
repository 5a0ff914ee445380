// The block kernels of kernel mode 16: C := alpha op(A) op(B) + beta C on one block, reading A and
// B where they lie.
//
// Every element is s = +0, then s := fma(op(A)(i, p), op(B)(p, j), s) for p ascending, and then
// alpha s, alpha s + C or alpha s + beta C, each operation rounded on its own. Its value depends on
// nothing else, so the rows and columns may be cut into any tiles. A transposed A is gathered a
// strip at a time into a panel on the stack, so that a step's rows lie side by side.
#include <algorithm>
#include <cstdint>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/panels.h"
#include "blas/kernels/level3/tile.h"
#include "blas/kernels/level3/traits.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using Full = simd::Pack<double>;
// Rows of a strip and columns of a tile.
constexpr int strip_vectors = !wide_tiles ? 1 : this_variant == Variant::v1 ? 3 : 2;
constexpr int strip_rows = strip_vectors * Full::lanes;
constexpr int tile_columns = !wide_tiles ? 2 : this_variant == Variant::v1 ? 8 : 6;
// Steps ahead that a tile of a large block asks for the lines of its A.
constexpr int a_lead = this_variant == Variant::v1 && wide_tiles ? 8 : 0;
// From this size of a block's A on, its strips are brought nearer ahead of their use.
constexpr std::ptrdiff_t far_block_bytes = std::ptrdiff_t{1} << 19;
// The deepest block that the driver gives a transposed A.
constexpr int deepest_gathered = 192;

template <BetaClass Beta>
constexpr Finish finish = Beta == BetaClass::zero  ? Finish::scaled
                          : Beta == BetaClass::one ? Finish::scaled_add
                                                   : Finish::scaled_blend;

struct Block {
  std::int32_t m;
  std::int32_t n;
  std::ptrdiff_t k;
  const double* b;
  std::ptrdiff_t b_column;
  std::ptrdiff_t b_step;
  double* c;
  std::ptrdiff_t ldc;
  Scalars scalars;
};

// The rows of the strip after this one in a caller's A: `bytes` of lines from `data` in each step,
// the steps `step` bytes apart.
struct Following {
  const char* data = nullptr;
  std::ptrdiff_t bytes = 0;
  std::ptrdiff_t step = 0;
};

// The columns of one strip of Panels panels of PanelRows rows, which lie a.panel apart; step t of
// a panel lies at a.data + t * a.step. Tile q of the strip brings line q of the following rows
// nearer at every step, so that the next strip finds them in the cache; the tiles ask for their
// own A Lead steps ahead.
template <int Panels, int PanelRows, Finish How, int Lead = 0>
ZOR_INLINE void strip(const Block& block, const TileA& a, std::ptrdiff_t row,
                      const Following& next = {}) {
  using V = RowVector<PanelRows>;
  constexpr int vectors = PanelRows / V::lanes;
  double* const c = block.c + row;
  const auto columns = [&](auto width, std::int32_t j) ZOR_INLINED {
    const std::ptrdiff_t line = std::ptrdiff_t{j / tile_columns} * 64;
    const ReadAhead ahead =
        line < next.bytes ? ReadAhead{next.data + line, next.step, 0, block.k} : ReadAhead{};
    multiply_tile<V, Panels, vectors, 1, width, false, How, Lead>(
        block.k, a, {block.b + j * block.b_column, 0, block.b_column, block.b_step},
        c + j * block.ldc, block.ldc, block.scalars, vectors * V::lanes, ahead);
  };
  std::int32_t j = 0;
  for (; block.n - j >= tile_columns; j += tile_columns) columns(Constant<tile_columns>{}, j);
  const std::int32_t rest = block.n - j;
  unrolled<tile_columns - 1>([&](auto index) ZOR_INLINED {
    constexpr int width = index + 1;
    if (rest == width) columns(Constant<width>{}, j);
  });
}

template <int Rows, bool TransposedA, Finish How>
ZOR_INLINE void rows_at(const Block& block, const double* a, std::ptrdiff_t lda, std::ptrdiff_t row,
                        double* panel) {
  if constexpr (TransposedA) {
    // Row i of op(A) is stored column i: the strip is packed, bit for bit, into the panels of a
    // packed A, whose steps hold their rows side by side.
    constexpr int mr = level3_traits.mr;
    constexpr int panel_rows = Rows >= mr ? mr : Rows;
    zor_blas_level3_pack_a(static_cast<std::int32_t>(block.k), Rows, a + row * lda,
                           static_cast<std::int32_t>(lda), 1.0, panel);
    strip<Rows / panel_rows, panel_rows, How>(block, {panel, panel_rows * block.k, panel_rows},
                                              row);
  } else {
    const TileA rows{a + row, 0, lda};
    // Where the block's A is too large to stay in the cache from one strip to the next, the rows
    // that follow, up to a strip of them, to the end of the lines that hold them, and the tiles'
    // own A ahead. A small block runs a strip without that code at all.
    const std::ptrdiff_t following = std::min<std::ptrdiff_t>(block.m - row - Rows, Rows);
    if (following <= 0 || block.m * block.k * std::ptrdiff_t{sizeof(double)} < far_block_bytes) {
      return strip<1, Rows, How>(block, rows, row);
    }
    const auto first = reinterpret_cast<std::uintptr_t>(a + row + Rows);
    strip<1, Rows, How, a_lead>(
        block, rows, row,
        {reinterpret_cast<const char*>(first - first % 64),
         std::ptrdiff_t(first % 64) + following * std::ptrdiff_t{sizeof(double)},
         lda * std::ptrdiff_t{sizeof(double)}});
  }
}

}  // namespace

template <bool TransposedA, bool TransposedB, BetaClass Beta>
void zor_blas_level3_gemm16(std::int32_t m, std::int32_t n, std::int32_t k, double alpha,
                            const double* a, std::int32_t lda, const double* b, std::int32_t ldb,
                            double beta, double* c, std::int32_t ldc) {
  if (m < 1 || n < 1) return;
  constexpr Finish how = finish<Beta>;
  const Block block = {.m = m,
                       .n = n,
                       .k = k,
                       .b = b,
                       .b_column = TransposedB ? 1 : ldb,
                       .b_step = TransposedB ? ldb : 1,
                       .c = c,
                       .ldc = ldc,
                       .scalars = {alpha, beta}};
  alignas(64) double panel[TransposedA ? strip_rows * deepest_gathered : 1];
  std::int32_t row = 0;
  for (; m - row >= strip_rows; row += strip_rows) {
    rows_at<strip_rows, TransposedA, how>(block, a, lda, row, panel);
  }
  const std::int32_t rest = m - row;
  for_each_tail<strip_rows>([&](auto rows) ZOR_INLINED {
    if (rest & rows) {
      rows_at<rows, TransposedA, how>(block, a, lda, row, panel);
      row += rows;
    }
  });
}

template BlasGemm16Kernel zor_blas_level3_gemm16<false, false, BetaClass::zero>;
template BlasGemm16Kernel zor_blas_level3_gemm16<false, false, BetaClass::one>;
template BlasGemm16Kernel zor_blas_level3_gemm16<false, false, BetaClass::general>;
template BlasGemm16Kernel zor_blas_level3_gemm16<false, true, BetaClass::zero>;
template BlasGemm16Kernel zor_blas_level3_gemm16<false, true, BetaClass::one>;
template BlasGemm16Kernel zor_blas_level3_gemm16<false, true, BetaClass::general>;
template BlasGemm16Kernel zor_blas_level3_gemm16<true, false, BetaClass::zero>;
template BlasGemm16Kernel zor_blas_level3_gemm16<true, false, BetaClass::one>;
template BlasGemm16Kernel zor_blas_level3_gemm16<true, false, BetaClass::general>;
template BlasGemm16Kernel zor_blas_level3_gemm16<true, true, BetaClass::zero>;
template BlasGemm16Kernel zor_blas_level3_gemm16<true, true, BetaClass::one>;
template BlasGemm16Kernel zor_blas_level3_gemm16<true, true, BetaClass::general>;

}  // namespace zor::blas::ZOR_VARIANT
