#include "tests/primitives/double_probe.h"

#include <type_traits>

#include "primitives/codelets/filled_tables.h"
#include "primitives/codelets/split.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using primitives::ZOR_VARIANT::ComplexTraits;
using primitives::ZOR_VARIANT::codelets::DoubleMembers;
using primitives::ZOR_VARIANT::codelets::fill_complex;
using primitives::ZOR_VARIANT::codelets::fill_split;
using primitives::ZOR_VARIANT::codelets::Transforms;
// 16 in AVX-512's own traits; 32 and 64 with two complex values in a register where AVX-512 holds
// four, each lane's operations the same.
struct Wide : ComplexTraits<Variant::v1> {
  [[maybe_unused]] static constexpr int wide_bytes = 32;
};
template <int N>
using Traits = std::conditional_t<N == 16, ComplexTraits<Variant::v1>, Wide>;

// AVX-512's complex and split transforms of N points.
template <int N>
using Probe = Transforms<double, DoubleMembers<Traits<N>>>;

template <int VectorBytes>
constexpr primitives::VrxCdlFftTable<double> probe_of() {
  primitives::VrxCdlFftTable<double> table{};
  table.complex_orders = table.split_orders = VectorBytes >= 32 ? 7 : 5;
  fill_split<Probe<8>, 8>(table, 3);
  unrolled<3>([&](auto at) {
    constexpr int order = at + 4;
    if constexpr (order == 4 || VectorBytes >= 32) {
      fill_complex<Probe<1 << order>, 1 << order>(table, order);
      fill_split<Probe<1 << order>, 1 << order>(table, order);
    }
  });
  return table;
}

}  // namespace

constinit const primitives::VrxCdlFftTable<double> double_probe = probe_of<simd::vector_bytes>();

}  // namespace zor::test::ZOR_VARIANT
