/*
 * Wraps the 16-point double transforms, instantiated with the v1 traits, in plain functions for
 * both directions, scaled and unscaled, and stores their addresses in one constant table per
 * variant.
 */
#include "tests/primitives/sixteen_probe.h"

#include "primitives/codelets/complex.h"
#include "primitives/codelets/split.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using butterflies::Sign;
using primitives::ZOR_VARIANT::ComplexTraits;
using primitives::ZOR_VARIANT::codelets::complex_transform;
using primitives::ZOR_VARIANT::codelets::split_transform;
using primitives::ZOR_VARIANT::codelets::Unscaled;

using Traits = ComplexTraits<Variant::v1>;

// An empty pack gives the unscaled signature and hands Unscaled to the transform; a pack of one
// double gives the signature with a trailing scale.
template <Sign S, class... Scale>
void complex(const double* src, double* dst, Scale... scale) {
  if constexpr (sizeof...(scale) == 0) {
    complex_transform<Traits, S, 16>(src, dst, Unscaled{});
  } else {
    complex_transform<Traits, S, 16>(src, dst, scale...);
  }
}

template <Sign S, class... Scale>
void split(const double* src_re, const double* src_im, double* dst_re, double* dst_im,
           Scale... scale) {
  if constexpr (sizeof...(scale) == 0) {
    split_transform<Traits, S, 16>(src_re, src_im, dst_re, dst_im, Unscaled{});
  } else {
    split_transform<Traits, S, 16>(src_re, src_im, dst_re, dst_im, scale...);
  }
}

constexpr primitives::VrxCdlFftTable<double> probe_of() {
  using butterflies::backward;
  using butterflies::forward;
  primitives::VrxCdlFftTable<double> table{};
  // Five counts rows 0 to 4; only row 4, for 2^4 = 16 points, is filled below, so a caller must
  // not run the others.
  table.complex_orders = table.split_orders = 5;
  table.complex_fwd_scaled[4] = complex<forward, double>;
  table.complex_fwd[4] = complex<forward>;
  table.complex_bwd_scaled[4] = complex<backward, double>;
  table.complex_bwd[4] = complex<backward>;
  table.split_fwd_scaled[4] = split<forward, double>;
  table.split_fwd[4] = split<forward>;
  table.split_bwd_scaled[4] = split<backward, double>;
  table.split_bwd[4] = split<backward>;
  return table;
}

}  // namespace

// Built at compile time, so it is ready before any dynamic initialiser reads it.
constinit const primitives::VrxCdlFftTable<double> avx512_double_probe = probe_of();

}  // namespace zor::test::ZOR_VARIANT
