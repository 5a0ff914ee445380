// Moving lanes about. A "pair" is two adjacent lanes: a complex value, real part first.
#pragma once

#include "simd/pack.h"

namespace zor::simd {
inline namespace ZOR_VARIANT {

// Takes the listed lanes; those of `second` are numbered after those of `first`. The result has as
// many lanes as are listed.
template <int... Source, IsPack V>
ZOR_INLINE auto shuffle(V first, V second) {
  using T = typename V::Scalar;
  return Pack<T, sizeof...(Source) * sizeof(T)>{
      __builtin_shufflevector(first.native, second.native, Source...)};
}

template <int... Source, IsPack V>
ZOR_INLINE auto shuffle(V value) {
  return shuffle<Source...>(value, value);
}

namespace detail {

template <class Rule, IsPack V, int... Index>
ZOR_INLINE auto permute(V first, V second, std::integer_sequence<int, Index...>) {
  return shuffle<Rule{}(Index)...>(first, second);
}

template <int Lanes>
using LaneNumbers = std::make_integer_sequence<int, Lanes>;

}  // namespace detail

// The same by rule, for any width: lane i of the result is lane source(i). The rule is a lambda
// without captures.
template <IsPack V, class Rule>
ZOR_INLINE V permute(V first, V second, Rule /*source*/) {
  return detail::permute<Rule>(first, second, detail::LaneNumbers<V::lanes>{});
}

template <IsPack V, class Rule>
ZOR_INLINE V permute(V value, Rule source) {
  return permute(value, value, source);
}

template <IsPack V>
ZOR_INLINE Half<V> low_half(V value) {
  static_assert(V::bytes > 16);
  constexpr auto source = [](int lane) { return lane; };
  return detail::permute<decltype(source)>(value, value, detail::LaneNumbers<V::lanes / 2>{});
}

template <IsPack V>
ZOR_INLINE Half<V> high_half(V value) {
  static_assert(V::bytes > 16);
  constexpr auto source = [](int lane) { return lane + V::lanes / 2; };
  return detail::permute<decltype(source)>(value, value, detail::LaneNumbers<V::lanes / 2>{});
}

template <IsPack V>
ZOR_INLINE auto join(V low, V high) {
  constexpr auto source = [](int lane) { return lane; };
  return detail::permute<decltype(source)>(low, high, detail::LaneNumbers<2 * V::lanes>{});
}

// In the following an item is `Item` adjacent lanes, which stay together.

// a0 b0 a1 b1 ... from the lower halves of a and b, and from their upper halves.
template <int Item = 1, IsPack V>
ZOR_INLINE V interleave_low(V a, V b) {
  return permute(a, b, [](int lane) {
    return lane / (2 * Item) * Item + lane % Item + lane / Item % 2 * V::lanes;
  });
}

template <int Item = 1, IsPack V>
ZOR_INLINE V interleave_high(V a, V b) {
  return permute(a, b, [](int lane) {
    return V::lanes / 2 + lane / (2 * Item) * Item + lane % Item + lane / Item % 2 * V::lanes;
  });
}

// a0 a2 ... b0 b2 ..., and a1 a3 ... b1 b3 ...: these undo the interleaving.
template <int Item = 1, IsPack V>
ZOR_INLINE V evens(V a, V b) {
  return permute(a, b, [](int lane) { return lane / Item * 2 * Item + lane % Item; });
}

template <int Item = 1, IsPack V>
ZOR_INLINE V odds(V a, V b) {
  return permute(a, b, [](int lane) { return lane / Item * 2 * Item + Item + lane % Item; });
}

// a0 b0 a2 b2 ..., and a1 b1 a3 b3 ...: every 2 x 2 block of items is transposed.
template <int Item = 1, IsPack V>
ZOR_INLINE V merge_evens(V a, V b) {
  return permute(a, b, [](int lane) { return lane & Item ? lane - Item + V::lanes : lane; });
}

template <int Item = 1, IsPack V>
ZOR_INLINE V merge_odds(V a, V b) {
  return permute(a, b, [](int lane) { return lane & Item ? lane + V::lanes : lane + Item; });
}

template <int Item = 1, IsPack V>
ZOR_INLINE V reverse(V value) {
  return permute(value, [](int lane) { return lane ^ (V::lanes - Item); });
}

// The two 16-byte halves of a 32-byte vector exchanged. The compiler takes the one-source lane
// permute for this, 6 cycles on Zen 3; the two-source one, written out here, takes 3 there and
// elsewhere.
template <IsPack V>
  requires(V::bytes == 32)
ZOR_INLINE V exchange_halves(V value) {
  V exchanged;
  asm("vperm2f128 $1, %1, %1, %0" : "=x"(exchanged.native) : "x"(value.native));
  return exchanged;
}

// Transposes each square of Order items that a run of Order items of the rows rows[0] ...
// rows[Order - 1] holds: row l then holds in each run what item l of that run held in each row.
template <int Item, int Order, IsPack V>
ZOR_INLINE void transpose_squares(V* rows) {
  unrolled<__builtin_ctz(Order)>([&](auto level) ZOR_INLINED {
    constexpr int distance = 1 << level;
    ZOR_UNROLL
    for (int row = 0; row < Order; ++row) {
      if (row & distance) continue;
      const V upper = rows[row];
      const V lower = rows[row + distance];
      rows[row] = merge_evens<Item * distance>(upper, lower);
      rows[row + distance] = merge_odds<Item * distance>(upper, lower);
    }
  });
}

// Transposes the square of items held in rows[0] ... rows[V::lanes / Item - 1].
template <int Item = 1, IsPack V>
ZOR_INLINE void transpose(V* rows) {
  transpose_squares<Item, V::lanes / Item>(rows);
}

// (re, im) to (im, re), to (re, re) and to (im, im).
template <IsPack V>
ZOR_INLINE V swap(V pairs) {
  return permute(pairs, [](int lane) { return lane ^ 1; });
}

template <IsPack V>
ZOR_INLINE V duplicate_real(V pairs) {
  return permute(pairs, [](int lane) { return lane & ~1; });
}

template <IsPack V>
ZOR_INLINE V duplicate_imaginary(V pairs) {
  return permute(pairs, [](int lane) { return lane | 1; });
}

// The real parts of one vector with the imaginary parts of another.
template <IsPack V>
ZOR_INLINE V blend_parts(V real, V imaginary) {
  return permute(real, imaginary, [](int lane) { return lane + lane % 2 * V::lanes; });
}

template <IsPack V>
ZOR_INLINE V broadcast_pair(typename V::Scalar real, typename V::Scalar imaginary) {
  return blend_parts(V::broadcast(real), V::broadcast(imaginary));
}

template <IsPack V>
ZOR_INLINE V flip_real(V pairs) {
  return flip(pairs, broadcast_pair<V>(-0.0, 0.0));
}

template <IsPack V>
ZOR_INLINE V flip_imaginary(V pairs) {
  return flip(pairs, broadcast_pair<V>(0.0, -0.0));
}

// left - right in the real parts, left + right in the imaginary parts.
template <IsPack V>
ZOR_INLINE V subtract_add(V left, V right) {
#ifdef __SSE3__
  constexpr bool single = sizeof(typename V::Scalar) == 4;
  if constexpr (V::bytes == 16 && single) {
    return {_mm_addsub_ps(left.native, right.native)};
  } else if constexpr (V::bytes == 16) {
    return {_mm_addsub_pd(left.native, right.native)};
  } else if constexpr (V::bytes == 32 && single) {
    return {_mm256_addsub_ps(left.native, right.native)};
  } else if constexpr (V::bytes == 32) {
    return {_mm256_addsub_pd(left.native, right.native)};
  } else {
    return left + right * broadcast_pair<V>(-1, 1);  // The product is exact.
  }
#else
  return left + flip_real(right);
#endif
}

template <IsPack V>
ZOR_INLINE V subtract_add(Product<V> product, V right) {
#ifdef __FMA__
  constexpr bool single = sizeof(typename V::Scalar) == 4;
  const auto a = product.left.native;
  const auto b = product.right.native;
  if constexpr (V::bytes == 16 && single) {
    return {_mm_fmaddsub_ps(a, b, right.native)};
  } else if constexpr (V::bytes == 16) {
    return {_mm_fmaddsub_pd(a, b, right.native)};
  } else if constexpr (V::bytes == 32 && single) {
    return {_mm256_fmaddsub_ps(a, b, right.native)};
  } else if constexpr (V::bytes == 32) {
    return {_mm256_fmaddsub_pd(a, b, right.native)};
  } else if constexpr (detail::in_halves<V>) {
    const auto x = detail::halves(product.left), y = detail::halves(product.right);
    const auto z = detail::halves(right);
    return detail::whole<V>(subtract_add(x.low * y.low, z.low),
                            subtract_add(x.high * y.high, z.high));
  } else if constexpr (single) {
    return {_mm512_fmaddsub_ps(a, b, right.native)};
  } else {
    return {_mm512_fmaddsub_pd(a, b, right.native)};
  }
#else
  return subtract_add(rounded(product), right);
#endif
}

// left + right in the real parts, left - right in the imaginary parts; `left` may be a product.
template <class Term, IsPack V>
ZOR_INLINE V add_subtract(Term left, V right) {
#ifdef __FMA__
  // left times 1 is exact, so one fused step rounds each part as a sum or difference does.
  if constexpr (std::is_same_v<Term, V> && V::bytes == 16 && sizeof(typename V::Scalar) == 8) {
    return {_mm_fmsubadd_pd(left.native, V::broadcast(1).native, right.native)};
  }
#endif
  return subtract_add(left, -right);
}

}  // namespace ZOR_VARIANT
}  // namespace zor::simd
