// The backward codelets of the double engine, for the variant that runs it, and their tables:
// the engine's frames around the backward networks and butterflies.
#include "dft/engine/double_backward.h"

#include "butterflies/ascending_lengths.h"
#include "butterflies/ascending_radices.h"
#include "butterflies/grouped_radices.h"
#include "dft/engine/codelets/frames.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace {

using butterflies::Rows;
using butterflies::Sign;
using engine::Kind;
using engine::Placement;
constexpr DftDirection backward = DftDirection::backward;

struct RadixNetwork {
  template <Sign S, int N, class V>
  ZOR_INLINE static Rows<V, N> run(const Rows<V, N>& x) {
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

// The radices whose table is held twice: legs of group A, and the groups that read group A from
// the second copy and the other legs from the first; the remaining groups read the other way
// round. Both copies hold the same values.
struct Group {
  Kind kind;
  Placement placement;
  DftCodeletSet set;
};

constexpr Group tw_ip_a{Kind::butterfly, Placement::in_place, DftCodeletSet::a};
constexpr Group twcol_ip_a{Kind::column, Placement::in_place, DftCodeletSet::a};
constexpr Group tw_oop_a{Kind::butterfly, Placement::out_of_place, DftCodeletSet::a};
constexpr Group twcol_oop_a{Kind::column, Placement::out_of_place, DftCodeletSet::a};
constexpr Group tw_ip_b{Kind::butterfly, Placement::in_place, DftCodeletSet::b};
constexpr Group twcol_ip_b{Kind::column, Placement::in_place, DftCodeletSet::b};
constexpr Group tw_oop_b{Kind::butterfly, Placement::out_of_place, DftCodeletSet::b};
constexpr Group twcol_oop_b{Kind::column, Placement::out_of_place, DftCodeletSet::b};

constexpr unsigned bit_of(Group g) {
  return 1u << ((g.set == DftCodeletSet::b ? 4 : 0) +
                (g.placement == Placement::out_of_place ? 2 : 0) +
                (g.kind == Kind::column ? 1 : 0));
}

template <class... Groups>
constexpr unsigned groups(Groups... g) {
  return (bit_of(g) | ...);
}

struct DoubledTable {
  int radix;
  std::uint64_t group_a;  // bit j - 1 for leg j
  unsigned reading_a_second;
};

constexpr std::uint64_t legs(std::initializer_list<int> list) {
  std::uint64_t mask = 0;
  for (const int leg : list) mask |= std::uint64_t{1} << (leg - 1);
  return mask;
}

constexpr std::uint64_t multiples_of_four(int radix) {
  std::uint64_t mask = 0;
  for (int leg = 4; leg < radix; leg += 4) mask |= std::uint64_t{1} << (leg - 1);
  return mask;
}

constexpr DoubledTable doubled_tables[] = {
    {6, legs({3}), groups(tw_ip_a, twcol_ip_a, tw_oop_a, twcol_oop_a, twcol_ip_b, twcol_oop_b)},
    {9, legs({1, 2}), groups(tw_oop_a, tw_oop_b)},
    {13, legs({1, 5, 8, 12}), groups(tw_ip_b, twcol_oop_b)},
    {15, legs({3, 6, 9, 12}), groups(twcol_ip_a, tw_oop_a, twcol_oop_a, twcol_ip_b, tw_oop_b)},
    {25, legs({1, 2, 3, 4}), groups(tw_ip_a, tw_oop_a, twcol_ip_b, tw_oop_b, twcol_oop_b)},
    {32, multiples_of_four(32), groups(tw_ip_a, tw_oop_a, twcol_oop_b)},
    {64, multiples_of_four(64), groups(twcol_ip_a, twcol_ip_b)},
};

// The legs that group G of radix R reads from the second copy, bit j - 1 for leg j.
constexpr std::uint64_t second_copy(Group g, int radix) {
  for (const DoubledTable& table : doubled_tables) {
    if (table.radix != radix) continue;
    const std::uint64_t all = ~std::uint64_t{0} >> (65 - radix);
    return (table.reading_a_second & bit_of(g)) != 0 ? table.group_a : all & ~table.group_a;
  }
  return 0;
}

template <int R>
constexpr bool has_network = R != 2;

template <int N>
constexpr bool has_direct = N != 2;

template <DftCodeletSet Set>
constexpr DftStageCodelets codelets_of() {
  DftStageCodelets c{};
  constexpr Group ip{Kind::butterfly, Placement::in_place, Set};
  constexpr Group col_ip{Kind::column, Placement::in_place, Set};
  constexpr Group oop{Kind::butterfly, Placement::out_of_place, Set};
  constexpr Group col_oop{Kind::column, Placement::out_of_place, Set};
  unrolled<19>([&](auto index) {
    constexpr int r = dft_engine_radices[index];
    if constexpr (has_network<r>) {
      c.notw_ip[index] = &engine::notw_ip<r, RadixNetwork, backward>;
      c.notw_oop[index] = &engine::notw_oop<r, RadixNetwork, backward>;
      c.tw_ip[index] = &engine::tw_ip<r, Butterfly, backward, second_copy(ip, r)>;
      c.twcol_oop[index] = &engine::twcol_oop<r, Butterfly, backward, second_copy(col_oop, r)>;
      // Set b has no radix-4 member of its own in these two groups and runs set a's.
      constexpr Group shared_col_ip = r == 4 ? twcol_ip_a : col_ip;
      constexpr Group shared_oop = r == 4 ? tw_oop_a : oop;
      c.twcol_ip[index] = &engine::twcol_ip<r, Butterfly, backward, second_copy(shared_col_ip, r)>;
      c.tw_oop[index] = &engine::tw_oop<r, Butterfly, backward, second_copy(shared_oop, r)>;
    }
  });
  return c;
}

template <DftCodeletSet Set>
constexpr DftDirectCodelets direct_codelets_of() {
  DftDirectCodelets c{};
  unrolled<45>([&](auto index) {
    constexpr int n = dft_engine_direct_lengths[index];
    if constexpr (has_direct<n>) {
      using Network = std::conditional_t<Set == DftCodeletSet::a, DirectNetwork, RowNetwork>;
      c.member[index] = &engine::direct<n, Network, backward, Set>;
    }
  });
  return c;
}

constinit const DftDirectCodelets backward_direct[2] = {direct_codelets_of<DftCodeletSet::a>(),
                                                        direct_codelets_of<DftCodeletSet::b>()};

template <DftCodeletSet Set>
constexpr DftStageCodelets with_direct() {
  DftStageCodelets c = codelets_of<Set>();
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

template <auto Member, auto Group>
DftStatus select_into(DftTwiddleLeafOop* leaf, DftCodeletSet set) {
  const std::int32_t index = dft_engine_radix_index(leaf->radix);
  leaf->radix_index = index;
  if (index == 0) return dft_internal_error;
  // Radix 2 is the forward codelet, which serves both directions.
  const DftStageCodelets& tables = index == 1 ? forward_codelets[set == DftCodeletSet::b]
                                              : backward_codelets[set == DftCodeletSet::b];
  const auto codelet = (tables.*Group)[index - 1];
  if (codelet == nullptr) return dft_internal_error;
  leaf->codelet.*Member = codelet;
  return dft_ok;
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
