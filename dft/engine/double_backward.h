// The backward codelets of the double engine (SSE4.2) and the selectors of its out-of-place
// twiddle leaves. The tables have the layout of the forward ones (codelets.h): one per set, by
// radix index - 1 and direct index - 1. Radix 2 and length 2 serve both directions and are the
// forward codelets', so their entries here are empty. Set a and set b compute the same bits.
#pragma once

#include "dft/engine/codelets/codelets.h"

namespace zor::dft {
namespace v4 {

// backward_codelets[set], set a first.
extern const DftStageCodelets backward_codelets[2];

// The radix index of a twiddle leaf's radix: 1 to 15 for 2 to 16, 16 to 19 for 20, 25, 32 and
// 64, else 0.
std::int32_t zor_dft_node_twiddle_radix_index(std::int32_t radix);

// The choose operations of the out-of-place twiddle leaves: word 5 the radix index (0 included),
// word 4 the codelet of the kind (for radix 2 the forward one, which serves both directions); 7
// for a radix without codelet.
DftStatus zor_dft_node_select_tw_oop_a_bwd_z(DftTwiddleLeafOop* leaf);
DftStatus zor_dft_node_select_twcol_oop_a_bwd_z(DftTwiddleLeafOop* leaf);
DftStatus zor_dft_node_select_tw_oop_b_bwd_z(DftTwiddleLeafOop* leaf);
DftStatus zor_dft_node_select_twcol_oop_b_bwd_z(DftTwiddleLeafOop* leaf);

}  // namespace v4
}  // namespace zor::dft
