// The frame of the engine's radix kernels: two columns side by side, column b in the low pair of
// every vector and column b + 1 in the high pair, so that each value of a column meets the
// operations of its network alone and a column's bits do not depend on its neighbour; an odd last
// column runs alone in the low pairs. Elements move 8 bytes at a time.
#include "dft/engine/single_kernels.h"

#include <array>
#include <utility>

#include "butterflies/node_radices.h"
#include "butterflies/rader_by_transforms.h"
#include "simd/memory.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using V = simd::Pack<float, 16>;
using butterflies::Rows;
using butterflies::Sign;
namespace node = butterflies::node;

template <Sign S, int R>
ZOR_INLINE Rows<V, R> network(const Rows<V, R>& x) {
  if constexpr (R == 2) {
    return node::two<S>(x[0], x[1]);
  } else if constexpr (R == 3) {
    return node::three<S>(x[0], x[1], x[2]);
  } else if constexpr (R == 4) {
    return node::four<S>(x[0], x[1], x[2], x[3]);
  } else if constexpr (R == 5 || R == 7 || R == 11 || R == 13) {
    return node::rader<S, R>(x);
  } else if constexpr (R == 6) {
    return node::six_by_pairs<S>(x);
  } else if constexpr (R == 8) {
    return node::eight<S>(x);
  } else if constexpr (R == 9) {
    return node::nine<S>(x);
  } else if constexpr (R == 10) {
    return node::ten<S>(x);
  } else if constexpr (R == 12) {
    return node::twelve<S>(x);
  } else if constexpr (R == 14) {
    return node::fourteen<S>(x);
  } else if constexpr (R == 15) {
    return node::fifteen<S>(x);
  } else if constexpr (R == 16) {
    return node::sixteen<S>(x);
  } else if constexpr (R == 20) {
    return node::twenty<S>(x);
  } else if constexpr (R == 25) {
    return node::twenty_five<S>(x);
  } else if constexpr (R == 32) {
    return node::thirty_two<S>(x);
  } else if constexpr (R == 64) {
    return node::sixty_four<S>(x);
  } else {
    static_assert(R == 128);
    return node::one_twenty_eight<S>(x);
  }
}

ZOR_INLINE V join(V low, V high) { return simd::shuffle<0, 1, 4, 5>(low, high); }

ZOR_INLINE V load(const float* low, const float* high) {
  return high == nullptr ? simd::detail::load_two(low)
                         : join(simd::detail::load_two(low), simd::detail::load_two(high));
}

ZOR_INLINE void store(float* low, float* high, V value) {
  simd::detail::store_two(low, value);
  if (high != nullptr) simd::detail::store_two(high, simd::shuffle<2, 3, 2, 3>(value));
}

// Where leg j finds its factor in a column's share of the table, in floats; -1 for none.
struct LegFactor {
  int section;
  int at;  // the cosine pair; the sine pair follows 4 floats on
};

template <DftCnodeTable T, int R>
constexpr LegFactor leg_factor(int leg) {
  constexpr DftCnodeTableLayout layout = zor_dft_cnode_table_layout(T, R);
  for (int section = 0; section < 2; ++section) {
    for (int lane = 0; lane < layout.lanes[section]; ++lane) {
      if (layout.legs[section][lane] == leg) return {section, 8 * (lane / 2) + 2 * (lane % 2)};
    }
  }
  return {-1, 0};
}

template <Sign S, int R, DftCnodeTable T>
void run_columns(const DftCnodeColumns& c) {
  const std::int32_t count = c.count;
  if (count < 1) return;
  std::ptrdiff_t in_legs[R], out_legs[R];
  for (int j = 0; j < R; ++j) {
    in_legs[j] = 2 * j * c.in_leg;
    out_legs[j] = 2 * j * c.out_leg;
  }
  constexpr bool twiddled = T != DftCnodeTable::none;
  // Floats per column of each section, and where the second section starts.
  constexpr std::ptrdiff_t share[2] = {zor_dft_cnode_section_bytes(T, R, 0) / 4,
                                       zor_dft_cnode_section_bytes(T, R, 1) / 4};
  const float* sections[2] = {c.twiddles, nullptr};
  if constexpr (twiddled) {
    sections[1] =
        c.twiddles + zor_dft_cnode_round256(static_cast<std::int32_t>(4 * share[0]) * count) / 4;
  }
  for (std::int32_t b = 0; b < count; b += 2) {
    const bool pair = b + 1 < count;
    const float* in = c.in + 2 * b * c.in_column;
    const float* in_next = pair ? in + 2 * c.in_column : nullptr;
    Rows<V, R> x;
    for (int j = 0; j < R; ++j) {
      x[j] = load(in + in_legs[j], pair ? in_next + in_legs[j] : nullptr);
    }
    if constexpr (twiddled) {
      unrolled<R>([&](auto j) ZOR_INLINED {
        constexpr LegFactor factor = leg_factor<T, R>(j);
        if constexpr (factor.section >= 0) {
          const float* at = sections[factor.section] + b * share[factor.section] + factor.at;
          const float* next = pair ? at + share[factor.section] : nullptr;
          x[j] =
              butterflies::twiddle<butterflies::TwiddleOrder::cosine_fused, butterflies::forward>(
                  x[j], load(at, next), load(at + 4, next == nullptr ? nullptr : next + 4));
        }
      });
    }
    const Rows<V, R> y = network<S, R>(x);
    float* out = c.out + 2 * b * c.out_column;
    float* out_next = pair ? out + 2 * c.out_column : nullptr;
    for (int k = 0; k < R; ++k)
      store(out + out_legs[k], pair ? out_next + out_legs[k] : nullptr, y[k]);
  }
}

}  // namespace

template <DftCnodeSign D, int R, DftCnodeTable T>
void zor_dft_cnode_columns(const DftCnodeColumns& columns) {
  run_columns<static_cast<Sign>(D), R, T>(columns);
}

namespace {

template <DftCnodeSign D, DftCnodeTable T, int... Radix>
constexpr std::array<DftCnodeKernel, 20> instances(std::integer_sequence<int, Radix...>) {
  return {&zor_dft_cnode_columns<D, Radix, T>...};
}

using Radices = std::integer_sequence<int, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20,
                                      25, 32, 64, 128>;

}  // namespace

constinit const std::array<std::array<DftCnodeKernel, 20>, 6> zor_dft_cnode_kernels = {
    instances<dft_cnode_forward, DftCnodeTable::none>(Radices{}),
    instances<dft_cnode_backward, DftCnodeTable::none>(Radices{}),
    instances<dft_cnode_forward, DftCnodeTable::stage_a_forward>(Radices{}),
    instances<dft_cnode_forward, DftCnodeTable::stage_b_forward>(Radices{}),
    instances<dft_cnode_backward, DftCnodeTable::stage_a_backward>(Radices{}),
    instances<dft_cnode_backward, DftCnodeTable::stage_b_backward>(Radices{}),
};

}  // namespace zor::dft::ZOR_VARIANT
