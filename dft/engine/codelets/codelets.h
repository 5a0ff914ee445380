// The codelets of the double plan-node engine (SSE4.2): radix butterflies without twiddles in
// place and out of place, twiddled stage butterflies per butterfly and per column, and whole
// transforms of the direct lengths, each in the engine's two sets, with the choose operations
// that install them.
//
// Every codelet reads all inputs of a transform or butterfly before it writes one output, returns
// 0 at once for a count below 1, accepts any alignment of the data, and gives the same bits in all
// its forms: a radix's butterfly is one network. Offsets, strides and counts are elements of 16
// bytes; addresses are formed in pointer-sized arithmetic.
#pragma once

#include <cstdint>

#include "dft/engine/double_nodes.h"

namespace zor::dft {

// The engine keeps two sets of nodes; set a's leaves are served by set a's codelets, set b's by
// set b's (the sets of double_nodes.h). The sets compute alike and differ only in which copy of a
// doubled twiddle table a record comes from. Set a's direct codelets read columns, set b's rows.

// The direct members of one set and direction, by direct index - 1.
struct DftDirectCodelets {
  DftDirect member[45];
};

// The members of one set and direction, by radix index - 1 and direct index - 1; `direct` points
// at the set's DftDirectCodelets. A member that is not built is null, and the choose operations
// refuse it as they refuse an unknown radix.
struct DftStageCodelets {
  DftNotwIp notw_ip[19];
  DftNotwOop notw_oop[19];
  DftTwIp tw_ip[19];
  DftTwColIp twcol_ip[19];
  DftTwOop tw_oop[19];
  DftTwColOop twcol_oop[19];
  const DftDirect* direct;
};

// A twiddle set of radix R holds R - 1 records of 32 bytes, (re w, re w, -im w, im w); a leaf's
// table holds `count` sets, twice over for the radices 6, 9, 13, 15, 25, 32 and 64, the second
// copy starting at the first's size rounded up to 256 bytes.
static constexpr bool dft_engine_twiddles_doubled(std::int32_t radix) {
  return radix == 6 || radix == 9 || radix == 13 || radix == 15 || radix == 25 || radix == 32 ||
         radix == 64;
}

static constexpr std::ptrdiff_t dft_engine_twiddle_copy_bytes(std::int32_t radix,
                                                              std::int32_t count) {
  return (static_cast<std::ptrdiff_t>(count) * (radix - 1) * 32 + 255) & ~std::ptrdiff_t{255};
}

namespace v4 {

// forward_codelets[set], set a first. The direct members of the columns (set a) and the rows
// (set b) are compiled apart.
extern const DftStageCodelets forward_codelets[2];
extern const DftDirectCodelets forward_direct_columns;
extern const DftDirectCodelets forward_direct_rows;

// The choose operations. Each writes the leaf's index, and its codelet only when it has one:
// 0, or dft_internal_error for a radix or length without a member.
DftStatus zor_dft_node_select_direct_a_fwd_z(DftDirectLeaf* leaf);
DftStatus zor_dft_node_select_direct_b_fwd_z(DftDirectLeaf* leaf);
DftStatus zor_dft_node_select_tw_ip_a_fwd_z(DftTwiddleLeaf* leaf);
DftStatus zor_dft_node_select_tw_ip_b_fwd_z(DftTwiddleLeaf* leaf);
DftStatus zor_dft_node_select_twcol_ip_a_fwd_z(DftTwiddleLeaf* leaf);
DftStatus zor_dft_node_select_twcol_ip_b_fwd_z(DftTwiddleLeaf* leaf);
DftStatus zor_dft_node_select_tw_oop_a_fwd_z(DftTwiddleLeafOop* leaf);
DftStatus zor_dft_node_select_tw_oop_b_fwd_z(DftTwiddleLeafOop* leaf);
DftStatus zor_dft_node_select_twcol_oop_a_fwd_z(DftTwiddleLeafOop* leaf);
DftStatus zor_dft_node_select_twcol_oop_b_fwd_z(DftTwiddleLeafOop* leaf);

}  // namespace v4
}  // namespace zor::dft
