// The single-precision codelets of this variant and the tables that reach them.
#include "primitives/codelets/columns.h"
#include "primitives/codelets/complex_single.h"
#include "primitives/codelets/filled_tables.h"

namespace zor::primitives::ZOR_VARIANT {
namespace codelets {

// Split 32 is 4 x 8 with every column twiddled before the transposition, 64 is 8 x 8; both
// hold four columns in a register.
template <class Traits, int N>
using SingleSplitPlan =
    ColumnPlan<N == 64 ? 8 : 4, butterflies::TwiddleOrder::cosine_fused, Traits::split_half_root,
               Traits::split_column_scale,
               N == 32 ? TwiddlesBefore::all : TwiddlesBefore::all_but_the_first_group>;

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
    if constexpr (N >= 32) {
      columns<SplitParts<simd::Pack<float, 16>>, SingleSplitPlan<Traits, N>, S, N>(
          SplitSource<float>{src_re, src_im}, SplitDestination<float>{dst_re, dst_im}, scale);
    } else {
      single_split_transform<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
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
