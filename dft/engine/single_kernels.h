// The radix kernels of the single complex plan-node engine (SSE4.2): one radix over a run of
// columns of interleaved single complex values, untwiddled or with each input multiplied by its
// factor from a stage's twiddle table first.
//
// Element j of column b is read at in[b in_column + j in_leg] and result k stored at
// out[b out_column + k out_leg], counts in complex elements, any sign. Every column is read whole
// before its first result is stored, so out may lie on in with the same geometry; columns run in
// increasing order and no other element is touched. The twiddle table starts on 16 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "dft/engine/single_nodes.h"

namespace zor::dft {

// The twiddle table that a pass reads, by the executor that owns it: tables hold 32-byte records
// (cos a, cos a, cos b, cos b, -sin a, sin a, -sin b, sin b) of two legs each, in one or two
// sections whose lane orders differ between the executors.
enum class DftCnodeTable {
  none,
  stage_a_forward,
  stage_b_forward,
  stage_a_backward,
  stage_b_backward
};

struct DftCnodeColumns {
  const float* in;  // element 0 of column 0, as floats
  float* out;
  std::ptrdiff_t in_leg;
  std::ptrdiff_t in_column;
  std::ptrdiff_t out_leg;
  std::ptrdiff_t out_column;
  std::int32_t count;     // columns; none below 1
  const float* twiddles;  // the table of `count` columns, unless the form has none
  // Each column taken with the one element after it, two transforms of adjacent data columns in
  // the two halves of every vector, each with the column's own factors.
  bool twins = false;
};

// The legs that the lanes of a column's share of a table serve, section by section, first lane
// then second lane of each record; -1 marks a pad lane. Leg 0 of the radices 3, 5, 7, 11 and 13
// has no lane.
struct DftCnodeTableLayout {
  std::int32_t lanes[2];  // lanes per column in each section; 0 for no second section
  std::int16_t legs[2][128];
};

namespace detail {

constexpr DftCnodeTableLayout layout_of(std::initializer_list<int> first,
                                        std::initializer_list<int> second = {}) {
  DftCnodeTableLayout layout{};
  layout.lanes[0] = static_cast<std::int32_t>(first.size());
  layout.lanes[1] = static_cast<std::int32_t>(second.size());
  int at = 0;
  for (int leg : first) layout.legs[0][at++] = static_cast<std::int16_t>(leg);
  at = 0;
  for (int leg : second) layout.legs[1][at++] = static_cast<std::int16_t>(leg);
  return layout;
}

// Radices 32, 64 and 128: record p serves legs (e, e + 1), e built from the bits of p.
constexpr DftCnodeTableLayout pairs_layout(int radix) {
  DftCnodeTableLayout layout{};
  layout.lanes[0] = radix;
  for (int p = 0; p < radix / 2; ++p) {
    const int b = p;
    int e = 0;
    if (radix == 32) {
      e = 16 * (b & 1) + 8 * (b >> 1 & 1) + 2 * (b >> 2 & 1) + 4 * (b >> 3 & 1);
    } else if (radix == 64) {
      e = 32 * (b & 1) + 16 * (b >> 1 & 1) + 4 * (b >> 2 & 1) + 8 * (b >> 3 & 1) + 2 * (b >> 4 & 1);
    } else {
      e = 64 * (b & 1) + 32 * (b >> 1 & 1) + 8 * (b >> 2 & 1) + 16 * (b >> 3 & 1) +
          2 * (b >> 4 & 1) + 4 * (b >> 5 & 1);
    }
    layout.legs[0][2 * p] = static_cast<std::int16_t>(e);
    layout.legs[0][2 * p + 1] = static_cast<std::int16_t>(e + 1);
  }
  return layout;
}

constexpr DftCnodeTableLayout swapped(DftCnodeTableLayout layout) {
  DftCnodeTableLayout other{};
  for (int section = 0; section < 2; ++section) {
    other.lanes[section] = layout.lanes[1 - section];
    for (int at = 0; at < 128; ++at) other.legs[section][at] = layout.legs[1 - section][at];
  }
  return other;
}

// The lane order of the forward twiddled executor; the others differ only in which section of
// some radices comes first.
constexpr DftCnodeTableLayout base_layout(int radix) {
  switch (radix) {
    case 2: return layout_of({0, 1});
    case 3: return layout_of({1, 2});
    case 4: return layout_of({0, 1, 2, 3});
    case 5: return layout_of({1, 2, 4, 3});
    case 6: return layout_of({0, 2, 3, 5, 4, -1, 1, -1});
    case 7: return layout_of({1, 2, 6, 5, 4, -1, 3, -1});
    case 8: return layout_of({0, 1, 4, 5, 2, 3, 6, 7});
    case 9: return layout_of({3, 4, 6, 7, 5, -1, 8, -1}, {0, 1, 2, -1});
    case 10: return layout_of({0, 2, 5, 7, 4, 6, 9, 1, 8, -1, 3, -1});
    case 11: return layout_of({1, 4, 10, 7, 5, 9, 6, 2, 3, -1, 8, -1});
    case 12: return layout_of({0, 1, 6, 7}, {4, 5, 8, 9, 10, 11, 2, 3});
    case 13: return layout_of({3, 6, 9, 5, 10, 7, 4, 8}, {1, 2, 12, 11});
    case 14: return layout_of({0, 2, 7, 9, 4, 6, 11, 13, 8, 10, 1, 3, 12, -1, 5, -1});
    case 15: return layout_of({5, 8, 10, 13, 11, 14, 1, 4, 2, -1, 7, -1}, {0, 3, 6, 9, 12, -1});
    case 16: return layout_of({0, 1, 8, 9, 4, 5, 12, 13, 2, 3, 10, 11, 6, 7, 14, 15});
    case 20:
      return layout_of({0, 5, 10, 15}, {4, 9, 16, 1, 8, 13, 12, 17, 14, 19, 6, 11, 18, 3, 2, 7});
    case 25:
      return layout_of({5,  6,  20, 21, 10, 11, 15, 16, 7,  8,  22, 23,
                        12, 13, 17, 18, 9,  -1, 24, -1, 14, -1, 19, -1},
                       {0, 1, 2, 3, 4, -1});
    default: return pairs_layout(radix);
  }
}

}  // namespace detail

constexpr DftCnodeTableLayout zor_dft_cnode_table_layout(DftCnodeTable table, int radix) {
  const DftCnodeTableLayout base = detail::base_layout(radix);
  switch (table) {
    case DftCnodeTable::stage_b_forward:
      return radix == 9 || radix == 25 ? detail::swapped(base) : base;
    case DftCnodeTable::stage_a_backward:
      return radix == 9 || radix == 20 ? detail::swapped(base) : base;
    case DftCnodeTable::stage_b_backward:
      return radix == 13 || radix == 15 ? detail::swapped(base) : base;
    default: return base;
  }
}

// Bytes per column of a section: 16 per lane.
constexpr std::int32_t zor_dft_cnode_section_bytes(DftCnodeTable table, int radix, int section) {
  return 16 * zor_dft_cnode_table_layout(table, radix).lanes[section];
}

// round256(v) of 32-bit arithmetic.
constexpr std::int32_t zor_dft_cnode_round256(std::int32_t v) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(v) + 255u) & ~255u);
}

