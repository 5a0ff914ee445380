// The single-precision codelets of this variant and the tables that reach them.
#include "primitives/codelets/complex_single.h"
#include "primitives/codelets/filled_tables.h"

namespace zor::primitives::ZOR_VARIANT {
namespace codelets {

template <>
struct Members<float> {
  using Traits = SingleTraits<this_variant>;
  // AVX-512 reaches 128 points, in registers of eight complex values.
  static constexpr int orders = this_variant == Variant::v1 ? 8 : complex_codelet_orders;
  using Wide = simd::Pack<float, 64>;

  template <Sign S, int N, class Scale>
  static ZOR_INLINE void complex(const float* src, float* dst, Scale scale) {
    if constexpr (N == 128) {
      columns<Interleaved<Wide, Traits::column_zero_sines>, Plan128, S, N>(src, dst, scale);
    } else {
      complex_transform<Traits, S, N>(src, dst, scale);
    }
  }

  template <Sign S, int N, class Scale>
  static ZOR_INLINE void split_power(const float* src_re, const float* src_im, float* dst_re,
                                     float* dst_im, Scale scale) {
    if constexpr (N == 128) {
      columns<InterleavedFromSplit<Wide, Traits::column_zero_sines>, Plan128, S, N>(
          SplitSource<float>{src_re, src_im}, SplitDestination<float>{dst_re, dst_im}, scale);
    } else {
      single_split_power<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
    }
  }
};

}  // namespace codelets

template <>
constinit VrxCdlDftTable<float> vrx_cdl_dft_table<float> = codelets::dft_table<float>();
template <>
constinit VrxCdlFftTable<float> vrx_cdl_fft_table<float> = codelets::fft_table<float>();
template <>
constinit VrxCdlRowTable<float> vrx_cdl_row_table<float> = codelets::row_table<float>();

}  // namespace zor::primitives::ZOR_VARIANT
