// Sums whose order of operations is data.
//
// Term 0 of a sum is its centre, a value (or, where a frame scales on the way in, a product); term
// j > 0 is a coefficient times value j. A chain starts from its first term, a product rounded, and
// adds each further term to what it has, a product in one fused step where the variant fuses and
// after rounding elsewhere. A sum adds its chains from left to right, each one rounded.
#pragma once

#include <initializer_list>

#include "butterflies/rows.h"

namespace zor::butterflies {

// Room for the longest prime that a family sums by its symmetric pairs: 61, whose chains take the
// centre, 30 pairs and one further term, in up to 8 chains.
inline constexpr int chain_capacity = 32;
inline constexpr int order_capacity = 8;

struct Chain {
  int length = 0;
  int terms[chain_capacity] = {};
};

struct Order {
  int length = 0;
  Chain chains[order_capacity] = {};
};

constexpr Chain chain(std::initializer_list<int> terms) {
  Chain chain;
  for (const int term : terms) chain.terms[chain.length++] = term;
  return chain;
}

constexpr Order order(std::initializer_list<Chain> chains) {
  Order order;
  for (const Chain& chain : chains) order.chains[order.length++] = chain;
  return order;
}

inline namespace ZOR_VARIANT {

namespace detail {

// A product rounded, a value as it is.
template <class Term>
ZOR_INLINE auto rounded_term(Term term) {
  if constexpr (requires { rounded(term); }) {
    return rounded(term);
  } else {
    return term;
  }
}

template <Chain C, class Term>
ZOR_INLINE auto evaluate_chain(const Term& term) {
  auto sum = rounded_term(term(Constant<C.terms[0]>{}));
  unrolled<C.length - 1>([&](auto at)
                             ZOR_INLINED { sum = term(Constant<C.terms[at + 1]>{}) + sum; });
  return sum;
}

}  // namespace detail

// term(Constant<j>{}) gives term j, a value or a product.
template <Order O, class Term>
ZOR_INLINE auto evaluate(const Term& term) {
  static_assert(O.length > 0);
  auto sum = detail::evaluate_chain<O.chains[0]>(term);
  unrolled<O.length - 1>(
      [&](auto at) ZOR_INLINED { sum = sum + detail::evaluate_chain<O.chains[at + 1]>(term); });
  return sum;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
