// The frame of the engine's radix kernels: two columns side by side, column b in the low pair of
// every vector and column b + 1 in the high pair, so that each value of a column meets the
// operations of its network alone and a column's bits do not depend on its neighbour; an odd last
// column runs alone in the low pairs. Each source compiles the kernels of some of the forms.
#pragma once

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

// The pairs of columns b, b + 1 of a call: element j of both in one vector, from two 8-byte
// moves, or from one 16-byte move where the columns are adjacent on both sides; an odd last
// column runs alone. Twins are column b of the call and its neighbour in the data, one 16-byte
// move, which share the column's factors.
enum class Pairing { adjacent, apart, alone, twins };

template <Pairing P>
ZOR_INLINE V load_columns(const float* at, std::ptrdiff_t next) {
  if constexpr (P == Pairing::adjacent || P == Pairing::twins) {
    return V::load(at);
  } else if constexpr (P == Pairing::apart) {
    return join(simd::detail::load_two(at), simd::detail::load_two(at + next));
  } else {
    return simd::detail::load_two(at);
  }
}

template <Pairing P>
ZOR_INLINE void store_columns(float* at, std::ptrdiff_t next, V value) {
  if constexpr (P == Pairing::adjacent || P == Pairing::twins) {
    simd::store(at, value);
  } else {
    simd::detail::store_two(at, value);
    if constexpr (P == Pairing::apart) {
      simd::detail::store_two(at + next, simd::shuffle<2, 3, 2, 3>(value));
    }
  }
}

// The factors of a pair from the table: two 8-byte moves each, the twiddle records of adjacent
// columns lying a column's share apart.
template <Pairing P>
ZOR_INLINE V load_factors(const float* at, std::ptrdiff_t next) {
  if constexpr (P == Pairing::alone) {
    return simd::detail::load_two(at);
  } else if constexpr (P == Pairing::twins) {
    const V factor = simd::detail::load_two(at);
    return join(factor, factor);
  } else {
    return join(simd::detail::load_two(at), simd::detail::load_two(at + next));
  }
}

template <Sign S, int R, DftCnodeTable T>
struct Columns {
  static constexpr bool twiddled = T != DftCnodeTable::none;
  // Floats per column of each section of the table.
  static constexpr std::ptrdiff_t share[2] = {zor_dft_cnode_section_bytes(T, R, 0) / 4,
                                              zor_dft_cnode_section_bytes(T, R, 1) / 4};

  std::ptrdiff_t in_legs[R];
  std::ptrdiff_t out_legs[R];
  const float* sections[2];

  explicit Columns(const DftCnodeColumns& c) : sections{c.twiddles, nullptr} {
    for (int j = 0; j < R; ++j) {
      in_legs[j] = 2 * j * c.in_leg;
      out_legs[j] = 2 * j * c.out_leg;
    }
    if constexpr (twiddled) {
      sections[1] = c.twiddles +
                    zor_dft_cnode_round256(static_cast<std::int32_t>(4 * share[0]) * c.count) / 4;
    }
  }

  template <Pairing P>
  ZOR_INLINE void pair(const DftCnodeColumns& c, std::int32_t b) const {
    const float* in = c.in + 2 * b * c.in_column;
    Rows<V, R> x;
    for (int j = 0; j < R; ++j) x[j] = load_columns<P>(in + in_legs[j], 2 * c.in_column);
    if constexpr (twiddled) {
      unrolled<R>([&](auto j) ZOR_INLINED {
        constexpr LegFactor factor = leg_factor<T, R>(j);
        if constexpr (factor.section >= 0) {
          const float* at = sections[factor.section] + b * share[factor.section] + factor.at;
          x[j] =
              butterflies::twiddle<butterflies::TwiddleOrder::cosine_fused, butterflies::forward>(
                  x[j], load_factors<P>(at, share[factor.section]),
                  load_factors<P>(at + 4, share[factor.section]));
        }
      });
    }
    const Rows<V, R> y = network<S, R>(x);
    float* out = c.out + 2 * b * c.out_column;
    for (int k = 0; k < R; ++k) store_columns<P>(out + out_legs[k], 2 * c.out_column, y[k]);
  }
};

template <Sign S, int R, DftCnodeTable T>
void run_columns(const DftCnodeColumns& c) {
  if (c.count < 1) return;
  const Columns<S, R, T> columns(c);
  if (c.twins) {
    for (std::int32_t b = 0; b < c.count; ++b) columns.template pair<Pairing::twins>(c, b);
    return;
  }
  const std::int32_t pairs = c.count / 2;
  if (c.in_column == 1 && c.out_column == 1) {
    for (std::int32_t p = 0; p < pairs; ++p) columns.template pair<Pairing::adjacent>(c, 2 * p);
  } else {
    for (std::int32_t p = 0; p < pairs; ++p) columns.template pair<Pairing::apart>(c, 2 * p);
  }
  if (c.count % 2 != 0) columns.template pair<Pairing::alone>(c, c.count - 1);
}

}  // namespace

template <DftCnodeSign D, int R, DftCnodeTable T>
void zor_dft_cnode_columns(const DftCnodeColumns& columns) {
  run_columns<static_cast<Sign>(D), R, T>(columns);
}

namespace {

// The kernels of one form, by radix index - 1.
template <DftCnodeSign D, DftCnodeTable T, int... Radix>
constexpr std::array<DftCnodeKernel, 20> kernels_of(std::integer_sequence<int, Radix...>) {
  return {&zor_dft_cnode_columns<D, Radix, T>...};
}

template <DftCnodeSign D, DftCnodeTable T>
constexpr std::array<DftCnodeKernel, 20> kernels =
    kernels_of<D, T>(std::integer_sequence<int, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                           20, 25, 32, 64, 128>{});

}  // namespace
}  // namespace zor::dft::ZOR_VARIANT
