// The backward codelets of the double engine, for the variant that runs it, and their tables:
// the engine's frames around the backward networks and butterflies.
#include "dft/engine/double_backward.h"

#include <type_traits>

#include "butterflies/ascending_lengths.h"
#include "butterflies/ascending_radices.h"
#include "butterflies/grouped_radices.h"
#include "dft/engine/codelets/members.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace {

using butterflies::Rows;
using butterflies::Sign;
// Instantiates the shared codelet frames with backward networks and gathers the resulting function
// pointers into two constant tables, one per codelet set. The network structs plug the butterflies
// into the frames, and with_direct joins the radix and direct members of a set. The selectors at
// the end read these tables to fill an out-of-place twiddle leaf, turning to forward_codelets for
// radix 2, whose slot here stays null.
constexpr DftDirection backward = DftDirection::backward;

struct RadixNetwork {
  template <Sign S, int N, class V>
  ZOR_INLINE static Rows<V, N> run(const Rows<V, N>& x) {
    // The network called below takes no sign, so this assertion is what stops a forward
    // instantiation from silently computing the backward transform.
    static_assert(S == butterflies::backward);
    return butterflies::ascending::network<N>(x);
  }
};

struct DirectNetwork {
  template <Sign S, int N, class V>
  ZOR_INLINE static Rows<V, N> run(const Rows<V, N>& x) {
    static_assert(S == butterflies::backward);
    return butterflies::ascending::length<N>(x);
  }
};

struct RowNetwork {
  template <Sign S, int N, class V>
  ZOR_INLINE static Rows<V, N> run(const Rows<V, N>& x) {
    static_assert(S == butterflies::backward);
    return butterflies::ascending::row_length<N>(x);
  }
};

struct Butterfly {
  template <Sign S, int N, class V>
  ZOR_INLINE static Rows<V, N> run(const Rows<V, N>& t) {
    static_assert(S == butterflies::backward);
    return butterflies::grouped::network<N>(t);
  }
};

// Both sets share the radix networks; only the direct lengths take a different network per set.
template <DftCodeletSet Set>
using DirectOf = std::conditional_t<Set == DftCodeletSet::a, DirectNetwork, RowNetwork>;

constinit const DftDirectCodelets backward_direct[2] = {
    direct_codelets<DftCodeletSet::a, backward, DirectOf<DftCodeletSet::a>>(),
    direct_codelets<DftCodeletSet::b, backward, DirectOf<DftCodeletSet::b>>()};

template <DftCodeletSet Set>
constexpr DftStageCodelets with_direct() {
  DftStageCodelets c = radix_codelets<Set, backward, RadixNetwork, Butterfly>();
  // Stores a pointer to the array, not a copy, so backward_direct must keep static storage; its
  // address is also what keeps this a constant expression.
  c.direct = backward_direct[Set == DftCodeletSet::a ? 0 : 1].member;
  return c;
}

}  // namespace
}  // namespace ZOR_VARIANT

namespace v4 {

constinit const DftStageCodelets backward_codelets[2] = {
    ZOR_VARIANT::with_direct<DftCodeletSet::a>(), ZOR_VARIANT::with_direct<DftCodeletSet::b>()};

std::int32_t zor_dft_node_twiddle_radix_index(std::int32_t radix) {
  return dft_engine_radix_index(radix);
}

namespace {

// Member and Group must name the same kind: choose deduces one pointer type from both, so pairing
// butterfly with twcol_oop does not compile.
template <auto Member, auto Group>
DftStatus select_into(DftTwiddleLeafOop* leaf, DftCodeletSet set) {
  // Index 0, for a radix without a slot, goes on to the backward table; choose then stores the 0,
  // leaves the codelet untouched and returns the error. Radix 20 has index 16 and reads slot 15.
  const std::int32_t index = dft_engine_radix_index(leaf->radix);
  // Radix 2 is the forward codelet, which serves both directions.
  const DftStageCodelets& tables = index == 1 ? forward_codelets[set == DftCodeletSet::b]
                                              : backward_codelets[set == DftCodeletSet::b];
  return ZOR_VARIANT::choose(leaf->radix_index, leaf->codelet.*Member, index, tables.*Group);
}

using Codelet = decltype(DftTwiddleLeafOop::codelet);

}  // namespace

DftStatus zor_dft_node_select_tw_oop_a_bwd_z(DftTwiddleLeafOop* leaf) {
  return select_into<&Codelet::butterfly, &DftStageCodelets::tw_oop>(leaf, DftCodeletSet::a);
}

DftStatus zor_dft_node_select_twcol_oop_a_bwd_z(DftTwiddleLeafOop* leaf) {
  return select_into<&Codelet::column, &DftStageCodelets::twcol_oop>(leaf, DftCodeletSet::a);
}

DftStatus zor_dft_node_select_tw_oop_b_bwd_z(DftTwiddleLeafOop* leaf) {
  return select_into<&Codelet::butterfly, &DftStageCodelets::tw_oop>(leaf, DftCodeletSet::b);
}

DftStatus zor_dft_node_select_twcol_oop_b_bwd_z(DftTwiddleLeafOop* leaf) {
  return select_into<&Codelet::column, &DftStageCodelets::twcol_oop>(leaf, DftCodeletSet::b);
}

}  // namespace v4
}  // namespace zor::dft
