/*
 * Builds at compile time, for float and for double, a table of first-stage kernels indexed by
 * direction and radix, instantiated at the compiled variant's own vector width.
 */
#include "tests/primitives/extended_first_probe.h"

#include <utility>

#include "primitives/stages/extended_first.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using simd::Pack;

template <class T, int... R>
constexpr ExtendedFirstProbe<T> probe_of(std::integer_sequence<int, R...>) {
  // Two lanes make one complex value, so 8 lanes count as 4; the empty braces null every kernel
  // pointer.
  ExtendedFirstProbe<T> probe{Pack<T>::lanes / 2, {}};
  const auto install = [&]<int Radix>(std::integral_constant<int, Radix>) {
    // A radix that fails this never instantiates first_stage and keeps its null entries, which
    // callers must test for.
    if constexpr (butterflies::has_fused_network<Radix> && butterflies::has_fused_factors<T>) {
      using primitives::ZOR_VARIANT::extended::first_stage;
      probe.first[0][Radix] = first_stage<Pack<T>, Radix, butterflies::forward>;
      probe.first[1][Radix] = first_stage<Pack<T>, Radix, butterflies::backward>;
    }
  };
  (install(std::integral_constant<int, R>{}), ...);
  return probe;
}

// The sequence starts at 0, so a radix is its own index.
template <class T>
constexpr ExtendedFirstProbe<T> probe_of_all =
    probe_of<T>(std::make_integer_sequence<int, primitives::vrx_own_radices>{});

}  // namespace

template <>
constinit const ExtendedFirstProbe<float> extended_first_probe_by_precision<float>::value =
    probe_of_all<float>;
template <>
constinit const ExtendedFirstProbe<double> extended_first_probe_by_precision<double>::value =
    probe_of_all<double>;

}  // namespace zor::test::ZOR_VARIANT
