#include "tests/primitives/single_probe.h"

#include "primitives/codelets/complex_single.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using butterflies::Sign;
using primitives::ZOR_VARIANT::codelets::columns;
using primitives::ZOR_VARIANT::codelets::complex_transform;
using primitives::ZOR_VARIANT::codelets::Interleaved;
using primitives::ZOR_VARIANT::codelets::InterleavedFromSplit;
using primitives::ZOR_VARIANT::codelets::Plan128;
using primitives::ZOR_VARIANT::codelets::single_split_power;
using primitives::ZOR_VARIANT::codelets::SingleTraits;
using primitives::ZOR_VARIANT::codelets::Unscaled;
// At most the running variant's width; the values are the same in any.
struct Traits : SingleTraits<Variant::v1> {
  static constexpr int wide_bytes = simd::vector_bytes < 32 ? simd::vector_bytes : 32;
};

using Wide = simd::Pack<float, Traits::wide_bytes>;

template <Sign S, int N, class Scale>
void complex_any(const float* src, float* dst, Scale scale) {
  if constexpr (N == 128) {
    columns<Interleaved<Wide, Traits::column_zero_sines>, Plan128, S, N>(src, dst, scale);
  } else {
    complex_transform<Traits, S, N>(src, dst, scale);
  }
}

template <Sign S, int N, class Scale>
void split_any(const float* src_re, const float* src_im, float* dst_re, float* dst_im,
               Scale scale) {
  if constexpr (N == 128) {
    columns<InterleavedFromSplit<Wide, Traits::column_zero_sines>, Plan128, S, N>(
        primitives::ZOR_VARIANT::codelets::SplitSource<float>{src_re, src_im},
        primitives::ZOR_VARIANT::codelets::SplitDestination<float>{dst_re, dst_im}, scale);
  } else {
    single_split_power<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
  }
}

template <Sign S, int N>
void complex(const float* src, float* dst) {
  complex_any<S, N>(src, dst, Unscaled{});
}

template <Sign S, int N>
void complex_scaled(const float* src, float* dst, float scale) {
  complex_any<S, N>(src, dst, scale);
}

template <Sign S, int N>
void split(const float* src_re, const float* src_im, float* dst_re, float* dst_im) {
  split_any<S, N>(src_re, src_im, dst_re, dst_im, Unscaled{});
}

template <Sign S, int N>
void split_scaled(const float* src_re, const float* src_im, float* dst_re, float* dst_im,
                  float scale) {
  split_any<S, N>(src_re, src_im, dst_re, dst_im, scale);
}

constexpr int orders = Traits::wide_bytes >= 32 ? 8 : 7;

constexpr primitives::VrxCdlFftTable<float> probe_of() {
  using butterflies::backward;
  using butterflies::forward;
  primitives::VrxCdlFftTable<float> table{};
  // 128 where the registers hold 32 bytes or more.
  table.complex_orders = table.split_orders = orders;
  unrolled<orders>([&](auto order) {
    constexpr int n = 1 << order;
    table.complex_fwd_scaled[order] = complex_scaled<forward, n>;
    table.complex_fwd[order] = complex<forward, n>;
    table.complex_bwd_scaled[order] = complex_scaled<backward, n>;
    table.complex_bwd[order] = complex<backward, n>;
    table.split_fwd_scaled[order] = split_scaled<forward, n>;
    table.split_fwd[order] = split<forward, n>;
    table.split_bwd_scaled[order] = split_scaled<backward, n>;
    table.split_bwd[order] = split<backward, n>;
  });
  return table;
}

constexpr primitives::VrxCdlDftTable<float> dft_probe_of() {
  using butterflies::backward;
  using butterflies::forward;
  primitives::VrxCdlDftTable<float> table{};
  unrolled<16>([&](auto at) {
    constexpr int n = at + 1;
    table.complex_fwd_scaled[at] = complex_scaled<forward, n>;
    table.complex_fwd[at] = complex<forward, n>;
    table.complex_bwd_scaled[at] = complex_scaled<backward, n>;
    table.complex_bwd[at] = complex<backward, n>;
  });
  return table;
}

}  // namespace

constinit const primitives::VrxCdlDftTable<float> single_dft_probe = dft_probe_of();
constinit const primitives::VrxCdlFftTable<float> single_probe = probe_of();

}  // namespace zor::test::ZOR_VARIANT
