// The named members of the engine's codelet groups: each is its group's frame around the network of
// its length, one template per form whose set, direction and radix or length are arguments. The
// radix-2 and length-2 members, instantiated as forward, serve both directions.
#pragma once

#include "dft/engine/codelets/frames.h"

namespace zor::dft::ZOR_VARIANT {
namespace engine {

// Which records of a doubled table each group takes from the second copy, bit j - 1 for input j.
// The groups of a radix split in two patterns, `mine` and the other records.
struct CopySplit {
  std::uint64_t mine;
  std::uint64_t all;
};

constexpr std::uint64_t records_of(int radix) { return ~std::uint64_t{0} >> (65 - radix); }

// `mine` goes to the groups for which `takes_mine` holds, the rest of the records to the others.
template <Kind K, Placement P, DftCodeletSet Set>
constexpr std::uint64_t second_copy(int radix) {
  constexpr bool tw = K == Kind::butterfly, ip = P == Placement::in_place;
  constexpr bool a = Set == DftCodeletSet::a;
  std::uint64_t mine = 0;
  bool takes_mine = false;
  switch (radix) {
    case 6:  // record 2, or records 0, 1, 3 and 4
      mine = 0x4;
      takes_mine = tw || (ip == a);
      break;
    case 9:  // records 0 and 1, or 2 ... 7
      mine = 0x3;
      takes_mine = tw || (ip != a);
      break;
    case 13:  // the triple leaders 1, 5, 8 and 12, or the other eight
      mine = 0x891;
      takes_mine = a && (tw == ip);
      break;
    case 15:  // inputs 3, 6, 9 and 12, or the other ten
      mine = 0x924;
      takes_mine = tw ? ip && !a : a || !ip;
      break;
    case 32:  // the 24 inputs off the multiples of 4, or inputs 4, 8, ..., 28
      mine = 0x77777777 & records_of(32);
      takes_mine = tw ? ip : a;
      break;
    case 64:  // inputs 4, 8, ..., 60, or the other 48
      mine = 0x8888888888888888 & records_of(64);
      takes_mine = tw ? ip : ip || a;
      break;
    case 25:  // inputs 5 ... 24, or 1 ... 4
      mine = 0xFFFFF0;
      takes_mine = tw ? (ip || !a) : (!ip && a);
      break;
    default: return 0;
  }
  return takes_mine ? mine : records_of(radix) & ~mine;
}

}  // namespace engine

using engine::Kind;
using engine::Placement;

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
      engine::second_copy<Kind::butterfly, Placement::in_place, Set>(N);
  return engine::tw_ip<N, Network, D, second>(leaf, data, scratch, start);
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_twcol_ip(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* scratch,
                                std::int32_t start, std::int32_t columns, std::int32_t set) {
  constexpr std::uint64_t second = engine::second_copy<Kind::column, Placement::in_place, Set>(N);
  return engine::twcol_ip<N, Network, D, second>(leaf, data, scratch, start, columns, set);
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_tw_oop(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src,
                              DftArenaTop* scratch, std::int32_t src_start,
                              std::int32_t dst_start) {
  constexpr std::uint64_t second =
      engine::second_copy<Kind::butterfly, Placement::out_of_place, Set>(N);
  return engine::tw_oop<N, Network, D, second>(leaf, dst, src, scratch, src_start, dst_start);
}

template <DftCodeletSet Set, DftDirection D, int N, class Network>
DftStatus zor_dft_node_twcol_oop(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src,
                                 DftArenaTop* scratch, std::int32_t src_start, std::int32_t columns,
                                 std::int32_t dst_start, std::int32_t set) {
  constexpr std::uint64_t second =
      engine::second_copy<Kind::column, Placement::out_of_place, Set>(N);
  return engine::twcol_oop<N, Network, D, second>(leaf, dst, src, scratch, src_start, columns,
                                                  dst_start, set);
}

}  // namespace zor::dft::ZOR_VARIANT
