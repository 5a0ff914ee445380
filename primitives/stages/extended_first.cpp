// The AVX-512 first stages of their own networks, at the full width of its vectors.
#include "primitives/stages/extended_first.h"

#include <utility>

#include "primitives/stages/stages.h"

namespace zor::primitives::ZOR_VARIANT {

namespace {

// Folds install over the indices in R, so the whole table of function pointers is built at compile
// time.
template <class T, int... R>
constexpr VrxInterleavedFirst<T> stages_of(std::integer_sequence<int, R...>) {
  // Value-initialised so that a slot which install skips stays null, the mark that the variant's
  // own first stage serves.
  VrxInterleavedFirst<T> stages{};
  constexpr butterflies::Sign sign[2] = {butterflies::forward, butterflies::backward};
  const auto install = [&]<int Radix>(std::integral_constant<int, Radix>) {
    // The condition is tested at compile time, so first_stage is instantiated only for radices and
    // scalar types with a fused network.
    if constexpr (butterflies::has_fused_network<Radix> && butterflies::has_fused_factors<T>) {
      stages.first[0][Radix] = extended::first_stage<simd::Pack<T>, Radix, sign[0]>;
      stages.first[1][Radix] = extended::first_stage<simd::Pack<T>, Radix, sign[1]>;
    }
  };
  (install(std::integral_constant<int, R>{}), ...);
  return stages;
}

template <class T>
constexpr VrxInterleavedFirst<T> stages_of_all =
    stages_of<T>(std::make_integer_sequence<int, vrx_own_radices>{});

}  // namespace

// With constinit the table is filled before any dynamic initialisation, so start-up code can
// already read it.
template <>
constinit const VrxInterleavedFirst<float> interleaved_first_stages_by_precision<float>::value =
    stages_of_all<float>;
template <>
constinit const VrxInterleavedFirst<double> interleaved_first_stages_by_precision<double>::value =
    stages_of_all<double>;

}  // namespace zor::primitives::ZOR_VARIANT
