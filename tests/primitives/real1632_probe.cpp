/*
 * Builds at compile time a table of real codelets from AVX-512's traits, its largest length set by
 * the compiling variant's vector width.
 */
#include "tests/primitives/real1632_probe.h"

#include "primitives/codelets/complex_single.h"
#include "primitives/codelets/filled_tables.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using primitives::ZOR_VARIANT::codelets::fill_real;
using primitives::ZOR_VARIANT::codelets::SingleTraits;
using primitives::ZOR_VARIANT::codelets::Transforms;
// AVX-512's real transforms.
struct Avx512 {
  using Traits = SingleTraits<Variant::v1>;
};

using Probe = Transforms<float, Avx512>;

constexpr primitives::VrxCdlFftTable<float> probe_of() {
  primitives::VrxCdlFftTable<float> table{};
  // The 32 takes registers of four complex values.
  constexpr int orders = simd::vector_bytes >= 32 ? 6 : 5;
  table.real_orders = orders;
  // The order must be a compile-time constant, as 1 << order is a template argument: six orders
  // end at length 32, five at 16.
  unrolled<orders>([&](auto order) { fill_real<Probe, 1 << order>(table, order); });
  return table;
}

}  // namespace

// constinit rejects dynamic initialization, so no static initializer can see the table unfilled.
constinit const primitives::VrxCdlFftTable<float> real_single_probe = probe_of();

}  // namespace zor::test::ZOR_VARIANT
