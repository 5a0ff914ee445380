// The mixed-radix stage kernels that the factorised drivers call, and where a stage's twiddles lie.
//
// Positions and strides count complex elements. A stage of radix r over m columns combines r
// transforms of length m into one of length r m: input t, column j is multiplied by the twiddle
// W(t, j) = exp(-2 pi i t j p / n) (by its conjugate in the backward kernels) before the r-point
// DFTs across t. Between the stages the work area holds the data in the work layout of its column
// count: pairs of columns (re_j, re_j+1, im_j, im_j+1) for an even count in double precision,
// quads of columns (four real parts, four imaginary parts) for a multiple of 4 in single precision,
// and interleaved values otherwise. The double complex plans whose first radix is a multiple of 4
// may keep every stage's work in quads instead, where the kernels have the stages for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd/inline.h"

namespace zor::primitives {

template <class T>
struct VrxExtendedTwiddled;

enum class VrxDirection { forward, backward };

// Radices with kernels of their own; every other radix goes to the generic kernels with its
// VrxDirectDftTable.
inline constexpr int vrx_own_radices = 17;

// The last radices of the two-stage plans whose stages may run together (below this bound).
inline constexpr int vrx_one_vector_radices = 5;

// The AVX-512 first stages of radices 3, 5 to 9, 11 to 14 and 16, as VrxStageKernels::First, but
// writing the work area as interleaved values for every column count; a count of 0 does nothing.
// Null where the variant's own first stage serves.
template <class T>
struct VrxInterleavedFirst {
  using First = void(const T* src, std::int32_t stride, T* work, std::int32_t columns,
                     std::int32_t count, const std::uint32_t* gather);
  First* first[2][vrx_own_radices];
};

template <class T>
struct VrxStageKernels {
  // The untwiddled first pass: for each entry e < count and column h < columns, the DFT of the
  // `radix` inputs src[gather[e] + stride (h + columns q)], q < radix, is block e columns + h of
  // the work area.
  using First = void(const T* src, std::int32_t stride, T* work, std::int32_t columns,
                     std::int32_t count, const std::uint32_t* gather);
  using SplitFirst = void(const T* src_re, const T* src_im, std::int32_t stride, T* work,
                          std::int32_t columns, std::int32_t count, const std::uint32_t* gather);
  // The first pass of `rows` transforms, with the bits of First a transform: transform r reads
  // src + 2 r apart and writes the count columns radix values of work after transform r - 1's.
  using FirstRows = void(const T* src, std::int32_t stride, T* work, std::int32_t columns,
                         std::int32_t count, const std::uint32_t* gather, std::int32_t rows,
                         std::ptrdiff_t apart);
  // One entry of the first pass for any radix.
  using GenericFirst = void(const T* src, std::int32_t stride, T* work, std::int32_t radix,
                            std::int32_t columns, const void* radix_table, T* scratch);
  using GenericSplitFirst = void(const T* src_re, const T* src_im, std::int32_t stride, T* work,
                                 std::int32_t radix, std::int32_t columns, const void* radix_table,
                                 T* scratch);
  // `count` consecutive blocks of r m values, in place allowed. A count of 0 is one block that ends
  // the transform: its output is interleaved instead of in the work layout.
  using Twiddled = void(const T* in, T* out, std::int32_t m, std::int32_t count, const T* twiddles);
  // One block, output in the work layout.
  using GenericTwiddled = void(const T* in, T* out, std::int32_t radix, std::int32_t m,
                               const void* radix_table, const T* twiddles, T* scratch);
  // The last stage of a split transform: one block from the work layout into two arrays.
  using SplitLast = void(const T* work, T* dst_re, T* dst_im, std::int32_t m, const T* twiddles);
  using GenericSplitLast = void(const T* work, T* dst_re, T* dst_im, std::int32_t radix,
                                std::int32_t m, const void* radix_table, const T* twiddles,
                                T* scratch);

