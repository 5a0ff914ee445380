// Prime lengths by their symmetric pairs.
//
// With a_j = x_j + x_(p-j) and d_j = x_j - x_(p-j), j = 1 ... m = (p - 1) / 2, output k of a
// length-p transform is A_k + sign i B_k and output p - k is A_k - sign i B_k, where the cosine sum
// A_k = x_0 + sum of cos(2 pi jk / p) a_j and the sine sum B_k = sum of sin(2 pi jk / p) d_j are
// real combinations: the same for both directions, for complex and for real data. A_0 = X_0.
#pragma once

#include "butterflies/roots.h"
#include "butterflies/sums.h"

namespace zor::butterflies {

template <int P>
inline constexpr int pair_count = (P - 1) / 2;

// A term of a sum beside the centre and the pairs: the scale times the unscaled centre, not yet
// rounded, for frames that scale the folded sequence.
inline constexpr int scaled_centre = 7;

// Orders of the sums. Each schedule gives, for a length p, the order of X_0 (centre), of the
// cosine sum of output k and of its sine sum; term j of a sine sum is its pair difference j.
namespace schedule {

constexpr Chain ascending(int from, int to, int last = -1) {
  Chain chain;
  for (int j = from; j <= to; ++j) chain.terms[chain.length++] = j;
  if (last >= 0) chain.terms[chain.length++] = last;
  return chain;
}

// The centre, then the pairs from the last down to the first.
constexpr Order from_centre_descending(int p, int /*k*/) {
  Chain chain = {1, {0}};
  for (int j = (p - 1) / 2; j >= 1; --j) chain.terms[chain.length++] = j;
  return order({chain});
}

// The centre, then the pairs by the index of their stored cosine, the highest first.
constexpr Order from_centre_by_cosine(int p, int k) {
  Chain chain = {1, {0}};
  for (int q = (p - 1) / 2; q >= 1; --q) {
    for (int j = 1; j <= (p - 1) / 2; ++j) {
      const int r = j * k % p;
      if ((r <= p / 2 ? r : p - r) == q) chain.terms[chain.length++] = j;
    }
  }
  return order({chain});
}

// The products in ascending order, the centre added last.
constexpr Order products_then_centre(int p, int /*k*/) {
  return order({ascending(1, (p - 1) / 2, 0)});
}

// Pair 2 first, then pair 1 and the rest in ascending order.
constexpr Order second_pair_first(int p, int /*k*/) {
  if (p == 3) return order({chain({1})});
  Chain chain = {2, {2, 1}};
  for (int j = 3; j <= (p - 1) / 2; ++j) chain.terms[chain.length++] = j;
  return order({chain});
}

constexpr Order ascending_sine(int p, int /*k*/) { return order({ascending(1, (p - 1) / 2)}); }

// X_0 as ((a_1 + a_2) + ...) + x_0.
constexpr Order pairs_then_centre(int p) { return order({ascending(1, (p - 1) / 2, 0)}); }

// The cosine sums of length 13 in two chains side by side: one from the rounded product of its
// first pair, one from the centre.
constexpr Order thirteen_in_two_chains(int k) {
  constexpr int first[7][3] = {{},        {5, 3, 1}, {5, 2, 1}, {3, 2, 1},
                               {4, 2, 1}, {4, 2, 1}, {6, 4, 1}};
  constexpr int second[7][3] = {{},        {6, 4, 2}, {4, 3, 6}, {6, 5, 4},
                                {5, 6, 3}, {6, 3, 5}, {5, 3, 2}};
  return order({chain({first[k][0], first[k][1], first[k][2]}),
                chain({0, second[k][0], second[k][1], second[k][2]})});
}

}  // namespace schedule

// The fused schedule of interleaved complex data: cosine chains from the centre, the pairs from
// the last down (or, in the later groups of a prime-factor transform, by their cosine), and a lone
// sine term left unrounded, to be fused into the outputs.
template <bool ByCosine = false>
struct Fused {
  static constexpr Order centre(int p) {
    return p == 13 ? order({chain({6, 5}), chain({4, 3}), chain({1, 2, 0})})
                   : schedule::pairs_then_centre(p);
  }
  static constexpr Order cosine(int p, int k) {
    if (p == 13) return schedule::thirteen_in_two_chains(k);
    return ByCosine ? schedule::from_centre_by_cosine(p, k)
                    : schedule::from_centre_descending(p, k);
  }
  static constexpr Order sine(int p, int k) { return schedule::second_pair_first(p, k); }
  static constexpr bool lone_sine_unrounded = true;
};

// The unfused schedule: every product rounded and summed in ascending order.
struct Unfused {
  static constexpr Order centre(int p) { return schedule::pairs_then_centre(p); }
  static constexpr Order cosine(int p, int k) { return schedule::products_then_centre(p, k); }
  static constexpr Order sine(int p, int k) { return schedule::ascending_sine(p, k); }
  static constexpr bool lone_sine_unrounded = false;
};

// Every product rounded, with the centre met early: X_0 = (x_0 + a_1) + a_2 ... and the cosine
// sums (c_1 a_1 + x_0) + c_2 a_2 ..., the sine sums ascending.
struct CentreEarly {
  static constexpr Order centre(int p) { return order({schedule::ascending(0, (p - 1) / 2)}); }
  static constexpr Order cosine(int p, int /*k*/) {
    Chain chain = {2, {1, 0}};
    for (int j = 2; j <= (p - 1) / 2; ++j) chain.terms[chain.length++] = j;
    return order({chain});
  }
  static constexpr Order sine(int p, int k) { return schedule::ascending_sine(p, k); }
  static constexpr bool lone_sine_unrounded = false;
};

// Every product fused in ascending order: the cosine sums from the centre, the sine sums from
// the rounded product of pair 1; X_0 = x_0 + (a_1 + a_2 + ...).
struct FusedAscending {
  static constexpr Order centre(int p) { return schedule::pairs_then_centre(p); }
  static constexpr Order cosine(int p, int /*k*/) {
    return order({schedule::ascending(0, (p - 1) / 2)});
  }
  static constexpr Order sine(int p, int k) { return schedule::ascending_sine(p, k); }
  static constexpr bool lone_sine_unrounded = false;
};

// Length 13 with each cosine sum in two chains added last, one from the rounded product of pair
// 5 through pairs 3 and 1, one from the centre through pairs 6, 4 and 2; the sine sums from the
// rounded product of pair 2, then 1, 3, 4, 5 and 6; X_0 as ((x_0 + a_6) + (a_4 + a_5)) +
// ((a_3 + a_1) + a_2).
struct ThirteenInTwoChains {
  static constexpr Order centre(int /*p*/) {
    return order({chain({0, 6}), chain({4, 5}), chain({3, 1, 2})});
  }
  static constexpr Order cosine(int /*p*/, int /*k*/) {
    return order({chain({5, 3, 1}), chain({0, 6, 4, 2})});
  }
  static constexpr Order sine(int /*p*/, int /*k*/) { return order({chain({2, 1, 3, 4, 5, 6})}); }
  static constexpr bool lone_sine_unrounded = false;
};

inline namespace ZOR_VARIANT {

template <class V, int P>
struct Folded {
  V centre;
  Rows<V, pair_count<P>> sums;         // a_1 ... a_m at index j - 1
  Rows<V, pair_count<P>> differences;  // d_1 ... d_m
  Factor<V> scale{};                   // where folded with a scale: it, and the unscaled centre
  V unscaled_centre{};
};

template <int P, class V>
ZOR_INLINE Folded<V, P> fold(const Rows<V, P>& x) {
  Folded<V, P> folded{x[0], {}, {}};
  ZOR_UNROLL
  for (int j = 1; j <= pair_count<P>; ++j) {
    folded.sums[j - 1] = x[j] + x[P - j];
    folded.differences[j - 1] = x[j] - x[P - j];
  }
  return folded;
}

// The same with the scale: every pair sum and difference, and the centre, rounded and then
// multiplied by the scale, each product rounded.
template <int P, class V>
ZOR_INLINE Folded<V, P> fold(const Rows<V, P>& x, Factor<V> scale) {
  Folded<V, P> folded = fold<P>(x);
  folded.scale = scale;
  folded.unscaled_centre = folded.centre;
  folded.centre = rounded(scale * folded.centre);
  ZOR_UNROLL
  for (int j = 0; j < pair_count<P>; ++j) {
    folded.sums[j] = rounded(scale * folded.sums[j]);
    folded.differences[j] = rounded(scale * folded.differences[j]);
  }
  return folded;
}

// A schedule that forms each difference as its family's texts do, x_(p-j) - x_j forward and
// x_j - x_(p-j) backward, the other way round for the pairs of bit j of `Schedule::turned_pairs`,
// whose sines then count with the opposite sign; every output is X_k = A_k + i B_k. The values are
// those of `fold`, and the zeros of a sum that cancels take the signs of this orientation.
template <class Schedule>
inline constexpr bool orients_differences = requires { requires Schedule::oriented_differences; };

template <class Schedule>
constexpr bool turned_pair(int j) {
  if constexpr (orients_differences<Schedule>) {
    return (Schedule::turned_pairs >> j & 1u) != 0;
  } else {
    return false;
  }
}

template <class Schedule, Sign S, int P, class V>
ZOR_INLINE Folded<V, P> oriented_fold(const Rows<V, P>& x) {
  Folded<V, P> folded{x[0], {}, {}};
  ZOR_UNROLL
  for (int j = 1; j <= pair_count<P>; ++j) {
    folded.sums[j - 1] = x[j] + x[P - j];
    const bool mirrored_first = (S == forward) != turned_pair<Schedule>(j);
    folded.differences[j - 1] = mirrored_first ? x[P - j] - x[j] : x[j] - x[P - j];
  }
  return folded;
}

template <class V, class Sine, int P>
struct Spectrum {
  Rows<V, pair_count<P> + 1> cosine;   // X_0 at index 0
  Rows<Sine, pair_count<P> + 1> sine;  // index 0 unused
};

// A schedule that sums the negated sines, -sin(2 pi jk / p) d_j in its order: the imaginary part
// of a forward real output directly, with the zero signs of that sum.
template <class Schedule>
inline constexpr bool negates_sines = requires { requires Schedule::negated_sines; };

template <class Schedule>
struct NegatedSines : Schedule {
  static constexpr bool negated_sines = true;
};

// A schedule that turns every pair difference by -i before its sine product, so that its sine sum
// is the sum of sin(2 pi jk / p) (-i d_j) in its order, and takes X_k = A_k + B_k forward and
// X_k = A_k - B_k backward. Its imaginary parts sum the negated products, which gives the zeros of
// those sums, and of the outputs, the signs of that sum; every other bit is that of -i B_k.
template <class Schedule>
inline constexpr bool turns_differences = requires { requires Schedule::turned_differences; };

template <class Schedule>
struct TurnedDifferences : Schedule {
  static constexpr bool turned_differences = true;
};

// A schedule that binds a family's roots, Roots<T, P> in the layout of PrimeRoots, in place of
// PrimeRoots.
template <class Schedule, template <class, int> class Roots>
struct WithRoots : Schedule {
  template <class T, int P>
  using BoundRoots = Roots<T, P>;
};

// A schedule that binds one set of roots, in the layout of PrimeRoots, for its one length.
template <class Schedule, class Roots>
struct WithPrimeRoots : Schedule {
  template <class T, int P>
  using BoundRoots = Roots;
};

// A schedule of split values whose real and imaginary parts may sum in orders of their own:
// centre_of_part(p, part) and cosine_of_part(p, k, part), part 0 the real parts and 1 the
// imaginary ones, in place of centre and cosine; and where it has sine_of_part(p, k, part), the
// sine sums over the real and over the imaginary parts of the differences too.
template <class Schedule>
inline constexpr bool orders_parts = requires { requires Schedule::part_orders; };

template <class Schedule>
inline constexpr bool orders_sine_parts =
    orders_parts<Schedule> && requires { Schedule::sine_of_part(3, 1, 0); };

template <class Schedule, class T, int P>
struct RootsOfSchedule {
  using Type = PrimeRoots<T, P>;
};

template <class Schedule, class T, int P>
  requires requires { typename Schedule::template BoundRoots<T, P>; }
struct RootsOfSchedule<Schedule, T, P> {
  using Type = typename Schedule::template BoundRoots<T, P>;
};

template <class Schedule, class T, int P>
using RootsOf = typename RootsOfSchedule<Schedule, T, P>::Type;

template <class Schedule, int P, class V>
using SineOf = typename std::conditional_t<P == 3 && Schedule::lone_sine_unrounded, ProductOf<V>,
                                           Itself<V>>::Type;

// The cosine and sine sums of a folded sequence, with the roots that the schedule binds.
template <class Schedule, int P, class V>
ZOR_INLINE Spectrum<V, SineOf<Schedule, P, V>, P> symmetric_pairs(const Folded<V, P>& folded) {
  using T = typename V::Scalar;
  using Roots = RootsOf<Schedule, T, P>;
  Spectrum<V, SineOf<Schedule, P, V>, P> spectrum;
  if constexpr (orders_parts<Schedule>) {
    // Each part of each cosine sum in its own order, from the same terms.
    const auto part_of = [&](auto part, auto k) ZOR_INLINED {
      const auto of = [&](const V& value) ZOR_INLINED {
        if constexpr (part == 0) {
          return value.re;
        } else {
          return value.im;
        }
      };
      const auto term = [&](auto j) ZOR_INLINED {
        if constexpr (j == 0) {
          return of(folded.centre);
        } else {
          return cosine_coefficient<T, P, Roots>(j, k) * of(folded.sums[j - 1]);
        }
      };
      if constexpr (k == 0) {
        return evaluate<Schedule::centre_of_part(P, part)>([&](auto j) ZOR_INLINED {
          if constexpr (j == 0) {
            return of(folded.centre);
          } else {
            return of(folded.sums[j - 1]);
          }
        });
      } else {
        return evaluate<Schedule::cosine_of_part(P, k, part)>(term);
      }
    };
    unrolled<pair_count<P> + 1>([&](auto k) ZOR_INLINED {
      spectrum.cosine[k] = {part_of(Constant<0>{}, k), part_of(Constant<1>{}, k)};
    });
  } else {
    spectrum.cosine[0] = evaluate<Schedule::centre(P)>([&](auto j) ZOR_INLINED {
      if constexpr (j == 0) {
        return folded.centre;
      } else if constexpr (j == scaled_centre) {
        return folded.scale * folded.unscaled_centre;
      } else {
        return folded.sums[j - 1];
      }
    });
  }
  unrolled<pair_count<P>>([&](auto at) ZOR_INLINED {
    constexpr int k = at + 1;
    if constexpr (!orders_parts<Schedule>) {
      spectrum.cosine[k] = evaluate<Schedule::cosine(P, k)>([&](auto j) ZOR_INLINED {
        if constexpr (j == 0) {
          return folded.centre;
        } else {
          return cosine_coefficient<T, P, Roots>(j, k) * folded.sums[j - 1];
        }
      });
    }
    const auto sine_term = [&](auto j) ZOR_INLINED {
      const T coefficient = sine_coefficient<T, P, Roots>(j, k);
      const T signed_coefficient =
          negates_sines<Schedule> != turned_pair<Schedule>(int{j}) ? -coefficient : coefficient;
      if constexpr (turns_differences<Schedule>) {
        return signed_coefficient * quarter_turn<forward>(folded.differences[j - 1]);
      } else {
        return signed_coefficient * folded.differences[j - 1];
      }
    };
    if constexpr (P == 3 && Schedule::lone_sine_unrounded) {
      spectrum.sine[k] = sine_term(Constant<1>{});
    } else if constexpr (orders_sine_parts<Schedule>) {
      const auto part_of = [&](auto part) ZOR_INLINED {
        return evaluate<Schedule::sine_of_part(P, k, part)>([&](auto j) ZOR_INLINED {
          const auto product = sine_term(j);
          if constexpr (part == 0) {
            return product.factor * product.value.re;
          } else {
            return product.factor * product.value.im;
          }
        });
      };
      spectrum.sine[k] = {part_of(Constant<0>{}), part_of(Constant<1>{})};
    } else {
      spectrum.sine[k] = evaluate<Schedule::sine(P, k)>(sine_term);
    }
  });
  return spectrum;
}

// The outputs of interleaved complex data: X_k = A_k + sign i B_k, X_(p-k) = A_k - sign i B_k;
// from sine sums of turned differences, X_k = A_k - sign B_k, X_(p-k) = A_k + sign B_k.
template <Sign S, bool TurnedDifferences = false, class V, class Sine, int P>
ZOR_INLINE Rows<V, P> finish(const Spectrum<V, Sine, P>& spectrum) {
  Rows<V, P> x;
  x[0] = spectrum.cosine[0];
  ZOR_UNROLL
  for (int k = 1; k <= pair_count<P>; ++k) {
    if constexpr (TurnedDifferences) {
      const int to = S == forward ? k : P - k;
      x[to] = spectrum.cosine[k] + spectrum.sine[k];
      x[P - to] = spectrum.cosine[k] - spectrum.sine[k];
    } else {
      const Sine turned = quarter_turn<S>(spectrum.sine[k]);
      x[k] = spectrum.cosine[k] + turned;
      x[P - k] = spectrum.cosine[k] - turned;
    }
  }
  return x;
}

// A whole prime-length transform of interleaved complex data.
template <class Schedule, Sign S, class V, std::size_t P>
ZOR_INLINE Rows<V, P> prime(const std::array<V, P>& x) {
  if constexpr (orients_differences<Schedule>) {
    // X_k = A_k + i B_k: forward, B_k sums sin(2 pi jk / p) (x_(p-j) - x_j).
    return finish<backward>(symmetric_pairs<Schedule>(oriented_fold<Schedule, S, int{P}>(x)));
  }
  return finish<S, turns_differences<Schedule>>(symmetric_pairs<Schedule>(fold<int{P}>(x)));
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
