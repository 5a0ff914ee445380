#include "tests/butterflies/part_networks.h"
#include "butterflies/coprime.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using namespace butterflies;
using V = simd::Pack<double, 16>;
using Schedule = WithRoots<FusedAscending, NearestRoots>;

template <int N, class Network>
void run(const double* from, double* to, int sign) {
  Rows<V, N> x;
  for (int j = 0; j < N; ++j) x[j] = V::load(from + 2 * j);
  const Parts<V, N> parts = Network::apply(x);
  const Rows<V, N> y = sign < 0 ? finish_parts<forward>(parts) : finish_parts<backward>(parts);
  for (int j = 0; j < N; ++j) store(to + 2 * j, y[j]);
}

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

}  // namespace zor::test::ZOR_VARIANT
