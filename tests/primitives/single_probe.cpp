/*
 * Instantiates the v1 single-precision transforms at a vector width the compiled variant can hold
 * and stores them in two constant tables, one indexed by length, the other by power of two.
 */
#include "tests/primitives/single_probe.h"

#include "primitives/codelets/complex_single.h"
#include "primitives/codelets/filled_tables.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using primitives::ZOR_VARIANT::codelets::fill_complex;
using primitives::ZOR_VARIANT::codelets::fill_split;
using primitives::ZOR_VARIANT::codelets::SingleMembers;
using primitives::ZOR_VARIANT::codelets::SingleTraits;
using primitives::ZOR_VARIANT::codelets::Transforms;
// At most the running variant's width; the values are the same in any.
struct Traits : SingleTraits<Variant::v1> {
  // Registers of 64 bytes are capped to 32, those of 16 stay at 16.
  static constexpr int wide_bytes = simd::vector_bytes < 32 ? simd::vector_bytes : 32;
};

using Probe = Transforms<float, SingleMembers<Traits, simd::Pack<float, Traits::wide_bytes>>>;

// A count of rows, not the largest order: 8 ends at 2^7 = 128 points, 7 at 2^6 = 64.
constexpr int orders = Traits::wide_bytes >= 32 ? 8 : 7;

constexpr primitives::VrxCdlFftTable<float> probe_of() {
  primitives::VrxCdlFftTable<float> table{};
  // 128 where the registers hold 32 bytes or more.
  table.complex_orders = table.split_orders = orders;
  unrolled<orders>([&](auto order) {
    fill_complex<Probe, 1 << order>(table, order);
    fill_split<Probe, 1 << order>(table, order);
  });
  return table;
}

constexpr primitives::VrxCdlDftTable<float> dft_probe_of() {
  primitives::VrxCdlDftTable<float> table{};
  // Row at holds length at + 1, so length 16 sits at index 15.
  unrolled<16>([&](auto at) { fill_complex<Probe, at + 1>(table, at); });
  return table;
}

}  // namespace

constinit const primitives::VrxCdlDftTable<float> single_dft_probe = dft_probe_of();
constinit const primitives::VrxCdlFftTable<float> single_probe = probe_of();

}  // namespace zor::test::ZOR_VARIANT
