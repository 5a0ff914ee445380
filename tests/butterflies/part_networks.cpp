#include "tests/butterflies/part_networks.h"
#include "butterflies/coprime.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using namespace butterflies;
using V = simd::Pack<double, 16>;

template <int... Passes>
void run(const double* from, double* to, int sign) {
  constexpr int n = (Passes * ...);
  Rows<V, n> x;
  for (int j = 0; j < n; ++j) x[j] = V::load(from + 2 * j);
  const Rows<V, n> y = sign < 0 ? coprime<FusedAscending, forward, Passes...>(x)
                                : coprime<FusedAscending, backward, Passes...>(x);
  for (int j = 0; j < n; ++j) store(to + 2 * j, y[j]);
}

template <int... Passes>
constexpr Network network(const char* name) {
  return {name, (Passes * ...), run<Passes...>, true};
}

}  // namespace

constinit const PartNetworks part_networks = {{
    network<2, 5, 3>("parts 2 x 5 x 3"),
    network<11, 3>("parts 11 x 3"),
    network<5, 7>("parts 5 x 7"),
    network<4, 9>("parts 4 x 9"),
    network<8, 5>("parts 8 x 5"),
    network<2, 7, 3>("parts 2 x 7 x 3"),
    network<4, 11>("parts 4 x 11"),
    network<5, 9>("parts 5 x 9"),
}};

}  // namespace zor::test::ZOR_VARIANT
