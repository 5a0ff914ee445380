// The networks of the batched passes of the variants that do not fuse: every product rounded before
// it is added, real factors only, and i applied once per output pair, as +i on the value it turns.
//
// Where a network shares its shape with one of batched.h, it is that network with this family's
// factors or its order of sums; the others are written here in the family's own order. A sum is
// evaluated as written, innermost parentheses first. Written for both directions: `Sign` picks the
// orientation of the differences and the sides of the pairs where the two differ.
#pragma once

#include "butterflies/batched.h"
#include "butterflies/unfused_factors.h"
#include "butterflies/unfused_powers_of_two.h"
#include "butterflies/unfused_small.h"
#include "butterflies/unfused_twenty_five.h"
#include "butterflies/unfused_twenty_seven.h"

namespace zor::butterflies {

// Where the family's networks differ by precision: the 7s of 14, whose sums single precision
// takes with the pairs 2 and 3 the other way round.
template <class T>
struct UnfusedForms {
  using FourteenSums = UnfusedFourteenSums;
  using FourteenDifferences = UnfusedFourteenDifferences;
  static constexpr bool sixteen_by_halves(Sign, bool /*twiddled*/) { return false; }
  static constexpr bool sixteen_by_classes = false;
  static constexpr bool thirty_two_by_quads(Sign) { return false; }
  static constexpr bool twenty_five_by_parts = false;
  static constexpr bool twiddled_thirty_two_by_real_parts = false;
  static constexpr bool backward_sixty_four_by_columns = false;
  static constexpr bool twenty_seven_by_triads = false;
  static constexpr bool eighteen_plus_i(BatchedPass) { return false; }
  // The split radix of 32 and 64 turns the conjugate rotation's sine part and the 8-point steps'
  // 45-degree sine parts.
  template <Sign>
  using SplitRadixRotations = SineRotationsOf<true, true>;
};

// Single precision's 16 splits by halves in frequency, but for the forward first pass.
template <>
struct UnfusedForms<float> {
  using FourteenSums = UnfusedBySigns<0b1100>;
  using FourteenDifferences = UnfusedBySigns<>;
  static constexpr bool sixteen_by_halves(Sign s, bool twiddled) {
    return twiddled || s == backward;
  }
  // Its forward first pass takes the differences of classes 2 and 3 the other way round.
  static constexpr bool sixteen_by_classes = true;
  // And its forward first pass of 32 in frequency by 4-point blocks.
  static constexpr bool thirty_two_by_quads(Sign s) { return s == forward; }
  // And its 25 crosses the 5-point transforms of the twiddles' real parts.
  static constexpr bool twenty_five_by_parts = true;
  // And its twiddled 32 keeps the 4-point outputs 1 and 3 as real parts throughout.
  static constexpr bool twiddled_thirty_two_by_real_parts = true;
  // And its backward 64 goes by radix-8 columns.
  static constexpr bool backward_sixty_four_by_columns = true;
  // And its 27 goes by triads and output triples.
  static constexpr bool twenty_seven_by_triads = true;
  // And its first 18 holds every rotated value of its 9s as P + i Q.
  static constexpr bool eighteen_plus_i(BatchedPass p) { return p == BatchedPass::first; }
  // And its forward split radix of 64 turns only the conjugate rotation's sine part.
  template <Sign S>
  using SplitRadixRotations = SineRotationsOf<S == forward, false>;
};

inline namespace ZOR_VARIANT {

// The network of a batched pass of the family: the twiddled passes run the first pass's network
// on their products, and 4 and 5, which have no first pass, networks of their own.
template <int N, Sign S, BatchedPass P, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, N> unfused_batched_network(const Rows<V, N>& x) {
  if constexpr (N == 4) return four_point<S>(x[0], x[1], x[2], x[3]);
  if constexpr (N == 5) return unfused_five<S, true, V, C>(x);
  if constexpr (N == 6) return unfused_six<S, V, C>(x);
  if constexpr (N == 7) return unfused_prime<UnfusedBySigns<>, S>(x);
  if constexpr (N == 8) return unfused_eight<S, V, C>(x);
  if constexpr (N == 9) return unfused_nine<S, V, C>(x);
  if constexpr (N == 10) {
    const auto five = [](const Rows<V, 5>& z)
                          ZOR_INLINED { return unfused_five<S, false, V, C>(z); };
    return two_by_odd<5>(x, five, five);
  }
  if constexpr (N == 11) return unfused_prime<UnfusedBySigns<>, S>(x);
  if constexpr (N == 12) return unfused_twelve<S, V, C>(x);
  if constexpr (N == 13) return unfused_thirteen<S, V, C>(x);
  if constexpr (N == 14) {
    return two_by_odd<7>(
        x,
        [](const Rows<V, 7>& z) ZOR_INLINED {
          return unfused_prime<typename UnfusedForms<typename V::Scalar>::FourteenSums, S>(z);
        },
        [](const Rows<V, 7>& z) ZOR_INLINED {
          return unfused_prime<typename UnfusedForms<typename V::Scalar>::FourteenDifferences, S>(
              z);
        });
  }
  if constexpr (N == 15) return unfused_fifteen<S, V, C>(x);
  if constexpr (N == 16) {
    if constexpr (UnfusedForms<typename V::Scalar>::sixteen_by_halves(S,
                                                                      P == BatchedPass::twiddled)) {
      constexpr bool twiddled = P == BatchedPass::twiddled;
      return unfused_sixteen_by_halves<S, twiddled, V, C>(x);
    } else if constexpr (UnfusedForms<typename V::Scalar>::sixteen_by_classes) {
      return unfused_sixteen_by_classes<V, C>(x);
    } else {
      return unfused_sixteen<S, V, C>(x);
    }
  }
  if constexpr (N == 18) {
    constexpr bool plus_i = UnfusedForms<typename V::Scalar>::eighteen_plus_i(P);
    return unfused_eighteen<S, plus_i, V, C>(x);
  }
  if constexpr (N == 22) {
    // The sums' differences of the pairs 3, 4 and 5 are formed the other way round.
    return two_by_odd<11>(
        x,
        [](const Rows<V, 11>& z)
            ZOR_INLINED { return unfused_prime<UnfusedBySigns<0b111000>, S>(z); },
        [](const Rows<V, 11>& z) ZOR_INLINED { return unfused_prime<UnfusedBySigns<>, S>(z); });
  }
  // 25 runs from its source (unfused_batched_network_to).
  if constexpr (N == 27) {
    if constexpr (UnfusedForms<typename V::Scalar>::twenty_seven_by_triads) {
      return unfused_twenty_seven_by_triads<S, V, C>(x);
    } else {
      return unfused_twenty_seven<S, V, C>(x);
    }
  }
}

// The first passes of 32 and 64 run the conjugate-pair split radix with rounded rotations by the
// sine and cosine; the twiddled pass of 32 runs 4 x 8.
template <int N, Sign S, BatchedPass P, class T>
inline constexpr bool unfused_split_radix =
    ((N == 64 && !(S == backward && UnfusedForms<T>::backward_sixty_four_by_columns)) ||
     (N == 32 && !UnfusedForms<T>::thirty_two_by_quads(S))) &&
    P == BatchedPass::first;

// The same network from a source of rows, output k handed to store(k, y_k): the split radix and
// the 25s read each row where they first need it and hand each output on as it forms, every other
// network reads all its rows first. Every row is read before the first output.
template <int N, Sign S, BatchedPass P, class X, class Store, class V = RowOf<X>>
ZOR_INLINE void unfused_batched_network_to(const X& source, Store&& store) {
  if constexpr (unfused_split_radix<N, S, P, typename V::Scalar>) {
    conjugate_pair_split_radix_to<
        N, S, X, V, UnfusedOctantRoots<typename V::Scalar>,
        typename UnfusedForms<typename V::Scalar>::template SplitRadixRotations<S>>(source, store);
  } else if constexpr (N == 25 && UnfusedForms<typename V::Scalar>::twenty_five_by_parts) {
    unfused_twenty_five_by_parts_to<S, V>(source, store);
  } else if constexpr (N == 25) {
    unfused_twenty_five_to<S, V>(source, store);
  } else {
    Rows<V, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) x[j] = source[j];
    Rows<V, N> y;
    if constexpr (N == 64) {
      y = unfused_sixty_four_backward_by_columns(x);
    } else if constexpr (N == 32 && P == BatchedPass::first) {
      y = unfused_thirty_two_by_quads(x);
    } else if constexpr (N == 32 &&
                         UnfusedForms<typename V::Scalar>::twiddled_thirty_two_by_real_parts) {
      y = unfused_thirty_two_by_real_parts<S>(x);
    } else if constexpr (N == 32) {
      y = unfused_thirty_two_by_fours<S>(x);
    } else {
      y = unfused_batched_network<N, S, P, V>(x);
    }
    ZOR_UNROLL
    for (int k = 0; k < N; ++k) store(k, y[k]);
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
