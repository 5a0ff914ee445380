// The backward codelets of the double engine (SSE4.2) and the selectors of its out-of-place
// twiddle leaves. Each table is indexed as the engine's choose methods index: by radix index
// (1 to 19, radix 2 to 64) or by direct-length index (1 to 45). Radix 2 and length 2 serve both
// directions and are the forward codelets', so their entries here are empty; so are the twiddled
// codelets of radices 13 to 64, which are still to come. Set a and set b compute the same bits;
// where their members share one body, both entries hold it.
#pragma once

#include "dft/engine/double_nodes.h"

namespace zor::dft {
namespace v4 {

struct DftBackwardCodelets {
  DftNotwIp notw_ip_a[20], notw_ip_b[20];
  DftNotwOop notw_oop_a[20], notw_oop_b[20];
  DftDirect direct_a[46], direct_b[46];
  DftTwIp tw_ip_a[20], tw_ip_b[20];
  DftTwColIp twcol_ip_a[20], twcol_ip_b[20];
  DftTwOop tw_oop_a[20], tw_oop_b[20];
  DftTwColOop twcol_oop_a[20], twcol_oop_b[20];
};

extern const DftBackwardCodelets zor_dft_node_backward_codelets;

// The radix index of a twiddle leaf's radix: 1 to 15 for 2 to 16, 16 to 19 for 20, 25, 32 and
// 64, else 0.
std::int32_t zor_dft_node_twiddle_radix_index(std::int32_t radix);

// The choose operations of the out-of-place twiddle leaves: word 5 the radix index (0 included),
// word 4 the codelet of the kind; 7 where the radix has none, or its codelet is not built.
DftStatus zor_dft_node_select_tw_oop_a_bwd_z(DftTwiddleLeafOop* leaf);
DftStatus zor_dft_node_select_twcol_oop_a_bwd_z(DftTwiddleLeafOop* leaf);
DftStatus zor_dft_node_select_tw_oop_b_bwd_z(DftTwiddleLeafOop* leaf);
DftStatus zor_dft_node_select_twcol_oop_b_bwd_z(DftTwiddleLeafOop* leaf);

}  // namespace v4
}  // namespace zor::dft