  // By direction (forward, backward) and radix; null where the generic kernel serves.
  First* first[2][vrx_own_radices];
  FirstRows* first_rows[2][vrx_own_radices];  // where `first` is
  SplitFirst* split_first[2][vrx_own_radices];
  Twiddled* twiddled[2][vrx_own_radices];
  SplitLast* split_last[2][vrx_own_radices];
  GenericFirst* generic_first[2];
  GenericSplitFirst* generic_split_first[2];
  GenericTwiddled* generic_twiddled[2];
  GenericSplitLast* generic_split_last[2];
  // Double on 32-byte vectors, for the complex plans whose first radix, and so every column count,
  // is a multiple of 4: the same with the work in quads of columns (four real parts, four
  // imaginary parts). Null elsewhere, and the first stages of the other radices.
  First* first_in_quads[2][vrx_own_radices];
  FirstRows* first_rows_in_quads[2][vrx_own_radices];
  Twiddled* twiddled_in_quads[2][vrx_own_radices];
  // The same as twiddled_in_quads, but over a copy of the stage's table in column quads, whose
  // roots load whole: for the last stage, which takes each root once (vrx_last_twiddles_in_quads).
  Twiddled* last_in_quads[2][vrx_own_radices];
  // The last stage of `count` transforms at once: `count` consecutive blocks, each written as the
  // interleaved output of its transform, one after another, with the bits of the last block of
  // `twiddled`, `twiddled_in_quads` and `last_in_quads` in turn. The roots of a column group are
  // taken once for the blocks of all the transforms. Null where those are.
  Twiddled* last_blocks[2][vrx_own_radices];
  Twiddled* last_blocks_in_quads[2][vrx_own_radices];
  Twiddled* last_blocks_over_quads[2][vrx_own_radices];
  // Both stages of a two-stage plan in quads, by direction, first radix and last radix, where the
  // first pass takes every column in one vector and the stages run from registers: the first
  // stage's entry at `src` (stride 1), the interleaved output at dst, in place allowed. The same
  // bits as the two stages apart; null elsewhere.
  using FirstAndLast = void(const T* src, T* dst, const T* twiddles);
  FirstAndLast* first_and_last_in_quads[2][vrx_own_radices][vrx_one_vector_radices];

  // The AVX-512 complex plans keep their work in plain interleaved values between the stages: the
  // twiddled stages of radices up to 16 (stages/extended_twiddled.h) and the generic one, whose
  // twiddles are a run of `radix` values per column from row 0. Null elsewhere.
  const VrxExtendedTwiddled<T>* interleaved;
  GenericTwiddled* generic_interleaved[2];
  const VrxInterleavedFirst<T>* interleaved_first;  // null but on AVX-512
};

// The layouts of a stage's twiddle table. Rows t = 0 are stored only for the generic radices.
enum class VrxTwiddleLayout {
  columns,        // column after column, each row as (re, im)
  column_pairs,   // double, m even: per pair of columns and row, re re im im
  column_quads,   // m a multiple of 4: per quad of columns and row, 4 re then 4 im
  pair_values,    // single, m = 2 mod 4: per pair of columns and row, (re, im) (re, im)
  odd_pairs,      // single, m odd: column 0 left out, then pairs (2u + 1, 2u + 2) as pair_values
  column_fours,   // per four columns and row, four (re, im); the last four padded with zeros
  column_eights,  // the same by eight columns
};

// Where the real and the imaginary part of W(t, j) lie, in scalars from the table's start.
struct VrxTwiddleSlot {
  std::ptrdiff_t re;
  std::ptrdiff_t im;
};

// `rows` is the number of rows stored per column (r - 1, or r with row 0), `first_row` 1 or 0.
// The stage kernels of every variant read it in their loops.
ZOR_INLINE constexpr VrxTwiddleSlot twiddle_slot(VrxTwiddleLayout layout, int rows, int first_row,
                                                 int t, int j) {
  const std::ptrdiff_t row = t - first_row;
  switch (layout) {
    case VrxTwiddleLayout::columns: {
      const std::ptrdiff_t at = 2 * (std::ptrdiff_t{rows} * j + row);
      return {at, at + 1};
    }
    case VrxTwiddleLayout::column_pairs: {
      const std::ptrdiff_t at = 4 * (std::ptrdiff_t{rows} * (j / 2) + row) + j % 2;
      return {at, at + 2};
    }
    case VrxTwiddleLayout::column_quads: {
      const std::ptrdiff_t at = 8 * (std::ptrdiff_t{rows} * (j / 4) + row) + j % 4;
      return {at, at + 4};
    }
    case VrxTwiddleLayout::pair_values: {
      const std::ptrdiff_t at = 4 * (std::ptrdiff_t{rows} * (j / 2) + row) + 2 * (j % 2);
      return {at, at + 1};
    }
    case VrxTwiddleLayout::column_fours:
    case VrxTwiddleLayout::column_eights: {
      const int g = layout == VrxTwiddleLayout::column_fours ? 4 : 8;
      const std::ptrdiff_t at = 2 * (g * (std::ptrdiff_t{rows} * (j / g) + row) + j % g);
      return {at, at + 1};
    }
    case VrxTwiddleLayout::odd_pairs: {
      const std::ptrdiff_t at = 2 * std::ptrdiff_t{rows} +
                                4 * (std::ptrdiff_t{rows} * ((j - 1) / 2) + row) +
                                2 * ((j - 1) % 2);
      return {at, at + 1};
    }
  }
  return {0, 1};
}

}  // namespace zor::primitives
