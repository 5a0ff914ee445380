/*
 * Runs networks that compute direction-free parts first and turn them into outputs in a separate
 * last step. Each adapter's apply returns the parts, and run finishes them for the sign asked for.
 * For prime-factor steps there is a second route, in which a callback receives the parts in pairs
 * and gathers them into the same layout. The plain and the paired route end in the same finish, so
 * their outputs can be compared bit for bit. Two tables at the end publish the networks.
 */
#include "tests/butterflies/part_networks.h"

#include <limits>

#include "butterflies/coprime.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using namespace butterflies;
using V = simd::Pack<double, 16>;
using Schedule = WithRoots<FusedAscending, NearestRoots>;

// Network::apply sees no sign, so both directions start from the same parts and differ only in
// finish_parts. Input is read in full before any output is written.
template <int N, class Network>
void run(const double* from, double* to, int sign) {
  Rows<V, N> x;
  for (int j = 0; j < N; ++j) x[j] = V::load(from + 2 * j);
  const Parts<V, N> parts = Network::apply(x);
  const Rows<V, N> y = sign < 0 ? finish_parts<forward>(parts) : finish_parts<backward>(parts);
  for (int j = 0; j < N; ++j) store(to + 2 * j, y[j]);
}

// The product of Passes must be N; coprime_network derives the length from the passes to keep it
// so.
template <int... Passes>
struct Coprime {
  template <std::size_t N>
  static Parts<V, N> apply(const Rows<V, N>& x) {
    return coprime_parts<Schedule, Passes...>(x);
  }
};

template <SevenOfSums Sums>
struct ThirtyFive {
  static Parts<V, 35> apply(const Rows<V, 35>& x) { return thirty_five_parts<Schedule, Sums>(x); }
};

struct ThirtyTwo {
  static Parts<V, 32> apply(const Rows<V, 32>& x) { return thirty_two_parts(x); }
};

// The A-point transforms, then the B-point ones, with every transform two to a wide vector.
template <int A, int B>
struct EveryPaired {
  // One generic step serves the A-point and the B-point transforms, since factor_parts gets the
  // length and the vector width from the type of values. The first argument isn't used.
  static constexpr auto step = [](auto, const auto& values)
                                   ZOR_INLINED { return factor_parts<Schedule>(values); };

  static Parts<V, A * B> apply(const Rows<V, A * B>& x) {
    return prime_factor_parts<A, B, Lanes::every>(x, step, step);
  }

  // The parts as the frame takes them: (C_k, C_(k+1)) and (S_k, S_(k+1)) for parts k, k + 1,
  // n - k and n - k - 1, one vector each for k and n - k, or the real part k.
  static Parts<V, A * B> apply_paired(const Rows<V, A * B>& x) {
    // Below 32 bytes no vector holds two complex doubles, so there are no pairs to hand over and
    // the plain form stands in.
    if constexpr (simd::vector_bytes < 32) {
      return apply(x);
    } else {
      constexpr int n = A * B;
      const V missing = V::broadcast(std::numeric_limits<double>::quiet_NaN());
      Parts<V, n> parts;
      // Counts how often each part arrives. Every part starts as NaN, so one that never arrives
      // stays NaN and spoils the outputs built from it.
      int handed[n] = {};
      for (int k = 0; k < n; ++k) parts[k] = missing;
      const auto put = [&](int k, const V& value) {
        // Only the first arrival keeps its value; a second or later one puts NaN back, so a part
        // handed over twice can't pass as correct.
        parts[k] = ++handed[k] == 1 ? value : missing;
      };
      prime_factor_paired_parts<A, B>(
          x, step, step, [&](auto k, const auto& cosine, const auto&... sine) {
            // A part handed over without a sine is real and has no partner at n - k.
            if constexpr (sizeof...(sine) == 0) {
              put(k, cosine);
            } else if constexpr (std::remove_cvref_t<decltype(cosine)>::lanes == 2 * V::lanes) {
              // The pack can't be indexed directly, so it is copied to an array to reach its first
              // vector.
              const std::remove_cvref_t<decltype(cosine)> sines[] = {sine...};
              // With n = 24 and k = 1, the low halves go to parts 1 and 23 and the high halves to
              // 2 and 22.
              put(k, simd::low_half(cosine));
              put(k + 1, simd::high_half(cosine));
              put(n - k, simd::low_half(sines[0]));
              put(n - k - 1, simd::high_half(sines[0]));
            } else {
              put(k, cosine);
              (put(n - k, sine), ...);
            }
          });
      return parts;
    }
  }
};

// Offers apply_paired under the name apply, which is what run calls.
template <int A, int B>
struct Paired {
  template <std::size_t N>
  static Parts<V, N> apply(const Rows<V, N>& x) {
    return EveryPaired<A, B>::apply_paired(x);
  }
};

template <int A, int B>
constexpr Network paired_network(const char* name) {
  return {name, A * B, run<A * B, Paired<A, B>>, true};
}

template <int A, int B>
constexpr Network plain_network(const char* name) {
  return {name, A * B, run<A * B, EveryPaired<A, B>>, true};
}

// The length is the product of the passes: 2, 5 and 3 give 30.
template <int... Passes>
constexpr Network coprime_network(const char* name) {
  constexpr int n = (Passes * ...);
  return {name, n, run<n, Coprime<Passes...>>, true};
}

}  // namespace

constinit const PartNetworks part_networks = {{
    coprime_network<2, 5, 3>("parts 2 x 5 x 3"),
    coprime_network<11, 3>("parts 11 x 3"),
    coprime_network<5, 7>("parts 5 x 7"),
    {"parts 5 by quarters x 7, sums by rader over squares", 35,
     run<35, ThirtyFive<SevenOfSums::by_squares>>, true},
    {"parts 5 by quarters x 7, sums by turned rader", 35, run<35, ThirtyFive<SevenOfSums::turned>>,
     true},
    coprime_network<4, 9>("parts 4 x 9"),
    coprime_network<8, 5>("parts 8 x 5"),
    coprime_network<2, 7, 3>("parts 2 x 7 x 3"),
    coprime_network<4, 11>("parts 4 x 11"),
    coprime_network<5, 9>("parts 5 x 9"),
    {"parts 8 by columns x 4", 32, run<32, ThirtyTwo>, true},
}};

// The count is 0 where vectors are narrower than 32 bytes, though both lists are filled anyway.
// Entry i of the two lists must be the same A x B, because the test compares them by index.
constinit const PairedSteps paired_steps = {
    simd::vector_bytes >= 32 ? paired_step_count : 0,
    {paired_network<8, 3>("8 x 3"), paired_network<3, 8>("3 x 8"), paired_network<4, 9>("4 x 9"),
     paired_network<9, 4>("9 x 4"), paired_network<5, 7>("5 x 7"), paired_network<7, 2>("7 x 2")},
    {plain_network<8, 3>("8 x 3"), plain_network<3, 8>("3 x 8"), plain_network<4, 9>("4 x 9"),
     plain_network<9, 4>("9 x 4"), plain_network<5, 7>("5 x 7"), plain_network<7, 2>("7 x 2")},
};

}  // namespace zor::test::ZOR_VARIANT