// The bytes of the table of a stage of `columns` columns: each section rounded up to 256.
constexpr std::int32_t zor_dft_cnode_table_bytes(DftCnodeTable table, int radix,
                                                 std::int32_t columns) {
  return zor_dft_cnode_round256(zor_dft_cnode_section_bytes(table, radix, 0) * columns) +
         zor_dft_cnode_round256(zor_dft_cnode_section_bytes(table, radix, 1) * columns);
}

// The kernels of one form, by radix index - 1.
using DftCnodeKernel = void (*)(const DftCnodeColumns& columns);

enum DftCnodeForm : int {
  dft_cnode_plain_forward,
  dft_cnode_plain_backward,
  dft_cnode_stage_a_forward,
  dft_cnode_stage_b_forward,
  dft_cnode_stage_a_backward,
  dft_cnode_stage_b_backward,
};

namespace v4 {

template <DftCnodeSign S, int R, DftCnodeTable T>
void zor_dft_cnode_columns(const DftCnodeColumns& columns);

extern const std::array<DftCnodeKernel, 20> zor_dft_cnode_plain_kernels[2];
extern const std::array<DftCnodeKernel, 20> zor_dft_cnode_forward_table_kernels[2];
extern const std::array<DftCnodeKernel, 20> zor_dft_cnode_backward_table_kernels[2];

inline DftCnodeKernel zor_dft_cnode_kernel(DftCnodeForm form, std::int32_t index) {
  const std::array<DftCnodeKernel, 20>& of = form < 2 ? zor_dft_cnode_plain_kernels[form]
                                             : form < 4
                                                 ? zor_dft_cnode_forward_table_kernels[form - 2]
                                                 : zor_dft_cnode_backward_table_kernels[form - 4];
  return of[index - 1];
}

// The executors below the node executor (single_executors.h), each of a sign. An index outside
// the executor's range gives dft_internal_error with nothing touched; a count below 1 is dft_ok.
//
// Recursive stage executor: `count` transforms of the node's length from in to out, untwiddled; a
// composite length splits as radix x m, the sub-transforms of m written straight into out and
// finished there by stage executor b. Radix indices 1 to 21.
template <DftCnodeSign S>
DftStatus zor_dft_cnode_stage_exec_rec(const DftCnodeStageOop* node, DftC* out, const DftC* in,
                                       DftArenaTop* arena, std::int32_t in_offset,
                                       std::int32_t count, std::int32_t out_offset);

// Twiddled pass of an in-place split: the leaf's columns from in to out. Radix indices 1 to 20.
template <DftCnodeSign S>
DftStatus zor_dft_cnode_stage_exec_a(const DftCnodeLeaf* leaf, DftC* out, const DftC* in,
                                     DftArenaTop* arena, std::int32_t in_offset,
                                     std::int32_t out_offset);

// Twiddled pass of an out-of-place split, in place. Radix indices 1 to 20.
template <DftCnodeSign S>
DftStatus zor_dft_cnode_stage_exec_b(const DftCnodeLeafOop* leaf, DftC* data, DftArenaTop* arena,
                                     std::int32_t offset);

// One radix in each executor's calling form; dft_ok always.
template <DftCnodeSign S, int R>
DftStatus zor_dft_cnode_node_exec_radix(const DftCnodeStage* node, DftC* data, DftArenaTop* arena,
                                        std::int32_t offset, std::int32_t count);
template <DftCnodeSign S, int R>
DftStatus zor_dft_cnode_stage_exec_rec_radix(const DftCnodeStageOop* node, DftC* out,
                                             const DftC* in, DftArenaTop* arena,
                                             std::int32_t in_offset, std::int32_t count,
                                             std::int32_t out_offset);
template <DftCnodeSign S, int R>
DftStatus zor_dft_cnode_stage_exec_a_radix(const DftCnodeLeaf* leaf, DftC* out, const DftC* in,
                                           DftArenaTop* arena, std::int32_t in_offset,
                                           std::int32_t out_offset);
template <DftCnodeSign S, int R>
DftStatus zor_dft_cnode_stage_exec_b_radix(const DftCnodeLeafOop* leaf, DftC* data,
                                           DftArenaTop* arena, std::int32_t offset);

}  // namespace v4
}  // namespace zor::dft
