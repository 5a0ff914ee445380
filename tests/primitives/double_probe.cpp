#include "tests/primitives/double_probe.h"

#include <type_traits>

#include "primitives/codelets/split.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using butterflies::Sign;
using primitives::ZOR_VARIANT::ComplexTraits;
using primitives::ZOR_VARIANT::codelets::complex_transform;
using primitives::ZOR_VARIANT::codelets::split_transform;
using primitives::ZOR_VARIANT::codelets::Unscaled;
// 16 in AVX-512's own traits; 32 and 64 with two complex values in a register where AVX-512 holds
// four, each lane's operations the same.
struct Wide : ComplexTraits<Variant::v1> {
  [[maybe_unused]] static constexpr int wide_bytes = 32;
};
template <int N>
using Traits = std::conditional_t<N == 16, ComplexTraits<Variant::v1>, Wide>;

template <Sign S, int N>
void complex(const double* src, double* dst) {
  complex_transform<Traits<N>, S, N>(src, dst, Unscaled{});
}

template <Sign S, int N>
void complex_scaled(const double* src, double* dst, double scale) {
  complex_transform<Traits<N>, S, N>(src, dst, scale);
}

template <Sign S, int N>
void split(const double* src_re, const double* src_im, double* dst_re, double* dst_im) {
  split_transform<Traits<N>, S, N>(src_re, src_im, dst_re, dst_im, Unscaled{});
}

template <Sign S, int N>
void split_scaled(const double* src_re, const double* src_im, double* dst_re, double* dst_im,
                  double scale) {
  split_transform<Traits<N>, S, N>(src_re, src_im, dst_re, dst_im, scale);
}

template <int VectorBytes>
constexpr primitives::VrxCdlFftTable<double> probe_of() {
  using butterflies::backward;
  using butterflies::forward;
  primitives::VrxCdlFftTable<double> table{};
  table.complex_orders = table.split_orders = VectorBytes >= 32 ? 7 : 5;
  unrolled<3>([&](auto at) {
    constexpr int order = at + 4;
    if constexpr (order == 4 || VectorBytes >= 32) {
      constexpr int n = 1 << order;
      table.complex_fwd_scaled[order] = complex_scaled<forward, n>;
      table.complex_fwd[order] = complex<forward, n>;
      table.complex_bwd_scaled[order] = complex_scaled<backward, n>;
      table.complex_bwd[order] = complex<backward, n>;
      table.split_fwd_scaled[order] = split_scaled<forward, n>;
      table.split_fwd[order] = split<forward, n>;
      table.split_bwd_scaled[order] = split_scaled<backward, n>;
      table.split_bwd[order] = split<backward, n>;
    }
  });
  return table;
}

}  // namespace

constinit const primitives::VrxCdlFftTable<double> double_probe = probe_of<simd::vector_bytes>();

}  // namespace zor::test::ZOR_VARIANT
