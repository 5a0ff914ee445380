// The codelets that the double engine's plans install on the variant that runs it, and the class
// records of its two directions over them. The radix-2 and length-2 members serve both directions
// and are the forward ones.
#include <algorithm>

#include "dft/engine/codelets/codelets.h"
#include "dft/engine/double_backward.h"
#include "dft/engine/double_planset.h"

namespace zor::dft::v4 {
namespace {

// Provides the selectors that give plan nodes their codelets, and links them into one constant
// record per direction. A selector hands the table of its set and direction to a choose function,
// which works out the index from the node's own fields and stores index and codelet in the node.
// Forward passes its tables as they are, while Backward first fills the empty radix-2 or length-2
// slot from the forward table.
constexpr int set_a = 0, set_b = 1;

const DftStageCodelets& forward_set(int set) { return forward_codelets[set]; }

// The backward tables with the shared first member of the forward ones.
template <class Member, std::size_t N>
void backward_table(Member (&table)[N], const Member (&backward)[N], Member shared) {
  table[0] = shared;
  for (std::size_t i = 1; i < N; ++i) table[i] = backward[i];
}

const DftStageCodelets& backward_set(int set) { return backward_codelets[set]; }

template <int Set>
struct Forward {
  static DftStatus notw_ip(DftStageNode* s) {
    // Some lengths bypass the table: n = 48 is no radix, so at stride 1 it gets index 20, the
    // per-butterfly composite executor and the factor 6.
    return zor_dft_node_choose_stage(s, forward_set(Set).notw_ip);
  }
  static DftStatus notw_oop(DftStageOopNode* s) {
    // Out of place the stride plays no part in the composite form: n = 48 splits into 6 and 8, and
    // 6 + 8 >= 2 * count gives index 20 up to a count of 7, index 21 from 8 on.
    return zor_dft_node_choose_stage(s, forward_set(Set).notw_oop);
  }
  static DftStatus direct(DftDirectLeaf* l) {
    return zor_dft_node_choose_direct(l, forward_set(Set).direct);
  }
  static DftStatus tw_oop(DftTwiddleLeafOop* l) {
    return zor_dft_node_choose_twiddle(l, forward_set(Set).tw_oop);
  }
  static DftStatus twcol_oop(DftTwiddleLeafOop* l) {
    return zor_dft_node_choose_twiddle(l, forward_set(Set).twcol_oop);
  }
  static DftStatus tw_ip(DftTwiddleLeaf* l) {
    return zor_dft_node_choose_twiddle(l, forward_set(Set).tw_ip);
  }
  static DftStatus twcol_ip(DftTwiddleLeaf* l) {
    return zor_dft_node_choose_twiddle(l, forward_set(Set).twcol_ip);
  }
};

template <int Set>
struct Backward {
  static DftStatus notw_ip(DftStageNode* s) {
    // A table on the stack is enough, since the choose function copies the chosen pointer into the
    // node and keeps no reference to the table.
    DftNotwIpTable table;
    backward_table(table, backward_set(Set).notw_ip, forward_set(Set).notw_ip[0]);
    return zor_dft_node_choose_stage(s, table);
  }
  static DftStatus notw_oop(DftStageOopNode* s) {
    DftNotwOopTable table;
    backward_table(table, backward_set(Set).notw_oop, forward_set(Set).notw_oop[0]);
    return zor_dft_node_choose_stage(s, table);
  }
  static DftStatus direct(DftDirectLeaf* l) {
    DftDirectTable table;
    table[0] = forward_set(Set).direct[0];
    // direct is a pointer, so backward_table cannot deduce a length from it; the 44 entries after
    // the shared length-2 slot are copied by explicit bounds.
    std::copy(backward_set(Set).direct + 1, backward_set(Set).direct + 45, table + 1);
    return zor_dft_node_choose_direct(l, table);
  }
  static DftStatus tw_oop(DftTwiddleLeafOop* l) {
    DftTwOopTable table;
    backward_table(table, backward_set(Set).tw_oop, forward_set(Set).tw_oop[0]);
    return zor_dft_node_choose_twiddle(l, table);
  }
  static DftStatus twcol_oop(DftTwiddleLeafOop* l) {
    DftTwColOopTable table;
    backward_table(table, backward_set(Set).twcol_oop, forward_set(Set).twcol_oop[0]);
    return zor_dft_node_choose_twiddle(l, table);
  }
  static DftStatus tw_ip(DftTwiddleLeaf* l) {
    DftTwIpTable table;
    backward_table(table, backward_set(Set).tw_ip, forward_set(Set).tw_ip[0]);
    return zor_dft_node_choose_twiddle(l, table);
  }
  static DftStatus twcol_ip(DftTwiddleLeaf* l) {
    DftTwColIpTable table;
    backward_table(table, backward_set(Set).twcol_ip, forward_set(Set).twcol_ip[0]);
    return zor_dft_node_choose_twiddle(l, table);
  }
};

template <template <int> class Of>
constexpr DftNodeSelectors selectors_of() {
  using A = Of<set_a>;
  using B = Of<set_b>;
  // The initializer is positional, set a first in each pair. Swapping A and B would still compile,
  // as both have the same type, and would exchange the sets unnoticed.
  return {{A::notw_ip, B::notw_ip},  {A::notw_oop, B::notw_oop},   {A::direct, B::direct},
          {A::tw_oop, B::tw_oop},    {A::twcol_oop, B::twcol_oop}, {A::tw_ip, B::tw_ip},
          {A::twcol_ip, B::twcol_ip}};
}

}  // namespace

constinit const DftNodeSelectors zor_dft_node_selectors_fwd = selectors_of<Forward>();
constinit const DftNodeSelectors zor_dft_node_selectors_bwd = selectors_of<Backward>();

// The record receives its own address, which is a constant even while the record is being
// initialized, so constinit holds.
constinit const DftEngineClasses zor_dft_node_classes_fwd = zor_dft_node_classes(
    &zor_dft_node_classes_fwd, &zor_dft_node_selectors_fwd, DftDirection::forward);
constinit const DftEngineClasses zor_dft_node_classes_bwd = zor_dft_node_classes(
    &zor_dft_node_classes_bwd, &zor_dft_node_selectors_bwd, DftDirection::backward);

constinit const DftNodeDirections zor_dft_node_engine{&zor_dft_node_classes_fwd,
                                                      &zor_dft_node_classes_bwd};

}  // namespace zor::dft::v4
