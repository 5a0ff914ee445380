// Inlining and unrolling for kernels, whose vectors must stay in registers.
#pragma once

#include <type_traits>
#include <utility>

// ZOR_INLINE stands before a function, ZOR_INLINED after a lambda's parameters. They insist only in
// optimised builds without sanitizers: with them, straight-line code takes far too long to compile.
#ifdef ZOR_FORCE_INLINING
#define ZOR_INLINED __attribute__((always_inline))
#else
#define ZOR_INLINED
#endif
#define ZOR_INLINE ZOR_INLINED inline

// Stands before a loop with a constant trip count, to unroll it completely.
#if !defined(ZOR_FORCE_INLINING)
#define ZOR_UNROLL
#elif defined(__clang__)
#define ZOR_UNROLL _Pragma("clang loop unroll(full)")
#else
#define ZOR_UNROLL _Pragma("GCC unroll 256")
#endif

// Stands before a function whose loops GCC must not vectorize: GCC 12 turns a loop of strided
// single-lane loads into pairs of wider loads and reads past the last element that the loop reads.
#if defined(__GNUC__) && !defined(__clang__)
#define ZOR_NOT_VECTORIZED __attribute__((optimize("no-tree-loop-vectorize")))
#else
#define ZOR_NOT_VECTORIZED
#endif

namespace zor {

template <int Value>
using Constant = std::integral_constant<int, Value>;

// Calls body(Constant<0>{}) ... body(Constant<Count - 1>{}): a loop whose index can be a template
// argument. Where it need not be, a plain loop under ZOR_UNROLL compiles faster.
template <int Count, class Body>
ZOR_INLINE constexpr void unrolled(Body&& body) {
  [&]<int... Index>(std::integer_sequence<int, Index...>)
      ZOR_INLINED { (body(Constant<Index>{}), ...); }(std::make_integer_sequence<int, Count>{});
}

}  // namespace zor
