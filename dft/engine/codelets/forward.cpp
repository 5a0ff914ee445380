// The forward members of the engine's radix codelet groups, from the list of radices, and the
// choose operations that install them and the direct members.
#include "butterflies/stage_radices.h"
#include "dft/engine/codelets/members.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using butterflies::Rows;
using butterflies::Sign;
constexpr DftCodeletSet set_a = DftCodeletSet::a, set_b = DftCodeletSet::b;
constexpr DftDirection forward = DftDirection::forward;

// Passed as a type because the frames call `Network::template run<S, N>(rows)`; sign and radix are
// given there, and the vector type V is deduced from the rows.
struct StageRadix {
  template <Sign S, int N, class V>
  ZOR_INLINE static Rows<V, N> run(const Rows<V, N>& x) {
    return butterflies::stage_radix<S, N>(x);
  }
};

template <DftCodeletSet Set>
constexpr DftStageCodelets codelets_of() {
  DftStageCodelets c = radix_codelets<Set, forward, StageRadix, StageRadix>();
  // Only the address of the other files' tables is taken, which is a constant expression even
  // though their contents are not visible here. Copying the members instead would not compile in a
  // constant initializer.
  c.direct = Set == set_a ? forward_direct_columns.member : forward_direct_rows.member;
  return c;
}

}  // namespace

// `constinit` keeps the tables out of dynamic initialization, so a choose operation called from
// another file's static initializer already finds them filled. The order of the two entries must
// match `of`.
constinit const DftStageCodelets forward_codelets[2] = {codelets_of<set_a>(), codelets_of<set_b>()};

namespace {

const DftStageCodelets& of(DftCodeletSet set) { return forward_codelets[set == set_a ? 0 : 1]; }

// The length is first mapped to a direct index, which counts from 1: index 1 is `member[0]`.
// `direct` is a plain pointer, so unlike the radix arrays its type does not carry the extent, 45.
DftStatus select_direct(DftDirectLeaf* leaf, DftCodeletSet set) {
  return choose(leaf->direct_index, leaf->codelet, dft_engine_direct_index(leaf->n),
                of(set).direct);
}

}  // namespace

DftStatus zor_dft_node_select_direct_a_fwd_z(DftDirectLeaf* leaf) {
  return select_direct(leaf, set_a);
}

DftStatus zor_dft_node_select_direct_b_fwd_z(DftDirectLeaf* leaf) {
  return select_direct(leaf, set_b);
}

DftStatus zor_dft_node_select_tw_ip_a_fwd_z(DftTwiddleLeaf* leaf) {
  return choose(leaf->radix_index, leaf->codelet.butterfly, dft_engine_radix_index(leaf->radix),
                of(set_a).tw_ip);
}

// For a doubled radix the set decides where records are read. With radix 6 and count 10, one copy
// takes 10 * 5 * 32 = 1600 bytes, so the second starts at byte 1792.
DftStatus zor_dft_node_select_tw_ip_b_fwd_z(DftTwiddleLeaf* leaf) {
  return choose(leaf->radix_index, leaf->codelet.butterfly, dft_engine_radix_index(leaf->radix),
                of(set_b).tw_ip);
}

// Column codelets go in their own slot because their signature differs: they also take a column
// count and a twiddle set index, and apply that one set to every column.
DftStatus zor_dft_node_select_twcol_ip_a_fwd_z(DftTwiddleLeaf* leaf) {
  return choose(leaf->radix_index, leaf->codelet.column, dft_engine_radix_index(leaf->radix),
                of(set_a).twcol_ip);
}

DftStatus zor_dft_node_select_twcol_ip_b_fwd_z(DftTwiddleLeaf* leaf) {
  return choose(leaf->radix_index, leaf->codelet.column, dft_engine_radix_index(leaf->radix),
                of(set_b).twcol_ip);
}

DftStatus zor_dft_node_select_tw_oop_a_fwd_z(DftTwiddleLeafOop* leaf) {
  return choose(leaf->radix_index, leaf->codelet.butterfly, dft_engine_radix_index(leaf->radix),
                of(set_a).tw_oop);
}

DftStatus zor_dft_node_select_tw_oop_b_fwd_z(DftTwiddleLeafOop* leaf) {
  return choose(leaf->radix_index, leaf->codelet.butterfly, dft_engine_radix_index(leaf->radix),
                of(set_b).tw_oop);
}

DftStatus zor_dft_node_select_twcol_oop_a_fwd_z(DftTwiddleLeafOop* leaf) {
  return choose(leaf->radix_index, leaf->codelet.column, dft_engine_radix_index(leaf->radix),
                of(set_a).twcol_oop);
}

DftStatus zor_dft_node_select_twcol_oop_b_fwd_z(DftTwiddleLeafOop* leaf) {
  return choose(leaf->radix_index, leaf->codelet.column, dft_engine_radix_index(leaf->radix),
                of(set_b).twcol_oop);
}

}  // namespace zor::dft::ZOR_VARIANT
