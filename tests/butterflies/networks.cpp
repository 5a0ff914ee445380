/*
 * Puts butterfly networks of many kinds behind one plain function signature, so that a test can
 * walk a single table and run them all alike. Small adapter structs give each kernel family the
 * same static apply<S, N>. The function template run loads the input, picks the direction, calls
 * the adapter and stores the result. The table networks then ties a name and a length to one
 * instantiation of run, with a flag for whether the two directions must mirror each other exactly.
 * Nothing here keeps state between calls.
 */
#include "tests/butterflies/networks.h"

#include "butterflies/coprime_crossed.h"
#include "butterflies/four_by_sixteen.h"
#include "butterflies/power_of_two.h"
#include "butterflies/prime_factor.h"
#include "butterflies/seven_by_seven.h"
#include "butterflies/symmetric_pairs.h"
#include "butterflies/twenty_five_by_two.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using namespace butterflies;
using V = simd::Pack<double, 16>;

// Network must offer apply<S, N> for both directions. Both from and to hold 2N doubles, with value
// j at offset 2j as real then imaginary part. All N values are loaded before the first store, so
// from and to may be the same array.
template <int N, class Network>
void run(const double* from, double* to, int sign) {
  Rows<V, N> x;
  for (int j = 0; j < N; ++j) x[j] = V::load(from + 2 * j);
  // The sign is known only at run time but the kernels take it as a template argument, so both
  // directions are instantiated and one is chosen here. Any sign that is not negative, zero
  // included, runs backward.
  const Rows<V, N> y =
      sign < 0 ? Network::template apply<forward, N>(x) : Network::template apply<backward, N>(x);
  for (int j = 0; j < N; ++j) store(to + 2 * j, y[j]);
}

// The length comes from the call in run, so one Schedule serves all the prime lengths.
template <class Schedule>
struct Prime {
  template <Sign S, int P>
  static Rows<V, P> apply(const Rows<V, P>& x) {
    return prime<Schedule, S>(x);
  }
};

// P is both the stored length and the length run is instantiated for, so the two can't drift
// apart. Every network made here promises the exact mirror between directions.
template <class Schedule, int P>
constexpr Network prime_network(const char* name) {
  return {name, P, run<P, Prime<Schedule>>, true};
}

// Pairs or a 3-point step after the prime, the later groups by their cosine.
template <int A, int B, class Schedule, class Later>
struct PrimeFactor {
  // N has to equal A times B. Length 15 as 5 x 3, for example, has groups of 5 points and columns
  // of 3.
  template <Sign S, int N>
  static Rows<V, N> apply(const Rows<V, N>& x) {
    return prime_factor<A, B>(
        x,
        [](auto g, const Rows<V, A>& group) {
          // The group number g carries its value in its type, which lets the schedule be chosen at
          // compile time. Group 0 takes Schedule and the others take Later. In 5 x 2 that means
          // one group by Fused<> and one by Fused<true>.
          if constexpr (g == 0) {
            return prime<Schedule, S>(group);
          } else {
            return prime<Later, S>(group);
          }
        },
        [](const Rows<V, B>& column) {
          if constexpr (B == 2) {
            // A two-point transform is a sum and a difference, the same in both directions, so S
            // isn't passed. The four-point one turns a term by i or -i and does need it.
            return two_point(column[0], column[1]);
          } else if constexpr (B == 4) {
            return four_point<S>(column[0], column[1], column[2], column[3]);
          } else {
            // The columns that come here, such as those of 5 x 3, use Schedule and not Later,
            // whatever the groups used.
            return prime<Schedule, S>(column);
          }
        });
  }
};

