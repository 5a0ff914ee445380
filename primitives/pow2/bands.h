// Which power-of-two orders each variant's records carry tables for, and the largest order of
// each kind that it takes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "service/variant.h"

namespace zor::primitives {

// Up to `small_complex` a complex or split record carries no tables; a real record carries none
// up to `small_real` and the real tables alone up to `real_only`, its half-length transform then
// needing none. Above, the in-cache tables up to the variant's in-cache limit, then the large
// orders' (fft_spec.h).
struct VrxPow2Bands {
  std::int32_t small_complex;
  std::int32_t small_real;
  std::int32_t real_only;
  std::int32_t limit_complex;  // of complex and split records
  std::int32_t limit_real;
};

constexpr VrxPow2Bands vrx_pow2_bands(Variant variant, bool single) {
  switch (variant) {
    case Variant::v1: return single ? VrxPow2Bands{7, 5, 8, 27, 27} : VrxPow2Bands{6, 4, 7, 26, 26};
    case Variant::v2:
    case Variant::v3: return single ? VrxPow2Bands{6, 4, 7, 28, 29} : VrxPow2Bands{6, 4, 7, 27, 28};
    default: return single ? VrxPow2Bands{5, 4, 6, 28, 29} : VrxPow2Bands{5, 5, 6, 27, 28};
  }
}

// The most orders that any variant's records of a precision leave without tables, for the
// static tables that serve them.
constexpr VrxPow2Bands vrx_pow2_widest_bands(bool single) {
  VrxPow2Bands widest{};
  for (const Variant variant :
       {Variant::v1, Variant::v2, Variant::v3, Variant::v4, Variant::v5, Variant::v6}) {
    const VrxPow2Bands bands = vrx_pow2_bands(variant, single);
    widest.small_complex = std::max(widest.small_complex, bands.small_complex);
    widest.small_real = std::max(widest.small_real, bands.small_real);
    widest.real_only = std::max(widest.real_only, bands.real_only);
  }
  return widest;
}

}  // namespace zor::primitives
