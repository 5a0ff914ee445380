// The choose operations of the double complex plan-node engine's nodes, which the codelets of each
// direction provide, and the rules by which they choose.
//
// A direction's codelets define one `DftNodeSelectors` record (v4::zor_dft_node_selectors_fwd and
// v4::zor_dft_node_selectors_bwd) whose members are their selectors, set a at [0] and set b at
// [1]. A selector is normally one call of the matching rule below with the codelet table of its
// family and set; it runs once per node, while a plan is built, and never at compute time.
#pragma once

#include <cstdint>

#include "dft/engine/double_nodes.h"

namespace zor::dft {

struct DftNodeSelectors {
  DftStatus (*notw_ip[2])(DftStageNode* stage);
  DftStatus (*notw_oop[2])(DftStageOopNode* stage);
  DftStatus (*direct[2])(DftDirectLeaf* leaf);
  // The twiddle leaves of the in-place stages' composites (out of place) and of the out-of-place
  // stages' composites (in place), per butterfly and per column.
  DftStatus (*tw_oop[2])(DftTwiddleLeafOop* leaf);
  DftStatus (*twcol_oop[2])(DftTwiddleLeafOop* leaf);
  DftStatus (*tw_ip[2])(DftTwiddleLeaf* leaf);
  DftStatus (*twcol_ip[2])(DftTwiddleLeaf* leaf);
};

// Tables by radix index 1 to 19 (entry 0 is radix 2) and by direct index 1 to 45 (entry 0 is
// length 2); see dft_engine_radices and dft_engine_direct_lengths. A null entry is a member that
// the variant does not have, which the rules refuse as they refuse an index of none.
using DftNotwIpTable = DftNotwIp[19];
using DftNotwOopTable = DftNotwOop[19];
using DftDirectTable = DftDirect[45];
using DftTwIpTable = DftTwIp[19];
using DftTwColIpTable = DftTwColIp[19];
using DftTwOopTable = DftTwOop[19];
using DftTwColOopTable = DftTwColOop[19];

// A stage: the radix index of its length (in place) or the factor choice (out of place) is
// stored; 1 to 19 installs the radix codelet of that index; 20 and 21 install the composite
// executor of the stage's placement and store the factor of the length in the matching factor
// field. 7 for a length that the engine cannot split.
DftStatus zor_dft_node_choose_stage(DftStageNode* stage, const DftNotwIpTable& radix);
DftStatus zor_dft_node_choose_stage(DftStageOopNode* stage, const DftNotwOopTable& radix);

// A direct-length leaf: its direct index is stored, and the codelet of that index installed; 7
// for a length without one.
// `codelets` holds the 45 members by direct index - 1.
DftStatus zor_dft_node_choose_direct(DftDirectLeaf* leaf, const DftDirect* codelets);

// A twiddle leaf: the radix index of its radix is stored, and the codelet of that index
// installed; 7 for a radix without one.
DftStatus zor_dft_node_choose_twiddle(DftTwiddleLeaf* leaf, const DftTwIpTable& codelets);
DftStatus zor_dft_node_choose_twiddle(DftTwiddleLeaf* leaf, const DftTwColIpTable& codelets);
DftStatus zor_dft_node_choose_twiddle(DftTwiddleLeafOop* leaf, const DftTwOopTable& codelets);
DftStatus zor_dft_node_choose_twiddle(DftTwiddleLeafOop* leaf, const DftTwColOopTable& codelets);

namespace v4 {
extern const DftNodeSelectors zor_dft_node_selectors_fwd;
extern const DftNodeSelectors zor_dft_node_selectors_bwd;
}  // namespace v4

}  // namespace zor::dft