struct NineByThrees {
  // N is there only because run calls apply<S, N>; the row types fix the length at nine.
  template <Sign S, int N>
  static Rows<V, 9> apply(const Rows<V, 9>& x) {
    const auto three = [](const Rows<V, 3>& row) { return prime<Fused<>, S>(row); };
    return cooley_tukey<3, 3>(
        x, three,
        [](int j, int k, V z) {
          // The twiddle for row j and column k is the ninth root to the power j * k. With both
          // indices at most 2 the largest exponent is 2 * 2 = 4, so the cosine and sine tables are
          // read no further than entry 4.
          const int e = j * k;
          return twiddle<TwiddleOrder::cosine_fused, S>(z, NinthRoots<double>::cosine[e],
                                                        NinthRoots<double>::sine[e]);
        },
        three);
  }
};

// Compares the two orders of a twiddle's operations. Every N other than 8 falls to the
// sixteen-point kernel, so 8 and 16 are the lengths that fit.
template <TwiddleOrder O>
struct Twiddled {
  template <Sign S, int N>
  static Rows<V, N> apply(const Rows<V, N>& x) {
    if constexpr (N == 8) {
      return eight_point_twiddled<O, S>(x, Unscaled{});
    } else {
      return sixteen_point_twiddled<O, S>(x, Unscaled{});
    }
  }
};

// Each HalfRootForm gets its own row in the table, all for the same eight-point transform.
template <HalfRootForm F>
struct HalfRoot {
  template <Sign S, int N>
  static Rows<V, 8> apply(const Rows<V, 8>& x) {
    return eight_point_half_root<F, S>(x, Unscaled{});
  }
};

struct RotatedPairs {
  template <Sign S, int N>
  static Rows<V, 16> apply(const Rows<V, 16>& x) {
    return sixteen_point_rotated_pairs<S>(x, Unscaled{});
  }
};

// These kernels take no scaling argument, unlike those of the adapters above that pass Unscaled{}.
struct RealCoefficients {
  template <Sign S, int N>
  static Rows<V, N> apply(const Rows<V, N>& x) {
    if constexpr (N == 8) {
      return eight_point_real_coefficients<S>(x);
    } else {
      return sixteen_point_real_coefficients<S>(x);
    }
  }
};

struct RowsOfEight {
  template <Sign S, int N>
  static Rows<V, N> apply(const Rows<V, N>& x) {
    return thirty_two_point_by_rows_of_eight<TwiddleOrder::cosine_fused, S>(x);
  }
};

// The constants of the families that store them off the nearest value: cos(2 pi / 5) and
// cos(4 pi / 9) one unit low, |cos(18 pi / 25)| one low and sin(4 pi / 25) one high, sin(pi / 16)
// and sin(3 pi / 32) one low.
constexpr RootOverride stored[] = {
    {root_of_unity(1, 5).cosine, 0.3090169943749474},
    {root_of_unity(2, 9).cosine, 0.17364817766693033},
    {root_of_unity(9, 25).cosine, 0.6374239897486896},
    {root_of_unity(17, 100).cosine, 0.4817536741017153},
    {root_of_unity(7, 32).cosine, 0.19509032201612825},
    {root_of_unity(13, 64).cosine, 0.29028467725446233},
};
using Family = StoredRoots<stored>;

// A composite whose parts are crossed, finished to its outputs.
template <auto Parts>
struct Crossed {
  // Parts is called without a direction; S enters only in finish_parts. Forward and backward thus
  // share all the arithmetic up to the last step, on which the exact mirror between their outputs
  // rests.
  template <Sign S, int N>
  static Rows<V, N> apply(const Rows<V, N>& x) {
    return finish_parts<S>(Parts(x));
  }
};

}  // namespace

