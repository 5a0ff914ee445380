#include "tests/primitives/real1632_probe.h"

#include "primitives/codelets/complex_single.h"
#include "primitives/codelets/real.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using butterflies::Sign;
using primitives::ZOR_VARIANT::codelets::real_transform;
using primitives::ZOR_VARIANT::codelets::SingleTraits;
using primitives::ZOR_VARIANT::codelets::Unscaled;
using Traits = SingleTraits<Variant::v1>;

template <Sign S, int N>
void real(const float* src, float* dst) {
  real_transform<Traits, S, N>(src, dst, Unscaled{});
}

template <Sign S, int N>
void real_scaled(const float* src, float* dst, float scale) {
  real_transform<Traits, S, N>(src, dst, scale);
}

constexpr primitives::VrxCdlFftTable<float> probe_of() {
  using butterflies::backward;
  using butterflies::forward;
  primitives::VrxCdlFftTable<float> table{};
  // The 32 takes registers of four complex values.
  constexpr int orders = simd::vector_bytes >= 32 ? 6 : 5;
  table.real_orders = orders;
  unrolled<orders>([&](auto order) {
    constexpr int n = 1 << order;
    table.real_fwd_scaled[order] = real_scaled<forward, n>;
    table.real_fwd[order] = real<forward, n>;
    table.real_bwd_scaled[order] = real_scaled<backward, n>;
    table.real_bwd[order] = real<backward, n>;
  });
  return table;
}

}  // namespace

constinit const primitives::VrxCdlFftTable<float> real_single_probe = probe_of();

}  // namespace zor::test::ZOR_VARIANT
