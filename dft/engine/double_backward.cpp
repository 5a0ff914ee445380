// The backward codelets of the double engine, for the variant that runs it, and their tables.
#include "dft/engine/double_backward.h"

#include "dft/engine/backward_butterflies.h"
#include "dft/engine/backward_networks.h"
#include "dft/engine/frames.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace {

using namespace engine_frame;

struct RadixNetwork {
  template <int R>
  ZOR_INLINE static Values<R> apply(const Values<R>& x) {
    return backward_radix::network<R>(x);
  }
};

struct Butterfly {
  template <int R>
  ZOR_INLINE static Values<R> apply(const Values<R>& t) {
    return backward_butterfly::network<R>(t);
  }
};

// The radices with a backward network of their own, and those of the twiddled butterflies.
template <int R>
constexpr bool has_network = R != 2 && (R <= 16 || R == 20 || R == 25);

template <int R>
constexpr bool has_butterfly = R >= 3 && R <= 12;

constexpr int radix_of(int index) { return dft_engine_radices[index - 1]; }

template <class Codelet, std::size_t N, class Make>
constexpr auto table_of(Make make) {
  std::array<Codelet, N> table{};
  unrolled<int{N} - 1>([&](auto at) { table[at + 1] = make(Constant<at + 1>{}); });
  return table;
}

template <class Codelet, std::size_t N>
constexpr void copy_into(Codelet (&to)[N], const std::array<Codelet, N>& from) {
  for (std::size_t i = 0; i < N; ++i) to[i] = from[i];
}

constexpr DftBackwardCodelets make_codelets() {
  DftBackwardCodelets codelets{};
  const auto notw_ip = table_of<DftNotwIp, 20>([](auto index) -> DftNotwIp {
    constexpr int r = radix_of(index);
    if constexpr (has_network<r>) return engine_frame::notw_ip<r, RadixNetwork>;
    return nullptr;
  });
  const auto notw_oop = table_of<DftNotwOop, 20>([](auto index) -> DftNotwOop {
    constexpr int r = radix_of(index);
    if constexpr (has_network<r>) return engine_frame::notw_oop<r, RadixNetwork>;
    return nullptr;
  });
  copy_into(codelets.notw_ip_a, notw_ip), copy_into(codelets.notw_ip_b, notw_ip);
  copy_into(codelets.notw_oop_a, notw_oop), copy_into(codelets.notw_oop_b, notw_oop);
  const auto direct_for = [](auto layout) {
    return table_of<DftDirect, 46>([](auto index) -> DftDirect {
      constexpr int n = dft_engine_direct_lengths[index - 1];
      if constexpr (has_network<n>)
        return engine_frame::direct<decltype(layout)::value, n, RadixNetwork>;
      return nullptr;
    });
  };
  copy_into(codelets.direct_a,
            direct_for(std::integral_constant<DirectLayout, DirectLayout::columns>{}));
  copy_into(codelets.direct_b,
            direct_for(std::integral_constant<DirectLayout, DirectLayout::rows>{}));
  const auto twiddled = [](auto kind_constant, auto& ip, auto& col_ip, auto& oop, auto& col_oop) {
    constexpr TwiddleKind k = decltype(kind_constant)::value;
    unrolled<19>([&](auto at) {
      constexpr int index = at + 1, r = radix_of(index);
      if constexpr (has_butterfly<r>) {
        if constexpr (k == tw_ip_a || k == tw_ip_b) ip[index] = tw_ip<k, r, Butterfly>;
        if constexpr (k == twcol_ip_a || k == twcol_ip_b) {
          col_ip[index] = twcol_ip<k, r, Butterfly>;
        }
        if constexpr (k == tw_oop_a || k == tw_oop_b) oop[index] = tw_oop<k, r, Butterfly>;
        if constexpr (k == twcol_oop_a || k == twcol_oop_b) {
          col_oop[index] = twcol_oop<k, r, Butterfly>;
        }
      }
    });
  };
  DftTwIp no_ip[20]{};
  DftTwColIp no_col_ip[20]{};
  DftTwOop no_oop[20]{};
  DftTwColOop no_col_oop[20]{};
  using K = TwiddleKind;
  twiddled(std::integral_constant<K, tw_ip_a>{}, codelets.tw_ip_a, no_col_ip, no_oop, no_col_oop);
  twiddled(std::integral_constant<K, tw_ip_b>{}, codelets.tw_ip_b, no_col_ip, no_oop, no_col_oop);
  twiddled(std::integral_constant<K, twcol_ip_a>{}, no_ip, codelets.twcol_ip_a, no_oop, no_col_oop);
  twiddled(std::integral_constant<K, twcol_ip_b>{}, no_ip, codelets.twcol_ip_b, no_oop, no_col_oop);
  twiddled(std::integral_constant<K, tw_oop_a>{}, no_ip, no_col_ip, codelets.tw_oop_a, no_col_oop);
  twiddled(std::integral_constant<K, tw_oop_b>{}, no_ip, no_col_ip, codelets.tw_oop_b, no_col_oop);
  twiddled(std::integral_constant<K, twcol_oop_a>{}, no_ip, no_col_ip, no_oop,
           codelets.twcol_oop_a);
  twiddled(std::integral_constant<K, twcol_oop_b>{}, no_ip, no_col_ip, no_oop,
           codelets.twcol_oop_b);
  // Radix 4 of twcol_ip_b and tw_oop_b is set a's.
  codelets.twcol_ip_b[3] = codelets.twcol_ip_a[3];
  codelets.tw_oop_b[3] = codelets.tw_oop_a[3];
  return codelets;
}

}  // namespace
}  // namespace ZOR_VARIANT

namespace v4 {

constinit const DftBackwardCodelets zor_dft_node_backward_codelets = ZOR_VARIANT::make_codelets();

std::int32_t zor_dft_node_twiddle_radix_index(std::int32_t radix) {
  if (static_cast<std::uint32_t>(radix - 2) > 62) return 0;
  for (std::int32_t index = 1; index <= 19; ++index) {
    if (dft_engine_radices[index - 1] == radix) return index;
  }
  return 0;
}

namespace {

template <auto Member>
DftStatus select_into(DftTwiddleLeafOop* leaf, const auto& table) {
  const std::int32_t index = zor_dft_node_twiddle_radix_index(leaf->radix);
  leaf->radix_index = index;
  if (index == 0 || table[index] == nullptr) return dft_internal_error;
  leaf->codelet.*Member = table[index];
  return dft_ok;
}

}  // namespace

DftStatus zor_dft_node_select_tw_oop_a_bwd_z(DftTwiddleLeafOop* leaf) {
  return select_into<&decltype(leaf->codelet)::butterfly>(leaf,
                                                          zor_dft_node_backward_codelets.tw_oop_a);
}

DftStatus zor_dft_node_select_twcol_oop_a_bwd_z(DftTwiddleLeafOop* leaf) {
  return select_into<&decltype(leaf->codelet)::column>(leaf,
                                                       zor_dft_node_backward_codelets.twcol_oop_a);
}

DftStatus zor_dft_node_select_tw_oop_b_bwd_z(DftTwiddleLeafOop* leaf) {
  return select_into<&decltype(leaf->codelet)::butterfly>(leaf,
                                                          zor_dft_node_backward_codelets.tw_oop_b);
}

DftStatus zor_dft_node_select_twcol_oop_b_bwd_z(DftTwiddleLeafOop* leaf) {
  return select_into<&decltype(leaf->codelet)::column>(leaf,
                                                       zor_dft_node_backward_codelets.twcol_oop_b);
}

}  // namespace v4
}  // namespace zor::dft