// The rows must number network_count, now 39. One row too many doesn't compile, but one too few
// leaves a last entry with null name and transform, which a loop over the list would call. The
// flag is true for the prime, prime-factor and parts networks and false for the rest, so a new row
// needs the value its kernel really keeps.
constinit const Networks networks = {{
    prime_network<Fused<>, 3>("fused 3"),
    prime_network<Fused<>, 5>("fused 5"),
    prime_network<Fused<>, 7>("fused 7"),
    prime_network<Fused<>, 11>("fused 11"),
    prime_network<Fused<>, 13>("fused 13"),
    prime_network<Fused<true>, 5>("fused by cosine 5"),
    prime_network<Fused<true>, 7>("fused by cosine 7"),
    prime_network<Unfused, 3>("unfused 3"),
    prime_network<Unfused, 5>("unfused 5"),
    prime_network<Unfused, 7>("unfused 7"),
    prime_network<Unfused, 11>("unfused 11"),
    prime_network<Unfused, 13>("unfused 13"),
    {"prime factor 3 x 2", 6, run<6, PrimeFactor<3, 2, Fused<>, Fused<>>>, true},
    {"prime factor 5 x 2", 10, run<10, PrimeFactor<5, 2, Fused<>, Fused<true>>>, true},
    {"prime factor 7 x 2", 14, run<14, PrimeFactor<7, 2, Unfused, Unfused>>, true},
    {"prime factor 3 x 4", 12, run<12, PrimeFactor<3, 4, Unfused, Unfused>>, true},
    {"prime factor 5 x 3", 15, run<15, PrimeFactor<5, 3, Fused<>, Fused<true>>>, true},
    {"cooley-tukey 3 x 3", 9, run<9, NineByThrees>, false},
    {"twiddled 8, cosine fused", 8, run<8, Twiddled<TwiddleOrder::cosine_fused>>, false},
    {"twiddled 8, sine fused", 8, run<8, Twiddled<TwiddleOrder::sine_fused>>, false},
    {"twiddled 16, cosine fused", 16, run<16, Twiddled<TwiddleOrder::cosine_fused>>, false},
    {"twiddled 16, sine fused", 16, run<16, Twiddled<TwiddleOrder::sine_fused>>, false},
    {"half root 8, fused into both", 8, run<8, HalfRoot<HalfRootForm::fused_into_both>>, false},
    {"half root 8, fused into p and -q", 8,
     run<8, HalfRoot<HalfRootForm::fused_into_p_and_minus_q>>, false},
    {"half root 8, by 1 - i", 8, run<8, HalfRoot<HalfRootForm::by_one_minus_i>>, false},
    {"half root 8, rounded then fused", 8, run<8, HalfRoot<HalfRootForm::rounded_then_fused>>,
     false},
    {"half root 8, turned sums", 8, run<8, HalfRoot<HalfRootForm::turned_sums>>, false},
    {"half root 8, rotated together", 8, run<8, HalfRoot<HalfRootForm::rotated_together>>, false},
    {"rotated pairs 16", 16, run<16, RotatedPairs>, false},
    {"real coefficients 8", 8, run<8, RealCoefficients>, false},
    {"real coefficients 16", 16, run<16, RealCoefficients>, false},
    {"rows of eight 32", 32, run<32, RowsOfEight>, false},
    {"crossed parts 16 x 3", 48, run<48, Crossed<sixteen_by_three_parts<Family, V>>>, true},
    {"crossed parts 7 x 8", 56, run<56, Crossed<seven_by_eight_parts<Family, V>>>, true},
    {"crossed parts (3 x 5) x 4", 60, run<60, Crossed<fifteen_by_four_parts<Family, V>>>, true},
    {"crossed parts 7 x 9", 63, run<63, Crossed<seven_by_nine_parts<Family, V>>>, true},
    {"turned parts 7 x 7", 49, run<49, Crossed<seven_by_seven_parts<Family, V>>>, true},
    {"turned parts (5 x 5) x 2", 50, run<50, Crossed<twenty_five_by_two_parts<Family, false, V>>>,
     true},
    {"turned parts 4 x (4 x 4)", 64, run<64, Crossed<four_by_sixteen_parts<Family, V>>>, true},
}};

}  // namespace zor::test::ZOR_VARIANT
