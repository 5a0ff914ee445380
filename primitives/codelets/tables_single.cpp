// The single-precision codelets of this variant and the tables that reach them.
#include "primitives/codelets/complex_single.h"
#include "primitives/codelets/filled_tables.h"

namespace zor::primitives::ZOR_VARIANT {
namespace codelets {

template <>
struct Members<float> {
  using Traits = SingleTraits<this_variant>;

  template <Sign S, int N, class Scale>
  static ZOR_INLINE void complex(const float* src, float* dst, Scale scale) {
    complex_transform<Traits, S, N>(src, dst, scale);
  }

  template <Sign S, int N, class Scale>
  static ZOR_INLINE void split_power(const float* src_re, const float* src_im, float* dst_re,
                                     float* dst_im, Scale scale) {
    single_split_power<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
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
