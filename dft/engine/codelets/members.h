// The named members of the engine's codelet groups: each is its group's frame around the network of
// its length, one template per form whose set, direction and radix or length are arguments. The
// radix-2 and length-2 members, instantiated as forward, serve both directions.
#pragma once

#include <initializer_list>

#include "dft/engine/codelets/frames.h"

namespace zor::dft::ZOR_VARIANT {
namespace engine {

constexpr std::uint64_t records_of(int radix) { return ~std::uint64_t{0} >> (65 - radix); }

// A group of twiddled members, one bit of a mask.
struct TwiddledGroup {
  Kind kind;
  Placement placement;
  DftCodeletSet set;
};

constexpr unsigned bit_of(TwiddledGroup g) {
  return 1u << ((g.set == DftCodeletSet::b ? 4 : 0) +
                (g.placement == Placement::out_of_place ? 2 : 0) +
                (g.kind == Kind::column ? 1 : 0));
}

template <class... Groups>
constexpr unsigned groups(Groups... g) {
  return (bit_of(g) | ...);
}

constexpr TwiddledGroup tw_ip_a{Kind::butterfly, Placement::in_place, DftCodeletSet::a};
constexpr TwiddledGroup twcol_ip_a{Kind::column, Placement::in_place, DftCodeletSet::a};
constexpr TwiddledGroup tw_oop_a{Kind::butterfly, Placement::out_of_place, DftCodeletSet::a};
constexpr TwiddledGroup twcol_oop_a{Kind::column, Placement::out_of_place, DftCodeletSet::a};
constexpr TwiddledGroup tw_ip_b{Kind::butterfly, Placement::in_place, DftCodeletSet::b};
constexpr TwiddledGroup twcol_ip_b{Kind::column, Placement::in_place, DftCodeletSet::b};
constexpr TwiddledGroup tw_oop_b{Kind::butterfly, Placement::out_of_place, DftCodeletSet::b};
constexpr TwiddledGroup twcol_oop_b{Kind::column, Placement::out_of_place, DftCodeletSet::b};

constexpr std::uint64_t inputs(std::initializer_list<int> list) {
  std::uint64_t mask = 0;
  for (const int input : list) mask |= std::uint64_t{1} << (input - 1);
  return mask;
}

constexpr std::uint64_t multiples_of_four(int radix) {
  std::uint64_t mask = 0;
  for (int input = 4; input < radix; input += 4) mask |= std::uint64_t{1} << (input - 1);
  return mask;
}

// The radices whose twiddle table is held twice: the inputs of one pattern, bit j - 1 for input j,
// and for each direction the groups that read those records from the second copy; the other
// groups read the other records from it. Both copies hold the same values.
struct DoubledTable {
  int radix;
  std::uint64_t pattern;
  unsigned forward, backward;
};

constexpr DoubledTable doubled_tables[] = {
    {6, inputs({3}), groups(tw_ip_a, tw_ip_b, tw_oop_a, tw_oop_b, twcol_ip_a, twcol_oop_b),
     groups(tw_ip_a, twcol_ip_a, tw_oop_a, twcol_oop_a, twcol_ip_b, twcol_oop_b)},
    {9, inputs({1, 2}), groups(tw_ip_a, tw_ip_b, tw_oop_a, tw_oop_b, twcol_ip_b, twcol_oop_a),
     groups(tw_oop_a, tw_oop_b)},
    {13, inputs({1, 5, 8, 12}), groups(tw_ip_a, twcol_oop_a), groups(tw_ip_b, twcol_oop_b)},
    {15, inputs({3, 6, 9, 12}), groups(tw_ip_b, twcol_ip_a, twcol_oop_a, twcol_oop_b),
     groups(twcol_ip_a, tw_oop_a, twcol_oop_a, twcol_ip_b, tw_oop_b)},
    {25, inputs({1, 2, 3, 4}), groups(tw_oop_a, twcol_ip_a, twcol_ip_b, twcol_oop_b),
     groups(tw_ip_a, tw_oop_a, twcol_ip_b, tw_oop_b, twcol_oop_b)},
    {32, multiples_of_four(32), groups(tw_oop_a, tw_oop_b, twcol_ip_b, twcol_oop_b),
     groups(tw_ip_a, tw_oop_a, twcol_oop_b)},
    {64, multiples_of_four(64), groups(tw_ip_a, tw_ip_b, twcol_ip_a, twcol_ip_b, twcol_oop_a),
     groups(twcol_ip_a, twcol_ip_b)},
};

// The records that group (K, P, Set) of direction D reads from the second copy of a radix's table.
template <Kind K, Placement P, DftCodeletSet Set, DftDirection D>
constexpr std::uint64_t second_copy(int radix) {
  for (const DoubledTable& table : doubled_tables) {
    if (table.radix != radix) continue;
    const unsigned readers = D == DftDirection::forward ? table.forward : table.backward;
    return (readers & bit_of(TwiddledGroup{K, P, Set})) != 0 ? table.pattern
                                                             : records_of(radix) & ~table.pattern;
  }
  return 0;
}

}  // namespace engine

using engine::Kind;
using engine::Placement;

// The choose operations of both directions: stores the index, then the member if there is one;
// dft_internal_error for index 0 or an empty slot.
template <class Member>
DftStatus choose(std::int32_t& index_field, Member& codelet_field, std::int32_t index,
                 const Member* members) {
  index_field = index;
  if (index == 0 || members[index - 1] == nullptr) return dft_internal_error;
  codelet_field = members[index - 1];
  return dft_ok;
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_notw_ip(const DftStageNode* node, DftZ* data, DftArenaTop* workspace,
                               std::int32_t offset, std::int32_t count) {
  return engine::notw_ip<N, Network, D>(node, data, workspace, offset, count);
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_notw_oop(const DftStageOopNode* node, DftZ* dst, const DftZ* src,
                                DftArenaTop* workspace, std::int32_t src_offset, std::int32_t count,
                                std::int32_t dst_offset) {
  return engine::notw_oop<N, Network, D>(node, dst, src, workspace, src_offset, count, dst_offset);
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_direct(const DftDirectLeaf* node, DftZ* dst, const DftZ* src,
                              DftArenaTop* workspace, std::int32_t src_offset, std::int32_t count,
                              std::int32_t dst_offset) {
  return engine::direct<N, Network, D, Set>(node, dst, src, workspace, src_offset, count,
                                            dst_offset);
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_tw_ip(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* scratch,
                             std::int32_t start) {
  constexpr std::uint64_t second =
      engine::second_copy<Kind::butterfly, Placement::in_place, Set, D>(N);
  return engine::tw_ip<N, Network, D, second>(leaf, data, scratch, start);
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_twcol_ip(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* scratch,
                                std::int32_t start, std::int32_t columns, std::int32_t set) {
  constexpr std::uint64_t second =
      engine::second_copy<Kind::column, Placement::in_place, Set, D>(N);
  return engine::twcol_ip<N, Network, D, second>(leaf, data, scratch, start, columns, set);
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_tw_oop(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src,
                              DftArenaTop* scratch, std::int32_t src_start,
                              std::int32_t dst_start) {
  constexpr std::uint64_t second =
      engine::second_copy<Kind::butterfly, Placement::out_of_place, Set, D>(N);
  return engine::tw_oop<N, Network, D, second>(leaf, dst, src, scratch, src_start, dst_start);
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_twcol_oop(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src,
                                 DftArenaTop* scratch, std::int32_t src_start, std::int32_t columns,
                                 std::int32_t dst_start, std::int32_t set) {
  constexpr std::uint64_t second =
      engine::second_copy<Kind::column, Placement::out_of_place, Set, D>(N);
  return engine::twcol_oop<N, Network, D, second>(leaf, dst, src, scratch, src_start, columns,
                                                  dst_start, set);
}

// The radix members of one set and direction around the networks of the untwiddled and of the
// twiddled forms. The radix-2 members are the forward ones in both directions.
template <DftCodeletSet Set, DftDirection D, class Untwiddled, class Twiddled>
constexpr DftStageCodelets radix_codelets() {
  DftStageCodelets c{};
  unrolled<19>([&](auto index) {
    constexpr int r = dft_engine_radices[index];
    if constexpr (D == DftDirection::forward || r != 2) {
      c.notw_ip[index] = &zor_dft_node_notw_ip<Set, D, r, Untwiddled>;
      c.notw_oop[index] = &zor_dft_node_notw_oop<Set, D, r, Untwiddled>;
      c.tw_ip[index] = &zor_dft_node_tw_ip<Set, D, r, Twiddled>;
      c.twcol_oop[index] = &zor_dft_node_twcol_oop<Set, D, r, Twiddled>;
      // Set b has no radix-4 member of its own in these two groups and runs set a's.
      constexpr DftCodeletSet shared = r == 4 ? DftCodeletSet::a : Set;
      c.twcol_ip[index] = &zor_dft_node_twcol_ip<shared, D, r, Twiddled>;
      c.tw_oop[index] = &zor_dft_node_tw_oop<shared, D, r, Twiddled>;
    }
  });
  return c;
}

// The direct members of one set and direction around the network of each length. The length-2
// member is the forward one in both directions.
template <DftCodeletSet Set, DftDirection D, class Network>
constexpr DftDirectCodelets direct_codelets() {
  DftDirectCodelets c{};
  unrolled<45>([&](auto index) {
    constexpr int n = dft_engine_direct_lengths[index];
    if constexpr (D == DftDirection::forward || n != 2) {
      c.member[index] = &zor_dft_node_direct<Set, D, n, Network>;
    }
  });
  return c;
}

}  // namespace zor::dft::ZOR_VARIANT
